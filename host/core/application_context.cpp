#include "core/application_context.hpp"

#include "core/identity.hpp"

namespace orvanel {
namespace {

constexpr window_config main_window{
    .label = "main",
    .title = "Orvanel",
    .page = "index.html",
    .create_at_start = true,
    .size = {1440, 900},
    .min_size = {1080, 700},
    .max_size = std::nullopt,
    .centered = false,
    .resizable = true,
    .maximizable = true,
    .minimizable = true,
    .closable = true,
    .decorated = true,
    .shadow = true,
    .visible = true,
    .focused = true,
    .focusable = true,
    .fullscreen = false,
    .maximized = false,
    .always_on_top = false,
    .always_on_bottom = false,
    .skip_taskbar = false,
    .content_protected = false,
    .transparent = false,
    .zoom_hotkeys = false,
    .browser_extensions = false,
    .incognito = false,
    .drag_drop = true,
    .devtools = false,
    .https_scheme = false,
};

constexpr app_config config{
    .product_name = "Orvanel",
    .version = "0.1.0",
    .identifier = app_identifier,
    .main_window = main_window,
    .content_security_policy = std::nullopt,
    .bundle_icons = {"icons/32x32.png", "icons/64x64.png", "icons/128x128.png",
                     "icons/128x128@2x.png", "icons/icon.icns", "icons/icon.ico"},
};

constexpr package_info package{
    .name = "Orvanel",
    .version = {0, 1, 0},
    .authors = "Orvanel",
    .description = "A thoughtful desktop hymnal",
    .package_name = "orvanel",
};

// The shell's default set of core queries and event operations, granted to the main window.
constexpr std::array<std::string_view, 10> default_core_permissions{
    "app:query",    "window:query", "webview:query", "monitor:query", "path:query",
    "event:listen", "event:emit",   "image:helpers", "menu:helpers",  "tray:helpers",
};

constexpr std::array<permission_grant, 1> permissions{{
    {.window_label = "main", .permissions = default_core_permissions},
}};

}  // namespace

application_context make_application_context() {
    return {
        .config = config,
        .assets = &bundled_assets(),
        .window_icon = window_icon_rgba(),
        .package = package,
        .permissions = permissions,
    };
}

}  // namespace orvanel
