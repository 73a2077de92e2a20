#include "core/host_message.hpp"

#include <array>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/bible_message.hpp"
#include "core/chosen_files.hpp"
#include "core/json_reader.hpp"
#include "core/json_writer.hpp"
#include "core/own_hymn_listing.hpp"
#include "core/own_hymn_message.hpp"
#include "core/page_permissions.hpp"
#include "core/projector_message.hpp"
#include "core/remote_message.hpp"
#include "core/usage_message.hpp"

namespace orvanel {
namespace {

// The protocol's cases are one table shared with the page's bridge test and the browser tests'
// fake host (tests/protocol/cases.json), so that the three cannot drift apart.

/// `value` as compact JSON text, members in key order, numbers written as JavaScript writes them.
// NOLINTNEXTLINE(misc-no-recursion)
std::string to_json(const json_value& value) {
    return std::visit(
        [](const auto& data) -> std::string {
            using type = std::decay_t<decltype(data)>;
            if constexpr (std::is_same_v<type, std::nullptr_t>) {
                return "null";
            } else if constexpr (std::is_same_v<type, bool>) {
                return data ? "true" : "false";
            } else if constexpr (std::is_same_v<type, double>) {
                std::array<char, 32> buffer{};
                const auto end =
                    std::to_chars(buffer.data(), buffer.data() + buffer.size(), data).ptr;
                return {buffer.data(), end};
            } else if constexpr (std::is_same_v<type, std::string>) {
                return json_string(data);
            } else if constexpr (std::is_same_v<type, json_value::array>) {
                std::string out = "[";
                for (const auto& item : data) {
                    if (out.size() > 1) {
                        out += ',';
                    }
                    out += to_json(item);
                }
                return out + "]";
            } else {
                std::string out = "{";
                for (const auto& [key, item] : data) {
                    if (out.size() > 1) {
                        out += ',';
                    }
                    out += json_string(key);
                    out += ':';
                    out += to_json(item);
                }
                return out + "}";
            }
        },
        value.data);
}

const json_value& protocol_cases() {
    static const json_value cases = [] {
        std::ifstream file{ORVANEL_PROTOCOL_CASES, std::ios::binary};
        const std::string text{std::istreambuf_iterator<char>{file}, {}};
        return parse_json(text).value_or(json_value{});
    }();
    return cases;
}

std::vector<json_value> cases_of(std::string_view section) {
    const json_value* list = protocol_cases().member(section);
    const auto* items = list != nullptr ? std::get_if<json_value::array>(&list->data) : nullptr;
    return items != nullptr ? *items : std::vector<json_value>{};
}

std::string text_of(const json_value& value, std::string_view key) {
    const json_value* member = value.member(key);
    return member != nullptr && member->as_string() != nullptr ? *member->as_string()
                                                               : std::string{};
}

/// The case's name as a test's name: letters and digits, the rest runs of "_".
std::string test_name(const json_value& c) {
    std::string name;
    for (const char ch : text_of(c, "name")) {
        const bool word = std::isalnum(static_cast<unsigned char>(ch)) != 0;
        if (word) {
            name += ch;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    return name;
}

struct protocol_case {
    json_value value;
};

void PrintTo(const protocol_case& c, std::ostream* out) {
    *out << text_of(c.value, "name");
}

/// The cases of `section`; with `host_built`, only those the host builds (the others are the
/// page's to read).
std::vector<protocol_case> protocol_section(std::string_view section, bool host_built = false) {
    std::vector<protocol_case> cases;
    for (auto& value : cases_of(section)) {
        if (!host_built || value.member("json") != nullptr) {
            cases.push_back({std::move(value)});
        }
    }
    return cases;
}

std::string case_name(const testing::TestParamInfo<protocol_case>& info) {
    return std::to_string(info.index) + "_" + test_name(info.param.value);
}

TEST(protocol_cases, the_shared_table_reads_and_holds_every_section) {
    for (const std::string_view section : {"messages", "replies", "events"}) {
        EXPECT_FALSE(cases_of(section).empty()) << section << " in " << ORVANEL_PROTOCOL_CASES;
    }
}

const json_value& message_table() {
    static const json_value table = [] {
        std::ifstream file{ORVANEL_MESSAGE_TABLE, std::ios::binary};
        const std::string text{std::istreambuf_iterator<char>{file}, {}};
        return parse_json(text).value_or(json_value{});
    }();
    return table;
}

/// Whether the message table declares the reply to a message of `type` as JSON text.
bool table_replies_as_text(std::string_view type) {
    const json_value* page = message_table().member("channels")->member("page");
    for (const auto& row : std::get<json_value::array>(page->member("messages")->data)) {
        if (text_of(row, "type") == type) {
            const json_value* reply = page->member("replies")->member(text_of(row, "reply"));
            const json_value* text = reply != nullptr ? reply->member("text") : nullptr;
            return text != nullptr && text->as_bool() != nullptr && *text->as_bool();
        }
    }
    return false;
}

class message_case_test : public testing::TestWithParam<protocol_case> {};

TEST_P(message_case_test, is_read_or_refused_as_the_table_says) {
    const json_value& c = GetParam().value;
    // A page posts a value, which reaches the host as the web engine's JSON of it.
    const json_value* message = c.member("message");
    const std::string text = message != nullptr ? to_json(*message) : text_of(c, "text");
    const asking_page from =
        text_of(c, "from") == "audience" ? asking_page::audience : asking_page::main_window;
    const parsed_message parsed = parse_host_message(text);
    const std::optional<refusal> refused =
        parsed.message ? refusal_for(from, *parsed.message) : std::optional{parsed.error};
    if (c.member("refused") != nullptr) {
        ASSERT_TRUE(refused.has_value()) << text;
        EXPECT_EQ(code_name(refused->code), text_of(c, "refused"))
            << text << ": " << refused->text();
        return;
    }
    ASSERT_FALSE(refused.has_value()) << text << ": " << refused->text();
    const json_value* expected = c.member("parsed");
    ASSERT_NE(expected, nullptr) << "a case that is not refused names what is read";
    EXPECT_EQ(to_json(*parse_json(message_json(*parsed.message))), to_json(*expected)) << text;
    // What the host reads, written as a page would post it, reads back as the same message.
    const parsed_message again = parse_host_message(message_json(*parsed.message));
    ASSERT_TRUE(again.message.has_value()) << again.error.text();
    EXPECT_EQ(*again.message, *parsed.message) << text;
    EXPECT_EQ(replies_as_text(*parsed.message), table_replies_as_text(text_of(*expected, "type")))
        << text;
}

INSTANTIATE_TEST_SUITE_P(table, message_case_test, testing::ValuesIn(protocol_section("messages")),
                         case_name);

double number_of(const json_value& value, std::string_view key) {
    const json_value* member = value.member(key);
    return member != nullptr && member->as_number() != nullptr ? *member->as_number() : -1;
}

bool flag_of(const json_value& value, std::string_view key) {
    const json_value* member = value.member(key);
    return member != nullptr && member->as_bool() != nullptr && *member->as_bool();
}

std::optional<live_state> state_of(const json_value* state) {
    if (state == nullptr || state->is_null()) {
        return std::nullopt;
    }
    live_state live;
    if (state->member("passage") != nullptr) {
        // A passage's slide is text the host takes as it comes: read it as the host reads a page's.
        EXPECT_FALSE(read_structure(*state, live).has_value());
        return live;
    }
    if (const json_value* hymn = state->member("hymnId"); hymn != nullptr && !hymn->is_null()) {
        live.hymn_id = static_cast<std::int64_t>(*hymn->as_number());
    }
    live.index = static_cast<std::int64_t>(number_of(*state, "index"));
    live.size = number_of(*state, "size");
    live.black = flag_of(*state, "black");
    return live;
}

std::vector<monitor_info> monitors_of(const json_value& value) {
    std::vector<monitor_info> monitors;
    for (const auto& m : std::get<json_value::array>(value.member("monitors")->data)) {
        const auto whole = [&m](std::string_view key) {
            return static_cast<int>(number_of(m, key));
        };
        monitors.push_back({text_of(m, "name"), whole("x"), whole("y"), whole("width"),
                            whole("height"), whole("scale"), flag_of(m, "primary"),
                            flag_of(m, "window"), flag_of(m, "audience")});
    }
    return monitors;
}

const json_value::array& list_of(const json_value& value, std::string_view key) {
    static const json_value::array none;
    const json_value* member = value.member(key);
    const auto* list = member != nullptr ? std::get_if<json_value::array>(&member->data) : nullptr;
    return list != nullptr ? *list : none;
}

std::vector<std::string> split_at(const std::string& text, char separator) {
    std::vector<std::string> out{""};
    for (const char c : text) {
        if (c == separator) {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

std::vector<std::string> texts_of(const json_value& value, std::string_view key) {
    std::vector<std::string> out;
    for (const auto& item : list_of(value, key)) {
        out.push_back(*item.as_string());
    }
    return out;
}

/// A listed hymn (its parts packed in `words`) as the host's own_hymn.
own_hymn listed_from(const json_value& value) {
    own_hymn hymn;
    hymn.identity = text_of(value, "identity");
    hymn.title = text_of(value, "title");
    hymn.other_titles = texts_of(value, "otherTitles");
    hymn.number = text_of(value, "code");
    hymn.reference = text_of(value, "reference");
    hymn.order = parse_part_order(text_of(value, "order")).value_or(std::vector<std::string>{});
    for (const auto& name : texts_of(value, "authors")) {
        hymn.authors.push_back({name, author_role::unspecified, {}});
    }
    hymn.copyright = text_of(value, "copyright");
    hymn.ccli = text_of(value, "ccli");
    const std::string words = text_of(value, "words");
    for (const auto& packed :
         words.empty() ? std::vector<std::string>{} : split_at(words, '\x1e')) {
        auto fields = split_at(packed, '\x1f');
        const std::string& kind = fields.at(0);
        hymn_part part{kind == "chorus"   ? part_kind::chorus
                       : kind == "bridge" ? part_kind::bridge
                       : kind == "verse"  ? part_kind::verse
                                          : part_kind::other,
                       fields.at(1),
                       "",
                       {fields.begin() + 2, fields.end()}};
        hymn.parts.push_back(std::move(part));
    }
    return hymn;
}

/// The listing a reply or an event carries, as the host's values: each hymn's JSON written again
/// from the hymn read.
own_hymn_listing listing_from(const json_value& value) {
    own_hymn_listing listing;
    listing.version = static_cast<std::uint64_t>(number_of(value, "version"));
    for (const auto& e : list_of(value, "hymns")) {
        listing.hymns.push_back({static_cast<file_handle>(number_of(e, "handle")),
                                 static_cast<std::int64_t>(number_of(e, "id")), text_of(e, "file"),
                                 static_cast<std::int64_t>(number_of(e, "modified")),
                                 flag_of(e, "duplicate"),
                                 listed_hymn_json(listed_from(*e.member("hymn")))});
    }
    for (const auto& t : list_of(value, "trash")) {
        listing.trash.push_back({static_cast<file_handle>(number_of(t, "trash")),
                                 text_of(t, "title"), text_of(t, "file"),
                                 static_cast<std::int64_t>(number_of(t, "deleted"))});
    }
    for (const auto& u : list_of(value, "unreadable")) {
        listing.unreadable.push_back({static_cast<file_handle>(number_of(u, "handle")),
                                      text_of(u, "file"), text_of(u, "reason")});
    }
    return listing;
}

/// The changes an event carries, as the host's values.
own_hymn_changes changes_from(const json_value& value) {
    const own_hymn_listing listed = listing_from(value);
    own_hymn_changes changes;
    for (const auto& entry : listed.hymns) {
        changes.listed(entry);
    }
    for (const auto& entry : listed.trash) {
        changes.listed(entry);
    }
    for (const auto& entry : listed.unreadable) {
        changes.listed(entry);
    }
    for (const auto& handle : list_of(value, "removed")) {
        changes.removed(static_cast<file_handle>(*handle.as_number()));
    }
    return changes;
}

/// The remote's status as the host's values.
remote_status remote_status_from(const json_value& value) {
    remote_status status;
    status.settings = {flag_of(value, "enabled"),
                       static_cast<std::uint16_t>(number_of(value, "port"))};
    status.listening = flag_of(value, "listening");
    status.error = text_of(value, "error");
    status.address = text_of(value, "address");
    if (const json_value* p = value.member("pairing"); p != nullptr && !p->is_null()) {
        status.pairing = pairing_view{role_named(text_of(*p, "role")).value_or(remote_role::palco),
                                      text_of(*p, "url").substr(text_of(*p, "url").find('#') + 1),
                                      text_of(*p, "code"),
                                      static_cast<std::int64_t>(number_of(*p, "expires")),
                                      text_of(*p, "check"),
                                      text_of(*p, "device"),
                                      static_cast<int>(number_of(*p, "wrongTries")),
                                      static_cast<int>(number_of(*p, "refusedAddresses"))};
    }
    for (const auto& d : list_of(value, "devices")) {
        status.devices.push_back(
            {text_of(d, "id"), "", role_named(text_of(d, "role")).value_or(remote_role::palco),
             text_of(d, "name"), static_cast<std::int64_t>(number_of(d, "lastSeen")),
             text_of(d, "address")});
    }
    if (const json_value* s = value.member("stream"); s != nullptr) {
        status.stream = {text_of(*s, "place"), static_cast<std::int64_t>(number_of(*s, "band")),
                         flag_of(*s, "backdrop"), flag_of(*s, "mark")};
    }
    return status;
}

/// The Bibles' listing a reply carries, as the host's values.
bible_listing bible_listing_from(const json_value& value) {
    bible_listing listing;
    for (const auto& b : list_of(value, "bibles")) {
        installed_bible bible;
        bible.file_name = text_of(b, "file");
        bible.info.name = text_of(b, "name");
        bible.info.abbreviation = text_of(b, "abbreviation");
        bible.info.language = text_of(b, "language");
        bible.verses = static_cast<std::uint64_t>(number_of(b, "verses"));
        listing.bibles.push_back(std::move(bible));
    }
    for (const auto& u : list_of(value, "unreadable")) {
        unreadable_bible_file file{text_of(u, "file"), bible_file_problem::none};
        for (const auto problem : {bible_file_problem::unreadable, bible_file_problem::not_ours,
                                   bible_file_problem::newer, bible_file_problem::damaged}) {
            if (unreadable_word(problem) == text_of(u, "problem")) {
                file.problem = problem;
            }
        }
        EXPECT_NE(file.problem, bible_file_problem::none) << text_of(u, "problem");
        listing.unreadable.push_back(std::move(file));
    }
    return listing;
}

/// A Bible's books as the store outlines them: each chapter the file has, with its last verse.
std::vector<book_outline> bible_outline_from(const json_value& value) {
    std::vector<book_outline> outline;
    for (const auto& b : list_of(value, "books")) {
        book_outline book;
        book.book.id = text_of(b, "id");
        book.book.name = text_of(b, "name");
        int chapter = 0;
        for (const auto& last : list_of(b, "verses")) {
            ++chapter;
            if (const int verse = static_cast<int>(*last.as_number()); verse > 0) {
                book.chapters.push_back({chapter, verse, verse});
            }
        }
        outline.push_back(std::move(book));
    }
    return outline;
}

/// The log's problem named by `word`, as usage_problem_name() names it.
usage_status usage_status_named(const std::string& word) {
    for (const usage_problem problem :
         {usage_problem::invalid, usage_problem::unwritable, usage_problem::unreadable,
          usage_problem::foreign, usage_problem::newer}) {
        if (usage_problem_name(problem) == word) {
            return {problem, "usage.sqlite: " + word};
        }
    }
    return {};
}

class reply_case_test : public testing::TestWithParam<protocol_case> {};

TEST_P(reply_case_test, is_the_text_the_host_builds_from_its_values) {
    const json_value& c = GetParam().value;
    const std::string json = text_of(c, "json");
    const auto value = parse_json(json);
    ASSERT_TRUE(value.has_value() && value->as_object() != nullptr) << json;
    const std::string reply = text_of(c, "reply");
    if (reply == "monitors") {
        EXPECT_EQ(monitors_reply(monitors_of(*value)), json);
    } else if (reply == "opened") {
        EXPECT_EQ(opened_reply(flag_of(*value, "opened")), json);
    } else if (reply == "closed") {
        EXPECT_EQ(closed_reply(), json);
    } else if (reply == "ready") {
        EXPECT_EQ(ready_reply(state_of(value->member("state"))), json);
    } else if (reply == "own-hymns") {
        EXPECT_EQ(own_hymns_reply(listing_from(*value)), json);
    } else if (reply == "own-hymn-ids") {
        std::vector<std::int64_t> ids;
        for (const auto& item : list_of(*value, "ids")) {
            ids.push_back(static_cast<std::int64_t>(*item.as_number()));
        }
        EXPECT_EQ(own_hymn_ids_reply(ids), json);
    } else if (reply == "saved") {
        EXPECT_EQ(saved_reply(static_cast<file_handle>(number_of(*value, "handle")),
                              static_cast<std::int64_t>(number_of(*value, "id"))),
                  json);
    } else if (reply == "deleted") {
        EXPECT_EQ(deleted_reply(static_cast<file_handle>(number_of(*value, "trash"))), json);
    } else if (reply == "restored") {
        EXPECT_EQ(restored_reply(static_cast<file_handle>(number_of(*value, "handle"))), json);
    } else if (reply == "kept") {
        std::vector<file_handle> moved;
        for (const auto& item : list_of(*value, "trash")) {
            moved.push_back(static_cast<file_handle>(*item.as_number()));
        }
        EXPECT_EQ(kept_reply(moved), json);
    } else if (reply == "chosen") {
        // Built from the bytes the page ends up with, so that the host's base64 is held to the
        // page's reading of it.
        chosen_files chosen;
        const json_value* page = c.member("page");
        ASSERT_NE(page, nullptr);
        for (const auto& f : list_of(*page, "files")) {
            chosen.files.push_back({text_of(f, "name"), text_of(f, "text")});
        }
        for (const auto& f : list_of(*page, "skipped")) {
            chosen.skipped.push_back({text_of(f, "name"), text_of(f, "reason")});
        }
        EXPECT_EQ(chosen_files_reply(chosen), json);
    } else if (reply == "exported") {
        export_outcome outcome;
        outcome.written = static_cast<std::size_t>(number_of(*value, "exported"));
        outcome.place = text_of(*value, "place");
        for (const auto& item : list_of(*value, "failed")) {
            outcome.failed.push_back(*item.as_string());
        }
        EXPECT_EQ(exported_reply(outcome), json);
    } else if (reply == "saved-file") {
        EXPECT_EQ(saved_file_reply(flag_of(*value, "saved"), text_of(*value, "place")), json);
    } else if (reply == "remote-status") {
        EXPECT_EQ(remote_status_json(remote_status_from(*value)), json);
    } else if (reply == "copied") {
        EXPECT_EQ(remote_copied_reply(flag_of(*value, "copied")), json);
    } else if (reply == "bibles") {
        EXPECT_EQ(bibles_reply(bible_listing_from(*value)), json);
    } else if (reply == "bible-books") {
        bible_info info;
        info.name = text_of(*value, "name");
        EXPECT_EQ(bible_books_reply(info, bible_outline_from(*value)), json);
    } else if (reply == "bible-verses") {
        verses_result result;
        for (const auto& v : list_of(*value, "verses")) {
            result.verses.push_back(
                {text_of(v, "book"), "", static_cast<int>(number_of(v, "chapter")),
                 static_cast<int>(number_of(v, "verse")), text_of(v, "label"), text_of(v, "text")});
        }
        result.more = flag_of(*value, "more");
        EXPECT_EQ(bible_verses_reply(result), json);
    } else if (reply == "bible-imported") {
        std::vector<bible_import_file> files;
        for (const auto& f : list_of(*value, "files")) {
            bible_import_file file{
                text_of(f, "file"), text_of(f, "problem"), text_of(f, "name"), {}};
            if (const json_value* pending = f.member("pending");
                pending != nullptr && !pending->is_null()) {
                file.pending = static_cast<std::uint64_t>(*pending->as_number());
            }
            files.push_back(std::move(file));
        }
        EXPECT_EQ(bible_imported_reply(files), json);
    } else if (reply == "bible-removed") {
        EXPECT_EQ(bible_removed_reply(text_of(*value, "trashed")), json);
    } else if (reply == "usage-recorded") {
        EXPECT_EQ(usage_recorded_reply(usage_status_named(text_of(*value, "problem"))), json);
    } else if (reply == "usage-report") {
        const auto period = usage_period_of(text_of(*value, "from"), text_of(*value, "to"), {});
        ASSERT_TRUE(period.has_value()) << json;
        usage_report report{usage_status_named(text_of(*value, "problem")), {}};
        for (const auto& r : list_of(*value, "rows")) {
            report.rows.push_back({text_of(r, "hymn"), text_of(r, "number"), text_of(r, "title"),
                                   text_of(r, "authors"), text_of(r, "copyright"),
                                   text_of(r, "ccli"),
                                   static_cast<std::int64_t>(number_of(r, "days"))});
        }
        EXPECT_EQ(usage_report_reply(*period, report), json);
    } else if (reply == "usage-exported") {
        EXPECT_EQ(usage_exported_reply(flag_of(*value, "saved"), text_of(*value, "place"),
                                       static_cast<std::size_t>(number_of(*value, "hymns")),
                                       usage_status_named(text_of(*value, "problem"))),
                  json);
    } else {
        ADD_FAILURE() << "no reply of the host is called " << reply;
    }
}

INSTANTIATE_TEST_SUITE_P(table, reply_case_test, testing::ValuesIn(protocol_section("replies")),
                         case_name);

class event_case_test : public testing::TestWithParam<protocol_case> {};

TEST_P(event_case_test, is_the_text_the_host_builds_from_its_values) {
    const json_value& c = GetParam().value;
    const std::string json = text_of(c, "json");
    const auto value = parse_json(json);
    ASSERT_TRUE(value.has_value() && value->as_object() != nullptr) << json;
    const std::string type = text_of(*value, "type");
    if (type == "live") {
        EXPECT_EQ(live_event(*state_of(value->member("state"))), json);
    } else if (type == "monitors") {
        EXPECT_EQ(monitors_event(monitors_of(*value)), json);
    } else if (type == "audience-closed") {
        EXPECT_EQ(audience_closed_event(), json);
    } else if (type == "audience-failed") {
        EXPECT_EQ(audience_failed_event(), json);
    } else if (type == "own-hymns-changed") {
        EXPECT_EQ(
            changes_from(*value).event(static_cast<std::uint64_t>(number_of(*value, "version"))),
            json);
    } else if (type == "remote-status") {
        EXPECT_EQ(remote_status_event(remote_status_from(*value)), json);
    } else if (type == "remote-action") {
        remote_action action{text_of(*value, "action"), std::nullopt, text_of(*value, "code"),
                             text_of(*value, "text")};
        if (value->member("hymnId") != nullptr) {
            action.hymn_id = static_cast<std::int64_t>(number_of(*value, "hymnId"));
        }
        EXPECT_EQ(
            remote_action_event(action, static_cast<std::int64_t>(number_of(*value, "press"))),
            json);
    } else if (type == "bible-import-progress") {
        EXPECT_EQ(bible_import_progress_event(
                      text_of(*value, "file"), static_cast<std::int64_t>(number_of(*value, "done")),
                      static_cast<std::int64_t>(number_of(*value, "files")),
                      static_cast<std::uint64_t>(number_of(*value, "read")),
                      static_cast<std::uint64_t>(number_of(*value, "total"))),
                  json);
    } else if (type == "bibles-changed") {
        EXPECT_EQ(bibles_changed_event(), json);
    } else {
        ADD_FAILURE() << "no event of the host has the type " << type;
    }
}

INSTANTIATE_TEST_SUITE_P(table, event_case_test,
                         testing::ValuesIn(protocol_section("events", true)), case_name);

TEST(host_message, a_live_state_round_trips_through_the_json_the_host_sends) {
    // A passage's slide travels as its text, split verse and all, a second version's paragraphs
    // (one standing for a verse that version lacks) marked as such.
    const live_passage passage{
        12345,
        {{"16", "Porque Deus amou o mundo de tal maneira", false, true, std::nullopt, std::nullopt},
         {"", "que deu o seu Filho", true, false, std::nullopt, std::nullopt},
         {"16", "For God so loved the world", false, false, true, std::nullopt},
         {"17", "—", false, false, true, true}},
        "João 3:16 · ARC · KJV"};
    for (const live_state& state :
         {live_state{7, 2, 38, false, {}}, live_state{std::nullopt, 0, 46.5, true, {}},
          live_state{193, 10, 88, true, {}}, live_state{std::nullopt, 4, 61, false, passage}}) {
        const auto parsed =
            parse_host_message(R"({"type":"live","state":)" + live_state_json(state) + "}");
        ASSERT_TRUE(parsed.message.has_value()) << live_state_json(state);
        EXPECT_EQ(std::get<live_message>(*parsed.message).state, state);
    }
}

TEST(host_message, replies_and_events_are_json_a_page_can_read) {
    const std::vector<monitor_info> monitors{
        {"DUMMY0", 0, 0, 1440, 900, 1, true, true, false},
        {"Sala \"grande\"\n\\", 1440, -10, 1920, 1080, 2, false, false, true},
    };
    EXPECT_EQ(
        monitors_reply(monitors),
        R"({"monitors":[{"name":"DUMMY0","x":0,"y":0,"width":1440,"height":900,"scale":1,"primary":true,"window":true,"audience":false},)"
        R"({"name":"Sala \"grande\"\n\\","x":1440,"y":-10,"width":1920,"height":1080,"scale":2,"primary":false,"window":false,"audience":true}]})");
    EXPECT_EQ(monitors_event({}), R"({"type":"monitors","monitors":[]})");
    EXPECT_EQ(ready_reply(std::nullopt), R"({"state":null})");
    EXPECT_EQ(live_event({3, 1, 42, true, {}}),
              R"({"type":"live","state":{"hymnId":3,"index":1,"size":42,"black":true}})");
    EXPECT_EQ(audience_failed_event(), R"({"type":"audience-failed"})");

    // Every text the host builds must parse, control characters in a monitor's name included.
    const std::string odd_name{
        "a\x01"
        "b\x1f"};
    for (const std::string& json :
         {monitors_reply({{odd_name, 0, 0, 1, 1, 1, false, false}}), opened_reply(true),
          opened_reply(false), closed_reply(), audience_closed_event(), audience_failed_event(),
          ready_reply(live_state{1, 0, 26, false, {}})}) {
        const auto value = parse_json(json);
        ASSERT_TRUE(value.has_value()) << json;
        EXPECT_NE(value->as_object(), nullptr) << json;
    }
    const auto listed = parse_json(monitors_reply({{odd_name, 0, 0, 1, 1, 1, false, false}}));
    const auto& list = std::get<json_value::array>(listed->member("monitors")->data);
    ASSERT_EQ(list.size(), 1U);
    EXPECT_EQ(*list[0].member("name")->as_string(), odd_name);

    // Past Latin-1, a character is escaped, and the text reads back the same.
    const std::string wide = "{\"t\":\"Senhor \xe2\x80\x93 Deus \xf0\x9f\x8e\xb5 \xc3\xa9\"}";
    EXPECT_EQ(json_latin1(wide), "{\"t\":\"Senhor \\u2013 Deus \\ud83c\\udfb5 \xc3\xa9\"}");
    EXPECT_EQ(*parse_json(json_latin1(wide))->member("t")->as_string(),
              *parse_json(wide)->member("t")->as_string());

    // Bytes that are no UTF-8 (a Latin-1 file name) come out replaced, in a text that parses.
    const auto latin1 = parse_json(json_string("Cora\xe7\xe3o.xml"));
    ASSERT_TRUE(latin1.has_value());
    EXPECT_EQ(*latin1->as_string(), "Cora\xef\xbf\xbd\xef\xbf\xbdo.xml");
}

TEST(json_reader, reads_json_as_a_browser_writes_it_and_nothing_looser) {
    const auto value =
        parse_json(R"({"a":[1,-2.5e3,true,false,null],"s":"\ud83c\udfb5 \ud800x \/","a2":{}})");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value->member("s")->as_string(), "\xf0\x9f\x8e\xb5 \xef\xbf\xbdx /");
    const auto& list = std::get<json_value::array>(value->member("a")->data);
    ASSERT_EQ(list.size(), 5U);
    EXPECT_EQ(*list[1].as_number(), -2500);
    EXPECT_TRUE(list[4].is_null());

    for (const std::string_view bad :
         {"01", "1.", ".5", "+1", "-", "1e", "[1,]", "{\"a\":1,}", "\"\t\"", "\"\\x\"", "\"\\u12\"",
          "nul", "[1 2]", "{\"a\" 1}", "\"open",
          // JSON is UTF-8: a Latin-1 byte in a string is no JSON text.
          "\"Cora\xe7\xe3o\""}) {
        EXPECT_FALSE(parse_json(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace orvanel
