#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gio/gio.h>

#include "core/hymn_folder.hpp"
#include "core/own_hymn_listing.hpp"
#include "glib_ptr.hpp"
#include "page_call.hpp"

namespace orvanel {

/// The church's own hymns for the whole process: the folder and its trash in the data folder,
/// watched through the kernel's file notifications, and the pages' messages about them. Every
/// window of the process shares it, so that a hymn saved in one shows in all; another process's
/// change (a sync tool, a copy, another instance) reaches the pages through the watch. Every
/// message waits until the folders have been read once: a window that asks at once gets its
/// answer as soon as the reading is over.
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

    /// The hymns as last scanned, for the export; empty until the folders have been read.
    [[nodiscard]] const own_hymn_listing& listing() const noexcept { return listing_; }

  private:
    hymn_folder folder_;
    announcer announce_;
    own_hymn_listing listing_;
    /// The last event sent, so that a rescan that finds nothing new sends nothing.
    std::string announced_;
    /// The reply to "own-hymns" for listing_, made once per listing.
    std::string reply_;
    gobject_ptr<GFileMonitor> hymns_monitor_;
    gobject_ptr<GFileMonitor> trash_monitor_;
    guint rescan_source_ = 0;
    bool read_ = false;
    std::vector<std::function<void()>> waiting_;
    /// Cancelled when the service ends before the first reading does.
    gobject_ptr<GCancellable> reading_;

    /// Calls `then` once the folders have been read: at once when they have.
    void when_read(std::function<void()> then);
    /// Answers `call` with what `make` returns once the folders have been read.
    template <typename make_reply>
    void answer_once_read(page_call_ptr call, make_reply make) {
        when_read([call = std::move(call), make = std::move(make)] { call->answer(make); });
    }
    /// Takes `listing` as the folders' (its reply made when first asked for); the first answers
    /// whatever waited for it.
    void list(own_hymn_listing listing);
    /// Rescans after a change of `outcome`'s and announces it, or throws its refusal.
    void changed(const folder_outcome& outcome);
    void start_reading();
    static void read_in_thread(GTask* task, gpointer source, gpointer data,
                               GCancellable* cancellable) noexcept;
    static void on_read(GObject* source, GAsyncResult* result, gpointer self) noexcept;
    void rescan();
    void rescan_and_announce();
    void rescan_soon();
    void watch(gobject_ptr<GFileMonitor>& monitor, const std::filesystem::path& folder);
    static void on_changed(GFileMonitor* monitor, GFile* file, GFile* other,
                           GFileMonitorEvent event, gpointer self) noexcept;
    static gboolean on_settled(gpointer self) noexcept;
};

}  // namespace orvanel
