#include "core/remote_pairing.hpp"

#include <array>

#include "core/remote_name.hpp"

namespace orvanel {

std::string pairing_desk::digits(std::size_t count) {
    std::string out;
    while (out.size() < count) {
        std::array<std::uint8_t, 1> byte{};
        random_(byte);
        // 250 is the largest multiple of 10 a byte holds: rejecting the rest keeps each digit
        // equally likely.
        if (byte[0] < 250) {
            out += static_cast<char>('0' + byte[0] % 10);
        }
    }
    return out;
}

const pairing_view& pairing_desk::start(remote_role role) {
    constexpr std::size_t secret_bytes = 16;
    constexpr std::size_t code_digits = 6;
    running_ = pairing_view{role,
                            random_hex(random_, secret_bytes),
                            digits(code_digits),
                            clock_() + pairing_lifetime_ms,
                            "",
                            "",
                            0,
                            0};
    wrong_by_peer_.clear();
    claimed_ = false;
    accepted_ = false;
    claim_.clear();
    return *running_;
}

const std::optional<pairing_view>& pairing_desk::current() {
    if (running_ && clock_() >= running_->expires) {
        running_.reset();
    }
    return running_;
}

pairing_answer pairing_desk::offer(const pairing_offer& offer) {
    pairing_answer answer;
    if (!current() || claimed_) {
        return answer;
    }
    int& peer_wrong = wrong_by_peer_[offer.peer];
    if (peer_wrong >= pairing_attempts_per_peer) {
        answer.result = pairing_answer::state::refused;
        return answer;
    }
    const bool right =
        (!offer.secret.empty() && equal_in_constant_time(offer.secret, running_->secret)) ||
        (!offer.code.empty() && equal_in_constant_time(offer.code, running_->code));
    if (!right) {
        ++peer_wrong;
        ++running_->wrong_tries;
        if (running_->wrong_tries >= pairing_attempts) {
            running_.reset();
            return answer;
        }
        if (peer_wrong >= pairing_attempts_per_peer) {
            ++running_->refused_peers;
            answer.result = pairing_answer::state::refused;
            return answer;
        }
        answer.result = pairing_answer::state::wrong;
        return answer;
    }
    claimed_ = true;
    answer.role = running_->role;
    answer.name = sanitise_device_name(offer.name);
    // A device that only watches is paired by the secret or the code alone: it can change nothing.
    if (!role_presses(running_->role)) {
        running_.reset();
        answer.result = pairing_answer::state::paired;
        return answer;
    }
    constexpr std::size_t check_digits = 4;
    constexpr std::size_t claim_bytes = 16;
    running_->check = digits(check_digits);
    running_->device = answer.name;
    claim_ = random_hex(random_, claim_bytes);
    answer.result = pairing_answer::state::waiting;
    answer.check = running_->check;
    answer.claim = claim_;
    return answer;
}

bool pairing_desk::accept() {
    if (!current() || !claimed_ || running_->check.empty()) {
        return false;
    }
    accepted_ = true;
    return true;
}

pairing_answer pairing_desk::collect(std::string_view claim) {
    pairing_answer answer;
    if (!current() || !claimed_ || claim_.empty() || !equal_in_constant_time(claim, claim_)) {
        return answer;
    }
    answer.role = running_->role;
    answer.name = running_->device;
    if (!accepted_) {
        answer.result = pairing_answer::state::waiting;
        answer.check = running_->check;
        return answer;
    }
    running_.reset();
    answer.result = pairing_answer::state::paired;
    return answer;
}

}  // namespace orvanel
