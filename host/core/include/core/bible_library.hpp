#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/atomic_file.hpp"
#include "core/bible_model.hpp"
#include "core/bible_store.hpp"

namespace orvanel {

// The installed Bibles: one database per Bible in `bibles/` of the data folder, with `trash/`
// beside it (shared with the own hymns). Every name there is chosen here; the page names a
// Bible only by the file name a listing gave it.
//
// Threads: a bible_library holds nothing that changes, so any thread may call it, an import on
// one while another lists or opens. An import writes only its own temporary file until the
// rename that puts it in place (which never replaces a file), and each opened Bible has its own
// connection.

/// A Bible found in bibles/.
struct installed_bible {
    std::string file_name;
    bible_info info;
    std::vector<bible_book> books;
    std::uint64_t verses = 0;
};

/// A file of bibles/ that is no Bible we can open, with the reason (file_problem_code); it is
/// left as it is.
struct unreadable_bible_file {
    std::string file_name;
    bible_file_problem problem = bible_file_problem::unreadable;
};

struct bible_listing {
    /// By name, then file name.
    std::vector<installed_bible> bibles;
    std::vector<unreadable_bible_file> unreadable;
};

/// What to do when a Bible of the same name and abbreviation is installed.
enum class conflict_choice {
    ask,        // stop and report the conflict, before the file is read further
    replace,    // "Substituir": the new one in place, the old one(s) moved to trash/
    keep_both,  // "Manter as duas": the new one beside, under a name of its own
};

struct bible_import_request {
    std::filesystem::path source;
    conflict_choice choice = conflict_choice::ask;
    /// Bytes read of the file's size (bible_read_options::progress).
    std::function<void(std::uint64_t read, std::uint64_t total)> progress;
    /// Set from any thread to stop the import; nothing of it is kept.
    const std::atomic<bool>* cancel = nullptr;
    /// A bound on the database built, in bytes (0: none): past it the import fails as on a full
    /// disk. For a caller that knows the free space, and for the tests.
    std::uint64_t max_database_bytes = 0;
};

struct bible_import_outcome {
    /// none when the Bible is installed.
    bible_problem problem = bible_problem::none;
    /// The system's error behind io, disk_full or unreadable, when there is one.
    std::error_code error;
    /// libxml2's or SQLite's words, for the log.
    std::string detail;
    /// The Bible installed.
    installed_bible bible;
    /// With conflict: the Bibles already there of that name and abbreviation.
    std::vector<installed_bible> conflicts;
    /// With replace: the replaced files' names in trash/.
    std::vector<std::string> trashed;
};

/// What removing a Bible came to.
struct bible_remove_outcome {
    bible_problem problem = bible_problem::none;  // none, unknown_bible or io
    std::error_code error;
    /// The file's name in trash/.
    std::string trashed;
};

/// The extension of our databases in bibles/.
inline constexpr std::string_view bible_file_extension = ".sqlite";

class bible_library {
  public:
    bible_library(const std::filesystem::path& data_folder,
                  file_operations& files = system_file_operations());

    [[nodiscard]] const std::filesystem::path& bibles_path() const noexcept { return bibles_; }
    [[nodiscard]] const std::filesystem::path& trash_path() const noexcept { return trash_; }

    /// At start: makes bibles/ and trash/ when missing and removes the temporary files an import
    /// that was killed left in bibles/. Returns their names.
    std::vector<std::string> prepare(std::error_code& error) const;

    /// At start, in the one instance that imports: removes the temporary files an import that
    /// was killed left in bibles/, making nothing when the folder is not there. Returns their
    /// names.
    [[nodiscard]] std::vector<std::string> sweep_leftovers() const;

    /// Every `*.sqlite` of bibles/ (dot-files, and so our temporaries, aside).
    [[nodiscard]] bible_listing list() const;

    /// Reads the file, builds its database in a temporary file of bibles/ and renames it into
    /// place. A refused, cancelled or failed import leaves nothing in bibles/.
    [[nodiscard]] bible_import_outcome import(const bible_import_request& request) const;

    /// "Remover": moves the Bible's file to trash/, under a name free there.
    [[nodiscard]] bible_remove_outcome remove(std::string_view file_name) const;

    /// Opens an installed Bible for queries, with a connection of its own; nullptr with
    /// `problem` set when it cannot be (unreadable for a name that is no `*.sqlite` file of
    /// bibles/: a path, a dot-file, a link).
    [[nodiscard]] std::unique_ptr<bible_database> open(std::string_view file_name,
                                                       bible_file_problem& problem) const;

  private:
    std::filesystem::path bibles_;
    std::filesystem::path trash_;
    file_operations& files_;

    [[nodiscard]] bool is_bible_file_name(std::string_view file_name) const;
};

}  // namespace orvanel
