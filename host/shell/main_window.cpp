#include "shell/main_window.hpp"

#include <string>

#include <gtk/gtk.h>

#include "core/identity.hpp"
#include "shell/navigation_policy.hpp"
#include "shell/shell_state.hpp"
#include "shell/test_host.hpp"

namespace orvanel {
namespace {

GdkPixbuf* window_icon(shell_state& state) {
    if (!state.window_icon) {
        // The pixels are static program data, so the pixbuf borrows them.
        const auto icon = state.context->window_icon;
        state.window_icon = adopt(gdk_pixbuf_new_from_data(icon.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                           window_icon_side, window_icon_side,
                                                           window_icon_side * 4, nullptr, nullptr));
    }
    return state.window_icon.get();
}

void on_close(WebKitWebView* view, gpointer /*user_data*/) noexcept {
    gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(view)));
}

WebKitWebView* create_web_view(shell_state& state, window_control control) {
    const auto content_manager = adopt(webkit_user_content_manager_new());
#if ORVANEL_TEST_HOST
    add_test_user_script(state, content_manager.get());
#endif
    auto* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", state.web_context.get(),
                     "user-content-manager", content_manager.get(), "is-controlled-by-automation",
                     static_cast<gboolean>(control == window_control::automation), nullptr));

    WebKitSettings* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_enable_developer_extras(
        settings, static_cast<gboolean>(state.context->config.main_window.devtools));
#if ORVANEL_TEST_HOST
    // Console messages and security errors of the page, for whoever reads the test's output.
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
#endif

    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    if (control == window_control::automation) {
        // The session closes a browsing context through the view; without this its window stays.
        g_signal_connect(view, "close", G_CALLBACK(on_close), nullptr);
    }
    return view;
}

void apply_window_config(GtkWindow* window, const window_config& config) {
    gtk_window_set_title(window, std::string{config.title}.c_str());
    gtk_window_set_default_size(window, config.size.width, config.size.height);

    // Geometry hints rather than a size request: they reach the window manager as the
    // program's minimum size, so the frame cannot be dragged smaller either.
    GdkGeometry geometry{};
    auto hints = GDK_HINT_MIN_SIZE;
    geometry.min_width = config.min_size.width;
    geometry.min_height = config.min_size.height;
    if (config.max_size) {
        geometry.max_width = config.max_size->width;
        geometry.max_height = config.max_size->height;
        hints = static_cast<GdkWindowHints>(hints | GDK_HINT_MAX_SIZE);
    }
    gtk_window_set_geometry_hints(window, nullptr, &geometry, hints);

    gtk_window_set_position(window, config.centered ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
    gtk_window_set_resizable(window, static_cast<gboolean>(config.resizable));
    gtk_window_set_decorated(window, static_cast<gboolean>(config.decorated));
    gtk_window_set_deletable(window, static_cast<gboolean>(config.closable));
    gtk_window_set_accept_focus(window, static_cast<gboolean>(config.focusable));
    gtk_window_set_focus_on_map(window, static_cast<gboolean>(config.focused));
    gtk_window_set_keep_above(window, static_cast<gboolean>(config.always_on_top));
    gtk_window_set_keep_below(window, static_cast<gboolean>(config.always_on_bottom));
    gtk_window_set_skip_taskbar_hint(window, static_cast<gboolean>(config.skip_taskbar));
    if (config.maximized) {
        gtk_window_maximize(window);
    }
    if (config.fullscreen) {
        gtk_window_fullscreen(window);
    }
}

}  // namespace

WebKitWebView* open_main_window(shell_state& state, window_control control) {
    const window_config& config = state.context->config.main_window;
    GtkWidget* window = gtk_application_window_new(state.application.get());
    apply_window_config(GTK_WINDOW(window), config);
    gtk_window_set_icon(GTK_WINDOW(window), window_icon(state));

    WebKitWebView* view = create_web_view(state, control);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    const std::string page_uri = std::string{app_origin} + "/" + std::string{config.page};
    webkit_web_view_load_uri(view, page_uri.c_str());

    if (config.visible) {
        gtk_widget_show_all(window);
        if (config.focused) {
            gtk_window_present(GTK_WINDOW(window));
            // Keyboard events reach the page only while the view has the focus.
            gtk_widget_grab_focus(GTK_WIDGET(view));
        }
    }
    return view;
}

}  // namespace orvanel
