#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bible_library.hpp"
#include "core/bible_store.hpp"
#include "protocol/messages.hpp"

namespace orvanel {

// The Bibles' replies and events as the pages read them (the messages are the table's rows:
// bibles, bible-books, bible-chapter, bible-passage, bible-search, bible-import...,
// bible-remove). Pure, so that the table of cases holds their exact text.

/// What one file of an import came to, as the page is told.
struct bible_import_file {
    /// The file's name, for display only.
    std::string file;
    /// "" when installed; otherwise the problem's word ("conflict", "not-a-bible" ...).
    std::string problem;
    /// The Bible installed or, with a conflict, the one already there.
    std::string name;
    /// With a conflict: the handle of the file held back for the user's answer.
    std::optional<std::uint64_t> pending;
};

/// The ranges a page asked for, as the store's queries take them.
std::vector<passage_range> passage_ranges(const std::vector<bible_range>& ranges);

/// The word the page knows a problem of an unreadable file of bibles/ by.
std::string_view unreadable_word(bible_file_problem problem) noexcept;

std::string bibles_reply(const bible_listing& listing);
/// The Bible's name and its books, each with its chapters' last verses (0 for a chapter the
/// file lacks).
std::string bible_books_reply(const bible_info& info, const std::vector<book_outline>& outline);
std::string bible_verses_reply(const verses_result& result);
std::string bible_imported_reply(const std::vector<bible_import_file>& files);
std::string bible_removed_reply(std::string_view trashed);

std::string bible_import_progress_event(std::string_view file, std::int64_t done,
                                        std::int64_t files, std::uint64_t read,
                                        std::uint64_t total);
std::string bibles_changed_event();

}  // namespace orvanel
