#pragma once

#include <cstdint>

#include "core/asset_table.hpp"

namespace orvanel {

/// The projector's idle screen as the host draws it when the audience page cannot be shown: the
/// same picture as the page's own idle screen (the stage's teal ground, the logo centred at its
/// largest drawing, slightly faded), so that the congregation sees no difference.
struct idle_screen_look {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    /// The logo fits a square of this side, in logical pixels, keeping its proportions.
    int logo_box;
    double logo_opacity;
};

inline constexpr idle_screen_look idle_screen{0x06, 0x4d, 0x59, 96, 0.85};

/// The logo among the bundle's documents (its one PNG image), or nullptr.
const asset* find_logo(const asset_table& table) noexcept;

}  // namespace orvanel
