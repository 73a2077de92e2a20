/*
 * Converts a hymn between the form a page sends or shows and the form the host keeps. host_form()
 * checks what a page sent, names its nameless parts and hands over a hymn only if no check refuses
 * it; write_page_hymn() and listed_hymn_json() go the other way. apply_page_edit() lays an edited
 * hymn over the stored one and keeps what the page is not shown, and within_page_limits() tells
 * whether a hymn would fit in the message that saves it. page_kinds ties the page's words, the
 * host's kinds and the names' first letters together in both directions.
 */
#include "core/own_hymn_message.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "core/utf8.hpp"

namespace orvanel {
namespace {

/// The page's kinds of part and the letter that starts each one's name.
struct page_kind {
    std::string_view word;
    part_kind kind;
    char letter;
};

// The last two rows share part_kind::other, so the kind alone does not tell them apart. The letter
// does, and must therefore differ from row to row.
constexpr std::array<page_kind, 5> page_kinds{{
    {"verse", part_kind::verse, 'v'},
    {"chorus", part_kind::chorus, 'c'},
    {"bridge", part_kind::bridge, 'b'},
    {"pre-chorus", part_kind::other, 'p'},
    {"ending", part_kind::other, 'e'},
}};

/// The first name of the letter not taken: "v1", "v2" ... for a verse; "c", "c2" ... otherwise.
std::string free_name(char letter, const std::set<std::string>& taken) {
    // 0 stands for a name without a number, and 1 is skipped after it: a verse tries v1, v2, v3, a
    // chorus c, c2, c3. With "c" and "c2" taken the result is "c3". The loop ends because the set
    // is finite.
    for (int n = letter == 'v' ? 1 : 0;; n = n == 0 ? 2 : n + 1) {
        std::string name(1, letter);
        if (n != 0) {
            name += std::to_string(n);
        }
        if (!taken.contains(name)) {
            return name;
        }
    }
}

std::string_view page_kind_of(const hymn_part& part) {
    for (const auto& kind : page_kinds) {
        // For part_kind::other the first letter of the name decides: "p2" is a pre-chorus and "e"
        // an ending.
        if (kind.kind == part.kind &&
            (part.kind != part_kind::other || part.name.starts_with(kind.letter))) {
            return kind.word;
        }
    }
    // A part that fits no row, such as one of kind other named "i1", is shown as a verse.
    return "verse";
}

/// A word of hymn_problem()'s as the refusal's code.
refusal_code code_of(const std::string& word) {
    return refusal_code_named(word).value_or(refusal_code::malformed);
}

}  // namespace

// Returns the reason for a refusal, or nullopt on success. out is assigned in the last step, so a
// refusal leaves it untouched, but read may already have been moved from.
std::optional<refusal_code> host_form(page_hymn&& read, own_hymn& out) {
    own_hymn hymn;
    hymn.identity = std::move(read.identity);
    hymn.title = std::move(read.title);
    hymn.other_titles = std::move(read.other_titles);
    hymn.number = std::move(read.code);
    hymn.reference = std::move(read.reference);
    hymn.copyright = std::move(read.copyright);
    hymn.ccli = std::move(read.ccli);
    for (auto& name : read.authors) {
        // The page sends names alone, so the role stays unspecified until apply_page_edit() finds
        // the stored author of that name.
        hymn.authors.push_back({std::move(name), author_role::unspecified, {}});
    }
    // Runs parallel to hymn.parts. The letter has to be kept because a pre-chorus and an ending
    // both become part_kind::other.
    std::vector<char> letters;
    for (auto& part : read.parts) {
        // The table holds the kind to its five words.
        const auto* const kind = std::ranges::find(page_kinds, part.kind, &page_kind::word);
        // page_kind_of() may have to read the kind back from the name, so a given name must begin
        // with its kind's letter: a chorus named "v1" is refused. An empty name passes and is
        // filled in below.
        if (!part.name.empty() && part.name.front() != kind->letter) {
            return refusal_code::part_name;
        }
        hymn.parts.push_back({kind->kind, std::move(part.name), {}, std::move(part.lines)});
        letters.push_back(kind->letter);
    }
    // Names the page gave are checked first, so that a new part is never named after a name
    // given twice.
    std::set<std::string> taken;
    for (const auto& part : hymn.parts) {
        if (!part.name.empty() && !taken.insert(part.name).second) {
            return refusal_code::part_repeated;
        }
    }
    for (std::size_t i = 0; i < hymn.parts.size(); ++i) {
        if (hymn.parts[i].name.empty()) {
            hymn.parts[i].name = free_name(letters[i], taken);
            // The new name counts as taken for the parts that follow: two nameless verses beside a
            // given "v1" become "v2" and "v3".
            taken.insert(hymn.parts[i].name);
        }
    }
    // An empty identity is allowed and stays empty; apply_page_edit() then keeps the stored one.
    if (!hymn.identity.empty()) {
        auto identity = canonical_identity(hymn.identity);
        if (!identity) {
            return refusal_code::identity;
        }
        hymn.identity = std::move(*identity);
    }
    auto order = parse_part_order(read.order);
    if (!order) {
        return refusal_code::order;
    }
    hymn.order = std::move(*order);
    // Comes last because it judges the hymn as a whole, with its names filled in, its identity in
    // canonical form and its order parsed.
    if (std::string problem = hymn_problem(hymn); !problem.empty()) {
        return code_of(problem);
    }
    out = std::move(hymn);
    return std::nullopt;
}

void write_page_hymn(json_writer& out, const own_hymn& hymn) {
    out.begin_object()
        .string_member("identity", hymn.identity)
        .string_member("title", hymn.title)
        .strings_member("otherTitles", hymn.other_titles)
        .string_member("code", hymn.number)
        .string_member("reference", hymn.reference)
        .key("parts")
        .begin_array();
    // A part's language is not written, nor an author's role further down, which is why
    // apply_page_edit() has to carry both over from the stored hymn.
    for (const auto& part : hymn.parts) {
        out.begin_object()
            .string_member("kind", page_kind_of(part))
            .string_member("name", part.name)
            .strings_member("lines", part.lines)
            .end_object();
    }
    out.end_array()
        .string_member("order", format_part_order(hymn.order))
        .key("authors")
        .begin_array();
    for (const auto& author : hymn.authors) {
        out.string(author.name);
    }
    out.end_array()
        .string_member("copyright", hymn.copyright)
        .string_member("ccli", hymn.ccli)
        .end_object();
}

void write_host_form(json_writer& out, const own_hymn& value) {
    write_page_hymn(out, value);
}

std::string page_hymn_json(const own_hymn& hymn) {
    json_writer out;
    write_page_hymn(out, hymn);
    return out.take();
}

// Packs the parts into one string: 0x1E between parts, 0x1F between a part's kind, name and lines.
// With / for the first and | for the second, a verse v1 of lines a and b and a chorus c of line d
// give verse|v1|a|b/chorus|c|d. Nothing is escaped, so neither character may occur in a name or a
// line. No parts give an empty string.
std::string packed_words(const own_hymn& hymn) {
    constexpr char part_separator = '\x1e';
    constexpr char field_separator = '\x1f';
    std::string words;
    for (const auto& part : hymn.parts) {
        // Compares addresses to find the first part, so the loop variable must stay a reference; a
        // copy would put a separator before the first part too.
        if (&part != &hymn.parts.front()) {
            words += part_separator;
        }
        words.append(page_kind_of(part)).append(1, field_separator).append(part.name);
        for (const auto& line : part.lines) {
            words.append(1, field_separator).append(line);
        }
    }
    return words;
}

// Has the members of write_page_hymn(), except that "words" with the packed string stands in place
// of "parts". A field added to one probably belongs in the other.
std::string listed_hymn_json(const own_hymn& hymn) {
    json_writer out;
    out.begin_object()
        .string_member("identity", hymn.identity)
        .string_member("title", hymn.title)
        .strings_member("otherTitles", hymn.other_titles)
        .string_member("code", hymn.number)
        .string_member("reference", hymn.reference)
        .string_member("words", packed_words(hymn))
        .string_member("order", format_part_order(hymn.order))
        .key("authors")
        .begin_array();
    for (const auto& author : hymn.authors) {
        out.string(author.name);
    }
    return out.end_array()
        .string_member("copyright", hymn.copyright)
        .string_member("ccli", hymn.ccli)
        .end_object()
        .take();
}

bool within_page_limits(const own_hymn& hymn) {
    const auto field = [](std::string_view text) {
        return utf8_length(text) <= limits::hymn_field_chars;
    };
    const auto fields = [&](const std::vector<std::string>& texts) {
        return std::ranges::all_of(texts, field);
    };
    // The limit counts characters, not bytes, and the order is measured as the text the page would
    // get.
    if (!field(hymn.identity) || !field(hymn.title) || !fields(hymn.other_titles) ||
        !field(hymn.number) || !field(hymn.reference) || !field(format_part_order(hymn.order)) ||
        !field(hymn.copyright) || !field(hymn.ccli) ||
        !std::ranges::all_of(hymn.authors, [&](const hymn_author& a) { return field(a.name); })) {
        return false;
    }
    if (hymn.parts.size() > limits::hymn_parts) {
        return false;
    }
    for (const auto& part : hymn.parts) {
        if (part.lines.size() > limits::hymn_part_lines ||
            !std::ranges::all_of(part.lines, [](const std::string& line) {
                return utf8_length(line) <= limits::hymn_line_chars;
            })) {
            return false;
        }
    }
    // What a page posts to keep it: {"type":"save-hymn","handle":<at most 16 digits>,"hymn":…}.
    constexpr std::size_t envelope =
        std::string_view{R"({"type":"save-hymn","handle":9007199254740991,"hymn":})"}.size();
    // Limits in characters do not bound the message: a character can take four bytes in UTF-8,
    // quotes are escaped, and many fields add up. So the whole JSON is built and its bytes are
    // counted.
    return page_hymn_json(hymn).size() + envelope <= limits::page_message_bytes;
}

own_hymn apply_page_edit(const own_hymn& before, const own_hymn& edit) {
    // Starting from a copy of the stored hymn keeps whatever is not overwritten below.
    own_hymn out = before;
    if (!edit.identity.empty()) {
        out.identity = edit.identity;
    }
    out.title = edit.title;
    out.other_titles = edit.other_titles;
    out.number = edit.number;
    out.reference = edit.reference;
    out.order = edit.order;
    out.copyright = edit.copyright;
    out.ccli = edit.ccli;
    out.parts = edit.parts;
    // A file with the words in several languages shows the page one part of each name; the
    // language of that part stays with it.
    for (auto& part : out.parts) {
        const auto old = std::find_if(before.parts.begin(), before.parts.end(),
                                      [&](const hymn_part& p) { return p.name == part.name; });
        // The language is carried over only if both name and kind still match; a renamed part
        // keeps what the edit gave it, which from host_form() is no language.
        if (old != before.parts.end() && old->kind == part.kind) {
            part.lang = old->lang;
        }
    }
    out.authors.clear();
    for (const auto& author : edit.authors) {
        const auto old = std::find_if(before.authors.begin(), before.authors.end(),
                                      [&](const hymn_author& a) { return a.name == author.name; });
        // The stored author is taken whole, so a role the page was not shown survives the edit; a
        // new name comes in as the edit has it.
        out.authors.push_back(old != before.authors.end() ? *old : author);
    }
    // The page shows a multi-language file one part per name; if it kept one of two, the file
    // would no longer be valid. Such a hymn keeps the page's parts without their languages.
    if (!hymn_problem(out).empty()) {
        for (auto& part : out.parts) {
            part.lang.clear();
        }
    }
    return out;
}

}  // namespace orvanel
