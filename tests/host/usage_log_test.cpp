// The usage log on disk: what it counts, what a report gives, and what happens to a file that
// cannot be read or written. Each test has a data folder of its own.
#include "core/usage_log.hpp"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "temporary_folder.hpp"

namespace orvanel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using testing_support::temporary_folder;

usage_day day(int y, unsigned m, unsigned d) {
    return year{y} / month{m} / std::chrono::day{d};
}

sys_seconds utc(int y, unsigned m, unsigned d, int h, int min, int s = 0) {
    return sys_days{day(y, m, d)} + hours{h} + minutes{min} + seconds{s};
}

constexpr const char* rio_id = "7d0a5a5e-3c4b-4f7e-9a1d-2b6c8e0f1a2b";
constexpr const char* paz_id = "c3e1f2a4-5b6d-4e8f-8a9b-0c1d2e3f4a5b";

usage_entry collection(std::int64_t id, std::string title) {
    return {collection_usage_key(id), std::to_string(id), std::move(title), {}, "", ""};
}

usage_entry own(std::string id, std::string number, std::string title,
                std::vector<std::string> authors = {}, std::string copyright = {},
                std::string ccli = {}) {
    return {std::move(id),      std::move(number),    std::move(title),
            std::move(authors), std::move(copyright), std::move(ccli)};
}

/// Every entry of `folder` by name, with its size and a hash of its bytes (a link's are its
/// target's): short enough to read in a failure.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator{folder}) {
        const std::string bytes = temporary_folder::read(entry.path());
        files[entry.path().filename().string()] = std::to_string(bytes.size()) + " bytes, hash " +
                                                  std::to_string(std::hash<std::string>{}(bytes));
    }
    return files;
}

/// A report's rows in a form that reads in a failure: "title (number) ×days".
std::vector<std::string> lines(const usage_report& report) {
    std::vector<std::string> out;
    for (const auto& row : report.rows) {
        out.push_back(row.title + " (" + row.number + ") x" + std::to_string(row.days));
    }
    return out;
}

// A raw SQLite connection, for the fixtures that are not the log's own doing.
void sql(const fs::path& file, const std::string& script) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int result = sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error);
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(result, SQLITE_OK) << message;
}

/// Leaves at `file` what a program that uses WAL mode leaves when it stops without closing: the
/// database and a -wal that holds its last transaction.
void wal_left_behind(const fs::path& scratch, const fs::path& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(scratch.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                           "CREATE TABLE notas (texto TEXT); INSERT INTO notas VALUES ('a');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    fs::copy_file(scratch, file);
    fs::copy_file(scratch.string() + "-wal", file.string() + "-wal");
    sqlite3_close(db);
    fs::remove(scratch);
}

/// Runs `body` in a child process and returns what it returned; `prepare` runs first in the child
/// and returns false when the platform does not allow what the test needs ("skip").
std::string in_child(const std::function<bool()>& prepare,
                     const std::function<std::string()>& body) {
    int out[2];
    if (pipe(out) != 0) {
        return "pipe failed";
    }
    const pid_t child = fork();
    if (child == 0) {
        // Never back into the test runner from here, whatever happens.
        close(out[0]);
        std::string said;
        try {
            said = prepare() ? body() : "skip";
        } catch (const std::exception& error) {
            said = error.what();
        }
        const auto written = write(out[1], said.data(), said.size());
        _exit(written == static_cast<ssize_t>(said.size()) ? 0 : 1);
    }
    close(out[1]);
    std::string said;
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0) {
        said.append(buffer, static_cast<std::size_t>(got));
    }
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? said : "the child failed";
}

/// Whether a new file can be made in `folder` (a check that the fixture took).
bool can_create_in(const fs::path& folder) {
    const fs::path probe = folder / "probe";
    const bool created = std::ofstream{probe}.good();
    std::error_code ignored;
    fs::remove(probe, ignored);
    return created;
}

// Makes `folder` read-only for this process alone: a read-only bind mount in a mount namespace of
// its own (as root, whom a folder's mode does not stop), or its mode 0555 otherwise.
bool make_read_only(const fs::path& folder) {
    if (geteuid() == 0) {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount("none", "/", "none", MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(folder.c_str(), folder.c_str(), "none", MS_BIND, nullptr) != 0 ||
            mount("none", folder.c_str(), "none", MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            return false;
        }
    } else if (chmod(folder.c_str(), 0555) != 0) {
        return false;
    }
    return !can_create_in(folder);
}

// Puts a small file system of `bytes` over `folder` (root only, in a mount namespace).
bool mount_small_disk(const fs::path& folder, const char* size) {
    const std::string options = std::string{"size="} + size;
    return geteuid() == 0 && unshare(CLONE_NEWNS) == 0 &&
           mount("none", "/", "none", MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

std::string summary(const usage_status& status) {
    return std::string{usage_problem_name(status.problem)};
}

class usage_log_files : public testing::Test {
  protected:
    temporary_folder temporary{"orvanel-usage"};
    const fs::path folder = temporary.path();
    const fs::path file = folder / usage_log_file_name;

    void SetUp() override {
        const char* zone = std::getenv("TZ");
        saved_zone_ = zone != nullptr ? std::optional<std::string>{zone} : std::nullopt;
    }
    void TearDown() override {
        // A test may have left the folder read-only; the folder's own end removes it.
        fs::permissions(folder, fs::perms::owner_all);
        if (saved_zone_) {
            setenv("TZ", saved_zone_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

    // A log that holds counts already: two hymns, three days, over more than one page.
    void write_log() {
        usage_log log{file};
        for (unsigned d = 1; d <= 28; ++d) {
            ASSERT_TRUE(log.record(collection(12, "Castelo forte"), day(2025, 2, d)).added);
            ASSERT_TRUE(
                log.record(own(rio_id, "S1", std::string(300, 'r')), day(2025, 2, d)).added);
        }
    }

  private:
    std::optional<std::string> saved_zone_;
};

// The table the licence report rests on: presentations over several days in Lisbon (UTC+1 in
// June), each recorded as the host will, on the local day of the instant its first slide showed.
TEST_F(usage_log_files, counts_each_hymn_once_per_local_day_with_the_form_it_last_had) {
    setenv("TZ", "WET0WEST,M3.5.0/1,M10.5.0", 1);
    const usage_entry castelo = collection(12, "Castelo forte");
    const usage_entry rio = own(rio_id, "S1", "Rio da vida", {"Ana Lopes"}, "© 2019 Igreja da Sé");
    const usage_entry rio_edited = own(rio_id, "S1", "Rio da Vida", {"Ana Lopes", "Rui Sousa"},
                                       "© 2019 Igreja da Sé", "7654321");
    const usage_entry rio_later = own(rio_id, "S1", "Rio da vida (nova letra)");
    const usage_entry paz = own("C3E1F2A4-5B6D-4E8F-8A9B-0C1D2E3F4A5B", "", "Noite de paz");
    const struct {
        sys_seconds shown;
        const usage_entry& hymn;
        bool added;
        const char* why;
    } presentations[] = {
        {utc(2025, 6, 1, 9, 30), castelo, true, "Sunday morning"},
        {utc(2025, 6, 1, 10, 15), castelo, false, "the same hymn again that morning"},
        {utc(2025, 6, 1, 22, 59, 59), rio, true, "23:59:59 local"},
        {utc(2025, 6, 1, 23, 0, 0), rio, true, "00:00:00 local: the next day"},
        {utc(2025, 6, 2, 8, 0), rio_edited, false, "edited, but that day has its count"},
        {utc(2025, 6, 8, 9, 0), rio_edited, true, "a week later, as edited"},
        {utc(2025, 6, 8, 9, 40), castelo, true, "the collection's hymn a week later"},
        {utc(2025, 6, 8, 21, 30), paz, true, "an own hymn named in capitals"},
        {utc(2025, 6, 15, 9, 0), rio_later, true, "after the period"},
    };
    {
        usage_log log{file};
        EXPECT_TRUE(log.status().ok());
        EXPECT_FALSE(fs::exists(file)) << "no file until there is something to keep";
        for (const auto& p : presentations) {
            const usage_recorded recorded = log.record(p.hymn, local_day(p.shown));
            EXPECT_TRUE(recorded.status.ok()) << p.why << ": " << recorded.status.detail;
            EXPECT_EQ(recorded.added, p.added) << p.why;
        }
        EXPECT_EQ((fs::status(file).permissions() & fs::perms::all),
                  fs::perms::owner_read | fs::perms::owner_write);
    }

    usage_log log{file};  // and again after a restart
    const usage_report june = log.report(day(2025, 6, 1), day(2025, 6, 14));
    ASSERT_TRUE(june.status.ok()) << june.status.detail;
    EXPECT_EQ(lines(june), (std::vector<std::string>{"Rio da Vida (S1) x3", "Castelo forte (12) x2",
                                                     "Noite de paz () x1"}));
    ASSERT_EQ(june.rows.size(), 3U);
    EXPECT_EQ(june.rows[0], (usage_row{rio_id, "S1", "Rio da Vida", "Ana Lopes; Rui Sousa",
                                       "© 2019 Igreja da Sé", "7654321", 3}))
        << "the fields of its last day in the period";
    EXPECT_EQ(june.rows[1].hymn, "hino:12");
    EXPECT_EQ(june.rows[2].hymn, paz_id);

    const usage_report second = log.report(day(2025, 6, 2), day(2025, 6, 2));
    EXPECT_EQ(lines(second), std::vector<std::string>{"Rio da vida (S1) x1"})
        << "a day keeps the form recorded first on it";
    EXPECT_EQ(lines(log.report(day(2025, 6, 1), day(2025, 6, 30))),
              (std::vector<std::string>{"Rio da vida (nova letra) (S1) x4", "Castelo forte (12) x2",
                                        "Noite de paz () x1"}));
}

TEST_F(usage_log_files, a_period_holds_both_its_days_and_nothing_beyond) {
    usage_log log{file};
    for (const auto d : {day(2025, 1, 31), day(2025, 2, 1), day(2025, 2, 28), day(2025, 3, 1)}) {
        ASSERT_TRUE(log.record(collection(7, "Grandioso és tu"), d).added);
    }
    const struct {
        usage_day from;
        usage_day to;
        std::int64_t days;  // 0: no row
    } cases[] = {
        {day(2025, 1, 31), day(2025, 3, 1), 4},  {day(2025, 2, 1), day(2025, 2, 28), 2},
        {day(2025, 2, 28), day(2025, 2, 28), 1}, {day(2025, 1, 1), day(2025, 1, 30), 0},
        {day(2025, 3, 2), day(2025, 12, 31), 0}, {day(2024, 1, 1), day(2025, 1, 31), 1},
    };
    for (const auto& c : cases) {
        const usage_report report = log.report(c.from, c.to);
        EXPECT_TRUE(report.status.ok());
        const std::string period = format_usage_day(c.from) + ".." + format_usage_day(c.to);
        if (c.days == 0) {
            EXPECT_TRUE(report.rows.empty()) << period;
        } else {
            ASSERT_EQ(report.rows.size(), 1U) << period;
            EXPECT_EQ(report.rows[0].days, c.days) << period;
        }
    }
    const usage_report backwards = log.report(day(2025, 3, 1), day(2025, 2, 1));
    EXPECT_EQ(backwards.status.problem, usage_problem::invalid);
    EXPECT_TRUE(backwards.rows.empty());
    EXPECT_TRUE(
        usage_log{folder / "nada.sqlite"}.report(day(2025, 1, 1), day(2025, 12, 31)).rows.empty())
        << "no file is an empty report";
    EXPECT_FALSE(fs::exists(folder / "nada.sqlite")) << "and a report makes none";
}

TEST_F(usage_log_files, a_report_puts_the_most_used_first_then_sorts_titles_as_a_reader_does) {
    usage_log log{file};
    const usage_entry hymns[] = {
        collection(30, "Amor eterno"), collection(31, "Água viva"), collection(32, "abrigo"),
        collection(33, "Ébano"),       collection(34, "Zelo"),      collection(35, "ámen"),
    };
    for (const auto& hymn : hymns) {
        log.record(hymn, day(2025, 5, 4));
    }
    log.record(hymns[4], day(2025, 5, 11));
    EXPECT_EQ(lines(log.report(day(2025, 5, 1), day(2025, 5, 31))),
              (std::vector<std::string>{"Zelo (34) x2", "abrigo (32) x1", "Água viva (31) x1",
                                        "ámen (35) x1", "Amor eterno (30) x1", "Ébano (33) x1"}));
}

TEST_F(usage_log_files, refuses_an_entry_that_is_not_one_and_writes_nothing) {
    const std::string too_long(max_usage_field_bytes + 1, 'a');
    const struct {
        usage_entry entry;
        const char* why;
    } cases[] = {
        {own("hino:0", "", "Zero"), "a collection id of 0"},
        {own("S12", "S12", "Código"), "a code, not a key"},
        {own(rio_id, "S1", ""), "no title"},
        {own(rio_id, "S1", "Rio\x01"), "a control character"},
        {own(rio_id, "S1", "Cora\xe7\xe3o"), "Latin-1, not UTF-8"},
        {own(rio_id, "S1", too_long), "a title too long"},
        {own(rio_id, "S1", "Rio", {"Ana", ""}), "an empty author"},
        {own(rio_id, "S1", "Rio", std::vector<std::string>(max_usage_authors + 1, "A")),
         "too many authors"},
        {own(rio_id, "S1", "Rio", {}, "", "22025 (CCLI)"), "a CCLI number that is no number"},
    };
    usage_log log{file};
    for (const auto& c : cases) {
        const usage_recorded recorded = log.record(c.entry, day(2025, 5, 4));
        EXPECT_EQ(recorded.status.problem, usage_problem::invalid) << c.why;
        EXPECT_FALSE(recorded.added) << c.why;
    }
    EXPECT_EQ(log.record(collection(1, "Louvor"), day(2025, 2, 29)).status.problem,
              usage_problem::invalid)
        << "a day that does not exist";
    EXPECT_FALSE(fs::exists(file));
}

// The count is on the disk when record() returns: a child records, says so, and is killed with
// SIGKILL at once, either waiting after its one record or in the middle of the next ones.
TEST_F(usage_log_files, a_count_acknowledged_survives_the_process_being_killed) {
    const struct {
        int records;       // the child's records before it waits to be killed
        int acknowledged;  // the parent kills it after this many acknowledgements
    } cases[] = {{1, 1}, {100'000, 20}};
    for (const auto& c : cases) {
        fs::remove(file);
        int acks[2];
        ASSERT_EQ(pipe(acks), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(acks[0]);
            usage_log log{file};
            for (int i = 0; i < c.records; ++i) {
                const auto d = sys_days{day(2000, 1, 1)} + days{i};
                if (log.record(collection(12, "Castelo forte"), year_month_day{d}).added &&
                    write(acks[1], "x", 1) != 1) {
                    _exit(1);
                }
            }
            pause();
            _exit(0);
        }
        close(acks[1]);
        char ack = 0;
        int got = 0;
        while (got < c.acknowledged && read(acks[0], &ack, 1) == 1) {
            ++got;
        }
        kill(child, SIGKILL);
        close(acks[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_EQ(got, c.acknowledged) << "the child stopped recording";
        ASSERT_TRUE(WIFSIGNALED(status));

        usage_log log{file};
        EXPECT_TRUE(log.status().ok()) << log.status().detail;
        const usage_report report = log.report(day(2000, 1, 1), day(2000, 1, 1) + years{300});
        ASSERT_EQ(report.rows.size(), 1U);
        EXPECT_GE(report.rows[0].days, c.acknowledged) << c.records;
        EXPECT_TRUE(log.record(collection(12, "Castelo forte"), day(2025, 1, 1)).added)
            << "and the log goes on";
    }
}

TEST_F(usage_log_files, a_read_only_folder_gives_the_error_and_keeps_the_log_as_it_was) {
    // No log yet: nothing can be created, and nothing is.
    const std::string empty =
        in_child([&] { return make_read_only(folder); },
                 [&] {
                     usage_log log{file};
                     const usage_status opened = log.status();
                     const usage_recorded recorded =
                         log.record(collection(12, "Castelo forte"), day(2025, 3, 2));
                     return summary(opened) + " " + summary(recorded.status) + " " +
                            std::to_string(static_cast<int>(recorded.added)) + " " +
                            std::to_string(static_cast<int>(fs::exists(file)));
                 });
    if (empty == "skip") {
        GTEST_SKIP() << "no read-only bind mount here";
    }
    EXPECT_EQ(empty, " unwritable 0 0") << "fine until a record, which is refused";
    fs::permissions(folder, fs::perms::owner_all);

    // A log with counts: the record is refused, the report still reads them.
    write_log();
    const auto before = snapshot(folder);
    const std::string kept =
        in_child([&] { return make_read_only(folder); },
                 [&] {
                     usage_log log{file};
                     const usage_recorded recorded =
                         log.record(collection(12, "Castelo forte"), day(2025, 3, 2));
                     const usage_report report = log.report(day(2025, 2, 1), day(2025, 3, 31));
                     return summary(recorded.status) + " " + std::to_string(report.rows.size()) +
                            " " + std::to_string(report.rows.empty() ? 0 : report.rows[0].days) +
                            " " + summary(log.status());
                 });
    EXPECT_EQ(kept, "unwritable 2 28 unwritable");
    EXPECT_EQ(snapshot(folder), before) << "the file as it was, and no journal beside it";

    // Settings opened before anything is presented: the report is the first call, and still reads.
    const std::string first =
        in_child([&] { return make_read_only(folder); },
                 [&] {
                     usage_log log{file};
                     const usage_report report = log.report(day(2025, 2, 1), day(2025, 3, 31));
                     return summary(report.status) + " " + std::to_string(report.rows.size()) +
                            " " + summary(log.status());
                 });
    EXPECT_EQ(first, " 2 unwritable") << "the rows read, the log said to be unwritable";
}

TEST_F(usage_log_files, a_full_disk_loses_nothing_kept_and_the_next_record_goes_in) {
    const std::string said = in_child(
        [&] { return mount_small_disk(folder, "512k"); },
        [&] {
            usage_log log{file};
            std::ostringstream out;
            out << summary(log.record(collection(12, "Castelo forte"), day(2025, 3, 2)).status);
            const std::string kept = temporary_folder::read(file);
            // Fill the disk.
            {
                std::ofstream filler{folder / "filler", std::ios::binary};
                const std::string block(4096, 'f');
                while (filler.write(block.data(), block.size()) && filler.flush()) {
                }
            }
            const usage_recorded refused = log.record(collection(13, "Grandioso"), day(2025, 3, 2));
            out << '|' << summary(refused.status) << ' ' << refused.added << '|'
                << (temporary_folder::read(file) == kept ? "kept" : "changed");
            fs::remove(folder / "filler");
            const usage_recorded again = log.record(collection(13, "Grandioso"), day(2025, 3, 2));
            out << '|' << summary(again.status) << ' ' << again.added << '|'
                << log.report(day(2025, 3, 2), day(2025, 3, 2)).rows.size();
            return out.str();
        });
    if (said == "skip") {
        GTEST_SKIP() << "a small file system needs root and a mount namespace";
    }
    EXPECT_EQ(said, "|unwritable 0|kept| 1|2");
}

// Files under the log's name that are not a log of this version: each is reported, kept byte for
// byte, and nothing is made beside it (no journal, no -wal or -shm).
TEST_F(usage_log_files, a_file_that_is_not_its_log_is_reported_and_left_as_it_was) {
    const auto write_text = [&](const std::string& text) {
        std::ofstream{file, std::ios::binary} << text;
    };
    const struct {
        const char* what;
        std::function<void()> make;
        usage_problem expected;
    } cases[] = {
        {"a short text file", [&] { write_text("isto não é uma base de dados\n"); },
         usage_problem::unreadable},
        {"a page of noise", [&] { write_text(std::string(4096, '\x5a')); },
         usage_problem::unreadable},
        {"a log with a page overwritten",
         [&] {
             write_log();
             std::fstream damage{file, std::ios::binary | std::ios::in | std::ios::out};
             damage.seekp(4096);
             damage << std::string(4096, '\x5a');
         },
         usage_problem::unreadable},
        {"a log cut short",
         [&] {
             write_log();
             fs::resize_file(file, fs::file_size(file) / 2);
         },
         usage_problem::unreadable},
        {"another program's database", [&] { sql(file, "CREATE TABLE notas (texto TEXT);"); },
         usage_problem::foreign},
        {"another program's database with its id",
         [&] { sql(file, "PRAGMA application_id = 1234; CREATE TABLE notas (texto TEXT);"); },
         usage_problem::foreign},
        // Opened, its -wal would be checked into it at the close: the file would change.
        {"another program's database in WAL mode, its last changes still in the -wal",
         [&] { wal_left_behind(folder / "fonte.sqlite", file); }, usage_problem::foreign},
        {"a log of a later version",
         [&] {
             write_log();
             sql(file, "PRAGMA user_version = 2;");
         },
         usage_problem::newer},
        {"a link to a log",
         [&] {
             const fs::path elsewhere = folder / "outro.sqlite";
             usage_log{elsewhere}.record(collection(1, "Louvor"), day(2025, 1, 5));
             fs::create_symlink(elsewhere, file);
         },
         usage_problem::unreadable},
    };
    for (const auto& c : cases) {
        for (const auto& entry : fs::directory_iterator{folder}) {
            fs::remove(entry.path());
        }
        c.make();
        const auto before = snapshot(folder);
        {
            usage_log log{file};
            EXPECT_EQ(log.status().problem, c.expected) << c.what << ": " << log.status().detail;
            EXPECT_NE(log.status().detail.find(file.string() + ": "), std::string::npos) << c.what;
            const usage_recorded recorded =
                log.record(collection(12, "Castelo forte"), day(2025, 3, 2));
            EXPECT_EQ(recorded.status.problem, c.expected) << c.what;
            EXPECT_FALSE(recorded.added) << c.what;
            const usage_report report = log.report(day(2025, 1, 1), day(2025, 12, 31));
            EXPECT_EQ(report.status.problem, c.expected) << c.what;
            EXPECT_TRUE(report.rows.empty()) << c.what;
        }
        EXPECT_EQ(snapshot(folder), before) << c.what;
    }
}

}  // namespace
}  // namespace orvanel
