#pragma once

#include <functional>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "glib_ptr.hpp"

namespace orvanel {

struct shell_state;

/// The one audience window of the process: a plain GtkWindow (not one of the application's, so
/// it never keeps the process alive) over the whole of a monitor, showing the audience page, or
/// the host's own idle screen once that page has died too often. It belongs to the main window
/// whose page opened it, its owner.
class audience_window {
  public:
    /// What the window tells its user. `gone` comes from the one path by which the window goes,
    /// whatever destroyed it, with whether the owner must be told; `failed` when the page has
    /// died too often and the idle screen stands in for it.
    struct listener {
        std::function<void(GtkWidget* owner, bool tell_owner)> gone;
        std::function<void(GtkWidget* owner)> failed;
    };

    audience_window(shell_state& state, listener events);
    audience_window(const audience_window&) = delete;
    audience_window& operator=(const audience_window&) = delete;
    audience_window(audience_window&&) = delete;
    audience_window& operator=(audience_window&&) = delete;
    /// Destroys the window, if open, without telling anyone: the process is ending.
    ~audience_window();

    [[nodiscard]] bool is_open() const noexcept { return window_ != nullptr; }
    /// The audience page's view; nullptr while closed or while the idle screen stands in.
    [[nodiscard]] WebKitWebView* view() const noexcept { return view_; }
    [[nodiscard]] GtkWidget* owner() const noexcept { return owner_; }
    /// The monitor the window covers when `window` owns it; nullptr otherwise.
    [[nodiscard]] GdkMonitor* monitor_of(GtkWidget* window) const noexcept;
    [[nodiscard]] GdkMonitor* monitor() const noexcept { return monitor_.get(); }

    /// Shows the window over `monitor` (GDK's `index`-th) for `owner`: built with a fresh page if
    /// closed, moved if open, and with a fresh page again, whose deaths are counted anew, if the
    /// idle screen stood in for a failed one.
    void open(GdkMonitor* monitor, int index, GtkWidget* owner);
    /// Covers `monitor` again, after the layout changed.
    void place(GdkMonitor* monitor, int index);
    /// Destroys the window; the listener hears `gone` with `tell_owner`.
    void close(bool tell_owner);

  private:
    shell_state& state_;
    listener events_;
    GtkWidget* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
    /// Held so that its address stays its own while the window covers it.
    gobject_ptr<GdkMonitor> monitor_;
    GtkWidget* owner_ = nullptr;
    /// Whether the next destruction tells the owner: only a close the owner asked for does not.
    bool tell_owner_ = true;
    /// The idle in which a failed page gives way to the idle screen.
    guint fail_idle_ = 0;

    void build();
    void show_page();
    void page_failed();
    void torn_down();

    static void on_destroyed(GtkWidget* window, gpointer self) noexcept;
    static gboolean on_show_idle_screen(gpointer self) noexcept;
};

}  // namespace orvanel
