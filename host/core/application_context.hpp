#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/asset_table.hpp"
#include "core/bundle.hpp"

namespace orvanel {

struct window_size {
    int width;
    int height;

    friend constexpr bool operator==(window_size, window_size) = default;
};

/// The complete effective configuration of a window. Only the title and the two sizes differ from
/// the shell's defaults; the rest is spelled out so that no default is left to chance.
struct window_config {
    std::string_view label;
    std::string_view title;
    /// The page of the UI bundle that the window opens, relative to the app's origin.
    std::string_view page;
    bool create_at_start;
    /// Sizes of the content area in logical pixels.
    window_size size;
    window_size min_size;
    std::optional<window_size> max_size;
    bool centered;
    bool resizable;
    bool maximizable;
    bool minimizable;
    bool closable;
    bool decorated;
    bool shadow;
    bool visible;
    bool focused;
    bool focusable;
    bool fullscreen;
    bool maximized;
    bool always_on_top;
    bool always_on_bottom;
    bool skip_taskbar;
    bool content_protected;
    bool transparent;
    bool zoom_hotkeys;
    bool browser_extensions;
    bool incognito;
    bool drag_drop;
    bool devtools;
    bool https_scheme;
};

struct app_config {
    std::string_view product_name;
    std::string_view version;
    /// Reverse-domain identifier; it names the web view's data folder, so it never changes.
    std::string_view identifier;
    /// The only window of the configuration.
    window_config main_window;
    /// None: no content-security policy is attached to any document.
    std::optional<std::string_view> content_security_policy;
    /// Inputs of the installer build, not used at run time.
    std::array<std::string_view, 6> bundle_icons;
};

struct semantic_version {
    int major;
    int minor;
    int patch;

    friend constexpr bool operator==(semantic_version, semantic_version) = default;
};

struct package_info {
    std::string_view name;
    semantic_version version;
    std::string_view authors;
    std::string_view description;
    std::string_view package_name;
};

/// Grants a window a set of the shell's native operations. The document uses none of them;
/// this is data only and nothing on the native side reads it.
struct permission_grant {
    std::string_view window_label;
    std::span<const std::string_view> permissions;
};

/// Everything the desktop shell needs, built from constants and handed to it whole.
struct application_context {
    app_config config;
    const asset_table* assets;
    std::span<const std::uint8_t, window_icon_bytes> window_icon;
    package_info package;
    std::span<const permission_grant> permissions;
};

/// Builds the context from the constants compiled into the program; reads nothing from disk.
application_context make_application_context();

}  // namespace orvanel
