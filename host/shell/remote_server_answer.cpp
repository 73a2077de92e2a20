// The page's remote-* messages, as the remote's messages (page_remote.cpp) hand them over.

#include <stdexcept>
#include <type_traits>
#include <variant>

#include "remote_server.hpp"

namespace orvanel {

// The message's type picks one branch at compile time. A branch first changes the state and then
// falls through to the status reply at the end, except the two relayed messages, which return on
// their own. A refusal leaves as an exception.
std::string remote_server::answer(const host_message& message) {
    return std::visit(
        [&](const auto& m) -> std::string {
            using type = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<type, remote_status_request>) {
                refresh_addresses();
            } else if constexpr (std::is_same_v<type, remote_set_request>) {
                const remote_settings wanted{m.enabled, m.port};
                const bool same = wanted == settings_;
                // The comma assigns settings_ before save_settings() runs, because that call
                // writes settings_ and not wanted. Unchanged settings skip the disk and count as
                // saved. A failed write leaves the new settings in force for this run.
                const bool saved = same || (settings_ = wanted, save_settings());
                // The same settings again (a page loading, say) keep every connection; only a
                // server that could not bind tries again.
                if (!same || (settings_.enabled && !service_)) {
                    // Stopping comes first because listen() puts a new service into service_. With
                    // the switch now off, listen() only clears the old error and port.
                    stop_listening();
                    listen();
                }
                if (!settings_.enabled) {
                    desk_.cancel();
                }
                // Runs before the refusal below, so waiting phones are settled and the change is
                // announced even when the file could not be written.
                pairing_changed();
                if (!saved) {
                    throw refusal_error{refusal_code::not_saved, "remote.json"};
                }
            } else if constexpr (std::is_same_v<type, remote_pair_request>) {
                // An empty service_ covers both the switch being off and a port that could not be
                // bound.
                if (!service_) {
                    throw refusal_error{refusal_code::remote_off};
                }
                desk_.start(m.role);
                pairing_changed();
            } else if constexpr (std::is_same_v<type, remote_pair_cancel_request>) {
                desk_.cancel();
                pairing_changed();
            } else if constexpr (std::is_same_v<type, remote_pair_accept_request>) {
                if (!desk_.accept()) {
                    throw refusal_error{refusal_code::no_phone_waiting};
                }
                // This is where the accepted phone gets its answer: end_waiters() collects its
                // claim again and completes its paused request.
                pairing_changed();
            } else if constexpr (std::is_same_v<type, remote_revoke_request> ||
                                 std::is_same_v<type, remote_revoke_all_request>) {
                if constexpr (std::is_same_v<type, remote_revoke_request>) {
                    devices_.revoke(m.device);
                    close_sockets_of(m.device);
                } else {
                    devices_.revoke_all();
                    close_sockets_of({});
                }
                // This also clears devices_dirty_, so a delayed save that is still pending finds
                // nothing to write.
                const bool saved = save_devices();
                announce();
                if (!saved) {
                    throw refusal_error{refusal_code::not_saved, "devices.json"};
                }
            } else if constexpr (std::is_same_v<type, stream_look_set_request>) {
                // Shown at once on the stream, kept or not: a look that could not be written
                // holds for this run, and the row says so.
                look_ = m.look;
                send_look();
                const bool saved = save_look();
                announce();
                if (!saved) {
                    throw refusal_error{refusal_code::not_saved, "stream.json"};
                }
            } else if constexpr (std::is_same_v<type, remote_live_message>) {
                relay(m.live);
                return "{}";
            } else if constexpr (std::is_same_v<type, remote_refuse_message>) {
                refuse_press(m.press, m.reason, m.code.value_or(std::string{}),
                             m.why.value_or(std::string{}));
                return "{}";
            } else {
                // The lambda is compiled for every alternative of host_message, so a type that
                // does not belong here can only be turned away at run time.
                throw std::logic_error{"not a message about the remote"};
            }
            return remote_status_json(status());
        },
        message);
}

}  // namespace orvanel
