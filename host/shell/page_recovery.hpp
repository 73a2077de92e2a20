#pragma once

#include <functional>
#include <string>

#include <webkit2/webkit2.h>

namespace orvanel {

/// How many deaths of a view's page within a minute end the reloading.
inline constexpr int page_deaths_limit = 3;

/// What a view does instead of loading its page again, once the page has died
/// `page_deaths_limit` times within a minute.
struct after_repeated_deaths {
    /// Ends the line on stderr: "..., 3 times within a minute: <instead>".
    std::string instead;
    /// Called from the view's `web-process-terminated` handler: anything that destroys the view
    /// must wait for an idle.
    std::function<void(WebKitWebView* view)> act;
};

/// The main window's: a short message in place of the page, with a button that loads the page
/// again (an operator is there to read it).
after_repeated_deaths show_failure_message(std::string page_uri);

/// Watches `view` for the end of its web process (a renderer crash, the out-of-memory killer):
/// each death writes one line with the reason on stderr and loads `page_uri` again in the same
/// view, so the window comes back instead of showing its last picture and answering nothing,
/// until the deaths come too often; then `then` acts instead. Each view keeps its own count.
void recover_dead_pages(WebKitWebView* view, std::string page_uri, after_repeated_deaths then);

}  // namespace orvanel
