#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvanel {

// Who may reach the remote, and by which name: the rules the server applies before it reads a
// request, kept apart from the sockets so that every range is tested without a network.

/// Whether a peer of that address may connect at all: loopback, IPv4 private (10/8, 172.16/12,
/// 192.168/16) and link-local (169.254/16), IPv6 unique-local (fc00::/7) and link-local
/// (fe80::/10). An IPv4-mapped IPv6 address (::ffff:a.b.c.d) is judged as the IPv4 address it
/// carries. `bytes` is the address in network order: 4 bytes or 16; any other length is refused.
bool is_local_peer(std::span<const std::uint8_t> bytes) noexcept;

/// The address a pairing counts wrong tries by: an IPv4 address (a mapped one too) whole, an IPv6
/// address by its /64, since one device on an IPv6 network may take any address of its /64.
std::string remote_peer_key(std::span<const std::uint8_t> bytes);

/// Whether a request's Host header names this server: one of `addresses` (IPv6 ones written in
/// brackets) or 127.0.0.1, [::1] or localhost, each followed by ":" and `port`. Anything else
/// (another name, which is how DNS rebinding reaches a local server, no port, another port) is
/// refused. Case does not matter in "localhost".
bool is_own_host(std::string_view host, const std::vector<std::string>& addresses,
                 std::uint16_t port);

/// Whether an Origin header is that of the pages this server sent, for the Host the request
/// named: exactly "http://" and that Host. "null", an empty or missing one, and any other are
/// refused.
bool is_own_origin(std::string_view origin, std::string_view host);

/// `address` as the host part of a URL: an IPv6 address in brackets.
std::string url_host(std::string_view address);

/// Whether an interface of that name is one a phone on the same network cannot reach the laptop
/// through: a container's, a virtual machine's, a bridge of either, a tunnel or a VPN.
bool is_virtual_interface(std::string_view name) noexcept;

/// The interface that carries the default route in the text of /proc/net/route: the default
/// route (destination and mask 0) of the lowest metric over an interface that is up and not
/// virtual. Nothing when there is none.
std::optional<std::string> default_route_interface(std::string_view route_table);

}  // namespace orvanel
