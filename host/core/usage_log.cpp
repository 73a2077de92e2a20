#include "core/usage_log.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <glib.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/atomic_file.hpp"
#include "core/own_hymn.hpp"
#include "core/own_hymn_identity.hpp"
#include "core/utf8.hpp"
#include "sqlite_file.hpp"
#include "sqlite_handles.hpp"

namespace orvanel {
namespace {

namespace fs = std::filesystem;

// "ORVL" in the header's application id: a database of ours, told apart from another program's
// file under our name before anything is written to it.
constexpr std::uint32_t orvanel_application_id = 0x4F52564CU;

// Each step takes the schema from its index to the next; steps[0] makes version 1 from an empty
// file. A later version appends a step and never edits one, so that every older log migrates.
constexpr std::array<std::string_view, 1> migrations = {
    R"sql(
CREATE TABLE usage (
    hymn TEXT NOT NULL,
    day TEXT NOT NULL CHECK (day GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'),
    number TEXT NOT NULL,
    title TEXT NOT NULL,
    authors TEXT NOT NULL,
    copyright TEXT NOT NULL,
    ccli TEXT NOT NULL,
    PRIMARY KEY (hymn, day)
) STRICT, WITHOUT ROWID;
CREATE INDEX usage_by_day ON usage (day);
)sql",
};
constexpr int schema_version = static_cast<int>(migrations.size());

constexpr std::int64_t max_collection_id = 999'999;

using database = sqlite_database;
using statement = sqlite_statement;

usage_status problem(usage_problem kind, const fs::path& file, std::string_view reason) {
    return {kind, file.string() + ": " + std::string{reason}};
}

bool is_damage(int code) noexcept {
    const int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

std::string joined_authors(const std::vector<std::string>& authors) {
    std::string joined;
    for (const auto& name : authors) {
        if (!joined.empty()) {
            joined += "; ";
        }
        joined += name;
    }
    return joined;
}

bool is_field(std::string_view text) noexcept {
    return text.size() <= max_usage_field_bytes && is_xml_text(text);
}

/// Why `entry` cannot be recorded; empty when it can.
std::string entry_problem(const usage_entry& entry) {
    if (!canonical_usage_key(entry.hymn)) {
        return "a hymn key that is neither \"hino:N\" nor a UUID";
    }
    if (entry.title.empty() || !is_field(entry.title) || !is_field(entry.number) ||
        !is_field(entry.copyright)) {
        return "no title, or a field that is not text or too long";
    }
    if (!entry.ccli.empty() && !is_ccli_number(entry.ccli)) {
        return "a CCLI number that is not a whole number";
    }
    if (entry.authors.size() > max_usage_authors ||
        std::any_of(entry.authors.begin(), entry.authors.end(),
                    [](const std::string& name) { return name.empty() || !is_field(name); }) ||
        joined_authors(entry.authors).size() > max_usage_field_bytes) {
        return "an author's name that is empty, not text or too long";
    }
    return {};
}

// Titles compared as a reader sorts them: "Água viva" beside "Amor", "a" beside "A". NFD, marks
// dropped, case folded; the same on every machine, whatever its locale.
std::string sort_key(const std::string& title) {
    gchar* decomposed = g_utf8_normalize(title.c_str(), -1, G_NORMALIZE_NFD);
    if (decomposed == nullptr) {
        return title;
    }
    std::string bare;
    for (const gchar* p = decomposed; *p != '\0';) {
        const gchar* next = g_utf8_next_char(p);
        if (g_unichar_ismark(g_utf8_get_char(p)) == FALSE) {
            bare.append(p, next);
        }
        p = next;
    }
    g_free(decomposed);
    gchar* folded = g_utf8_casefold(bare.c_str(), -1);
    std::string key{folded};
    g_free(folded);
    return key;
}

// Most days first, then titles as a reader sorts them, then numbers; the key last, so that the
// order never depends on the database's.
void sort_report(std::vector<usage_row>& rows) {
    std::vector<std::pair<std::string, usage_row>> keyed;
    keyed.reserve(rows.size());
    for (auto& row : rows) {
        keyed.emplace_back(sort_key(row.title), std::move(row));
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return std::tie(b.second.days, a.first, a.second.title, a.second.number, a.second.hymn) <
               std::tie(a.second.days, b.first, b.second.title, b.second.number, b.second.hymn);
    });
    rows.clear();
    for (auto& [key, row] : keyed) {
        rows.push_back(std::move(row));
    }
}

}  // namespace

std::optional<std::string> canonical_usage_key(std::string_view text) {
    constexpr std::string_view prefix = "hino:";
    if (text.substr(0, prefix.size()) == prefix) {
        const std::string_view digits = text.substr(prefix.size());
        if (digits.empty() || digits.size() > 6 || digits.front() == '0' ||
            !std::all_of(digits.begin(), digits.end(),
                         [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        return std::string{text};
    }
    return canonical_identity(text);
}

std::string collection_usage_key(std::int64_t id) {
    return "hino:" + std::to_string(std::clamp<std::int64_t>(id, 1, max_collection_id));
}

std::string_view usage_problem_name(usage_problem problem) noexcept {
    switch (problem) {
        case usage_problem::none:
            return "";
        case usage_problem::invalid:
            return "invalid";
        case usage_problem::unwritable:
            return "unwritable";
        case usage_problem::unreadable:
            return "unreadable";
        case usage_problem::foreign:
            return "foreign";
        case usage_problem::newer:
            return "newer";
    }
    return "";
}

class usage_log::state {
  public:
    explicit state(fs::path file) : file_{std::move(file)} { latest_ = open(false); }

    usage_status status() {
        const std::lock_guard lock{mutex_};
        return latest_;
    }

    usage_recorded record(const usage_entry& entry, usage_day day) {
        const std::lock_guard lock{mutex_};
        if (const std::string why = entry_problem(entry); !why.empty() || !day.ok()) {
            return {{usage_problem::invalid, why.empty() ? "a day that is not one" : why}, false};
        }
        usage_recorded outcome;
        outcome.status = open(true);
        if (outcome.status.ok()) {
            outcome.status = insert(entry, day, outcome.added);
        }
        latest_ = outcome.status;
        return outcome;
    }

    usage_report report(usage_day from, usage_day to) {
        const std::lock_guard lock{mutex_};
        if (!from.ok() || !to.ok() || from > to) {
            return {{usage_problem::invalid, "a period that is not one"}, {}};
        }
        usage_report report;
        report.status = open(false);
        if (report.status.ok() && db_) {
            report.status = select(from, to, report.rows);
        }
        if (!report.status.ok()) {
            report.rows.clear();
        }
        sort_report(report.rows);
        return report;
    }

  private:
    std::mutex mutex_;
    fs::path file_;
    database db_;
    // A problem of the file itself, kept for the run.
    usage_status lasting_;
    // What status() shows: the lasting problem, else the last call's.
    usage_status latest_;

    // Opens the file when it is not open yet. An absent or empty file is left as it is unless
    // `create`: then it is created and given the schema. Returns the problem, if any; a problem of
    // the file itself is kept for the run.
    usage_status open(bool create) {
        if (!lasting_.ok() || db_) {
            return lasting_;
        }
        const sqlite_file_reading header = read_sqlite_file_header(file_, orvanel_application_id);
        if ((header.kind == sqlite_file_kind::absent || header.kind == sqlite_file_kind::empty) &&
            !create) {
            return {};
        }
        if (header.kind == sqlite_file_kind::absent) {
            if (auto status = create_file(); !status.ok()) {
                return status;
            }
        }
        switch (header.kind) {
            case sqlite_file_kind::absent:
            case sqlite_file_kind::empty:
            case sqlite_file_kind::ours:
            case sqlite_file_kind::maybe_ours:
                break;
            case sqlite_file_kind::not_database:
            case sqlite_file_kind::link:
                return lasting_ = problem(usage_problem::unreadable, file_, header.reason);
            case sqlite_file_kind::foreign:
                return lasting_ = problem(usage_problem::foreign, file_, header.reason);
            case sqlite_file_kind::error:
                return problem(usage_problem::unwritable, file_, header.reason);
        }
        return open_database();
    }

    usage_status insert(const usage_entry& entry, usage_day day, bool& added) {
        constexpr std::string_view sql =
            "INSERT INTO usage (hymn, day, number, title, authors, copyright, ccli) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT (hymn, day) DO NOTHING";
        statement insert = prepare(sql);
        if (!insert) {
            return failure(sqlite3_extended_errcode(db_.get()));
        }
        const std::string key = *canonical_usage_key(entry.hymn);
        const std::string day_text = format_usage_day(day);
        const std::string authors = joined_authors(entry.authors);
        sqlite_bind_text(insert.get(), 1, key);
        sqlite_bind_text(insert.get(), 2, day_text);
        sqlite_bind_text(insert.get(), 3, entry.number);
        sqlite_bind_text(insert.get(), 4, entry.title);
        sqlite_bind_text(insert.get(), 5, authors);
        sqlite_bind_text(insert.get(), 6, entry.copyright);
        sqlite_bind_text(insert.get(), 7, entry.ccli);
        const int result = sqlite3_step(insert.get());
        if (result != SQLITE_DONE) {
            return failure(result);
        }
        added = sqlite3_changes(db_.get()) > 0;
        return {};
    }

    usage_status select(usage_day from, usage_day to, std::vector<usage_row>& rows) {
        // Each hymn's last day in the period gives its fields: the form it had when last used.
        constexpr std::string_view sql =
            "SELECT u.hymn, u.number, u.title, u.authors, u.copyright, u.ccli, used.days "
            "FROM (SELECT hymn, count(*) AS days, max(day) AS last FROM usage "
            "      WHERE day BETWEEN ?1 AND ?2 GROUP BY hymn) AS used "
            "JOIN usage AS u ON u.hymn = used.hymn AND u.day = used.last";
        statement query = prepare(sql);
        if (!query) {
            return failure(sqlite3_extended_errcode(db_.get()));
        }
        const std::string first = format_usage_day(from);
        const std::string last = format_usage_day(to);
        sqlite_bind_text(query.get(), 1, first);
        sqlite_bind_text(query.get(), 2, last);
        int result = SQLITE_ROW;
        while ((result = sqlite3_step(query.get())) == SQLITE_ROW) {
            rows.push_back({sqlite_column_text(query.get(), 0), sqlite_column_text(query.get(), 1),
                            sqlite_column_text(query.get(), 2), sqlite_column_text(query.get(), 3),
                            sqlite_column_text(query.get(), 4), sqlite_column_text(query.get(), 5),
                            sqlite3_column_int64(query.get(), 6)});
        }
        return result == SQLITE_DONE ? usage_status{} : failure(result);
    }

    usage_status create_file() {
        // 0600, as every file of the data folder; the folder is flushed so that the file's name
        // survives a power cut with the first count in it (SQLite flushes the file, not its name).
        file_operations& files = private_file_operations();
        file_operations::handle handle = -1;
        std::error_code error = files.create(file_, handle);
        if (error == std::errc::file_exists) {
            return {};
        }
        if (!error) {
            error = files.close(handle);
        }
        if (!error) {
            error = files.sync_directory(file_.parent_path());
        }
        return error ? problem(usage_problem::unwritable, file_, error.message()) : usage_status{};
    }

    // Opens the database and checks it: the connection is kept only when it is ours and whole, and
    // then also when it cannot be written, so that reports still work.
    usage_status open_database() {
        usage_status status = connect();
        if (!status.ok()) {
            db_.reset();
            return status;
        }
        if (sqlite3_db_readonly(db_.get(), "main") == 1) {
            return problem(usage_problem::unwritable, file_, "the file is write-protected");
        }
        return {};
    }

    usage_status connect() {
        sqlite3* opened = nullptr;
        const int result = sqlite3_open_v2(file_.c_str(), &opened,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
        database db{opened};
        if (result != SQLITE_OK) {
            return problem(usage_problem::unwritable, file_,
                           db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(result));
        }
        sqlite3_extended_result_codes(db.get(), 1);
        // A file edited by hand cannot make this connection run its schema's code or write the
        // schema table.
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_busy_timeout(db.get(), 5000);
        db_ = std::move(db);

        std::int64_t application = 0;
        std::int64_t version = 0;
        std::int64_t tables = 0;
        if (!integer("PRAGMA application_id", application) ||
            !integer("PRAGMA user_version", version) ||
            !integer("SELECT count(*) FROM sqlite_schema", tables)) {
            return failure(sqlite3_extended_errcode(db_.get()));
        }
        if (application != orvanel_application_id &&
            (application != 0 || version != 0 || tables != 0)) {
            return lasting(usage_problem::foreign, "another program's database");
        }
        if (version > schema_version) {
            return lasting(usage_problem::newer, "written by a later version of Orvanel (schema " +
                                                     std::to_string(version) + ")");
        }
        if (auto status = check_whole(); !status.ok()) {
            return status;
        }
        // A commit is on the disk when it returns: the journal, the file and, with EXTRA, the
        // folder after the journal's removal, which is the commit itself.
        if (!run("PRAGMA journal_mode = DELETE") || !run("PRAGMA synchronous = EXTRA")) {
            return failure(sqlite3_extended_errcode(db_.get()));
        }
        if (version < schema_version) {
            return migrate(static_cast<int>(version));
        }
        return {};
    }

    usage_status check_whole() {
        statement check = prepare("PRAGMA quick_check");
        if (!check) {
            return failure(sqlite3_extended_errcode(db_.get()));
        }
        const int result = sqlite3_step(check.get());
        if (result != SQLITE_ROW) {
            return failure(result);
        }
        const std::string verdict = sqlite_column_text(check.get(), 0);
        if (verdict != "ok") {
            return lasting(usage_problem::unreadable, "damaged (" + verdict + ")");
        }
        return {};
    }

    usage_status migrate(int from) {
        std::string script = "BEGIN IMMEDIATE;";
        for (auto step = static_cast<std::size_t>(from); step < migrations.size(); ++step) {
            script += migrations.at(step);
        }
        script += "PRAGMA application_id = " + std::to_string(orvanel_application_id) +
                  "; PRAGMA user_version = " + std::to_string(schema_version) + "; COMMIT;";
        return run(script) ? usage_status{} : failure(sqlite3_extended_errcode(db_.get()));
    }

    statement prepare(std::string_view sql) { return sqlite_prepare(db_.get(), sql); }

    bool run(const std::string& sql) {
        return sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    bool integer(std::string_view sql, std::int64_t& value) {
        statement query = prepare(sql);
        if (!query || sqlite3_step(query.get()) != SQLITE_ROW) {
            return false;
        }
        value = sqlite3_column_int64(query.get(), 0);
        return true;
    }

    void rollback() {
        if (db_ && sqlite3_get_autocommit(db_.get()) == 0) {
            run("ROLLBACK");
        }
    }

    usage_status lasting(usage_problem kind, std::string_view reason) {
        db_.reset();
        return lasting_ = problem(kind, file_, reason);
    }

    // A failed call: damage found now is kept for the run, and the file is let go; anything else
    // (read-only, full, locked, an I/O error) is this call's, and the next one tries again.
    usage_status failure(int code) {
        const std::string reason = db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(code);
        rollback();
        if (is_damage(code)) {
            return lasting(usage_problem::unreadable, reason);
        }
        return problem(usage_problem::unwritable, file_, reason);
    }
};

usage_log::usage_log(std::filesystem::path file)
    : state_{std::make_unique<state>(std::move(file))} {}

usage_log::~usage_log() = default;

usage_status usage_log::status() const {
    return state_->status();
}

usage_recorded usage_log::record(const usage_entry& entry, usage_day day) {
    return state_->record(entry, day);
}

usage_report usage_log::report(usage_day from, usage_day to) {
    return state_->report(from, to);
}

}  // namespace orvanel
