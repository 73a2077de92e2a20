#include "data_folder.hpp"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "temporary_folder.hpp"

namespace orvanel {
namespace {

namespace fs = std::filesystem;

fs::perms mode_of(const fs::path& path) {
    return fs::symlink_status(path).permissions() & fs::perms::mask;
}

constexpr auto folder_0755 = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec;
constexpr auto file_0644 =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
constexpr auto private_folder = fs::perms::owner_all;
constexpr auto private_file = fs::perms::owner_read | fs::perms::owner_write;

class keep_private_test : public testing::Test {
  protected:
    void write(const fs::path& path, fs::perms mode) const {
        std::ofstream{path} << "x";
        fs::permissions(path, mode);
    }

    testing_support::temporary_folder temporary_{"orvanel-private"};
    const fs::path root_ = temporary_.path();
};

// An install made before the program tightened anything: what a 022 umask gives, with WebKit's
// store, its write-ahead log and a folder under it, and a link out of the folder.
TEST_F(keep_private_test, tightens_an_existing_install_and_leaves_what_links_point_at) {
    const fs::path data = root_ / "org.orvanel.Orvanel";
    fs::create_directories(data / "localstorage" / "nested");
    for (const auto& folder : {data, data / "localstorage", data / "localstorage" / "nested"}) {
        fs::permissions(folder, folder_0755);
    }
    const fs::path files[] = {data / "orvanel.lock",
                              data / "localstorage" / "orvanel_localhost_0.localstorage",
                              data / "localstorage" / "orvanel_localhost_0.localstorage-wal",
                              data / "localstorage" / "nested" / "other"};
    for (const auto& file : files) {
        write(file, file_0644);
    }
    // A file that only read and execute bits were wrong on still ends 0600.
    fs::permissions(files[3], fs::perms::owner_all | fs::perms::others_exec);
    const fs::path outside = root_ / "outside";
    write(outside, file_0644);
    fs::create_symlink(outside, data / "link");
    fs::permissions(root_, folder_0755);
    fs::create_directory_symlink(root_, data / "folder-link");

    EXPECT_EQ(keep_private(data.string()), "");

    for (const auto& folder : {data, data / "localstorage", data / "localstorage" / "nested"}) {
        EXPECT_EQ(mode_of(folder), private_folder) << folder;
    }
    for (const auto& file : files) {
        EXPECT_EQ(mode_of(file), private_file) << file;
    }
    EXPECT_EQ(mode_of(outside), file_0644) << "a link's target is not the program's";
    EXPECT_EQ(mode_of(root_), folder_0755) << "nor is the folder above";
}

TEST_F(keep_private_test, creates_a_missing_folder_private) {
    const fs::path data = root_ / "data" / "org.orvanel.Orvanel";
    EXPECT_EQ(keep_private(data.string()), "");
    EXPECT_EQ(mode_of(data), private_folder);
}

TEST_F(keep_private_test, says_why_when_the_folder_is_not_one) {
    const fs::path not_folder = root_ / "org.orvanel.Orvanel";
    write(not_folder, file_0644);
    const std::string error = keep_private(not_folder.string());
    EXPECT_TRUE(error.starts_with(not_folder.string() + ": ")) << error;
    EXPECT_EQ(mode_of(not_folder), file_0644);
}

}  // namespace
}  // namespace orvanel
