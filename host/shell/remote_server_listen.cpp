// The listener: a GSocketService of the server's own, which judges a connection by its peer and
// the counts before a byte of it is read, and hands the rest to libsoup.

#include <algorithm>

#include "core/remote_address.hpp"
#include "remote_server.hpp"

namespace orvanel {
namespace {

std::vector<std::uint8_t> socket_peer(GSocketConnection* connection) {
    const auto address = adopt(g_socket_connection_get_remote_address(connection, nullptr));
    if (!address || !G_IS_INET_SOCKET_ADDRESS(address.get())) {
        return {};
    }
    GInetAddress* inet = g_inet_socket_address_get_address(G_INET_SOCKET_ADDRESS(address.get()));
    const auto* bytes = g_inet_address_to_bytes(inet);
    return {bytes, bytes + g_inet_address_get_native_size(inet)};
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
    } else if (g_socket_listener_add_inet_port(listener, port, nullptr, out_param(error)) ==
               FALSE) {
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
        const std::vector<std::uint8_t> peer = me.options_.peer_address
                                                   ? me.options_.peer_address(connection)
                                                   : socket_peer(connection);
        const std::string key{peer.begin(), peer.end()};
        const auto same_peer = static_cast<std::size_t>(std::ranges::count_if(
            me.connections_, [&](const auto& entry) { return entry.second == key; }));
        if (!is_local_peer(peer) || me.connections_.size() >= max_connections ||
            same_peer >= max_connections_per_peer) {
            g_debug("the remote refused a connection: %s",
                    !is_local_peer(peer) ? "not a local peer" : "too many connections");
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

}  // namespace orvanel
