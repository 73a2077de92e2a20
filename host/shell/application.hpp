#pragma once

#include <memory>
#include <string>

#include "core/application_context.hpp"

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
    application_builder();
    application_builder(const application_builder&) = delete;
    application_builder& operator=(const application_builder&) = delete;
    application_builder(application_builder&&) = delete;
    application_builder& operator=(application_builder&&) = delete;
    ~application_builder();

    /// Runs the event loop on the calling thread until the last window closes. Returns early
    /// with an error when the display cannot be opened or the application cannot register; a
    /// second instance on the same data folder returns status 0 at once.
    run_result run(application_context context);

  private:
    std::unique_ptr<shell_state> state_;
};

}  // namespace orvanel
