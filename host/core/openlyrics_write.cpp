// Writing OpenLyrics 0.9 (see openlyrics_xml.hpp for the form our fields take).

#include <algorithm>
#include <ctime>
#include <stdexcept>

#include <libxml/xmlsave.h>

#include "core/openlyrics.hpp"
#include "openlyrics_xml.hpp"

namespace orvanel {
namespace {

using namespace openlyrics_xml;

// gmtime_r breaks the time down in UTC, so the fixed "+00:00" at the end is true whatever the
// machine's zone. Fractions of a second are dropped. The epoch itself gives
// "1970-01-01T00:00:00+00:00", 25 characters, which fits the buffer of 32; the resize cuts it to
// the length strftime reports.
std::string iso_utc(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    std::string out(32, '\0');
    out.resize(std::strftime(out.data(), out.size(), "%Y-%m-%dT%H:%M:%S+00:00", &parts));
    return out;
}

// Owns the libxml2 tree while a hymn is written. doc_ frees the whole tree; root_ and ns_ only
// point into it and must not be freed on their own. The members must stay in this order, since the
// root is made from the document and the namespace from the root.
class document_writer {
  public:
    document_writer()
        : doc_{xmlNewDoc(xml("1.0"))},
          root_{xmlNewDocNode(doc_.get(), nullptr, xml("song"), nullptr)},
          ns_{xmlNewNs(root_, xml(openlyrics_namespace), nullptr)} {
        // xmlNewDocNode only ties the node to the document; this puts it in the tree, so that it
        // is saved and freed with the document.
        xmlDocSetRootElement(doc_.get(), root_);
        // xmlNewNs declares the namespace on the root but does not place the root in it, so that
        // takes this second step.
        xmlSetNs(root_, ns_);
    }

    [[nodiscard]] xmlNode* root() const noexcept { return root_; }

    // Every child gets the root's own namespace object, so the declaration stands once, on the
    // song element, and is not repeated below.
    xmlNode* element(xmlNode* parent, const char* name) const {
        return xmlNewChild(parent, ns_, xml(name), nullptr);
    }

    // libxml2 escapes the text and the attribute values as it saves them.
    xmlNode* text_element(xmlNode* parent, const char* name, const std::string& text) const {
        // xmlNewTextChild takes its content as plain text, where xmlNewChild would read "&" as the
        // start of an entity reference. xml() hands over a bare pointer without the length, so the
        // text must end in a null character, as a std::string does.
        return xmlNewTextChild(parent, ns_, xml(name), xml(text));
    }
    void optional_text(xmlNode* parent, const char* name, const std::string& text) const {
        if (!text.empty()) {
            text_element(parent, name, text);
        }
    }
    // xmlNewProp does not look for an attribute of the same name, so a name may be given only once
    // for each node.
    static void attribute(xmlNode* node, const char* name, const std::string& value) {
        xmlNewProp(node, xml(name), xml(value));
    }
    // xmlAddChild joins a text node to a text node just before it, so two lines added without an
    // element between them would run together.
    void text(xmlNode* parent, const std::string& text) const {
        xmlAddChild(parent, xmlNewDocText(doc_.get(), xml(text)));
    }

    // Closing the save context flushes it, so the buffer is read only after that, and the text is
    // copied out before the buffer is freed. XML_SAVE_FORMAT indents elements, but libxml2 adds no
    // white space inside an element that holds text, so the lines of a part keep their own spaces.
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

// A role missing from the table gives an empty view, which the caller takes as a sign to leave the
// type attribute out.
std::string_view type_of(author_role role) {
    for (const auto& [known, name] : author_types) {
        if (known == role) {
            return name;
        }
    }
    return {};
}

}  // namespace

std::string write_openlyrics(const own_hymn& hymn, const openlyrics_stamp& stamp) {
    // Checked before any node exists, so a refused hymn leaves nothing half built. The code below
    // relies on it: there is at least one part, each name in the order belongs to a part, and only
    // translations carry a language.
    if (auto problem = hymn_problem(hymn); !problem.empty()) {
        throw std::invalid_argument("hymn cannot be written: " + problem);
    }
    // Const although it is filled below: the methods change the tree behind the pointers, not the
    // pointers themselves.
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
    // Nothing but its place marks the main title in the file, so it must come before the others.
    out.text_element(titles, "title", hymn.title);
    for (const auto& title : hymn.other_titles) {
        out.text_element(titles, "title", title);
    }
    if (!hymn.authors.empty()) {
        xmlNode* authors = out.element(properties, "authors");
        for (const auto& author : hymn.authors) {
            xmlNode* node = out.text_element(authors, "author", author.name);
            if (const auto role = type_of(author.role); !role.empty()) {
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
        // std::stoi would throw on text such as "Andante", so it runs only once digits holds, and
        // three digits cannot overflow. "120" is written as bpm; "300" is out of range and "090"
        // starts with a zero, so both are written as text.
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
            // The space goes before each name but the first: v1, c, v2 become "v1 c v2".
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
        // Tested again because the hymn may have songbooks but no number. The number's entry comes
        // first.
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
    // The group is opened only if one of the three has something to put in it, so no empty
    // comments element is written.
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
        // Two verses may share a name if their languages differ, as hymn_problem refuses only a
        // repeated pair of name and language.
        document_writer::attribute(verse, "name", part.name);
        if (!part.lang.empty()) {
            document_writer::attribute(verse, "lang", part.lang);
        }
        xmlNode* lines = out.element(verse, "lines");
        for (std::size_t i = 0; i < part.lines.size(); ++i) {
            // A break goes between lines and not after the last. The lines "a", "" and "b" become
            // a, br, br, b: the empty line adds no text, yet its break keeps its place.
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
