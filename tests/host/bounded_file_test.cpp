/*
 * Runs read_bounded_file on real entries of a temporary folder and checks the result, the bytes
 * and the modification time it returns. Both tests share one bound, so a file of bound + 1 bytes
 * is the smallest that must be refused for its size.
 */
#include "core/bounded_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "temporary_folder.hpp"

namespace orvanel {
namespace {

namespace fs = std::filesystem;
using testing_support::temporary_folder;

constexpr std::size_t bound = 100;

TEST(bounded_file, reads_a_regular_file_within_the_bound_and_nothing_else) {
    const temporary_folder folder{"orvanel-bounded"};
    temporary_folder::write(folder / "small", "Castelo forte");
    temporary_folder::write(folder / "exact", std::string(bound, 'a'));
    temporary_folder::write(folder / "over", std::string(bound + 1, 'a'));
    temporary_folder::write(folder / "empty", "");
    // The link's target is a regular file of 14 bytes, well within the bound, so its size cannot
    // be why the link is refused.
    temporary_folder::write(folder / "elsewhere" / "secret", "not to be read");
    fs::create_symlink(folder / "elsewhere" / "secret", folder / "link");
    // The target is never created, yet the answer must be unreadable, not missing: the link itself
    // exists.
    fs::create_symlink(folder / "gone", folder / "dangling");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);

    struct read_case {
        const char* name;
        bounded_read_result result;
        // Refusals must hand over no bytes, not even the first 100 of "over"; an empty file also
        // gives 0, so only the result tells them apart.
        std::size_t size;
    };
    const read_case cases[] = {
        {"small", bounded_read_result::read, 13},
        {"exact", bounded_read_result::read, bound},
        {"empty", bounded_read_result::read, 0},
        {"over", bounded_read_result::too_large, 0},
        {"missing", bounded_read_result::missing, 0},
        {"link", bounded_read_result::unreadable, 0},
        {"dangling", bounded_read_result::unreadable, 0},
        {"elsewhere", bounded_read_result::unreadable, 0},
        // Opened without waiting for a writer, then refused as no regular file.
        {"fifo", bounded_read_result::unreadable, 0},
    };
    for (const auto& c : cases) {
        const bounded_file read = read_bounded_file(folder / c.name, bound);
        EXPECT_EQ(read.result, c.result) << c.name;
        EXPECT_EQ(read.bytes.size(), c.size) << c.name;
    }
    EXPECT_EQ(read_bounded_file(folder / "small", bound).bytes, "Castelo forte");
}

TEST(bounded_file, gives_the_modification_time_even_of_a_file_too_large_to_read) {
    const temporary_folder folder{"orvanel-bounded"};
    temporary_folder::write(folder / "over", std::string(bound + 1, 'a'));
    // A day back, so that the time of the read cannot pass for the file's own.
    const auto when = fs::file_time_type::clock::now() - std::chrono::hours{24};
    fs::last_write_time(folder / "over", when);
    struct stat info {};
    ASSERT_EQ(::stat((folder / "over").c_str(), &info), 0);
    const bounded_file read = read_bounded_file(folder / "over", bound);
    EXPECT_EQ(read.result, bounded_read_result::too_large);
    // Nanoseconds are cut to whole milliseconds, not rounded: 1,999,999 ns counts as 1 ms.
    EXPECT_EQ(read.modified_ms,
              std::int64_t{info.st_mtim.tv_sec} * 1000 + info.st_mtim.tv_nsec / 1'000'000);
}

}  // namespace
}  // namespace orvanel
