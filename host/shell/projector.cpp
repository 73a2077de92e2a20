#include "projector.hpp"

#include <exception>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <variant>

#include "core/identity.hpp"
#include "core/page_permissions.hpp"
#include "shell_state.hpp"
#include "web_context.hpp"

namespace orvanel {
namespace {

constexpr const char* handler_name = "orvanel";

live_relay::page_id id_of(WebKitWebView* view) {
    return reinterpret_cast<live_relay::page_id>(view);
}

WebKitWebView* view_in(GtkWidget* window) {
    GtkWidget* child = window != nullptr ? gtk_bin_get_child(GTK_BIN(window)) : nullptr;
    return child != nullptr && WEBKIT_IS_WEB_VIEW(child) ? WEBKIT_WEB_VIEW(child) : nullptr;
}

bool shows_app_page(WebKitWebView* view) {
    const char* uri = webkit_web_view_get_uri(view);
    return uri != nullptr && is_app_uri(uri);
}

/// Hands an event to a page. The JSON is the host's own, but its texts (a monitor's name) come
/// from the system: a script that is not valid UTF-8 is not sent at all.
void post(WebKitWebView* view, const std::string& detail_json) {
    if (view == nullptr) {
        return;
    }
    const std::string script = host_event_script(detail_json);
    if (g_utf8_validate(script.data(), static_cast<gssize>(script.size()), nullptr) == FALSE) {
        g_warning("an event for the page is not valid UTF-8; not sent");
        return;
    }
    webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
}

/// The reply's JSON as a value of the page's context; throws when it is not one.
gobject_ptr<JSCValue> reply_value(JSCContext* context, const std::string& json) {
    auto value = adopt(jsc_value_new_from_json(context, json.c_str()));
    if (!value) {
        // Text that is not valid UTF-8, say, leaves an exception in the context.
        jsc_context_clear_exception(context);
        throw std::runtime_error{"the host could not build its answer"};
    }
    return value;
}

/// Whether the own hymns answer `message`.
bool about_own_hymns(const host_message& message) {
    return std::holds_alternative<own_hymns_request>(message) ||
           std::holds_alternative<save_hymn_request>(message) ||
           std::holds_alternative<delete_hymn_request>(message) ||
           std::holds_alternative<restore_hymn_request>(message) ||
           std::holds_alternative<keep_hymn_request>(message);
}

/// A page's message kept until it can be answered, with what answering it needs.
struct held_message {
    gobject_ptr<WebKitWebView> view;
    gobject_ptr<JSCValue> value;
    std::unique_ptr<WebKitScriptMessageReply, release_with<webkit_script_message_reply_unref>> reply;
    std::string json;
};

/// The reply's JSON as a string of the page's context, which the page parses itself.
gobject_ptr<JSCValue> reply_string(JSCContext* context, const std::string& json) {
    if (g_utf8_validate(json.data(), static_cast<gssize>(json.size()), nullptr) == FALSE) {
        throw std::runtime_error{"the host could not build its answer"};
    }
    return adopt(jsc_value_new_string(context, json.c_str()));
}

}  // namespace

projector::projector(shell_state& state)
    : state_{state},
      audience_{state, {[this](GtkWidget* owner, bool tell) { audience_gone(owner, tell); },
                        [](GtkWidget* owner) { post(view_in(owner), audience_failed_event()); }}},
      window_removed_handler_{g_signal_connect(state.application.get(), "window-removed",
                                               G_CALLBACK(on_window_removed), this)},
      monitor_changes_{[this] { monitors_settled(); }},
      own_hymns_{std::make_unique<own_hymns>(
          app_data_folder(), [this](const std::string& event) { post_everywhere(event); })} {}

projector::~projector() {
    if (window_removed_handler_ != 0) {
        g_signal_handler_disconnect(state_.application.get(), window_removed_handler_);
    }
}

void projector::attach(WebKitUserContentManager* manager) {
    g_signal_connect(manager, "script-message-with-reply-received::orvanel",
                     G_CALLBACK(on_script_message), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, handler_name,
                                                                           nullptr);
}

WebKitWebView* projector::view_of(WebKitUserContentManager* manager) const {
    WebKitWebView* audience = audience_.view();
    if (audience != nullptr && webkit_web_view_get_user_content_manager(audience) == manager) {
        return audience;
    }
    for (GList* item = gtk_application_get_windows(state_.application.get()); item != nullptr;
         item = item->next) {
        WebKitWebView* view = view_in(GTK_WIDGET(item->data));
        if (view != nullptr && webkit_web_view_get_user_content_manager(view) == manager) {
            return view;
        }
    }
    return nullptr;
}

gboolean projector::on_script_message(WebKitUserContentManager* manager, JSCValue* value,
                                      WebKitScriptMessageReply* reply, gpointer self) noexcept {
    auto& me = *static_cast<projector*>(self);
    try {
        WebKitWebView* from = me.view_of(manager);
        if (from == nullptr || !shows_app_page(from)) {
            webkit_script_message_reply_return_error_message(reply, "not the app's page");
            return TRUE;
        }
        const gchar_ptr json{jsc_value_to_json(value, 0)};
        std::string text = json != nullptr ? json.get() : "";
        const parsed_message parsed = parse_host_message(text);
        if (parsed.message && about_own_hymns(*parsed.message) && !me.own_hymns_->read()) {
            // The folders are still being read, the window having only just opened: the message
            // waits until they are, and the page for its answer.
            auto held = std::make_shared<held_message>(held_message{
                gobject_ptr<WebKitWebView>{WEBKIT_WEB_VIEW(g_object_ref(from))},
                gobject_ptr<JSCValue>{JSC_VALUE(g_object_ref(value))},
                decltype(held_message::reply){webkit_script_message_reply_ref(reply)},
                std::move(text)});
            me.own_hymns_->when_read([&me, held] {
                me.reply_to(held->view.get(), held->value.get(), held->reply.get(), held->json);
            });
            return TRUE;
        }
        me.reply_to(from, value, reply, text);
    } catch (const std::exception& e) {
        webkit_script_message_reply_return_error_message(reply, e.what());
    } catch (...) {
        webkit_script_message_reply_return_error_message(reply, "the host could not answer");
    }
    return TRUE;
}

void projector::reply_to(WebKitWebView* from, JSCValue* value, WebKitScriptMessageReply* reply,
                         const std::string& json) noexcept {
    try {
        const auto answer = this->answer(from, json);
        JSCContext* context = jsc_value_get_context(value);
        const auto result = answer.as_text ? reply_string(context, answer.json)
                                           : reply_value(context, answer.json);
        webkit_script_message_reply_return_value(reply, result.get());
    } catch (const std::exception& e) {
        webkit_script_message_reply_return_error_message(reply, e.what());
    } catch (...) {
        webkit_script_message_reply_return_error_message(reply, "the host could not answer");
    }
}

projector::reply_text projector::answer(WebKitWebView* from, const std::string& json) {
    const parsed_message parsed = parse_host_message(json);
    if (!parsed.message) {
        throw std::invalid_argument{parsed.error};
    }
    const asking_page asker =
        from == audience_.view() ? asking_page::audience : asking_page::main_window;
    if (const auto refusal = refusal_for(asker, *parsed.message)) {
        throw std::invalid_argument{*refusal};
    }
    GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(from));
    if (about_own_hymns(*parsed.message)) {
        return {own_hymns_->answer(*parsed.message), replies_as_text(*parsed.message)};
    }

    return {std::visit(
        [&](const auto& message) -> std::string {
            using type = std::decay_t<decltype(message)>;
            if constexpr (std::is_same_v<type, monitors_request>) {
                return monitors_reply(monitors_.describe(window, audience_.monitor_of(window)));
            } else if constexpr (std::is_same_v<type, open_audience_request>) {
                return opened_reply(open_audience(message.monitor, from));
            } else if constexpr (std::is_same_v<type, close_audience_request>) {
                audience_.close(audience_.owner() != window);
                return closed_reply();
            } else if constexpr (std::is_same_v<type, live_message>) {
                if (relay_.accept(id_of(from), message.state)) {
                    post(audience_.view(), live_event(message.state));
                }
                return "null";
            } else if constexpr (std::is_same_v<type, audience_ready_request>) {
                return ready_reply(relay_.last());
            } else {
                throw std::logic_error{"routed to the own hymns"};
            }
        },
        *parsed.message)};
}

bool projector::open_audience(const std::string& monitor_name, WebKitWebView* owner) {
    const auto [monitor, index] = monitors_.find(monitor_name);
    if (monitor == nullptr) {
        return false;
    }
    GtkWidget* owner_window = gtk_widget_get_toplevel(GTK_WIDGET(owner));
    GtkWidget* previous = audience_.owner();
    if (audience_.is_open() && previous != nullptr && previous != owner_window) {
        // Another window takes the projector over: the one that had it must know it lost it.
        post(view_in(previous), audience_closed_event());
    }
    relay_.open(id_of(owner));
    audience_.open(monitor, index, owner_window);
    return true;
}

void projector::audience_gone(GtkWidget* owner, bool tell_owner) {
    relay_.close();
    if (tell_owner) {
        post(view_in(owner), audience_closed_event());
    }
}

void projector::on_window_removed(GtkApplication* application, GtkWindow* window,
                                  gpointer self) noexcept {
    auto& me = *static_cast<projector*>(self);
    // The projector belongs to its owner's window, and must not keep the process alive once the
    // last main window is gone. Neither has anyone left to tell.
    if (GTK_WIDGET(window) == me.audience_.owner() ||
        gtk_application_get_windows(application) == nullptr) {
        me.audience_.close(false);
    }
}

void projector::post_everywhere(const std::string& event_json) {
    post(audience_.view(), event_json);
    for (GList* item = gtk_application_get_windows(state_.application.get()); item != nullptr;
         item = item->next) {
        WebKitWebView* view = view_in(GTK_WIDGET(item->data));
        if (view != nullptr && view != audience_.view()) {
            post(view, event_json);
        }
    }
}

void projector::monitors_settled() {
    if (audience_.is_open()) {
        GdkMonitor* monitor = audience_.monitor();
        if (!monitor_list::connected(monitor)) {
            audience_.close(true);
        } else {
            // Still there, but the layout may have moved it.
            GdkDisplay* display = gdk_display_get_default();
            for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
                if (gdk_display_get_monitor(display, i) == monitor) {
                    audience_.place(monitor, i);
                    break;
                }
            }
        }
    }
    for (GList* item = gtk_application_get_windows(state_.application.get()); item != nullptr;
         item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        post(view_in(window), monitors_event(monitors_.describe(window, audience_.monitor_of(window))));
    }
}

}  // namespace orvanel
