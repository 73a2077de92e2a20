#include "own_hymns.hpp"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <utility>

#include "core/folder_watch.hpp"
#include "core/own_hymn_message.hpp"

namespace orvanel {
namespace {

/// Changes are gathered this long before the folder is read again: a sync tool or a copy of many
/// files then costs one scan, and a single change still shows well within a second.
constexpr guint settle_ms = 150;

std::string program_name() {
    return std::string{openlyrics_program} + " " + ORVANEL_VERSION;
}

/// The first reading of the two folders, on a worker thread: their paths, and what was found.
struct first_reading {
    std::filesystem::path hymns;
    std::filesystem::path trash;
    std::vector<read_folder_file> hymn_files;
    std::vector<read_folder_file> trash_files;
};

bool names_a_hymn(GFile* file) {
    if (file == nullptr) {
        return false;
    }
    const gchar_ptr name{g_file_get_basename(file)};
    return name != nullptr && !ignored_by_watch(name.get());
}

}  // namespace

own_hymns::own_hymns(const std::string& data_folder, announcer announce)
    : folder_{data_folder, system_file_operations(), program_name()}, announce_{std::move(announce)} {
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
    watch(hymns_monitor_, folder_.hymns_path());
    watch(trash_monitor_, folder_.trash_path());
    start_reading();
}

own_hymns::~own_hymns() {
    g_cancellable_cancel(reading_.get());
    if (rescan_source_ != 0) {
        g_source_remove(rescan_source_);
    }
    for (auto* monitor : {&hymns_monitor_, &trash_monitor_}) {
        if (*monitor) {
            g_signal_handlers_disconnect_by_data(monitor->get(), this);
            g_file_monitor_cancel(monitor->get());
        }
    }
}

void own_hymns::watch(gobject_ptr<GFileMonitor>& monitor, const std::filesystem::path& folder) {
    const auto file = adopt(g_file_new_for_path(folder.c_str()));
    GError* raw_error = nullptr;
    monitor = adopt(g_file_monitor_directory(file.get(), G_FILE_MONITOR_WATCH_MOVES, nullptr, &raw_error));
    const gerror_ptr error{raw_error};
    if (!monitor) {
        g_warning("cannot watch %s: %s", folder.c_str(), error ? error->message : "unknown error");
        return;
    }
    g_signal_connect(monitor.get(), "changed", G_CALLBACK(on_changed), this);
}

void own_hymns::on_changed(GFileMonitor* /*monitor*/, GFile* file, GFile* other,
                           GFileMonitorEvent event, gpointer self) noexcept {
    // A rename of our temporary over a hymn names both; either may be the one that counts.
    if (event == G_FILE_MONITOR_EVENT_ATTRIBUTE_CHANGED || (!names_a_hymn(file) && !names_a_hymn(other))) {
        return;
    }
    static_cast<own_hymns*>(self)->rescan_soon();
}

void own_hymns::rescan_soon() {
    // The first change of a burst sets the time; later ones ride along, so that a steady stream
    // of changes cannot put the scan off for ever.
    if (rescan_source_ == 0) {
        rescan_source_ = g_timeout_add(settle_ms, on_settled, this);
    }
}

gboolean own_hymns::on_settled(gpointer self) noexcept {
    auto& me = *static_cast<own_hymns*>(self);
    me.rescan_source_ = 0;
    try {
        me.rescan_and_announce();
    } catch (const std::exception& e) {
        g_warning("the own hymns could not be read again: %s", e.what());
    }
    return G_SOURCE_REMOVE;
}

// Reading 1,000 hymns takes some 60 ms, which the main thread would spend before the window is
// even made. On a thread of its own the reading runs while the window opens and its web process
// starts, and is over long before the page asks for the list.
void own_hymns::start_reading() {
    reading_ = adopt(g_cancellable_new());
    auto* task = g_task_new(nullptr, reading_.get(), on_read, this);
    g_task_set_task_data(
        task, new first_reading{folder_.hymns_path(), folder_.trash_path(), {}, {}},
        [](gpointer data) { delete static_cast<first_reading*>(data); });
    g_task_run_in_thread(task, read_in_thread);
    g_object_unref(task);
}

void own_hymns::read_in_thread(GTask* task, gpointer /*source*/, gpointer data,
                               GCancellable* /*cancellable*/) noexcept {
    // Only the two paths and the files: nothing the main thread holds.
    auto& reading = *static_cast<first_reading*>(data);
    try {
        reading.hymn_files = read_folder(reading.hymns);
        reading.trash_files = read_folder(reading.trash);
        g_task_return_boolean(task, TRUE);
    } catch (const std::exception& e) {
        g_task_return_new_error(task, G_IO_ERROR, G_IO_ERROR_FAILED, "%s", e.what());
    }
}

void own_hymns::on_read(GObject* /*source*/, GAsyncResult* result, gpointer self) noexcept {
    GTask* task = G_TASK(result);
    gerror_ptr error;
    // A cancelled task reports the cancellation here, before `self` (gone by then) is touched.
    if (g_task_propagate_boolean(task, out_param(error)) == FALSE) {
        if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED) == FALSE) {
            g_warning("the own hymns could not be read: %s", error->message);
            static_cast<own_hymns*>(self)->rescan_soon();
        }
        return;
    }
    auto& me = *static_cast<own_hymns*>(self);
    // The watch may have had the folders read again meanwhile, more recently than this.
    if (me.read_) {
        return;
    }
    auto& reading = *static_cast<first_reading*>(g_task_get_task_data(task));
    try {
        // The whole list's reply is made when a page first asks for it, after the window's first
        // frame: made now, its 1.2 MB for a thousand hymns would hold that frame back.
        me.list(listing_of(me.folder_.adopt(folder_place::hymns, std::move(reading.hymn_files)),
                           me.folder_.adopt(folder_place::trash, std::move(reading.trash_files))));
    } catch (const std::exception& e) {
        // The pages' messages wait until the folders have been read: the watch's way, then.
        g_warning("the own hymns could not be listed: %s", e.what());
        me.rescan_soon();
    }
}

void own_hymns::list(own_hymn_listing listing) {
    listing_ = std::move(listing);
    reply_.clear();
    if (!read_) {
        read_ = true;
        auto waiting = std::move(waiting_);
        waiting_.clear();
        for (auto& then : waiting) {
            then();
        }
    }
}

void own_hymns::when_read(std::function<void()> then) {
    if (read_) {
        then();
    } else {
        waiting_.push_back(std::move(then));
    }
}

void own_hymns::rescan() {
    list(listing_of(folder_.scan(folder_place::hymns), folder_.scan(folder_place::trash)));
}

void own_hymns::rescan_and_announce() {
    rescan();
    std::string event = own_hymns_event(listing_);
    if (event != announced_) {
        announced_ = std::move(event);
        announce_(announced_);
    }
}

void own_hymns::changed(const folder_outcome& outcome) {
    if (!outcome.ok()) {
        throw folder_refusal(outcome);
    }
    rescan_and_announce();
}

void own_hymns::handle(const own_hymns_request& /*message*/, page_call_ptr call) {
    answer_once_read(std::move(call), [this] {
        if (reply_.empty()) {
            reply_ = own_hymns_reply(listing_);
        }
        return reply_;
    });
}

void own_hymns::handle(const own_hymn_ids_request& /*message*/, page_call_ptr call) {
    answer_once_read(std::move(call), [this] { return own_hymn_ids_reply(listing_); });
}

void own_hymns::handle(const save_hymn_request& message, page_call_ptr call) {
    answer_once_read(std::move(call), [this, message] {
        folder_outcome outcome;
        if (message.handle) {
            own_hymn hymn = message.hymn;
            for (const auto& entry : listing_.hymns) {
                if (entry.handle == *message.handle) {
                    hymn = apply_page_edit(entry.hymn, message.hymn);
                }
            }
            outcome = folder_.save(*message.handle, std::move(hymn));
        } else {
            outcome = folder_.create(message.hymn);
        }
        changed(outcome);
        for (const auto& entry : listing_.hymns) {
            if (entry.handle == outcome.handle) {
                return saved_reply(entry.handle, entry.id);
            }
        }
        throw std::runtime_error{"the file was written but cannot be read back"};
    });
}

void own_hymns::handle(const delete_hymn_request& message, page_call_ptr call) {
    answer_once_read(std::move(call), [this, message] {
        const folder_outcome outcome = folder_.move_to_trash(message.handle);
        changed(outcome);
        return deleted_reply(outcome.handle);
    });
}

void own_hymns::handle(const restore_hymn_request& message, page_call_ptr call) {
    answer_once_read(std::move(call), [this, message] {
        const folder_outcome outcome = folder_.restore(message.trash);
        changed(outcome);
        return restored_reply(outcome.handle);
    });
}

void own_hymns::handle(const keep_hymn_request& message, page_call_ptr call) {
    answer_once_read(std::move(call), [this, message] {
        const folder_outcome outcome = folder_.keep_only(message.handle);
        changed(outcome);
        return kept_reply(outcome.moved);
    });
}

}  // namespace orvanel
