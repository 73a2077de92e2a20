#include "navigation_policy.hpp"

#include "core/identity.hpp"

namespace orvanel {

namespace {

/// The URI a navigation or new-window decision is about, or "(no URI)" when WebKit gives none.
const char* requested_uri(WebKitPolicyDecision* decision) noexcept {
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    return uri != nullptr ? uri : "(no URI)";
}

}  // namespace

gboolean on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer /*user_data*/) noexcept {
    switch (type) {
        case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
            const char* uri = requested_uri(decision);
            if (is_app_uri(uri)) {
                webkit_policy_decision_use(decision);
            } else {
                // Debug messages show with G_MESSAGES_DEBUG=Orvanel; tests wait on them.
                g_debug("refused navigation to %s", uri);
                webkit_policy_decision_ignore(decision);
            }
            return TRUE;
        }
        case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
            g_debug("refused a new window for %s", requested_uri(decision));
            webkit_policy_decision_ignore(decision);
            return TRUE;
        case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
        default:
            return FALSE;
    }
}

}  // namespace orvanel
