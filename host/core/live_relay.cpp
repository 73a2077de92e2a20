/*
 * Keeps the owning page's latest live state, refuses other pages, and forgets it on close or when
 * another page opens.
 */
#include "core/live_relay.hpp"

namespace orvanel {

void live_relay::open(page_id owner) {
    if (owner_ != owner) {
        last_.reset();
    }
    owner_ = owner;
}

void live_relay::close() noexcept {
    owner_.reset();
    last_.reset();
}

bool live_relay::accept(page_id from, const live_state& state) {
    if (owner_ != from) {
        return false;
    }
    last_ = state;
    return true;
}

}  // namespace orvanel
