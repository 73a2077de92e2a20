#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The model's identity field, and the rules it follows.
#include "core/own_hymn_identity.hpp"

namespace orvanel {

// A hymn of the church's own, as its file holds it. Everything an OpenLyrics or ChordPro song
// carries besides chords has a place here, so that a song read from another program's file and
// written again loses nothing a user would miss.

enum class part_kind { verse, chorus, bridge, other };

/// One part of a hymn. `name` is the part's name in the file and in the order, as OpenLyrics 0.9
/// has them: "v" and a number for a verse ("v1", "v12"); "c" a chorus, "b" a bridge, and for the
/// other parts "p" a pre-chorus and "e" an ending, each alone or with a number from 1 to 99
/// ("c", "b2", "p1", "e"); any of them with one more small letter ("v1a"). Lines are the lines as
/// shown, in order; a line holds no line break, and a backslash is an ordinary character in it.
struct hymn_part {
    part_kind kind = part_kind::verse;
    std::string name;
    /// The language of this part when a file holds the words in more than one ("en", "pt-BR").
    std::string lang;
    std::vector<std::string> lines;

    friend bool operator==(const hymn_part&, const hymn_part&) = default;
};

enum class author_role { unspecified, words, music, translation };

struct hymn_author {
    std::string name;
    author_role role = author_role::unspecified;
    /// The language translated into, for a translator.
    std::string lang;

    friend bool operator==(const hymn_author&, const hymn_author&) = default;
};

/// A book the hymn appears in, and its entry there ("Harpa Cristã", "45").
struct songbook_entry {
    std::string name;
    std::string entry;

    friend bool operator==(const songbook_entry&, const songbook_entry&) = default;
};

struct own_hymn {
    /// The hymn's identity: a UUID in its canonical lower-case form. Empty in a hymn not yet kept.
    std::string identity;
    std::string title;
    std::vector<std::string> other_titles;
    /// The church's number or short code ("12", "S12"); empty when it has none.
    std::string number;
    /// The reference line, shown under the title as the collection's reference is.
    std::string reference;
    std::vector<hymn_part> parts;
    /// Part names in singing order, repeats included ("v1", "c", "v2", "c"); empty when the parts
    /// are sung as they stand.
    std::vector<std::string> order;
    std::vector<hymn_author> authors;
    std::string copyright;
    std::string ccli;
    std::string release_date;
    std::string publisher;
    std::string key;
    std::string tempo;
    std::vector<songbook_entry> songbooks;
    std::vector<std::string> themes;
    std::string keywords;
    /// Free notes about the hymn, one line each (OpenLyrics comments, ChordPro comments outside
    /// the lyrics).
    std::vector<std::string> notes;

    friend bool operator==(const own_hymn&, const own_hymn&) = default;
};

/// The kind a part name stands for; nothing for a name that is not one.
std::optional<part_kind> kind_of_part_name(std::string_view name);

/// Whether `tag` is a language tag as XML Schema has them ("pt", "pt-BR", "en-GB-oed").
bool is_language_tag(std::string_view tag) noexcept;

/// Whether `text` is a CCLI song number: a positive whole number.
bool is_ccli_number(std::string_view text) noexcept;

/// Whether `text` is a year, a year and month, a date, or a date and time in ISO 8601's extended
/// form ("1779", "1779-12", "1779-12-31", "1779-12-31T13:15:30+01:00").
bool is_release_date(std::string_view text) noexcept;

/// Reads an order as a user writes it ("V1 C V2 C B C", any case, spaces or commas between) into
/// part names ("v1", "c", ...). Nothing when a word is not a part name.
std::optional<std::vector<std::string>> parse_part_order(std::string_view text);

/// An order as a user reads it: "V1 C V2 C B C".
std::string format_part_order(const std::vector<std::string>& order);

/// Why a hymn cannot be kept as it stands, in a word the page maps to a message; empty when it
/// can. Every rule keeps the file valid OpenLyrics 0.9:
///   "text"          a field that is not UTF-8 or holds a control character, or a line break
///                   anywhere (every field, note and line of the model is one line)
///   "title"         no title
///   "empty"         a blank other title, theme, note, author or book name
///   "parts"         no part at all
///   "part-name"     a name that is not one, or a kind its name contradicts
///   "lang"          a part's language that is no language tag
///   "part-repeated" two parts of one name and language
///   "order"         an order naming no part
///   "author"        a translator without the language, or a language for anyone else
///   "ccli"          a CCLI number that is not a positive whole number
///   "release-date"  a release date that is not one
std::string hymn_problem(const own_hymn& hymn);

}  // namespace orvanel
