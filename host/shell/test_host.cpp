/*
 * Sets up a shell for driven test runs from environment variables. prepare_test_host() comes
 * before the shell's run and puts the script and the automation choice in the shared state, where
 * later steps find them. Once automation is enabled on the web context, a new session reaches
 * on_automation_started(), which connects on_create_web_view(), and that opens a main window for
 * each request. hold_for_automation() and the first window opened share one flag that pairs the
 * application's hold with its release.
 */
#include "shell/test_host.hpp"

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "shell/main_window.hpp"
#include "shell/shell_state.hpp"

namespace orvanel {
namespace {

using application_info_ptr =
    std::unique_ptr<WebKitApplicationInfo, release_with<webkit_application_info_unref>>;
using user_script_ptr = std::unique_ptr<WebKitUserScript, release_with<webkit_user_script_unref>>;

WebKitWebView* on_create_web_view(WebKitAutomationSession* /*session*/,
                                  gpointer user_data) noexcept {
    auto& state = *static_cast<shell_state*>(user_data);
    try {
        WebKitWebView* view = open_main_window(state, window_control::automation);
        // The flag matches this release to the one hold, so later windows skip it. Testing it
        // after open_main_window() means that a failed opening keeps the hold.
        if (state.holding_for_automation) {
            // From now on the window keeps the application alive, and closing it ends the run.
            state.holding_for_automation = false;
            g_application_release(G_APPLICATION(state.application.get()));
        }
        return view;
    } catch (const std::exception& e) {
        g_critical("cannot open a window for the automation session: %s", e.what());
        return nullptr;
    }
}

void on_automation_started(WebKitWebContext* /*context*/, WebKitAutomationSession* session,
                           gpointer user_data) noexcept {
    // state.context must hold a value by the time a session starts.
    const auto& package = static_cast<shell_state*>(user_data)->context->package;
    try {
        const application_info_ptr info{webkit_application_info_new()};
        webkit_application_info_set_name(info.get(), std::string{package.name}.c_str());
        webkit_application_info_set_version(info.get(), static_cast<guint64>(package.version.major),
                                            static_cast<guint64>(package.version.minor),
                                            static_cast<guint64>(package.version.patch));
        webkit_automation_session_set_application_info(session, info.get());
    } catch (const std::exception& e) {
        g_warning("automation session left without application info: %s", e.what());
    }
    // Connected outside the try block, so that a session whose info could not be set can still ask
    // for windows.
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), user_data);
}

}  // namespace

std::string_view injected_fault() noexcept {
    const char* fault = std::getenv("ORVANEL_INJECT_FAULT");
    return fault != nullptr ? fault : "";
}

std::string prepare_test_host(shell_state& state) {
    if (injected_fault() == "run") {
        return "fault injected by ORVANEL_INJECT_FAULT=run";
    }

    if (const char* path = g_getenv("ORVANEL_TEST_USER_SCRIPT"); path != nullptr && *path != '\0') {
        gchar* contents = nullptr;
        gsize length = 0;
        gerror_ptr error;
        if (g_file_get_contents(path, &contents, &length, out_param(error)) == FALSE) {
            return std::string{"ORVANEL_TEST_USER_SCRIPT: "} + error->message;
        }
        // Owns GLib's buffer before the copy is made, so that it is freed even if emplace throws.
        const gchar_ptr owned{contents};
        state.user_script.emplace(contents, length);
    }

    // WebKitWebDriver starts the browser binary with no arguments of its own; it passes the
    // address of the inspector server it will connect to in this variable.
    state.automation = g_getenv("WEBKIT_INSPECTOR_SERVER") != nullptr;
    if (state.automation) {
        // A driven test host must not hand its activation to some other running instance.
        auto* application = G_APPLICATION(state.application.get());
        // GApplication takes new flags only until it is registered, so this has to precede the
        // run. The OR keeps the flags already set.
        g_application_set_flags(
            application, static_cast<GApplicationFlags>(g_application_get_flags(application) |
                                                        G_APPLICATION_NON_UNIQUE));
    }
    return {};
}

void enable_automation(shell_state& state, WebKitWebContext* context) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &state);
}

void hold_for_automation(shell_state& state) {
    // A repeated call adds no second hold, which the single release could not undo.
    if (!state.holding_for_automation) {
        state.holding_for_automation = true;
        g_application_hold(G_APPLICATION(state.application.get()));
    }
}

void add_test_user_script(const shell_state& state, WebKitUserContentManager* manager) {
    if (!state.user_script) {
        return;
    }
    // The null lists leave the page addresses unrestricted. The manager keeps its own reference,
    // so the local one can end with this scope.
    const user_script_ptr script{
        webkit_user_script_new(state.user_script->c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr)};
    webkit_user_content_manager_add_script(manager, script.get());
}

}  // namespace orvanel
