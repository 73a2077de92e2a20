/*
 * Opens a read-only SQLite file holding one Bible and answers chapter, passage and word-search
 * queries from it. Opening checks that the file is of the right kind and version, then loads the
 * Bible's details and the outline of books and chapters into memory, and last prepares three
 * statements that live as long as the object. Queries look books up in that outline, turn places
 * into integer verse keys and read the rows between two keys; a search goes through the full-text
 * index instead. The prepared statements are shared by all callers, so each query holds lock_ from
 * its first bind to its last reset.
 */
#include "core/bible_store.hpp"

#include <algorithm>
#include <cstddef>

#include <sqlite3.h>

#include "sqlite_handles.hpp"

namespace orvanel {
namespace {

// Counts only the words that reach the query; words past the limit are ignored without an error.
constexpr std::size_t max_search_words = 32;

// One statement at a time, finalized however the caller leaves.
class statement {
  public:
    statement(sqlite3* db, const char* sql)
        : status_{sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr)},
          prepared_{status_ == SQLITE_OK} {}
    statement(const statement&) = delete;
    statement& operator=(const statement&) = delete;
    statement(statement&&) = delete;
    statement& operator=(statement&&) = delete;
    // Finalizing a null statement does nothing, so this also holds after a failed prepare.
    ~statement() { sqlite3_finalize(stmt_); }

    /// Prepared: it may be stepped.
    [[nodiscard]] bool ok() const noexcept { return prepared_; }
    // The code is kept so that, once a loop over rows has ended, status() tells a complete read
    // (SQLITE_DONE) from one broken off by an error.
    int step() { return status_ = sqlite3_step(stmt_); }
    [[nodiscard]] int status() const noexcept { return status_; }
    [[nodiscard]] sqlite3_stmt* get() const noexcept { return stmt_; }

  private:
    // Declared before status_ because members are initialized in this order: the null is set
    // first, then the prepare in status_'s initializer fills it in, then prepared_ reads status_.
    sqlite3_stmt* stmt_ = nullptr;
    int status_ = SQLITE_OK;
    // Kept apart from status_, which every step overwrites.
    bool prepared_ = false;
};

bible_file_problem problem_of(int code) {
    // The low byte of an extended result code is its primary code: SQLITE_CORRUPT_INDEX is 779,
    // and 779 & 0xFF gives 11, SQLITE_CORRUPT.
    switch (code & 0xFF) {
        case SQLITE_NOTADB:
            return bible_file_problem::not_ours;
        case SQLITE_CORRUPT:
            return bible_file_problem::damaged;
        case SQLITE_ERROR:
            // A database without our tables.
            return bible_file_problem::not_ours;
        default:
            return bible_file_problem::unreadable;
    }
}

// Any byte from 0x80 up counts, so words in non-Latin scripts pass without decoding the UTF-8; a
// lone em dash passes too. The cast matters where char is signed, since such bytes would otherwise
// compare as negative.
bool has_word_character(std::string_view word) {
    return std::any_of(word.begin(), word.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') ||
               (u >= 'A' && u <= 'Z');
    });
}

// Inverts format_code by trying each listed format, so a format missing from the list reads back
// as osis, as does an unknown code.
bible_format format_of(std::string_view code) {
    for (const auto format :
         {bible_format::osis, bible_format::zefania, bible_format::usfx, bible_format::opensong}) {
        if (format_code(format) == code) {
            return format;
        }
    }
    return bible_format::osis;
}

}  // namespace

std::string_view file_problem_code(bible_file_problem problem) noexcept {
    switch (problem) {
        case bible_file_problem::none:
            return "";
        case bible_file_problem::unreadable:
            return "unreadable";
        case bible_file_problem::not_ours:
            return "not-a-bible-database";
        case bible_file_problem::newer:
            return "newer-version";
        case bible_file_problem::damaged:
            return "damaged";
    }
    // Reached only by a value that none of the cases names.
    return "unreadable";
}

// Makes each word a quoted FTS5 string, so that operators and punctuation in it lose their query
// meaning; strings parted by a space must all match. Quotes inside a word are doubled: the input
// `in "light"` becomes `"in" """light"""`. The result is empty when no word has a letter or digit.
std::string fts_query_for_words(std::string_view words) {
    std::string query;
    std::size_t count = 0;
    while (!words.empty() && count < max_search_words) {
        const auto start = words.find_first_not_of(" \t\r\n");
        if (start == std::string_view::npos) {
            break;
        }
        words.remove_prefix(start);
        const auto end = words.find_first_of(" \t\r\n");
        const auto word = words.substr(0, end);
        words = end == std::string_view::npos ? std::string_view{} : words.substr(end);
        // A word of punctuation alone would leave nothing to look for; it is passed over and does
        // not use up the word limit.
        if (!has_word_character(word)) {
            continue;
        }
        if (!query.empty()) {
            query += ' ';
        }
        query += '"';
        for (const char c : word) {
            query += c;
            if (c == '"') {
                query += '"';
            }
        }
        query += '"';
        ++count;
    }
    return query;
}

std::unique_ptr<bible_database> bible_database::open(const std::filesystem::path& path,
                                                     bible_file_problem& problem) {
    problem = bible_file_problem::none;
    // Owned from the start because SQLite usually hands back a connection even when opening fails;
    // each early return below lets the destructor close it.
    std::unique_ptr<bible_database> out{new bible_database};
    // Our own lock serializes the queries, so SQLite's per-connection mutex would be a second.
    int status = sqlite3_open_v2(path.c_str(), &out->db_,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (status != SQLITE_OK) {
        problem = problem_of(status);
        return nullptr;
    }
    sqlite3* db = out->db_;
    {
        // SQLite reads the file lazily, so a file that is no database tends to show up at this
        // first query rather than at the open above. The identity comes before the version, as
        // user_version means nothing in another application's file.
        statement identity{db, "PRAGMA application_id"};
        if (!identity.ok() || identity.step() != SQLITE_ROW) {
            problem = problem_of(identity.status());
            return nullptr;
        }
        if (sqlite3_column_int(identity.get(), 0) != bible_application_id) {
            problem = bible_file_problem::not_ours;
            return nullptr;
        }
        statement version{db, "PRAGMA user_version"};
        if (!version.ok() || version.step() != SQLITE_ROW) {
            problem = problem_of(version.status());
            return nullptr;
        }
        // Only a higher version is refused; an older one goes on to the queries below.
        if (sqlite3_column_int(version.get(), 0) > bible_schema_version) {
            problem = bible_file_problem::newer;
            return nullptr;
        }
    }
    {
        statement row{db,
                      "SELECT name, abbreviation, language, format, source_file, imported_ms, "
                      "(SELECT count(*) FROM verses) FROM bible"};
        // No row at all means that the table is there but its single description is not, hence
        // damaged; other failures are judged by their code.
        if (!row.ok() || row.step() != SQLITE_ROW) {
            problem = row.ok() && row.status() == SQLITE_DONE ? bible_file_problem::damaged
                                                              : problem_of(row.status());
            return nullptr;
        }
        out->info_.name = sqlite_column_text(row.get(), 0);
        out->info_.abbreviation = sqlite_column_text(row.get(), 1);
        out->info_.language = sqlite_column_text(row.get(), 2);
        out->info_.format = format_of(sqlite_column_text(row.get(), 3));
        out->source_file_ = sqlite_column_text(row.get(), 4);
        out->imported_ms_ = sqlite3_column_int64(row.get(), 5);
        out->verse_count_ = static_cast<std::uint64_t>(sqlite3_column_int64(row.get(), 6));
    }
    {
        statement books{db, "SELECT position, id, name, chapters FROM books ORDER BY position"};
        while (books.ok() && books.step() == SQLITE_ROW) {
            book_outline entry;
            entry.book.position = sqlite3_column_int(books.get(), 0);
            entry.book.id = sqlite_column_text(books.get(), 1);
            entry.book.name = sqlite_column_text(books.get(), 2);
            entry.book.chapters = sqlite3_column_int(books.get(), 3);
            out->outline_.push_back(std::move(entry));
        }
        statement chapters{
            db, "SELECT book, chapter, verses, last_verse FROM chapters ORDER BY book, chapter"};
        while (chapters.ok() && chapters.step() == SQLITE_ROW) {
            const int position = sqlite3_column_int(chapters.get(), 0);
            // Needs the books loaded first. A chapter whose book is not in the outline is dropped.
            const auto found = std::find_if(
                out->outline_.begin(), out->outline_.end(),
                [&](const book_outline& entry) { return entry.book.position == position; });
            if (found != out->outline_.end()) {
                found->chapters.push_back({sqlite3_column_int(chapters.get(), 1),
                                           sqlite3_column_int(chapters.get(), 2),
                                           sqlite3_column_int(chapters.get(), 3)});
            }
        }
        // Both loops end on an error just as on the last row, and do not run at all if the prepare
        // failed; only SQLITE_DONE proves that the outline is complete.
        if (books.status() != SQLITE_DONE || chapters.status() != SQLITE_DONE) {
            problem =
                problem_of(books.status() != SQLITE_DONE ? books.status() : chapters.status());
            return nullptr;
        }
    }
    // SQLITE_PREPARE_PERSISTENT tells SQLite that the statement will be kept and reused. The
    // prepares below stop at the first failure, so status holds that failure's code.
    const auto prepare = [&](const char* sql, sqlite3_stmt** target) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, target, nullptr);
    };
    status = prepare("SELECT id, label, text FROM verses WHERE id BETWEEN ?1 AND ?2 ORDER BY id",
                     &out->range_);
    if (status == SQLITE_OK) {
        status = prepare("SELECT count(*) FROM verses WHERE id BETWEEN ?1 AND ?2", &out->count_);
    }
    if (status == SQLITE_OK) {
        // The index's best first, then each hit's row by its id.
        status = prepare(
            "SELECT v.id, v.label, v.text FROM (SELECT rowid AS id, rank FROM verses_fts"
            " WHERE verses_fts MATCH ?1 ORDER BY rank LIMIT ?2) AS hit"
            " JOIN verses AS v ON v.id = hit.id ORDER BY hit.rank",
            &out->search_);
    }
    if (status != SQLITE_OK) {
        problem = problem_of(status);
        return nullptr;
    }
    return out;
}

// Statements go before their connection: sqlite3_close_v2 would otherwise keep the connection
// alive until the last of them was finalized. Null handles, left by an open that failed midway,
// are harmless here.
bible_database::~bible_database() {
    sqlite3_finalize(range_);
    sqlite3_finalize(count_);
    sqlite3_finalize(search_);
    sqlite3_close_v2(db_);
}

std::vector<bible_book> bible_database::books() const {
    std::vector<bible_book> out;
    out.reserve(outline_.size());
    for (const auto& entry : outline_) {
        out.push_back(entry.book);
    }
    return out;
}

// Points into outline_, so the result must not outlive the database; null when no book has this
// id.
const book_outline* bible_database::book(std::string_view id) const noexcept {
    const auto found = std::find_if(outline_.begin(), outline_.end(),
                                    [&](const book_outline& entry) { return entry.book.id == id; });
    return found == outline_.end() ? nullptr : &*found;
}

// Searches by the stored position, which need not equal the index in outline_.
const book_outline* bible_database::book_at(int position) const noexcept {
    const auto found =
        std::find_if(outline_.begin(), outline_.end(),
                     [&](const book_outline& entry) { return entry.book.position == position; });
    return found == outline_.end() ? nullptr : &*found;
}

bible_verse bible_database::verse_from(sqlite3_stmt* row) const {
    const auto id = sqlite3_column_int64(row, 0);
    bible_verse verse;
    // The key packs position, chapter and verse in decimal: 43003016 splits into book 43, chapter
    // 3, verse 16. A position missing from the outline leaves the book's id and name empty.
    const auto* found = book_at(static_cast<int>(id / 1'000'000));
    if (found != nullptr) {
        verse.book = found->book.id;
        verse.book_name = found->book.name;
    }
    verse.chapter = static_cast<int>(id / 1'000 % 1'000);
    verse.verse = static_cast<int>(id % 1'000);
    verse.label = sqlite_column_text(row, 1);
    verse.text = sqlite_column_text(row, 2);
    return verse;
}

// Appends to out the verses from one key to the other, both included. The caller must hold lock_,
// since range_ is shared.
void bible_database::read_range(std::int64_t from, std::int64_t to,
                                std::vector<bible_verse>& out) const {
    sqlite3_bind_int64(range_, 1, from);
    sqlite3_bind_int64(range_, 2, to);
    while (sqlite3_step(range_) == SQLITE_ROW) {
        out.push_back(verse_from(range_));
    }
    // Without the reset, the next bind on this statement would be refused and the read would stay
    // open.
    sqlite3_reset(range_);
}

verses_result bible_database::chapter(std::string_view book, int chapter) const {
    verses_result result;
    const auto* found = this->book(book);
    if (found == nullptr) {
        result.problem = bible_problem::unknown_book;
        return result;
    }
    // A chapter number out of range gives an empty result without a problem, unlike an unknown
    // book.
    if (chapter < 0 || chapter >= max_bible_number) {
        return result;
    }
    const std::lock_guard hold{lock_};
    read_range(verse_key(found->book.position, chapter, 0),
               verse_key(found->book.position, chapter, max_bible_number - 1), result.verses);
    return result;
}

// Resolves all ranges before touching the database, so one unknown book refuses the whole passage.
// Ranges are read in the order given, and verses where they overlap are counted and returned
// twice.
verses_result bible_database::passage(const std::vector<passage_range>& ranges) const {
    verses_result result;
    struct key_range {
        std::int64_t from;
        std::int64_t to;
    };
    std::vector<key_range> keys;
    // Keeps each number within its own digits of the key, so that a large verse number cannot run
    // over into the next chapter.
    const auto clamp = [](int n) { return std::clamp(n, 0, max_bible_number - 1); };
    for (const auto& range : ranges) {
        const auto* found = book(range.book);
        if (found == nullptr) {
            result.problem = bible_problem::unknown_book;
            return result;
        }
        const int position = found->book.position;
        keys.push_back({verse_key(position, clamp(range.first_chapter), clamp(range.first_verse)),
                        verse_key(position, clamp(range.last_chapter), clamp(range.last_verse))});
    }
    // Held across both the counting and the reading, as both use shared statements.
    const std::lock_guard hold{lock_};
    std::int64_t total = 0;
    for (const auto& [from, to] : keys) {
        sqlite3_bind_int64(count_, 1, from);
        sqlite3_bind_int64(count_, 2, to);
        if (sqlite3_step(count_) == SQLITE_ROW) {
            total += sqlite3_column_int64(count_, 0);
        }
        sqlite3_reset(count_);
    }
    // Checked on the sum of all ranges before any text is read, so a refused passage carries no
    // verses.
    if (total > max_passage_verses) {
        result.problem = bible_problem::passage_too_long;
        return result;
    }
    for (const auto& [from, to] : keys) {
        read_range(from, to, result.verses);
    }
    return result;
}

verses_result bible_database::search(std::string_view words, int limit) const {
    verses_result result;
    const auto query = fts_query_for_words(words);
    limit = std::clamp(limit, 0, max_search_verses);
    if (query.empty() || limit == 0) {
        return result;
    }
    const std::lock_guard hold{lock_};
    sqlite_bind_text(search_, 1, query);
    // One more than asked for says whether there are more.
    sqlite3_bind_int(search_, 2, limit + 1);
    while (sqlite3_step(search_) == SQLITE_ROW) {
        // With a limit of 20 the statement may give 21 rows; the 21st only sets more and is not
        // returned.
        if (static_cast<int>(result.verses.size()) == limit) {
            result.more = true;
            break;
        }
        result.verses.push_back(verse_from(search_));
    }
    // Needed above all after the break, which leaves the statement in the middle of its rows.
    sqlite3_reset(search_);
    return result;
}

}  // namespace orvanel
