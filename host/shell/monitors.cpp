#include "monitors.hpp"

#include <algorithm>

#include "core/monitor_names.hpp"

namespace orvanel {
namespace {

std::vector<GdkMonitor*> current_monitors() {
    GdkDisplay* display = gdk_display_get_default();
    std::vector<GdkMonitor*> monitors;
    const int count = display != nullptr ? gdk_display_get_n_monitors(display) : 0;
    for (int i = 0; i < count; ++i) {
        if (GdkMonitor* monitor = gdk_display_get_monitor(display, i)) {
            monitors.push_back(monitor);
        }
    }
    return monitors;
}

/// A text GDK read from the monitor (its EDID, which may be broken) as valid UTF-8: the names
/// go to the pages in JSON, which cannot carry anything else.
std::string valid_text(const char* text) {
    if (text == nullptr) {
        return {};
    }
    const gchar_ptr valid{g_utf8_make_valid(text, -1)};
    return valid.get();
}

}  // namespace

std::vector<std::pair<GdkMonitor*, std::string>> monitor_list::named() {
    const std::vector<GdkMonitor*> monitors = current_monitors();
    std::erase_if(names_, [&monitors](const auto& entry) {
        return std::find(monitors.begin(), monitors.end(), entry.first.get()) == monitors.end();
    });

    std::vector<monitor_identity> identities;
    for (GdkMonitor* monitor : monitors) {
        const auto kept = std::find_if(names_.begin(), names_.end(), [monitor](const auto& entry) {
            return entry.first.get() == monitor;
        });
        identities.push_back({valid_text(gdk_monitor_get_model(monitor)),
                              valid_text(gdk_monitor_get_manufacturer(monitor)),
                              kept != names_.end() ? kept->second : std::string{}});
    }
    const std::vector<std::string> names = name_monitors(identities);

    std::vector<std::pair<GdkMonitor*, std::string>> result;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        if (identities[i].kept_name.empty()) {
            names_.emplace_back(gobject_ptr<GdkMonitor>{GDK_MONITOR(g_object_ref(monitors[i]))},
                                names[i]);
        }
        result.emplace_back(monitors[i], names[i]);
    }
    return result;
}

std::vector<monitor_info> monitor_list::describe(GtkWidget* toplevel, GdkMonitor* audience) {
    GdkWindow* surface = toplevel != nullptr ? gtk_widget_get_window(toplevel) : nullptr;
    GdkMonitor* window_monitor = surface != nullptr ? gdk_display_get_monitor_at_window(
                                                          gdk_window_get_display(surface), surface)
                                                    : nullptr;
    std::vector<monitor_info> list;
    for (const auto& [monitor, name] : named()) {
        GdkRectangle geometry{};
        gdk_monitor_get_geometry(monitor, &geometry);
        list.push_back({name, geometry.x, geometry.y, geometry.width, geometry.height,
                        gdk_monitor_get_scale_factor(monitor),
                        gdk_monitor_is_primary(monitor) != FALSE, monitor == window_monitor,
                        monitor == audience});
    }
    return list;
}

std::pair<GdkMonitor*, int> monitor_list::find(const std::string& name) {
    int index = 0;
    for (const auto& [monitor, monitor_name] : named()) {
        if (monitor_name == name) {
            return {monitor, index};
        }
        ++index;
    }
    return {nullptr, -1};
}

bool monitor_list::connected(GdkMonitor* monitor) {
    const std::vector<GdkMonitor*> monitors = current_monitors();
    return std::find(monitors.begin(), monitors.end(), monitor) != monitors.end();
}

}  // namespace orvanel
