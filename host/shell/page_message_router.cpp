/*
 * Takes the script messages of the app's pages, sends each to its handler and carries events back
 * to the pages. A message passes its checks in a fixed order: the sending view, the parsing, then
 * what that kind of page may ask. Until then a refusal goes straight to WebKit's reply; afterwards
 * a shared page_call answers, at once or later.
 */
#include "page_message_router.hpp"

#include <exception>

#include "core/openlyrics.hpp"
#include "core/page_permissions.hpp"
#include "page_views.hpp"
#include "shell_state.hpp"
#include "web_context.hpp"

namespace orvanel {
namespace {

// Must equal the detail after "::" in attach's signal name, or messages arrive with no callback to
// take them.
constexpr const char* handler_name = "orvanel";

void refuse_now(WebKitScriptMessageReply* reply, const refusal& why) {
    webkit_script_message_reply_return_error_message(reply, why.text().c_str());
}

}  // namespace

// Members are built in the order the class declares them, whatever the order here. The event
// callbacks capture this, so the router must stay at one address while they can run.
page_message_router::page_message_router(shell_state& state)
    : state_{state},
      projector_{state},
      own_hymns_{app_data_folder(), [this](const std::string& event) { post_everywhere(event); }},
      usage_{app_data_folder()},
      dialogs_{state.hooks, std::string{openlyrics_program} + " " + ORVANEL_VERSION, own_hymns_,
               usage_},
      remote_{state},
      bibles_{app_data_folder(), dialogs_,
              [this](const std::string& event) {
                  // These events go to the main windows only, unlike the hymns' events, which the
                  // audience view gets as well.
                  post_to_main_windows(state_.application.get(), event);
              }},
      handlers_{projector_, own_hymns_, dialogs_, remote_, usage_, bibles_} {}

void page_message_router::attach(WebKitUserContentManager* manager) {
    g_signal_connect(manager, "script-message-with-reply-received::orvanel",
                     G_CALLBACK(on_script_message), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, handler_name,
                                                                           nullptr);
}

// The signal names only the manager, so the sender is found by comparing managers. Views sharing
// one could not be told apart: the first match would win.
WebKitWebView* page_message_router::view_of(WebKitUserContentManager* manager) const {
    WebKitWebView* audience = projector_.audience_view();
    if (audience != nullptr && webkit_web_view_get_user_content_manager(audience) == manager) {
        return audience;
    }
    for (WebKitWebView* view : main_window_views(state_.application.get())) {
        if (webkit_web_view_get_user_content_manager(view) == manager) {
            return view;
        }
    }
    return nullptr;
}

gboolean page_message_router::on_script_message(WebKitUserContentManager* manager, JSCValue* value,
                                                WebKitScriptMessageReply* reply,
                                                gpointer self) noexcept {
    auto& me = *static_cast<page_message_router*>(self);
    try {
        WebKitWebView* from = me.view_of(manager);
        if (from == nullptr || !shows_app_page(from)) {
            // The type is empty because the message has not been parsed yet.
            refuse_now(reply, {{}, refusal_code::not_app_page, {}});
            return TRUE;
        }
        me.answer(from, value, reply);
    } catch (const std::exception& e) {
        // No exception may leave this function: GLib's C code calls it, and it is noexcept.
        webkit_script_message_reply_return_error_message(reply, e.what());
    } catch (...) {
        webkit_script_message_reply_return_error_message(reply, "host-failed");
    }
    return TRUE;
}

void page_message_router::answer(WebKitWebView* from, JSCValue* value,
                                 WebKitScriptMessageReply* reply) {
    const gchar_ptr json{jsc_value_to_json(value, 0)};
    const parsed_message parsed = parse_host_message(json != nullptr ? json.get() : "");
    if (!parsed.message) {
        refuse_now(reply, parsed.error);
        return;
    }
    // view_of returns either the audience view or a main window's, so two cases are enough.
    const asking_page asker =
        from == projector_.audience_view() ? asking_page::audience : asking_page::main_window;
    if (const auto refused = refusal_for(asker, *parsed.message)) {
        refuse_now(reply, *refused);
        return;
    }
    const page_message_row& row = row_of(*parsed.message);
    auto call = std::make_shared<page_call>(from, value, reply, row);
    try {
        route(*parsed.message, handlers_, call);
    } catch (const refusal_error& e) {
        // Has no effect if the handler answered before it threw.
        call->refuse(e.code(), e.detail());
    } catch (const std::exception& e) {
        call->refuse(refusal_code::host_failed, e.what());
    }
    // A message with no reply of its own is answered once its handler has taken note of it.
    if (row.notification && !call->answered()) {
        // A handler that threw was refused above and is skipped here. A notification's handler
        // that kept the call to reply later finds it already answered.
        call->reply("null");
    }
}

// The page whose request caused the event gets it too, as no sender is left out.
void page_message_router::post_everywhere(const std::string& event_json) {
    post_event(projector_.audience_view(), event_json);
    post_to_main_windows(state_.application.get(), event_json);
}

}  // namespace orvanel
