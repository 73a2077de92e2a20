#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "core/atomic_file.hpp"
#include "core/openlyrics.hpp"
#include "core/own_hymn.hpp"

namespace orvanel {

// The church's own hymns on disk: one OpenLyrics file per hymn in `hymns/` of the data folder,
// and `trash/` beside it for deleted hymns and for the originals of files another program wrote.
// Nothing here writes anywhere else, and every file name is derived (core/file_names.hpp): the page
// names a file only by a handle, which it cannot turn into a path.

enum class folder_place { hymns, trash };

/// An opaque number for a file of one of the two folders, valid while the program runs. The
/// same file keeps its handle across scans; a handle is never given to another file.
using file_handle = std::uint64_t;

/// One file of a folder as a scan found it.
struct folder_file {
    file_handle handle = 0;
    /// Shown beside the hymn (and in a notice about a file that cannot be read).
    std::string file_name;
    /// Last modification, in milliseconds since 1970-01-01 UTC.
    std::int64_t modified_ms = 0;
    /// The hymn (its identity always set), or why the file cannot be read.
    std::variant<own_hymn, unreadable_reason> content;
    /// The identity is derived from the file name: the file carries none of ours.
    bool identity_from_name = false;
    /// Other files of the folder with the same identity (copies a sync tool or a user made).
    std::vector<file_handle> same_identity;
};

/// One file of a folder as it was read, before the folder gives it a handle.
struct read_folder_file {
    std::string file_name;
    std::int64_t modified_ms = 0;
    std::variant<own_hymn, unreadable_reason> content;
    bool identity_from_name = false;
};

/// Reads every `*.xml` of `folder` (dot-files aside), by file name. It touches nothing but those
/// files, and no state of a hymn_folder, so it may run on another thread while the program
/// starts: 1,000 hymns take some 60 ms to read.
std::vector<read_folder_file> read_folder(const std::filesystem::path& folder);

/// What an operation on the folder came to. `problem` is empty on success; otherwise a word for
/// the page: "unknown-file" (no such handle, a handle of the other folder, or a file that is gone),
/// "unreadable" (the file cannot be read as a hymn, so it is left alone), a word of
/// hymn_problem(), or "io" (the system refused, with `error`).
struct folder_outcome {
    std::string problem;
    std::error_code error;
    /// The file written, or the file's handle where it was moved to.
    file_handle handle = 0;
    /// "Manter esta": the other copies, by their new handles in the trash (so each can be
    /// restored).
    std::vector<file_handle> moved;

    [[nodiscard]] bool ok() const noexcept { return problem.empty(); }
};

class hymn_folder {
  public:
    /// `data_folder` is the program's data folder; `program` names this program and its version
    /// in the files it writes ("Orvanel 0.1.0").
    hymn_folder(const std::filesystem::path& data_folder, file_operations& files,
                std::string program);

    [[nodiscard]] const std::filesystem::path& hymns_path() const noexcept { return hymns_; }
    [[nodiscard]] const std::filesystem::path& trash_path() const noexcept { return trash_; }

    /// At start: makes both folders when they are missing and removes the temporary files a
    /// crash left in them. Returns the names removed.
    std::vector<std::string> prepare(std::error_code& error);

    /// Every `*.xml` of the folder (dot-files and our temporaries aside), by file name.
    std::vector<folder_file> scan(folder_place place);

    /// What read_folder() found in the folder of `place`, as scan() lists it: with the files'
    /// handles and their copies.
    std::vector<folder_file> adopt(folder_place place, std::vector<read_folder_file> files);

    /// Keeps a new hymn under a name derived from its title; gives it an identity when it has
    /// none.
    folder_outcome create(own_hymn hymn);

    /// Writes `hymn` over the file of `handle`, which keeps its name. A file this program did not
    /// write (no identity of ours, or last written by another program) is first copied to the
    /// trash; a file that cannot be read is left alone. A hymn without an identity takes the
    /// file's.
    folder_outcome save(file_handle handle, own_hymn hymn);

    /// Moves a hymn's file to the trash under a name not taken there ("Apagar").
    folder_outcome move_to_trash(file_handle handle);

    /// Moves a file of the trash back to the hymns under a name not taken there ("Restaurar",
    /// "Desfazer").
    folder_outcome restore(file_handle trash_handle);

    /// Moves every other file with the identity of `handle` to the trash ("Manter esta").
    folder_outcome keep_only(file_handle handle);

  private:
    std::filesystem::path hymns_;
    std::filesystem::path trash_;
    file_operations& files_;
    std::string program_;
    std::map<std::pair<folder_place, std::string>, file_handle> handles_;
    std::map<file_handle, std::pair<folder_place, std::string>> names_;
    file_handle next_handle_ = 1;

    file_handle handle_for(folder_place place, const std::string& name);
    [[nodiscard]] const std::filesystem::path& folder_of(folder_place place) const noexcept;
    [[nodiscard]] std::vector<std::string> names_in(folder_place place) const;
    folder_outcome write_new(folder_place place, const std::string& name, std::string_view bytes);
    folder_outcome move(folder_place from, const std::string& name, folder_place to);
};

}  // namespace orvanel
