#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvanel {

// The plain values of a Bible that the reader, the store and the page share. A Bible is the
// church's own file, imported once into a database of ours (bible_library.hpp); nothing here
// touches the disk.

/// The four file formats, told apart by the root element, never by the file's name.
enum class bible_format { osis, zefania, usfx, opensong };

/// "osis", "zefania", "usfx", "opensong": the word kept in the store and shown to the page.
std::string_view format_code(bible_format format) noexcept;

/// Why an import, a query or an open did not give what was asked. Each has a word for the page
/// (problem_code), which shows it in Portuguese.
enum class bible_problem {
    none,
    not_a_bible,    // "not-a-bible": XML, but no Bible of the four formats ("não é uma Bíblia")
    malformed_xml,  // "malformed-xml": not well-formed ("XML malformado")
    no_verses,      // "no-verses": a Bible's root, but not one verse ("nenhum versículo")
    too_large,      // "too-large": over max_bible_file_bytes ("maior do que 64 MiB")
    unreadable,     // "unreadable": cannot be opened or read, or no regular file
    disk_full,      // "disk-full": the data folder's disk is full ("o disco está cheio")
    io,             // "io": the system refused a write, a rename or a flush
    cancelled,      // "cancelled": the import was cancelled; nothing was kept
    conflict,       // "conflict": a Bible of that name and abbreviation is installed
    unknown_bible,  // "unknown-bible": no such file in bibles/, or not one of ours
    unknown_book,   // "unknown-book": the Bible has no book of that id
    passage_too_long,  // "passage-too-long": over max_passage_verses
};

std::string_view problem_code(bible_problem problem) noexcept;

/// Larger files are refused before a byte is read: the largest real Bible with notes and
/// Strong's numbers is about 30 MB.
inline constexpr std::uint64_t max_bible_file_bytes = std::uint64_t{64} << 20;

/// A passage longer than this is refused rather than cut ("Passagem longa demais (até 200
/// versículos)"), and a word search gives at most this many verses.
inline constexpr int max_passage_verses = 200;
inline constexpr int max_search_verses = 200;

/// Chapters and verses are numbered below this; a file's number at or over it is no verse.
inline constexpr int max_bible_number = 1000;

/// What the file says about itself. The name is never empty: a file without one is named after
/// its file name.
struct bible_info {
    std::string name;
    std::string abbreviation;
    /// As the file gives it ("en", "por", "pt-BR"), or empty.
    std::string language;
    bible_format format = bible_format::osis;
};

/// A book as the store keeps it.
struct bible_book {
    /// The stable id: the OSIS book id ("Gen", "John", "Tob") for every book we know, whatever
    /// the file called it; a book we do not know keeps the file's own id or a made one.
    std::string id;
    /// The file's own name for the book, or our name for it when the file has none.
    std::string name;
    /// The order of books: 1 to 66 for the canonical books, then the deuterocanonical ones in a
    /// fixed order, then the others in the order of the file.
    int position = 0;
    /// How many chapters have at least one verse.
    int chapters = 0;
};

/// A place in a Bible.
struct verse_reference {
    std::string book;  // the book's stable id
    int chapter = 0;
    int verse = 0;
};

/// One verse with its reference.
struct bible_verse {
    std::string book;       // the book's stable id
    std::string book_name;  // the file's name for it
    int chapter = 0;
    int verse = 0;
    /// The file's own label when it combined verses ("3-4"), else empty.
    std::string label;
    std::string text;
};

/// From one verse to another, both included, in one book; across chapters when they differ.
/// `last_verse` of whole_chapter_end reaches the end of `last_chapter`.
struct passage_range {
    std::string book;
    int first_chapter = 0;
    int first_verse = 0;
    int last_chapter = 0;
    int last_verse = 0;
};

inline constexpr int whole_chapter_end = max_bible_number - 1;

}  // namespace orvanel
