#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gio/gio.h>
#include <libsoup/soup.h>

#include "core/host_message.hpp"
#include "core/remote_devices.hpp"
#include "core/remote_message.hpp"
#include "core/remote_pages.hpp"
#include "core/remote_pairing.hpp"
#include "glib_ptr.hpp"
#include "remote_network.hpp"

namespace orvanel {

/// A route of the remote's server. Every request goes through one table of them, so that the
/// tests can try every route without a list of their own.
struct remote_route {
    std::string_view method;
    /// A path, or with `prefix` the start of one ("/assets/").
    std::string_view path;
    bool prefix = false;
    /// Reached without a token: the pairing page and what it loads, and the pairing itself.
    bool unpaired = false;
    /// Answered with a redirect rather than 403 when unpaired (a page a person opens)...
    bool page = false;
    /// ...to the pairing page, which for the stream page pairs a stream's browser source by itself:
    /// the browser keeps the link's fragment (its secret) across a redirect that names none.
    std::string_view unpaired_to = "/pair";
};

/// What the server needs from the program, and the seams the tests use.
struct remote_server_options {
    /// Where remote.json and devices.json are kept.
    std::string data_folder;
    /// A status event's JSON, for every main window's page.
    std::function<void(const std::string&)> announce;
    /// A remote-action event's JSON, for the window that is presenting (else the last focused).
    std::function<void(const std::string&)> act;
    remote_page_table pages;
    clock_ms clock;
    random_source random;
    /// The bytes of a connection's peer address, where the check at accept reads it.
    std::function<std::vector<std::uint8_t>(GSocketConnection*)> peer_address;
    std::function<network_addresses()> addresses;
    /// Seconds without a byte in either direction after which a connection is closed.
    unsigned idle_timeout_s = 60;
    /// How long POST /pair/wait holds its answer.
    unsigned wait_s = 25;
    /// Within how long of its opening a connection's request must have arrived whole, and how
    /// long a connection that is not a device's WebSocket may last in all.
    std::int64_t request_deadline_ms = limits::remote_request_deadline_ms;
    std::int64_t connection_ms = limits::remote_connection_ms;
    /// How often the server sends each device's socket a beat, and how long without a frame
    /// from the device is silence, which closes the socket.
    std::int64_t heartbeat_ms = limits::phone_heartbeat_ms;
    std::int64_t silence_ms = limits::phone_silence_ms;
};

/// The remote's server, one per process: a GSocketService of our own that refuses every peer
/// outside the local network and too many connections before anything is read, and hands the
/// rest to libsoup's server, which does all the HTTP and WebSocket work. It listens only while
/// the switch is on, keeps the pairings across switches and restarts, and relays what the
/// presenting page sends to every connected phone and tablet.
class remote_server {
  public:
    static constexpr std::size_t max_connections_per_peer = limits::remote_connections_per_peer;
    static constexpr std::size_t max_connections = limits::remote_connections;
    static constexpr std::size_t max_body_bytes = limits::remote_body_bytes;
    /// A WebSocket message as a whole: its frames summed, counted on the stream libsoup reads.
    static constexpr std::size_t max_message_bytes = limits::phone_socket_message_bytes;
    /// The close code that tells a page its token was revoked.
    static constexpr gushort revoked_close_code = 4401;

    /// Reads remote.json and devices.json, and starts listening when the switch was left on.
    explicit remote_server(remote_server_options options);
    remote_server(const remote_server&) = delete;
    remote_server& operator=(const remote_server&) = delete;
    remote_server(remote_server&&) = delete;
    remote_server& operator=(remote_server&&) = delete;
    ~remote_server();

    /// Answers a page's remote-* message; returns the reply's JSON, or throws the reason for an
    /// error reply. A port of 0 (which no page can send: only a test) listens on any free port.
    std::string answer(const host_message& message);

    /// What the presenting page relays; sent on to every connected phone and tablet.
    void relay(const remote_live& live);

    /// The running pairing's link, for the clipboard; empty when none runs or nothing listens.
    [[nodiscard]] std::string pairing_link();

    [[nodiscard]] remote_status status();
    /// The port listened on; 0 while not listening.
    [[nodiscard]] std::uint16_t port() const noexcept { return bound_port_; }
    /// Connections open and not being closed.
    [[nodiscard]] std::size_t connections() const noexcept;
    /// Devices' WebSockets open.
    [[nodiscard]] std::size_t sockets() const noexcept { return sockets_.size(); }
    /// A paired device's messages dropped for coming faster than a person presses.
    [[nodiscard]] std::uint64_t dropped_messages() const noexcept { return dropped_; }

    static std::span<const remote_route> routes() noexcept;

  private:
    /// An open connection, from its accept until libsoup lets it go.
    struct connection_entry {
        remote_server* server = nullptr;
        GSocketConnection* connection = nullptr;
        /// The peer's address bytes, for the cap per peer.
        std::string peer;
        /// The address object handed to libsoup with the stream: how a request finds its
        /// connection (soup_server_message_get_remote_address gives it back).
        gobject_ptr<GSocketAddress> remote;
        /// The stream libsoup reads, which counts a WebSocket's messages.
        GInputStream* counted = nullptr;
        std::uint64_t order = 0;
        /// A request on it showed a paired device's token or a waiting phone's claim: it never
        /// makes room for a stranger.
        bool trusted = false;
        bool request_read = false;
        /// A device's WebSocket: it lives by its beats, not by the deadlines.
        bool websocket = false;
        bool closing = false;
        guint request_deadline = 0;
        guint life_deadline = 0;
    };
    /// An open WebSocket of a paired device.
    struct socket_entry {
        remote_server* server = nullptr;
        gobject_ptr<SoupWebsocketConnection> connection;
        GSocketConnection* socket = nullptr;
        std::string device_id;
        remote_role role = remote_role::palco;
        /// When the device last sent a frame (monotonic µs), and the check of its silence.
        std::int64_t heard_us = 0;
        guint silence_check = 0;
    };
    /// A device's presses: a bucket that fills at the rate a person presses.
    struct press_bucket {
        double tokens = static_cast<double>(limits::phone_press_burst);
        std::int64_t at_ms = 0;
    };
    /// A POST /pair/wait held open until the laptop accepts, the pairing ends or wait_s pass.
    struct waiter {
        remote_server* server = nullptr;
        gobject_ptr<SoupServerMessage> message;
        std::string claim;
        guint timeout = 0;
        gulong finished_handler = 0;
    };

    remote_server_options options_;
    remote_settings settings_;
    stream_look look_ = default_stream_look();
    device_registry devices_;
    pairing_desk desk_;
    network_addresses addresses_;
    remote_live live_;
    gobject_ptr<SoupServer> server_;
    gobject_ptr<GSocketService> service_;
    gobject_ptr<GNetworkMonitor> network_monitor_;
    gulong network_handler_ = 0;
    std::uint16_t bound_port_ = 0;
    std::string error_;
    /// Open connections, for the caps and the deadlines.
    std::map<GSocketConnection*, std::unique_ptr<connection_entry>> connections_;
    std::uint64_t accepted_ = 0;
    std::vector<std::unique_ptr<socket_entry>> sockets_;
    guint beat_source_ = 0;
    std::map<std::string, press_bucket, std::less<>> buckets_;
    std::uint64_t dropped_ = 0;
    /// The presses handed to a page, by number, with the device that pressed: a refusal names
    /// one. Only the last few are kept: a refusal comes at once.
    std::int64_t presses_ = 0;
    std::vector<std::pair<std::int64_t, std::string>> recent_presses_;
    std::vector<std::unique_ptr<waiter>> waiters_;
    guint expiry_source_ = 0;
    guint save_source_ = 0;
    bool devices_dirty_ = false;

    // The server's life and its status (remote_server.cpp).
    void announce();
    void refresh_addresses();
    static void on_network_changed(GNetworkMonitor* monitor, gboolean available,
                                   gpointer self) noexcept;

    // The listener and the check of each connection at accept (remote_server_listen.cpp).
    void listen();
    void stop_listening();
    static gboolean on_incoming(GSocketService* service, GSocketConnection* connection,
                                GObject* source, gpointer self) noexcept;
    static void on_connection_finalized(gpointer self, GObject* connection) noexcept;
    /// Makes room for a new connection, when the places are full, by closing the oldest that has
    /// not shown a token; false when every place is a paired device's.
    bool make_room();
    static void close_connection(connection_entry& entry);
    /// Ends the deadlines of a connection that is closing, going, or a device's socket now.
    static void end_deadlines(connection_entry& entry);
    /// The connection a request came on, if it is still open.
    [[nodiscard]] connection_entry* connection_of(SoupServerMessage* message);
    static gboolean on_request_deadline(gpointer raw) noexcept;
    static gboolean on_life_deadline(gpointer raw) noexcept;
    // The routes and the gate of every request (remote_server_routes.cpp).
    struct holder {
        const remote_device* device = nullptr;
        std::string token;
    };
    /// The paired device whose token the request's cookie holds, if any.
    [[nodiscard]] holder holder_of(SoupServerMessage* message) const;
    [[nodiscard]] const remote_page* page(std::string_view path) const;
    void gate(SoupServerMessage* message);
    static void on_request_started(SoupServer* server, SoupServerMessage* message,
                                   gpointer self) noexcept;
    static void on_got_headers(SoupServerMessage* message, gpointer self) noexcept;
    static void on_got_body(SoupServerMessage* message, gpointer self) noexcept;
    // The phone's pages (remote_server_pages.cpp).
    void serve(SoupServerMessage* message, const char* path);
    void serve_page(SoupServerMessage* message, const remote_page& page, const holder& by);
    static void on_request(SoupServer* server, SoupServerMessage* message, const char* path,
                           GHashTable* query, gpointer self) noexcept;

    // Pairing over HTTP (remote_server_pairing.cpp).
    void pair(SoupServerMessage* message);
    void wait(SoupServerMessage* message);
    /// Keeps the device the desk paired, and answers its phone with the cookie.
    void answer_paired(SoupServerMessage* message, const pairing_answer& answer);
    void pairing_changed();
    void end_waiters(bool all);
    static gboolean on_pairing_expired(gpointer self) noexcept;
    static gboolean on_wait_over(gpointer raw) noexcept;
    static void on_waiter_finished(SoupServerMessage* message, gpointer raw) noexcept;

    // The WebSockets and the relay (remote_server_sockets.cpp).
    void connected(SoupServerMessage* message, SoupWebsocketConnection* connection);
    void received(socket_entry& entry, GBytes* bytes);
    /// The open WebSockets of a device, or of every device for an empty id.
    [[nodiscard]] std::vector<SoupWebsocketConnection*> open_sockets(
        const std::string& device_id) const;
    void close_sockets_of(const std::string& device_id);
    /// Tells every open stream page how to draw the words now.
    void send_look();
    /// Whether a message of `device_id` fits its bucket; counts the one that does not.
    bool within_rate(const std::string& device_id);
    /// Tells the device that pressed `press` why the page did not take it.
    void refuse_press(std::int64_t press, std::string_view reason, std::string_view code,
                      std::string_view why);
    void send_beats();
    void end_socket(socket_entry& entry);
    static gboolean on_beat_due(gpointer self) noexcept;
    static gboolean on_silence_check(gpointer raw) noexcept;
    static void on_websocket(SoupServer* server, SoupServerMessage* message, const char* path,
                             SoupWebsocketConnection* connection, gpointer self) noexcept;
    static void on_socket_message(SoupWebsocketConnection* connection, gint type, GBytes* bytes,
                                  gpointer raw) noexcept;
    static void on_socket_closed(SoupWebsocketConnection* connection, gpointer raw) noexcept;

    // The settings and devices files (remote_server_files.cpp).
    void load_files();
    bool save_settings();
    bool save_look();
    bool save_devices();
    /// Writes the devices file within a few minutes, once for any number of changes meanwhile.
    void save_devices_later();
    static gboolean on_save_due(gpointer self) noexcept;
};

}  // namespace orvanel
