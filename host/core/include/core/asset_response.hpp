#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/asset_table.hpp"

namespace orvanel {

/// The Content-Security-Policy of every document the app serves. The document needs nothing but
/// its own origin: its script, stylesheet, logo and faces are all in the bundle, and it asks the
/// network for nothing. So every kind of request is held to the origin, and nothing may be
/// written into the page (no inline script or style, no eval, no plugins, no forms, no base URI,
/// no framing), whatever a hostile stored value or a dropped link tries.
inline constexpr std::string_view content_security_policy =
    "default-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'; "
    "object-src 'none'";

/// What the scheme handler hands back to the web view, free of any web engine type.
struct asset_response {
    int status;
    std::string content_type;
    std::vector<std::uint8_t> body;
    /// Response headers beside the content type, as name and value.
    std::vector<std::pair<std::string, std::string>> headers;
};

/// Answers a request of the app's scheme from the table: the resolved document, decompressed now.
/// A stream that does not decode gives status 500 with the reason as plain text; a table without
/// a page gives 404. Every answer carries the content-security policy.
asset_response respond_to_request(const asset_table& table, std::string_view request_path);

}  // namespace orvanel
