#include "projection.hpp"

#include <exception>
#include <stdexcept>
#include <variant>

#include "core/identity.hpp"
#include "main_window.hpp"
#include "page_recovery.hpp"
#include "shell_state.hpp"

namespace orvanel {
namespace {

constexpr const char* handler_name = "orvanel";
constexpr const char* audience_role = "audience";
constexpr const char* audience_query = "?view=audience";

live_relay::page_id id_of(WebKitWebView* view) {
    return reinterpret_cast<live_relay::page_id>(view);
}

WebKitWebView* view_in(GtkWindow* window) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
    return child != nullptr && WEBKIT_IS_WEB_VIEW(child) ? WEBKIT_WEB_VIEW(child) : nullptr;
}

bool shows_app_page(WebKitWebView* view) {
    const char* uri = webkit_web_view_get_uri(view);
    return uri != nullptr && is_app_uri(uri);
}

// The audience window shows no pointer and takes no pointer input: nothing on it is for the
// operator, and a pointer left resting on the projector would show over the lyrics. Without
// pointer events the page never asks for a cursor of its own, so the blank one set here stays.
gboolean on_audience_pointer(GtkWidget* /*view*/, GdkEvent* event, gpointer /*data*/) noexcept {
    switch (event->type) {
        case GDK_MOTION_NOTIFY:
        case GDK_BUTTON_PRESS:
        case GDK_2BUTTON_PRESS:
        case GDK_3BUTTON_PRESS:
        case GDK_BUTTON_RELEASE:
        case GDK_SCROLL:
        case GDK_ENTER_NOTIFY:
        case GDK_LEAVE_NOTIFY:
        case GDK_TOUCH_BEGIN:
        case GDK_TOUCH_UPDATE:
        case GDK_TOUCH_END:
            return TRUE;
        default:
            return FALSE;
    }
}

void on_audience_view_realized(GtkWidget* view, gpointer /*data*/) noexcept {
    GdkDisplay* display = gtk_widget_get_display(view);
    const auto blank = adopt(gdk_cursor_new_for_display(display, GDK_BLANK_CURSOR));
    gdk_window_set_cursor(gtk_widget_get_window(view), blank.get());
    gdk_window_set_cursor(gtk_widget_get_window(gtk_widget_get_toplevel(view)), blank.get());
}

void post(WebKitWebView* view, const std::string& detail_json) {
    const std::string script = host_event_script(detail_json);
    webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

projection::projection(shell_state& state)
    : state_{state},
      window_removed_handler_{g_signal_connect(state.application.get(), "window-removed",
                                               G_CALLBACK(on_window_removed), this)} {
    if (GdkDisplay* display = gdk_display_get_default()) {
        monitor_added_handler_ =
            g_signal_connect(display, "monitor-added", G_CALLBACK(on_monitors_changed), this);
        monitor_removed_handler_ =
            g_signal_connect(display, "monitor-removed", G_CALLBACK(on_monitors_changed), this);
    }
}

projection::~projection() {
    if (monitors_changed_idle_ != 0) {
        g_source_remove(monitors_changed_idle_);
    }
    if (GdkDisplay* display = gdk_display_get_default()) {
        for (const gulong handler : {monitor_added_handler_, monitor_removed_handler_}) {
            if (handler != 0) {
                g_signal_handler_disconnect(display, handler);
            }
        }
    }
    if (window_removed_handler_ != 0) {
        g_signal_handler_disconnect(state_.application.get(), window_removed_handler_);
    }
    if (audience_ != nullptr) {
        g_signal_handlers_disconnect_by_data(audience_, this);
        gtk_widget_destroy(audience_);
    }
}

void projection::attach(WebKitUserContentManager* manager) {
    g_signal_connect(manager, "script-message-with-reply-received::orvanel",
                     G_CALLBACK(on_script_message), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, handler_name,
                                                                           nullptr);
}

GdkMonitor* projection::audience_of(GtkWidget* window) const {
    return window == owner_ ? audience_monitor_.get() : nullptr;
}

WebKitWebView* projection::view_of(WebKitUserContentManager* manager) const {
    if (audience_view_ != nullptr && webkit_web_view_get_user_content_manager(audience_view_) == manager) {
        return audience_view_;
    }
    for (GList* item = gtk_application_get_windows(state_.application.get()); item != nullptr;
         item = item->next) {
        WebKitWebView* view = view_in(GTK_WINDOW(item->data));
        if (view != nullptr && webkit_web_view_get_user_content_manager(view) == manager) {
            return view;
        }
    }
    return nullptr;
}

gboolean projection::on_script_message(WebKitUserContentManager* manager, JSCValue* value,
                                       WebKitScriptMessageReply* reply, gpointer self) noexcept {
    auto& me = *static_cast<projection*>(self);
    try {
        WebKitWebView* from = me.view_of(manager);
        if (from == nullptr || !shows_app_page(from)) {
            webkit_script_message_reply_return_error_message(reply, "not the app's page");
            return TRUE;
        }
        const gchar_ptr json{jsc_value_to_json(value, 0)};
        const std::string answer = me.answer(from, json != nullptr ? json.get() : "");
        const auto result =
            adopt(jsc_value_new_from_json(jsc_value_get_context(value), answer.c_str()));
        webkit_script_message_reply_return_value(reply, result.get());
    } catch (const std::exception& e) {
        webkit_script_message_reply_return_error_message(reply, e.what());
    } catch (...) {
        webkit_script_message_reply_return_error_message(reply, "the host could not answer");
    }
    return TRUE;
}

std::string projection::answer(WebKitWebView* from, const std::string& json) {
    const parsed_message parsed = parse_host_message(json);
    if (!parsed.message) {
        throw std::invalid_argument{parsed.error};
    }
    const bool from_audience = from == audience_view_;
    const auto main_only = [from_audience](const char* type) {
        if (from_audience) {
            throw std::invalid_argument{std::string{type} + ": only a main window's page may ask"};
        }
    };
    GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(from));

    return std::visit(
        [&](const auto& message) -> std::string {
            using type = std::decay_t<decltype(message)>;
            if constexpr (std::is_same_v<type, monitors_request>) {
                main_only("monitors");
                return monitors_reply(monitors_.describe(window, audience_of(window)));
            } else if constexpr (std::is_same_v<type, open_audience_request>) {
                main_only("open-audience");
                return opened_reply(open_audience(message.monitor, from));
            } else if constexpr (std::is_same_v<type, close_audience_request>) {
                main_only("close-audience");
                if (audience_ != nullptr) {
                    close_audience(owner_ != window);
                }
                return closed_reply();
            } else if constexpr (std::is_same_v<type, live_message>) {
                main_only("live");
                if (relay_.accept(id_of(from), message.state) && audience_view_ != nullptr) {
                    post(audience_view_, live_event(message.state));
                }
                return "null";
            } else {
                if (!from_audience) {
                    throw std::invalid_argument{"audience-ready: only the audience page may ask"};
                }
                return ready_reply(relay_.last());
            }
        },
        *parsed.message);
}

bool projection::open_audience(const std::string& monitor_name, WebKitWebView* owner) {
    const auto [monitor, index] = monitors_.find(monitor_name);
    if (monitor == nullptr) {
        return false;
    }
    GtkWidget* owner_window = gtk_widget_get_toplevel(GTK_WIDGET(owner));
    if (audience_ != nullptr && owner_ != nullptr && owner_ != owner_window) {
        // Another window takes the projector over: the one that had it must know it lost it.
        if (WebKitWebView* previous = view_in(GTK_WINDOW(owner_))) {
            post(previous, audience_closed_event());
        }
    }
    owner_ = owner_window;
    relay_.open(id_of(owner));
    if (audience_ == nullptr) {
        create_audience();
    }
    place_audience(monitor, index);
    return true;
}

void projection::create_audience() {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* gtk_window = GTK_WINDOW(window);
    gtk_window_set_role(gtk_window, audience_role);
    gtk_window_set_title(gtk_window, std::string{state_.context->main_window.title}.c_str());
    gtk_window_set_decorated(gtk_window, FALSE);
    // The keyboard stays with the operator's window: keys typed there must keep stepping the
    // slides while the projector shows them.
    gtk_window_set_accept_focus(gtk_window, FALSE);
    gtk_window_set_focus_on_map(gtk_window, FALSE);
    gtk_window_set_skip_taskbar_hint(gtk_window, TRUE);
    gtk_window_set_skip_pager_hint(gtk_window, TRUE);

    WebKitWebView* view = create_web_view(state_, window_control::user);
    // The view's own ground shows until the page paints, a second or more on a slow laptop: the
    // stage's teal there, rather than a white flash in front of the congregation.
    const GdkRGBA stage_teal{6.0 / 255, 77.0 / 255, 89.0 / 255, 1.0};
    webkit_web_view_set_background_color(view, &stage_teal);
    gtk_widget_add_events(GTK_WIDGET(view), GDK_POINTER_MOTION_MASK | GDK_ENTER_NOTIFY_MASK |
                                                GDK_LEAVE_NOTIFY_MASK);
    g_signal_connect(view, "event", G_CALLBACK(on_audience_pointer), nullptr);
    g_signal_connect_after(view, "realize", G_CALLBACK(on_audience_view_realized), nullptr);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    g_signal_connect(window, "destroy", G_CALLBACK(on_audience_destroyed), this);

    const std::string uri = std::string{app_origin} + "/" +
                            std::string{state_.context->main_window.page} + audience_query;
    webkit_web_view_load_uri(view, uri.c_str());
    // The audience page holds nothing of its own: loaded again, it asks for the live slide. Nobody
    // operates this window, so it never stops trying for a message that nobody would read.
    recover_dead_pages(view, uri, after_repeated_deaths::reload);
    audience_ = window;
    audience_view_ = view;
}

void projection::place_audience(GdkMonitor* monitor, int index) {
    audience_monitor_.reset(GDK_MONITOR(g_object_ref(monitor)));
    GdkRectangle geometry{};
    gdk_monitor_get_geometry(monitor, &geometry);
    GtkWindow* window = GTK_WINDOW(audience_);
    // A window manager puts the window in full screen on that monitor; with none, nothing would,
    // so the window is also moved and sized to cover the monitor itself.
    gtk_window_move(window, geometry.x, geometry.y);
    gtk_window_resize(window, geometry.width, geometry.height);
    gtk_window_fullscreen_on_monitor(window, gtk_widget_get_screen(audience_), index);
    gtk_widget_show_all(audience_);
}

void projection::close_audience(bool tell_owner) {
    GtkWidget* owner = owner_;
    GtkWidget* window = audience_;
    g_signal_handlers_disconnect_by_data(window, this);
    audience_ = nullptr;
    audience_view_ = nullptr;
    audience_monitor_.reset();
    owner_ = nullptr;
    relay_.close();
    gtk_widget_destroy(window);
    if (tell_owner && owner != nullptr) {
        if (WebKitWebView* view = view_in(GTK_WINDOW(owner))) {
            post(view, audience_closed_event());
        }
    }
}

void projection::on_audience_destroyed(GtkWidget* /*window*/, gpointer self) noexcept {
    // Destroyed by something other than close_audience (the window manager, say): the owner's
    // page is told, as when the monitor goes.
    auto& me = *static_cast<projection*>(self);
    GtkWidget* owner = me.owner_;
    me.audience_ = nullptr;
    me.audience_view_ = nullptr;
    me.audience_monitor_.reset();
    me.owner_ = nullptr;
    me.relay_.close();
    if (owner != nullptr) {
        if (WebKitWebView* view = view_in(GTK_WINDOW(owner))) {
            post(view, audience_closed_event());
        }
    }
}

void projection::on_window_removed(GtkApplication* application, GtkWindow* window,
                                   gpointer self) noexcept {
    auto& me = *static_cast<projection*>(self);
    if (me.audience_ == nullptr) {
        return;
    }
    // The projector belongs to its owner's window, and must not keep the process alive once the
    // last main window is gone.
    const bool owner_gone = GTK_WIDGET(window) == me.owner_;
    if (owner_gone) {
        me.owner_ = nullptr;
    }
    if (owner_gone || gtk_application_get_windows(application) == nullptr) {
        me.close_audience(false);
    }
}

void projection::on_monitors_changed(GdkDisplay* /*display*/, GdkMonitor* /*monitor*/,
                                     gpointer self) noexcept {
    // One change of the screen's layout comes as several signals, with GDK's list half updated
    // in between: act once it has settled.
    auto& me = *static_cast<projection*>(self);
    if (me.monitors_changed_idle_ == 0) {
        me.monitors_changed_idle_ = g_idle_add(on_monitors_settled, self);
    }
}

gboolean projection::on_monitors_settled(gpointer self) noexcept {
    auto& me = *static_cast<projection*>(self);
    me.monitors_changed_idle_ = 0;
    try {
        me.monitors_settled();
    } catch (const std::exception& e) {
        g_warning("monitors changed: %s", e.what());
    }
    return G_SOURCE_REMOVE;
}

void projection::monitors_settled() {
    if (audience_ != nullptr) {
        if (!monitor_list::connected(audience_monitor_.get())) {
            close_audience(true);
        } else {
            // Still there, but the layout may have moved it.
            GdkDisplay* display = gdk_display_get_default();
            for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
                if (gdk_display_get_monitor(display, i) == audience_monitor_.get()) {
                    place_audience(audience_monitor_.get(), i);
                    break;
                }
            }
        }
    }
    for (GList* item = gtk_application_get_windows(state_.application.get()); item != nullptr;
         item = item->next) {
        if (WebKitWebView* view = view_in(GTK_WINDOW(item->data))) {
            GtkWidget* window = GTK_WIDGET(item->data);
            post(view, monitors_event(monitors_.describe(window, audience_of(window))));
        }
    }
}

}  // namespace orvanel
