#pragma once

#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "audience_window.hpp"
#include "core/live_relay.hpp"
#include "monitor_changes.hpp"
#include "monitors.hpp"
#include "page_call.hpp"

namespace orvanel {

struct shell_state;

/// The projector: the monitor list, the audience window, and the relay of what is live from the
/// page that opened it (its owner) to the audience page. It answers the projector's messages
/// (monitors, open-audience, close-audience, live, audience-ready) and tells the pages when the
/// monitors change or the audience window goes.
class projector : public projector_handler<page_call_ptr> {
  public:
    explicit projector(shell_state& state);
    projector(const projector&) = delete;
    projector& operator=(const projector&) = delete;
    projector(projector&&) = delete;
    projector& operator=(projector&&) = delete;
    ~projector() override;

    void handle(const monitors_request& message, page_call_ptr call) override;
    void handle(const open_audience_request& message, page_call_ptr call) override;
    void handle(const close_audience_request& message, page_call_ptr call) override;
    void handle(const live_message& message, page_call_ptr call) override;
    void handle(const audience_ready_request& message, page_call_ptr call) override;

    /// The audience page's view; nullptr while there is none.
    [[nodiscard]] WebKitWebView* audience_view() const noexcept { return audience_.view(); }

  private:
    shell_state& state_;
    live_relay relay_;
    monitor_list monitors_;
    audience_window audience_;
    gulong window_removed_handler_ = 0;
    /// Last, so that it stops first.
    monitor_changes monitor_changes_;

    bool open_audience(const std::string& monitor_name, WebKitWebView* owner);
    void audience_gone(GtkWidget* owner, bool tell_owner);
    void monitors_settled();
    static void on_window_removed(GtkApplication* application, GtkWindow* window,
                                  gpointer self) noexcept;
};

}  // namespace orvanel
