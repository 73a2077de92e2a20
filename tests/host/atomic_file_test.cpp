#include "core/atomic_file.hpp"

#include <sstream>

#include <gtest/gtest.h>

#include "temporary_folder.hpp"

namespace orvanel {
namespace {

namespace fs = std::filesystem;

// The system's calls, each one recorded and any one of them made to fail.
class recording_files final : public file_operations {
  public:
    std::vector<std::string> calls;
    std::string fail_on;  // the name of the call that fails ("write", "sync", ...)
    int clashes = 0;      // how many creates fail first as if the name were taken

    std::error_code create(const fs::path& path, handle& file) override {
        calls.push_back("create " + path.filename().string());
        if (clashes > 0) {
            --clashes;
            return std::make_error_code(std::errc::file_exists);
        }
        return fails("create") ? io_error() : real().create(path, file);
    }
    std::error_code write(handle file, std::string_view bytes) override {
        calls.emplace_back("write");
        if (fails("write")) {
            // A disk that fills up halfway: part of the bytes are there.
            real().write(file, bytes.substr(0, bytes.size() / 2));
            return io_error();
        }
        return real().write(file, bytes);
    }
    std::error_code sync(handle file) override {
        calls.emplace_back("sync");
        return fails("sync") ? io_error() : real().sync(file);
    }
    std::error_code close(handle file) override {
        calls.emplace_back("close");
        const auto error = real().close(file);
        return fails("close") ? io_error() : error;
    }
    std::error_code rename(const fs::path& from, const fs::path& to, bool replace) override {
        calls.push_back("rename " + from.filename().string() + " " + to.filename().string() +
                        (replace ? "" : " no-replace"));
        return fails("rename") ? io_error() : real().rename(from, to, replace);
    }
    std::error_code sync_directory(const fs::path& folder) override {
        calls.push_back("sync-directory " + folder.filename().string());
        return fails("sync-directory") ? io_error() : real().sync_directory(folder);
    }
    std::error_code remove(const fs::path& path) override {
        calls.push_back("remove " + path.filename().string());
        return real().remove(path);
    }

  private:
    static file_operations& real() { return system_file_operations(); }
    [[nodiscard]] bool fails(std::string_view call) const { return fail_on == call; }
    static std::error_code io_error() { return std::make_error_code(std::errc::io_error); }
};

class atomic_file : public testing::Test {
  protected:
    testing_support::temporary_folder temporary{"orvanel-atomic"};
    const fs::path folder = temporary / "hymns";

    void SetUp() override { fs::create_directory(folder); }

    static std::string contents(const fs::path& path) {
        return testing_support::temporary_folder::read(path);
    }
    static void put(const fs::path& path, std::string_view text) {
        testing_support::temporary_folder::write(path, text);
    }
    [[nodiscard]] std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator{folder}) {
            found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }
};

// The temporary's name is random; the calls name it "<tmp>".
std::vector<std::string> with_temporary_named(std::vector<std::string> calls) {
    for (auto& call : calls) {
        std::string out;
        std::istringstream words{call};
        for (std::string word; words >> word;) {
            if (!out.empty()) {
                out += ' ';
            }
            out += is_temporary_file_name(word) ? std::string{"<tmp>"} : word;
        }
        call = out;
    }
    return calls;
}

TEST_F(atomic_file, writes_a_temporary_flushes_it_renames_it_over_and_flushes_the_folder) {
    const auto target = folder / "hino.xml";
    put(target, "old");
    recording_files files;
    EXPECT_FALSE(write_file_atomically(files, target, "new"));
    EXPECT_EQ(with_temporary_named(files.calls),
              (std::vector<std::string>{"create <tmp>", "write", "sync", "close",
                                        "rename <tmp> hino.xml", "sync-directory hymns"}));
    EXPECT_EQ(contents(target), "new");
    EXPECT_EQ(names(), std::vector<std::string>{"hino.xml"});
}

TEST_F(atomic_file, a_failure_at_any_step_leaves_one_whole_file_and_no_temporary) {
    struct fault_case {
        const char* step;
        const char* left;  // what the target holds afterwards
        std::vector<std::string> calls;
    };
    const fault_case cases[] = {
        {"create", "old", {"create <tmp>"}},
        {"write", "old", {"create <tmp>", "write", "close", "remove <tmp>"}},
        {"sync", "old", {"create <tmp>", "write", "sync", "close", "remove <tmp>"}},
        {"close", "old", {"create <tmp>", "write", "sync", "close", "remove <tmp>"}},
        {"rename",
         "old",
         {"create <tmp>", "write", "sync", "close", "rename <tmp> hino.xml", "remove <tmp>"}},
        // Renamed already: the new file is in place, whole, but not known to be on the disk.
        {"sync-directory",
         "new",
         {"create <tmp>", "write", "sync", "close", "rename <tmp> hino.xml",
          "sync-directory hymns"}},
    };
    for (const auto& c : cases) {
        const auto target = folder / "hino.xml";
        put(target, "old");
        recording_files files;
        files.fail_on = c.step;
        EXPECT_EQ(write_file_atomically(files, target, "new"), std::errc::io_error) << c.step;
        EXPECT_EQ(with_temporary_named(files.calls), c.calls) << c.step;
        EXPECT_EQ(contents(target), c.left) << c.step;
        EXPECT_EQ(names(), std::vector<std::string>{"hino.xml"}) << c.step;
    }
}

TEST_F(atomic_file, a_taken_temporary_name_is_not_a_failure) {
    recording_files files;
    files.clashes = 2;
    EXPECT_FALSE(write_file_atomically(files, folder / "hino.xml", "new"));
    EXPECT_EQ(with_temporary_named(files.calls).at(2), "create <tmp>");
    EXPECT_EQ(contents(folder / "hino.xml"), "new");
}

TEST_F(atomic_file, without_replace_an_existing_file_stays) {
    put(folder / "hino.xml", "old");
    recording_files files;
    EXPECT_EQ(write_file_atomically(files, folder / "hino.xml", "new", false),
              std::errc::file_exists);
    EXPECT_EQ(contents(folder / "hino.xml"), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"hino.xml"});

    EXPECT_FALSE(write_file_atomically(files, folder / "outro.xml", "new", false));
    EXPECT_EQ(contents(folder / "outro.xml"), "new");
}

TEST(temporary_names, are_recognised_by_their_exact_pattern) {
    EXPECT_EQ(temporary_file_name(0x0123456789abcdefULL), ".orvanel-0123456789abcdef.tmp");
    EXPECT_TRUE(is_temporary_file_name(temporary_file_name(0)));
    for (const std::string_view other :
         {".orvanel-0123456789abcde.tmp", ".orvanel-0123456789abcdef0.tmp",
          ".orvanel-0123456789ABCDEF.tmp", ".orvanel-0123456789abcdeg.tmp",
          "orvanel-0123456789abcdef.tmp", ".orvanel-0123456789abcdef.xml",
          ".orvanel-0123456789abcdef.tmp~", ".syncthing.hino.xml.tmp", "hino.xml"}) {
        EXPECT_FALSE(is_temporary_file_name(other)) << other;
    }
}

TEST_F(atomic_file, the_sweep_removes_our_temporaries_and_nothing_else) {
    const auto ours = temporary_file_name(1);
    const auto also_ours = temporary_file_name(2);
    put(folder / ours, "half a hymn");
    put(folder / also_ours, "");
    const std::vector<std::string> others{".orvanel-123.tmp", ".syncthing.hino.xml.tmp", "hino.xml",
                                          "orvanel-0000000000000001.tmp"};
    for (const auto& name : others) {
        put(folder / name, "keep");
    }
    // Named like ours but not a file of ours: a folder, and a link to a file elsewhere.
    fs::create_directory(folder / temporary_file_name(3));
    put(folder.parent_path() / "elsewhere", "keep");
    fs::create_symlink(folder.parent_path() / "elsewhere", folder / temporary_file_name(4));

    recording_files files;
    auto removed = sweep_temporary_files(files, folder);
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<std::string>{ours, also_ours}));
    auto expected = others;
    expected.push_back(temporary_file_name(3));
    expected.push_back(temporary_file_name(4));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(contents(folder.parent_path() / "elsewhere"), "keep");

    EXPECT_TRUE(sweep_temporary_files(files, folder / "missing").empty());
}

}  // namespace
}  // namespace orvanel
