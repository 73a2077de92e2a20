#include "core/asset_table.hpp"

#include <algorithm>

namespace orvanel {

const asset* asset_table::find(std::string_view path) const noexcept {
    // Four entries: a linear scan beats anything cleverer.
    const auto found = std::ranges::find(entries_, path, &asset::path);
    return found == entries_.end() ? nullptr : &*found;
}

}  // namespace orvanel
