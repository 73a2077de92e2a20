#include "main_window.hpp"

#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "core/identity.hpp"
#include "file_dialogs.hpp"
#include "navigation_policy.hpp"
#include "page_recovery.hpp"
#include "page_reports.hpp"
#include "shell_state.hpp"

namespace orvanel {
namespace {

using user_script_ptr = std::unique_ptr<WebKitUserScript, release_with<webkit_user_script_unref>>;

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

/// The installed icon when the icon theme has it, so that the window shows the same picture as
/// the app menu and the dock (and the theme's sizes, where the window manager wants another);
/// otherwise, as for a build that is not installed, the compiled-in icon. The theme is looked up
/// once per process.
void set_window_icon(GtkWindow* window, shell_state& state) {
    const std::string icon_name{app_identifier};
    if (!state.themed_icon) {
        state.themed_icon =
            gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), icon_name.c_str()) != FALSE;
    }
    if (*state.themed_icon) {
        gtk_window_set_icon_name(window, icon_name.c_str());
    } else {
        gtk_window_set_icon(window, window_icon(state));
    }
}

// Closing asks the page first (webkit_web_view_try_close), so that a page holding an unsaved edit
// can keep its window through its beforeunload handler, which the host turns into its own
// dialog. A page that has none answers at once, and its window closes as it always did.

/// A page that never answers (its web process hung or gone) must not keep its window for ever.
constexpr guint unanswered_close_ms = 3000;

const char* const fallback_key = "orvanel-close-fallback";

WebKitWebView* view_of_window(GtkWidget* window) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
    return child != nullptr && WEBKIT_IS_WEB_VIEW(child) ? WEBKIT_WEB_VIEW(child) : nullptr;
}

void stop_fallback(GtkWidget* window) {
    const auto source = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(window), fallback_key));
    if (source != 0) {
        g_source_remove(source);
        g_object_set_data(G_OBJECT(window), fallback_key, nullptr);
    }
}

gboolean on_unanswered_close(gpointer window) noexcept {
    g_object_set_data(G_OBJECT(window), fallback_key, nullptr);
    gtk_widget_destroy(GTK_WIDGET(window));
    return G_SOURCE_REMOVE;
}

void on_window_destroyed(GtkWidget* window, gpointer state) noexcept {
    stop_fallback(window);
    static_cast<shell_state*>(state)->quitting.erase(window);
}

/// Asks the window's page whether it may close; the view's "close" signal is its yes.
void ask_to_close(GtkWidget* window) {
    WebKitWebView* view = view_of_window(window);
    if (view == nullptr) {
        gtk_widget_destroy(window);
        return;
    }
    if (g_object_get_data(G_OBJECT(window), fallback_key) == nullptr) {
        g_object_set_data(
            G_OBJECT(window), fallback_key,
            GUINT_TO_POINTER(g_timeout_add(unanswered_close_ms, on_unanswered_close, window)));
    }
    webkit_web_view_try_close(view);
}

gboolean on_delete_event(GtkWidget* window, GdkEvent* /*event*/, gpointer /*state*/) noexcept {
    ask_to_close(window);
    return TRUE;
}

void on_close(WebKitWebView* view, gpointer state_pointer) noexcept {
    auto& state = *static_cast<shell_state*>(state_pointer);
    GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
    stop_fallback(window);
    if (!state.quitting.contains(window)) {
        gtk_widget_destroy(window);
        return;
    }
    // Quitting closes nothing until every page has agreed.
    state.quitting.erase(window);
    g_object_set_data(G_OBJECT(window), "orvanel-agreed", GINT_TO_POINTER(1));
    if (!state.quitting.empty()) {
        return;
    }
    GList* windows = g_list_copy(gtk_application_get_windows(state.application.get()));
    for (GList* item = windows; item != nullptr; item = item->next) {
        if (g_object_get_data(G_OBJECT(item->data), "orvanel-agreed") != nullptr) {
            gtk_widget_destroy(GTK_WIDGET(item->data));
        }
    }
    g_list_free(windows);
}

const char* const script_dialog_key = "orvanel-script-dialog";

void on_unsaved_answer(GtkDialog* prompt, gint response, gpointer state) noexcept {
    auto* dialog =
        static_cast<WebKitScriptDialog*>(g_object_get_data(G_OBJECT(prompt), script_dialog_key));
    const bool close = response == GTK_RESPONSE_ACCEPT;
    webkit_script_dialog_confirm_set_confirmed(dialog, static_cast<gboolean>(close));
    webkit_script_dialog_close(dialog);
    if (!close) {
        // "Cancelar" keeps every window: a quit under way stops here.
        auto& shell = *static_cast<shell_state*>(state);
        for (GList* item = gtk_application_get_windows(shell.application.get()); item != nullptr;
             item = item->next) {
            g_object_set_data(G_OBJECT(item->data), "orvanel-agreed", nullptr);
        }
        shell.quitting.clear();
    }
    // Releases the script dialog with it.
    gtk_widget_destroy(GTK_WIDGET(prompt));
}

gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog,
                          gpointer state) noexcept {
    if (webkit_script_dialog_get_dialog_type(dialog) !=
        WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
        return FALSE;
    }
    GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
    stop_fallback(window);
    GtkWidget* prompt = gtk_message_dialog_new(
        GTK_WINDOW(window),
        static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s",
        "Há alterações por guardar neste hino. Fechar sem guardar?");
    gtk_window_set_title(GTK_WINDOW(prompt), "Orvanel");
    gtk_dialog_add_buttons(GTK_DIALOG(prompt), "Cancelar", GTK_RESPONSE_CANCEL,
                           "Fechar sem guardar", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(prompt), GTK_RESPONSE_CANCEL);
    g_object_set_data_full(G_OBJECT(prompt), script_dialog_key, webkit_script_dialog_ref(dialog),
                           reinterpret_cast<GDestroyNotify>(webkit_script_dialog_unref));
    g_signal_connect(prompt, "response", G_CALLBACK(on_unsaved_answer), state);
    gtk_widget_show_all(prompt);
    return TRUE;
}

// The window's own state rather than a flag of ours: the window manager may also take the
// window out of full screen (or refuse to put it there), and the next F11 must follow that.
void on_toggle_full_screen(GSimpleAction* /*action*/, GVariant* /*parameter*/,
                           gpointer window) noexcept {
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    const bool full_screen =
        surface != nullptr && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    if (full_screen) {
        gtk_window_unfullscreen(GTK_WINDOW(window));
    } else {
        gtk_window_fullscreen(GTK_WINDOW(window));
    }
}

// As the window manager's close button does: closing the last main window ends the program.
void on_close_window(GSimpleAction* /*action*/, GVariant* /*parameter*/, gpointer window) noexcept {
    ask_to_close(GTK_WIDGET(window));
}

bool is_main_window(GtkWidget* window) {
    return g_signal_handler_find(window, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                 reinterpret_cast<gpointer>(on_delete_event), nullptr) != 0;
}

/// How far a new main window opens right of and below the one used last, so that it never
/// hides it exactly (both show the same page: one would pass for the other).
constexpr gint next_window_offset = 32;

/// Places `window`, not yet shown, beside the main window used last, if there is one. Without a
/// window manager the position given is where it opens; with one, it is the program's wish.
void place_beside_last(GtkWidget* window, shell_state& state) {
    for (GList* item = gtk_application_get_windows(state.application.get()); item != nullptr;
         item = item->next) {
        auto* other = GTK_WIDGET(item->data);
        if (other == window || !is_main_window(other) || gtk_widget_get_visible(other) == FALSE) {
            continue;
        }
        gint x = 0;
        gint y = 0;
        gtk_window_get_position(GTK_WINDOW(other), &x, &y);
        gtk_window_move(GTK_WINDOW(window), x + next_window_offset, y + next_window_offset);
        return;
    }
}

void add_window_action(GtkWidget* window, std::string_view name, GCallback activate) {
    const auto action = adopt(g_simple_action_new(std::string{name}.c_str(), nullptr));
    g_signal_connect(action.get(), "activate", activate, window);
    g_action_map_add_action(G_ACTION_MAP(window), G_ACTION(action.get()));
}

}  // namespace

WebKitWebView* create_web_view(shell_state& state, window_control control) {
    const auto content_manager = adopt(webkit_user_content_manager_new());
    if (state.store_unwritable) {
        // Before the document's own script, which reads it when it draws the window.
        const user_script_ptr notice{webkit_user_script_new(
            "globalThis.orvanelStoreUnwritable = true;", WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr)};
        webkit_user_content_manager_add_script(content_manager.get(), notice.get());
    }
    if (state.attach_messages) {
        state.attach_messages(content_manager.get());
    }
    attach_page_reports(state, content_manager.get());
    const auto& page_script = state.hooks.page_script;
    if (page_script) {
        const user_script_ptr script{
            webkit_user_script_new(page_script->c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr)};
        webkit_user_content_manager_add_script(content_manager.get(), script.get());
    }
    auto* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", state.web_context.get(),
                     "user-content-manager", content_manager.get(), "is-controlled-by-automation",
                     static_cast<gboolean>(control == window_control::automation), nullptr));

    WebKitSettings* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_enable_developer_extras(
        settings, static_cast<gboolean>(state.context->main_window.devtools));
    // Console messages and security errors of a page that runs a test's script.
    webkit_settings_set_enable_write_console_messages_to_stdout(
        settings, static_cast<gboolean>(page_script.has_value()));

    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    return view;
}

namespace {

void apply_window_config(GtkWindow* window, const window_config& config) {
    gtk_window_set_role(window, std::string{config.label}.c_str());
    gtk_window_set_title(window, std::string{config.title}.c_str());
    gtk_window_set_default_size(window, config.size.width, config.size.height);

    // Geometry hints rather than a size request: they reach the window manager as the
    // program's minimum size, so the frame cannot be dragged smaller either, and GTK itself
    // takes back a smaller size that some other client forces on the window.
    GdkGeometry geometry{};
    geometry.min_width = config.min_size.width;
    geometry.min_height = config.min_size.height;
    gtk_window_set_geometry_hints(window, nullptr, &geometry, GDK_HINT_MIN_SIZE);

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

void quit_asking_pages(shell_state& state) {
    GList* windows = g_list_copy(gtk_application_get_windows(state.application.get()));
    std::vector<GtkWidget*> asked;
    for (GList* item = windows; item != nullptr; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (is_main_window(window)) {
            state.quitting.insert(window);
            asked.push_back(window);
        } else {
            // The audience window goes with the last main window; anything else closes now.
            gtk_window_close(GTK_WINDOW(window));
        }
    }
    g_list_free(windows);
    for (GtkWidget* window : asked) {
        ask_to_close(window);
    }
}

WebKitWebView* open_main_window(shell_state& state, window_control control) {
    const window_config& config = state.context->main_window;
    GtkWidget* window = gtk_application_window_new(state.application.get());
    apply_window_config(GTK_WINDOW(window), config);
    place_beside_last(window, state);
    set_window_icon(GTK_WINDOW(window), state);
    add_window_action(window, full_screen_action_name, G_CALLBACK(on_toggle_full_screen));
    add_window_action(window, close_action_name, G_CALLBACK(on_close_window));
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), &state);
    g_signal_connect(window, "destroy", G_CALLBACK(on_window_destroyed), &state);

    WebKitWebView* view = create_web_view(state, control);
    // The page's yes to closing, which is also how an automation session closes a window.
    g_signal_connect(view, "close", G_CALLBACK(on_close), &state);
    g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), &state);
    // Files dropped on the window are imported: the page sees the drop, the host its files.
    file_dialogs::watch_drops(view);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    const std::string page_uri = std::string{app_origin} + "/" + std::string{config.page};
    webkit_web_view_load_uri(view, page_uri.c_str());
    recover_dead_pages(view, page_uri, show_failure_message(page_uri));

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
