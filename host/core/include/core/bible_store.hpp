#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/bible_model.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace orvanel {

// One installed Bible: a SQLite database of ours, read-only once it is in bibles/. The schema
// (bible_build.cpp has it whole):
//
//   bible     (name, abbreviation, language, format, source_file, imported_ms): one row
//   books     (position PRIMARY KEY, id UNIQUE, name, chapters)
//   chapters  (book, chapter, verses, last_verse), PRIMARY KEY (book, chapter)
//   verses    (id PRIMARY KEY = book * 1,000,000 + chapter * 1,000 + verse, book, chapter,
//              verse, label, text)
//   verses_fts  FTS5 over verses.text (external content), tokenizer unicode61 with
//              remove_diacritics 2, kept by triggers in the transaction that writes the rows
//
// The verse's id orders the whole Bible, so a passage across chapters is one range of ids.

/// PRAGMA application_id of our databases: "OrBb".
inline constexpr std::int32_t bible_application_id = 0x4F724262;
/// PRAGMA user_version: the schema's version. A newer one is listed as unreadable, not guessed.
inline constexpr int bible_schema_version = 1;

/// The id of a verse in the store, from its book's position, chapter and verse.
constexpr std::int64_t verse_key(int book_position, int chapter, int verse) noexcept {
    return std::int64_t{book_position} * 1'000'000 + std::int64_t{chapter} * 1'000 + verse;
}

/// Why a file of bibles/ cannot be opened as a Bible. The words are what the page shows beside
/// the file's name.
enum class bible_file_problem {
    none,
    unreadable,  // "unreadable": the system would not open or read it
    not_ours,    // "not-a-bible-database": no database, or not one this program wrote
    newer,       // "newer-version": written by a later version of the program
    damaged,     // "damaged": a database of ours whose contents cannot be read
};

std::string_view file_problem_code(bible_file_problem problem) noexcept;

/// A chapter as the store counts it.
struct chapter_outline {
    int chapter = 0;
    /// Verses there; fewer than last_verse when the file leaves some out.
    int verses = 0;
    int last_verse = 0;
};

/// A book with its chapters.
struct book_outline {
    bible_book book;
    std::vector<chapter_outline> chapters;
};

/// Verses a query gives, or why it gives none.
struct verses_result {
    bible_problem problem = bible_problem::none;
    std::vector<bible_verse> verses;
    /// A search found more than it gives.
    bool more = false;
};

/// The words a user typed, as an FTS5 query that holds no FTS5 syntax of theirs: each word
/// (split at white space) quoted as an FTS5 string, quotes doubled, words with no letter or
/// digit left out, at most 32 words. Empty when no word is left.
std::string fts_query_for_words(std::string_view words);

class bible_database {
  public:
    /// Opens an installed Bible read-only. On failure `problem` says why and nothing is open.
    static std::unique_ptr<bible_database> open(const std::filesystem::path& path,
                                                bible_file_problem& problem);

    bible_database(const bible_database&) = delete;
    bible_database& operator=(const bible_database&) = delete;
    bible_database(bible_database&&) = delete;
    bible_database& operator=(bible_database&&) = delete;
    ~bible_database();

    // What was read at opening: never changes, so it needs no lock.
    [[nodiscard]] const bible_info& info() const noexcept { return info_; }
    [[nodiscard]] const std::string& source_file() const noexcept { return source_file_; }
    [[nodiscard]] std::int64_t imported_ms() const noexcept { return imported_ms_; }
    [[nodiscard]] const std::vector<book_outline>& outline() const noexcept { return outline_; }
    [[nodiscard]] std::vector<bible_book> books() const;
    [[nodiscard]] std::uint64_t verse_count() const noexcept { return verse_count_; }
    /// The book of that stable id ("John"), or nullptr.
    [[nodiscard]] const book_outline* book(std::string_view id) const noexcept;

    // Queries. Each takes the database's lock, so one database may be shared between threads;
    // they then take turns.

    /// Every verse of a chapter, in order; unknown_book for a book the Bible does not have, and
    /// no verses for a chapter it does not have.
    [[nodiscard]] verses_result chapter(std::string_view book, int chapter) const;
    /// The verses of the ranges, range after range, each in order: at most max_passage_verses
    /// in all, else passage_too_long and none.
    [[nodiscard]] verses_result passage(const std::vector<passage_range>& ranges) const;
    /// Verses holding every word, blind to case and accents, best first (bm25): at most `limit`
    /// (max_search_verses), with `more` set when there were more.
    [[nodiscard]] verses_result search(std::string_view words, int limit = max_search_verses) const;

  private:
    bible_database() = default;

    sqlite3* db_ = nullptr;
    mutable std::mutex lock_;
    sqlite3_stmt* range_ = nullptr;
    sqlite3_stmt* count_ = nullptr;
    sqlite3_stmt* search_ = nullptr;
    bible_info info_;
    std::string source_file_;
    std::int64_t imported_ms_ = 0;
    std::vector<book_outline> outline_;
    std::uint64_t verse_count_ = 0;

    [[nodiscard]] const book_outline* book_at(int position) const noexcept;
    void read_range(std::int64_t from, std::int64_t to, std::vector<bible_verse>& out) const;
    [[nodiscard]] bible_verse verse_from(sqlite3_stmt* row) const;
};

}  // namespace orvanel
