/*
 * Writes a Bible into an SQLite file inside one transaction. The constructor opens the file,
 * applies the settings, begins the transaction and creates the tables; verses then arrive one at a
 * time through a prepared insert, and finish adds what depends on the whole text, commits and
 * closes. Errors are not thrown: the first one is kept in problem_ and detail_, and after it the
 * later steps return false without touching the database. A caller must therefore look at
 * problem() after construction, and finish is the last call.
 */
#include "bible_build.hpp"

#include <chrono>
#include <string>

#include <sqlite3.h>

#include "core/bible_store.hpp"
#include "sqlite_handles.hpp"

namespace orvanel {
namespace {

// The database is a temporary file until it is whole, then renamed into place: its atomicity
// is the rename's, so SQLite keeps no journal and leaves the flushing to us (one fsync of the
// file before the rename).
constexpr const char* build_settings =
    "PRAGMA journal_mode = OFF;"
    "PRAGMA synchronous = OFF;"
    "PRAGMA locking_mode = EXCLUSIVE;"
    "PRAGMA temp_store = MEMORY;"
    "PRAGMA cache_size = -32768;";

// The search index keeps no copy of the text: it reads verses by rowid, so the triggers must
// mirror each change. FTS5 removes an entry by being given the old text again, and a text that
// differs from what was indexed would corrupt the index. That is why the update trigger deletes
// with old.text before it inserts new.text.
constexpr const char* schema = R"sql(
CREATE TABLE bible (
    name TEXT NOT NULL,
    abbreviation TEXT NOT NULL,
    language TEXT NOT NULL,
    format TEXT NOT NULL,
    source_file TEXT NOT NULL,
    imported_ms INTEGER NOT NULL
);
CREATE TABLE books (
    position INTEGER PRIMARY KEY,
    id TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    chapters INTEGER NOT NULL
);
CREATE TABLE chapters (
    book INTEGER NOT NULL,
    chapter INTEGER NOT NULL,
    verses INTEGER NOT NULL,
    last_verse INTEGER NOT NULL,
    PRIMARY KEY (book, chapter)
) WITHOUT ROWID;
CREATE TABLE verses (
    id INTEGER PRIMARY KEY,
    book INTEGER NOT NULL,
    chapter INTEGER NOT NULL,
    verse INTEGER NOT NULL,
    label TEXT NOT NULL,
    text TEXT NOT NULL
);
CREATE VIRTUAL TABLE verses_fts USING fts5(
    text, content = 'verses', content_rowid = 'id',
    tokenize = 'unicode61 remove_diacritics 2'
);
CREATE TRIGGER verses_inserted AFTER INSERT ON verses BEGIN
    INSERT INTO verses_fts (rowid, text) VALUES (new.id, new.text);
END;
CREATE TRIGGER verses_deleted AFTER DELETE ON verses BEGIN
    INSERT INTO verses_fts (verses_fts, rowid, text) VALUES ('delete', old.id, old.text);
END;
CREATE TRIGGER verses_updated AFTER UPDATE ON verses BEGIN
    INSERT INTO verses_fts (verses_fts, rowid, text) VALUES ('delete', old.id, old.text);
    INSERT INTO verses_fts (rowid, text) VALUES (new.id, new.text);
END;
)sql";

// The id comes from book, chapter and verse, so a second part of the same verse conflicts and is
// joined with a space: "In the beginning" then "God created" gives "In the beginning God created".
// The label of the first part stays. The update also fires verses_updated, which reindexes the
// joined text.
constexpr const char* insert_verse =
    "INSERT INTO verses (id, book, chapter, verse, label, text) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"
    " ON CONFLICT (id) DO UPDATE SET text = verses.text || ' ' || excluded.text";

}  // namespace

bible_build::bible_build(const std::filesystem::path& path, std::uint64_t max_bytes) {
    // There is no SQLITE_OPEN_CREATE flag, so the file has to exist already. NOMUTEX means that
    // one connection must not be used by two threads at once.
    const int opened =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        fail(opened);
        return;
    }
    // Failures then carry their detailed code; fail() masks it down to the primary one when it
    // sorts them.
    sqlite3_extended_result_codes(db_, 1);
    // These have to run before BEGIN: SQLite does not change the journal mode or the synchronous
    // level inside a transaction.
    if (!run(build_settings)) {
        return;
    }
    // The limit is set in pages, counted here as 4096 bytes each, and the extra one covers the
    // remainder: 10,000,000 bytes give 2441 + 1 = 2442 pages. Going past it makes SQLite return
    // SQLITE_FULL, which fail() reports as disk_full.
    if (max_bytes > 0) {
        const auto pages = std::to_string(max_bytes / 4096 + 1);
        if (!run(("PRAGMA max_page_count = " + pages + ";").c_str())) {
            return;
        }
    }
    const auto identity = "PRAGMA application_id = " + std::to_string(bible_application_id) +
                          "; PRAGMA user_version = " + std::to_string(bible_schema_version) + ";";
    if (!run(identity.c_str()) || !run("BEGIN;") || !run(schema)) {
        return;
    }
    // Prepared after the schema, since the verses table must exist for the statement to compile.
    // It is reused for each verse.
    const int prepared =
        sqlite3_prepare_v3(db_, insert_verse, -1, SQLITE_PREPARE_PERSISTENT, &insert_, nullptr);
    if (prepared != SQLITE_OK) {
        fail(prepared);
    }
}

bible_build::~bible_build() {
    close();
}

// Can run after finish or after a failed constructor: SQLite ignores a null statement or
// connection, and both pointers are cleared here.
void bible_build::close() noexcept {
    sqlite3_finalize(insert_);
    insert_ = nullptr;
    // Closing with the transaction open rolls it back; with no journal that leaves whatever
    // pages were written, in a file the caller removes.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Keeps the first problem, as later ones tend to be its consequences. Returns false so that
// callers can write "ok || fail(status)".
bool bible_build::fail(int code) {
    if (problem_ == bible_problem::none) {
        // An extended code holds the primary one in its low byte: SQLITE_IOERR_WRITE is 778, and
        // 778 & 0xFF is 10, SQLITE_IOERR.
        const int primary = code & 0xFF;
        problem_ = primary == SQLITE_FULL ? bible_problem::disk_full : bible_problem::io;
        // Without a connection, as after the close in finish, only the general text for the code
        // is available.
        detail_ = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    }
    return false;
}

bool bible_build::run(const char* sql) {
    if (problem_ != bible_problem::none) {
        return false;
    }
    const int status = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    return status == SQLITE_OK || fail(status);
}

bool bible_build::add_verse(int book_position, int chapter, int verse, std::string_view label,
                            std::string_view text) {
    if (problem_ != bible_problem::none) {
        return false;
    }
    sqlite3_bind_int64(insert_, 1, verse_key(book_position, chapter, verse));
    sqlite3_bind_int(insert_, 2, book_position);
    sqlite3_bind_int(insert_, 3, chapter);
    sqlite3_bind_int(insert_, 4, verse);
    sqlite_bind_text(insert_, 5, label);
    sqlite_bind_text(insert_, 6, text);
    const int status = sqlite3_step(insert_);
    // Reset at once, also after an error, so that the statement can be bound again and holds
    // nothing open at the commit.
    sqlite3_reset(insert_);
    return status == SQLITE_DONE || fail(status);
}

bool bible_build::finish(const bible_info& info, const std::vector<bible_book>& books,
                         std::string_view source_file) {
    if (problem_ != bible_problem::none) {
        return false;
    }
    sqlite3_stmt* book = nullptr;
    int status = sqlite3_prepare_v2(
        db_, "INSERT INTO books (position, id, name, chapters) VALUES (?1, ?2, ?3, ?4)", -1, &book,
        nullptr);
    // status carries the prepare's result into the first round and each step's result into the
    // next. With no books it is still SQLITE_OK afterwards, which is why both OK and DONE count as
    // success below. A repeated position or id breaks a constraint and ends the loop.
    for (const auto& entry : books) {
        if (status != SQLITE_OK && status != SQLITE_DONE) {
            break;
        }
        sqlite3_bind_int(book, 1, entry.position);
        sqlite_bind_text(book, 2, entry.id);
        sqlite_bind_text(book, 3, entry.name);
        sqlite3_bind_int(book, 4, entry.chapters);
        status = sqlite3_step(book);
        sqlite3_reset(book);
    }
    sqlite3_finalize(book);
    if (status != SQLITE_OK && status != SQLITE_DONE) {
        return fail(status);
    }
    sqlite3_stmt* row = nullptr;
    status = sqlite3_prepare_v2(db_,
                                "INSERT INTO bible (name, abbreviation, language, format, "
                                "source_file, imported_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                                -1, &row, nullptr);
    if (status == SQLITE_OK) {
        sqlite_bind_text(row, 1, info.name);
        sqlite_bind_text(row, 2, info.abbreviation);
        sqlite_bind_text(row, 3, info.language);
        sqlite_bind_text(row, 4, format_code(info.format));
        sqlite_bind_text(row, 5, source_file);
        sqlite3_bind_int64(row, 6,
                           std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count());
        status = sqlite3_step(row);
    }
    sqlite3_finalize(row);
    // Here DONE alone is success: a failed prepare skips the step and arrives with its own error
    // code.
    if (status != SQLITE_DONE) {
        return fail(status);
    }
    // One b-tree for the index rather than the segments of the inserts: the searches read less.
    if (!run("INSERT INTO chapters (book, chapter, verses, last_verse)"
             " SELECT book, chapter, count(*), max(verse) FROM verses GROUP BY book, chapter;"
             "INSERT INTO verses_fts (verses_fts) VALUES ('optimize');"
             "COMMIT;")) {
        return false;
    }
    // sqlite3_close refuses while a statement is still open, so the insert is finalized first.
    sqlite3_finalize(insert_);
    insert_ = nullptr;
    const int closed = sqlite3_close(db_);
    db_ = nullptr;
    return closed == SQLITE_OK || fail(closed);
}

}  // namespace orvanel
