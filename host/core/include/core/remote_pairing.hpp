#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/remote_devices.hpp"
#include "core/remote_token.hpp"
#include "protocol/codes.hpp"

namespace orvanel {

/// Milliseconds since 1970; the program's is the system's clock, a test's its own.
using clock_ms = std::function<std::int64_t()>;

/// How long a pairing waits for its phone.
inline constexpr std::int64_t pairing_lifetime_ms = std::int64_t{2} * 60 * 1000;
/// Wrong secrets or codes from one address after which that address is refused until the next
/// pairing, and from all of them together after which the pairing ends.
inline constexpr int pairing_attempts_per_peer =
    static_cast<int>(limits::pairing_tries_per_address);
inline constexpr int pairing_attempts = static_cast<int>(limits::pairing_tries);

/// A running pairing as the Settings row shows it.
struct pairing_view {
    remote_role role = remote_role::palco;
    /// 128 bits in 32 hexadecimal digits, for the QR code's link.
    std::string secret;
    /// Six decimal digits, for typing.
    std::string code;
    std::int64_t expires = 0;
    /// While a Comando phone waits for the operator: four digits both screens show.
    std::string check;
    /// The name that phone gave itself.
    std::string device;
    /// Wrong tries so far, and the addresses refused for the rest of the pairing, for the row.
    int wrong_tries = 0;
    int refused_peers = 0;
};

/// What a phone offered: the secret from the link, or the code typed in.
struct pairing_offer {
    std::string secret;
    std::string code;
    /// As the phone sent it; sanitised here.
    std::string name;
    /// Who offered: the key of its address (remote_peer_key()), so that a stranger's wrong tries
    /// shut out that stranger rather than the pairing.
    std::string peer;
};

/// The answer to a phone's offer or wait.
struct pairing_answer {
    enum class state {
        /// Paired: the caller makes the device and its token.
        paired,
        /// A Comando phone now waits for the operator (`check`, `claim`).
        waiting,
        /// Neither the secret nor the code of the running pairing.
        wrong,
        /// The offer's address made too many wrong tries: not even looked at, until the next
        /// pairing.
        refused,
        /// No pairing to answer: none ran, it expired, was cancelled, ended by too many wrong
        /// tries, or another phone got it first.
        ended,
    };
    state result = state::ended;
    remote_role role = remote_role::palco;
    std::string name;
    std::string check;
    std::string claim;
};

/// One pairing at a time, from the operator's "Adicionar dispositivo" to one phone paired. Its
/// secret and code work once: the first phone that offers either wins, and every later offer
/// finds the pairing ended. A device that only watches (Palco, Transmissão) is paired at once; a
/// Comando phone waits until the operator accepts the check code the phone shows, then collects
/// its pairing with the claim it was given (which no other phone knows). Wrong tries are counted
/// per address: five from one shut that one out and leave the pairing to everyone else; fifty from
/// all of them end it.
class pairing_desk {
  public:
    pairing_desk(clock_ms clock, random_source random)
        : clock_{std::move(clock)}, random_{std::move(random)} {}

    /// Starts a pairing for `role`, in place of any running one.
    const pairing_view& start(remote_role role);
    void cancel() noexcept { running_.reset(); }

    /// The running pairing, after ending it if its time is up.
    const std::optional<pairing_view>& current();

    pairing_answer offer(const pairing_offer& offer);

    /// The operator accepts the Comando phone that waits; false when none does.
    bool accept();

    /// A waiting phone asks whether it was accepted: paired (once, which ends the pairing),
    /// waiting, or ended.
    pairing_answer collect(std::string_view claim);

    /// When the running pairing ends by itself (0 when none runs).
    [[nodiscard]] std::int64_t deadline() const noexcept {
        return running_ ? running_->expires : 0;
    }

  private:
    clock_ms clock_;
    random_source random_;
    std::optional<pairing_view> running_;
    std::map<std::string, int, std::less<>> wrong_by_peer_;
    /// Set once a phone offered the right secret or code.
    bool claimed_ = false;
    bool accepted_ = false;
    std::string claim_;

    std::string digits(std::size_t count);
};

}  // namespace orvanel
