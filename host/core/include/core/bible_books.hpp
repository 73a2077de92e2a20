#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvanel {

// The books a Bible may hold, as this program knows them: the 66 of the Protestant canon in
// their usual order, then the deuterocanonical books (and the other books of the Greek and
// Slavonic Bibles) in a fixed order. A file's book is found here by whatever the file names it
// with; a book not here is kept all the same, after these (bible_book::position).

struct known_book {
    /// The OSIS book id, the stable id the store keeps ("Gen", "1Macc").
    std::string_view id;
    /// The book's Paratext (USFM, USFX) code ("GEN", "1MA"), or empty where there is none.
    std::string_view code;
    std::string_view english;
    std::string_view portuguese;
    /// 1 to 66 for the canonical books, then on.
    int position = 0;
};

/// Every book known, in order of position.
std::span<const known_book> known_books() noexcept;

/// Positions from here on are the books of a file that are not known.
inline constexpr int first_unknown_position = 100;

/// The book of an OSIS id ("Gen", "1John"; case-blind, since files vary).
const known_book* book_by_osis_id(std::string_view id) noexcept;
/// The book of a Paratext code ("GEN", "1JN"; case-blind).
const known_book* book_by_code(std::string_view code) noexcept;
/// The canonical book at 1 to 66 (Zefania's bnumber, or a book's place in a 66-book file).
const known_book* book_by_number(int number) noexcept;
/// The book a name or abbreviation means, in English or Portuguese, blind to case, accents,
/// spaces and dots, with roman numbers read ("I Samuel", "1 Samuel", "1Sam", "Gênesis",
/// "Genesis", "Cântico dos Cânticos", "Song of Solomon"); also an OSIS id or a Paratext code.
const known_book* book_by_name(std::string_view name);

/// The name for a book when the file gives none: Portuguese for a Bible in Portuguese
/// (`language` "pt", "por", "pt-BR" ...), else English.
std::string_view book_default_name(const known_book& book, std::string_view language) noexcept;

}  // namespace orvanel
