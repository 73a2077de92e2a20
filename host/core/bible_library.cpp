/*
 * Keeps each installed Bible as one database file in a "bibles" folder and moves removed ones to a
 * "trash" folder beside it. An import reads the source through a sink into a database under a
 * temporary name, flushes it, and only then renames it, so the final name appears once the
 * database is complete. The folder is the only record of what is installed: a listing opens the
 * files again each time. Opening and removing take a bare file name, which must pass
 * is_bible_file_name before the file is touched.
 */
#include "core/bible_library.hpp"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bible_build.hpp"
#include "core/bible_reader.hpp"
#include "core/file_names.hpp"

namespace orvanel {
namespace {

constexpr std::string_view fallback_stem = "biblia";
// Bounds the loops that pick a file name: a name that turns out to be taken costs one attempt, and
// the sixteenth collision is reported as an error.
constexpr int name_attempts = 16;

// The result can be short: a folder that can't be opened gives an empty list, and an error midway
// keeps the names found so far. For picking a free name that is enough, as the rename still
// refuses a taken one.
std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry{folder, error}, end; !error && entry != end;
         entry.increment(error)) {
        names.push_back(entry->path().filename().string());
    }
    return names;
}

// lstat does not follow links, so a symbolic link is refused even when it points at a regular
// file; a missing path gives false too.
bool is_plain_file(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bible_problem problem_of(std::error_code error) {
    return error == std::errc::no_space_on_device ? bible_problem::disk_full : bible_problem::io;
}

// The verses go to the database; the info is where a conflict is seen, before the rest of the
// file is read.
class import_sink final : public bible_sink {
  public:
    // Holds references only: the build and the library must outlive the sink.
    import_sink(bible_build& build, conflict_choice choice, const bible_library& library)
        : build_{build}, choice_{choice}, library_{library} {}

    // Returning false stops the read. A conflict needs both the name and the abbreviation to be
    // equal, so the same name under another abbreviation is a separate Bible. With replace, the
    // matches are only recorded here and the read goes on; import moves them away at the end.
    bool on_info(const bible_info& info) override {
        if (choice_ == conflict_choice::keep_both) {
            return true;
        }
        // The temporary listing lives until the loop ends, because the range is bound to a member
        // of it, so its entries can be moved out.
        for (auto& bible : library_.list().bibles) {
            if (bible.info.name == info.name && bible.info.abbreviation == info.abbreviation) {
                conflicts_.push_back(std::move(bible));
            }
        }
        if (choice_ == conflict_choice::ask && !conflicts_.empty()) {
            conflict_ = true;
            return false;
        }
        return true;
    }

    bool on_verse(int book_position, int chapter, int verse, std::string_view label,
                  std::string_view text) override {
        return build_.add_verse(book_position, chapter, verse, label, text);
    }

    // True only when the choice was to ask; with replace, conflicts() can hold entries while this
    // stays false.
    [[nodiscard]] bool conflict() const noexcept { return conflict_; }
    std::vector<installed_bible>& conflicts() noexcept { return conflicts_; }

  private:
    bible_build& build_;
    conflict_choice choice_;
    const bible_library& library_;
    bool conflict_ = false;
    std::vector<installed_bible> conflicts_;
};

// Moves `name` from `from` to `to` under a name free there, never over a file.
bible_remove_outcome move_file(file_operations& files, const std::filesystem::path& from,
                               const std::string& name, const std::filesystem::path& to) {
    bible_remove_outcome out;
    std::error_code error;
    std::filesystem::create_directories(to, error);
    if (error) {
        out.problem = bible_problem::io;
        out.error = error;
        return out;
    }
    auto taken = names_in(to);
    // Needs a name that ends with the extension, or the subtraction would be wrong. Both callers
    // pass names that met this check, in list() or in is_bible_file_name.
    const auto stem = std::string_view{name}.substr(0, name.size() - bible_file_extension.size());
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        const auto target = file_name_for_text(stem, bible_file_extension, fallback_stem, taken);
        error = files.rename(from / name, to / target, false);
        if (!error) {
            // The folder that gained the name is synced before the one that lost it, so the new
            // entry is asked onto the disk first.
            files.sync_directory(to);
            files.sync_directory(from);
            out.trashed = target;
            return out;
        }
        // Another name helps only against a collision; any other error would come back, so it ends
        // the loop.
        if (error != std::errc::file_exists) {
            break;
        }
        taken.push_back(target);
    }
    out.problem = bible_problem::io;
    out.error = error;
    return out;
}

}  // namespace

bible_library::bible_library(const std::filesystem::path& data_folder, file_operations& files)
    : bibles_{data_folder / "bibles"}, trash_{data_folder / "trash"}, files_{files} {}

// Both folders must exist before the sweep. An empty result can mean nothing was swept or a folder
// could not be made; only `error` tells them apart.
std::vector<std::string> bible_library::prepare(std::error_code& error) const {
    error.clear();
    for (const auto& folder : {bibles_, trash_}) {
        std::filesystem::create_directories(folder, error);
        if (error) {
            return {};
        }
    }
    return sweep_temporary_files(files_, bibles_);
}

std::vector<std::string> bible_library::sweep_leftovers() const {
    return sweep_temporary_files(files_, bibles_);
}

// The size must exceed the extension's, so a bare extension is no Bible name. A slash could lead
// out of the folder, and a null byte would cut the path short when passed as a C string. The disk
// is asked last, once the name itself has passed.
bool bible_library::is_bible_file_name(std::string_view file_name) const {
    return file_name.size() > bible_file_extension.size() && !file_name.starts_with('.') &&
           file_name.ends_with(bible_file_extension) &&
           file_name.find('/') == std::string_view::npos &&
           file_name.find('\0') == std::string_view::npos &&
           is_plain_file(bibles_ / std::string{file_name});
}

// A file with the right extension that can't be opened is reported with its problem instead of
// being dropped. The stable sort by Bible name keeps the earlier file name order among equals:
// files "a" and "b" both named "X" stay in that order.
bible_listing bible_library::list() const {
    bible_listing out;
    auto names = names_in(bibles_);
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        if (name.starts_with('.') || !name.ends_with(bible_file_extension)) {
            continue;
        }
        if (!is_plain_file(bibles_ / name)) {
            out.unreadable.push_back({name, bible_file_problem::unreadable});
            continue;
        }
        bible_file_problem problem = bible_file_problem::none;
        const auto bible = bible_database::open(bibles_ / name, problem);
        if (!bible) {
            out.unreadable.push_back({name, problem});
            continue;
        }
        out.bibles.push_back({name, bible->info(), bible->books(), bible->verse_count()});
    }
    std::stable_sort(out.bibles.begin(), out.bibles.end(),
                     [](const installed_bible& a, const installed_bible& b) {
                         return a.info.name < b.info.name;
                     });
    return out;
}

bible_import_outcome bible_library::import(const bible_import_request& request) const {
    bible_import_outcome out;
    // Returns a copy of `out`, so a detail or conflicts stored before the call reach the caller
    // too.
    const auto fail = [&](bible_problem problem, std::error_code error = {}) {
        out.problem = problem;
        out.error = error;
        return out;
    };
    // What can be told from the file's size and kind is refused before anything is written.
    struct stat source {};
    // stat follows links, unlike is_plain_file, so a link to a regular file can be imported.
    if (::stat(request.source.c_str(), &source) != 0 || !S_ISREG(source.st_mode)) {
        return fail(bible_problem::unreadable, {errno, std::generic_category()});
    }
    if (static_cast<std::uint64_t>(source.st_size) > max_bible_file_bytes) {
        return fail(bible_problem::too_large);
    }
    std::error_code error;
    std::filesystem::create_directories(bibles_, error);
    if (error) {
        return fail(problem_of(error), error);
    }
    std::filesystem::path temporary;
    file_operations::handle handle = -1;
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        temporary = bibles_ / new_temporary_file_name();
        error = files_.create(temporary, handle);
        if (error != std::errc::file_exists) {
            break;
        }
    }
    if (error) {
        return fail(problem_of(error), error);
    }
    // Creating the file reserved its name; the handle is not needed, since the build opens the
    // file by path.
    files_.close(handle);
    // From here until the rename succeeds, each failure must leave through this, or the temporary
    // file would stay behind.
    const auto abandon = [&](bible_problem problem, std::error_code cause = {}) {
        files_.remove(temporary);
        return fail(problem, cause);
    };

    bible_read_result read;
    std::vector<installed_bible> conflicts;
    {
        // The inner scope destroys the build before the file is reopened and flushed below.
        bible_build build{temporary, request.max_database_bytes};
        if (build.problem() != bible_problem::none) {
            out.detail = build.detail();
            return abandon(build.problem());
        }
        import_sink sink{build, request.choice, *this};
        bible_read_options options;
        options.fallback_name = request.source.stem().string();
        options.progress = request.progress;
        options.cancel = request.cancel;
        read = read_bible(request.source, sink, options);
        out.detail = read.detail;
        // The sink stops a read for two reasons: a conflict, whose Bibles go back to the caller,
        // or a verse the build refused. If the build names no problem, the stop counts as a
        // cancellation.
        if (read.stopped_by_sink) {
            if (sink.conflict()) {
                out.conflicts = std::move(sink.conflicts());
                return abandon(bible_problem::conflict);
            }
            out.detail = build.detail();
            return abandon(build.problem() != bible_problem::none ? build.problem()
                                                                  : bible_problem::cancelled);
        }
        if (read.problem != bible_problem::none) {
            return abandon(read.problem);
        }
        if (request.cancel != nullptr && request.cancel->load()) {
            return abandon(bible_problem::cancelled);
        }
        if (!build.finish(read.info, read.books, request.source.filename().string())) {
            out.detail = build.detail();
            return abandon(build.problem());
        }
        conflicts = std::move(sink.conflicts());
    }
    // SQLite wrote without flushing: the file is flushed once, whole, before it is renamed.
    const int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return abandon(bible_problem::io, {errno, std::generic_category()});
    }
    error = files_.sync(fd);
    files_.close(fd);
    if (error) {
        return abandon(problem_of(error), error);
    }
    // Last look at the cancel flag: once the rename is done, the import runs to its end.
    if (request.cancel != nullptr && request.cancel->load()) {
        return abandon(bible_problem::cancelled);
    }
    auto taken = names_in(bibles_);
    // The abbreviation makes the file name when there is one: abbreviation "AB" with name "Long
    // Name" gives the stem "AB".
    const auto& stem = read.info.abbreviation.empty() ? read.info.name : read.info.abbreviation;
    std::string name;
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        name = file_name_for_text(stem, bible_file_extension, fallback_stem, taken);
        error = files_.rename(temporary, bibles_ / name, false);
        if (error != std::errc::file_exists) {
            break;
        }
        taken.push_back(name);
    }
    if (error) {
        return abandon(bible_problem::io, error);
    }
    files_.sync_directory(bibles_);
    out.bible = {name, read.info, read.books, read.verses};
    // The new Bible is in place before the old one leaves: a crash between the two keeps both.
    if (request.choice == conflict_choice::replace) {
        for (const auto& old : conflicts) {
            auto moved = move_file(files_, bibles_, old.file_name, trash_);
            // The new Bible is already installed here, so the outcome carries both the problem and
            // `bible`, along with the old files trashed so far. The remaining conflicts stay in
            // place.
            if (moved.problem != bible_problem::none) {
                out.problem = moved.problem;
                out.error = moved.error;
                return out;
            }
            out.trashed.push_back(moved.trashed);
        }
    }
    return out;
}

bible_remove_outcome bible_library::remove(std::string_view file_name) const {
    // Besides refusing unknown names, this gives move_file the extension it relies on.
    if (!is_bible_file_name(file_name)) {
        bible_remove_outcome out;
        out.problem = bible_problem::unknown_bible;
        return out;
    }
    return move_file(files_, bibles_, std::string{file_name}, trash_);
}

std::unique_ptr<bible_database> bible_library::open(std::string_view file_name,
                                                    bible_file_problem& problem) const {
    if (!is_bible_file_name(file_name)) {
        problem = bible_file_problem::unreadable;
        return nullptr;
    }
    return bible_database::open(bibles_ / std::string{file_name}, problem);
}

}  // namespace orvanel
