#pragma once

#include <string>
#include <string_view>

#include "core/utf8.hpp"
#include "protocol/codes.hpp"

namespace orvanel {

/// The longest name a device may give itself, in characters (the table's deviceNameChars).
inline constexpr std::size_t max_device_name_chars = limits::device_name_chars;

/// A device's name as the host keeps and shows it. The name comes from the phone and is
/// untrusted: invalid UTF-8 is dropped, and so are control characters (C0, DEL, C1, the line and
/// paragraph separators) and every character that changes the direction of the text around it
/// (the marks, embeddings, overrides and isolates of the bidirectional algorithm), so that a
/// name cannot reorder what the devices list shows beside it. Spaces at either end go, and the
/// rest is cut to max_device_name_chars. An empty result becomes "Dispositivo".
std::string sanitise_device_name(std::string_view name);

}  // namespace orvanel
