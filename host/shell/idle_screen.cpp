/*
 * Draws a plain coloured ground with the bundle's logo centred on it, using GTK and cairo alone.
 * The logo is decoded once, when the widget is created, and handed to the draw handler as its
 * signal data, so the signal connection owns it and frees it.
 */
#include "idle_screen.hpp"

#include <algorithm>

#include "core/brotli.hpp"
#include "core/idle_screen.hpp"
#include "glib_ptr.hpp"

namespace orvanel {
namespace {

/// The decoded logo; nullptr when the bundle has none or it does not decode.
GdkPixbuf* load_logo(const asset_table& assets) {
    const asset* logo = find_logo(assets);
    if (logo == nullptr) {
        return nullptr;
    }
    const decode_result png = brotli_decompress(logo->brotli, logo->size);
    if (!png.ok()) {
        return nullptr;
    }
    const gbytes_ptr bytes{g_bytes_new(png.bytes.data(), png.bytes.size())};
    const auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
    // The caller owns the returned reference; a failed decode gives nullptr, its reason dropped.
    return gdk_pixbuf_new_from_stream(stream.get(), nullptr, nullptr);
}

gboolean on_draw(GtkWidget* widget, cairo_t* cr, gpointer logo_data) noexcept {
    constexpr double channel = 255.0;
    cairo_set_source_rgb(cr, idle_screen.red / channel, idle_screen.green / channel,
                         idle_screen.blue / channel);
    cairo_paint(cr);

    auto* logo = static_cast<GdkPixbuf*>(logo_data);
    if (logo == nullptr) {
        return TRUE;
    }
    const double width = gdk_pixbuf_get_width(logo);
    const double height = gdk_pixbuf_get_height(logo);
    // Fitted into the box keeping its proportions, as `object-fit: contain` does in the page.
    const double scale = std::min(idle_screen.logo_box / width, idle_screen.logo_box / height);
    // With a 300 box, a 400x200 logo gets scale min(0.75, 1.5) = 0.75 and is drawn 300x150; on a
    // 1920x1080 widget it starts at (810, 465).
    const double x = (gtk_widget_get_allocated_width(widget) - width * scale) / 2;
    const double y = (gtk_widget_get_allocated_height(widget) - height * scale) / 2;
    // Moved before scaling, so that x and y count in widget units, not logo pixels.
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    gdk_cairo_set_source_pixbuf(cr, logo, 0, 0);
    // The filter belongs to the current source, so it must be set after the pixbuf becomes that
    // source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr, idle_screen.logo_opacity);
    return TRUE;
}

// Runs when the draw handler's closure goes, also for a widget without a logo, and
// g_object_unref() does not accept null.
void release_logo(gpointer logo, GClosure* /*closure*/) noexcept {
    if (logo != nullptr) {
        g_object_unref(logo);
    }
}

}  // namespace

GtkWidget* new_idle_screen(const asset_table& assets) {
    GtkWidget* area = gtk_drawing_area_new();
    g_signal_connect_data(area, "draw", G_CALLBACK(on_draw), load_logo(assets), release_logo,
                          static_cast<GConnectFlags>(0));
    return area;
}

}  // namespace orvanel
