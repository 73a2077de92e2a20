#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace orvanel {

/// Counts a WebSocket's messages on the bytes a client sends, before libsoup reads them.
/// libsoup 3.2 bounds each frame but not a message: a text frame without FIN followed by
/// continuation frames without end grows its reassembly buffer for as long as a peer sends. The
/// meter reads every frame's header (and skips its payload, unread) and sums the payloads of one
/// message's data frames; once a message passes `max_message_bytes` it says so for good.
///
/// A connection's first bytes are its HTTP request: the meter waits for the end of its headers
/// (the first empty line) and keeps what came after them, since libsoup may already have read a
/// frame or two past the headers when the upgrade is known. `count_frames()` then counts those
/// and everything after.
class websocket_meter {
  public:
    explicit websocket_meter(std::size_t max_message_bytes) : max_{max_message_bytes} {}

    /// Takes the next bytes of the stream; false once a message is over its bound.
    bool take(std::span<const std::uint8_t> bytes);

    /// From now on the bytes after the request's headers are frames.
    bool count_frames();

    [[nodiscard]] bool over() const noexcept { return over_; }

  private:
    enum class phase { headers, after_headers, frames };
    std::size_t max_;
    phase phase_ = phase::headers;
    bool over_ = false;
    /// The last bytes of the headers, to find their end ("\n\n" or "\n\r\n").
    int line_state_ = 0;
    /// What came after the headers while they were not yet known to be an upgrade.
    std::string held_;
    /// The frame header being read (at most 2 + 8 + 4 bytes) and how much of it is in.
    std::array<std::uint8_t, 14> header_{};
    std::size_t header_in_ = 0;
    /// Payload bytes of the current frame still to skip.
    std::uint64_t skip_ = 0;
    /// The payload bytes of the data frames of the message under way.
    std::uint64_t message_ = 0;

    bool frames(std::span<const std::uint8_t> bytes);
    /// The length of a frame header whose first two bytes are in, 0 while unknown.
    [[nodiscard]] std::size_t header_length() const noexcept;
    bool frame_started();
};

}  // namespace orvanel
