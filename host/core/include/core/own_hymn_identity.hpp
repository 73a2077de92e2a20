#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvanel {

// An own hymn's identity, which its file carries and which survives an edit, a renamed file and a
// copy, and the number the page stores the hymn under, derived from it.

using identity_bytes = std::array<std::uint8_t, 16>;

/// A random (version 4) UUID from 16 random bytes, in canonical lower-case form.
std::string identity_from_random(const identity_bytes& random);

/// A new identity from the kernel's random source (getrandom).
std::string new_identity();

/// The identity of a file that carries none of its own, derived from its file name alone: the same
/// name gives the same identity on every computer, so entries made before the program first writes
/// the file survive that write (which then records this identity in it). A version 8 UUID.
std::string identity_from_file_name(std::string_view file_name);

/// `text` as a canonical identity (lower case, hyphens at 8-4-4-4-12), or nothing when it is not a
/// UUID.
std::optional<std::string> canonical_identity(std::string_view text);

/// The first store number of an own hymn: the collection's ids stay far below it.
inline constexpr std::int64_t first_own_store_number = 1'000'000;
/// Past the last store number: the page keeps numbers as JavaScript numbers, exact below 2^53.
inline constexpr std::int64_t own_store_number_limit = std::int64_t{1} << 53;

/// The number under which the page stores an own hymn (favourites, history, the order): a hash of
/// its identity in [1,000,000, 2^53). A pure function of the identity, so it is the same on every
/// computer and survives an edit, a renamed file and a copy.
std::int64_t store_number(std::string_view identity) noexcept;

}  // namespace orvanel
