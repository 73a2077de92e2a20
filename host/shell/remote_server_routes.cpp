// The routes, and the gate every request passes once its headers are read.

#include <algorithm>
#include <array>

#include "core/remote_address.hpp"
#include "remote_counted_stream.hpp"
#include "remote_server.hpp"
#include "remote_server_http.hpp"

namespace orvanel {
namespace {

// The order matters only for the reader: a request is matched exactly, an asset by its prefix.
constexpr std::array<remote_route, 9> route_table{{
    // The bare address leads to the pairing page, or a paired device to its own.
    {"GET", "/", false, true, true},
    {"GET", "/pair", false, true, true},
    {"POST", "/pair", false, true, false},
    {"POST", "/pair/wait", false, true, false},
    {"GET", "/remote", false, false, true},
    {"GET", "/stage", false, false, true},
    {"GET", "/stream", false, false, true, "/pair?stream"},
    {"GET", "/assets/", true, false, true},
    {"GET", "/ws", false, false, false},
}};

bool matches(const remote_route& route, std::string_view path) {
    return route.prefix ? path.starts_with(route.path) && path.size() > route.path.size()
                        : path == route.path;
}

/// How many Host headers the request has: libsoup keeps each, and answers one of them.
std::size_t host_headers(SoupMessageHeaders* headers) {
    std::size_t count = 0;
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, headers);
    const char* name = nullptr;
    const char* value = nullptr;
    while (soup_message_headers_iter_next(&iter, &name, &value) != FALSE) {
        count += g_ascii_strcasecmp(name, "Host") == 0 ? 1 : 0;
    }
    return count;
}

/// Whether the request's target names the host its Host header names. libsoup builds the URI
/// from the Host header for a path, but takes an absolute target ("GET http://other/pair") as
/// it is, with whatever host it names. (A Host without a port is refused later, by its port.)
bool target_names_host(SoupServerMessage* message, std::string_view host) {
    GUri* uri = soup_server_message_get_uri(message);
    const char* target_host = g_uri_get_host(uri);
    if (target_host == nullptr) {
        return false;
    }
    const std::size_t colon = host.rfind(':');
    const bool has_port =
        colon != std::string_view::npos && host.find(']', colon) == std::string_view::npos;
    const std::string name{has_port ? host.substr(0, colon) : host};
    if (g_ascii_strcasecmp(url_host(target_host).c_str(), name.c_str()) != 0) {
        return false;
    }
    return !has_port || std::to_string(g_uri_get_port(uri)) == host.substr(colon + 1);
}

}  // namespace

std::span<const remote_route> remote_server::routes() noexcept {
    return route_table;
}

void remote_server::on_request_started(SoupServer* /*server*/, SoupServerMessage* message,
                                       gpointer self) noexcept {
    g_signal_connect(message, "got-headers", G_CALLBACK(on_got_headers), self);
    g_signal_connect(message, "got-body", G_CALLBACK(on_got_body), self);
}

// The request has arrived whole: its deadline is met.
void remote_server::on_got_body(SoupServerMessage* message, gpointer self) noexcept {
    if (connection_entry* entry = static_cast<remote_server*>(self)->connection_of(message)) {
        entry->request_read = true;
    }
}

void remote_server::on_got_headers(SoupServerMessage* message, gpointer self) noexcept {
    try {
        static_cast<remote_server*>(self)->gate(message);
    } catch (...) {
        respond(message, SOUP_STATUS_INTERNAL_SERVER_ERROR);
    }
    // libsoup (3.2) ends a connection it was handed by soup_server_accept_iostream after each
    // response, and one whose body it did not read, without saying so; said, a phone opens a new
    // connection for its next request rather than write into a closed one. (The WebSocket's
    // upgrade names its own Connection.)
    const char* path = g_uri_get_path(soup_server_message_get_uri(message));
    if (path == nullptr || std::string_view{path} != "/ws" ||
        soup_server_message_get_status(message) != SOUP_STATUS_NONE) {
        soup_message_headers_replace(soup_server_message_get_response_headers(message),
                                     "Connection", "close");
    }
}

const remote_page* remote_server::page(std::string_view path) const {
    const auto found =
        std::ranges::find_if(options_.pages, [&](const remote_page& p) { return p.path == path; });
    return found != options_.pages.end() ? &*found : nullptr;
}

remote_server::holder remote_server::holder_of(SoupServerMessage* message) const {
    const char* header =
        soup_message_headers_get_list(soup_server_message_get_request_headers(message), "Cookie");
    if (header == nullptr) {
        return {};
    }
    GHashTable* cookies = soup_header_parse_semi_param_list(header);
    const auto* token = static_cast<const char*>(g_hash_table_lookup(cookies, remote_cookie_name));
    holder found;
    if (token != nullptr) {
        found.device = devices_.find(token);
        if (found.device != nullptr) {
            found.token = token;
        }
    }
    soup_header_free_param_list(cookies);
    return found;
}

// Every request passes here once its headers are read and before its body is: a status set here
// ends it, and libsoup neither reads the body nor calls a handler.
void remote_server::gate(SoupServerMessage* message) {
    SoupMessageHeaders* headers = soup_server_message_get_request_headers(message);
    // Two Host headers, or a target naming another host than the Host header, leave the
    // request's host to whichever one a reader takes: refused, whatever either says.
    const char* host = soup_message_headers_get_one(headers, "Host");
    if (host_headers(headers) > 1 || (host != nullptr && !target_names_host(message, host))) {
        respond(message, SOUP_STATUS_BAD_REQUEST);
        return;
    }
    if (host == nullptr || !is_own_host(host, addresses_.all, bound_port_)) {
        respond(message, SOUP_STATUS_FORBIDDEN);
        return;
    }
    const std::string_view method = soup_server_message_get_method(message);
    const char* raw_path = g_uri_get_path(soup_server_message_get_uri(message));
    const std::string_view path = raw_path != nullptr ? raw_path : "";
    const auto* route = std::ranges::find_if(
        route_table, [&](const remote_route& r) { return r.method == method && matches(r, path); });
    if (route == std::end(route_table)) {
        const bool other_method = std::ranges::any_of(
            route_table, [&](const remote_route& r) { return matches(r, path); });
        respond(message, other_method ? SOUP_STATUS_METHOD_NOT_ALLOWED : SOUP_STATUS_NOT_FOUND);
        return;
    }
    const remote_page* asset = route->prefix ? page(path) : nullptr;
    if (route->prefix && asset == nullptr) {
        respond(message, SOUP_STATUS_NOT_FOUND);
        return;
    }
    if (method == "POST" || path == "/ws") {
        const char* origin = soup_message_headers_get_one(headers, "Origin");
        if (origin == nullptr || !is_own_origin(origin, host)) {
            respond(message, SOUP_STATUS_FORBIDDEN);
            return;
        }
    }
    if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CHUNKED ||
        static_cast<std::size_t>(soup_message_headers_get_content_length(headers)) >
            max_body_bytes) {
        respond(message, SOUP_STATUS_REQUEST_ENTITY_TOO_LARGE);
        return;
    }
    const holder by = holder_of(message);
    connection_entry* connection = connection_of(message);
    if (by.device != nullptr && connection != nullptr) {
        connection->trusted = true;
    }
    const bool open = route->unpaired || (asset != nullptr && asset->unpaired);
    if (open) {
        return;
    }
    if (by.device == nullptr) {
        if (route->page) {
            redirect(message, std::string{route->unpaired_to}.c_str());
        } else {
            respond(message, SOUP_STATUS_FORBIDDEN);
        }
        return;
    }
    if (path == "/ws") {
        give_cookie(message, by.token);
        // What follows the upgrade's headers is frames, each message of them bounded whole.
        if (connection != nullptr) {
            counted_stream_count_frames(connection->counted);
        }
    }
}

}  // namespace orvanel
