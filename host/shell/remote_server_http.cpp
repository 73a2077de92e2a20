/*
 * Fills in the status, body and headers of a libsoup response and reads the body of a request.
 * Nothing is sent from here: libsoup writes the message once its handler has returned, or once a
 * paused message is unpaused. The cookie is added apart from status and body, so a handler may
 * call give_cookie() before or after respond().
 */
#include "remote_server_http.hpp"

#include "glib_ptr.hpp"

namespace orvanel {
namespace {

// Max-Age is in seconds: 365 * 24 * 3600 = 31536000.
constexpr const char* cookie_attributes = "; HttpOnly; SameSite=Strict; Path=/; Max-Age=31536000";

}  // namespace

void respond(SoupServerMessage* message, guint status, std::string_view json) {
    // The body below is copied, since callers pass strings that are gone after the call.
    soup_server_message_set_status(message, status, nullptr);
    // A body of a known length, even an empty one: without one libsoup ends the response by
    // closing the connection, and the phone must connect anew for its next request.
    soup_server_message_set_response(message, json.empty() ? "text/plain" : "application/json",
                                     SOUP_MEMORY_COPY, json.data(), json.size());
    soup_message_headers_replace(soup_server_message_get_response_headers(message), "Cache-Control",
                                 "no-store");
}

void redirect(SoupServerMessage* message, const char* to) {
    // A 303 makes the browser fetch the new path with GET.
    soup_server_message_set_status(message, SOUP_STATUS_SEE_OTHER, nullptr);
    soup_server_message_set_response(message, "text/plain", SOUP_MEMORY_STATIC, "", 0);
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    soup_message_headers_replace(headers, "Location", to);
    soup_message_headers_replace(headers, "Cache-Control", "no-store");
}

std::string body_of(SoupServerMessage* message) {
    SoupMessageBody* body = soup_server_message_get_request_body(message);
    const gbytes_ptr bytes{soup_message_body_flatten(body)};
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    // GBytes may give a null pointer for an empty body, which std::string must not be handed.
    return {data != nullptr ? data : "", size};
}

void give_cookie(SoupServerMessage* message, const std::string& token) {
    const std::string cookie = std::string{remote_cookie_name} + "=" + token + cookie_attributes;
    soup_message_headers_append(soup_server_message_get_response_headers(message), "Set-Cookie",
                                cookie.c_str());
}

}  // namespace orvanel
