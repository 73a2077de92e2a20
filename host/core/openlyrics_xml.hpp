// What the reader and the writer of OpenLyrics 0.9 share (openlyrics_read.cpp,
// openlyrics_write.cpp): where our fields go in the file, and libxml2's types in our hands.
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

#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <utility>

#include <libxml/tree.h>

#include "core/own_hymn.hpp"

namespace orvanel::openlyrics_xml {

inline constexpr std::string_view identity_prefix = "orvanel-id:";
inline constexpr std::string_view reference_prefix = "orvanel-reference:";
inline constexpr std::string_view number_book = "Meus hinos";

/// The author types OpenLyrics names; any other (or none) is an author of unspecified role.
inline constexpr std::array<std::pair<author_role, std::string_view>, 3> author_types{{
    {author_role::words, "words"},
    {author_role::music, "music"},
    {author_role::translation, "translation"},
}};

struct doc_deleter {
    void operator()(xmlDoc* doc) const noexcept { xmlFreeDoc(doc); }
};
using doc_ptr = std::unique_ptr<xmlDoc, doc_deleter>;

inline const xmlChar* xml(std::string_view text) {
    return reinterpret_cast<const xmlChar*>(text.data());
}
inline std::string_view view(const xmlChar* text) {
    return text == nullptr ? std::string_view{} : reinterpret_cast<const char*>(text);
}

}  // namespace orvanel::openlyrics_xml
