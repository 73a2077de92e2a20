#pragma once

#include <webkit2/webkit2.h>

namespace orvanel {

/// Answers a request of the app's scheme from the asset table given as `user_data`. The routing
/// itself is the pure respond_to_request(); this only converts between it and WebKit.
void on_uri_scheme_request(WebKitURISchemeRequest* request, gpointer user_data) noexcept;

}  // namespace orvanel
