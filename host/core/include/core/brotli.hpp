#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orvanel {

/// The decompressed bytes, or a description of why the stream could not be decoded.
struct decode_result {
    std::vector<std::uint8_t> bytes;
    std::string error;

    [[nodiscard]] bool ok() const noexcept { return error.empty(); }
};

/// Decodes exactly one complete Brotli stream. A corrupt or truncated stream, or bytes after
/// its end, give an error. `expected_size` only sizes the first buffer.
decode_result brotli_decompress(std::span<const std::uint8_t> stream,
                                std::size_t expected_size = 0);

}  // namespace orvanel
