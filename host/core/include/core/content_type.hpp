#pragma once

#include <string_view>

namespace orvanel {

/// The content type under which a document of the UI bundle is served, from its file extension.
/// The script must carry a JavaScript type: WebKit refuses to run a module script served as
/// anything else. Text is declared UTF-8: the page has no charset of its own, so WebKit would
/// decode it, and the stylesheet after it, as windows-1252.
std::string_view content_type_for(std::string_view path) noexcept;

}  // namespace orvanel
