#pragma once

#include <string>

#include <webkit2/webkit2.h>

namespace orvanel {

/// What a view does once its page has died `page_deaths_limit` times within a minute.
enum class after_repeated_deaths {
    /// Stops reloading and shows a short message with a button that tries again (the main
    /// window: an operator is there to read it).
    show_message,
    /// Keeps reloading (a window that nobody operates, such as one facing an audience).
    reload,
};

/// How many deaths within a minute end the reloading under `after_repeated_deaths::show_message`.
inline constexpr int page_deaths_limit = 3;

/// Watches `view` for the end of its web process (a renderer crash, the out-of-memory killer):
/// each death writes one line with the reason on stderr and loads `page_uri` again in the same
/// view, so the window comes back instead of showing its last picture and answering nothing.
/// What happens after repeated deaths is `policy`. Each view keeps its own count.
void recover_dead_pages(WebKitWebView* view, std::string page_uri, after_repeated_deaths policy);

}  // namespace orvanel
