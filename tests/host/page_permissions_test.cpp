#include "core/page_permissions.hpp"

#include <set>
#include <string_view>
#include <variant>

#include <gtest/gtest.h>

namespace orvanel {
namespace {

TEST(refusal_for, lets_the_audience_page_ask_only_for_the_live_state_and_the_own_hymns) {
    // The audience page only shows: it may neither steer itself nor reach for the monitors, the
    // remote, the dialogs or a change of the own hymns; it lists the own hymns to show them.
    const std::set<std::string_view> audience_may{"audience-ready", "own-hymns"};
    // A main window's page is the operator's: everything but what the audience page asks when it
    // loads.
    const std::set<std::string_view> main_window_may_not{"audience-ready"};
    std::size_t rows = 0;
    for (const auto& row : page_message_rows) {
        ++rows;
        const bool audience = !row.from || *row.from == asking_page::audience;
        const bool main_window = !row.from || *row.from == asking_page::main_window;
        EXPECT_EQ(audience, audience_may.contains(row.type))
            << row.type << " from the audience page";
        EXPECT_EQ(main_window, !main_window_may_not.contains(row.type))
            << row.type << " from a main window";
    }
    EXPECT_EQ(rows, std::variant_size_v<host_message>);
}

TEST(refusal_for, refuses_by_the_row_with_the_type_and_the_code) {
    const parsed_message ready = parse_host_message(R"({"type":"audience-ready"})");
    const parsed_message monitors = parse_host_message(R"({"type":"monitors"})");
    const parsed_message own = parse_host_message(R"({"type":"own-hymns"})");
    ASSERT_TRUE(ready.message && monitors.message && own.message);

    EXPECT_FALSE(refusal_for(asking_page::audience, *ready.message));
    EXPECT_FALSE(refusal_for(asking_page::main_window, *monitors.message));
    EXPECT_FALSE(refusal_for(asking_page::audience, *own.message));
    EXPECT_FALSE(refusal_for(asking_page::main_window, *own.message));

    const auto from_main = refusal_for(asking_page::main_window, *ready.message);
    ASSERT_TRUE(from_main);
    EXPECT_EQ(from_main->text(), "audience-ready: wrong-page (only the audience page may ask)");
    const auto from_audience = refusal_for(asking_page::audience, *monitors.message);
    ASSERT_TRUE(from_audience);
    EXPECT_EQ(from_audience->text(), "monitors: wrong-page (only a main window's page may ask)");
}

}  // namespace
}  // namespace orvanel
