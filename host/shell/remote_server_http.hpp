#pragma once

#include <string>
#include <string_view>

#include <libsoup/soup.h>

namespace orvanel {

// The few ways the remote's server answers a request, shared by its gate and its handlers
// (remote_server_routes.cpp, remote_server_pages.cpp, remote_server_pairing.cpp).

/// The cookie that carries a paired device's token.
inline constexpr const char* remote_cookie_name = "orvanel";

/// Ends `message` with `status` and `json` (or an empty body), never cached.
void respond(SoupServerMessage* message, guint status, std::string_view json = {});

/// A redirect by path alone, so that it names no host but the one the browser asked.
void redirect(SoupServerMessage* message, const char* to);

/// The request's body; empty when it has none.
std::string body_of(SoupServerMessage* message);

/// Sets (or renews, for another year) the cookie that holds `token`.
void give_cookie(SoupServerMessage* message, const std::string& token);

}  // namespace orvanel
