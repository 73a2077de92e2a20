#include "core/own_hymn_identity.hpp"

#include <cstddef>
#include <stdexcept>

#include <sys/random.h>

#include "core/ascii.hpp"

namespace orvanel {
namespace {

// FNV-1a, 64 bits: small, fixed by its definition, and the same on every machine, which is all a
// store number needs (it is no defence against a crafted identity, and needs none).
constexpr std::uint64_t fnv1a(std::string_view text,
                              std::uint64_t hash = 14695981039346656037ULL) noexcept {
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::string format_uuid(identity_bytes bytes, std::uint8_t version) {
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0FU) | (version << 4U));
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3FU) | 0x80U);
    constexpr std::string_view digits = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            out += '-';
        }
        out += digits[bytes[i] >> 4U];
        out += digits[bytes[i] & 0x0FU];
    }
    return out;
}

}  // namespace

std::string identity_from_random(const identity_bytes& random) {
    return format_uuid(random, 4);
}

std::string new_identity() {
    identity_bytes bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const auto got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            throw std::runtime_error("no random bytes for a new identity");
        }
        filled += static_cast<std::size_t>(got);
    }
    return identity_from_random(bytes);
}

std::string identity_from_file_name(std::string_view file_name) {
    // Two independent 64-bit hashes of the name fill the 128 bits; the version and variant bits
    // mark the result as a UUID of our own making, never mistaken for a random one.
    const std::uint64_t high = fnv1a(file_name, fnv1a("orvanel file name, high half"));
    const std::uint64_t low = fnv1a(file_name, fnv1a("orvanel file name, low half"));
    identity_bytes bytes{};
    for (std::size_t i = 0; i < 8; ++i) {
        bytes[i] = static_cast<std::uint8_t>(high >> (56U - 8U * i));
        bytes[8 + i] = static_cast<std::uint8_t>(low >> (56U - 8U * i));
    }
    return format_uuid(bytes, 8);
}

std::optional<std::string> canonical_identity(std::string_view text) {
    if (text.size() != 36) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = ascii_lower(text[i]);
        const bool hyphen_place = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen_place ? c != '-' : hex_digit_value(c) < 0) {
            return std::nullopt;
        }
        out += c;
    }
    return out;
}

std::int64_t store_number(std::string_view identity) noexcept {
    // Hashed in lower case, so that an identity someone wrote in capitals keeps its number.
    std::uint64_t hash = fnv1a({});
    for (const char c : identity) {
        hash ^= static_cast<unsigned char>(ascii_lower(c));
        hash *= 1099511628211ULL;
    }
    constexpr auto range =
        static_cast<std::uint64_t>(own_store_number_limit - first_own_store_number);
    return first_own_store_number + static_cast<std::int64_t>(hash % range);
}

}  // namespace orvanel
