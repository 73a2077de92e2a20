#pragma once

#include <memory>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "page_call.hpp"
#include "remote_server.hpp"

namespace orvanel {

struct shell_state;

/// The remote's messages from the pages, answered by the remote's server (one per process), and
/// the way its news and the phones' presses reach the pages: the status to every main window, a
/// press to the window that is presenting (else the one focused last).
class page_remote : public remote_handler<page_call_ptr> {
  public:
    explicit page_remote(shell_state& state);
    page_remote(const page_remote&) = delete;
    page_remote& operator=(const page_remote&) = delete;
    page_remote(page_remote&&) = delete;
    page_remote& operator=(page_remote&&) = delete;
    ~page_remote() override;

    void handle(const remote_status_request& message, page_call_ptr call) override;
    void handle(const remote_set_request& message, page_call_ptr call) override;
    void handle(const remote_pair_request& message, page_call_ptr call) override;
    void handle(const remote_pair_cancel_request& message, page_call_ptr call) override;
    void handle(const remote_pair_accept_request& message, page_call_ptr call) override;
    void handle(const remote_revoke_request& message, page_call_ptr call) override;
    void handle(const remote_revoke_all_request& message, page_call_ptr call) override;
    void handle(const remote_copy_link_request& message, page_call_ptr call) override;
    void handle(const stream_look_set_request& message, page_call_ptr call) override;
    void handle(const remote_live_message& message, page_call_ptr call) override;
    void handle(const remote_refuse_message& message, page_call_ptr call) override;

  private:
    shell_state& state_;
    /// The page that last relayed something live: the phones' presses go to it.
    WebKitWebView* presenting_ = nullptr;
    std::unique_ptr<remote_server> server_;
    gulong window_removed_handler_ = 0;

    /// Answers `call` with the server's answer to `message`.
    void ask_server(const host_message& message, const page_call_ptr& call);
    /// Hands a phone's press to the presenting page, else to the last focused main window's.
    void act(const std::string& event_json);
    static void on_window_removed(GtkApplication* application, GtkWindow* window,
                                  gpointer self) noexcept;
};

}  // namespace orvanel
