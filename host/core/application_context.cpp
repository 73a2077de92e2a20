#include "core/application_context.hpp"

namespace orvanel {
namespace {

constexpr window_config main_window{
    .label = "main",
    .title = "Orvanel",
    .page = "index.html",
    .size = {1440, 900},
    .min_size = {1080, 700},
    .centered = false,
    .resizable = true,
    .closable = true,
    .decorated = true,
    .visible = true,
    .focused = true,
    .focusable = true,
    .fullscreen = false,
    .maximized = false,
    .always_on_top = false,
    .always_on_bottom = false,
    .skip_taskbar = false,
    .devtools = false,
};

constexpr package_info package{
    .name = "Orvanel",
    .version = {0, 1, 0},
};

}  // namespace

application_context make_application_context(
    const asset_table& assets, std::span<const std::uint8_t, window_icon_bytes> window_icon) {
    return {
        .main_window = main_window,
        .assets = &assets,
        .window_icon = window_icon,
        .package = package,
        .remote_pages = {},
    };
}

}  // namespace orvanel
