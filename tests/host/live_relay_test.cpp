#include "core/live_relay.hpp"

#include <gtest/gtest.h>

namespace orvanel {
namespace {

constexpr live_relay::page_id first_window = 1;
constexpr live_relay::page_id second_window = 2;

TEST(live_relay, keeps_only_the_owners_state_and_forgets_it_with_the_owner) {
    live_relay relay;
    const live_state slide{12, 3, 38, false, {}};
    EXPECT_FALSE(relay.accept(first_window, slide)) << "no audience window, no owner";

    relay.open(first_window);
    EXPECT_FALSE(relay.last().has_value());
    EXPECT_TRUE(relay.accept(first_window, slide));
    EXPECT_FALSE(relay.accept(second_window, live_state{99, 0, 26, true, {}}));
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

}  // namespace
}  // namespace orvanel
