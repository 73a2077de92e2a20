/*
 * Checks the pieces of a hymn and makes the identities and store numbers that hymns are known by.
 * hymn_problem ties the small format checks together: it goes over a whole hymn and returns a
 * short code for the first rule broken, or an empty string, and write_openlyrics throws on such a
 * code. Identities come from random bytes, a file name or given text and end in one lower-case,
 * 36-character form; store_number hashes an identity into a fixed range. No state is kept between
 * calls.
 */
#include "core/own_hymn.hpp"

#include <algorithm>
#include <cstddef>
#include <set>
#include <stdexcept>
#include <utility>

#include <sys/random.h>

namespace orvanel {
namespace {

constexpr bool is_lower(char c) noexcept {
    return c >= 'a' && c <= 'z';
}
constexpr bool is_digit(char c) noexcept {
    return c >= '0' && c <= '9';
}
constexpr char to_lower(char c) noexcept {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
constexpr char to_upper(char c) noexcept {
    return is_lower(c) ? char(c - 'a' + 'A') : c;
}

// FNV-1a, 64 bits: small, fixed by its definition, and the same on every machine, which is all a
// store number needs (it is no defence against a crafted identity, and needs none).
constexpr std::uint64_t fnv1a(std::string_view text,
                              std::uint64_t hash = 14695981039346656037ULL) noexcept {
    for (const char c : text) {
        // The cast matters for bytes from 0x80 up: where char is signed they would be
        // sign-extended and change the upper bits, so the hash would differ between platforms. The
        // multiplication wraps modulo 2^64, as unsigned arithmetic defines.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

// Overwrites the high four bits of byte 6 with the version and the top two bits of byte 8 with
// binary 10, the UUID variant. With version 4, 0xAB in byte 6 becomes 0x4B, and 0xFF in byte 8
// becomes 0xBF. The array is taken by value, so the caller's bytes stay as they were.
std::string format_uuid(identity_bytes bytes, std::uint8_t version) {
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0FU) | (version << 4U));
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3FU) | 0x80U);
    constexpr std::string_view digits = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Two digits a byte, so hyphens before bytes 4, 6, 8 and 10 give groups of 8-4-4-4-12, the
        // places canonical_identity expects them.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            out += '-';
        }
        out += digits[bytes[i] >> 4U];
        out += digits[bytes[i] & 0x0FU];
    }
    return out;
}

// A tab passes; only line breaks are refused on top of what is_xml_text refuses.
bool is_one_line(std::string_view text) noexcept {
    return is_xml_text(text) && text.find_first_of("\n\r") == std::string_view::npos;
}

// An empty text counts as blank too. Line breaks do not, but hymn_problem has already refused
// those when it asks.
bool is_blank(std::string_view text) noexcept {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

}  // namespace

// Takes small letters only, so "V1" has no kind; parse_part_order lowers its words before asking.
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
    while (pos < name.size() && is_digit(name[pos])) {
        ++pos;
    }
    // The name must end after its digits and one optional letter. "v1a" has one digit and ends at
    // position 3, so it is a verse; "v1ab" has a letter left over and is refused. A leading zero
    // rules out "v0" and "v01".
    const std::size_t digits = pos - 1;
    if (pos < name.size() && is_lower(name[pos])) {
        ++pos;
    }
    if (pos != name.size() || (digits > 0 && name[1] == '0')) {
        return std::nullopt;
    }
    switch (letter) {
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
    // Digits are allowed only after the first hyphen, so "es-419" is a tag and "419" is not.
    bool first = true;
    while (true) {
        // Without a further hyphen the piece runs to the end of the tag. An empty tag, a doubled
        // hyphen or one at the end, as in "pt-", gives an empty piece and is refused.
        const auto end = std::min(tag.find('-', start), tag.size());
        const auto piece = tag.substr(start, end - start);
        const bool fits = !piece.empty() && piece.size() <= 8 &&
                          std::all_of(piece.begin(), piece.end(), [&](char c) {
                              const char l = to_lower(c);
                              return is_lower(l) || (!first && is_digit(c));
                          });
        if (!fits) {
            return false;
        }
        if (end == tag.size()) {
            return true;
        }
        first = false;
        start = end + 1;
    }
}

bool is_ccli_number(std::string_view text) noexcept {
    return !text.empty() && text.size() <= 12 && text.front() != '0' &&
           std::all_of(text.begin(), text.end(), is_digit);
}

bool is_release_date(std::string_view text) noexcept {
    // A year, a year and month, a date, or a date and time: what OpenLyrics takes, in the forms a
    // person writes ("1779", "1779-12", "1779-12-31", "1779-12-31T13:15:30+01:00").
    const auto digits_at = [&](std::size_t from, std::size_t count) {
        // The length is tested before the digits are read, so a text cut short, such as "1779-1",
        // fails here instead of being read past its end.
        return text.size() >= from + count &&
               std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from),
                           text.begin() + static_cast<std::ptrdiff_t>(from + count), is_digit);
    };
    if (!digits_at(0, 4)) {
        return false;
    }
    if (text.size() == 4) {
        return true;
    }
    // Text of exactly four characters has returned by now, so index 4 exists; the returns at 7 and
    // 10 do the same for the next separators.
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
    // The zone's own indexes start at 0, while digits_at counts from the start of the text: in
    // "+01:00" the hours sit at 20 and the minutes at 23.
    const auto zone = text.substr(19);
    return zone.empty() || zone == "Z" ||
           (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && digits_at(20, 2) &&
            zone[3] == ':' && digits_at(23, 2));
}

// Reads names parted by spaces, commas or tabs, in either case: "V1, C v2" gives "v1", "c", "v2".
// One word that is no part name refuses the whole text, while an empty text is a valid, empty
// order. Whether the hymn has such parts is left to hymn_problem.
std::optional<std::vector<std::string>> parse_part_order(std::string_view text) {
    std::vector<std::string> order;
    std::string word;
    // An empty word is accepted and skipped, so that runs of separators such as ", " do no harm.
    // The exchange leaves the word empty for the next name.
    const auto finish_word = [&]() {
        if (word.empty()) {
            return true;
        }
        if (!kind_of_part_name(word)) {
            return false;
        }
        order.push_back(std::exchange(word, {}));
        return true;
    };
    for (const char c : text) {
        if (c == ' ' || c == ',' || c == '\t') {
            if (!finish_word()) {
                return std::nullopt;
            }
        } else {
            word += to_lower(c);
        }
    }
    // The last word has no separator after it, so it must be finished here or it would be lost.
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
            // The name was just appended, so its first letter lies its own length back from the
            // end: in "C v1" that is 4 - 2 = 2, giving "C V1". Only that letter is raised, and
            // parse_part_order lowers it again.
            out[out.size() - name.size()] = to_upper(name.front());
        }
    }
    return out;
}

std::string hymn_problem(const own_hymn& hymn) {
    const auto all_one_line = [](const std::vector<std::string>& texts) {
        return std::all_of(texts.begin(), texts.end(), is_one_line);
    };
    // Text is checked before everything else, part names and order names excepted: those are held
    // to stricter rules below.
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
    // Holds views into the hymn's own strings, which stay unchanged for the length of this call.
    std::set<std::pair<std::string_view, std::string_view>> seen;
    for (const auto& part : hymn.parts) {
        // An unknown name gives an empty optional, which equals no kind, so this catches both a
        // bad name and a kind that disagrees with a good one.
        if (kind_of_part_name(part.name) != part.kind) {
            return "part-name";
        }
        if (!part.lang.empty() && !is_language_tag(part.lang)) {
            return "lang";
        }
        // A name may recur in another language: "v1" in "pt" and "v1" in "en" pass together, but
        // two "v1" without a language do not.
        if (!seen.emplace(part.name, part.lang).second) {
            return "part-repeated";
        }
    }
    for (const auto& name : hymn.order) {
        // Only the name is compared, so one entry in the order stands for that part in whichever
        // languages it exists.
        const bool named = std::any_of(hymn.parts.begin(), hymn.parts.end(),
                                       [&](const hymn_part& part) { return part.name == name; });
        if (!named) {
            return "order";
        }
    }
    for (const auto& author : hymn.authors) {
        // OpenLyrics names the language of a translation, and of nothing else an author did.
        const bool translation = author.role == author_role::translation;
        // The first test fails both ways round: a translator without a language, and any other
        // role with one.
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

bool is_utf8(std::string_view text) noexcept {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t code = 0;
        std::uint32_t minimum = 0;
        if ((lead & 0xE0U) == 0xC0U) {
            length = 2;
            code = lead & 0x1FU;
            minimum = 0x80;
        } else if ((lead & 0xF0U) == 0xE0U) {
            length = 3;
            code = lead & 0x0FU;
            minimum = 0x800;
        } else if ((lead & 0xF8U) == 0xF0U) {
            length = 4;
            code = lead & 0x07U;
            minimum = 0x10000;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0U) != 0x80U) {
                return false;
            }
            code = (code << 6U) | (next & 0x3FU);
        }
        // The minimum refuses overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes
        // must reach. Surrogates and values past U+10FFFF are refused as well, though their bit
        // patterns fit.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

bool is_xml_text(std::string_view text) noexcept {
    if (!is_utf8(text)) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Looking at single bytes is enough once the text is known to be UTF-8: bytes below 0x20
        // occur only as control characters, and 0xEF only as the lead of a three-byte sequence.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            return false;
        }
        // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
        if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
            static_cast<unsigned char>(text[i + 2]) >= 0xBE) {
            return false;
        }
    }
    return true;
}

std::string identity_from_random(const identity_bytes& random) {
    return format_uuid(random, 4);
}

std::string new_identity() {
    identity_bytes bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // getrandom may return fewer bytes than asked for, so the loop goes on from where the last
        // call stopped until all are filled.
        const auto got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            throw std::runtime_error("no random bytes for a new identity");
        }
        filled += static_cast<std::size_t>(got);
    }
    return identity_from_random(bytes);
}

std::string identity_from_file_name(std::string_view file_name) {
    // Two independent 64-bit hashes of the name fill the 128 bits; the version and variant bits
    // mark the result as a UUID of our own making, never mistaken for a random one.
    const std::uint64_t high = fnv1a(file_name, fnv1a("orvanel file name, high half"));
    const std::uint64_t low = fnv1a(file_name, fnv1a("orvanel file name, low half"));
    identity_bytes bytes{};
    for (std::size_t i = 0; i < 8; ++i) {
        // Shifts from 56 down to 0 put the highest byte first whatever the machine's byte order.
        bytes[i] = static_cast<std::uint8_t>(high >> (56U - 8U * i));
        bytes[8 + i] = static_cast<std::uint8_t>(low >> (56U - 8U * i));
    }
    return format_uuid(bytes, 8);
}

// Returns the identity in small letters, or nothing unless it has 36 characters with hyphens in
// their places and hex digits elsewhere. The version and variant digits are not looked at, so
// UUIDs of other kinds pass.
std::optional<std::string> canonical_identity(std::string_view text) {
    if (text.size() != 36) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = to_lower(text[i]);
        const bool hyphen_place = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = is_digit(c) || (c >= 'a' && c <= 'f');
        if (hyphen_place ? c != '-' : !hex) {
            return std::nullopt;
        }
        out += c;
    }
    return out;
}

std::int64_t store_number(std::string_view identity) noexcept {
    // Hashed in lower case, so that an identity someone wrote in capitals keeps its number.
    std::uint64_t hash = fnv1a({});
    for (const char c : identity) {
        hash ^= static_cast<unsigned char>(to_lower(c));
        hash *= 1099511628211ULL;
    }
    constexpr auto range =
        static_cast<std::uint64_t>(own_store_number_limit - first_own_store_number);
    // The remainder is taken while the hash is still unsigned, so it cannot be negative. The
    // result runs from first_own_store_number up to, but not including, own_store_number_limit;
    // moving either bound would renumber existing identities.
    return first_own_store_number + static_cast<std::int64_t>(hash % range);
}

}  // namespace orvanel
