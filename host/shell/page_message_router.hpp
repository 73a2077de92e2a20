#pragma once

#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "bibles.hpp"
#include "file_dialogs.hpp"
#include "own_hymns.hpp"
#include "page_call.hpp"
#include "page_remote.hpp"
#include "projector.hpp"
#include "usage_recorder.hpp"

namespace orvanel {

struct shell_state;

/// The "orvanel" message handler of every page: it reads each message once, by its row of the
/// message table, refuses what the asking page may not send, and hands the rest to the
/// subsystem the row names (the projector, the own hymns, the file dialogs, the remote, the usage
/// log, the Bibles), which answers it now or later. It owns those subsystems, one each for the
/// whole process: a hymn saved in one window shows in all, and two remotes would fight over the
/// port. Made once, at the first activation.
class page_message_router {
  public:
    explicit page_message_router(shell_state& state);
    page_message_router(const page_message_router&) = delete;
    page_message_router& operator=(const page_message_router&) = delete;
    page_message_router(page_message_router&&) = delete;
    page_message_router& operator=(page_message_router&&) = delete;
    ~page_message_router() = default;

    /// Lets the pages of a view with this content manager post to the host.
    void attach(WebKitUserContentManager* manager);

  private:
    shell_state& state_;
    projector projector_;
    own_hymns own_hymns_;
    usage_recorder usage_;
    file_dialogs dialogs_;
    page_remote remote_;
    bibles bibles_;
    page_handlers<page_call_ptr> handlers_;

    static gboolean on_script_message(WebKitUserContentManager* manager, JSCValue* value,
                                      WebKitScriptMessageReply* reply, gpointer self) noexcept;
    /// The view whose pages post through `manager`: a main window's or the audience window's.
    [[nodiscard]] WebKitWebView* view_of(WebKitUserContentManager* manager) const;
    void answer(WebKitWebView* from, JSCValue* value, WebKitScriptMessageReply* reply);
    /// Sends an event to every page of the app: each main window's and the audience's.
    void post_everywhere(const std::string& event_json);
};

}  // namespace orvanel
