#include "shell/application.hpp"

#include <cstdio>
#include <exception>
#include <string>

#include "core/identity.hpp"
#include "shell/main_window.hpp"
#include "shell/shell_state.hpp"
#include "shell/test_host.hpp"
#include "shell/web_context.hpp"

namespace orvanel {
namespace {

constexpr const char* lock_file_name = "orvanel.lock";

void on_activate(GtkApplication* /*application*/, gpointer user_data) noexcept {
    auto& state = *static_cast<shell_state*>(user_data);
    try {
        if (!state.web_context) {
            state.web_context = create_web_context(state);
        }
#if ORVANEL_TEST_HOST
        if (state.automation) {
            hold_for_automation(state);
            return;
        }
#endif
        open_main_window(state, window_control::user);
    } catch (const std::exception& e) {
        g_critical("cannot open the main window: %s", e.what());
    }
}

std::string display_error() {
    const char* display = g_getenv("DISPLAY");
    return std::string{"cannot open display: "} +
           (display != nullptr && *display != '\0' ? display : "(DISPLAY not set)");
}

}  // namespace

application_builder::application_builder() : state_{std::make_unique<shell_state>()} {
    // Both must happen before GTK starts: the program name becomes the windows' WM_CLASS, and
    // the DMA-BUF renderer costs a slower first paint and more memory under a software
    // renderer. A user's own setting of the variable wins.
    g_set_prgname(std::string{program_name}.c_str());
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);

    state_->application = adopt(
        gtk_application_new(std::string{app_identifier}.c_str(), G_APPLICATION_DEFAULT_FLAGS));
    g_signal_connect(state_->application.get(), "activate", G_CALLBACK(on_activate), state_.get());
}

application_builder::~application_builder() = default;

run_result application_builder::run(application_context context) {
    state_->context.emplace(context);
    auto* application = G_APPLICATION(state_->application.get());

#if ORVANEL_TEST_HOST
    if (std::string error = prepare_test_host(*state_); !error.empty()) {
        return {0, std::move(error)};
    }
#endif

    // GtkApplication's own start-up would call gtk_init(), which exits the process when there
    // is no display; checking first lets that become an ordinary error.
    if (gtk_init_check(nullptr, nullptr) == FALSE) {
        return {0, display_error()};
    }

    gerror_ptr error;
    if (g_application_register(application, nullptr, out_param(error)) == FALSE) {
        return {0, error ? error->message : "cannot register the application"};
    }

    if (g_application_get_is_remote(application) == FALSE) {
        // The primary instance. Without a session bus every launch is primary, and two
        // processes on one data folder lose stored values silently: only one may run.
        std::string lock_error;
        switch (state_->lock.acquire(app_data_folder(), lock_file_name, lock_error)) {
            case instance_lock::outcome::acquired:
                break;
            case instance_lock::outcome::held_elsewhere:
                std::fputs("Orvanel is already running\n", stderr);
                return {0, {}};
            case instance_lock::outcome::failed:
                return {0, std::move(lock_error)};
        }
    }

    // No arguments: GApplication must not parse the command line, which the program ignores.
    const int status = g_application_run(application, 0, nullptr);
    return {status, {}};
}

}  // namespace orvanel
