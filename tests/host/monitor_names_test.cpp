#include "core/monitor_names.hpp"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace orvanel {
namespace {

struct naming_case {
    const char* name;
    std::vector<monitor_identity> monitors;
    std::vector<std::string> expected;
};

void PrintTo(const naming_case& c, std::ostream* out) {
    *out << c.name;
}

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
