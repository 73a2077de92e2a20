#include "remote_server.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/atomic_file.hpp"
#include "core/json_writer.hpp"
#include "core/remote_address.hpp"

namespace orvanel {
namespace {

constexpr const char* settings_file = "remote.json";
constexpr const char* devices_file = "devices.json";
constexpr const char* cookie_name = "orvanel";
constexpr const char* cookie_attributes = "; HttpOnly; SameSite=Strict; Path=/; Max-Age=31536000";
/// A device seen again is written down at most this often; the row's minute is kept in memory.
constexpr guint save_delay_s = 300;

// The order matters only for the reader: a request is matched exactly, an asset by its prefix.
constexpr std::array<remote_route, 7> route_table{{
    {"GET", "/pair", false, true, true},
    {"POST", "/pair", false, true, false},
    {"POST", "/pair/wait", false, true, false},
    {"GET", "/remote", false, false, true},
    {"GET", "/stage", false, false, true},
    {"GET", "/assets/", true, false, true},
    {"GET", "/ws", false, false, false},
}};

bool matches(const remote_route& route, std::string_view path) {
    return route.prefix ? path.starts_with(route.path) && path.size() > route.path.size()
                        : path == route.path;
}

std::string read_text_file(const std::string& path) {
    gchar* contents = nullptr;
    gsize length = 0;
    if (g_file_get_contents(path.c_str(), &contents, &length, nullptr) == FALSE) {
        return {};
    }
    std::string text{contents, length};
    g_free(contents);
    return text;
}

std::vector<std::uint8_t> socket_peer(GSocketConnection* connection) {
    const auto address = adopt(g_socket_connection_get_remote_address(connection, nullptr));
    if (!address || !G_IS_INET_SOCKET_ADDRESS(address.get())) {
        return {};
    }
    GInetAddress* inet = g_inet_socket_address_get_address(G_INET_SOCKET_ADDRESS(address.get()));
    const auto* bytes = g_inet_address_to_bytes(inet);
    return {bytes, bytes + g_inet_address_get_native_size(inet)};
}

void respond(SoupServerMessage* message, guint status, std::string_view json = {}) {
    soup_server_message_set_status(message, status, nullptr);
    // A body of a known length, even an empty one: without one libsoup ends the response by
    // closing the connection, and the phone must connect anew for its next request.
    soup_server_message_set_response(message, json.empty() ? "text/plain" : "application/json",
                                     SOUP_MEMORY_COPY, json.data(), json.size());
    soup_message_headers_replace(soup_server_message_get_response_headers(message),
                                 "Cache-Control", "no-store");
}

/// A redirect by path alone, so that it names no host but the one the browser asked.
void redirect(SoupServerMessage* message, const char* to) {
    soup_server_message_set_status(message, SOUP_STATUS_SEE_OTHER, nullptr);
    soup_server_message_set_response(message, "text/plain", SOUP_MEMORY_STATIC, "", 0);
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    soup_message_headers_replace(headers, "Location", to);
    soup_message_headers_replace(headers, "Cache-Control", "no-store");
}

std::string body_of(SoupServerMessage* message) {
    SoupMessageBody* body = soup_server_message_get_request_body(message);
    const gbytes_ptr bytes{soup_message_body_flatten(body)};
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    return {data != nullptr ? data : "", size};
}

std::string bind_error(const GError* error, std::uint16_t port) {
    const std::string number = std::to_string(port);
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_ADDRESS_IN_USE) != FALSE) {
        return "A porta " + number + " está a ser usada por outro programa.";
    }
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED) != FALSE) {
        return "O sistema não deixa usar a porta " + number + ".";
    }
    return "Não foi possível abrir a porta " + number + ": " + error->message;
}

}  // namespace

struct remote_server::socket_entry {
    remote_server* server = nullptr;
    gobject_ptr<SoupWebsocketConnection> connection;
    std::string device_id;
    remote_role role = remote_role::palco;
};

struct remote_server::waiter {
    remote_server* server = nullptr;
    gobject_ptr<SoupServerMessage> message;
    std::string claim;
    guint timeout = 0;
    gulong finished_handler = 0;
};

std::span<const remote_route> remote_server::routes() noexcept {
    return route_table;
}

remote_server::remote_server(remote_server_options options)
    : options_{std::move(options)},
      devices_{options_.random},
      desk_{options_.clock, options_.random},
      server_{adopt(SOUP_SERVER(g_object_new(SOUP_TYPE_SERVER, "server-header", nullptr, nullptr)))} {
    if (!options_.peer_address) {
        options_.peer_address = socket_peer;
    }
    if (!options_.addresses) {
        options_.addresses = system_network_addresses;
    }
    addresses_ = options_.addresses();
    settings_ = read_remote_settings(read_text_file(options_.data_folder + "/" + settings_file));
    devices_.load(read_remote_devices(read_text_file(options_.data_folder + "/" + devices_file)));

    // Compression off: a compressed frame's size says nothing of what it inflates to.
    soup_server_remove_websocket_extension(server_.get(), SOUP_TYPE_WEBSOCKET_EXTENSION_DEFLATE);
    soup_server_add_handler(server_.get(), nullptr, on_request, this, nullptr);
    soup_server_add_websocket_handler(server_.get(), "/ws", nullptr, nullptr, on_websocket, this,
                                      nullptr);
    g_signal_connect(server_.get(), "request-started", G_CALLBACK(on_request_started), this);

    network_monitor_ = adopt(G_NETWORK_MONITOR(g_object_ref(g_network_monitor_get_default())));
    network_handler_ = g_signal_connect(network_monitor_.get(), "network-changed",
                                        G_CALLBACK(on_network_changed), this);
    listen();
}

remote_server::~remote_server() {
    if (network_handler_ != 0) {
        g_signal_handler_disconnect(network_monitor_.get(), network_handler_);
    }
    for (guint* source : {&expiry_source_, &save_source_}) {
        if (*source != 0) {
            g_source_remove(*source);
        }
    }
    if (devices_dirty_) {
        save_devices();
    }
    stop_listening();
    end_waiters(true);
    for (auto& entry : sockets_) {
        g_signal_handlers_disconnect_by_data(entry->connection.get(), entry.get());
    }
    sockets_.clear();
    g_signal_handlers_disconnect_by_data(server_.get(), this);
    for (const auto& [connection, peer] : connections_) {
        g_object_weak_unref(G_OBJECT(connection), on_connection_finalized, this);
    }
    connections_.clear();
}

void remote_server::listen() {
    error_.clear();
    bound_port_ = 0;
    if (!settings_.enabled) {
        return;
    }
    service_ = adopt(g_socket_service_new());
    GSocketListener* listener = G_SOCKET_LISTENER(service_.get());
    gerror_ptr error;
    std::uint16_t port = settings_.port;
    if (port == 0) {
        port = g_socket_listener_add_any_inet_port(listener, nullptr, out_param(error));
    } else if (g_socket_listener_add_inet_port(listener, port, nullptr, out_param(error)) == FALSE) {
        port = 0;
    }
    if (port == 0) {
        error_ = bind_error(error.get(), settings_.port);
        g_socket_listener_close(listener);
        service_.reset();
        return;
    }
    bound_port_ = port;
    g_signal_connect(service_.get(), "incoming", G_CALLBACK(on_incoming), this);
    g_socket_service_start(service_.get());
}

void remote_server::stop_listening() {
    if (!service_) {
        return;
    }
    g_signal_handlers_disconnect_by_data(service_.get(), this);
    g_socket_service_stop(service_.get());
    g_socket_listener_close(G_SOCKET_LISTENER(service_.get()));
    service_.reset();
    bound_port_ = 0;
    // Switched off means no phone steers any more: every connection ends now, not when it idles.
    end_waiters(true);
    for (SoupWebsocketConnection* connection : open_sockets({})) {
        soup_websocket_connection_close(connection, SOUP_WEBSOCKET_CLOSE_GOING_AWAY, nullptr);
    }
    for (const auto& [connection, peer] : connections_) {
        g_socket_close(g_socket_connection_get_socket(connection), nullptr);
    }
}

gboolean remote_server::on_incoming(GSocketService* /*service*/, GSocketConnection* connection,
                                    GObject* /*source*/, gpointer self) noexcept {
    auto& me = *static_cast<remote_server*>(self);
    try {
        const std::vector<std::uint8_t> peer = me.options_.peer_address(connection);
        const std::string key{peer.begin(), peer.end()};
        const auto same_peer = static_cast<std::size_t>(std::ranges::count_if(
            me.connections_, [&](const auto& entry) { return entry.second == key; }));
        if (!is_local_peer(peer) || me.connections_.size() >= max_connections ||
            same_peer >= max_connections_per_peer) {
            g_debug("the remote refused a connection: %s", !is_local_peer(peer) ? "not a local peer" : "too many connections");
            // Closed before a byte is read: nothing of the request reaches libsoup.
            g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
            return TRUE;
        }
        GSocket* socket = g_socket_connection_get_socket(connection);
        g_socket_set_timeout(socket, me.options_.idle_timeout_s);
        me.connections_.emplace(connection, key);
        g_object_weak_ref(G_OBJECT(connection), on_connection_finalized, self);
        const auto local = adopt(g_socket_connection_get_local_address(connection, nullptr));
        const auto remote = adopt(g_socket_connection_get_remote_address(connection, nullptr));
        gerror_ptr error;
        if (soup_server_accept_iostream(me.server_.get(), G_IO_STREAM(connection), local.get(),
                                        remote.get(), out_param(error)) == FALSE) {
            g_warning("the remote could not take a connection: %s",
                      error ? error->message : "unknown error");
            g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
        }
    } catch (...) {
        g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
    }
    return TRUE;
}

void remote_server::on_connection_finalized(gpointer self, GObject* connection) noexcept {
    static_cast<remote_server*>(self)->connections_.erase(
        reinterpret_cast<GSocketConnection*>(connection));
}

void remote_server::on_request_started(SoupServer* /*server*/, SoupServerMessage* message,
                                       gpointer self) noexcept {
    g_signal_connect(message, "got-headers", G_CALLBACK(on_got_headers), self);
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
    const auto* token = static_cast<const char*>(g_hash_table_lookup(cookies, cookie_name));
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
    const char* host = soup_message_headers_get_one(headers, "Host");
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
        static_cast<std::size_t>(soup_message_headers_get_content_length(headers)) > max_body_bytes) {
        respond(message, SOUP_STATUS_REQUEST_ENTITY_TOO_LARGE);
        return;
    }
    const bool open = route->unpaired || (asset != nullptr && asset->unpaired);
    if (open) {
        return;
    }
    const holder by = holder_of(message);
    if (by.device == nullptr) {
        if (route->page) {
            redirect(message, "/pair");
        } else {
            respond(message, SOUP_STATUS_FORBIDDEN);
        }
        return;
    }
    if (path == "/ws") {
        give_cookie(message, by.token);
    }
}

void remote_server::on_request(SoupServer* /*server*/, SoupServerMessage* message,
                               const char* path, GHashTable* /*query*/, gpointer self) noexcept {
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
    std::string file{path};
    if (path == "/pair" || path == "/remote" || path == "/stage") {
        if (path == "/remote" && by.device != nullptr && by.device->role == remote_role::palco) {
            redirect(message, "/stage");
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
    soup_server_message_set_response(message, std::string{page.content_type}.c_str(),
                                     SOUP_MEMORY_STATIC,
                                     reinterpret_cast<const char*>(page.bytes.data()),
                                     page.bytes.size());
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
    soup_message_headers_replace(headers, "Cache-Control",
                                 page.path.starts_with("/assets/") ? "max-age=31536000, immutable"
                                                                   : "no-cache");
    if (by.device != nullptr && !page.path.starts_with("/assets/")) {
        give_cookie(message, by.token);
        if (devices_.seen(by.device->id, options_.clock())) {
            save_devices_later();
            announce();
        }
    }
}

void remote_server::give_cookie(SoupServerMessage* message, const std::string& token) {
    const std::string cookie = std::string{cookie_name} + "=" + token + cookie_attributes;
    soup_message_headers_append(soup_server_message_get_response_headers(message), "Set-Cookie",
                                cookie.c_str());
}

void remote_server::pair(SoupServerMessage* message) {
    const auto offer = parse_pair_body(body_of(message));
    if (!offer) {
        respond(message, SOUP_STATUS_BAD_REQUEST, R"({"state":"refused","reason":"bad"})");
        return;
    }
    const pairing_answer answer = desk_.offer(*offer);
    switch (answer.result) {
        case pairing_answer::state::paired: {
            const std::string token =
                devices_.add(answer.role, answer.name, addresses_.primary, options_.clock());
            save_devices();
            give_cookie(message, token);
            respond(message, SOUP_STATUS_OK,
                    R"({"state":"paired","role":)" + json_string(role_name(answer.role)) + "}");
            break;
        }
        case pairing_answer::state::waiting:
            respond(message, SOUP_STATUS_ACCEPTED,
                    R"({"state":"waiting","check":)" + json_string(answer.check) + R"(,"claim":)" +
                        json_string(answer.claim) + "}");
            break;
        case pairing_answer::state::wrong:
            respond(message, SOUP_STATUS_FORBIDDEN, R"({"state":"refused","reason":"wrong"})");
            break;
        case pairing_answer::state::ended:
            respond(message, SOUP_STATUS_GONE, R"({"state":"ended"})");
            break;
    }
    pairing_changed();
}

void remote_server::wait(SoupServerMessage* message) {
    const auto claim = parse_wait_body(body_of(message));
    if (!claim) {
        respond(message, SOUP_STATUS_BAD_REQUEST, R"({"state":"refused","reason":"bad"})");
        return;
    }
    const pairing_answer answer = desk_.collect(*claim);
    if (answer.result == pairing_answer::state::waiting) {
        auto entry = std::make_unique<waiter>();
        entry->server = this;
        entry->message = adopt(SOUP_SERVER_MESSAGE(g_object_ref(message)));
        entry->claim = *claim;
        entry->timeout = g_timeout_add_seconds(options_.wait_s, on_wait_over, entry.get());
        entry->finished_handler =
            g_signal_connect(message, "finished", G_CALLBACK(on_waiter_finished), entry.get());
        soup_server_message_pause(message);
        waiters_.push_back(std::move(entry));
        return;
    }
    if (answer.result == pairing_answer::state::paired) {
        const std::string token =
            devices_.add(answer.role, answer.name, addresses_.primary, options_.clock());
        save_devices();
        give_cookie(message, token);
        respond(message, SOUP_STATUS_OK,
                R"({"state":"paired","role":)" + json_string(role_name(answer.role)) + "}");
        pairing_changed();
        return;
    }
    respond(message, SOUP_STATUS_GONE, R"({"state":"ended"})");
}

// Settles every waiting phone whose pairing moved on: accepted (the one that holds the claim),
// or ended. With `all`, those still waiting are told to ask again too.
void remote_server::end_waiters(bool all) {
    auto pending = std::move(waiters_);
    waiters_.clear();
    for (auto& entry : pending) {
        SoupServerMessage* message = entry->message.get();
        pairing_answer answer = desk_.collect(entry->claim);
        if (answer.result == pairing_answer::state::waiting && !all) {
            waiters_.push_back(std::move(entry));
            continue;
        }
        g_source_remove(entry->timeout);
        g_signal_handler_disconnect(message, entry->finished_handler);
        if (answer.result == pairing_answer::state::paired) {
            const std::string token =
                devices_.add(answer.role, answer.name, addresses_.primary, options_.clock());
            save_devices();
            give_cookie(message, token);
            respond(message, SOUP_STATUS_OK,
                    R"({"state":"paired","role":)" + json_string(role_name(answer.role)) + "}");
        } else if (answer.result == pairing_answer::state::waiting) {
            respond(message, SOUP_STATUS_ACCEPTED, R"({"state":"waiting"})");
        } else {
            respond(message, SOUP_STATUS_GONE, R"({"state":"ended"})");
        }
        soup_server_message_unpause(message);
    }
}

gboolean remote_server::on_wait_over(gpointer raw) noexcept {
    auto* entry = static_cast<waiter*>(raw);
    remote_server& me = *entry->server;
    const auto found = std::ranges::find_if(me.waiters_, [&](const auto& w) { return w.get() == entry; });
    if (found == me.waiters_.end()) {
        return G_SOURCE_REMOVE;
    }
    const std::unique_ptr<waiter> owned = std::move(*found);
    me.waiters_.erase(found);
    SoupServerMessage* message = owned->message.get();
    g_signal_handler_disconnect(message, owned->finished_handler);
    respond(message, SOUP_STATUS_ACCEPTED, R"({"state":"waiting"})");
    soup_server_message_unpause(message);
    return G_SOURCE_REMOVE;
}

void remote_server::on_waiter_finished(SoupServerMessage* message, gpointer raw) noexcept {
    auto* entry = static_cast<waiter*>(raw);
    remote_server& me = *entry->server;
    const auto found = std::ranges::find_if(me.waiters_, [&](const auto& w) { return w.get() == entry; });
    if (found == me.waiters_.end()) {
        return;
    }
    g_source_remove(entry->timeout);
    g_signal_handler_disconnect(message, entry->finished_handler);
    me.waiters_.erase(found);
}

void remote_server::pairing_changed() {
    if (expiry_source_ != 0) {
        g_source_remove(expiry_source_);
        expiry_source_ = 0;
    }
    if (const auto& running = desk_.current()) {
        const std::int64_t left = std::max<std::int64_t>(running->expires - options_.clock(), 0);
        expiry_source_ = g_timeout_add(static_cast<guint>(left) + 1, on_pairing_expired, this);
    }
    end_waiters(false);
    announce();
}

gboolean remote_server::on_pairing_expired(gpointer self) noexcept {
    auto& me = *static_cast<remote_server*>(self);
    me.expiry_source_ = 0;
    me.pairing_changed();
    return G_SOURCE_REMOVE;
}

void remote_server::on_websocket(SoupServer* /*server*/, SoupServerMessage* message,
                                 const char* /*path*/, SoupWebsocketConnection* connection,
                                 gpointer self) noexcept {
    try {
        static_cast<remote_server*>(self)->connected(message, connection);
    } catch (...) {
        soup_websocket_connection_close(connection, SOUP_WEBSOCKET_CLOSE_SERVER_ERROR, nullptr);
    }
}

void remote_server::connected(SoupServerMessage* message, SoupWebsocketConnection* connection) {
    const holder by = holder_of(message);
    if (by.device == nullptr) {
        soup_websocket_connection_close(connection, revoked_close_code, "not paired");
        return;
    }
    auto entry = std::make_unique<socket_entry>();
    entry->server = this;
    entry->connection = adopt(SOUP_WEBSOCKET_CONNECTION(g_object_ref(connection)));
    entry->device_id = by.device->id;
    entry->role = by.device->role;
    soup_websocket_connection_set_keepalive_interval(connection, ping_interval_s);
    soup_websocket_connection_set_max_incoming_payload_size(connection, max_frame_bytes);
    g_signal_connect(connection, "message", G_CALLBACK(on_socket_message), entry.get());
    g_signal_connect(connection, "closed", G_CALLBACK(on_socket_closed), entry.get());
    soup_websocket_connection_send_text(connection,
                                        remote_hello_frame(by.device->role, by.device->name).c_str());
    soup_websocket_connection_send_text(connection, remote_state_frame(live_).c_str());
    if (devices_.seen(by.device->id, options_.clock())) {
        save_devices_later();
        announce();
    }
    sockets_.push_back(std::move(entry));
}

void remote_server::on_socket_message(SoupWebsocketConnection* /*connection*/, gint type,
                                      GBytes* bytes, gpointer raw) noexcept {
    auto* entry = static_cast<socket_entry*>(raw);
    try {
        if (type == SOUP_WEBSOCKET_DATA_TEXT) {
            entry->server->received(*entry, bytes);
        }
    } catch (...) {
        // A message that cannot be handled changes nothing.
    }
}

void remote_server::received(socket_entry& entry, GBytes* bytes) {
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    const auto action = parse_phone_message({data != nullptr ? data : "", size});
    if (entry.role != remote_role::comando) {
        soup_websocket_connection_send_text(entry.connection.get(), remote_refused_frame().c_str());
        return;
    }
    if (action && options_.act) {
        options_.act(remote_action_event(*action));
    }
    if (devices_.seen(entry.device_id, options_.clock())) {
        save_devices_later();
        announce();
    }
}

void remote_server::on_socket_closed(SoupWebsocketConnection* connection, gpointer raw) noexcept {
    auto* entry = static_cast<socket_entry*>(raw);
    remote_server& me = *entry->server;
    g_signal_handlers_disconnect_by_data(connection, raw);
    std::erase_if(me.sockets_, [&](const auto& e) { return e.get() == entry; });
}

std::vector<SoupWebsocketConnection*> remote_server::open_sockets(const std::string& device_id) const {
    std::vector<SoupWebsocketConnection*> open;
    for (const auto& entry : sockets_) {
        if ((device_id.empty() || entry->device_id == device_id) &&
            soup_websocket_connection_get_state(entry->connection.get()) == SOUP_WEBSOCKET_STATE_OPEN) {
            open.push_back(entry->connection.get());
        }
    }
    return open;
}

void remote_server::close_sockets_of(const std::string& device_id) {
    for (SoupWebsocketConnection* connection : open_sockets(device_id)) {
        soup_websocket_connection_close(connection, revoked_close_code, "revoked");
    }
}

void remote_server::relay(const remote_live& live) {
    live_ = live;
    const std::string frame = remote_state_frame(live_);
    for (auto& entry : sockets_) {
        if (soup_websocket_connection_get_state(entry->connection.get()) == SOUP_WEBSOCKET_STATE_OPEN) {
            soup_websocket_connection_send_text(entry->connection.get(), frame.c_str());
        }
    }
}

remote_status remote_server::status() {
    remote_status status;
    status.settings = settings_;
    status.listening = service_ != nullptr;
    status.error = error_;
    status.address = addresses_.primary;
    status.bound_port = bound_port_;
    status.pairing = desk_.current();
    status.devices = devices_.devices();
    return status;
}

void remote_server::announce() {
    if (options_.announce) {
        options_.announce(remote_status_event(status()));
    }
}

bool remote_server::save_settings() {
    return !write_file_atomically(private_file_operations(),
                                  options_.data_folder + "/" + settings_file,
                                  remote_settings_json(settings_));
}

bool remote_server::save_devices() {
    devices_dirty_ = false;
    return !write_file_atomically(private_file_operations(),
                                  options_.data_folder + "/" + devices_file,
                                  remote_devices_json(devices_.devices()));
}

void remote_server::save_devices_later() {
    devices_dirty_ = true;
    if (save_source_ == 0) {
        save_source_ = g_timeout_add_seconds(save_delay_s, on_save_due, this);
    }
}

gboolean remote_server::on_save_due(gpointer self) noexcept {
    auto& me = *static_cast<remote_server*>(self);
    me.save_source_ = 0;
    if (me.devices_dirty_) {
        me.save_devices();
    }
    return G_SOURCE_REMOVE;
}

void remote_server::on_network_changed(GNetworkMonitor* /*monitor*/, gboolean /*available*/,
                                       gpointer self) noexcept {
    try {
        static_cast<remote_server*>(self)->refresh_addresses();
    } catch (...) {
        g_warning("cannot read the network's addresses");
    }
}

void remote_server::refresh_addresses() {
    network_addresses now = options_.addresses();
    if (now != addresses_) {
        addresses_ = std::move(now);
        announce();
    }
}

std::string remote_server::answer(const host_message& message) {
    return std::visit(
        [&](const auto& m) -> std::string {
            using type = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<type, remote_status_request>) {
                refresh_addresses();
            } else if constexpr (std::is_same_v<type, remote_set_request>) {
                const remote_settings wanted{m.enabled, m.port};
                const bool same = wanted == settings_;
                const bool saved = same || (settings_ = wanted, save_settings());
                // The same settings again (a page loading, say) keep every connection; only a
                // server that could not bind tries again.
                if (!same || (settings_.enabled && !service_)) {
                    stop_listening();
                    listen();
                }
                if (!settings_.enabled) {
                    desk_.cancel();
                }
                pairing_changed();
                if (!saved) {
                    throw refusal_error{refusal_code::not_saved, "remote.json"};
                }
            } else if constexpr (std::is_same_v<type, remote_pair_request>) {
                if (!service_) {
                    throw refusal_error{refusal_code::remote_off};
                }
                desk_.start(m.role);
                pairing_changed();
            } else if constexpr (std::is_same_v<type, remote_pair_cancel_request>) {
                desk_.cancel();
                pairing_changed();
            } else if constexpr (std::is_same_v<type, remote_pair_accept_request>) {
                if (!desk_.accept()) {
                    throw refusal_error{refusal_code::no_phone_waiting};
                }
                pairing_changed();
            } else if constexpr (std::is_same_v<type, remote_revoke_request> ||
                                 std::is_same_v<type, remote_revoke_all_request>) {
                if constexpr (std::is_same_v<type, remote_revoke_request>) {
                    devices_.revoke(m.device);
                    close_sockets_of(m.device);
                } else {
                    devices_.revoke_all();
                    close_sockets_of({});
                }
                const bool saved = save_devices();
                announce();
                if (!saved) {
                    throw refusal_error{refusal_code::not_saved, "devices.json"};
                }
            } else if constexpr (std::is_same_v<type, remote_live_message>) {
                relay(m.live);
                return "{}";
            } else {
                throw std::logic_error{"not a message about the remote"};
            }
            return remote_status_json(status());
        },
        message);
}

}  // namespace orvanel
