#pragma once

#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/projection.hpp"
#include "glib_ptr.hpp"
#include "monitors.hpp"

namespace orvanel {

struct shell_state;

/// The projector: the "orvanel" message handler of every page, the one audience window of the
/// process on the monitor a page asks for, and the relay of what is live from the page that
/// opened it (its owner) to the audience page. Made once, at the first activation.
class projection {
  public:
    explicit projection(shell_state& state);
    projection(const projection&) = delete;
    projection& operator=(const projection&) = delete;
    projection(projection&&) = delete;
    projection& operator=(projection&&) = delete;
    ~projection();

    /// Lets the pages of a view with this content manager post to the host.
    void attach(WebKitUserContentManager* manager);

  private:
    shell_state& state_;
    live_relay relay_;
    monitor_list monitors_;
    GtkWidget* audience_ = nullptr;
    WebKitWebView* audience_view_ = nullptr;
    /// The monitor the audience window covers; held so its address stays its own.
    gobject_ptr<GdkMonitor> audience_monitor_;
    /// The main window whose page opened the audience window.
    GtkWidget* owner_ = nullptr;
    guint monitors_changed_idle_ = 0;
    gulong window_removed_handler_ = 0;
    gulong monitor_added_handler_ = 0;
    gulong monitor_removed_handler_ = 0;

    static gboolean on_script_message(WebKitUserContentManager* manager, JSCValue* value,
                                      WebKitScriptMessageReply* reply, gpointer self) noexcept;
    static void on_window_removed(GtkApplication* application, GtkWindow* window,
                                  gpointer self) noexcept;
    static void on_monitors_changed(GdkDisplay* display, GdkMonitor* monitor, gpointer self) noexcept;
    static gboolean on_monitors_settled(gpointer self) noexcept;
    static void on_audience_destroyed(GtkWidget* window, gpointer self) noexcept;

    /// Answers one message; returns the reply's JSON, or throws the reason for an error reply.
    std::string answer(WebKitWebView* from, const std::string& json);

    WebKitWebView* view_of(WebKitUserContentManager* manager) const;
    /// The monitor of the audience window when `window` owns it; nullptr otherwise.
    GdkMonitor* audience_of(GtkWidget* window) const;
    bool open_audience(const std::string& monitor_name, WebKitWebView* owner);
    void create_audience();
    void place_audience(GdkMonitor* monitor, int index);
    /// Closes the audience window; tells its owner unless the owner asked.
    void close_audience(bool tell_owner);
    void monitors_settled();
};

}  // namespace orvanel
