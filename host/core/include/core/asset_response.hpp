#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/asset_table.hpp"

namespace orvanel {

/// What the scheme handler hands back to the web view, free of any web engine type.
struct asset_response {
    int status;
    std::string content_type;
    std::vector<std::uint8_t> body;
};

/// Answers a request of the app's scheme from the table: the resolved document, decompressed now.
/// A stream that does not decode gives status 500 with the reason as plain text; a table without
/// a page gives 404.
asset_response respond_to_request(const asset_table& table, std::string_view request_path);

}  // namespace orvanel
