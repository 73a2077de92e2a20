// The phones' and tablets' WebSockets: the hello and the live state on connecting, a Comando's
// actions within a person's rate, the relay of what is live to every open socket, the beats each
// way and the close of a silent or a revoked device's.

#include <algorithm>

#include "remote_server.hpp"

namespace orvanel {

// libsoup calls this from C, which an exception must not cross, so a failure in connected()
// becomes a server-error close of this one socket.
void remote_server::on_websocket(SoupServer* /*server*/, SoupServerMessage* message,
                                 const char* /*path*/, SoupWebsocketConnection* connection,
                                 gpointer self) noexcept {
    try {
        static_cast<remote_server*>(self)->connected(message, connection);
    } catch (...) {
        soup_websocket_connection_close(connection, SOUP_WEBSOCKET_CLOSE_SERVER_ERROR, nullptr);
    }
}

// The Cookie header is looked up again although the gate already did so for "/ws": the entry needs
// the device's record, and a token that no longer finds one ends the socket with the close code a
// revoked device gets.
void remote_server::connected(SoupServerMessage* message, SoupWebsocketConnection* connection) {
    const holder by = holder_of(message);
    if (by.device == nullptr) {
        soup_websocket_connection_close(connection, revoked_close_code, "not paired");
        return;
    }
    auto entry = std::make_unique<socket_entry>();
    entry->server = this;
    // The connection is only lent to the handler, so the entry holds a reference of its own.
    entry->connection = adopt(SOUP_WEBSOCKET_CONNECTION(g_object_ref(connection)));
    entry->device_id = by.device->id;
    entry->role = by.device->role;
    // Connecting counts as being heard, which gives the device a whole silence_ms to send its
    // first frame. The time is monotonic, so setting the system's clock cannot make a socket look
    // silent.
    entry->heard_us = g_get_monotonic_time();
    if (connection_entry* over = connection_of(message)) {
        // From here on the socket lives by its beats, not by the deadlines of a request.
        over->websocket = true;
        over->trusted = true;
        end_deadlines(*over);
        entry->socket = over->connection;
    }
    // No pings: the page cannot see them. The beats both ways stand for them.
    soup_websocket_connection_set_keepalive_interval(connection, 0);
    soup_websocket_connection_set_max_incoming_payload_size(connection, max_message_bytes);
    // The timer and both signal handlers keep the entry's raw address. It stays valid when the
    // unique_ptr moves into sockets_, and on_socket_closed() detaches all three before the entry
    // is freed.
    entry->silence_check =
        g_timeout_add(static_cast<guint>(options_.silence_ms), on_silence_check, entry.get());
    // One timer beats for all the sockets: the first to connect starts it, and on_socket_closed()
    // stops it with the last.
    if (beat_source_ == 0) {
        beat_source_ = g_timeout_add(static_cast<guint>(options_.heartbeat_ms), on_beat_due, this);
    }
    g_signal_connect(connection, "message", G_CALLBACK(on_socket_message), entry.get());
    g_signal_connect(connection, "closed", G_CALLBACK(on_socket_closed), entry.get());
    soup_websocket_connection_send_text(
        connection, remote_hello_frame(by.device->role, by.device->name).c_str());
    // live_ is what relay() stored last, so a device that joins late starts from the current state
    // without waiting for the next change.
    soup_websocket_connection_send_text(connection, remote_state_frame(live_).c_str());
    if (role_draws_stream(by.device->role)) {
        soup_websocket_connection_send_text(connection, stream_look_frame(look_).c_str());
    }
    if (devices_.seen(by.device->id, options_.clock())) {
        save_devices_later();
        announce();
    }
    // Added last, so that relays and beats reach this socket only after its hello.
    sockets_.push_back(std::move(entry));
}

void remote_server::on_socket_message(SoupWebsocketConnection* /*connection*/, gint type,
                                      GBytes* bytes, gpointer raw) noexcept {
    auto* entry = static_cast<socket_entry*>(raw);
    try {
        // Binary frames are ignored altogether: they do not even count as a sign of life.
        if (type == SOUP_WEBSOCKET_DATA_TEXT) {
            entry->server->received(*entry, bytes);
        }
    } catch (...) {
        // A message that cannot be handled changes nothing.
    }
}

void remote_server::received(socket_entry& entry, GBytes* bytes) {
    // Any frame shows the device is there, even one dropped below.
    entry.heard_us = g_get_monotonic_time();
    // Judged before it is read: a flood costs a count, not a parse.
    if (!within_rate(entry.device_id)) {
        return;
    }
    gsize size = 0;
    // GLib may return null for empty bytes, hence the empty string in its place.
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    const phone_input input = read_phone_input({data != nullptr ? data : "", size});
    if (devices_.seen(entry.device_id, options_.clock())) {
        save_devices_later();
        announce();
    }
    // A beat ends here, before the role is looked at, so a device that may only watch can keep its
    // socket alive without being refused.
    if (input.beat) {
        return;
    }
    if (!role_presses(entry.role)) {
        soup_websocket_connection_send_text(entry.connection.get(),
                                            remote_refused_frame("watch-only").c_str());
        return;
    }
    // The press is noted before act() runs, so that a refusal arriving during that call already
    // finds its device. The 64 latest are kept: press 65 pushes out press 1, and refusing press 1
    // then does nothing.
    if (input.action && options_.act) {
        const std::int64_t press = ++presses_;
        constexpr std::size_t kept_presses = 64;
        if (recent_presses_.size() == kept_presses) {
            recent_presses_.erase(recent_presses_.begin());
        }
        recent_presses_.emplace_back(press, entry.device_id);
        options_.act(remote_action_event(*input.action, press));
    }
}

// The timer and the handlers go first, because erasing the entry frees what they point to. Nothing
// may read the entry after that, which is why the server is taken from it at the start.
void remote_server::on_socket_closed(SoupWebsocketConnection* connection, gpointer raw) noexcept {
    auto* entry = static_cast<socket_entry*>(raw);
    remote_server& me = *entry->server;
    g_signal_handlers_disconnect_by_data(connection, raw);
    if (entry->silence_check != 0) {
        g_source_remove(entry->silence_check);
    }
    std::erase_if(me.sockets_, [&](const auto& e) { return e.get() == entry; });
    if (me.sockets_.empty() && me.beat_source_ != 0) {
        g_source_remove(me.beat_source_);
        me.beat_source_ = 0;
    }
}

// A token bucket for each device, shared by all its sockets, so opening more of them gains
// nothing. Tokens are fractional and grow with time: at a rate of 8 a second, 250 ms would add 2,
// up to the burst limit.
bool remote_server::within_rate(const std::string& device_id) {
    const std::int64_t now = options_.clock();
    auto [found, added] = buckets_.try_emplace(device_id);
    press_bucket& bucket = found->second;
    // Without this start time, the first frame would count the time since the field's initial
    // value as elapsed.
    if (added) {
        bucket.at_ms = now;
    }
    // A clock that went back fills nothing; one that jumped on fills the bucket, no more.
    const auto elapsed = static_cast<double>(std::max<std::int64_t>(now - bucket.at_ms, 0));
    // The mark never moves back. With clock readings of 1000, 400 and 1200, the second adds
    // nothing and the third adds 200 ms, not 800.
    bucket.at_ms = std::max(bucket.at_ms, now);
    bucket.tokens = std::min(
        static_cast<double>(limits::phone_press_burst),
        bucket.tokens + elapsed * static_cast<double>(limits::phone_presses_per_second) / 1000.0);
    if (bucket.tokens < 1.0) {
        // Logs only when the total over all devices reaches a power of two (1, 2, 4, 8 and so on),
        // so a flood cannot fill the log too. At 7, 7 & 6 is 6 and nothing is written; at 8, 8 & 7
        // is 0.
        if (dropped_++ == 0 || (dropped_ & (dropped_ - 1)) == 0) {
            g_message("the remote dropped %" G_GUINT64_FORMAT
                      " messages of paired devices that came too fast",
                      dropped_);
        }
        return false;
    }
    bucket.tokens -= 1.0;
    return true;
}

// The refusal goes to every open socket of the device that pressed, so it still arrives if the
// device has reconnected since.
void remote_server::refuse_press(std::int64_t press, std::string_view reason, std::string_view code,
                                 std::string_view why) {
    const auto found =
        std::ranges::find(recent_presses_, press, &std::pair<std::int64_t, std::string>::first);
    if (found == recent_presses_.end()) {
        return;
    }
    const std::string frame = remote_refused_frame(reason, code, why);
    for (SoupWebsocketConnection* connection : open_sockets(found->second)) {
        soup_websocket_connection_send_text(connection, frame.c_str());
    }
}

gboolean remote_server::on_beat_due(gpointer self) noexcept {
    static_cast<remote_server*>(self)->send_beats();
    return G_SOURCE_CONTINUE;
}

void remote_server::send_beats() {
    const std::string frame = remote_beat_frame();
    for (SoupWebsocketConnection* connection : open_sockets({})) {
        soup_websocket_connection_send_text(connection, frame.c_str());
    }
}

gboolean remote_server::on_silence_check(gpointer raw) noexcept {
    auto* entry = static_cast<socket_entry*>(raw);
    remote_server& me = *entry->server;
    // Frames do not touch the timer; it works out the remaining wait when it fires. With
    // silence_ms at 10000 and a frame heard 4000 ms after the timer was set, it finds 6000 ms of
    // silence and waits another 4000.
    const std::int64_t silent_ms = (g_get_monotonic_time() - entry->heard_us) / 1000;
    if (silent_ms < me.options_.silence_ms) {
        // Heard meanwhile: look again when the silence since would be whole.
        entry->silence_check = g_timeout_add(static_cast<guint>(me.options_.silence_ms - silent_ms),
                                             on_silence_check, raw);
        return G_SOURCE_REMOVE;
    }
    // Cleared first, so that on_socket_closed() does not remove the source that is running now;
    // the return value does that. The entry may be freed once its socket is ended, so it is not
    // used afterwards.
    entry->silence_check = 0;
    g_debug("the remote closed a device's socket that went silent");
    me.end_socket(*entry);
    return G_SOURCE_REMOVE;
}

// A silent link cannot finish a close handshake: the socket is closed under it as well, and
// libsoup reports the socket closed.
void remote_server::end_socket(socket_entry& entry) {
    if (soup_websocket_connection_get_state(entry.connection.get()) == SOUP_WEBSOCKET_STATE_OPEN) {
        soup_websocket_connection_close(entry.connection.get(), SOUP_WEBSOCKET_CLOSE_GOING_AWAY,
                                        "silent");
    }
    // The key was noted in connected(); if no connection is found under it, only the close above
    // is sent.
    const auto found = connections_.find(entry.socket);
    if (found != connections_.end()) {
        close_connection(*found->second);
    }
}

// An empty id selects every device. The pointers are borrowed from the entries, so they are for
// use at once, not for keeping. Sockets already closing are left out, though they stay in sockets_
// until libsoup reports them closed.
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

// This only starts the close: each entry remains until its "closed" signal. The id must not be
// empty, or every device's socket would be closed.
void remote_server::close_sockets_of(const std::string& device_id) {
    for (SoupWebsocketConnection* connection : open_sockets(device_id)) {
        soup_websocket_connection_close(connection, revoked_close_code, "revoked");
    }
}

void remote_server::send_look() {
    const std::string frame = stream_look_frame(look_);
    for (auto& entry : sockets_) {
        if (role_draws_stream(entry->role) &&
            soup_websocket_connection_get_state(entry->connection.get()) ==
                SOUP_WEBSOCKET_STATE_OPEN) {
            soup_websocket_connection_send_text(entry->connection.get(), frame.c_str());
        }
    }
}

void remote_server::relay(const remote_live& live) {
    // Stored even when no socket is open, because connected() greets the next device with it.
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
