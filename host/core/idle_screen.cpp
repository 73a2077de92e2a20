#include "core/idle_screen.hpp"

namespace orvanel {

const asset* find_logo(const asset_table& table) noexcept {
    for (const asset& document : table.entries()) {
        if (document.path.starts_with("/assets/logo-") && document.content_type == "image/png") {
            return &document;
        }
    }
    return nullptr;
}

}  // namespace orvanel
