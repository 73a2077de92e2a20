#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/asset_table.hpp"
#include "core/bundle.hpp"
#include "core/remote_pages.hpp"

namespace orvanel {

struct window_size {
    int width;
    int height;

    friend constexpr bool operator==(window_size, window_size) = default;
};

/// The main window as the shell creates it. Only the title and the two sizes differ from a new
/// GTK window's defaults; the rest is spelled out so that no default is left to chance, and the
/// shell applies every field.
struct window_config {
    /// The window's role (WM_WINDOW_ROLE), which tells it apart from any other window of the app.
    std::string_view label;
    std::string_view title;
    /// The page of the UI bundle that the window opens, relative to the app's origin.
    std::string_view page;
    /// Sizes of the content area in logical pixels. There is no maximum.
    window_size size;
    window_size min_size;
    bool centered;
    bool resizable;
    bool closable;
    bool decorated;
    bool visible;
    bool focused;
    bool focusable;
    bool fullscreen;
    bool maximized;
    bool always_on_top;
    bool always_on_bottom;
    bool skip_taskbar;
    bool devtools;
};

struct semantic_version {
    int major;
    int minor;
    int patch;

    friend constexpr bool operator==(semantic_version, semantic_version) = default;
};

/// How the app introduces itself to an automation session.
struct package_info {
    std::string_view name;
    semantic_version version;
};

/// Everything the desktop shell needs, built from constants and handed to it whole.
struct application_context {
    window_config main_window;
    const asset_table* assets;
    std::span<const std::uint8_t, window_icon_bytes> window_icon;
    package_info package;
    /// The phone's and tablet's pages, which the remote serves.
    remote_page_table remote_pages;
};

/// Builds the context from the constants compiled into the program and the embedded bundle;
/// reads nothing from disk.
application_context make_application_context(
    const asset_table& assets, std::span<const std::uint8_t, window_icon_bytes> window_icon);

}  // namespace orvanel
