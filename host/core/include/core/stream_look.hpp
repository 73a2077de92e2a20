#pragma once

#include <string>
#include <string_view>

#include "core/json_writer.hpp"
#include "protocol/messages.hpp"

namespace orvanel {

// How the stream page draws the words over the camera (the table's `stream-look`): kept by the
// host in stream.json of the data folder, since the stream page is not the window's page and has
// no storage the operator could reach, and sent to every Transmissão device's socket.

/// The look until the operator chooses another: a band of three tenths of the frame at its foot,
/// the words alone over the picture, no mark while the laptop is out of reach.
stream_look default_stream_look();

/// The look kept in `text`; the default for each member missing, of the wrong kind or out of its
/// bounds, and for text that is no JSON object at all.
stream_look read_stream_look(std::string_view text);

/// stream.json's text.
std::string stream_look_json(const stream_look& look);

/// The frame that tells a Transmissão device how to draw the words.
std::string stream_look_frame(const stream_look& look);

/// The look's members, inside an object being written.
void write_stream_look_members(json_writer& out, const stream_look& look);

}  // namespace orvanel
