#include "core/own_hymn_message.hpp"

#include <array>
#include <algorithm>
#include <set>
#include <utility>

#include "core/host_message.hpp"

namespace orvanel {
namespace {

/// The page's kinds of part and the letter that starts each one's name.
struct page_kind {
    std::string_view word;
    part_kind kind;
    char letter;
};

constexpr std::array<page_kind, 5> page_kinds{{
    {"verse", part_kind::verse, 'v'},
    {"chorus", part_kind::chorus, 'c'},
    {"bridge", part_kind::bridge, 'b'},
    {"pre-chorus", part_kind::other, 'p'},
    {"ending", part_kind::other, 'e'},
}};

/// Characters as a person counts them (and as the page's JavaScript does, by code point).
std::size_t characters(std::string_view text) noexcept {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
    }));
}

const std::string* string_member(const json_value& value, std::string_view key) {
    const json_value* member = value.member(key);
    return member != nullptr ? member->as_string() : nullptr;
}

/// The member `key` as a list of strings; nothing when it is not one.
std::optional<std::vector<std::string>> strings_member(const json_value& value,
                                                       std::string_view key) {
    const json_value* member = value.member(key);
    const auto* list = member != nullptr ? std::get_if<json_value::array>(&member->data) : nullptr;
    if (list == nullptr) {
        return std::nullopt;
    }
    std::vector<std::string> out;
    out.reserve(list->size());
    for (const auto& item : *list) {
        const std::string* text = item.as_string();
        if (text == nullptr) {
            return std::nullopt;
        }
        out.push_back(*text);
    }
    return out;
}

/// The first name of the letter not taken: "v1", "v2" ... for a verse; "c", "c2" ... otherwise.
std::string free_name(char letter, const std::set<std::string>& taken) {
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

std::string strings_json(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (const auto& text : texts) {
        if (out.size() > 1) {
            out += ',';
        }
        out += json_string(text);
    }
    return out + "]";
}

std::string_view page_kind_of(const hymn_part& part) {
    for (const auto& kind : page_kinds) {
        if (kind.kind == part.kind && (part.kind != part_kind::other || part.name.starts_with(kind.letter))) {
            return kind.word;
        }
    }
    return "verse";
}

std::string listing_members(const own_hymn_listing& listing) {
    std::string out = R"("hymns":[)";
    for (std::size_t i = 0; i < listing.hymns.size(); ++i) {
        const auto& entry = listing.hymns[i];
        out += i == 0 ? "" : ",";
        out += R"({"handle":)" + std::to_string(entry.handle) + R"(,"id":)" +
               std::to_string(entry.id) + R"(,"file":)" + json_string(entry.file) +
               R"(,"modified":)" + std::to_string(entry.modified) + R"(,"duplicate":)" +
               (entry.duplicate ? "true" : "false") + R"(,"hymn":)" + page_hymn_json(entry.hymn) +
               "}";
    }
    out += R"(],"trash":[)";
    for (std::size_t i = 0; i < listing.trash.size(); ++i) {
        const auto& entry = listing.trash[i];
        out += i == 0 ? "" : ",";
        out += R"({"trash":)" + std::to_string(entry.trash) + R"(,"title":)" +
               json_string(entry.title) + R"(,"file":)" + json_string(entry.file) +
               R"(,"deleted":)" + std::to_string(entry.deleted) + "}";
    }
    out += R"(],"unreadable":[)";
    for (std::size_t i = 0; i < listing.unreadable.size(); ++i) {
        const auto& entry = listing.unreadable[i];
        out += i == 0 ? "" : ",";
        out += R"({"file":)" + json_string(entry.file) + R"(,"reason":)" +
               json_string(entry.reason) + "}";
    }
    return out + "]";
}

}  // namespace

std::string read_page_hymn(const json_value& value, own_hymn& hymn) {
    if (value.as_object() == nullptr) {
        return "hymn";
    }
    own_hymn read;
    std::string order;
    const std::array<std::pair<std::string_view, std::string*>, 7> singles{{
        {"identity", &read.identity}, {"title", &read.title},
        {"code", &read.number},       {"reference", &read.reference},
        {"order", &order},            {"copyright", &read.copyright},
        {"ccli", &read.ccli},
    }};
    for (const auto& [key, field] : singles) {
        const std::string* text = string_member(value, key);
        if (text == nullptr) {
            return "hymn";
        }
        *field = *text;
    }
    auto other_titles = strings_member(value, "otherTitles");
    auto authors = strings_member(value, "authors");
    const json_value* parts = value.member("parts");
    const auto* part_list = parts != nullptr ? std::get_if<json_value::array>(&parts->data) : nullptr;
    if (!other_titles || !authors || part_list == nullptr) {
        return "hymn";
    }
    read.other_titles = std::move(*other_titles);
    for (auto& name : *authors) {
        read.authors.push_back({std::move(name), author_role::unspecified, {}});
    }
    // Views into the hymn, taken once every list of it has its final size.
    std::vector<std::string_view> fields;
    fields.reserve(singles.size() + read.other_titles.size() + read.authors.size());
    for (const auto& [key, field] : singles) {
        fields.emplace_back(*field);
    }
    fields.insert(fields.end(), read.other_titles.begin(), read.other_titles.end());
    for (const auto& author : read.authors) {
        fields.emplace_back(author.name);
    }
    if (std::any_of(fields.begin(), fields.end(),
                    [](std::string_view f) { return characters(f) > max_hymn_field_characters; }) ||
        part_list->size() > max_hymn_parts) {
        return "too-long";
    }
    std::vector<char> letters;
    for (const auto& item : *part_list) {
        const std::string* kind_word = item.as_object() != nullptr ? string_member(item, "kind") : nullptr;
        const std::string* name = item.as_object() != nullptr ? string_member(item, "name") : nullptr;
        auto lines = item.as_object() != nullptr ? strings_member(item, "lines") : std::nullopt;
        if (kind_word == nullptr || name == nullptr || !lines) {
            return "hymn";
        }
        const auto* const kind = std::find_if(page_kinds.begin(), page_kinds.end(),
                                       [&](const page_kind& k) { return k.word == *kind_word; });
        if (kind == page_kinds.end()) {
            return "part-name";
        }
        if (lines->size() > max_hymn_part_lines ||
            std::any_of(lines->begin(), lines->end(), [](const std::string& line) {
                return characters(line) > max_hymn_line_characters;
            })) {
            return "too-long";
        }
        if (!name->empty() && name->front() != kind->letter) {
            return "part-name";
        }
        read.parts.push_back({kind->kind, *name, {}, std::move(*lines)});
        letters.push_back(kind->letter);
    }
    // Names the page gave are checked first, so that a new part is never named after a name
    // given twice.
    std::set<std::string> taken;
    for (const auto& part : read.parts) {
        if (!part.name.empty() && !taken.insert(part.name).second) {
            return "part-repeated";
        }
    }
    for (std::size_t i = 0; i < read.parts.size(); ++i) {
        if (read.parts[i].name.empty()) {
            read.parts[i].name = free_name(letters[i], taken);
            taken.insert(read.parts[i].name);
        }
    }
    if (!read.identity.empty()) {
        auto identity = canonical_identity(read.identity);
        if (!identity) {
            return "identity";
        }
        read.identity = std::move(*identity);
    }
    auto parsed_order = parse_part_order(order);
    if (!parsed_order) {
        return "order";
    }
    read.order = std::move(*parsed_order);
    if (std::string problem = hymn_problem(read); !problem.empty()) {
        return problem;
    }
    hymn = std::move(read);
    return {};
}

std::string page_hymn_json(const own_hymn& hymn) {
    std::string parts = "[";
    for (const auto& part : hymn.parts) {
        if (parts.size() > 1) {
            parts += ',';
        }
        parts += R"({"kind":)" + json_string(page_kind_of(part)) + R"(,"name":)" +
                 json_string(part.name) + R"(,"lines":)" + strings_json(part.lines) + "}";
    }
    parts += "]";
    std::vector<std::string> authors;
    authors.reserve(hymn.authors.size());
    for (const auto& author : hymn.authors) {
        authors.push_back(author.name);
    }
    return R"({"identity":)" + json_string(hymn.identity) + R"(,"title":)" +
           json_string(hymn.title) + R"(,"otherTitles":)" + strings_json(hymn.other_titles) +
           R"(,"code":)" + json_string(hymn.number) + R"(,"reference":)" +
           json_string(hymn.reference) + R"(,"parts":)" + parts + R"(,"order":)" +
           json_string(format_part_order(hymn.order)) + R"(,"authors":)" +
           strings_json(authors) + R"(,"copyright":)" + json_string(hymn.copyright) +
           R"(,"ccli":)" + json_string(hymn.ccli) + "}";
}

own_hymn apply_page_edit(const own_hymn& before, const own_hymn& edit) {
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
        if (old != before.parts.end() && old->kind == part.kind) {
            part.lang = old->lang;
        }
    }
    out.authors.clear();
    for (const auto& author : edit.authors) {
        const auto old = std::find_if(before.authors.begin(), before.authors.end(),
                                      [&](const hymn_author& a) { return a.name == author.name; });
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

std::string unreadable_text(unreadable_reason reason) {
    switch (reason) {
        case unreadable_reason::too_large:
            return "ficheiro demasiado grande";
        case unreadable_reason::not_utf8:
            return "o texto não está em UTF-8";
        case unreadable_reason::doctype:
        case unreadable_reason::malformed:
            return "XML mal formado";
        case unreadable_reason::not_openlyrics:
            return "não é um hino OpenLyrics";
        case unreadable_reason::unreadable:
            break;
    }
    return "não foi possível ler o ficheiro";
}

own_hymn_listing listing_of(const std::vector<folder_file>& hymns,
                            const std::vector<folder_file>& trash) {
    own_hymn_listing listing;
    for (const auto& file : hymns) {
        if (const auto* hymn = std::get_if<own_hymn>(&file.content)) {
            listing.hymns.push_back({file.handle, store_number(hymn->identity), file.file_name,
                                     file.modified_ms, !file.same_identity.empty(), *hymn});
        } else {
            listing.unreadable.push_back(
                {file.file_name, unreadable_text(std::get<unreadable_reason>(file.content))});
        }
    }
    for (const auto& file : trash) {
        const auto* hymn = std::get_if<own_hymn>(&file.content);
        listing.trash.push_back(
            {file.handle, hymn != nullptr ? hymn->title : file.file_name, file.file_name, file.modified_ms});
    }
    return listing;
}

std::string own_hymns_reply(const own_hymn_listing& listing) {
    std::string out = "{";
    out += listing_members(listing);
    out += '}';
    return out;
}

std::string own_hymn_ids_reply(const own_hymn_listing& listing) {
    std::string out = R"({"ids":[)";
    for (std::size_t i = 0; i < listing.hymns.size(); ++i) {
        if (i != 0) {
            out += ',';
        }
        out += std::to_string(listing.hymns[i].id);
    }
    return out + "]}";
}

std::string saved_reply(file_handle handle, std::int64_t id) {
    return R"({"handle":)" + std::to_string(handle) + R"(,"id":)" + std::to_string(id) + "}";
}

std::string deleted_reply(file_handle trash) {
    return R"({"trash":)" + std::to_string(trash) + "}";
}

std::string restored_reply(file_handle handle) {
    return R"({"handle":)" + std::to_string(handle) + "}";
}

std::string kept_reply(const std::vector<file_handle>& trash) {
    std::string out = R"({"trash":[)";
    for (std::size_t i = 0; i < trash.size(); ++i) {
        if (i != 0) {
            out += ',';
        }
        out += std::to_string(trash[i]);
    }
    return out + "]}";
}

std::string own_hymns_event(const own_hymn_listing& listing) {
    std::string out = R"({"type":"own-hymns",)";
    out += listing_members(listing);
    out += '}';
    return out;
}

std::string folder_refusal(std::string_view type, const folder_outcome& outcome) {
    std::string out = std::string{type} + ": " + outcome.problem;
    if (outcome.error) {
        out += " (" + outcome.error.message() + ")";
    }
    return out;
}

}  // namespace orvanel
