#pragma once

#include <functional>

#include <gtk/gtk.h>

namespace orvanel {

/// Calls `settled` once after each change of the display's monitors (one plugged in, unplugged,
/// or moved), when GDK's list of them has settled. Stops at destruction.
class monitor_changes {
  public:
    explicit monitor_changes(std::function<void()> settled);
    monitor_changes(const monitor_changes&) = delete;
    monitor_changes& operator=(const monitor_changes&) = delete;
    monitor_changes(monitor_changes&&) = delete;
    monitor_changes& operator=(monitor_changes&&) = delete;
    ~monitor_changes();

  private:
    std::function<void()> settled_;
    guint idle_ = 0;
    gulong added_handler_ = 0;
    gulong removed_handler_ = 0;

    static void on_monitors_changed(GdkDisplay* display, GdkMonitor* monitor,
                                    gpointer self) noexcept;
    static gboolean on_monitors_settled(gpointer self) noexcept;
};

}  // namespace orvanel
