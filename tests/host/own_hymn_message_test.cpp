#include "core/own_hymn_message.hpp"

#include <string>

#include <gtest/gtest.h>

#include "core/host_message.hpp"
#include "core/own_hymn_listing.hpp"

namespace orvanel {
namespace {

// The table of the protocol (tests/protocol/cases.json, read by host_message_test.cpp) holds
// what the page sends and receives; these are the host's own steps around it.

own_hymn kept_hymn() {
    own_hymn hymn;
    hymn.identity = "0b1e9a5c-3f2d-4c8e-9a1b-2c3d4e5f6a7b";
    hymn.title = "Hino";
    hymn.parts = {{part_kind::verse, "v1", "en", {"Holy"}}, {part_kind::chorus, "c", "", {"Amen"}}};
    hymn.authors = {{"Ana", author_role::translation, "pt"}, {"Rui", author_role::music, ""}};
    hymn.themes = {"Louvor"};
    hymn.songbooks = {{"Harpa", "45"}};
    hymn.release_date = "1900";
    return hymn;
}

TEST(apply_page_edit, keeps_what_the_page_does_not_show_and_takes_what_it_does) {
    const own_hymn before = kept_hymn();
    own_hymn edit;
    edit.title = "Hino novo";
    edit.parts = {{part_kind::verse, "v1", "", {"Santo"}}, {part_kind::verse, "v2", "", {"Bom"}}};
    edit.authors = {{"Rui", author_role::unspecified, ""}, {"Eva", author_role::unspecified, ""}};
    const own_hymn after = apply_page_edit(before, edit);
    EXPECT_EQ(after.identity, before.identity)
        << "a page's hymn without an identity keeps the file's";
    EXPECT_EQ(after.title, "Hino novo");
    EXPECT_EQ(after.themes, before.themes);
    EXPECT_EQ(after.songbooks, before.songbooks);
    EXPECT_EQ(after.release_date, "1900");
    ASSERT_EQ(after.parts.size(), 2U);
    EXPECT_EQ(after.parts[0].lang, "en") << "v1 keeps its language";
    EXPECT_EQ(after.parts[0].lines, std::vector<std::string>{"Santo"});
    EXPECT_EQ(after.parts[1].lang, "");
    ASSERT_EQ(after.authors.size(), 2U);
    EXPECT_EQ(after.authors[0].role, author_role::music) << "Rui keeps his role";
    EXPECT_EQ(after.authors[1].role, author_role::unspecified);
    EXPECT_EQ(hymn_problem(after), "");
}

TEST(within_page_limits, holds_a_hymn_to_what_a_page_may_send) {
    // Characters, not bytes: "é" is two bytes and one character.
    const auto text = [](std::size_t chars) {
        std::string out;
        for (std::size_t i = 0; i < chars; ++i) {
            out += "é";
        }
        return out;
    };
    const auto part_of = [](std::size_t lines, std::string line) {
        return hymn_part{part_kind::verse, "", "",
                         std::vector<std::string>(lines, std::move(line))};
    };
    const auto with = [&](auto change) {
        own_hymn hymn = kept_hymn();
        change(hymn);
        return hymn;
    };
    const auto parts = [&](std::size_t count, std::size_t lines, const std::string& line) {
        return with([&](own_hymn& h) {
            h.parts.clear();
            for (std::size_t i = 0; i < count; ++i) {
                h.parts.push_back(part_of(lines, line));
                h.parts.back().name = std::string{"v"}.append(std::to_string(i + 1));
            }
        });
    };
    const struct {
        const char* name;
        own_hymn hymn;
        bool within;
    } cases[] = {
        {"a title of 200 characters", with([&](own_hymn& h) { h.title = text(200); }), true},
        {"a title of 201", with([&](own_hymn& h) { h.title = text(201); }), false},
        {"an other title of 201", with([&](own_hymn& h) { h.other_titles = {text(201)}; }), false},
        {"a code of 201", with([&](own_hymn& h) { h.number = text(201); }), false},
        {"an author of 201", with([&](own_hymn& h) {
             h.authors = {{text(201), author_role::unspecified, ""}};
         }),
         false},
        {"a copyright of 201", with([&](own_hymn& h) { h.copyright = text(201); }), false},
        {"a line of 500", with([&](own_hymn& h) { h.parts[0].lines = {text(500)}; }), true},
        {"a line of 501", with([&](own_hymn& h) { h.parts[0].lines = {text(501)}; }), false},
        {"a line of 900,000",
         with([&](own_hymn& h) { h.parts[0].lines = {std::string(900'000, 'a')}; }), false},
        {"100 parts of 200 lines", parts(100, 200, "a"), true},
        {"101 parts", parts(101, 1, "a"), false},
        {"a part of 201 lines", parts(1, 201, "a"), false},
        // Every count within its limit, and still more than a page may post to save it.
        {"100 parts of 200 lines of 20 characters", parts(100, 200, std::string(20, 'a')), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(within_page_limits(c.hymn), c.within) << c.name;
    }
}

TEST(page_hymn_json, reads_back_as_the_same_hymn_for_every_kind_of_part) {
    own_hymn hymn = kept_hymn();
    hymn.parts = {{part_kind::verse, "v1", "", {"a", ""}},
                  {part_kind::chorus, "c", "", {"b"}},
                  {part_kind::bridge, "b2", "", {"c"}},
                  {part_kind::other, "p", "", {"d"}},
                  {part_kind::other, "e", "", {R"(e "x" \)"}}};
    hymn.order = {"v1", "p", "c", "b2", "e"};
    hymn.authors = {{"Ana", author_role::unspecified, ""}};
    hymn.themes.clear();
    hymn.songbooks.clear();
    hymn.release_date.clear();
    const auto value = parse_json(page_hymn_json(hymn));
    ASSERT_TRUE(value.has_value());
    own_hymn read;
    ASSERT_FALSE(read_structure(*value, read).has_value());
    EXPECT_EQ(read, hymn);
}

TEST(parse_host_message, refuses_a_message_over_256_kib_unread) {
    // Lines of the longest length, as many as fit just under and just over the limit.
    const auto message = [](std::size_t bytes) {
        const std::string head = R"({"type":"own-hymns","padding":")";
        return head + std::string(bytes - head.size() - 2, 'x') + "\"}";
    };
    EXPECT_TRUE(parse_host_message(message(limits::page_message_bytes)).message.has_value());
    const parsed_message over = parse_host_message(message(limits::page_message_bytes + 1));
    EXPECT_FALSE(over.message.has_value());
    EXPECT_EQ(over.error.text(), "message-too-large");
}

}  // namespace
}  // namespace orvanel
