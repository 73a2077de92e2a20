// Reading OpenLyrics 0.9, defensively (see openlyrics_xml.hpp for the form our fields take).

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include <glib.h>
#include <libxml/parser.h>

#include "core/ascii.hpp"
#include "core/openlyrics.hpp"
#include "core/utf8.hpp"
#include "openlyrics_xml.hpp"

namespace orvanel {
namespace {

using namespace openlyrics_xml;

struct context_deleter {
    void operator()(xmlParserCtxt* context) const noexcept { xmlFreeParserCtxt(context); }
};

bool is_space(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Drops the XML's layout from a text (see openlyrics_xml.hpp).
std::string drop_layout(std::string_view raw) {
    std::string out;
    std::size_t i = 0;
    while (i < raw.size()) {
        if (!is_space(raw[i])) {
            out += raw[i++];
            continue;
        }
        const std::size_t start = i;
        bool breaks = false;
        while (i < raw.size() && is_space(raw[i])) {
            breaks = breaks || raw[i] == '\n' || raw[i] == '\r';
            ++i;
        }
        if (!breaks) {
            out.append(raw.substr(start, i - start));
        } else if (start != 0 && i != raw.size()) {
            out += ' ';
        }
    }
    return out;
}

bool is_element(const xmlNode* node, std::string_view name) {
    return node->type == XML_ELEMENT_NODE && node->ns != nullptr &&
           view(node->ns->href) == openlyrics_namespace && view(node->name) == name;
}

// The children of `parent` that are OpenLyrics elements named `name`.
std::vector<const xmlNode*> children(const xmlNode* parent, std::string_view name) {
    std::vector<const xmlNode*> found;
    if (parent == nullptr) {
        return found;
    }
    for (const xmlNode* child = parent->children; child != nullptr; child = child->next) {
        if (is_element(child, name)) {
            found.push_back(child);
        }
    }
    return found;
}

const xmlNode* child(const xmlNode* parent, std::string_view name) {
    auto found = children(parent, name);
    return found.empty() ? nullptr : found.front();
}

std::string attribute(const xmlNode* node, const char* name) {
    xmlChar* value = xmlGetNoNsProp(node, xml(name));
    std::string out{view(value)};
    xmlFree(value);
    return drop_layout(out);
}

// Text and CDATA beneath `node`, comments and chords' own names left out.
// NOLINTNEXTLINE(misc-no-recursion): nesting of markup inside a field; libxml2 bounds the depth.
void collect_text(const xmlNode* node, std::string& out) {
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            out.append(view(child->content));
        } else if (child->type == XML_ELEMENT_NODE && !is_element(child, "comment")) {
            collect_text(child, out);
        }
    }
}

std::string text_of(const xmlNode* node) {
    std::string raw;
    if (node != nullptr) {
        collect_text(node, raw);
    }
    return drop_layout(raw);
}

bool is_blank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), is_space);
}

// The texts of the children named `name`; blank ones say nothing and are left out.
std::vector<std::string> texts_of(const xmlNode* parent, std::string_view name) {
    std::vector<std::string> texts;
    for (const xmlNode* node : children(parent, name)) {
        if (auto text = text_of(node); !is_blank(text)) {
            texts.push_back(std::move(text));
        }
    }
    return texts;
}

// The lines of one <lines> element: split at <br/>, markup inside a line (<tag>, the words of a
// <chord>) read for its text, <comment> left out. OpenLyrics 0.8 wrote each line as a <line>.
// NOLINTNEXTLINE(misc-no-recursion): nesting of markup inside a line; libxml2 bounds the depth.
void split_lines(const xmlNode* node, std::vector<std::string>& raw) {
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            raw.back().append(view(child->content));
        } else if (is_element(child, "br")) {
            raw.emplace_back();
        } else if (is_element(child, "line")) {
            raw.emplace_back();
            split_lines(child, raw);
            raw.emplace_back();
        } else if (child->type == XML_ELEMENT_NODE && !is_element(child, "comment")) {
            split_lines(child, raw);
        }
    }
}

std::vector<std::string> lines_of(const xmlNode* lines_element) {
    std::vector<std::string> raw(1);
    split_lines(lines_element, raw);
    const bool old_form = !children(lines_element, "line").empty();
    std::vector<std::string> lines;
    for (const auto& piece : raw) {
        auto line = drop_layout(piece);
        // Between 0.8's <line> elements there is only layout; an empty line stays one in 0.9.
        if (old_form && line.empty()) {
            continue;
        }
        lines.push_back(std::move(line));
    }
    // A part without a line is written <lines/> (or <lines> and layout): no line at all.
    if (lines.size() == 1 && lines.front().empty()) {
        lines.clear();
    }
    return lines;
}

author_role role_of(std::string_view type) {
    for (const auto& [role, name] : author_types) {
        if (name == type) {
            return role;
        }
    }
    return author_role::unspecified;
}

// The next name of the form "e1", "e2" ... that no part of `lang` has taken yet.
std::string free_name(const std::set<std::pair<std::string, std::string>>& taken,
                      const std::string& lang) {
    for (int n = 1;; ++n) {
        std::string name{'e'};
        if (n <= 99) {
            name += std::to_string(n);
        } else {
            name += std::to_string((n - 100) / 26 % 99 + 1);
            name += static_cast<char>('a' + (n - 100) % 26);
        }
        if (!taken.contains({name, lang}) || n > 99 + 99 * 26) {
            return name;
        }
    }
}

void read_lyrics(const xmlNode* lyrics, own_hymn& hymn) {
    std::set<std::pair<std::string, std::string>> taken;
    std::vector<hymn_part> parts;
    for (const xmlNode* verse : children(lyrics, "verse")) {
        hymn_part part;
        part.name = ascii_lowered(attribute(verse, "name"));
        part.lang = attribute(verse, "lang");
        if (!is_language_tag(part.lang)) {
            part.lang.clear();
        }
        for (const xmlNode* lines : children(verse, "lines")) {
            auto more = lines_of(lines);
            part.lines.insert(part.lines.end(), more.begin(), more.end());
        }
        // A part whose name OpenLyrics 0.9 does not have (another program's "o1" or "i1", or
        // none), or a second part of one name, is kept under a name of its own, as an ending: the
        // one kind that says nothing of where the part is sung.
        auto kind = kind_of_part_name(part.name);
        if (!kind || taken.contains({part.name, part.lang})) {
            part.name = free_name(taken, part.lang);
            kind = part_kind::other;
        }
        part.kind = *kind;
        taken.emplace(part.name, part.lang);
        parts.push_back(std::move(part));
    }
    hymn.parts = std::move(parts);
}

void read_properties(const xmlNode* properties, own_hymn& hymn) {
    auto titles = texts_of(child(properties, "titles"), "title");
    hymn.title = titles.front();
    hymn.other_titles.assign(titles.begin() + 1, titles.end());

    for (const xmlNode* node : children(child(properties, "authors"), "author")) {
        hymn_author author{text_of(node), role_of(attribute(node, "type")),
                           attribute(node, "lang")};
        // Only a translator's language is kept, and a translator without one is an author.
        if (author.role != author_role::translation || !is_language_tag(author.lang)) {
            author.lang.clear();
        }
        if (author.role == author_role::translation && author.lang.empty()) {
            author.role = author_role::unspecified;
        }
        if (!is_blank(author.name)) {
            hymn.authors.push_back(std::move(author));
        }
    }
    hymn.copyright = text_of(child(properties, "copyright"));
    // A value OpenLyrics would not take in its place is kept as a note, so that writing the song
    // again keeps it too.
    std::vector<std::string> misplaced;
    const auto checked = [&](std::string text, bool (*valid)(std::string_view) noexcept,
                             std::string_view label) {
        if (text.empty() || valid(text)) {
            return text;
        }
        misplaced.push_back(std::string{label} + ": " + text);
        return std::string{};
    };
    hymn.ccli = checked(text_of(child(properties, "ccliNo")), is_ccli_number, "CCLI");
    // 0.8 called it releaseDate.
    const xmlNode* released = child(properties, "released");
    hymn.release_date =
        checked(text_of(released != nullptr ? released : child(properties, "releaseDate")),
                is_release_date, "Released");
    hymn.publisher = text_of(child(properties, "publisher"));
    hymn.key = text_of(child(properties, "key"));
    hymn.tempo = text_of(child(properties, "tempo"));
    hymn.keywords = text_of(child(properties, "keywords"));
    hymn.themes = texts_of(child(properties, "themes"), "theme");

    for (const xmlNode* node : children(child(properties, "songbooks"), "songbook")) {
        songbook_entry book{attribute(node, "name"), attribute(node, "entry")};
        if (book.name == number_book && hymn.number.empty()) {
            hymn.number = std::move(book.entry);
        } else if (!is_blank(book.name)) {
            hymn.songbooks.push_back(std::move(book));
        }
    }

    for (auto& comment : texts_of(child(properties, "comments"), "comment")) {
        const std::string_view text = comment;
        if (text.starts_with(identity_prefix) && hymn.identity.empty()) {
            auto rest = drop_layout(std::string{text.substr(identity_prefix.size())});
            rest.erase(0, rest.find_first_not_of(' '));
            if (auto identity = canonical_identity(rest)) {
                hymn.identity = std::move(*identity);
                continue;
            }
        }
        if (text.starts_with(reference_prefix) && hymn.reference.empty()) {
            auto rest = comment.substr(reference_prefix.size());
            hymn.reference = rest.starts_with(' ') ? rest.substr(1) : rest;
            continue;
        }
        hymn.notes.push_back(std::move(comment));
    }
    hymn.notes.insert(hymn.notes.end(), misplaced.begin(), misplaced.end());
}

void read_order(const xmlNode* properties, own_hymn& hymn) {
    // Names the parts do not carry are dropped: an order is only ever followed, never shown bare.
    const auto text = ascii_lowered(text_of(child(properties, "verseOrder")));
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = std::min(text.find_first_of(" \t", start), text.size());
        const auto name = text.substr(start, end - start);
        const bool named = std::any_of(hymn.parts.begin(), hymn.parts.end(),
                                       [&](const hymn_part& part) { return part.name == name; });
        if (named) {
            hymn.order.push_back(name);
        }
        start = end + 1;
    }
}

// The UTF-8 text of bytes that start with a UTF-16 byte order mark; nullopt when what follows the
// mark is not UTF-16 (an odd count of bytes, a lone surrogate, a NUL).
std::optional<std::string> utf16_as_utf8(std::string_view bytes) {
    if (bytes.size() % 2 != 0) {
        return std::nullopt;
    }
    const bool little_endian = bytes[0] == '\xff';
    std::vector<gunichar2> units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 2; i < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(
            static_cast<gunichar2>(little_endian ? second << 8 | first : first << 8 | second));
    }
    glong units_read = 0;
    glong written = 0;
    GError* error = nullptr;
    gchar* text = g_utf16_to_utf8(units.data(), static_cast<glong>(units.size()), &units_read,
                                  &written, &error);
    if (text == nullptr) {
        g_error_free(error);
        return std::nullopt;
    }
    std::string out{text, static_cast<std::size_t>(written)};
    g_free(text);
    // GLib stops at a NUL without a word; XML has no place for one.
    if (static_cast<std::size_t>(units_read) != units.size()) {
        return std::nullopt;
    }
    return out;
}

// Set by the parser's DOCTYPE handler, which also stops the parser there. The parse runs on the
// calling thread, so one flag per thread is enough.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
thread_local bool doctype_seen = false;

void on_doctype(void* context, const xmlChar* /*name*/, const xmlChar* /*external_id*/,
                const xmlChar* /*system_id*/) {
    doctype_seen = true;
    xmlStopParser(static_cast<xmlParserCtxt*>(context));
}

}  // namespace

std::string_view reason_code(unreadable_reason reason) noexcept {
    switch (reason) {
        case unreadable_reason::too_large:
            return "too-large";
        case unreadable_reason::not_utf8:
            return "not-utf8";
        case unreadable_reason::doctype:
            return "doctype";
        case unreadable_reason::malformed:
            return "malformed";
        case unreadable_reason::not_openlyrics:
            return "not-openlyrics";
        case unreadable_reason::over_limits:
            return "over-limits";
        case unreadable_reason::unreadable:
            break;
    }
    return "unreadable";
}

openlyrics_read read_openlyrics(std::string_view bytes) {
    if (bytes.size() > max_openlyrics_bytes) {
        return unreadable_reason::too_large;
    }
    // Some programs write their songs in UTF-16, which every XML reader must take as readily as
    // UTF-8: made UTF-8 here, the parser sees only UTF-8.
    std::string from_utf16;
    if (bytes.starts_with("\xff\xfe") || bytes.starts_with("\xfe\xff")) {
        auto text = utf16_as_utf8(bytes);
        if (!text) {
            return unreadable_reason::not_utf8;
        }
        from_utf16 = std::move(*text);
        bytes = from_utf16;
    }
    if (!is_utf8(bytes)) {
        return unreadable_reason::not_utf8;
    }
    // Once for the process, before any parser: files are read on several threads at once.
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });
    const std::unique_ptr<xmlParserCtxt, context_deleter> context{xmlNewParserCtxt()};
    if (!context) {
        throw std::bad_alloc();
    }
    context->sax->internalSubset = on_doctype;
    doctype_seen = false;
    // No NOENT (entities stay unsubstituted), no DTDLOAD or DTDATTR (no external subset), and
    // NONET; the bytes are UTF-8 whatever the declaration says (a UTF-16 file's says "UTF-16"),
    // since they were checked or made so above.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    const doc_ptr doc{xmlCtxtReadMemory(context.get(), bytes.data(), static_cast<int>(bytes.size()),
                                        nullptr, "UTF-8", options)};
    if (doctype_seen) {
        return unreadable_reason::doctype;
    }
    if (!doc || context->wellFormed == 0) {
        return unreadable_reason::malformed;
    }

    const xmlNode* song = xmlDocGetRootElement(doc.get());
    const xmlNode* properties = song == nullptr ? nullptr : child(song, "properties");
    const xmlNode* lyrics = song == nullptr ? nullptr : child(song, "lyrics");
    if (!is_element(song, "song") || properties == nullptr || lyrics == nullptr ||
        texts_of(child(properties, "titles"), "title").empty()) {
        return unreadable_reason::not_openlyrics;
    }
    openlyrics_song read;
    read.created_in = attribute(song, "createdIn");
    read.modified_in = attribute(song, "modifiedIn");
    read_properties(properties, read.hymn);
    read_lyrics(lyrics, read.hymn);
    read_order(properties, read.hymn);
    return read;
}

bool written_by_this_program(const openlyrics_song& song) noexcept {
    const std::string_view program = song.modified_in;
    return !song.hymn.identity.empty() && program.starts_with(openlyrics_program) &&
           (program.size() == openlyrics_program.size() ||
            program[openlyrics_program.size()] == ' ');
}

}  // namespace orvanel
