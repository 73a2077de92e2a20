#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gtk/gtk.h>

#include "core/projector_message.hpp"
#include "glib_ptr.hpp"

namespace orvanel {

/// The display's monitors as the pages see them. A monitor keeps its name while it stays
/// connected, so that a page's choice by name means the same monitor from one list to the next.
class monitor_list {
  public:
    /// Every monitor in GDK's order; `window` marks the one `toplevel` is on (none when it has no
    /// window on the screen yet), and `audience` the one its audience window is on.
    std::vector<monitor_info> describe(GtkWidget* toplevel, GdkMonitor* audience = nullptr);

    /// The connected monitor of that name, and its position in GDK's order; nullptr if none.
    std::pair<GdkMonitor*, int> find(const std::string& name);

    /// Whether `monitor` is still connected.
    static bool connected(GdkMonitor* monitor);

  private:
    /// The names given so far; a reference keeps a removed monitor's address from being taken
    /// by a new one while it is still listed here.
    std::vector<std::pair<gobject_ptr<GdkMonitor>, std::string>> names_;

    /// The current monitors with their names, forgetting those that went away.
    std::vector<std::pair<GdkMonitor*, std::string>> named();
};

}  // namespace orvanel
