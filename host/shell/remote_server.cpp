// The remote's server: its making and ending, its status, and the network's changes. The rest of
// the class is in a file for each topic beside this one (remote_server_*.cpp).

#include "remote_server.hpp"

#include <utility>

namespace orvanel {

remote_server::remote_server(remote_server_options options)
    : options_{std::move(options)},
      devices_{options_.random},
      desk_{options_.clock, options_.random},
      server_{
          adopt(SOUP_SERVER(g_object_new(SOUP_TYPE_SERVER, "server-header", nullptr, nullptr)))} {
    if (!options_.addresses) {
        options_.addresses = system_network_addresses;
    }
    addresses_ = options_.addresses();
    load_files();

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
    for (guint* source : {&expiry_source_, &save_source_, &beat_source_}) {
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
        if (entry->silence_check != 0) {
            g_source_remove(entry->silence_check);
        }
    }
    sockets_.clear();
    g_signal_handlers_disconnect_by_data(server_.get(), this);
    for (const auto& [connection, entry] : connections_) {
        end_deadlines(*entry);
        g_object_weak_unref(G_OBJECT(connection), on_connection_finalized, this);
    }
    connections_.clear();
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
    status.stream = look_;
    return status;
}

std::string remote_server::pairing_link() {
    const auto& running = desk_.current();
    if (!running || service_ == nullptr) {
        return {};
    }
    return orvanel::pairing_link(remote_url(addresses_.primary, bound_port_), *running);
}

void remote_server::announce() {
    if (options_.announce) {
        options_.announce(remote_status_event(status()));
    }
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

}  // namespace orvanel
