#pragma once

#include <optional>
#include <string>

namespace orvanel {

/// Why the web view could not keep its store under `data_folder`, or nothing when it can: the
/// store's folder (or, before it exists, the nearest folder that does) must be writable. WebKit
/// says nothing when it cannot write there; the run then keeps no change, and the user has to be
/// told. The answer is "path: reason".
std::optional<std::string> store_unwritable_reason(const std::string& data_folder);

}  // namespace orvanel
