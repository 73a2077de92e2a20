/*
 * Answers WebKit's requests for the app's own scheme out of an asset table in memory. The handler
 * passes the request's path to respond_to_request(), and finish() turns the answer into a WebKit
 * response whose body is a memory stream over the answer's bytes. An exception on the way ends the
 * request with a GIO error instead, since none may escape into WebKit's C code.
 */
#include "scheme_handler.hpp"

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "core/asset_response.hpp"
#include "glib_ptr.hpp"

namespace orvanel {
namespace {

void delete_body(gpointer body) noexcept {
    delete static_cast<std::vector<std::uint8_t>*>(body);
}

/// Hands the decoded document to GLib without copying it; GLib frees it with the stream.
gbytes_ptr to_gbytes(std::vector<std::uint8_t> bytes) {
    // The vector itself goes on the heap because GLib reads its buffer after this function has
    // returned; delete_body later gets the vector's address, not the buffer's.
    auto* body = new std::vector<std::uint8_t>(std::move(bytes));
    return gbytes_ptr{g_bytes_new_with_free_func(body->data(), body->size(), delete_body, body)};
}

void finish(WebKitURISchemeRequest* request, asset_response answer) {
    // Read before the move below, which takes the bytes out of answer.body.
    const gsize length = answer.body.size();
    const gbytes_ptr body = to_gbytes(std::move(answer.body));
    const auto stream = adopt(g_memory_input_stream_new_from_bytes(body.get()));
    const auto response =
        adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(length)));
    webkit_uri_scheme_response_set_content_type(response.get(), answer.content_type.c_str());
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status),
                                          nullptr);
    if (!answer.headers.empty()) {
        SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
        for (const auto& [name, value] : answer.headers) {
            soup_message_headers_append(headers, name.c_str(), value.c_str());
        }
        // Takes the headers over.
        webkit_uri_scheme_response_set_http_headers(response.get(), headers);
    }
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void on_uri_scheme_request(WebKitURISchemeRequest* request, gpointer user_data) noexcept {
    const auto& table = *static_cast<const asset_table*>(user_data);
    try {
        const char* path = webkit_uri_scheme_request_get_path(request);
        // finish() hands over the response as its last step, so an exception from it leaves the
        // request unanswered for the handlers below to finish.
        finish(request, respond_to_request(table, path != nullptr ? path : ""));
    } catch (const std::exception& e) {
        const gerror_ptr error{g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, e.what())};
        webkit_uri_scheme_request_finish_error(request, error.get());
    } catch (...) {
        const gerror_ptr error{
            g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "unknown exception")};
        webkit_uri_scheme_request_finish_error(request, error.get());
    }
}

}  // namespace orvanel
