#include "projector.hpp"

#include <exception>
#include <memory>
#include <optional>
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
           std::holds_alternative<own_hymn_ids_request>(message) ||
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

/// A page's reply that may come later (after a file dialog): held with its context until it is
/// answered once, with a value or an error.
class held_reply {
  public:
    held_reply(WebKitScriptMessageReply* reply, JSCContext* context)
        : reply_{webkit_script_message_reply_ref(reply)},
          context_{JSC_CONTEXT(g_object_ref(context))} {}
    held_reply(const held_reply&) = delete;
    held_reply& operator=(const held_reply&) = delete;
    held_reply(held_reply&&) = delete;
    held_reply& operator=(held_reply&&) = delete;
    ~held_reply() {
        if (!answered_) {
            webkit_script_message_reply_return_error_message(reply_, "the host could not answer");
        }
        webkit_script_message_reply_unref(reply_);
        g_object_unref(context_);
    }

    /// `as_text`: the page gets the JSON as a string, which it parses itself.
    void value(const std::string& json, bool as_text = false) {
        try {
            const auto result =
                as_text ? reply_string(context_, json) : reply_value(context_, json);
            webkit_script_message_reply_return_value(reply_, result.get());
        } catch (const std::exception& e) {
            webkit_script_message_reply_return_error_message(reply_, e.what());
        }
        answered_ = true;
    }
    void error(const char* reason) {
        webkit_script_message_reply_return_error_message(reply_, reason);
        answered_ = true;
    }

  private:
    WebKitScriptMessageReply* reply_;
    JSCContext* context_;
    bool answered_ = false;
};

}  // namespace

projector::projector(shell_state& state)
    : state_{state},
      audience_{state, {[this](GtkWidget* owner, bool tell) { audience_gone(owner, tell); },
                        [](GtkWidget* owner) { post(view_in(owner), audience_failed_event()); }}},
      window_removed_handler_{g_signal_connect(state.application.get(), "window-removed",
                                               G_CALLBACK(on_window_removed), this)},
      monitor_changes_{[this] { monitors_settled(); }},
      own_hymns_{std::make_unique<own_hymns>(
          app_data_folder(), [this](const std::string& event) { post_everywhere(event); })},
      dialogs_{state.hooks, std::string{openlyrics_program} + " " + ORVANEL_VERSION} {
    remote_server_options options;
    options.data_folder = app_data_folder();
    options.announce = [this](const std::string& event) { post_to_main_windows(event); };
    options.act = [this](const std::string& event) { post_remote_action(event); };
    options.pages = state.context ? state.context->remote_pages : remote_page_table{};
    options.clock = [] { return g_get_real_time() / 1000; };
    options.random = system_random;
    if (const auto& address = state.hooks.remote_address) {
        options.addresses = [address = *address] { return network_addresses{address, {address}}; };
    }
    remote_ = std::make_unique<remote_server>(std::move(options));
}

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
        auto held = std::make_shared<held_reply>(reply, jsc_value_get_context(value));
        try {
            const auto answer = this->answer(
                from, json, [held](const std::string& later) { held->value(later); });
            if (answer) {
                held->value(answer->json, answer->as_text);
            }
        } catch (const std::exception& e) {
            held->error(e.what());
        }
    } catch (...) {
        webkit_script_message_reply_return_error_message(reply, "the host could not answer");
    }
}

std::optional<projector::reply_text> projector::answer(WebKitWebView* from, const std::string& json,
                                                       const file_dialogs::answer& later) {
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
        return reply_text{own_hymns_->answer(*parsed.message), replies_as_text(*parsed.message)};
    }
    auto* parent = GTK_WINDOW(window);
    if (const auto* m = std::get_if<choose_import_request>(&*parsed.message)) {
        dialogs_.choose_import(parent, m->folder, later);
        return std::nullopt;
    }
    if (std::holds_alternative<import_dropped_request>(*parsed.message)) {
        return reply_text{file_dialogs::take_dropped(from)};
    }
    if (const auto* m = std::get_if<export_hymn_request>(&*parsed.message)) {
        for (const auto& entry : own_hymns_->listing().hymns) {
            if (entry.handle == m->handle) {
                dialogs_.export_hymn(parent, entry.hymn, later);
                return std::nullopt;
            }
        }
        throw std::invalid_argument{"export-hymn: unknown-file"};
    }
    if (std::holds_alternative<export_hymns_request>(*parsed.message)) {
        std::vector<own_hymn> hymns;
        for (const auto& entry : own_hymns_->listing().hymns) {
            hymns.push_back(entry.hymn);
        }
        dialogs_.export_hymns(parent, std::move(hymns), later);
        return std::nullopt;
    }
    if (const auto* m = std::get_if<save_service_request>(&*parsed.message)) {
        dialogs_.save_service(parent, m->text, later);
        return std::nullopt;
    }
    if (std::holds_alternative<open_service_request>(*parsed.message)) {
        dialogs_.open_service(parent, later);
        return std::nullopt;
    }
    if (const auto* live = std::get_if<remote_live_message>(&*parsed.message)) {
        // Only the presenting page speaks for what is live; another page's "nothing" is not news
        // while one presents. With none presenting, any library's "nothing" carries its service
        // order, so that a phone can pick the first hymn before anything is shown.
        if (live->live.live) {
            presenting_ = from;
        } else if (presenting_ != nullptr && from != presenting_) {
            return reply_text{"{}"};
        } else {
            presenting_ = nullptr;
        }
    }
    if (std::visit([](const auto& m) { return is_remote_message<std::decay_t<decltype(m)>>; },
                   *parsed.message)) {
        return reply_text{remote_->answer(*parsed.message)};
    }

    return reply_text{std::visit(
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
                throw std::logic_error{"routed to the own hymns, the file dialogs or the remote"};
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
    if (me.presenting_ != nullptr && view_in(GTK_WIDGET(window)) == me.presenting_) {
        me.presenting_ = nullptr;
        me.remote_->relay({});
    }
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

void projector::post_to_main_windows(const std::string& event_json) {
    for (GList* item = gtk_application_get_windows(state_.application.get()); item != nullptr;
         item = item->next) {
        WebKitWebView* view = view_in(GTK_WIDGET(item->data));
        if (view != nullptr && view != audience_.view()) {
            post(view, event_json);
        }
    }
}

void projector::post_remote_action(const std::string& event_json) {
    if (presenting_ != nullptr) {
        post(presenting_, event_json);
        return;
    }
    // GTK lists the application's windows most recently focused first.
    for (GList* item = gtk_application_get_windows(state_.application.get()); item != nullptr;
         item = item->next) {
        WebKitWebView* view = view_in(GTK_WIDGET(item->data));
        if (view != nullptr && view != audience_.view()) {
            post(view, event_json);
            return;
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
