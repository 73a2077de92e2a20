// orvanel-test-host: the product's start routine and shell, with hooks that the window tests set
// through the environment. Nothing here changes how the shell works; it only says which hooks
// a run gets.
//
//   ORVANEL_INJECT_FAULT=thread|context|run|activate   make that start-up step fail
//   ORVANEL_TEST_USER_SCRIPT=<file>                    inject the file's script into every page
//   WEBKIT_INSPECTOR_SERVER=...                        set by WebKitWebDriver: allow automation
//   ORVANEL_TEST_CHOOSER=<file>                        answer each file dialog with the paths the
//                                                      file holds when it opens, one a line (an
//                                                      empty file cancels)
//
// A page script's reports ("http://127.0.0.1:PORT/PATH\nBODY", posted to the orvanelTestReport
// message handler) are posted on to that loopback address, since the page may not reach it.

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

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

/// Posts `body` to `url`, an address on 127.0.0.1, and waits for the answer, so that reports
/// arrive in the order they were made. A test that is gone no longer listens: nothing to do.
void post_report(std::string_view url, std::string_view body) {
    constexpr std::string_view prefix = "http://127.0.0.1:";
    if (!url.starts_with(prefix)) {
        std::fprintf(stderr, "orvanel-test-host: reports go to 127.0.0.1 only, not %.*s\n",
                     static_cast<int>(url.size()), url.data());
        return;
    }
    const std::string_view rest = url.substr(prefix.size());
    const std::size_t slash = rest.find('/');
    const std::string_view digits = rest.substr(0, slash);
    std::uint16_t port = 0;
    if (std::from_chars(digits.data(), digits.data() + digits.size(), port).ec != std::errc{}) {
        return;
    }
    const std::string_view path = slash == std::string_view::npos ? "/" : rest.substr(slash);

    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return;
    }
    constexpr timeval patience{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API's own cast.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        const std::string request = "POST " + std::string{path} +
                                    " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                    "Content-Type: text/plain\r\nContent-Length: " +
                                    std::to_string(body.size()) + "\r\n\r\n" + std::string{body};
        std::size_t sent = 0;
        while (sent < request.size()) {
            const ssize_t n =
                ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                break;
            }
            sent += static_cast<std::size_t>(n);
        }
        std::array<char, 512> answer{};
        while (::recv(fd, answer.data(), answer.size(), 0) > 0) {
        }
    }
    ::close(fd);
}

void forward_report(std::string_view text) {
    const std::size_t end = text.find('\n');
    if (end != std::string_view::npos) {
        post_report(text.substr(0, end), text.substr(end + 1));
    }
}

/// The paths a test wrote for the next file dialog; read when the dialog opens, so that a test can
/// change its answer between two dialogs.
std::optional<std::vector<std::string>> chosen_in(const std::string& file) {
    std::ifstream in{file, std::ios::binary};
    std::vector<std::string> paths;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            paths.push_back(line);
        }
    }
    if (paths.empty()) {
        return std::nullopt;
    }
    return paths;
}

orvanel::shell_hooks hooks_from_environment() {
    orvanel::shell_hooks hooks;
    hooks.fault = fault_named(environment("ORVANEL_INJECT_FAULT"));
    if (const std::string_view path = environment("ORVANEL_TEST_USER_SCRIPT"); !path.empty()) {
        hooks.page_script = read_script(path);
        hooks.page_report = forward_report;
    }
    // WebKitWebDriver starts the browser binary with no arguments of its own; it passes the
    // address of the inspector server it will connect to in this variable.
    hooks.automation = !environment("WEBKIT_INSPECTOR_SERVER").empty();
    if (const std::string_view file = environment("ORVANEL_TEST_CHOOSER"); !file.empty()) {
        hooks.choose_paths = [file = std::string{file}](std::string_view) {
            return chosen_in(file);
        };
    }
    if (const std::string_view address = environment("ORVANEL_TEST_REMOTE_ADDRESS");
        !address.empty()) {
        hooks.remote_address = std::string{address};
    }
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
