#pragma once

#include <gtk/gtk.h>

#include "core/asset_table.hpp"

namespace orvanel {

/// A widget that draws the projector's idle screen without a web page: the stage's teal with the
/// bundle's logo in the middle, as the audience page draws it between hymns. For when that page
/// cannot be shown. Without a logo in `assets` (or one that does not decode) it draws the ground
/// alone.
GtkWidget* new_idle_screen(const asset_table& assets);

}  // namespace orvanel
