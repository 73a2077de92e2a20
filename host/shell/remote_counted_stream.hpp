#pragma once

#include <cstddef>

#include <gio/gio.h>

namespace orvanel {

// The stream the remote's server hands libsoup to read a connection from: the socket's own,
// passed through, with every byte shown to a websocket_meter (core/remote_frames.hpp). libsoup
// 3.2 bounds a WebSocket frame but not a message, so the message is bounded here: the read that
// carries a message past its bound fails (G_IO_ERROR_MESSAGE_TOO_LARGE), libsoup closes the
// connection, and nothing of the message stays.

/// A new stream over the input of `connection`, which it keeps alive and closes with itself.
GInputStream* counted_stream_new(GIOStream* connection, std::size_t max_message_bytes);

/// The request read from `stream` is a WebSocket's upgrade: what follows its headers is frames.
void counted_stream_count_frames(GInputStream* stream);

}  // namespace orvanel
