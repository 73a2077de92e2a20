#include "instance_lock.hpp"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "temporary_folder.hpp"

namespace orvanel {
namespace {

class instance_lock_test : public testing::Test {
  protected:
    testing_support::temporary_folder temporary_{"orvanel-lock"};
    /// Not there yet: the lock makes its folder.
    const std::filesystem::path root_ = temporary_ / "data";
};

TEST_F(instance_lock_test, creates_the_folder_and_excludes_a_second_holder_until_released) {
    const std::string folder = (root_ / "data" / "org.orvanel.Orvanel").string();
    std::string error;

    std::optional<instance_lock> first{std::in_place};
    ASSERT_EQ(first->acquire(folder, "orvanel.lock", error), instance_lock::outcome::acquired)
        << error;
    EXPECT_TRUE(first->held());
    EXPECT_TRUE(std::filesystem::exists(folder + "/orvanel.lock"));

    // flock() locks belong to the open file, so a second open in this process contends just
    // as a second process would.
    instance_lock second;
    EXPECT_EQ(second.acquire(folder, "orvanel.lock", error),
              instance_lock::outcome::held_elsewhere);
    EXPECT_FALSE(second.held());

    first.reset();
    EXPECT_EQ(second.acquire(folder, "orvanel.lock", error), instance_lock::outcome::acquired)
        << error;
}

TEST_F(instance_lock_test, moving_keeps_the_lock_held) {
    const std::string folder = root_.string();
    std::string error;
    instance_lock original;
    ASSERT_EQ(original.acquire(folder, "orvanel.lock", error), instance_lock::outcome::acquired);
    const instance_lock moved{std::move(original)};
    EXPECT_TRUE(moved.held());

    instance_lock other;
    EXPECT_EQ(other.acquire(folder, "orvanel.lock", error), instance_lock::outcome::held_elsewhere);
}

TEST_F(instance_lock_test, fails_with_a_reason_when_the_folder_cannot_be_made) {
    std::filesystem::create_directories(root_);
    std::ofstream{root_ / "file"} << "not a folder";
    const std::string folder = (root_ / "file" / "org.orvanel.Orvanel").string();

    instance_lock lock;
    std::string error;
    EXPECT_EQ(lock.acquire(folder, "orvanel.lock", error), instance_lock::outcome::failed);
    EXPECT_FALSE(lock.held());
    EXPECT_NE(error.find(folder), std::string::npos) << error;
}

}  // namespace
}  // namespace orvanel
