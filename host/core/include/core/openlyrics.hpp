#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "core/own_hymn.hpp"

namespace orvanel {

// OpenLyrics 0.9, the format of an own hymn's file: the one place that reads and writes it. See
// openlyrics_xml.hpp for where the fields that OpenLyrics has no element for are kept.

inline constexpr std::string_view openlyrics_namespace =
    "http://openlyrics.info/namespace/2009/song";

/// Larger files are refused unread: no hymn comes near it, and a file that size is not one.
inline constexpr std::size_t max_openlyrics_bytes = std::size_t{1} << 20;

/// Why a file cannot be read as a hymn. Such a file is never changed, moved or deleted.
enum class unreadable_reason {
    too_large,       // over max_openlyrics_bytes
    not_utf8,        // the bytes are not UTF-8, nor UTF-16 after a byte order mark
    doctype,         // a document type declaration, refused before its contents are read
    malformed,       // not well-formed XML
    not_openlyrics,  // XML, but not an OpenLyrics song with a title and lyrics
    over_limits,  // a song past the limits of a page's hymn (within_page_limits): read, not taken
    unreadable,   // the file could not be opened or read, or is no regular file
};

/// The reason as a word ("too-large", "not-utf8", "doctype", "malformed", "not-openlyrics",
/// "over-limits", "unreadable").
std::string_view reason_code(unreadable_reason reason) noexcept;

/// A song as read from a file.
struct openlyrics_song {
    /// The hymn; its identity is empty when the file carries none of ours.
    own_hymn hymn;
    /// The programs named on the song element: the first to write it, and the last.
    std::string created_in;
    std::string modified_in;
};

using openlyrics_read = std::variant<openlyrics_song, unreadable_reason>;

/// Reads an OpenLyrics file's bytes. Never fetches or expands anything: no network, no entity but
/// XML's own and character references, and a file with a DOCTYPE is refused.
openlyrics_read read_openlyrics(std::string_view bytes);

/// What the song element says about who wrote the file and when.
struct openlyrics_stamp {
    /// The program that first wrote it: kept from the file being replaced, else this program.
    std::string created_in;
    /// This program, with its version ("Orvanel 0.1.0").
    std::string modified_in;
    std::chrono::system_clock::time_point modified;
};

/// The program name that `modified_in` starts with in every file this program wrote.
inline constexpr std::string_view openlyrics_program = "Orvanel";

/// Whether the file was last written by this program and carries our identity, so that writing
/// over it loses nothing another program stored in it.
bool written_by_this_program(const openlyrics_song& song) noexcept;

/// The hymn as an OpenLyrics 0.9 document, UTF-8. Throws std::invalid_argument for a hymn that
/// hymn_problem() refuses.
std::string write_openlyrics(const own_hymn& hymn, const openlyrics_stamp& stamp);

}  // namespace orvanel
