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
    EXPECT_EQ(after.identity, before.identity) << "a page's hymn without an identity keeps the file's";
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

TEST(listing_of, marks_copies_names_unreadable_files_and_lists_the_trash) {
    own_hymn hymn = kept_hymn();
    const std::vector<folder_file> hymns{
        {1, "a.xml", 10, hymn, false, {2}},
        {2, "a (conflito).xml", 20, hymn, false, {1}},
        {3, "notas.xml", 30, unreadable_reason::not_openlyrics, false, {}},
    };
    const std::vector<folder_file> trash{
        {4, "b.xml", 40, hymn, false, {}},
        {5, "c.xml", 50, unreadable_reason::malformed, false, {}},
    };
    const own_hymn_listing listing = listing_of(hymns, trash);
    ASSERT_EQ(listing.hymns.size(), 2U);
    EXPECT_TRUE(listing.hymns[0].duplicate);
    EXPECT_TRUE(listing.hymns[1].duplicate);
    EXPECT_EQ(listing.hymns[0].id, store_number(hymn.identity));
    ASSERT_EQ(listing.unreadable.size(), 1U);
    EXPECT_EQ(listing.unreadable[0].file, "notas.xml");
    EXPECT_EQ(listing.unreadable[0].reason, "não é um hino OpenLyrics");
    ASSERT_EQ(listing.trash.size(), 2U);
    EXPECT_EQ(listing.trash[0].title, "Hino");
    EXPECT_EQ(listing.trash[1].title, "c.xml") << "an unreadable file in the trash goes by its name";
    EXPECT_EQ(listing.trash[1].deleted, 50);
}

TEST(page_hymn_json, reads_back_as_the_same_hymn_for_every_kind_of_part) {
    own_hymn hymn = kept_hymn();
    hymn.parts = {{part_kind::verse, "v1", "", {"a", ""}}, {part_kind::chorus, "c", "", {"b"}},
                  {part_kind::bridge, "b2", "", {"c"}}, {part_kind::other, "p", "", {"d"}},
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
