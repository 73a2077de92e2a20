#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gio/gio.h>

#include "core/host_message.hpp"
#include "core/hymn_folder.hpp"
#include "glib_ptr.hpp"

namespace orvanel {

/// The church's own hymns for the whole process: the folder and its trash in the data folder,
/// watched through the kernel's file notifications, and the pages' requests about them. Every
/// window of the process shares it, so that a hymn saved in one shows in all; another process's
/// change (a sync tool, a copy, another instance) reaches the pages through the watch.
class own_hymns {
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
    ~own_hymns();

    /// Whether the folders have been read once. Until then a message about own hymns must wait
    /// for it (when_read()).
    [[nodiscard]] bool read() const noexcept { return read_; }

    /// Calls `then` once the folders have been read: at once when they have.
    void when_read(std::function<void()> then);

    /// Answers one of the own hymns' messages; returns the reply's JSON, or throws the reason for
    /// an error reply. Only once read().
    std::string answer(const host_message& message);

    /// The hymns as last scanned, for the export.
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

    /// Takes `listing` as the folders' (its reply made when first asked for); the first answers
    /// whatever waited for it.
    void list(own_hymn_listing listing);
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
