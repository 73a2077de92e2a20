// The listener: a GSocketService of the server's own, which judges a connection by its peer and
// the counts before a byte of it is read, and hands the rest to libsoup.

#include <algorithm>

#include "core/remote_address.hpp"
#include "remote_counted_stream.hpp"
#include "remote_server.hpp"

namespace orvanel {
namespace {

// The peer's raw address bytes, 4 for IPv4 and 16 for IPv6, without the port, so that several
// connections from one phone compare equal. Empty when the address is unknown or not an IP one.
std::vector<std::uint8_t> socket_peer(GSocketConnection* connection) {
    const auto address = adopt(g_socket_connection_get_remote_address(connection, nullptr));
    if (!address || !G_IS_INET_SOCKET_ADDRESS(address.get())) {
        return {};
    }
    // Borrowed from address, so it is not adopted; the bytes are copied out while address still
    // holds them.
    GInetAddress* inet = g_inet_socket_address_get_address(G_INET_SOCKET_ADDRESS(address.get()));
    const auto* bytes = g_inet_address_to_bytes(inet);
    return {bytes, bytes + g_inet_address_get_native_size(inet)};
}

// The sentence for the user about a port that did not open. The error must be set, since the last
// case reads its message.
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

// Opens the port in settings_ and leaves one of three results: switched off (no service, no
// error), failed (no service, error_ set) or listening (service_ and bound_port_ set). Expects no
// running service, so stop_listening() goes first.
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
        // Port 0 asks the system for a free port. If it gives 40123, bound_port_ becomes 40123
        // while settings_.port stays 0.
        port = g_socket_listener_add_any_inet_port(listener, nullptr, out_param(error));
    } else if (g_socket_listener_add_inet_port(listener, port, nullptr, out_param(error)) ==
               FALSE) {
        // From here 0 means failure, so both ways of binding share the test below.
        port = 0;
    }
    if (port == 0) {
        error_ = bind_error(error.get(), settings_.port);
        g_socket_listener_close(listener);
        service_.reset();
        return;
    }
    bound_port_ = port;
    // Connected before the service starts, so that no connection arrives without a handler.
    g_signal_connect(service_.get(), "incoming", G_CALLBACK(on_incoming), this);
    g_socket_service_start(service_.get());
}

void remote_server::stop_listening() {
    if (!service_) {
        return;
    }
    // Detached first, so that on_incoming() takes no further connection while the rest is taken
    // down.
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
    // close_connection() only marks an entry and closes its socket. The entry leaves the map
    // later, in on_connection_finalized(), so the loop's iterators stay valid.
    for (const auto& [connection, entry] : connections_) {
        close_connection(*entry);
    }
}

// Closing entries stay in the map until libsoup lets go of them, but no longer take up a place.
std::size_t remote_server::connections() const noexcept {
    return static_cast<std::size_t>(std::ranges::count_if(
        connections_, [](const auto& entry) { return !entry.second->closing; }));
}

// Makes sure one more connection fits, closing an old one if it must. False means that every open
// connection is marked trusted and the newcomer has to be refused.
bool remote_server::make_room() {
    if (connections() < max_connections) {
        return true;
    }
    connection_entry* oldest = nullptr;
    for (const auto& [connection, entry] : connections_) {
        // A lower order was accepted earlier. With 3 (trusted), 5 and 8 open, number 5 is closed.
        if (!entry->closing && !entry->trusted &&
            (oldest == nullptr || entry->order < oldest->order)) {
            oldest = entry.get();
        }
    }
    if (oldest == nullptr) {
        return false;
    }
    g_debug("the remote's connections are full: the oldest without a token makes room");
    close_connection(*oldest);
    return true;
}

void remote_server::close_connection(connection_entry& entry) {
    if (entry.closing) {
        return;
    }
    // Set before anything else, so that a second call returns at once and the counts drop the
    // connection immediately.
    entry.closing = true;
    end_deadlines(entry);
    // Closing the socket under libsoup makes its next read or write fail, and libsoup lets the
    // connection go; the entry goes with it (on_connection_finalized).
    g_socket_close(g_socket_connection_get_socket(entry.connection), nullptr);
}

// Removes the timers that are still pending. An id of 0 means none, so calling this again does
// nothing. It must run before an entry is freed, because both timers hold a raw pointer to it.
void remote_server::end_deadlines(connection_entry& entry) {
    for (guint* source : {&entry.request_deadline, &entry.life_deadline}) {
        if (*source != 0) {
            g_source_remove(*source);
            *source = 0;
        }
    }
}

remote_server::connection_entry* remote_server::connection_of(SoupServerMessage* message) {
    GSocketAddress* remote = soup_server_message_get_remote_address(message);
    for (const auto& [connection, entry] : connections_) {
        // Matches the address object itself, not its value: on_incoming() gives libsoup the same
        // object that it keeps in the entry. A connection already closing counts as not found.
        if (entry->remote.get() == remote) {
            return entry->closing ? nullptr : entry.get();
        }
    }
    return nullptr;
}

gboolean remote_server::on_request_deadline(gpointer raw) noexcept {
    auto* entry = static_cast<connection_entry*>(raw);
    // The source ends with this return, so its id is forgotten first; otherwise end_deadlines()
    // would remove an id that is no longer valid.
    entry->request_deadline = 0;
    if (!entry->request_read) {
        g_debug("the remote closed a connection whose request did not arrive in time");
        close_connection(*entry);
    }
    return G_SOURCE_REMOVE;
}

gboolean remote_server::on_life_deadline(gpointer raw) noexcept {
    auto* entry = static_cast<connection_entry*>(raw);
    entry->life_deadline = 0;
    // A WebSocket is meant to stay open, so this limit applies only to connections that did not
    // become one.
    if (!entry->websocket) {
        g_debug("the remote closed a connection that outlasted its exchange");
        close_connection(*entry);
    }
    return G_SOURCE_REMOVE;
}

gboolean remote_server::on_incoming(GSocketService* /*service*/, GSocketConnection* connection,
                                    GObject* /*source*/, gpointer self) noexcept {
    auto& me = *static_cast<remote_server*>(self);
    try {
        const std::vector<std::uint8_t> peer = me.options_.peer_address
                                                   ? me.options_.peer_address(connection)
                                                   : socket_peer(connection);
        // The address bytes serve as a string key, which may contain zero bytes; it is not text to
        // be printed.
        const std::string key{peer.begin(), peer.end()};
        const auto same_peer =
            static_cast<std::size_t>(std::ranges::count_if(me.connections_, [&](const auto& entry) {
                return !entry.second->closing && entry.second->peer == key;
            }));
        const bool local = is_local_peer(peer);
        // The order matters: make_room() may close another connection, so it is asked last, only
        // for a peer that passed the other two tests.
        if (!local || same_peer >= max_connections_per_peer || !me.make_room()) {
            g_debug("the remote refused a connection: %s",
                    !local ? "not a local peer" : "too many connections");
            // Closed before a byte is read: nothing of the request reaches libsoup.
            g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
            // TRUE tells GLib that the signal is handled, for a refused connection as well.
            return TRUE;
        }
        GSocket* socket = g_socket_connection_get_socket(connection);
        // This timeout is in seconds, while the two deadlines below are in milliseconds.
        g_socket_set_timeout(socket, me.options_.idle_timeout_s);
        auto entry = std::make_unique<connection_entry>();
        entry->server = &me;
        // A plain pointer that holds no reference; the weak reference below removes the entry when
        // the connection goes.
        entry->connection = connection;
        entry->peer = key;
        entry->order = ++me.accepted_;
        entry->remote = adopt(g_socket_connection_get_remote_address(connection, nullptr));
        const auto local_address =
            adopt(g_socket_connection_get_local_address(connection, nullptr));
        // libsoup reads through a stream that counts a WebSocket's messages; the stream keeps the
        // connection (and so its socket) alive for as long as libsoup holds it.
        const auto counted = adopt(counted_stream_new(G_IO_STREAM(connection), max_message_bytes));
        const auto stream = adopt(g_simple_io_stream_new(
            counted.get(), g_io_stream_get_output_stream(G_IO_STREAM(connection))));
        entry->counted = counted.get();
        // The timers get the entry's address, which stays the same when the unique_ptr moves into
        // the map.
        entry->request_deadline = g_timeout_add(static_cast<guint>(me.options_.request_deadline_ms),
                                                on_request_deadline, entry.get());
        entry->life_deadline = g_timeout_add(static_cast<guint>(me.options_.connection_ms),
                                             on_life_deadline, entry.get());
        // Taken before the move, which leaves entry empty.
        connection_entry& kept = *entry;
        me.connections_.emplace(connection, std::move(entry));
        // Registered once the entry is in the map, where the callback looks it up by the
        // connection's address.
        g_object_weak_ref(G_OBJECT(connection), on_connection_finalized, self);
        gerror_ptr error;
        if (soup_server_accept_iostream(me.server_.get(), stream.get(), local_address.get(),
                                        kept.remote.get(), out_param(error)) == FALSE) {
            g_warning("the remote could not take a connection: %s",
                      error ? error->message : "unknown error");
            me.close_connection(kept);
        }
    } catch (...) {
        g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
    }
    return TRUE;
}

// The connection is already going away here, so its pointer serves only as a key to the map.
void remote_server::on_connection_finalized(gpointer self, GObject* connection) noexcept {
    auto& me = *static_cast<remote_server*>(self);
    const auto found = me.connections_.find(reinterpret_cast<GSocketConnection*>(connection));
    if (found == me.connections_.end()) {
        return;
    }
    // Timers first: erasing the entry frees the memory they point to.
    end_deadlines(*found->second);
    me.connections_.erase(found);
}

}  // namespace orvanel
