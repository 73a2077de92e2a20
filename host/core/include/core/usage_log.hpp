#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/usage_day.hpp"

namespace orvanel {

// The usage log for the song licence report: each hymn presented counts once per local calendar
// day on which its first slide was shown. The host keeps it in the data folder's usage.sqlite;
// nothing of it is in the web view's store.

/// The log's file in the data folder.
inline constexpr std::string_view usage_log_file_name = "usage.sqlite";

/// A hymn as the log names it: "hino:12" for the collection's hymn of id 12 (1 to 999,999, no
/// leading zero), or an own hymn's identity, a UUID in its canonical lower-case form.
/// `text` in that form (a UUID in any case is put in lower case), or nothing when it is neither.
std::optional<std::string> canonical_usage_key(std::string_view text);

/// The key of the collection's hymn of id `id`.
std::string collection_usage_key(std::int64_t id);

/// A hymn presented, as it was when its first slide was shown: kept so, so that a later edit or
/// deletion of the hymn does not change what was reported.
struct usage_entry {
    /// canonical_usage_key()'s form.
    std::string hymn;
    /// The number or code shown in the list ("12", "S12"); empty when it has none.
    std::string number;
    std::string title;
    /// The authors' names, in the hymn's order.
    std::vector<std::string> authors;
    std::string copyright;
    /// The CCLI song number; empty when it has none.
    std::string ccli;
};

/// Longest field the log keeps, in bytes, and most authors; the page's own limits are well under.
inline constexpr std::size_t max_usage_field_bytes = 4096;
inline constexpr std::size_t max_usage_authors = 64;

/// One hymn of a report: its fields as last recorded within the period, and on how many days of
/// the period it was used.
struct usage_row {
    std::string hymn;
    std::string number;
    std::string title;
    /// The names joined with "; ", as the report shows them.
    std::string authors;
    std::string copyright;
    std::string ccli;
    std::int64_t days = 0;

    friend bool operator==(const usage_row&, const usage_row&) = default;
};

/// What went wrong, in a word the page maps to its notice (usage_problem_name()).
enum class usage_problem {
    none,
    /// An entry or a period that is not one (the page's fault); nothing was written.
    invalid,
    /// The file or its folder cannot be written: read-only, full, an I/O error. Nothing of this
    /// call was kept; the log as it was is whole, and the next call tries again.
    unwritable,
    /// The file is not a database or a damaged one. It is kept as it is and not touched again
    /// this run.
    unreadable,
    /// The file is another program's database. Kept as it is, not touched again this run.
    foreign,
    /// The file was written by a later version of Orvanel. Kept as it is, not touched again.
    newer,
};

/// "invalid", "unwritable", "unreadable", "foreign", "newer"; "" for none.
std::string_view usage_problem_name(usage_problem problem) noexcept;

struct usage_status {
    usage_problem problem = usage_problem::none;
    /// For the standard error stream: "PATH: REASON". Empty when there is no problem.
    std::string detail;

    [[nodiscard]] bool ok() const noexcept { return problem == usage_problem::none; }
};

struct usage_recorded {
    usage_status status;
    /// True when this call added the hymn's count for the day; false when the day already had it
    /// (and on any problem).
    bool added = false;
};

struct usage_report {
    usage_status status;
    /// Most days first, then by title (without regard to case or accents), then by number.
    std::vector<usage_row> rows;
};

/// The log, open for the run. Nothing of it throws: every failure is a usage_status. Calls may
/// come from any thread, one at a time (they wait for each other), so that the shell can keep the
/// disk's flushes off the main loop.
class usage_log {
  public:
    /// Opens the log at `file` and checks it: a file that is absent is created (0600) at the first
    /// record, so a log switched off from the start leaves no file; one that is there must be
    /// Orvanel's usage log of this version or an earlier one (migrated at once), and whole.
    /// Anything else is never written, moved or deleted: status() says why.
    explicit usage_log(std::filesystem::path file);
    ~usage_log();
    usage_log(const usage_log&) = delete;
    usage_log& operator=(const usage_log&) = delete;
    usage_log(usage_log&&) = delete;
    usage_log& operator=(usage_log&&) = delete;

    /// What the last record found, or opening before any record: for the Settings row and the
    /// notice. A problem of the file itself stays for the run; a write-protected file is
    /// `unwritable` and still gives reports.
    [[nodiscard]] usage_status status() const;

    /// Counts `entry` on `day` (the shell passes local_day(now) when the page says the first slide
    /// is shown). A second record of the same hymn on the same day changes nothing, the fields
    /// recorded first included. Durable once it returns without a problem.
    usage_recorded record(const usage_entry& entry, usage_day day);

    /// The hymns used from `from` to `to`, both included. A hymn recorded under several forms in
    /// the period (an edited title, a CCLI number added) is one row with the fields of its last
    /// day there. `invalid` when `from` is after `to`. An absent file is an empty report.
    usage_report report(usage_day from, usage_day to);

  private:
    class state;
    std::unique_ptr<state> state_;
};

}  // namespace orvanel
