#pragma once

#include "shell/hooks.hpp"

namespace orvanel {

/// The host's start routine: builds the application context on a worker thread with a large
/// stack, then runs the desktop shell with it on the calling thread. Returns the process's exit
/// status: the shell's after a normal close, or 101 after one line on stderr when start-up fails.
/// The product passes no hooks; the test host passes what its environment asks for.
int start(const shell_hooks& hooks = {}) noexcept;

}  // namespace orvanel
