#pragma once

#include <string>
#include <string_view>

#include "core/asset_table.hpp"

namespace orvanel {

/// Decodes percent-escapes, then replaces every byte sequence that is not valid UTF-8 with
/// U+FFFD (one per maximal invalid subpart). An escape that is not "%" and two hex digits, such
/// as "%zz" or a lone "%", stays as written.
std::string percent_decode_lossy(std::string_view text);

/// The table entry that answers a request for `request_path`; nullptr only when the table has no
/// page "/index.html".
///
/// One trailing "/" is removed and escapes are decoded; an empty path names "index.html". Then the
/// path itself, the path + ".html", the path + "/index.html" and finally "index.html" are looked
/// up, the first match winning. So "/" and "/index" give the page, "/assets/x.js/" gives the
/// script, and anything unknown (including a different letter case) falls back to the page.
/// Segments such as ".." are not normalised.
const asset* resolve_request_path(const asset_table& table, std::string_view request_path);

}  // namespace orvanel
