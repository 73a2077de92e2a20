#pragma once

#include <string_view>

namespace orvanel {

// Users' stored favourites and history are found again only through these names: the
// identifier names the web view's data folder and the origin names its storage file.
// They never change from version to version.

inline constexpr std::string_view app_identifier = "org.orvanel.Orvanel";
inline constexpr std::string_view app_scheme = "orvanel";
inline constexpr std::string_view app_origin = "orvanel://localhost";

/// The program name GTK reports to the window manager (WM_CLASS).
inline constexpr std::string_view program_name = "orvanel";

/// Whether `uri` is a document of the app's own origin; navigation anywhere else is refused.
/// "orvanel://localhost.example/" and "orvanel://localhost@example/" are other origins.
constexpr bool is_app_uri(std::string_view uri) noexcept {
    return uri.starts_with(app_origin) && uri.substr(app_origin.size()).starts_with('/');
}

}  // namespace orvanel
