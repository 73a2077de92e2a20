// The pages a phone or tablet loads, once the gate let the request through.

#include "remote_server.hpp"
#include "remote_server_http.hpp"

namespace orvanel {
namespace {

bool is_device_page(std::string_view path) {
    return path == "/remote" || path == "/stage" || path == "/stream";
}

/// Each page's Content-Security-Policy. The stream page, which a browser source shows over a
/// live stream, draws no picture and sends nothing but its WebSocket: nothing else is allowed.
std::string page_policy(std::string_view path, std::string_view host) {
    const std::string socket = "ws://" + std::string{host};
    if (path == "/stream.html") {
        return "default-src 'none'; script-src 'self'; style-src 'self'; font-src 'self'; "
               "connect-src " +
               socket +
               "; frame-ancestors 'none'; base-uri 'none'; "
               "form-action 'none'";
    }
    return "default-src 'self'; connect-src 'self' " + socket +
           "; img-src 'self' data:; style-src 'self'; script-src 'self'; frame-ancestors 'none'; "
           "base-uri 'none'; form-action 'none'; object-src 'none'";
}

}  // namespace

void remote_server::on_request(SoupServer* /*server*/, SoupServerMessage* message, const char* path,
                               GHashTable* /*query*/, gpointer self) noexcept {
    try {
        static_cast<remote_server*>(self)->serve(message, path);
    } catch (...) {
        respond(message, SOUP_STATUS_INTERNAL_SERVER_ERROR);
    }
}

void remote_server::serve(SoupServerMessage* message, const char* raw_path) {
    const std::string_view path = raw_path != nullptr ? raw_path : "";
    const std::string_view method = soup_server_message_get_method(message);
    if (method == "POST") {
        if (path == "/pair") {
            pair(message);
        } else {
            wait(message);
        }
        return;
    }
    const holder by = holder_of(message);
    if (path == "/") {
        redirect(message,
                 by.device != nullptr ? std::string{role_page(by.device->role)}.c_str() : "/pair");
        return;
    }
    std::string file{path};
    if (path == "/pair" || is_device_page(path)) {
        // Each kind of device opens its own pages: the remote page presses, the stream page draws
        // a stream; any other sends the device to its own page.
        if (path != "/pair" && by.device != nullptr && !role_opens(by.device->role, path)) {
            redirect(message, std::string{role_page(by.device->role)}.c_str());
            return;
        }
        file += ".html";
    }
    const remote_page* found = page(file);
    if (found == nullptr) {
        // Only a build without the phone's pages gets here.
        respond(message, SOUP_STATUS_SERVICE_UNAVAILABLE);
        return;
    }
    serve_page(message, *found, by);
}

void remote_server::serve_page(SoupServerMessage* message, const remote_page& page,
                               const holder& by) {
    soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
    soup_server_message_set_response(
        message, std::string{page.content_type}.c_str(), SOUP_MEMORY_STATIC,
        reinterpret_cast<const char*>(page.bytes.data()), page.bytes.size());
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    const char* host =
        soup_message_headers_get_one(soup_server_message_get_request_headers(message), "Host");
    soup_message_headers_replace(headers, "Content-Security-Policy",
                                 page_policy(page.path, host != nullptr ? host : "").c_str());
    soup_message_headers_replace(headers, "X-Content-Type-Options", "nosniff");
    soup_message_headers_replace(headers, "Referrer-Policy", "no-referrer");
    soup_message_headers_replace(
        headers, "Cache-Control",
        page.path.starts_with("/assets/") ? "max-age=31536000, immutable" : "no-cache");
    if (by.device != nullptr && !page.path.starts_with("/assets/")) {
        give_cookie(message, by.token);
        if (devices_.seen(by.device->id, options_.clock())) {
            save_devices_later();
            announce();
        }
    }
}

}  // namespace orvanel
