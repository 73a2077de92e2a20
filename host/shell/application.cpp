#include "shell/application.hpp"

#include <array>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "automation.hpp"
#include "core/bible_library.hpp"
#include "core/identity.hpp"
#include "data_folder.hpp"
#include "main_window.hpp"
#include "page_message_router.hpp"
#include "shell_state.hpp"
#include "web_context.hpp"

namespace orvanel {
namespace {

constexpr const char* lock_file_name = "orvanel.lock";

/// Opens the window an activation asks for. Throws whatever the shell's set-up throws.
void activate(shell_state& state) {
    if (state.hooks.fault == injected_fault::activate) {
        throw std::runtime_error{"injected fault at activation"};
    }
    if (!state.web_context) {
        state.web_context = create_web_context(state);
    }
    if (!state.pages) {
        state.pages = std::make_unique<page_message_router>(state);
        state.attach_messages = [&made = *state.pages](WebKitUserContentManager* manager) {
            made.attach(manager);
        };
    }
    if (state.hooks.automation) {
        hold_for_automation(state);
        return;
    }
    open_main_window(state, window_control::user);
}

// Every window closes as its close button would close it, once every page has agreed, the
// audience window with the last main window, and the program then ends as it does when the last
// window is closed.
void on_quit(GSimpleAction* /*action*/, GVariant* /*parameter*/, gpointer state) noexcept {
    quit_asking_pages(*static_cast<shell_state*>(state));
}

/// The application's quit action (Ctrl+Q) and the accelerators of the windows' actions.
void add_actions_and_keys(GtkApplication* application, shell_state& state) {
    const auto quit = adopt(g_simple_action_new(std::string{quit_action_name}.c_str(), nullptr));
    g_signal_connect(quit.get(), "activate", G_CALLBACK(on_quit), &state);
    g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(quit.get()));

    struct accelerator {
        std::string_view action;
        std::array<const char*, 2> keys;
    };
    const std::array<accelerator, 3> accelerators{{
        {full_screen_action, {"F11", nullptr}},
        {close_action, {"<Control>w", nullptr}},
        {quit_action, {"<Control>q", nullptr}},
    }};
    for (const auto& [action, keys] : accelerators) {
        gtk_application_set_accels_for_action(application, std::string{action}.c_str(),
                                              keys.data());
    }
}

void on_activate(GtkApplication* application, gpointer user_data) noexcept {
    auto& state = *static_cast<shell_state*>(user_data);
    try {
        activate(state);
        return;
    } catch (const std::exception& e) {
        state.failure = e.what();
    } catch (...) {
        state.failure = "unknown exception while activating";
    }
    // A failed activation is a failure of the run: the event loop ends, and run() reports it
    // instead of leaving a process with no window that exits as if all went well.
    g_application_quit(G_APPLICATION(application));
}

void tighten_data_folder() {
    if (const std::string error = keep_private(app_data_folder()); !error.empty()) {
        std::fprintf(stderr, "Orvanel cannot make its data folder private: %s\n", error.c_str());
    }
}

std::string display_error() {
    const char* display = g_getenv("DISPLAY");
    return std::string{"cannot open display: "} +
           (display != nullptr && *display != '\0' ? display : "(DISPLAY not set)");
}

}  // namespace

application_builder::application_builder(shell_hooks hooks)
    : state_{std::make_unique<shell_state>()} {
    state_->hooks = std::move(hooks);
    // Both must happen before GTK starts: the program name becomes the windows' WM_CLASS, and
    // the DMA-BUF renderer costs a slower first paint and more memory under a software
    // renderer. A user's own setting of the variable wins.
    g_set_prgname(std::string{program_name}.c_str());
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);

    auto flags = G_APPLICATION_DEFAULT_FLAGS;
    if (state_->hooks.automation) {
        // A driven test host must not hand its activation to some other running instance.
        flags = static_cast<GApplicationFlags>(flags | G_APPLICATION_NON_UNIQUE);
    }
    state_->application = adopt(gtk_application_new(std::string{app_identifier}.c_str(), flags));
    g_signal_connect(state_->application.get(), "activate", G_CALLBACK(on_activate), state_.get());
}

application_builder::~application_builder() = default;

run_result application_builder::run(const application_context& context) {
    state_->context.emplace(context);
    auto* application = G_APPLICATION(state_->application.get());

    if (state_->hooks.fault == injected_fault::run) {
        return {0, "injected fault before the run"};
    }

    // GtkApplication's own start-up would call gtk_init(), which exits the process when there
    // is no display; checking first lets that become an ordinary error.
    if (gtk_init_check(nullptr, nullptr) == FALSE) {
        return {0, display_error()};
    }

    gerror_ptr error;
    if (g_application_register(application, nullptr, out_param(error)) == FALSE) {
        return {0, error ? error->message : "cannot register the application"};
    }

    const bool primary = g_application_get_is_remote(application) == FALSE;
    if (primary) {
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
                // A folder that cannot hold the lock (a read-only file system) is no reason to
                // leave the user without their hymnal minutes before a service: run unguarded.
                std::fprintf(stderr, "Orvanel is running without its instance lock: %s\n",
                             lock_error.c_str());
                break;
        }
        // Other users have no business reading a user's favourites and history. Tightened at
        // every start, since earlier versions left the folder and its files readable to all.
        tighten_data_folder();
        // An import killed in an earlier run leaves its temporary database in bibles/. Only the
        // instance that holds the lock sweeps, since it is the one that imports.
        for (const auto& name : bible_library{app_data_folder()}.sweep_leftovers()) {
            g_message("removed %s, left by an interrupted Bible import", name.c_str());
        }
        add_actions_and_keys(state_->application.get(), *state_);
    }

    // No arguments: GApplication must not parse the command line, which the program ignores.
    const int status = g_application_run(application, 0, nullptr);
    if (primary) {
        // The files the web view made in this run, at its first run the store itself, were made
        // under the process's umask; the folder has kept them from other users meanwhile.
        tighten_data_folder();
    }
    if (!state_->failure.empty()) {
        return {0, state_->failure};
    }
    return {status, {}};
}

}  // namespace orvanel
