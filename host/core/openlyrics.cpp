// OpenLyrics 0.9 for own hymns, read and written with libxml2.
//
// Three things of ours have no element of their own in OpenLyrics. They go where another
// program's reader sees an ordinary song:
//
//   identity        <comments><comment>orvanel-id: 1b4e28ba-2fa1-41d2-883f-0016d3cca427</comment>
//   reference line  <comments><comment>orvanel-reference: 12 - Castelo forte</comment>
//   number or code  <songbooks><songbook name="Meus hinos" entry="S12"/>
//
// Another program shows the first two as notes and the number as the hymn's entry in a book
// named "Meus hinos", which is what it is. Comments without our prefixes are the hymn's notes,
// and songbooks of other names are kept as they are.
//
// Whitespace: a run of spaces, tabs and line breaks that holds a line break is the layout of the
// XML, not text. At either end of a line or field it is dropped, inside it stands for one space.
// Every other space is text and is kept, so a line that starts with spaces survives. Line breaks
// inside a part are <br/> elements alone.
//
// Reading is defensive: the bytes must be at most 1 MiB and UTF-8, or UTF-16 with a byte order
// mark (which every XML reader must take, and some programs write), made UTF-8 before the parser
// sees them; a DOCTYPE stops the parser the moment it is seen (before any declaration inside it
// is read), no entity is substituted, no external resource is loaded and libxml2 never touches
// the network.

#include "core/openlyrics.hpp"

#include <algorithm>
#include <ctime>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include <glib.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

namespace orvanel {
namespace {

constexpr std::string_view identity_prefix = "orvanel-id:";
constexpr std::string_view reference_prefix = "orvanel-reference:";
constexpr std::string_view number_book = "Meus hinos";

struct doc_deleter {
    void operator()(xmlDoc* doc) const noexcept { xmlFreeDoc(doc); }
};
struct context_deleter {
    void operator()(xmlParserCtxt* context) const noexcept { xmlFreeParserCtxt(context); }
};
using doc_ptr = std::unique_ptr<xmlDoc, doc_deleter>;

const xmlChar* xml(std::string_view text) {
    return reinterpret_cast<const xmlChar*>(text.data());
}
std::string_view view(const xmlChar* text) {
    return text == nullptr ? std::string_view{} : reinterpret_cast<const char*>(text);
}

// --- Reading
// --------------------------------------------------------------------------------------

bool is_space(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Drops the XML's layout from a text (see the top of the file).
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
    if (type == "words") {
        return author_role::words;
    }
    if (type == "music") {
        return author_role::music;
    }
    if (type == "translation") {
        return author_role::translation;
    }
    return author_role::unspecified;
}

std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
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
        part.name = lower(attribute(verse, "name"));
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
    const auto text = lower(text_of(child(properties, "verseOrder")));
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

// --- Writing
// --------------------------------------------------------------------------------------

std::string iso_utc(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    std::string out(32, '\0');
    out.resize(std::strftime(out.data(), out.size(), "%Y-%m-%dT%H:%M:%S+00:00", &parts));
    return out;
}

class document_writer {
  public:
    document_writer()
        : doc_{xmlNewDoc(xml("1.0"))},
          root_{xmlNewDocNode(doc_.get(), nullptr, xml("song"), nullptr)},
          ns_{xmlNewNs(root_, xml(openlyrics_namespace), nullptr)} {
        xmlDocSetRootElement(doc_.get(), root_);
        xmlSetNs(root_, ns_);
    }

    [[nodiscard]] xmlNode* root() const noexcept { return root_; }

    xmlNode* element(xmlNode* parent, const char* name) const {
        return xmlNewChild(parent, ns_, xml(name), nullptr);
    }

    // libxml2 escapes the text and the attribute values as it saves them.
    xmlNode* text_element(xmlNode* parent, const char* name, const std::string& text) const {
        return xmlNewTextChild(parent, ns_, xml(name), xml(text));
    }
    void optional_text(xmlNode* parent, const char* name, const std::string& text) const {
        if (!text.empty()) {
            text_element(parent, name, text);
        }
    }
    static void attribute(xmlNode* node, const char* name, const std::string& value) {
        xmlNewProp(node, xml(name), xml(value));
    }
    void text(xmlNode* parent, const std::string& text) const {
        xmlAddChild(parent, xmlNewDocText(doc_.get(), xml(text)));
    }

    [[nodiscard]] std::string save() const {
        xmlBuffer* buffer = xmlBufferCreate();
        xmlSaveCtxt* save = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_FORMAT);
        xmlSaveDoc(save, doc_.get());
        xmlSaveClose(save);
        std::string out{view(xmlBufferContent(buffer))};
        xmlBufferFree(buffer);
        return out;
    }

  private:
    doc_ptr doc_;
    xmlNode* root_;
    xmlNs* ns_;
};

std::string_view role_name(author_role role) {
    switch (role) {
        case author_role::words:
            return "words";
        case author_role::music:
            return "music";
        case author_role::translation:
            return "translation";
        case author_role::unspecified:
            break;
    }
    return {};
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
        case unreadable_reason::unreadable:
            break;
    }
    return "unreadable";
}

openlyrics_read read_openlyrics(std::string_view bytes) {
    if (bytes.size() > max_openlyrics_bytes) {
        return unreadable_reason::too_large;
    }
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
    xmlInitParser();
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

std::string write_openlyrics(const own_hymn& hymn, const openlyrics_stamp& stamp) {
    if (auto problem = hymn_problem(hymn); !problem.empty()) {
        throw std::invalid_argument("hymn cannot be written: " + problem);
    }
    const document_writer out;
    xmlNode* song = out.root();
    document_writer::attribute(song, "version", "0.9");
    if (!stamp.created_in.empty()) {
        document_writer::attribute(song, "createdIn", stamp.created_in);
    }
    if (!stamp.modified_in.empty()) {
        document_writer::attribute(song, "modifiedIn", stamp.modified_in);
    }
    document_writer::attribute(song, "modifiedDate", iso_utc(stamp.modified));

    xmlNode* properties = out.element(song, "properties");
    xmlNode* titles = out.element(properties, "titles");
    out.text_element(titles, "title", hymn.title);
    for (const auto& title : hymn.other_titles) {
        out.text_element(titles, "title", title);
    }
    if (!hymn.authors.empty()) {
        xmlNode* authors = out.element(properties, "authors");
        for (const auto& author : hymn.authors) {
            xmlNode* node = out.text_element(authors, "author", author.name);
            if (const auto role = role_name(author.role); !role.empty()) {
                document_writer::attribute(node, "type", std::string{role});
            }
            if (!author.lang.empty()) {
                document_writer::attribute(node, "lang", author.lang);
            }
        }
    }
    out.optional_text(properties, "copyright", hymn.copyright);
    out.optional_text(properties, "ccliNo", hymn.ccli);
    out.optional_text(properties, "released", hymn.release_date);
    if (!hymn.tempo.empty()) {
        // OpenLyrics takes beats per minute from 30 to 250; any other tempo is text.
        const bool digits =
            hymn.tempo.size() <= 3 && std::all_of(hymn.tempo.begin(), hymn.tempo.end(),
                                                  [](char c) { return c >= '0' && c <= '9'; });
        const bool bpm = digits && hymn.tempo.front() != '0' && std::stoi(hymn.tempo) >= 30 &&
                         std::stoi(hymn.tempo) <= 250;
        document_writer::attribute(out.text_element(properties, "tempo", hymn.tempo), "type",
                                   bpm ? "bpm" : "text");
    }
    out.optional_text(properties, "key", hymn.key);
    out.optional_text(properties, "publisher", hymn.publisher);
    out.optional_text(properties, "keywords", hymn.keywords);
    if (!hymn.order.empty()) {
        std::string order;
        for (const auto& name : hymn.order) {
            order += (order.empty() ? "" : " ") + name;
        }
        out.text_element(properties, "verseOrder", order);
    }
    if (!hymn.number.empty() || !hymn.songbooks.empty()) {
        xmlNode* books = out.element(properties, "songbooks");
        const auto book = [&](const std::string& name, const std::string& entry) {
            xmlNode* node = out.element(books, "songbook");
            document_writer::attribute(node, "name", name);
            if (!entry.empty()) {
                document_writer::attribute(node, "entry", entry);
            }
        };
        if (!hymn.number.empty()) {
            book(std::string{number_book}, hymn.number);
        }
        for (const auto& entry : hymn.songbooks) {
            book(entry.name, entry.entry);
        }
    }
    if (!hymn.themes.empty()) {
        xmlNode* themes = out.element(properties, "themes");
        for (const auto& theme : hymn.themes) {
            out.text_element(themes, "theme", theme);
        }
    }
    if (!hymn.identity.empty() || !hymn.reference.empty() || !hymn.notes.empty()) {
        xmlNode* comments = out.element(properties, "comments");
        if (!hymn.identity.empty()) {
            out.text_element(comments, "comment",
                             std::string{identity_prefix} + " " + hymn.identity);
        }
        if (!hymn.reference.empty()) {
            out.text_element(comments, "comment",
                             std::string{reference_prefix} + " " + hymn.reference);
        }
        for (const auto& note : hymn.notes) {
            out.text_element(comments, "comment", note);
        }
    }

    xmlNode* lyrics = out.element(song, "lyrics");
    for (const auto& part : hymn.parts) {
        xmlNode* verse = out.element(lyrics, "verse");
        document_writer::attribute(verse, "name", part.name);
        if (!part.lang.empty()) {
            document_writer::attribute(verse, "lang", part.lang);
        }
        xmlNode* lines = out.element(verse, "lines");
        for (std::size_t i = 0; i < part.lines.size(); ++i) {
            if (i > 0) {
                out.element(lines, "br");
            }
            if (!part.lines[i].empty()) {
                out.text(lines, part.lines[i]);
            }
        }
    }
    return out.save();
}

}  // namespace orvanel
