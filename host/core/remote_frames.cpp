#include "core/remote_frames.hpp"

#include <algorithm>

namespace orvanel {
namespace {

constexpr std::uint8_t fin_bit = 0x80;
constexpr std::uint8_t control_bit = 0x08;
constexpr std::uint8_t mask_bit = 0x80;
constexpr std::uint8_t length_bits = 0x7F;
constexpr std::uint8_t length_16 = 126;
constexpr std::uint8_t length_64 = 127;
constexpr std::size_t mask_bytes = 4;
/// More than a pipelined frame or two after the headers: nobody sends that before the upgrade.
constexpr std::size_t max_held_bytes = std::size_t{256} * 1024;

}  // namespace

bool websocket_meter::take(std::span<const std::uint8_t> bytes) {
    if (over_) {
        return false;
    }
    if (phase_ == phase::frames) {
        return frames(bytes);
    }
    std::size_t at = 0;
    // The end of the headers is an empty line: "\n\n", or "\n\r\n".
    while (phase_ == phase::headers && at < bytes.size()) {
        const std::uint8_t byte = bytes[at++];
        if (byte == '\n') {
            if (line_state_ != 0) {
                phase_ = phase::after_headers;
            }
            line_state_ = 1;
        } else if (byte == '\r' && line_state_ == 1) {
            line_state_ = 2;
        } else {
            line_state_ = 0;
        }
    }
    if (phase_ == phase::after_headers && at < bytes.size()) {
        if (held_.size() + (bytes.size() - at) > max_held_bytes) {
            held_.clear();
            over_ = true;
            return false;
        }
        held_.append(reinterpret_cast<const char*>(bytes.data() + at), bytes.size() - at);
    }
    return true;
}

bool websocket_meter::count_frames() {
    if (phase_ == phase::frames || over_) {
        return !over_;
    }
    phase_ = phase::frames;
    const std::string held = std::move(held_);
    held_.clear();
    return frames({reinterpret_cast<const std::uint8_t*>(held.data()), held.size()});
}

std::size_t websocket_meter::header_length() const noexcept {
    if (header_in_ < 2) {
        return 0;
    }
    const std::uint8_t length = header_[1] & length_bits;
    const std::size_t extended = length == length_16 ? 2 : length == length_64 ? 8 : 0;
    const std::size_t mask = (header_[1] & mask_bit) != 0 ? mask_bytes : 0;
    return 2 + extended + mask;
}

bool websocket_meter::frame_started() {
    std::uint64_t length = header_[1] & length_bits;
    if (length == length_16) {
        length = (std::uint64_t{header_[2]} << 8) | header_[3];
    } else if (length == length_64) {
        length = 0;
        for (std::size_t i = 2; i < 10; ++i) {
            length = (length << 8) | header_.at(i);
        }
    }
    skip_ = length;
    const bool fin = (header_[0] & fin_bit) != 0;
    const bool control = (header_[0] & control_bit) != 0;
    if (!control) {
        // A text, binary or continuation frame: one more piece of the message under way.
        if (length > max_ - std::min<std::uint64_t>(message_, max_)) {
            over_ = true;
            return false;
        }
        message_ += length;
        if (fin) {
            message_ = 0;
        }
    }
    return true;
}

bool websocket_meter::frames(std::span<const std::uint8_t> bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (skip_ > 0) {
            const std::size_t step =
                static_cast<std::size_t>(std::min<std::uint64_t>(skip_, bytes.size() - at));
            skip_ -= step;
            at += step;
            continue;
        }
        header_.at(header_in_++) = bytes[at++];
        const std::size_t needed = header_length();
        if (needed == 0 || header_in_ < needed) {
            continue;
        }
        header_in_ = 0;
        if (!frame_started()) {
            return false;
        }
    }
    return true;
}

}  // namespace orvanel
