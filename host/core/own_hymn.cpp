/*
 * Checks that a hymn's fields can be written as OpenLyrics, and turns a part order into text and
 * back. hymn_problem is the gate: it puts the small checks of names, languages, numbers and dates
 * to work in a fixed order and answers with one word for the first that fails, or an empty string.
 * The functions share no state and change nothing they are given. Part names are kept in small
 * letters; parse_part_order lowers what a person typed, and format_part_order shows the first
 * letter as a capital.
 */
#include "core/own_hymn.hpp"

#include <algorithm>
#include <cstddef>
#include <set>
#include <utility>

#include "core/ascii.hpp"
#include "core/utf8.hpp"

namespace orvanel {
namespace {

// A line break inside a field would count as XML layout when read back and become a space or
// vanish, so it is refused here.
bool is_one_line(std::string_view text) noexcept {
    return is_xml_text(text) && text.find_first_of("\n\r") == std::string_view::npos;
}

// An empty text is blank too, since all_of holds for an empty range. Only spaces and tabs count;
// line breaks are refused earlier, by is_one_line.
bool is_blank(std::string_view text) noexcept {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

}  // namespace

std::optional<part_kind> kind_of_part_name(std::string_view name) {
    // OpenLyrics 0.9's names: a verse is "v" and a number from 1 ("v1", "v12"); a chorus, bridge,
    // pre-chorus or ending is "c", "b", "p" or "e", alone or with a number from 1 to 99; either
    // may end in one more small letter ("v1a", "ca"). A number of more than three digits is
    // refused as no hymn's.
    if (name.empty()) {
        return std::nullopt;
    }
    const char letter = name.front();
    std::size_t pos = 1;
    while (pos < name.size() && is_ascii_digit(name[pos])) {
        ++pos;
    }
    // Counted before the closing letter is stepped over, so that letter is not taken for a digit.
    // For "v12a" pos stops at 3, digits is 2, and the letter moves pos to 4, the end of the name.
    const std::size_t digits = pos - 1;
    if (pos < name.size() && is_ascii_lower(name[pos])) {
        ++pos;
    }
    // Anything left over refuses the name, as in "v1a2". A leading zero refuses both "v0" and
    // "v01"; the test of digits comes first so that name[1] exists.
    if (pos != name.size() || (digits > 0 && name[1] == '0')) {
        return std::nullopt;
    }
    switch (letter) {
        // Unlike the others a verse needs its number, so "v" and "va" are refused. Capitals match
        // no case here: callers lower the name first.
        case 'v':
            return digits >= 1 && digits <= 3 ? std::optional{part_kind::verse} : std::nullopt;
        case 'c':
            return digits <= 2 ? std::optional{part_kind::chorus} : std::nullopt;
        case 'b':
            return digits <= 2 ? std::optional{part_kind::bridge} : std::nullopt;
        case 'p':
        case 'e':
            return digits <= 2 ? std::optional{part_kind::other} : std::nullopt;
        default:
            return std::nullopt;
    }
}

bool is_language_tag(std::string_view tag) noexcept {
    // XML Schema's language: 1 to 8 letters, then any number of "-" and 1 to 8 letters or digits.
    std::size_t start = 0;
    bool first = true;
    while (true) {
        // find gives npos after the last hyphen, and min turns that into the end of the tag, so
        // the last piece is cut like the others.
        const auto end = std::min(tag.find('-', start), tag.size());
        const auto piece = tag.substr(start, end - start);
        // The test for an empty piece refuses an empty tag as well as "pt-", "-BR" and "pt--BR".
        const bool fits = !piece.empty() && piece.size() <= 8 &&
                          std::all_of(piece.begin(), piece.end(), [&](char c) {
                              const char l = ascii_lower(c);
                              // Digits are taken only after the first hyphen: "es-419" passes and
                              // "419" does not.
                              return is_ascii_lower(l) || (!first && is_ascii_digit(c));
                          });
        if (!fits) {
            return false;
        }
        if (end == tag.size()) {
            return true;
        }
        first = false;
        // end is below the size here, so start is at most the size and substr cannot throw, which
        // matters in a noexcept function.
        start = end + 1;
    }
}

bool is_ccli_number(std::string_view text) noexcept {
    return !text.empty() && text.size() <= 12 && text.front() != '0' &&
           std::all_of(text.begin(), text.end(), is_ascii_digit);
}

// Judges the shape alone, not the calendar: "1779-13" has the right shape as much as "1779-12".
// Each allowed length returns before the next character is read, so the indexes below stay inside
// the text.
bool is_release_date(std::string_view text) noexcept {
    // A year, a year and month, a date, or a date and time: what OpenLyrics takes, in the forms a
    // person writes ("1779", "1779-12", "1779-12-31", "1779-12-31T13:15:30+01:00").
    const auto digits_at = [&](std::size_t from, std::size_t count) {
        return text.size() >= from + count &&
               std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from),
                           text.begin() + static_cast<std::ptrdiff_t>(from + count),
                           is_ascii_digit);
    };
    if (!digits_at(0, 4)) {
        return false;
    }
    if (text.size() == 4) {
        return true;
    }
    if (text[4] != '-' || !digits_at(5, 2)) {
        return false;
    }
    if (text.size() == 7) {
        return true;
    }
    if (text[7] != '-' || !digits_at(8, 2)) {
        return false;
    }
    if (text.size() == 10) {
        return true;
    }
    // hh:mm:ss, then Z or a zone offset, or nothing.
    if (text[10] != 'T' || !digits_at(11, 2) || text.size() < 19 || text[13] != ':' ||
        !digits_at(14, 2) || text[16] != ':' || !digits_at(17, 2)) {
        return false;
    }
    // zone[0] is text[19], while digits_at counts from the start of the text: in "+01:00" the
    // hours are at 20, the colon is zone[3] and the minutes are at 23.
    const auto zone = text.substr(19);
    return zone.empty() || zone == "Z" ||
           (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && digits_at(20, 2) &&
            zone[3] == ':' && digits_at(23, 2));
}

// Gives nullopt if a single word is no part name, and an empty order for text with no words. "V1,
// C v2" becomes v1, c, v2.
std::optional<std::vector<std::string>> parse_part_order(std::string_view text) {
    std::vector<std::string> order;
    std::string word;
    const auto finish_word = [&]() {
        // Separators in a row, as in ", ", end a word that has no letters; that is no error.
        if (word.empty()) {
            return true;
        }
        if (!kind_of_part_name(word)) {
            return false;
        }
        // exchange hands the word over and leaves an empty one for the next letters.
        order.push_back(std::exchange(word, {}));
        return true;
    };
    for (const char c : text) {
        if (c == ' ' || c == ',' || c == '\t') {
            if (!finish_word()) {
                return std::nullopt;
            }
        } else {
            word += ascii_lower(c);
        }
    }
    // The last word has no separator after it to finish it.
    if (!finish_word()) {
        return std::nullopt;
    }
    return order;
}

std::string format_part_order(const std::vector<std::string>& order) {
    std::string out;
    for (const auto& name : order) {
        if (!out.empty()) {
            out += ' ';
        }
        out += name;
        if (!name.empty()) {
            // The name was just added, so it starts its own length before the end: in "V1 c" that
            // is 4 - 1 = 3, and the result is "V1 C".
            out[out.size() - name.size()] = ascii_upper(name.front());
        }
    }
    return out;
}

// The first problem found wins, so a title with a line break is reported as "text" and not as
// "title". Optional fields may be empty; only what they hold is checked.
std::string hymn_problem(const own_hymn& hymn) {
    const auto all_one_line = [](const std::vector<std::string>& texts) {
        return std::all_of(texts.begin(), texts.end(), is_one_line);
    };
    bool text_ok =
        all_one_line(hymn.other_titles) && all_one_line(hymn.themes) && all_one_line(hymn.notes);
    for (const std::string_view field :
         {std::string_view{hymn.identity}, std::string_view{hymn.title},
          std::string_view{hymn.number}, std::string_view{hymn.reference},
          std::string_view{hymn.copyright}, std::string_view{hymn.ccli},
          std::string_view{hymn.release_date}, std::string_view{hymn.publisher},
          std::string_view{hymn.key}, std::string_view{hymn.tempo},
          std::string_view{hymn.keywords}}) {
        text_ok = text_ok && is_one_line(field);
    }
    // Part names are left out here because kind_of_part_name, further down, is stricter.
    for (const auto& part : hymn.parts) {
        text_ok = text_ok && is_one_line(part.lang) && all_one_line(part.lines);
    }
    for (const auto& author : hymn.authors) {
        text_ok = text_ok && is_one_line(author.name) && is_one_line(author.lang);
    }
    for (const auto& book : hymn.songbooks) {
        text_ok = text_ok && is_one_line(book.name) && is_one_line(book.entry);
    }
    if (!text_ok) {
        return "text";
    }
    if (is_blank(hymn.title)) {
        return "title";
    }
    const auto any_blank = [](const std::vector<std::string>& texts) {
        return std::any_of(texts.begin(), texts.end(), is_blank);
    };
    // An author's language and a songbook's entry are not among these, as both may be empty.
    const bool blank_entry = any_blank(hymn.other_titles) || any_blank(hymn.themes) ||
                             any_blank(hymn.notes) ||
                             std::any_of(hymn.authors.begin(), hymn.authors.end(),
                                         [](const hymn_author& a) { return is_blank(a.name); }) ||
                             std::any_of(hymn.songbooks.begin(), hymn.songbooks.end(),
                                         [](const songbook_entry& b) { return is_blank(b.name); });
    if (blank_entry) {
        return "empty";
    }
    if (hymn.parts.empty()) {
        return "parts";
    }
    // The views point into the hymn, which stays unchanged for the whole call. The language is
    // part of the key, so a "v1" without a language and a "v1" in "en" can stand together.
    std::set<std::pair<std::string_view, std::string_view>> seen;
    for (const auto& part : hymn.parts) {
        // An empty optional equals no kind, so this catches both a name that is not valid and a
        // valid one of another kind, such as "c1" on a verse.
        if (kind_of_part_name(part.name) != part.kind) {
            return "part-name";
        }
        if (!part.lang.empty() && !is_language_tag(part.lang)) {
            return "lang";
        }
        if (!seen.emplace(part.name, part.lang).second) {
            return "part-repeated";
        }
    }
    // A name may come more than once in the order, as a chorus does, but a part must bear it.
    for (const auto& name : hymn.order) {
        const bool named = std::any_of(hymn.parts.begin(), hymn.parts.end(),
                                       [&](const hymn_part& part) { return part.name == name; });
        if (!named) {
            return "order";
        }
    }
    for (const auto& author : hymn.authors) {
        // OpenLyrics names the language of a translation, and of nothing else an author did.
        const bool translation = author.role == author_role::translation;
        // The first half fails a translation without a language and any other role with one; the
        // second fails a translation whose language is no valid tag.
        if (translation != !author.lang.empty() || (translation && !is_language_tag(author.lang))) {
            return "author";
        }
    }
    if (!hymn.ccli.empty() && !is_ccli_number(hymn.ccli)) {
        return "ccli";
    }
    if (!hymn.release_date.empty() && !is_release_date(hymn.release_date)) {
        return "release-date";
    }
    return {};
}

}  // namespace orvanel
