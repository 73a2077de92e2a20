#pragma once

#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "audience_window.hpp"
#include "file_dialogs.hpp"
#include "core/live_relay.hpp"
#include "monitor_changes.hpp"
#include "monitors.hpp"
#include "own_hymns.hpp"
#include "remote_server.hpp"

namespace orvanel {

struct shell_state;

/// The projector as the pages see it: the "orvanel" message handler of every page, which routes
/// each message to the monitor list, the audience window, the relay of what is live from the
/// page that opened it (its owner) to the audience page, or the own hymns, and the host's events
/// back to the pages. Made once, at the first activation.
class projector {
  public:
    explicit projector(shell_state& state);
    projector(const projector&) = delete;
    projector& operator=(const projector&) = delete;
    projector(projector&&) = delete;
    projector& operator=(projector&&) = delete;
    ~projector();

    /// Lets the pages of a view with this content manager post to the host.
    void attach(WebKitUserContentManager* manager);

  private:
    shell_state& state_;
    live_relay relay_;
    monitor_list monitors_;
    audience_window audience_;
    gulong window_removed_handler_ = 0;
    /// Last, so that they stop first.
    monitor_changes monitor_changes_;
    std::unique_ptr<own_hymns> own_hymns_;
    file_dialogs dialogs_;
    /// The page that last relayed something live to the remote: the remote's actions go to it.
    WebKitWebView* presenting_ = nullptr;
    std::unique_ptr<remote_server> remote_;

    static gboolean on_script_message(WebKitUserContentManager* manager, JSCValue* value,
                                      WebKitScriptMessageReply* reply, gpointer self) noexcept;
    static void on_window_removed(GtkApplication* application, GtkWindow* window,
                                  gpointer self) noexcept;

    struct reply_text {
        std::string json;
        /// Handed to the page as the text itself (see replies_as_text()).
        bool as_text = false;
    };

    /// Answers one message: the reply's JSON, or nothing for a message that opens a file dialog,
    /// which answers through `later` once the user has chosen; throws the reason for an error
    /// reply.
    std::optional<reply_text> answer(WebKitWebView* from, const std::string& json,
                                     const file_dialogs::answer& later);
    /// Answers the message `json` of `from`'s page through `reply`, now or once a dialog closes.
    void reply_to(WebKitWebView* from, JSCValue* value, WebKitScriptMessageReply* reply,
                  const std::string& json) noexcept;

    WebKitWebView* view_of(WebKitUserContentManager* manager) const;
    bool open_audience(const std::string& monitor_name, WebKitWebView* owner);
    void audience_gone(GtkWidget* owner, bool tell_owner);
    void monitors_settled();
    /// Sends an event to every page of the app: each main window's and the audience's.
    void post_everywhere(const std::string& event_json);
    /// Sends an event to each main window's page.
    void post_to_main_windows(const std::string& event_json);
    /// Hands a remote's action to the presenting page, else to the last focused main window's.
    void post_remote_action(const std::string& event_json);
};

}  // namespace orvanel
