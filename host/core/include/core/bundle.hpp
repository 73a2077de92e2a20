#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/asset_table.hpp"

namespace orvanel {

/// The default window icon is square: 32 x 32 pixels of 8-bit straight RGBA.
inline constexpr int window_icon_side = 32;
inline constexpr std::size_t window_icon_bytes =
    std::size_t{window_icon_side} * window_icon_side * 4;

// Both are defined in sources that the build generates with embed_assets (the library
// orvanel_bundle), so the core itself compiles without a front-end build.

/// The documents of the front-end build (page, script, stylesheet, logo, font faces),
/// Brotli-compressed.
const asset_table& bundled_assets() noexcept;

/// The default window icon, rows from top to bottom. Static: GdkPixbuf borrows it.
std::span<const std::uint8_t, window_icon_bytes> window_icon_rgba() noexcept;

}  // namespace orvanel
