// The phones' and tablets' WebSockets: the hello and the live state on connecting, a Comando's
// actions, the relay of what is live to every open socket, and the close of a revoked device's.

#include <algorithm>

#include "remote_server.hpp"

namespace orvanel {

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
    soup_websocket_connection_send_text(
        connection, remote_hello_frame(by.device->role, by.device->name).c_str());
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

std::vector<SoupWebsocketConnection*> remote_server::open_sockets(
    const std::string& device_id) const {
    std::vector<SoupWebsocketConnection*> open;
    for (const auto& entry : sockets_) {
        if ((device_id.empty() || entry->device_id == device_id) &&
            soup_websocket_connection_get_state(entry->connection.get()) ==
                SOUP_WEBSOCKET_STATE_OPEN) {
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
        if (soup_websocket_connection_get_state(entry->connection.get()) ==
            SOUP_WEBSOCKET_STATE_OPEN) {
            soup_websocket_connection_send_text(entry->connection.get(), frame.c_str());
        }
    }
}

}  // namespace orvanel
