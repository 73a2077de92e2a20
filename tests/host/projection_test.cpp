#include "core/projection.hpp"

#include <gtest/gtest.h>

namespace orvanel {
namespace {

constexpr live_relay::page_id first_window = 1;
constexpr live_relay::page_id second_window = 2;

TEST(live_relay, keeps_only_the_owners_state_and_forgets_it_with_the_owner) {
    live_relay relay;
    const live_state slide{12, 3, 38, false};
    EXPECT_FALSE(relay.accept(first_window, slide)) << "no audience window, no owner";

    relay.open(first_window);
    EXPECT_FALSE(relay.last().has_value());
    EXPECT_TRUE(relay.accept(first_window, slide));
    EXPECT_FALSE(relay.accept(second_window, live_state{99, 0, 26, true}));
    EXPECT_EQ(relay.last(), slide);

    // Moved to another monitor by the same window: the slide stays.
    relay.open(first_window);
    EXPECT_EQ(relay.last(), slide);

    // Taken over by another window: that window's slide, not the first one's, is what counts.
    relay.open(second_window);
    EXPECT_FALSE(relay.last().has_value());
    EXPECT_FALSE(relay.accept(first_window, slide));
    EXPECT_EQ(relay.owner(), second_window);

    relay.accept(second_window, slide);
    relay.close();
    EXPECT_FALSE(relay.owner().has_value());
    EXPECT_FALSE(relay.last().has_value());
}

struct naming_case {
    const char* name;
    std::vector<monitor_identity> monitors;
    std::vector<std::string> expected;
};

class name_monitors_test : public testing::TestWithParam<naming_case> {};

TEST_P(name_monitors_test, names_each_monitor) {
    EXPECT_EQ(name_monitors(GetParam().monitors), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    cases, name_monitors_test,
    testing::Values(
        naming_case{"models", {{"DUMMY0", "", ""}, {"DUMMY1", "", ""}}, {"DUMMY0", "DUMMY1"}},
        naming_case{"no model: the manufacturer, else the position",
                    {{"", "Epson", ""}, {"", "", ""}, {"", "", ""}},
                    {"Epson", "Monitor 2", "Monitor 3"}},
        naming_case{"two projectors of one model",
                    {{"EB-X41", "Epson", ""}, {"EB-X41", "Epson", ""}, {"EB-X41", "Epson", ""}},
                    {"EB-X41", "EB-X41 (2)", "EB-X41 (3)"}},
        // The first of two identical projectors was unplugged: the second keeps its name, and
        // one plugged in later does not take it.
        naming_case{"a kept name stays and is not given again",
                    {{"EB-X41", "", ""}, {"EB-X41", "", "EB-X41 (2)"}},
                    {"EB-X41", "EB-X41 (2)"}},
        naming_case{"a position name kept after the monitors before it went",
                    {{"", "", "Monitor 3"}, {"", "", ""}},
                    {"Monitor 3", "Monitor 2"}},
        naming_case{"a new monitor whose position name is taken",
                    {{"", "", ""}, {"", "", "Monitor 1"}},
                    {"Monitor 1 (2)", "Monitor 1"}}),
    [](const testing::TestParamInfo<naming_case>& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace orvanel
