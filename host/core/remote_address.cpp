/*
 * Judges network addresses and names: whether a peer is local, whether a request is meant for this
 * host, and which interface carries the default route. Peers come as bytes in network order, 4 for
 * IPv4 and 16 for IPv6, and an IPv4 address mapped into IPv6 counts as the IPv4 one. is_own_host()
 * compares a host and port with addresses in the form url_host() gives them.
 * default_route_interface() reads a route table's text and passes over names that
 * is_virtual_interface() matches.
 */
#include "core/remote_address.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "core/ascii.hpp"

namespace orvanel {
namespace {

bool is_local_ipv4(std::span<const std::uint8_t> a) noexcept {
    // Reads the first two bytes, so the span must hold them. The mask keeps the top four bits:
    // 172.31 matches because 31 & 0xF0 is 16, and 172.32 does not.
    return a[0] == 127 ||                           // loopback
           a[0] == 10 ||                            // 10/8
           (a[0] == 172 && (a[1] & 0xF0) == 16) ||  // 172.16/12
           (a[0] == 192 && a[1] == 168) ||          // 192.168/16
           (a[0] == 169 && a[1] == 254);            // link-local
}

std::vector<std::string_view> fields_of(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) {
            break;
        }
        // The last field has no blank after it; min() turns the npos into the line's end. Runs of
        // blanks produce no empty fields.
        const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
        fields.push_back(line.substr(start, end - start));
        at = end;
    }
    return fields;
}

// The whole field must be hexadecimal: "0003" gives 3, while "3x" and an empty field give nullopt.
std::optional<unsigned long> hex_field(std::string_view field) {
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value, 16);
    if (error != std::errc{} || end != field.data() + field.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

// An IPv6 peer is keyed by its first 8 bytes, so addresses in the same /64 share a key. A mapped
// address is cut to its last 4 bytes and gets the key of the plain IPv4 address. The key is raw
// bytes, not text to print.
std::string remote_peer_key(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t prefix_bytes = 8;
    if (bytes.size() == 16) {
        const bool mapped =
            std::all_of(bytes.begin(), bytes.begin() + 10, [](auto b) { return b == 0; }) &&
            bytes[10] == 0xFF && bytes[11] == 0xFF;
        bytes = mapped ? bytes.subspan(12) : bytes.first(prefix_bytes);
    }
    return {bytes.begin(), bytes.end()};
}

bool is_local_peer(std::span<const std::uint8_t> bytes) noexcept {
    if (bytes.size() == 4) {
        return is_local_ipv4(bytes);
    }
    if (bytes.size() != 16) {
        return false;
    }
    const bool zero_prefix =
        std::all_of(bytes.begin(), bytes.begin() + 10, [](auto b) { return b == 0; });
    if (zero_prefix && bytes[10] == 0xFF && bytes[11] == 0xFF) {
        return is_local_ipv4(bytes.subspan(12));
    }
    if (zero_prefix && bytes[10] == 0 && bytes[11] == 0 && bytes[12] == 0 && bytes[13] == 0 &&
        bytes[14] == 0 && bytes[15] == 1) {
        return true;  // ::1
    }
    // The first mask lets both 0xFC and 0xFD through; the second accepts fe80 to febf, as 0xBF &
    // 0xC0 is 0x80.
    return (bytes[0] & 0xFE) == 0xFC ||                      // fc00::/7
           (bytes[0] == 0xFE && (bytes[1] & 0xC0) == 0x80);  // fe80::/10
}

bool is_own_host(std::string_view host, const std::vector<std::string>& addresses,
                 std::uint16_t port) {
    // Searched from the end because an IPv6 address has colons of its own: "[::1]:8080" splits
    // into "[::1]" and "8080". A host without a port is refused, even if the port is 80.
    const std::size_t colon = host.rfind(':');
    if (colon == std::string_view::npos || host.substr(colon + 1) != std::to_string(port)) {
        return false;
    }
    const std::string_view name = host.substr(0, colon);
    if (name == "127.0.0.1" || name == "[::1]" || equal_ascii_case(name, "localhost")) {
        return true;
    }
    return std::ranges::any_of(addresses, [&](const std::string& address) {
        // An empty address would otherwise equal the empty name in a host such as ":8080".
        return !address.empty() && equal_ascii_case(name, url_host(address));
    });
}

bool is_own_origin(std::string_view origin, std::string_view host) {
    constexpr std::string_view scheme = "http://";
    return !host.empty() && origin.size() == scheme.size() + host.size() &&
           origin.starts_with(scheme) && equal_ascii_case(origin.substr(scheme.size()), host);
}

std::string url_host(std::string_view address) {
    std::string out;
    // A colon is taken as the sign of IPv6: "fe80::1" becomes "[fe80::1]". The address must
    // therefore come without a port or brackets.
    const bool ipv6 = address.find(':') != std::string_view::npos;
    out.reserve(address.size() + 2);
    if (ipv6) {
        out.push_back('[');
    }
    out.append(address);
    if (ipv6) {
        out.push_back(']');
    }
    return out;
}

bool is_virtual_interface(std::string_view name) noexcept {
    constexpr std::array<std::string_view, 17> prefixes{
        "lo",      "docker", "veth", "virbr", "br-",       "tun", "tap", "wg",    "vpn",
        "vboxnet", "vmnet",  "lxc",  "lxd",   "tailscale", "zt",  "ppp", "podman"};
    // Matches beginnings, so "docker" covers docker0. An empty name counts as virtual and is thus
    // not chosen as a route.
    return name.empty() ||
           std::ranges::any_of(prefixes, [&](std::string_view p) { return name.starts_with(p); });
}

// Among the routes that are up with destination and mask 0, takes the one with the lowest metric,
// the earlier one on a tie, and gives nullopt if none qualifies.
std::optional<std::string> default_route_interface(std::string_view route_table) {
    // Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT, in hexadecimal.
    constexpr unsigned long route_up = 0x1;
    std::optional<std::string> best;
    unsigned long best_metric = std::numeric_limits<unsigned long>::max();
    bool header = true;
    while (!route_table.empty()) {
        const std::size_t end = std::min(route_table.find('\n'), route_table.size());
        const std::string_view line = route_table.substr(0, end);
        // Skips the newline as well; min() keeps the count within the text when the last line has
        // none.
        route_table.remove_prefix(std::min(end + 1, route_table.size()));
        if (header) {
            header = false;
            continue;
        }
        const auto fields = fields_of(line);
        // The mask is field 7, so a line needs at least eight fields.
        if (fields.size() < 8) {
            continue;
        }
        const auto destination = hex_field(fields[1]);
        const auto flags = hex_field(fields[3]);
        const auto mask = hex_field(fields[7]);
        unsigned long metric = 0;
        // The metric is read as decimal, unlike the destination, flags and mask.
        const auto [metric_end, metric_error] =
            std::from_chars(fields[6].data(), fields[6].data() + fields[6].size(), metric);
        if (!destination || !flags || !mask || metric_error != std::errc{} || *destination != 0 ||
            *mask != 0 || (*flags & route_up) == 0 || is_virtual_interface(fields[0])) {
            continue;
        }
        if (!best || metric < best_metric) {
            best = std::string{fields[0]};
            best_metric = metric;
        }
    }
    return best;
}

}  // namespace orvanel
