/*
 * Drives a pairing_desk through whole pairings: start hands out a secret and a code, offer tries
 * one of them, and the desk answers paired, waiting, wrong, refused or ended. Roles that watch are
 * paired at once; a comando phone has to wait until accept, then fetch its result with collect and
 * its claim. The fixture owns the clock and the random source, so codes, expiry and the tries per
 * address can be checked to the exact value. The desk holds one pairing at a time, and start
 * replaces it.
 */
#include "core/remote_pairing.hpp"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace orvanel {
namespace {

/// A desk on a clock the test moves, with a random source that gives 0, 1, 2, ... (bytes of 250
/// and over are rejected by the digits, so they show up as skipped values).
struct desk_fixture : testing::Test {
    std::int64_t now = 1'700'000'000'000;
    std::uint8_t next = 0;
    // The desk is given callbacks that read now and next through this, so both are declared above
    // it and are set before the desk is built.
    pairing_desk desk{[this] { return now; },
                      [this](std::span<std::uint8_t> out) {
                          for (auto& b : out) {
                              b = next++;
                          }
                      }};

    // The members are secret, code, name and peer. The peer stays empty, so offers count as coming
    // from one address unless a test sets another.
    pairing_offer code(std::string c) { return {"", std::move(c), "Telemóvel", ""}; }
    pairing_offer secret(std::string s) { return {std::move(s), "", "Tablet\u202E", ""}; }
};

TEST_F(desk_fixture, a_pairing_has_a_128_bit_secret_a_six_digit_code_and_two_minutes) {
    const pairing_view view = desk.start(remote_role::palco);
    EXPECT_EQ(view.secret.size(), 32U);
    EXPECT_EQ(view.secret, "009e604a6e419cd6a010ed980eea3d8a");
    // The secret uses bytes 0 to 15, so the code's digits come from 16 to 21, each taken modulo
    // 10: 6, 7, 8, 9, 0, 1.
    EXPECT_EQ(view.code, "678901");
    EXPECT_EQ(view.expires, now + 120'000);
    // The expiry is exclusive: one millisecond before it the pairing still runs, at 120,000 ms it
    // is gone.
    now += 119'999;
    EXPECT_TRUE(desk.current().has_value());
    now += 1;
    EXPECT_FALSE(desk.current().has_value());
    EXPECT_EQ(desk.offer(code(view.code)).result, pairing_answer::state::ended);
}

TEST_F(desk_fixture, a_device_that_only_watches_is_paired_by_the_secret_or_the_code_once) {
    for (const remote_role role : {remote_role::palco, remote_role::transmissao}) {
        for (const bool by_secret : {true, false}) {
            const pairing_view view = desk.start(role);
            const pairing_answer answer =
                desk.offer(by_secret ? secret(view.secret) : code(view.code));
            EXPECT_EQ(answer.result, pairing_answer::state::paired) << role_name(role);
            EXPECT_EQ(answer.role, role);
            EXPECT_EQ(answer.name, by_secret ? "Tablet" : "Telemóvel");
            // Single use: a second device with the same secret or code finds it ended.
            EXPECT_FALSE(desk.current().has_value());
            EXPECT_EQ(desk.offer(secret(view.secret)).result, pairing_answer::state::ended);
            EXPECT_EQ(desk.offer(code(view.code)).result, pairing_answer::state::ended);
        }
    }
}

TEST_F(desk_fixture, five_wrong_codes_shut_out_their_address_not_the_pairing) {
    const pairing_view view = desk.start(remote_role::comando);
    const std::string wrong = view.code == "000000" ? "111111" : "000000";
    const auto from = [&](std::string peer, pairing_offer offer) {
        offer.peer = std::move(peer);
        return desk.offer(offer).result;
    };
    for (int i = 1; i < pairing_attempts_per_peer; ++i) {
        EXPECT_EQ(from("stranger", code(wrong)), pairing_answer::state::wrong) << i;
    }
    // A wrong secret counts as a wrong try too; the fifth shuts the stranger out...
    EXPECT_EQ(from("stranger", secret("ffffffffffffffffffffffffffffffff")),
              pairing_answer::state::refused);
    // ...even with the right code, which it is not allowed to try any more.
    EXPECT_EQ(from("stranger", code(view.code)), pairing_answer::state::refused);
    ASSERT_TRUE(desk.current().has_value());
    // Six offers were made but five count: the right code offered after the shut-out is neither
    // tried nor added.
    EXPECT_EQ(desk.current()->wrong_tries, pairing_attempts_per_peer);
    EXPECT_EQ(desk.current()->refused_peers, 1);
    // The operator's phone, at another address, still pairs.
    EXPECT_EQ(from("phone", code(view.code)), pairing_answer::state::waiting);
}

TEST_F(desk_fixture, fifty_wrong_codes_from_many_addresses_end_the_pairing) {
    const pairing_view view = desk.start(remote_role::palco);
    const std::string wrong = view.code == "000000" ? "111111" : "000000";
    int tries = 0;
    // With limits of 5 and 50, each address makes at most four wrong tries, one short of being
    // shut out, and the loop stops after 49: twelve addresses make 48 and a thirteenth makes one.
    // The next wrong try then meets the overall limit alone.
    for (int peer = 0; tries < pairing_attempts - 1; ++peer) {
        for (int i = 0; i < pairing_attempts_per_peer - 1 && tries < pairing_attempts - 1;
             ++i, ++tries) {
            pairing_offer offer = code(wrong);
            offer.peer = std::to_string(peer);
            EXPECT_EQ(desk.offer(offer).result, pairing_answer::state::wrong) << tries;
        }
    }
    EXPECT_EQ(desk.current()->refused_peers, 0);
    pairing_offer last = code(wrong);
    last.peer = "one more";
    EXPECT_EQ(desk.offer(last).result, pairing_answer::state::ended);
    EXPECT_FALSE(desk.current().has_value());
    EXPECT_EQ(desk.offer(code(view.code)).result, pairing_answer::state::ended);
}

TEST_F(desk_fixture, a_new_pairing_replaces_the_running_one_and_its_tries) {
    const pairing_view first = desk.start(remote_role::palco);
    for (int i = 0; i < pairing_attempts_per_peer; ++i) {
        desk.offer(code("999999"));
    }
    EXPECT_EQ(desk.offer(secret(first.secret)).result, pairing_answer::state::refused);
    const pairing_view second = desk.start(remote_role::comando);
    EXPECT_NE(first.secret, second.secret);
    EXPECT_EQ(second.wrong_tries, 0);
    // The address shut out of the first pairing may try the second.
    EXPECT_EQ(desk.offer(secret(first.secret)).result, pairing_answer::state::wrong);
    // One wrong try from this address is below the limit, so the right secret still gets through;
    // it waits, as the role is now comando.
    EXPECT_EQ(desk.offer(secret(second.secret)).result, pairing_answer::state::waiting);
    desk.cancel();
    EXPECT_FALSE(desk.current().has_value());
}

TEST_F(desk_fixture, a_comando_phone_waits_for_the_operator_and_only_it_collects) {
    const pairing_view view = desk.start(remote_role::comando);
    // For comando the right code is not enough: the answer is waiting, with a claim for the phone
    // to collect by and a check code that the operator's row shows as well.
    const pairing_answer waiting = desk.offer(code(view.code));
    ASSERT_EQ(waiting.result, pairing_answer::state::waiting);
    EXPECT_EQ(waiting.check.size(), 4U);
    EXPECT_EQ(waiting.claim.size(), 32U);
    // The row shows the same check code and the name the phone gave.
    ASSERT_TRUE(desk.current().has_value());
    EXPECT_EQ(desk.current()->check, waiting.check);
    EXPECT_EQ(desk.current()->device, "Telemóvel");
    // A second phone racing with the same code, or the secret, loses.
    EXPECT_EQ(desk.offer(code(view.code)).result, pairing_answer::state::ended);
    EXPECT_EQ(desk.offer(secret(view.secret)).result, pairing_answer::state::ended);
    // Collecting early changes nothing, and an unknown claim is told ended without disturbing the
    // phone that waits, as the accept below shows.
    EXPECT_EQ(desk.collect(waiting.claim).result, pairing_answer::state::waiting);
    EXPECT_EQ(desk.collect("ffffffffffffffffffffffffffffffff").result,
              pairing_answer::state::ended);
    EXPECT_TRUE(desk.accept());
    // Collecting after accept hands over the pairing once and clears the desk, so the same claim
    // then finds it ended.
    const pairing_answer paired = desk.collect(waiting.claim);
    EXPECT_EQ(paired.result, pairing_answer::state::paired);
    EXPECT_EQ(paired.role, remote_role::comando);
    EXPECT_EQ(paired.name, "Telemóvel");
    EXPECT_FALSE(desk.current().has_value());
    EXPECT_EQ(desk.collect(waiting.claim).result, pairing_answer::state::ended);
}

TEST_F(desk_fixture, nothing_to_accept_until_a_comando_phone_waits) {
    EXPECT_FALSE(desk.accept());
    desk.start(remote_role::comando);
    EXPECT_FALSE(desk.accept());
    const pairing_view palco = desk.start(remote_role::palco);
    EXPECT_FALSE(desk.accept());
    // A refused accept leaves the pairing as it was, and the code still works.
    EXPECT_EQ(desk.offer(code(palco.code)).result, pairing_answer::state::paired);
}

TEST_F(desk_fixture, a_cancelled_or_expired_wait_ends) {
    const pairing_view view = desk.start(remote_role::comando);
    const pairing_answer waiting = desk.offer(code(view.code));
    desk.cancel();
    EXPECT_EQ(desk.collect(waiting.claim).result, pairing_answer::state::ended);
    EXPECT_FALSE(desk.accept());

    const pairing_view again = desk.start(remote_role::comando);
    const pairing_answer late = desk.offer(code(again.code));
    // A waiting phone does not extend the deadline: at expires itself both accept and collect find
    // nothing.
    now = again.expires;
    EXPECT_FALSE(desk.accept());
    EXPECT_EQ(desk.collect(late.claim).result, pairing_answer::state::ended);
}

TEST(pairing_desk_digits, are_uniform_over_the_bytes_they_keep) {
    // Bytes of 250 and over would favour 0 to 5: they are skipped, not folded in.
    std::uint8_t byte = 250;
    // The source runs on from the secret to the code, wrapping from 255 to 0, so the digits are 10
    // to 15 modulo 10.
    pairing_desk desk{[] { return std::int64_t{0}; },
                      [&](std::span<std::uint8_t> out) {
                          for (auto& b : out) {
                              b = byte;
                              byte = static_cast<std::uint8_t>(byte + 1);
                          }
                      }};
    // The secret takes 16 bytes (250..255, 0..9), then the code skips none: 10..15.
    EXPECT_EQ(desk.start(remote_role::palco).code, "012345");
}

}  // namespace
}  // namespace orvanel
