#include "core/own_hymn.hpp"

#include <set>

#include <gtest/gtest.h>

namespace orvanel {
namespace {

TEST(part_names, give_the_kind_by_their_first_letter) {
    struct name_case {
        const char* name;
        std::optional<part_kind> kind;
    };
    const name_case cases[] = {
        {"v1", part_kind::verse},
        {"v12a", part_kind::verse},
        {"v100", part_kind::verse},
        {"c", part_kind::chorus},
        {"c2", part_kind::chorus},
        {"c99a", part_kind::chorus},
        {"ca", part_kind::chorus},
        {"b", part_kind::bridge},
        {"b1", part_kind::bridge},
        {"p1", part_kind::other},
        {"p", part_kind::other},
        {"e", part_kind::other},
        {"e2b", part_kind::other},
        // Not OpenLyrics 0.9 names, though other programs write some of them.
        {"v", std::nullopt},
        {"v0", std::nullopt},
        {"v01", std::nullopt},
        {"c0", std::nullopt},
        {"c100", std::nullopt},
        {"v1234", std::nullopt},
        {"o1", std::nullopt},
        {"i1", std::nullopt},
        {"o", std::nullopt},
        {"", std::nullopt},
        {"V1", std::nullopt},
        {"1", std::nullopt},
        {"v1ab", std::nullopt},
        {"verse", std::nullopt},
        {"v 1", std::nullopt},
        {"v-1", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kind_of_part_name(c.name), c.kind) << '"' << c.name << '"';
    }
}

TEST(part_order, is_read_as_a_user_writes_it_and_shown_back_the_same_way) {
    struct order_case {
        const char* text;
        std::optional<std::vector<std::string>> order;
    };
    const order_case cases[] = {
        {"V1 C V2 C B C", std::vector<std::string>{"v1", "c", "v2", "c", "b", "c"}},
        {"v1 c v2 c b c", std::vector<std::string>{"v1", "c", "v2", "c", "b", "c"}},
        {"  V1,C,  V2\tC ", std::vector<std::string>{"v1", "c", "v2", "c"}},
        {"", std::vector<std::string>{}},
        {"   ", std::vector<std::string>{}},
        {"V1 Coro", std::nullopt},
        {"V1 C;", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_part_order(c.text), c.order) << '"' << c.text << '"';
    }
    EXPECT_EQ(format_part_order({"v1", "c", "v2", "c", "b", "c"}), "V1 C V2 C B C");
    EXPECT_EQ(format_part_order({"v1a", "p1"}), "V1a P1");
    EXPECT_EQ(format_part_order({}), "");
}

own_hymn keepable() {
    own_hymn hymn;
    hymn.title = "Castelo forte";
    hymn.parts = {{part_kind::verse, "v1", "", {"Um", "Dois"}},
                  {part_kind::chorus, "c", "", {"Coro"}}};
    hymn.order = {"v1", "c", "v1"};
    return hymn;
}

TEST(hymn_problem, names_what_keeps_a_hymn_from_being_written) {
    struct problem_case {
        const char* name;
        void (*change)(own_hymn&);
        const char* problem;
    };
    const problem_case cases[] = {
        {"as it stands", [](own_hymn&) {}, ""},
        {"no title", [](own_hymn& h) { h.title.clear(); }, "title"},
        {"a blank title", [](own_hymn& h) { h.title = " \t "; }, "title"},
        {"a name against its kind", [](own_hymn& h) { h.parts[1].kind = part_kind::verse; },
         "part-name"},
        {"a name that is none", [](own_hymn& h) { h.parts[0].name = "Verso 1"; }, "part-name"},
        {"two parts of one name", [](own_hymn& h) { h.parts[1] = h.parts[0]; }, "part-repeated"},
        {"one name in two languages",
         [](own_hymn& h) {
             h.parts[1] = h.parts[0];
             h.parts[1].lang = "en";
             h.order = {"v1"};
         },
         ""},
        {"an order naming no part", [](own_hymn& h) { h.order.emplace_back("b"); }, "order"},
        {"a line break in a line", [](own_hymn& h) { h.parts[0].lines[0] = "a\nb"; }, "text"},
        {"a carriage return in the title", [](own_hymn& h) { h.title = "a\rb"; }, "text"},
        {"a control character", [](own_hymn& h) { h.copyright = "\x1b[31m"; }, "text"},
        {"not UTF-8", [](own_hymn& h) { h.reference = "Cora\xe7\xe3o"; }, "text"},
        {"U+FFFE", [](own_hymn& h) { h.notes = {"\xef\xbf\xbe"}; }, "text"},
        {"a tab and a literal backslash-n",
         [](own_hymn& h) { h.parts[0].lines[0] = "C:\\nada\there"; }, ""},
        {"no parts at all",
         [](own_hymn& h) {
             h.parts.clear();
             h.order.clear();
         },
         "parts"},
        {"a blank other title",
         [](own_hymn& h) {
             h.other_titles = {"Outro", " "};
         },
         "empty"},
        {"an author without a name",
         [](own_hymn& h) {
             h.authors = {{"", author_role::words, ""}};
         },
         "empty"},
        {"a book without a name",
         [](own_hymn& h) {
             h.songbooks = {{"", "12"}};
         },
         "empty"},
        {"a translator and the language",
         [](own_hymn& h) {
             h.authors = {{"J. E. von Hafe", author_role::translation, "pt-BR"}};
         },
         ""},
        {"a translator without the language",
         [](own_hymn& h) {
             h.authors = {{"J. E. von Hafe", author_role::translation, ""}};
         },
         "author"},
        {"a language for a composer",
         [](own_hymn& h) {
             h.authors = {{"Lutero", author_role::music, "de"}};
         },
         "author"},
        {"a part's language that is none", [](own_hymn& h) { h.parts[0].lang = "pt_BR"; }, "lang"},
        {"a CCLI number", [](own_hymn& h) { h.ccli = "42964"; }, ""},
        {"a CCLI number with a hyphen", [](own_hymn& h) { h.ccli = "429-64"; }, "ccli"},
        {"a release date of each form",
         [](own_hymn& h) { h.release_date = "1779-12-31T13:15:30+01:00"; }, ""},
        {"a release date in words", [](own_hymn& h) { h.release_date = "por volta de 1529"; },
         "release-date"},
    };
    for (const auto& c : cases) {
        auto hymn = keepable();
        c.change(hymn);
        EXPECT_EQ(hymn_problem(hymn), c.problem) << c.name;
    }
}

TEST(field_forms, follow_what_openlyrics_takes) {
    for (const std::string_view tag : {"pt", "pt-BR", "en-GB-oed", "x-klingon", "zh-Hant-TW"}) {
        EXPECT_TRUE(is_language_tag(tag)) << tag;
    }
    for (const std::string_view tag :
         {"", "pt_BR", "pt-", "-pt", "português", "1pt", "abcdefghi"}) {
        EXPECT_FALSE(is_language_tag(tag)) << tag;
    }
    for (const std::string_view date : {"1779", "1779-12", "1779-12-31", "1779-12-31T13:15:30",
                                        "1779-12-31T13:15:30Z", "1779-12-31T13:15:30+01:00"}) {
        EXPECT_TRUE(is_release_date(date)) << date;
    }
    for (const std::string_view date : {"", "79", "1779-1", "1779/12/31", "1779-12-31 13:15",
                                        "1779-12-31T13:15:30+1", "c. 1779"}) {
        EXPECT_FALSE(is_release_date(date)) << date;
    }
    EXPECT_TRUE(is_ccli_number("7"));
    EXPECT_FALSE(is_ccli_number("0"));
    EXPECT_FALSE(is_ccli_number("07"));
    EXPECT_FALSE(is_ccli_number("CCLI 7"));
}

bool is_canonical(const std::string& identity) {
    return canonical_identity(identity) == identity;
}

TEST(identities, random_ones_are_version_4_uuids_and_differ) {
    identity_bytes ones{};
    ones.fill(0xFF);
    EXPECT_EQ(identity_from_random(ones), "ffffffff-ffff-4fff-bfff-ffffffffffff");
    EXPECT_EQ(identity_from_random(identity_bytes{}), "00000000-0000-4000-8000-000000000000");

    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const auto identity = new_identity();
        EXPECT_TRUE(is_canonical(identity)) << identity;
        EXPECT_EQ(identity[14], '4');
        seen.insert(identity);
    }
    EXPECT_EQ(seen.size(), 100U);
}

TEST(identities, derived_from_a_file_name_are_stable_and_distinct) {
    const auto first = identity_from_file_name("Castelo forte.xml");
    EXPECT_EQ(first, identity_from_file_name("Castelo forte.xml"));
    EXPECT_TRUE(is_canonical(first)) << first;
    EXPECT_EQ(first[14], '8') << "a UUID of our own making, not a random one";
    EXPECT_NE(first, identity_from_file_name("Castelo Forte.xml"));
    EXPECT_NE(first, identity_from_file_name("Castelo forte (2).xml"));
    EXPECT_NE(identity_from_file_name(""), identity_from_file_name(" "));
}

TEST(identities, are_read_in_canonical_form_or_not_at_all) {
    struct identity_case {
        const char* text;
        std::optional<std::string> canonical;
    };
    const identity_case cases[] = {
        {"1b4e28ba-2fa1-41d2-883f-0016d3cca427", "1b4e28ba-2fa1-41d2-883f-0016d3cca427"},
        {"1B4E28BA-2FA1-41D2-883F-0016D3CCA427", "1b4e28ba-2fa1-41d2-883f-0016d3cca427"},
        {"1b4e28ba2fa141d2883f0016d3cca427", std::nullopt},
        {"1b4e28ba-2fa1-41d2-883f-0016d3cca42", std::nullopt},
        {"1b4e28ba-2fa1-41d2-883f-0016d3cca427 ", std::nullopt},
        {"1b4e28ba-2fa1-41d2-883f_0016d3cca427", std::nullopt},
        {"gb4e28ba-2fa1-41d2-883f-0016d3cca427", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(canonical_identity(c.text), c.canonical) << '"' << c.text << '"';
    }
}

TEST(store_numbers, are_the_same_everywhere_and_stay_clear_of_the_collection) {
    // Pinned: favourites, history and the order of every user hold these numbers, so the hash
    // may never change, on any machine.
    struct number_case {
        const char* identity;
        std::int64_t number;
    };
    const number_case cases[] = {
        {"1b4e28ba-2fa1-41d2-883f-0016d3cca427", 1'050'237'375'672'244},
        {"00000000-0000-4000-8000-000000000000", 2'062'670'453'890'197},
        {"ffffffff-ffff-4fff-bfff-ffffffffffff", 4'537'289'914'615'851},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store_number(c.identity), c.number) << c.identity;
    }
    EXPECT_EQ(store_number("1B4E28BA-2FA1-41D2-883F-0016D3CCA427"), cases[0].number)
        << "an identity written in capitals is the same hymn";

    std::set<std::int64_t> numbers;
    for (int i = 0; i < 20000; ++i) {
        identity_bytes bytes{};
        bytes[0] = static_cast<std::uint8_t>(i);
        bytes[1] = static_cast<std::uint8_t>(i >> 8);
        const auto number = store_number(identity_from_random(bytes));
        EXPECT_GE(number, first_own_store_number);
        EXPECT_LT(number, own_store_number_limit);
        numbers.insert(number);
    }
    EXPECT_EQ(numbers.size(), 20000U) << "identities that differ in a byte get numbers that differ";
}

}  // namespace
}  // namespace orvanel
