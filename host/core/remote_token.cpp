#include "core/remote_token.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include <glib.h>
#include <sys/random.h>

namespace orvanel {
namespace {

constexpr std::size_t token_bytes = 32;
constexpr std::size_t token_length = 43;

bool is_base64url(char c) noexcept {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

}  // namespace

void system_random(std::span<std::uint8_t> out) noexcept {
    std::size_t filled = 0;
    while (filled < out.size()) {
        const ssize_t got = ::getrandom(out.data() + filled, out.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            std::abort();
        }
        filled += static_cast<std::size_t>(got);
    }
}

std::string random_hex(const random_source& random, std::size_t count) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::vector<std::uint8_t> bytes(count);
    random(bytes);
    std::string out;
    out.reserve(count * 2);
    for (const auto byte : bytes) {
        out += digits[byte >> 4];
        out += digits[byte & 0xF];
    }
    return out;
}

std::string new_token(const random_source& random) {
    std::vector<std::uint8_t> bytes(token_bytes);
    random(bytes);
    gchar* encoded = g_base64_encode(bytes.data(), bytes.size());
    std::string out{encoded};
    g_free(encoded);
    std::ranges::replace(out, '+', '-');
    std::ranges::replace(out, '/', '_');
    out.erase(out.find_last_not_of('=') + 1);
    return out;
}

bool is_token_form(std::string_view text) noexcept {
    return text.size() == token_length && std::ranges::all_of(text, is_base64url);
}

bool is_hex(std::string_view text, std::size_t length) noexcept {
    return text.size() == length && std::ranges::all_of(text, [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string token_hash(std::string_view token) {
    gchar* digest = g_compute_checksum_for_data(
        G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(token.data()), token.size());
    std::string out{digest};
    g_free(digest);
    return out;
}

bool equal_in_constant_time(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) {
        return false;
    }
    unsigned difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned>(static_cast<unsigned char>(a[i]) ^
                                            static_cast<unsigned char>(b[i]));
    }
    return difference == 0;
}

}  // namespace orvanel
