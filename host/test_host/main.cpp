// orvanel-test-host: the product's start routine and shell, with hooks that the window tests set
// through the environment. Nothing here changes how the shell works; it only says which hooks
// a run gets.
//
//   ORVANEL_INJECT_FAULT=thread|context|run|activate   make that start-up step fail
//   ORVANEL_TEST_USER_SCRIPT=<file>                    inject the file's script into every page
//   WEBKIT_INSPECTOR_SERVER=...                        set by WebKitWebDriver: allow automation

#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "app/start.hpp"

namespace {

struct usage_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

orvanel::injected_fault fault_named(std::string_view name) {
    using orvanel::injected_fault;
    constexpr std::array<std::pair<std::string_view, injected_fault>, 4> faults{{
        {"thread", injected_fault::thread},
        {"context", injected_fault::context},
        {"run", injected_fault::run},
        {"activate", injected_fault::activate},
    }};
    if (name.empty()) {
        return injected_fault::none;
    }
    for (const auto& [fault_name, fault] : faults) {
        if (fault_name == name) {
            return fault;
        }
    }
    throw usage_error{"ORVANEL_INJECT_FAULT=" + std::string{name} + " names no start-up step"};
}

std::string read_script(std::string_view path) {
    std::ifstream in{std::string{path}, std::ios::binary};
    if (!in) {
        throw usage_error{"ORVANEL_TEST_USER_SCRIPT: cannot read " + std::string{path}};
    }
    return {std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
}

orvanel::shell_hooks hooks_from_environment() {
    orvanel::shell_hooks hooks;
    hooks.fault = fault_named(environment("ORVANEL_INJECT_FAULT"));
    if (const std::string_view path = environment("ORVANEL_TEST_USER_SCRIPT"); !path.empty()) {
        hooks.page_script = read_script(path);
    }
    // WebKitWebDriver starts the browser binary with no arguments of its own; it passes the
    // address of the inspector server it will connect to in this variable.
    hooks.automation = !environment("WEBKIT_INSPECTOR_SERVER").empty();
    return hooks;
}

}  // namespace

int main() {
    orvanel::shell_hooks hooks;
    try {
        hooks = hooks_from_environment();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvanel-test-host: %s\n", e.what());
        return 2;
    }
    return orvanel::start(hooks);
}
