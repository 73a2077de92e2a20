#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gio/gio.h>

#include "core/folder_watch.hpp"
#include "core/hymn_folder.hpp"
#include "core/own_hymn_index.hpp"
#include "glib_ptr.hpp"
#include "page_call.hpp"

namespace orvanel {

/// The church's own hymns for the whole process: the folder and its trash in the data folder,
/// their index in memory, kept up to date from the kernel's notifications, and the pages'
/// messages about them. Every window of the process shares it, so that a hymn saved in one shows
/// in all; another process's change (a sync tool, a copy, another instance) reaches the pages
/// through the notifications. The pages are told what changed, never the whole list again: they
/// ask for that once, when they load. Every message waits until the folders have been read once.
class own_hymns : public own_hymns_handler<page_call_ptr> {
  public:
    /// Sends an event's JSON to every page of the app.
    using announcer = std::function<void(const std::string& event_json)>;

    /// Makes `hymns/` and `trash/` in `data_folder` when missing (0700), removes the temporary
    /// files a crash left there, starts watching both, and reads them on a thread of its own, so
    /// that the window opens meanwhile.
    own_hymns(const std::string& data_folder, announcer announce);
    own_hymns(const own_hymns&) = delete;
    own_hymns& operator=(const own_hymns&) = delete;
    own_hymns(own_hymns&&) = delete;
    own_hymns& operator=(own_hymns&&) = delete;
    ~own_hymns() override;

    void handle(const own_hymns_request& message, page_call_ptr call) override;
    void handle(const own_hymn_ids_request& message, page_call_ptr call) override;
    void handle(const save_hymn_request& message, page_call_ptr call) override;
    void handle(const delete_hymn_request& message, page_call_ptr call) override;
    void handle(const restore_hymn_request& message, page_call_ptr call) override;
    void handle(const keep_hymn_request& message, page_call_ptr call) override;

    /// The hymn of a handle, read from its file, for an export; nothing for a handle that names
    /// no hymn of the folder that can be read.
    [[nodiscard]] std::optional<own_hymn> hymn(file_handle handle) const;
    /// Every hymn of the folder, read from the files, for an export of them all.
    [[nodiscard]] std::vector<own_hymn> hymns() const;

  private:
    /// A read of files on a worker thread; what it found is taken on the main thread.
    struct job;
    /// What a job does.
    enum class job_kind {
        /// Both folders, at start.
        first,
        /// Both folders again: notifications were lost, or a folder was replaced.
        whole,
        /// The files that notifications named.
        names,
        /// The hymns' words, for a page's whole list.
        list,
    };
    using place_name = std::pair<folder_place, std::string>;

    hymn_folder folder_;
    own_hymn_index index_;
    announcer announce_;
    std::unique_ptr<folder_notifications> notifications_;
    int hymns_watch_ = -1;
    int trash_watch_ = -1;
    guint notifications_source_ = 0;
    guint settle_source_ = 0;
    /// Names notified and not read yet; `settled_`, those whose burst is over.
    std::set<place_name> noticed_;
    std::set<place_name> settled_;
    bool whole_wanted_ = false;
    /// Pages waiting for the whole list.
    std::vector<page_call_ptr> listing_;
    /// The hymns' words as the last read of the whole folder found them.
    folder_words words_;
    bool read_ = false;
    bool busy_ = false;
    std::vector<std::function<void()>> waiting_;
    /// Cancelled when the service ends with a job still running.
    gobject_ptr<GCancellable> cancel_;

    /// The folders have been read once: what waited for it is answered.
    void became_read();
    /// Calls `then` once the folders have been read: at once when they have.
    void when_read(std::function<void()> then);
    /// Answers `call` with what `make` returns once the folders have been read.
    template <typename make_reply>
    void answer_once_read(page_call_ptr call, make_reply make) {
        when_read([call = std::move(call), make = std::move(make)] { call->answer(make); });
    }

    [[nodiscard]] indexed_reading read_now(folder_place place, const std::string& name) const;
    /// Reads the files again on this thread and tells the pages what changed: what a page's own
    /// change touched, for the reply to follow the news.
    void refresh(const std::vector<place_name>& files);
    void refresh_handles(const std::vector<file_handle>& handles);
    /// Tells every page, if anything changed.
    void announce(const own_hymn_changes& changes);
    /// Throws the refusal of a failed operation.
    static void check(const folder_outcome& outcome);

    void start_watching();
    void watch_folders();
    static gboolean on_notified(gint fd, GIOCondition condition, gpointer self) noexcept;
    static gboolean on_settled(gpointer self) noexcept;
    void start(job_kind kind, std::vector<place_name> names = {});
    /// Starts the next job there is to do, unless one runs.
    void next_job();
    static void run_job(GTask* task, gpointer source, gpointer data,
                        GCancellable* cancellable) noexcept;
    static void on_job_done(GObject* source, GAsyncResult* result, gpointer self) noexcept;
    void finish(job& done);
    /// The readings of a job, each taken only if its file is still as it was read, and read again
    /// here otherwise: a save may have changed it meanwhile.
    [[nodiscard]] std::vector<indexed_reading> as_now(folder_place place,
                                                      std::vector<indexed_reading> readings) const;
    void answer_listing();
};

}  // namespace orvanel
