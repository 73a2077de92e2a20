/*
 * Lets a WebDriver session drive the shell's ordinary main windows. enable_automation() allows
 * automation on the web context and listens for sessions; each session that starts is given the
 * package's name and version, then a handler that answers its requests for a view by opening a
 * main window. hold_for_automation() keeps the application running with no window open, and the
 * first window opened for a session ends that hold through the flag in shell_state.
 */
#include "automation.hpp"

#include <exception>
#include <memory>
#include <string>

#include "main_window.hpp"
#include "shell_state.hpp"

namespace orvanel {
namespace {

using application_info_ptr =
    std::unique_ptr<WebKitApplicationInfo, release_with<webkit_application_info_unref>>;

WebKitWebView* on_create_web_view(WebKitAutomationSession* /*session*/,
                                  gpointer user_data) noexcept {
    auto& state = *static_cast<shell_state*>(user_data);
    try {
        WebKitWebView* view = open_main_window(state, window_control::automation);
        if (state.holding_for_automation) {
            // From now on the window keeps the application alive, and closing it ends the run.
            state.holding_for_automation = false;
            // Released only once the window exists: dropping the last hold with no window open
            // would let the application quit.
            g_application_release(G_APPLICATION(state.application.get()));
        }
        return view;
    } catch (const std::exception& e) {
        g_critical("cannot open a window for the automation session: %s", e.what());
    } catch (...) {
        g_critical("cannot open a window for the automation session");
    }
    // No exception may cross into GLib's C code, so a failure becomes a null view. If opening the
    // window threw, the hold is still in place.
    return nullptr;
}

void on_automation_started(WebKitWebContext* /*context*/, WebKitAutomationSession* session,
                           gpointer user_data) noexcept {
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
    } catch (...) {
        g_warning("automation session left without application info");
    }
    // Connected outside the try block, so a session whose application info failed can still get
    // its windows.
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), user_data);
}

}  // namespace

void enable_automation(shell_state& state, WebKitWebContext* context) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &state);
}

void hold_for_automation(shell_state& state) {
    // GApplication counts holds and the first window releases just one, so a repeated call must
    // not add another.
    if (!state.holding_for_automation) {
        state.holding_for_automation = true;
        g_application_hold(G_APPLICATION(state.application.get()));
    }
}

}  // namespace orvanel
