#include "core/asset_response.hpp"

#include "core/brotli.hpp"
#include "core/request_path.hpp"

namespace orvanel {
namespace {

asset_response plain_text(int status, std::string_view message) {
    return {status, "text/plain; charset=utf-8", {message.begin(), message.end()}};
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
    return {200, std::string{document->content_type}, std::move(decoded.bytes)};
}

}  // namespace orvanel
