#include <algorithm>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "core/folder_watch.hpp"
#include "temporary_folder.hpp"

namespace orvanel {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> names_of(const folder_notifications::batch& batch, int wd) {
    std::vector<std::string> out;
    for (const auto& [from, name] : batch.names) {
        if (from == wd && std::find(out.begin(), out.end(), name) == out.end()) {
            out.push_back(name);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(folder_notifications, names_each_file_that_changed_and_nothing_else) {
    testing_support::temporary_folder hymns{"orvanel-notified"};
    testing_support::temporary_folder elsewhere{"orvanel-elsewhere"};
    folder_notifications notifications;
    std::error_code error;
    const int wd = notifications.watch(hymns.path(), error);
    ASSERT_FALSE(error) << error.message();
    EXPECT_TRUE(notifications.read().names.empty()) << "nothing has happened yet";

    // As a sync tool writes (a temporary renamed over the name), as an editor writes in place,
    // a removal, and a rename within the folder, which names both.
    testing_support::temporary_folder::write(hymns / ".syncthing.novo.xml.tmp", "<song/>");
    fs::rename(hymns / ".syncthing.novo.xml.tmp", hymns / "novo.xml");
    testing_support::temporary_folder::write(hymns / "velho.xml", "<song/>");
    std::ofstream{hymns / "velho.xml", std::ios::app} << " ";
    fs::remove(hymns / "novo.xml");
    fs::rename(hymns / "velho.xml", hymns / "renomeado.xml");
    testing_support::temporary_folder::write(elsewhere / "outro.xml", "<song/>");

    const auto batch = notifications.read();
    EXPECT_FALSE(batch.overflowed);
    EXPECT_EQ(names_of(batch, wd), (std::vector<std::string>{".syncthing.novo.xml.tmp", "novo.xml",
                                                             "renomeado.xml", "velho.xml"}));
    EXPECT_TRUE(notifications.read().names.empty()) << "each notification is read once";

    // The folder itself removed: its watch ends.
    fs::remove_all(hymns.path());
    EXPECT_EQ(notifications.read().ended, std::vector<int>{wd});
}

TEST(folder_notifications, says_so_when_the_kernel_dropped_some) {
    testing_support::temporary_folder hymns{"orvanel-overflow"};
    folder_notifications notifications;
    std::error_code error;
    notifications.watch(hymns.path(), error);
    ASSERT_FALSE(error) << error.message();
    // More changes than the kernel queues for an instance, none read meanwhile: each file is
    // created and closed, two notifications.
    int queued = 16384;
    std::ifstream{"/proc/sys/fs/inotify/max_queued_events"} >> queued;
    for (int i = 0; i <= queued / 2; ++i) {
        std::ofstream{hymns / (std::to_string(i) + ".xml")};
    }
    const auto batch = notifications.read();
    EXPECT_TRUE(batch.overflowed);
    EXPECT_LE(batch.names.size(), static_cast<std::size_t>(queued));
}

}  // namespace
}  // namespace orvanel
