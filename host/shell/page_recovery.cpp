#include "page_recovery.hpp"

#include <cstdio>
#include <deque>
#include <string>
#include <utility>

#include <gtk/gtk.h>

namespace orvanel {
namespace {

constexpr gint64 death_window_us = G_USEC_PER_SEC * 60;

/// Shown in place of the page after repeated deaths; the button loads the app's page again.
/// Colours and type are the app's own (ground, ink, muted ink, brand teal).
constexpr const char* message_page = R"html(<!doctype html>
<html lang="pt"><head><meta charset="utf-8"><title>Orvanel</title><style>
html, body { height: 100%; margin: 0; }
body { display: flex; align-items: center; justify-content: center; background: #e8eeed;
  color: #19363c; font: 16px/1.5 "DM Sans", sans-serif; }
main { max-width: 440px; padding: 30px 36px; border: 1px solid #dfe8e6; border-radius: 12px;
  background: #ffffff; text-align: center; }
p { margin: 0 0 22px; font-size: 15px; }
button { padding: 11px 17px; border: 0; border-radius: 8px; color: #ffffff; background: #065160;
  font: 700 12px "DM Sans", sans-serif; cursor: pointer; }
</style></head><body><main>
<p>A página do Orvanel falhou três vezes seguidas.</p>
<button type="button" onclick="location.assign('/index.html')">Tentar de novo</button>
</main></body></html>
)html";

struct page_recovery {
    std::string page_uri;
    after_repeated_deaths then;
    /// Monotonic times of the deaths within the last minute.
    std::deque<gint64> deaths;
};

const char* describe(WebKitWebProcessTerminationReason reason) noexcept {
    switch (reason) {
        case WEBKIT_WEB_PROCESS_CRASHED:
            return "the web process crashed";
        case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
            return "the web process exceeded its memory limit";
        case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
            return "the web process was ended on request";
        default:
            return "the web process ended";
    }
}

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                               gpointer user_data) noexcept {
    // A view that is going away takes its page with it; nothing to bring back.
    if (gtk_widget_in_destruction(GTK_WIDGET(view)) != FALSE) {
        return;
    }
    auto& recovery = *static_cast<page_recovery*>(user_data);
    const gint64 now = g_get_monotonic_time();
    while (!recovery.deaths.empty() && now - recovery.deaths.front() >= death_window_us) {
        recovery.deaths.pop_front();
    }
    recovery.deaths.push_back(now);

    if (recovery.deaths.size() >= static_cast<std::size_t>(page_deaths_limit)) {
        std::fprintf(stderr, "Orvanel's page ended (%s), %d times within a minute: %s\n",
                     describe(reason), page_deaths_limit, recovery.then.instead.c_str());
        if (recovery.then.act) {
            recovery.then.act(view);
        }
        return;
    }
    std::fprintf(stderr, "Orvanel's page ended (%s): loading it again\n", describe(reason));
    webkit_web_view_load_uri(view, recovery.page_uri.c_str());
}

void forget(gpointer data, GClosure* /*closure*/) noexcept {
    delete static_cast<page_recovery*>(data);  // NOLINT(cppcoreguidelines-owning-memory)
}

}  // namespace

after_repeated_deaths show_failure_message(std::string page_uri) {
    return {"showing a message instead of loading it again",
            [page_uri = std::move(page_uri)](WebKitWebView* view) {
                // Under the page's own address, so that the message's button may load the page
                // again through the navigation policy like any navigation within the app.
                webkit_web_view_load_alternate_html(view, message_page, page_uri.c_str(),
                                                    page_uri.c_str());
            }};
}

void recover_dead_pages(WebKitWebView* view, std::string page_uri, after_repeated_deaths then) {
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): freed by `forget` with the handler.
    auto* recovery = new page_recovery{std::move(page_uri), std::move(then), {}};
    g_signal_connect_data(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                          recovery, forget, static_cast<GConnectFlags>(0));
}

}  // namespace orvanel
