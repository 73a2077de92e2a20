#pragma once

#include <memory>
#include <string>

#include "core/application_context.hpp"
#include "shell/hooks.hpp"

namespace orvanel {

struct shell_state;

/// How a run of the shell ended: an exit status, or a description of why it could not run.
struct run_result {
    int exit_status = 0;
    std::string error;

    [[nodiscard]] bool ok() const noexcept { return error.empty(); }
};

/// The desktop shell before it runs: the GTK application, created with the shell's defaults.
/// Every activation (the first launch, or a later one handed over on the session bus) opens a
/// main window; the process ends when its last window closes.
class application_builder {
  public:
    explicit application_builder(shell_hooks hooks = {});
    application_builder(const application_builder&) = delete;
    application_builder& operator=(const application_builder&) = delete;
    application_builder(application_builder&&) = delete;
    application_builder& operator=(application_builder&&) = delete;
    ~application_builder();

    /// Runs the event loop on the calling thread until the last window closes. Returns an error
    /// when the display cannot be opened, the application cannot register, or an activation
    /// fails (the event loop then ends at once); a second instance on the same data folder
    /// returns status 0 at once.
    run_result run(const application_context& context);

  private:
    std::unique_ptr<shell_state> state_;
};

}  // namespace orvanel
