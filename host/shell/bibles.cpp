/*
 * Answers a page's Bible requests and runs imports one at a time. Queries go straight to a
 * database connection that is opened on first use and kept by file name. An import runs on a
 * worker thread over a shared job, while a main-loop timer polls that job, posts its progress to
 * the asking page, and at the end joins the thread and replies. Files that clash with an installed
 * Bible are kept under a handle, with which the page can ask for them again and say how to settle
 * the clash.
 */
#include "bibles.hpp"

#include <system_error>
#include <utility>

#include "page_views.hpp"

namespace orvanel {
namespace {

/// How often the main loop looks at an import under way: the progress the page shows, and the
/// end. A bar that moves ten times a second looks smooth and costs the window nothing.
constexpr guint tick_ms = 100;

/// The name a path is shown by: the desktop's display form of its file name, valid UTF-8.
std::string shown_name(const std::filesystem::path& path) {
    const gchar_ptr name{g_filename_display_basename(path.c_str())};
    return name != nullptr ? name.get() : "?";
}

std::string name_of(const bible_info& info) {
    return info.name.empty() ? info.abbreviation : info.name;
}

/// A query's problem as the page's refusal; nothing when there is none.
void refuse_problem(bible_problem problem) {
    // A query with no problem returns normally, so callers can go straight on to their reply.
    // Problems without a refusal code of their own go out as host_failed, with the problem's code
    // as the detail.
    switch (problem) {
        case bible_problem::none:
            return;
        case bible_problem::unknown_book:
            throw refusal_error{refusal_code::unknown_book};
        case bible_problem::passage_too_long:
            throw refusal_error{refusal_code::passage_too_long};
        default:
            throw refusal_error{refusal_code::host_failed, std::string{problem_code(problem)}};
    }
}

}  // namespace

bibles::bibles(const std::filesystem::path& data_folder, file_dialogs& dialogs, announcer announce)
    : library_{data_folder}, dialogs_{dialogs}, announce_{std::move(announce)} {}

// The timer goes first, so no tick can run on a half-destroyed object. The worker uses library_
// and the job, so it must be joined before either goes; setting cancel first lets it skip the
// files it has not begun.
bibles::~bibles() {
    if (tick_ != 0) {
        g_source_remove(tick_);
    }
    if (job_) {
        job_->cancel = true;
        if (job_->worker.joinable()) {
            job_->worker.join();
        }
    }
}

// Returns the kept connection or opens one. The reference holds only until the file's entry is
// erased from open_, which a removal or a replacing import does, so use it within the request and
// don't store it.
const bible_database& bibles::database(const std::string& file) {
    if (const auto found = open_.find(file); found != open_.end()) {
        return *found->second;
    }
    std::error_code error;
    const auto path = library_.bibles_path() / file;
    // The name comes from a request, so one with a slash, such as "../x", is refused before it can
    // lead out of the Bibles folder. An empty name or ".." gives a directory, not a regular file,
    // and is refused too. The error_code overload reports a failed look-up as false instead of
    // throwing.
    if (file.find('/') != std::string::npos || !std::filesystem::is_regular_file(path, error)) {
        throw refusal_error{refusal_code::unknown_bible};
    }
    bible_file_problem problem = bible_file_problem::none;
    auto opened = library_.open(file, problem);
    if (!opened) {
        throw refusal_error{refusal_code::unreadable, std::string{unreadable_word(problem)}};
    }
    return *open_.emplace(file, std::move(opened)).first->second;
}

void bibles::handle(const bibles_request& /*message*/, page_call_ptr call) {
    call->reply(bibles_reply(library_.list()));
}

void bibles::handle(const bible_books_request& message, page_call_ptr call) {
    const auto& bible = database(message.bible);
    call->reply(bible_books_reply(bible.info(), bible.outline()));
}

void bibles::handle(const bible_chapter_request& message, page_call_ptr call) {
    const auto result =
        database(message.bible).chapter(message.book, static_cast<int>(message.chapter));
    refuse_problem(result.problem);
    call->reply(bible_verses_reply(result));
}

void bibles::handle(const bible_passage_request& message, page_call_ptr call) {
    const auto result = database(message.bible).passage(passage_ranges(message.ranges));
    refuse_problem(result.problem);
    call->reply(bible_verses_reply(result));
}

void bibles::handle(const bible_search_request& message, page_call_ptr call) {
    const auto result = database(message.bible).search(message.words);
    refuse_problem(result.problem);
    call->reply(bible_verses_reply(result));
}

void bibles::handle(const bible_import_files_request& /*message*/, page_call_ptr call) {
    // Refused here so that the user isn't asked to choose files in vain. start() checks again,
    // since another import can begin while the dialog is open.
    if (job_) {
        throw refusal_error{refusal_code::import_running};
    }
    GtkWindow* parent = call->window();
    dialogs_.choose_bibles(parent, [this, call](const std::vector<std::string>& paths) {
        std::vector<import_file> files;
        files.reserve(paths.size());
        for (const auto& path : paths) {
            files.push_back({path, shown_name(path)});
        }
        start(std::move(files), call);
    });
}

void bibles::handle(const bible_import_dropped_request& /*message*/, page_call_ptr call) {
    const auto dropped = file_dialogs::take_dropped_paths(call->from());
    std::vector<import_file> files;
    files.reserve(dropped.size());
    for (const auto& path : dropped) {
        files.push_back({path, shown_name(path)});
    }
    start(std::move(files), std::move(call));
}

void bibles::handle(const bible_import_again_request& message, page_call_ptr call) {
    const auto found = pending_.find(message.pending);
    if (found == pending_.end()) {
        throw refusal_error{refusal_code::unknown_pending};
    }
    // Checked before the entry is taken out of pending_, so a refusal here leaves the handle good
    // for another try.
    if (job_) {
        throw refusal_error{refusal_code::import_running};
    }
    // Copied before the erase, which destroys the entry. A handle works once; if the file clashes
    // again, finish() gives it a new one.
    import_file file = found->second;
    pending_.erase(found);
    file.choice =
        message.choice == "replace" ? conflict_choice::replace : conflict_choice::keep_both;
    start({std::move(file)}, std::move(call));
}

void bibles::handle(const bible_import_cancel_message& /*message*/, page_call_ptr /*call*/) {
    if (job_) {
        job_->cancel = true;
    }
}

void bibles::handle(const bible_remove_request& message, page_call_ptr call) {
    // The open connection goes first: the file is moved, not deleted, and a query must not find
    // it in the trash.
    open_.erase(message.bible);
    // The problem tells a Bible that isn't there from a file operation that failed; the others are
    // told of the change only after a removal that worked.
    const auto outcome = library_.remove(message.bible);
    if (outcome.problem == bible_problem::unknown_bible) {
        throw refusal_error{refusal_code::unknown_bible};
    }
    if (outcome.problem != bible_problem::none) {
        throw refusal_error{refusal_code::io, outcome.error.message()};
    }
    announce_(bibles_changed_event());
    call->reply(bible_removed_reply(outcome.trashed));
}

// Refuses through the call rather than by throwing, since it also runs from the file dialog's
// callback, after the request's handler has returned. An empty list gets an empty result at once,
// with no thread or timer.
void bibles::start(std::vector<import_file> files, page_call_ptr call) {
    if (files.empty()) {
        call->reply(bible_imported_reply({}));
        return;
    }
    if (job_) {
        call->refuse(refusal_code::import_running);
        return;
    }
    job_ = std::make_unique<import_job>();
    job_->files = std::move(files);
    job_->call = std::move(call);
    sent_progress_ = 0;
    // The thread borrows the job through a plain pointer, so job_ must not be destroyed before the
    // join. The file list is complete by now and isn't changed while the worker reads it.
    job_->worker = std::thread{[this, job = job_.get()] { run(library_, *job); }};
    tick_ = g_timeout_add(tick_ms, on_tick, this);
}

// Runs on the worker thread, so it touches only the library and the job, never the page or GTK.
// What the main loop reads during the run is written under the job's lock.
void bibles::run(const bible_library& library, import_job& job) {
    for (std::size_t i = 0; i < job.files.size(); ++i) {
        const import_file& file = job.files[i];
        {
            const std::lock_guard hold{job.lock};
            job.current = i;
            job.read = 0;
            job.total = 0;
            ++job.progress_count;
        }
        bible_import_request request;
        request.source = file.path;
        request.choice = file.choice;
        request.cancel = &job.cancel;
        request.progress = [&job](std::uint64_t read, std::uint64_t total) {
            const std::lock_guard hold{job.lock};
            job.read = read;
            job.total = total;
            ++job.progress_count;
        };
        bible_import_outcome outcome;
        // Cancelled files still get an outcome, keeping outcomes in step with files: with three
        // files and a cancel during the second, the third is recorded as cancelled without being
        // imported.
        if (job.cancel) {
            outcome.problem = bible_problem::cancelled;
        } else {
            outcome = library.import(request);
        }
        const std::lock_guard hold{job.lock};
        job.outcomes.push_back(std::move(outcome));
    }
    // Set after the last outcome is stored, since tick() takes it as leave to join and collect.
    job.finished = true;
}

gboolean bibles::on_tick(gpointer self) noexcept {
    auto& me = *static_cast<bibles*>(self);
    try {
        me.tick();
    } catch (const std::exception& e) {
        g_warning("a Bible import's tick failed: %s", e.what());
    }
    // finish() takes job_ away, which ends the timer. Clearing tick_ keeps the destructor from
    // removing a source that is already gone.
    if (me.job_) {
        return G_SOURCE_CONTINUE;
    }
    me.tick_ = 0;
    return G_SOURCE_REMOVE;
}

void bibles::tick() {
    if (!job_) {
        return;
    }
    if (job_->finished) {
        finish();
        return;
    }
    std::string event;
    {
        const std::lock_guard hold{job_->lock};
        // Sends only news: if the count went from 1 to 8 since the last tick, one event carries
        // the latest figures; if it still stands at 8 next time, nothing is sent.
        if (job_->progress_count == sent_progress_) {
            return;
        }
        sent_progress_ = job_->progress_count;
        event = bible_import_progress_event(
            job_->files.at(job_->current).shown, static_cast<std::int64_t>(job_->current),
            static_cast<std::int64_t>(job_->files.size()), job_->read, job_->total);
    }
    // Posted after the lock is released, so the worker never waits on the page's message.
    post_event(job_->call->from(), event);
}

void bibles::finish() {
    // After the join the outcomes have no other user, so they are read below without the lock.
    job_->worker.join();
    auto job = std::move(job_);
    std::vector<bible_import_file> files;
    bool installed = false;
    for (std::size_t i = 0; i < job->files.size(); ++i) {
        const import_file& file = job->files[i];
        bible_import_outcome& outcome = job->outcomes.at(i);
        bible_import_file shown{file.shown, std::string{problem_code(outcome.problem)}, {}, {}};
        if (outcome.problem == bible_problem::none) {
            installed = true;
            shown.name = name_of(outcome.bible.info);
            // A replaced Bible's file is in the trash now: its connection goes with it.
            for (const auto& replaced : outcome.conflicts) {
                open_.erase(replaced.file_name);
            }
        } else if (outcome.problem == bible_problem::conflict) {
            // The file is kept with its path, so the page need only send back this handle and a
            // choice.
            const auto handle = next_pending_++;
            pending_.emplace(handle, file);
            shown.pending = handle;
            if (!outcome.conflicts.empty()) {
                shown.name = name_of(outcome.conflicts.front().info);
            }
        }
        if (!outcome.detail.empty() || outcome.error) {
            g_message("importing %s: %s %s", file.shown.c_str(), shown.problem.c_str(),
                      outcome.error ? outcome.error.message().c_str() : outcome.detail.c_str());
        }
        files.push_back(std::move(shown));
    }
    if (installed) {
        announce_(bibles_changed_event());
    }
    job->call->reply(bible_imported_reply(files));
}

}  // namespace orvanel
