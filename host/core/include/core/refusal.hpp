#pragma once

#include <stdexcept>
#include <string>

#include "protocol/codes.hpp"

namespace orvanel {

/// Why the host does not do what a page asked: a code of the message table's refusals, which the
/// page shows by its text, and a few words for the log and the developer.
struct refusal {
    /// The refused message's type; empty when the host could not read one.
    std::string type;
    refusal_code code = refusal_code::host_failed;
    /// The field and what it should have been, a file system's error: never shown to a user.
    std::string detail;

    /// As the page's rejected promise gets it: "save-hymn: too-long", "too-large", with
    /// " (detail)" after it when there is one.
    [[nodiscard]] std::string text() const;
};

/// Thrown by a message's handler for a refusal of the table's; the router gives the page the
/// refusal with the message's type. Anything else a handler throws is "host-failed".
class refusal_error : public std::runtime_error {
  public:
    explicit refusal_error(refusal_code code, const std::string& detail = {});

    [[nodiscard]] refusal_code code() const noexcept { return code_; }
    [[nodiscard]] const std::string& detail() const noexcept { return detail_; }

  private:
    refusal_code code_;
    std::string detail_;
};

}  // namespace orvanel
