#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "core/atomic_file.hpp"
#include "core/bounded_file.hpp"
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

/// One file of a folder as a read found it.
struct file_reading {
    /// The file's name as it is on disk: bytes, which need not be UTF-8 (a name copied from a
    /// Latin-1 ZIP or USB stick). It is shown as text with the bad bytes replaced, never changed.
    std::string name;
    /// Nothing by that name was there when it was read.
    bool gone = false;
    file_stamp stamp;
    /// Last modification, in milliseconds since 1970-01-01 UTC.
    std::int64_t modified_ms = 0;
    /// The hymn (its identity always set), or why the file cannot be read: a file over the
    /// limits a hymn is held to anywhere else (over_limits) is one the editor could not save.
    std::variant<own_hymn, unreadable_reason> content = unreadable_reason::unreadable;
    /// The identity is derived from the file name: the file carries none of ours.
    bool identity_from_name = false;
};

/// Reads the file `name` of `folder`. It touches nothing but that file, and no state of a
/// hymn_folder, so it may run on another thread.
file_reading read_folder_file(const std::filesystem::path& folder, const std::string& name);

/// Whether a file of that name is one of the folder's hymns: `*.xml`, no dot-file.
bool names_a_hymn_file(std::string_view name) noexcept;

/// The names of the hymn files of `folder` (names_a_hymn_file), in their bytes' order.
std::vector<std::string> hymn_file_names(const std::filesystem::path& folder);

/// Reads every hymn file of `folder`, by name; files gone between the listing and the read are
/// left out. Like read_folder_file, it may run on another thread, and it reads on several
/// (reading_threads): 5,000 hymns take some 150 ms on one.
std::vector<file_reading> read_folder(const std::filesystem::path& folder);

/// What an operation on the folder came to. `problem` is empty on success; otherwise a word for
/// the page: "unknown-file" (no such handle, a handle of the other folder, or a file that is gone),
/// "unreadable" (the file cannot be read as a hymn, so it is left alone), a word of
/// hymn_problem(), "disk-full" (no room left on the disk, or in the user's quota, with `error`),
/// or "io" (the system refused otherwise, with `error`).
struct folder_outcome {
    std::string problem;
    std::error_code error;
    /// The file written, or the file's handle where it was moved to.
    file_handle handle = 0;
    /// "Manter esta": the other copies, by their new handles in the trash (so each can be
    /// restored); a save over another program's file: the copy of its original in the trash.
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

    /// The handle of the file `name` of `place`: the same for as long as the program runs, and
    /// never another file's.
    file_handle handle_of(folder_place place, const std::string& name);

    /// The place and name of a handle's file; nothing for a handle never given.
    [[nodiscard]] const std::pair<folder_place, std::string>* file_of(file_handle handle) const;

    /// The handle given to the file `name` of `place`, if one was.
    [[nodiscard]] std::optional<file_handle> known_handle(folder_place place,
                                                          std::string_view name) const;

    /// Every handle given to a file of `place`, in the order of the files' names (a file gone
    /// keeps its handle).
    [[nodiscard]] std::vector<file_handle> handles_in(folder_place place) const;

    /// The hymn that the file of `handle` holds now (read again), when it is one of the hymns'
    /// folder that can be read.
    [[nodiscard]] std::optional<own_hymn> hymn_at(file_handle handle) const;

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

    /// Moves `copies`, the other files with the identity of `handle`, to the trash ("Manter
    /// esta"). Whoever calls it knows the copies: the folder itself reads no file it need not.
    folder_outcome keep_only(file_handle handle, const std::vector<file_handle>& copies);

  private:
    std::filesystem::path hymns_;
    std::filesystem::path trash_;
    file_operations& files_;
    std::string program_;
    std::map<file_handle, std::pair<folder_place, std::string>> names_;
    /// By place and name, the names those of names_: a library of thousands keeps each once.
    std::map<std::pair<folder_place, std::string_view>, file_handle> handles_;
    file_handle next_handle_ = 1;

    [[nodiscard]] const std::filesystem::path& folder_of(folder_place place) const noexcept;
    [[nodiscard]] std::vector<std::string> names_in(folder_place place) const;
    folder_outcome write_new(folder_place place, const std::string& name, std::string_view bytes);
    folder_outcome move(folder_place from, const std::string& name, folder_place to);
};

}  // namespace orvanel
