/*
 * Holds a message to a single answer, whichever of reply, refuse or the destructor comes first.
 * They share answered_, and a later attempt returns without effect. reply turns to refuse when it
 * cannot build a value, so that failure reaches the page too.
 */
#include "page_call.hpp"

#include "core/utf8.hpp"

namespace orvanel {

page_call::page_call(WebKitWebView* from, JSCValue* value, WebKitScriptMessageReply* reply,
                     const page_message_row& row)
    : from_{WEBKIT_WEB_VIEW(g_object_ref(from))},
      context_{JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)))},
      reply_{webkit_script_message_reply_ref(reply)},
      row_{&row} {}

page_call::~page_call() {
    if (!answered_) {
        refuse(refusal_code::host_failed, "the host could not answer");
    }
}

GtkWindow* page_call::window() const noexcept {
    // For a view that is in no window GTK returns the topmost widget it finds, perhaps the view
    // itself, hence the check before the cast.
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(from_.get()));
    return GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
}

void page_call::reply(const std::string& json) noexcept {
    if (answered_) {
        return;
    }
    gobject_ptr<JSCValue> value;
    if (row_->replies_as_text) {
        // The page parses the text itself (see the row's replies_as_text).
        if (is_utf8(json)) {
            value = adopt(jsc_value_new_string(context_.get(), json.c_str()));
        }
    } else {
        value = adopt(jsc_value_new_from_json(context_.get(), json.c_str()));
        if (!value) {
            // Text that is not valid UTF-8, say, leaves an exception in the context.
            jsc_context_clear_exception(context_.get());
        }
    }
    if (!value) {
        refuse(refusal_code::host_failed, "the host could not build its answer");
        return;
    }
    webkit_script_message_reply_return_value(reply_.get(), value.get());
    // Set only here: set before the value was built, it would make the refuse above return early
    // and leave the page waiting.
    answered_ = true;
}

void page_call::refuse(refusal_code code, const std::string& detail) noexcept {
    if (answered_) {
        return;
    }
    answered_ = true;
    try {
        const std::string text = refusal{std::string{row_->type}, code, detail}.text();
        webkit_script_message_reply_return_error_message(reply_.get(), text.c_str());
    } catch (...) {
        // Building the text can throw, when memory runs out for instance; a literal needs no
        // string of its own.
        webkit_script_message_reply_return_error_message(reply_.get(), "host-failed");
    }
}

}  // namespace orvanel
