#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace orvanel {

/// Fills its bytes from a secure random source. The program's is getrandom(2); tests pass their
/// own, so that a code or a token is known in advance.
using random_source = std::function<void(std::span<std::uint8_t>)>;

/// getrandom(2), retried on interruption; aborts the process if the kernel has none to give,
/// since no pairing may ever rest on a weaker source.
void system_random(std::span<std::uint8_t> out) noexcept;

/// `count` random bytes as lower-case hexadecimal (2 digits a byte).
std::string random_hex(const random_source& random, std::size_t count);

/// A device's token: 32 random bytes in unpadded base64url, 43 characters.
std::string new_token(const random_source& random);

/// Whether `text` has a token's form, checked before it is hashed or looked up.
bool is_token_form(std::string_view text) noexcept;

/// Whether `text` is exactly `length` lower-case hexadecimal digits.
bool is_hex(std::string_view text, std::size_t length) noexcept;

/// The SHA-256 of `token`, in lower-case hexadecimal: what the devices file keeps instead of it.
std::string token_hash(std::string_view token);

/// Compares two texts in a time that does not depend on where they differ.
bool equal_in_constant_time(std::string_view a, std::string_view b) noexcept;

}  // namespace orvanel
