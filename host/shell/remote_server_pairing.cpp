// Pairing over HTTP: the phone's offer (POST /pair), its long poll for the laptop's acceptance
// (POST /pair/wait), and the end of a pairing, on the desk's clock.

#include <algorithm>

#include "core/json_writer.hpp"
#include "core/remote_address.hpp"
#include "remote_server.hpp"
#include "remote_server_http.hpp"

namespace orvanel {
namespace {

/// 429, which libsoup 3.2 has no name for.
constexpr guint too_many_requests = 429;

}  // namespace

// Turns an accepted pairing into a stored device. The list is written at once, not through the
// delayed save. The token travels only in the cookie; the body names just the state and the role.
void remote_server::answer_paired(SoupServerMessage* message, const pairing_answer& answer) {
    const std::string token =
        devices_.add(answer.role, answer.name, addresses_.primary, options_.clock());
    save_devices();
    give_cookie(message, token);
    respond(message, SOUP_STATUS_OK,
            R"({"state":"paired","role":)" + json_string(role_name(answer.role)) + "}");
}

void remote_server::pair(SoupServerMessage* message) {
    auto offer = parse_pair_body(body_of(message));
    if (!offer) {
        respond(message, SOUP_STATUS_BAD_REQUEST, R"({"state":"refused","reason":"bad"})");
        return;
    }
    // The peer comes from the connection, not from the body. When the connection is unknown or
    // already closing, the offer keeps the peer it was parsed with.
    if (const connection_entry* connection = connection_of(message)) {
        const std::string& peer = connection->peer;
        offer->peer =
            remote_peer_key({reinterpret_cast<const std::uint8_t*>(peer.data()), peer.size()});
    }
    const pairing_answer answer = desk_.offer(*offer);
    switch (answer.result) {
        case pairing_answer::state::paired:
            answer_paired(message, answer);
            break;
        case pairing_answer::state::waiting:
            // The phone sends this claim back with its long poll, where wait() uses it to find the
            // pairing again.
            respond(message, SOUP_STATUS_ACCEPTED,
                    R"({"state":"waiting","check":)" + json_string(answer.check) + R"(,"claim":)" +
                        json_string(answer.claim) + "}");
            break;
        case pairing_answer::state::wrong:
            respond(message, SOUP_STATUS_FORBIDDEN, R"({"state":"refused","reason":"wrong"})");
            break;
        case pairing_answer::state::refused:
            respond(message, too_many_requests, R"({"state":"refused","reason":"too-many"})");
            break;
        case pairing_answer::state::ended:
            respond(message, SOUP_STATUS_GONE, R"({"state":"ended"})");
            break;
    }
    // Called for each result, since an offer may have changed the desk: the expiry timer is set
    // anew and waiting phones are checked again.
    pairing_changed();
}

// The long poll: a claim that is already settled is answered at once, one still waiting is parked
// in waiters_. Three things can end the parking: end_waiters(), on_wait_over() or
// on_waiter_finished().
void remote_server::wait(SoupServerMessage* message) {
    const auto claim = parse_wait_body(body_of(message));
    if (!claim) {
        respond(message, SOUP_STATUS_BAD_REQUEST, R"({"state":"refused","reason":"bad"})");
        return;
    }
    const pairing_answer answer = desk_.collect(*claim);
    if (connection_entry* connection = connection_of(message);
        connection != nullptr && answer.result != pairing_answer::state::ended) {
        // A phone that holds the claim is as good as paired: its long poll keeps its place.
        connection->trusted = true;
    }
    if (answer.result == pairing_answer::state::waiting) {
        auto entry = std::make_unique<waiter>();
        entry->server = this;
        // The waiter holds its own reference, so the message outlives this handler until it is
        // answered or finished.
        entry->message = adopt(SOUP_SERVER_MESSAGE(g_object_ref(message)));
        entry->claim = *claim;
        entry->timeout = g_timeout_add_seconds(options_.wait_s, on_wait_over, entry.get());
        entry->finished_handler =
            g_signal_connect(message, "finished", G_CALLBACK(on_waiter_finished), entry.get());
        // Without the pause libsoup would send the response as soon as the handler returns.
        soup_server_message_pause(message);
        waiters_.push_back(std::move(entry));
        return;
    }
    // The laptop accepted before this poll came in, so there is nothing to wait for.
    if (answer.result == pairing_answer::state::paired) {
        answer_paired(message, answer);
        pairing_changed();
        return;
    }
    respond(message, SOUP_STATUS_GONE, R"({"state":"ended"})");
}

// Settles every waiting phone whose pairing moved on: accepted (the one that holds the claim),
// or ended. With `all`, those still waiting are told to ask again too.
void remote_server::end_waiters(bool all) {
    // The list is emptied first because the loop puts back those who go on waiting. With all false
    // and claims that collect as waiting, paired and ended, the first returns to waiters_, the
    // second gets a 200 with its cookie and the third a 410.
    auto pending = std::move(waiters_);
    waiters_.clear();
    for (auto& entry : pending) {
        SoupServerMessage* message = entry->message.get();
        pairing_answer answer = desk_.collect(entry->claim);
        if (answer.result == pairing_answer::state::waiting && !all) {
            waiters_.push_back(std::move(entry));
            continue;
        }
        // The timer and the handler both point at the entry, which is freed with pending, so they
        // go before the message is released.
        g_source_remove(entry->timeout);
        g_signal_handler_disconnect(message, entry->finished_handler);
        if (answer.result == pairing_answer::state::paired) {
            answer_paired(message, answer);
        } else if (answer.result == pairing_answer::state::waiting) {
            respond(message, SOUP_STATUS_ACCEPTED, R"({"state":"waiting"})");
        } else {
            respond(message, SOUP_STATUS_GONE, R"({"state":"ended"})");
        }
        soup_server_message_unpause(message);
    }
}

// The poll lasted wait_s seconds without a decision. The phone gets a 202 and may ask again with
// the claim it already has.
gboolean remote_server::on_wait_over(gpointer raw) noexcept {
    auto* entry = static_cast<waiter*>(raw);
    remote_server& me = *entry->server;
    const auto found =
        std::ranges::find_if(me.waiters_, [&](const auto& w) { return w.get() == entry; });
    if (found == me.waiters_.end()) {
        return G_SOURCE_REMOVE;
    }
    // Taken out of the list but kept alive to the end of the function, since message belongs to
    // it.
    const std::unique_ptr<waiter> owned = std::move(*found);
    me.waiters_.erase(found);
    SoupServerMessage* message = owned->message.get();
    // Disconnected before the response goes out, or its end would call on_waiter_finished() with a
    // freed entry.
    g_signal_handler_disconnect(message, owned->finished_handler);
    respond(message, SOUP_STATUS_ACCEPTED, R"({"state":"waiting"})");
    soup_server_message_unpause(message);
    return G_SOURCE_REMOVE;
}

// The request ended while still parked, for example because the phone went away. Nobody is left to
// answer, so only the timer, the handler and the entry are cleared.
void remote_server::on_waiter_finished(SoupServerMessage* message, gpointer raw) noexcept {
    auto* entry = static_cast<waiter*>(raw);
    remote_server& me = *entry->server;
    const auto found =
        std::ranges::find_if(me.waiters_, [&](const auto& w) { return w.get() == entry; });
    if (found == me.waiters_.end()) {
        return;
    }
    g_source_remove(entry->timeout);
    g_signal_handler_disconnect(message, entry->finished_handler);
    // Frees the entry and its reference to the message; neither may be used afterwards.
    me.waiters_.erase(found);
}

// To be called after each change to the desk. It keeps at most one expiry timer, settles the
// waiting phones and announces the new state.
void remote_server::pairing_changed() {
    if (expiry_source_ != 0) {
        g_source_remove(expiry_source_);
        expiry_source_ = 0;
    }
    if (const auto& running = desk_.current()) {
        // One millisecond is added so the timer fires past the expiry and not just before it: 600
        // ms left gives 601. A pairing already past its time gives 1.
        const std::int64_t left = std::max<std::int64_t>(running->expires - options_.clock(), 0);
        expiry_source_ = g_timeout_add(static_cast<guint>(left) + 1, on_pairing_expired, this);
    }
    end_waiters(false);
    announce();
}

gboolean remote_server::on_pairing_expired(gpointer self) noexcept {
    auto& me = *static_cast<remote_server*>(self);
    // Cleared first, or pairing_changed() would try to remove the very source that is running.
    me.expiry_source_ = 0;
    me.pairing_changed();
    return G_SOURCE_REMOVE;
}

}  // namespace orvanel
