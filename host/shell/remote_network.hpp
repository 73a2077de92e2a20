#pragma once

#include <string>
#include <vector>

namespace orvanel {

/// The laptop's addresses as a phone on its network can reach them.
struct network_addresses {
    /// The address of the interface that carries the default route (IPv4 when it has one);
    /// empty when there is no such interface.
    std::string primary;
    /// Every address of every interface that is up and not virtual (loopback excepted), which a
    /// request's Host may name.
    std::vector<std::string> all;

    friend bool operator==(const network_addresses&, const network_addresses&) = default;
};

/// Reads them from /proc/net/route and getifaddrs(3).
network_addresses system_network_addresses();

}  // namespace orvanel
