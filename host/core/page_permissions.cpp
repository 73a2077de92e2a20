/*
 * Checks a message's table row against the page that sent it: a row naming no page lets either
 * kind ask, and nullopt means no refusal.
 */
#include "core/page_permissions.hpp"

#include <string>

namespace orvanel {

std::optional<refusal> refusal_for(asking_page from, const host_message& message) {
    const page_message_row& row = row_of(message);
    if (!row.from || *row.from == from) {
        return std::nullopt;
    }
    return refusal{std::string{row.type}, refusal_code::wrong_page,
                   *row.from == asking_page::main_window ? "only a main window's page may ask"
                                                         : "only the audience page may ask"};
}

}  // namespace orvanel
