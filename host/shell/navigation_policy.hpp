#pragma once

#include <webkit2/webkit2.h>

namespace orvanel {

/// Keeps the view on the app's own origin: a navigation anywhere else (a clicked external link,
/// a dropped http:// link) is ignored, and so is every request for a new window. Responses get
/// WebKit's default handling.
gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer user_data) noexcept;

}  // namespace orvanel
