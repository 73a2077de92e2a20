#include "core/asset_response.hpp"

#include <utility>

#include "core/brotli.hpp"
#include "core/request_path.hpp"

namespace orvanel {
namespace {

asset_response with_policy(int status, std::string content_type, std::vector<std::uint8_t> body) {
    return {status,
            std::move(content_type),
            std::move(body),
            {{"Content-Security-Policy", std::string{content_security_policy}}}};
}

asset_response plain_text(int status, std::string_view message) {
    return with_policy(status, "text/plain; charset=utf-8", {message.begin(), message.end()});
}

}  // namespace

asset_response respond_to_request(const asset_table& table, std::string_view request_path) {
    const asset* document = resolve_request_path(table, request_path);
    if (document == nullptr) {
        return plain_text(404, "no document");
    }
    decode_result decoded = brotli_decompress(document->brotli, document->size);
    if (!decoded.ok()) {
        return plain_text(500, std::string{document->path} + ": " + decoded.error);
    }
    return with_policy(200, std::string{document->content_type}, std::move(decoded.bytes));
}

}  // namespace orvanel
