#include "remote_network.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include "core/remote_address.hpp"

namespace orvanel {
namespace {

struct ifaddrs_free {
    void operator()(ifaddrs* list) const noexcept { freeifaddrs(list); }
};

std::optional<std::string> address_text(const sockaddr* address) {
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (address->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(address);
        if (inet_ntop(AF_INET, &in->sin_addr, text.data(), text.size()) != nullptr) {
            return std::string{text.data()};
        }
    } else if (address->sa_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
        // A link-local address needs its interface to be reached: not one to type.
        if (IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr)) {
            return std::nullopt;
        }
        if (inet_ntop(AF_INET6, &in6->sin6_addr, text.data(), text.size()) != nullptr) {
            return std::string{text.data()};
        }
    }
    return std::nullopt;
}

}  // namespace

network_addresses system_network_addresses() {
    network_addresses found;
    std::ifstream routes{"/proc/net/route"};
    const std::string table{std::istreambuf_iterator<char>{routes}, {}};
    const auto route_interface = default_route_interface(table);

    ifaddrs* raw = nullptr;
    if (getifaddrs(&raw) != 0) {
        return found;
    }
    const std::unique_ptr<ifaddrs, ifaddrs_free> list{raw};
    std::string primary_v6;
    for (const ifaddrs* entry = raw; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_UP) == 0 ||
            (entry->ifa_flags & IFF_LOOPBACK) != 0 || is_virtual_interface(entry->ifa_name)) {
            continue;
        }
        const auto text = address_text(entry->ifa_addr);
        if (!text) {
            continue;
        }
        if (std::ranges::find(found.all, *text) == found.all.end()) {
            found.all.push_back(*text);
        }
        if (route_interface && *route_interface == entry->ifa_name) {
            if (entry->ifa_addr->sa_family == AF_INET && found.primary.empty()) {
                found.primary = *text;
            } else if (entry->ifa_addr->sa_family == AF_INET6 && primary_v6.empty()) {
                primary_v6 = *text;
            }
        }
    }
    if (found.primary.empty()) {
        found.primary = primary_v6;
    }
    return found;
}

}  // namespace orvanel
