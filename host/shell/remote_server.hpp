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
    /// Answered with a redirect to /pair rather than 403 when unpaired (a page a person opens).
    bool page = false;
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
};

/// The remote's server, one per process: a GSocketService of our own that refuses every peer
/// outside the local network and too many connections before anything is read, and hands the
/// rest to libsoup's server, which does all the HTTP and WebSocket work. It listens only while
/// the switch is on, keeps the pairings across switches and restarts, and relays what the
/// presenting page sends to every connected phone and tablet.
class remote_server {
  public:
    static constexpr std::size_t max_connections_per_peer = 8;
    static constexpr std::size_t max_connections = 64;
    static constexpr std::size_t max_body_bytes = std::size_t{64} * 1024;
    static constexpr std::size_t max_frame_bytes = std::size_t{64} * 1024;
    static constexpr unsigned ping_interval_s = 15;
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

    [[nodiscard]] remote_status status();
    /// The port listened on; 0 while not listening.
    [[nodiscard]] std::uint16_t port() const noexcept { return bound_port_; }
    [[nodiscard]] std::size_t connections() const noexcept { return connections_.size(); }

    static std::span<const remote_route> routes() noexcept;

  private:
    /// An open WebSocket of a paired device.
    struct socket_entry {
        remote_server* server = nullptr;
        gobject_ptr<SoupWebsocketConnection> connection;
        std::string device_id;
        remote_role role = remote_role::palco;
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
    /// Open connections and their peer, for the caps.
    std::map<GSocketConnection*, std::string> connections_;
    std::vector<std::unique_ptr<socket_entry>> sockets_;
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
    [[nodiscard]] std::vector<SoupWebsocketConnection*> open_sockets(const std::string& device_id) const;
    void close_sockets_of(const std::string& device_id);
    static void on_websocket(SoupServer* server, SoupServerMessage* message, const char* path,
                             SoupWebsocketConnection* connection, gpointer self) noexcept;
    static void on_socket_message(SoupWebsocketConnection* connection, gint type, GBytes* bytes,
                                  gpointer raw) noexcept;
    static void on_socket_closed(SoupWebsocketConnection* connection, gpointer raw) noexcept;

    // The settings and devices files (remote_server_files.cpp).
    void load_files();
    bool save_settings();
    bool save_devices();
    /// Writes the devices file within a few minutes, once for any number of changes meanwhile.
    void save_devices_later();
    static gboolean on_save_due(gpointer self) noexcept;
};

}  // namespace orvanel
