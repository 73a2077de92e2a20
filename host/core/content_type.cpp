/*
 * Picks a content type by the ending of a path, with application/octet-stream for an ending not in
 * the list. The comparison is case-sensitive, so "a.PNG" gets the fallback.
 */
#include "core/content_type.hpp"

#include <array>
#include <utility>

namespace orvanel {

std::string_view content_type_for(std::string_view path) noexcept {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> by_extension{{
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".png", "image/png"},
        {".woff2", "font/woff2"},
    }};
    for (const auto& [extension, type] : by_extension) {
        if (path.ends_with(extension)) {
            return type;
        }
    }
    return "application/octet-stream";
}

}  // namespace orvanel
