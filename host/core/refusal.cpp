/*
 * Puts a refusal into one line, "type: code (detail)", leaving out the type or the detail when it
 * is empty.
 */
#include "core/refusal.hpp"

namespace orvanel {

std::string refusal::text() const {
    std::string out = type.empty() ? std::string{} : type + ": ";
    out += code_name(code);
    if (!detail.empty()) {
        out += " (" + detail + ")";
    }
    return out;
}

// The text is built from the parameters because the base class is set up before code_ and detail_.
refusal_error::refusal_error(refusal_code code, const std::string& detail)
    : std::runtime_error{std::string{code_name(code)} +
                         (detail.empty() ? "" : " (" + detail + ")")},
      code_{code},
      detail_{detail} {}

}  // namespace orvanel
