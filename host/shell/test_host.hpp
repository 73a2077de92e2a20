#pragma once

// Additions of orvanel-test-host, which is the product's code compiled with ORVANEL_TEST_HOST=1.
// None of this exists in the product.

#if ORVANEL_TEST_HOST

#include <string>
#include <string_view>

#include <webkit2/webkit2.h>

namespace orvanel {

struct shell_state;

/// The start-up step that ORVANEL_INJECT_FAULT names ("thread", "context" or "run"), or "".
std::string_view injected_fault() noexcept;

/// Reads the test host's environment before the shell runs. Returns an error description (the
/// shell then reports it) for ORVANEL_INJECT_FAULT=run or an unreadable ORVANEL_TEST_USER_SCRIPT.
std::string prepare_test_host(shell_state& state);

/// Lets WebKitWebDriver drive the context; its sessions get their windows from
/// open_main_window().
void enable_automation(shell_state& state, WebKitWebContext* context);

/// Keeps a driven application alive until the session asks for its first window.
void hold_for_automation(shell_state& state);

/// Adds the ORVANEL_TEST_USER_SCRIPT source, if any, at document start of every page.
void add_test_user_script(const shell_state& state, WebKitUserContentManager* manager);

}  // namespace orvanel

#endif
