#include "own_hymns.hpp"

#include <cstdio>
#include <stdexcept>
#include <utility>

#include <glib-unix.h>
#include <malloc.h>
#include <sys/stat.h>

#include "core/own_hymn_message.hpp"

namespace orvanel {
namespace {

/// Changes are gathered this long before their files are read: a sync tool or a copy of many
/// files then costs one batch, and a single change still shows well within a second.
constexpr guint settle_ms = 150;

std::string program_name() {
    return std::string{openlyrics_program} + " " + ORVANEL_VERSION;
}

/// Gives the C heap back what a big reading or a reply left free: a list of thousands of hymns
/// passes through it as megabytes of text, on the thread that read it as well as this one.
void give_back_memory() {
    ::malloc_trim(0);
}

/// Blocks of a megabyte and more (the whole list's text, a folder's reading) are mapped for
/// themselves and unmapped when freed. glibc's own rule raises that bound to the largest block
/// freed, and its threshold for giving back the free end of a heap to twice that: after one list
/// of 5,000 hymns (7 MB of text), a worker thread's heap kept 16 MB, 3.5 MB of it resident, that
/// nothing used. Fixed bounds turn that rule off.
void keep_big_blocks_apart() {
    constexpr int mapped_from = 1 << 20;
    ::mallopt(M_MMAP_THRESHOLD, mapped_from);
    ::mallopt(M_TRIM_THRESHOLD, 2 * mapped_from);
}

}  // namespace

struct own_hymns::job {
    job_kind kind;
    std::filesystem::path hymns;
    std::filesystem::path trash;
    std::vector<place_name> names;
    std::vector<indexed_reading> hymn_files;
    std::vector<indexed_reading> trash_files;
};

own_hymns::own_hymns(const std::string& data_folder, announcer announce)
    : folder_{data_folder, system_file_operations(), program_name()},
      index_{folder_,
             [this](folder_place place, const std::string& name) { return read_now(place, name); }},
      announce_{std::move(announce)},
      cancel_{adopt(g_cancellable_new())} {
    keep_big_blocks_apart();
    std::error_code error;
    for (const auto& name : folder_.prepare(error)) {
        g_message("removed %s, left by an interrupted save", name.c_str());
    }
    if (error) {
        // One line beside the store's own, as the user reads it on a read-only data folder: the
        // folders that could not be made cannot be made private either.
        std::fprintf(stderr, "Orvanel cannot keep its own hymns this run: %s: %s\n",
                     folder_.hymns_path().c_str(), error.message().c_str());
    } else {
        // Like the rest of the data folder: the church's hymns are the user's alone.
        for (const auto* folder : {&folder_.hymns_path(), &folder_.trash_path()}) {
            if (::chmod(folder->c_str(), S_IRWXU) != 0) {
                g_warning("cannot make %s private", folder->c_str());
            }
        }
    }
    // Watched first, so that a change made while the folders are read is not missed.
    start_watching();
    start(job_kind::first);
}

own_hymns::~own_hymns() {
    g_cancellable_cancel(cancel_.get());
    for (const guint source : {settle_source_, notifications_source_}) {
        if (source != 0) {
            g_source_remove(source);
        }
    }
}

void own_hymns::start_watching() {
    try {
        notifications_ = std::make_unique<folder_notifications>();
    } catch (const std::exception& e) {
        g_warning("cannot watch the own hymns' folders: %s", e.what());
        return;
    }
    watch_folders();
    notifications_source_ = g_unix_fd_add(notifications_->descriptor(), G_IO_IN, on_notified, this);
}

void own_hymns::watch_folders() {
    for (auto [watch, folder] : {std::pair{&hymns_watch_, &folder_.hymns_path()},
                                 std::pair{&trash_watch_, &folder_.trash_path()}}) {
        if (*watch >= 0) {
            continue;
        }
        std::error_code error;
        *watch = notifications_->watch(*folder, error);
        // A folder that could not be made was said once already, at the start; it is watched
        // when a whole reading finds it.
        if (error && error != std::errc::no_such_file_or_directory) {
            g_warning("cannot watch %s: %s", folder->c_str(), error.message().c_str());
        }
    }
}

gboolean own_hymns::on_notified(gint /*fd*/, GIOCondition /*condition*/, gpointer self) noexcept {
    auto& me = *static_cast<own_hymns*>(self);
    try {
        auto batch = me.notifications_->read();
        for (auto& [wd, name] : batch.names) {
            if (ignored_by_watch(name) || (wd != me.hymns_watch_ && wd != me.trash_watch_)) {
                continue;
            }
            me.noticed_.emplace(wd == me.hymns_watch_ ? folder_place::hymns : folder_place::trash,
                                std::move(name));
        }
        for (const int wd : batch.ended) {
            // The folder went (or was moved away): what is at its path now is read in full, and
            // watched once it is there.
            for (int* watch : {&me.hymns_watch_, &me.trash_watch_}) {
                if (*watch == wd) {
                    me.notifications_->unwatch(wd);
                    *watch = -1;
                    me.whole_wanted_ = true;
                }
            }
        }
        if (batch.overflowed) {
            g_message("the own hymns' notifications overflowed: both folders are read again");
            me.whole_wanted_ = true;
        }
        // The first change of a burst sets the time; later ones ride along, so that a steady
        // stream of changes cannot put the read off for ever.
        if ((me.whole_wanted_ || !me.noticed_.empty()) && me.settle_source_ == 0) {
            me.settle_source_ = g_timeout_add(settle_ms, on_settled, self);
        }
    } catch (const std::exception& e) {
        g_warning("the own hymns' notifications could not be read: %s", e.what());
    }
    return G_SOURCE_CONTINUE;
}

gboolean own_hymns::on_settled(gpointer self) noexcept {
    auto& me = *static_cast<own_hymns*>(self);
    me.settle_source_ = 0;
    me.settled_.merge(me.noticed_);
    me.noticed_.clear();
    me.next_job();
    return G_SOURCE_REMOVE;
}

void own_hymns::next_job() {
    if (busy_ || !read_) {
        return;
    }
    if (whole_wanted_) {
        whole_wanted_ = false;
        // A read of everything covers what was noticed up to now.
        settled_.clear();
        noticed_.clear();
        if (notifications_) {
            watch_folders();
        }
        start(job_kind::whole);
    } else if (!settled_.empty()) {
        std::vector<place_name> names{settled_.begin(), settled_.end()};
        settled_.clear();
        start(job_kind::names, std::move(names));
    } else if (!listing_.empty()) {
        start(job_kind::list);
    }
}

void own_hymns::start(job_kind kind, std::vector<place_name> names) {
    busy_ = true;
    auto* task = g_task_new(nullptr, cancel_.get(), on_job_done, this);
    g_task_set_task_data(
        task, new job{kind, folder_.hymns_path(), folder_.trash_path(), std::move(names), {}, {}},
        [](gpointer data) { delete static_cast<job*>(data); });
    g_task_run_in_thread(task, run_job);
    g_object_unref(task);
}

// Reading 1,000 hymns takes some 60 ms, which the main thread would spend before the window is
// even made, and which would hold up every page's answer while it ran.
void own_hymns::run_job(GTask* task, gpointer /*source*/, gpointer data,
                        GCancellable* /*cancellable*/) noexcept {
    // Only the paths and the files: nothing the main thread holds.
    auto& work = *static_cast<job*>(data);
    try {
        if (work.kind == job_kind::names) {
            for (const auto& [place, name] : work.names) {
                auto& into = place == folder_place::hymns ? work.hymn_files : work.trash_files;
                into.push_back(for_index(
                    read_folder_file(place == folder_place::hymns ? work.hymns : work.trash, name),
                    place));
            }
        } else {
            // At start, only what the index and the first frame's numbers need: the words for the
            // whole list are read when a page asks for it, after that frame.
            work.hymn_files = read_folder_for_index(work.hymns, folder_place::hymns,
                                                    work.kind != job_kind::first);
            if (work.kind != job_kind::list) {
                work.trash_files = read_folder_for_index(work.trash, folder_place::trash);
            }
        }
        g_task_return_boolean(task, TRUE);
    } catch (const std::exception& e) {
        g_task_return_new_error(task, G_IO_ERROR, G_IO_ERROR_FAILED, "%s", e.what());
    }
}

void own_hymns::on_job_done(GObject* /*source*/, GAsyncResult* result, gpointer self) noexcept {
    GTask* task = G_TASK(result);
    gerror_ptr error;
    // A cancelled task reports the cancellation here, before `self` (gone by then) is touched.
    if (g_task_propagate_boolean(task, out_param(error)) == FALSE &&
        g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED) != FALSE) {
        return;
    }
    auto& me = *static_cast<own_hymns*>(self);
    auto& done = *static_cast<job*>(g_task_get_task_data(task));
    me.busy_ = false;
    if (error) {
        g_warning("the own hymns could not be read: %s", error->message);
        if (done.kind == job_kind::list) {
            for (auto& call : std::exchange(me.listing_, {})) {
                call->refuse(refusal_code::host_failed, error->message);
            }
        } else if (done.kind != job_kind::first) {
            me.whole_wanted_ = true;
        }
    } else {
        try {
            me.finish(done);
        } catch (const std::exception& e) {
            g_warning("the own hymns could not be listed: %s", e.what());
        }
    }
    if (done.kind == job_kind::first && !me.read_) {
        // The pages' messages wait until the folders have been read: with nothing, then, rather
        // than for ever.
        me.became_read();
    }
    me.next_job();
}

std::vector<indexed_reading> own_hymns::as_now(folder_place place,
                                               std::vector<indexed_reading> readings) const {
    const auto& folder = place == folder_place::hymns ? folder_.hymns_path() : folder_.trash_path();
    for (auto& reading : readings) {
        const auto now = stamp_at(folder / reading.name);
        if (reading.gone ? now.has_value() : now != reading.stamp) {
            reading = read_now(place, reading.name);
        }
    }
    return readings;
}

void own_hymns::finish(job& done) {
    own_hymn_changes changes;
    switch (done.kind) {
        case job_kind::first: {
            // No page has had a list yet: they all start from the whole one.
            auto untold = own_hymn_changes::untold();
            index_.take_all(folder_place::hymns, std::move(done.hymn_files), untold);
            index_.take_all(folder_place::trash, std::move(done.trash_files), untold);
            give_back_memory();
            became_read();
            return;
        }
        case job_kind::whole:
            index_.take_all(folder_place::hymns,
                            as_now(folder_place::hymns, std::move(done.hymn_files)), changes);
            index_.take_all(folder_place::trash,
                            as_now(folder_place::trash, std::move(done.trash_files)), changes);
            break;
        case job_kind::names:
            for (auto& reading : as_now(folder_place::hymns, std::move(done.hymn_files))) {
                index_.take(folder_place::hymns, std::move(reading), changes);
            }
            for (auto& reading : as_now(folder_place::trash, std::move(done.trash_files))) {
                index_.take(folder_place::trash, std::move(reading), changes);
            }
            break;
        case job_kind::list:
            words_.take(done.hymn_files);
            done.hymn_files.clear();
            answer_listing();
            return;
    }
    announce(changes);
    done.hymn_files.clear();
    done.trash_files.clear();
    give_back_memory();
}

void own_hymns::answer_listing() {
    if (listing_.empty()) {
        return;
    }
    // A file whose words were read at another stamp than the index's (changed since, its news
    // not in yet) is read again here and its news told first, so that the list the pages get is
    // the index's own at the version it carries.
    std::vector<place_name> stale;
    for (const auto& [handle, entry] : index_.files(folder_place::hymns)) {
        const auto& name = index_.name_of(handle);
        if (!entry->unreadable && words_.of(name, entry->stamp) == nullptr) {
            stale.emplace_back(folder_place::hymns, name);
        }
    }
    own_hymn_changes changes;
    for (const auto& [place, name] : stale) {
        auto reading = read_now(place, name);
        if (!reading.gone && !reading.hymn_json.empty()) {
            words_.put(name, reading.stamp, reading.hymn_json);
        }
        index_.take(place, std::move(reading), changes);
    }
    announce(changes);
    std::string reply;
    try {
        reply =
            own_hymns_reply(index_.listing([this](file_handle handle, const index_entry& entry) {
                auto* json = words_.of(index_.name_of(handle), entry.stamp);
                if (json == nullptr) {
                    throw std::runtime_error{"a hymn's words could not be read again"};
                }
                return std::move(*json);
            }));
    } catch (const std::exception& e) {
        for (auto& call : listing_) {
            call->refuse(refusal_code::host_failed, e.what());
        }
        listing_.clear();
        words_.clear();
        return;
    }
    words_.clear();
    for (auto& call : std::exchange(listing_, {})) {
        call->reply(reply);
    }
    reply.clear();
    reply.shrink_to_fit();
    give_back_memory();
}

void own_hymns::became_read() {
    read_ = true;
    for (auto& then : std::exchange(waiting_, {})) {
        then();
    }
}

void own_hymns::when_read(std::function<void()> then) {
    if (read_) {
        then();
    } else {
        waiting_.push_back(std::move(then));
    }
}

indexed_reading own_hymns::read_now(folder_place place, const std::string& name) const {
    const auto& folder = place == folder_place::hymns ? folder_.hymns_path() : folder_.trash_path();
    return for_index(read_folder_file(folder, name), place);
}

void own_hymns::announce(const own_hymn_changes& changes) {
    if (changes.empty()) {
        return;
    }
    announce_(changes.event(index_.advance(changes)));
}

void own_hymns::refresh(const std::vector<place_name>& files) {
    own_hymn_changes changes;
    for (const auto& [place, name] : files) {
        index_.take(place, read_now(place, name), changes);
    }
    announce(changes);
}

void own_hymns::refresh_handles(const std::vector<file_handle>& handles) {
    std::vector<place_name> files;
    for (const auto handle : handles) {
        if (const auto* file = folder_.file_of(handle)) {
            files.push_back(*file);
        }
    }
    refresh(files);
}

void own_hymns::check(const folder_outcome& outcome) {
    if (!outcome.ok()) {
        throw folder_refusal(outcome);
    }
}

std::optional<own_hymn> own_hymns::hymn(file_handle handle) const {
    return folder_.hymn_at(handle);
}

std::vector<own_hymn> own_hymns::hymns() const {
    std::vector<own_hymn> out;
    for (const auto& [handle, entry] : index_.files(folder_place::hymns)) {
        if (auto read = entry->unreadable ? std::nullopt : folder_.hymn_at(handle)) {
            out.push_back(std::move(*read));
        }
    }
    return out;
}

void own_hymns::handle(const own_hymns_request& /*message*/, page_call_ptr call) {
    when_read([this, call = std::move(call)]() mutable {
        listing_.push_back(std::move(call));
        // The words come from a reading of the folder off this thread (the one at start reads
        // only what the index needs): pages asking meanwhile share it.
        if (index_.files(folder_place::hymns).empty()) {
            answer_listing();
        } else {
            next_job();
        }
    });
}

void own_hymns::handle(const own_hymn_ids_request& /*message*/, page_call_ptr call) {
    answer_once_read(std::move(call), [this] { return own_hymn_ids_reply(index_.ids()); });
}

void own_hymns::handle(const save_hymn_request& message, page_call_ptr call) {
    answer_once_read(std::move(call), [this, message] {
        folder_outcome outcome;
        if (message.handle) {
            own_hymn hymn = message.hymn;
            if (const auto before = folder_.hymn_at(*message.handle)) {
                hymn = apply_page_edit(*before, message.hymn);
            }
            outcome = folder_.save(*message.handle, std::move(hymn));
        } else {
            outcome = folder_.create(message.hymn);
        }
        check(outcome);
        // The news first, so that the page has the hymn listed when the reply comes.
        auto touched = outcome.moved;
        touched.push_back(outcome.handle);
        refresh_handles(touched);
        const auto* entry = index_.find(outcome.handle);
        if (entry == nullptr || entry->unreadable) {
            throw std::runtime_error{"the file was written but cannot be read back"};
        }
        return saved_reply(outcome.handle, entry->id);
    });
}

void own_hymns::handle(const delete_hymn_request& message, page_call_ptr call) {
    answer_once_read(std::move(call), [this, message] {
        const folder_outcome outcome = folder_.move_to_trash(message.handle);
        check(outcome);
        refresh_handles({message.handle, outcome.handle});
        return deleted_reply(outcome.handle);
    });
}

void own_hymns::handle(const restore_hymn_request& message, page_call_ptr call) {
    answer_once_read(std::move(call), [this, message] {
        const folder_outcome outcome = folder_.restore(message.trash);
        check(outcome);
        refresh_handles({message.trash, outcome.handle});
        return restored_reply(outcome.handle);
    });
}

void own_hymns::handle(const keep_hymn_request& message, page_call_ptr call) {
    answer_once_read(std::move(call), [this, message] {
        const auto copies = index_.copies_of(message.handle);
        const folder_outcome outcome = folder_.keep_only(message.handle, copies);
        // Whatever moved before a failure is told too.
        auto touched = copies;
        touched.insert(touched.end(), outcome.moved.begin(), outcome.moved.end());
        refresh_handles(touched);
        check(outcome);
        return kept_reply(outcome.moved);
    });
}

}  // namespace orvanel
