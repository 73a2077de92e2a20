#include "app/start.hpp"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <pthread.h>

#include "core/application_context.hpp"
#include "core/bundle.hpp"
#include "shell/application.hpp"

namespace orvanel {
namespace {

constexpr int failure_status = 101;

// Building the context gets a generous stack of its own; the main thread keeps the default.
constexpr std::size_t worker_stack_size = std::size_t{8} * 1024 * 1024;

// At most 15 characters, the kernel's limit for a thread name.
constexpr const char* worker_name = "build-context";

/// Filled by the worker; read by the main thread only after joining it.
struct worker_result {
    injected_fault fault = injected_fault::none;
    std::optional<application_context> context;
    std::string failure;
};

void* build_context(void* result_slot) noexcept {
    auto& result = *static_cast<worker_result*>(result_slot);
    pthread_setname_np(pthread_self(), worker_name);
    try {
        if (result.fault == injected_fault::context) {
            throw std::runtime_error{"injected fault while building the context"};
        }
        result.context.emplace(make_application_context(bundled_assets(), window_icon_rgba()));
        result.context->remote_pages = bundled_remote_pages();
    } catch (const std::exception& e) {
        result.failure = e.what();
    } catch (...) {
        result.failure = "unknown exception";
    }
    return nullptr;
}

class thread_attributes {
  public:
    thread_attributes() noexcept { pthread_attr_init(&attributes_); }
    thread_attributes(const thread_attributes&) = delete;
    thread_attributes& operator=(const thread_attributes&) = delete;
    thread_attributes(thread_attributes&&) = delete;
    thread_attributes& operator=(thread_attributes&&) = delete;
    ~thread_attributes() { pthread_attr_destroy(&attributes_); }

    pthread_attr_t* get() noexcept { return &attributes_; }

  private:
    pthread_attr_t attributes_{};
};

/// Runs build_context() on a new thread with the large stack and waits for it. Returns 0 or the
/// error number of the failed creation.
int run_worker(worker_result& result) noexcept {
    if (result.fault == injected_fault::thread) {
        return EAGAIN;
    }
    thread_attributes attributes;
    if (const int error = pthread_attr_setstacksize(attributes.get(), worker_stack_size);
        error != 0) {
        return error;
    }
    pthread_t worker{};
    if (const int error = pthread_create(&worker, attributes.get(), build_context, &result);
        error != 0) {
        return error;
    }
    pthread_join(worker, nullptr);
    return 0;
}

int fail(std::string_view line) noexcept {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
    return failure_status;
}

}  // namespace

int start(const shell_hooks& hooks) noexcept {
    try {
        application_builder builder{hooks};

        worker_result result;
        result.fault = hooks.fault;
        if (const int error = run_worker(result); error != 0) {
            return fail(std::string{"unable to create thread with 8MiB stack: "} +
                        std::strerror(error));
        }
        if (!result.context) {
            return fail("the generated application context failed during its creation: " +
                        result.failure);
        }

        const run_result run = builder.run(*result.context);
        if (!run.ok()) {
            return fail("error while running Orvanel: " + run.error);
        }
        return run.exit_status;
    } catch (const std::exception& e) {
        return fail(std::string{"error while running Orvanel: "} + e.what());
    } catch (...) {
        // The edge of the process: nothing may pass it, whatever was thrown.
        return fail("error while running Orvanel: unknown exception");
    }
}

}  // namespace orvanel
