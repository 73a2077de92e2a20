// The pages a phone or tablet loads, once the gate let the request through.

#include "remote_server.hpp"
#include "remote_server_http.hpp"

namespace orvanel {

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
        redirect(message, by.device != nullptr ? std::string{role_page(by.device->role)}.c_str() : "/pair");
        return;
    }
    std::string file{path};
    if (path == "/pair" || path == "/remote" || path == "/stage") {
        // The remote page presses: a device that only watches is sent to its own page.
        if (path == "/remote" && by.device != nullptr && !role_presses(by.device->role)) {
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
    const std::string policy = std::string{"default-src 'self'; connect-src 'self' ws://"} + host +
                               "; img-src 'self' data:; style-src 'self'; script-src 'self'; "
                               "frame-ancestors 'none'; base-uri 'none'; form-action 'none'; "
                               "object-src 'none'";
    soup_message_headers_replace(headers, "Content-Security-Policy", policy.c_str());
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
