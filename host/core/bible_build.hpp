#pragma once

// Building a Bible's database: the schema, the verses as the reader gives them, and the rest
// once the file has been read, all in one transaction. Used by bible_library.cpp only.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/bible_model.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace orvanel {

class bible_build {
  public:
    /// Opens (creating) the database at `path`, which should be an empty file of ours, and
    /// begins the transaction. `max_bytes` bounds the database (0: no bound): past it a write
    /// fails as on a full disk.
    bible_build(const std::filesystem::path& path, std::uint64_t max_bytes);
    bible_build(const bible_build&) = delete;
    bible_build& operator=(const bible_build&) = delete;
    bible_build(bible_build&&) = delete;
    bible_build& operator=(bible_build&&) = delete;
    /// Closes the database; what was not finished is rolled back (the caller removes the file).
    ~bible_build();

    /// none, or why the database could not be written (disk_full, io).
    [[nodiscard]] bible_problem problem() const noexcept { return problem_; }
    [[nodiscard]] const std::string& detail() const noexcept { return detail_; }

    /// A verse; one that is there already gets the text appended (a verse in parts).
    bool add_verse(int book_position, int chapter, int verse, std::string_view label,
                   std::string_view text);
    /// The books, the chapters, the Bible's row; the index merged; committed and closed.
    bool finish(const bible_info& info, const std::vector<bible_book>& books,
                std::string_view source_file);

  private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    bible_problem problem_ = bible_problem::none;
    std::string detail_;

    bool run(const char* sql);
    bool fail(int code);
    void close() noexcept;
};

}  // namespace orvanel
