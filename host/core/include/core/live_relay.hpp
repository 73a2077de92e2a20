#pragma once

#include <cstdint>
#include <optional>

#include "protocol/messages.hpp"

namespace orvanel {

/// Which page may steer the audience window, and the last thing it showed there. Pages are
/// told apart by an id the shell gives them (a view's address, say).
class live_relay {
  public:
    using page_id = std::uintptr_t;

    /// The audience window opened (or moved) for `owner`. A new owner starts from nothing: the
    /// last owner's slide is not the new one's.
    void open(page_id owner);
    /// The audience window went away; the next one starts from nothing.
    void close() noexcept;
    /// Takes `state` from `from`; false (and nothing kept) when `from` is not the owner.
    bool accept(page_id from, const live_state& state);

    [[nodiscard]] std::optional<page_id> owner() const noexcept { return owner_; }
    [[nodiscard]] const std::optional<live_state>& last() const noexcept { return last_; }

  private:
    std::optional<page_id> owner_;
    std::optional<live_state> last_;
};

}  // namespace orvanel
