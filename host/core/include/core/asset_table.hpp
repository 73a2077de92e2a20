#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace orvanel {

/// One document of the UI bundle, as the build embedded it.
struct asset {
    /// Absolute path under the app's origin, such as "/index.html".
    std::string_view path;
    /// One complete Brotli stream; decompressed, it is the file the front-end build wrote.
    std::span<const std::uint8_t> brotli;
    /// Length of the decompressed document, so the decoder can size its buffer once.
    std::size_t size;
    std::string_view content_type;
};

/// The documents compiled into the executable, looked up by exact path (case matters).
class asset_table {
  public:
    constexpr asset_table() = default;
    constexpr explicit asset_table(std::span<const asset> entries) : entries_{entries} {}

    /// The entry stored under `path`, or nullptr.
    [[nodiscard]] const asset* find(std::string_view path) const noexcept;
    [[nodiscard]] constexpr std::span<const asset> entries() const noexcept { return entries_; }

  private:
    std::span<const asset> entries_;
};

}  // namespace orvanel
