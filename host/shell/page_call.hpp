#pragma once

#include <exception>
#include <memory>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/host_message.hpp"
#include "glib_ptr.hpp"

namespace orvanel {

/// One message of a page being answered: the page that asked, and the one answer it gets, now
/// or later (after a dialog, once the own hymns' folders are read). Handlers get it as a shared
/// pointer and keep a copy for as long as the answer waits; the last copy to go answers a page
/// that got nothing with "host-failed", so that no Promise of the page waits for ever.
class page_call {
  public:
    page_call(WebKitWebView* from, JSCValue* value, WebKitScriptMessageReply* reply,
              const page_message_row& row);
    page_call(const page_call&) = delete;
    page_call& operator=(const page_call&) = delete;
    page_call(page_call&&) = delete;
    page_call& operator=(page_call&&) = delete;
    ~page_call();

    [[nodiscard]] WebKitWebView* from() const noexcept { return from_.get(); }
    /// The asking page's window, over which a dialog opens.
    [[nodiscard]] GtkWindow* window() const noexcept;
    [[nodiscard]] bool answered() const noexcept { return answered_; }

    /// Gives the page the reply's JSON: as its text or as a value, as the message's row says. A
    /// reply the page's context cannot hold (text that is not UTF-8) becomes "host-failed".
    void reply(const std::string& json) noexcept;
    /// Refuses the message with a refusal of the table's.
    void refuse(refusal_code code, const std::string& detail = {}) noexcept;

    /// Replies with what `make` returns, or refuses with what it throws: a refusal_error as
    /// itself, anything else as "host-failed".
    template <typename make_reply>
    void answer(make_reply&& make) noexcept {
        try {
            reply(make());
        } catch (const refusal_error& e) {
            refuse(e.code(), e.detail());
        } catch (const std::exception& e) {
            refuse(refusal_code::host_failed, e.what());
        } catch (...) {
            refuse(refusal_code::host_failed);
        }
    }

  private:
    gobject_ptr<WebKitWebView> from_;
    gobject_ptr<JSCContext> context_;
    std::unique_ptr<WebKitScriptMessageReply, release_with<webkit_script_message_reply_unref>>
        reply_;
    const page_message_row* row_;
    bool answered_ = false;
};

using page_call_ptr = std::shared_ptr<page_call>;

}  // namespace orvanel
