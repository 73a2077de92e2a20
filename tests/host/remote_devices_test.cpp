/*
 * Checks the text that goes in and out of the remote: the settings, device list and stream look
 * kept as JSON, the messages and pairing bodies a phone sends, and the status the operator's page
 * gets. Readers are fed damaged or out-of-range input and must fall back to defaults, drop the
 * entry or return nothing, while writers are compared character for character or read back. The
 * device registry is tested in between, with a predictable random source and times given as plain
 * milliseconds.
 */
#include "core/remote_devices.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/remote_message.hpp"

namespace orvanel {
namespace {

TEST(remote_settings, are_off_on_8741_unless_the_file_says_otherwise) {
    EXPECT_EQ(read_remote_settings(""), (remote_settings{false, 8741}));
    EXPECT_EQ(read_remote_settings("not json"), (remote_settings{false, 8741}));
    EXPECT_EQ(read_remote_settings(R"({"enabled":true,"port":9000})"),
              (remote_settings{true, 9000}));
    // Each member falls back by itself. Here both do: a string is no boolean, and port 80 is below
    // the range, whereas 9000 passes.
    EXPECT_EQ(read_remote_settings(R"({"enabled":"yes","port":80})"),
              (remote_settings{false, 8741}));
    // 65536 is one more than a 16-bit port can hold, so the port falls back to 8741 while enabled
    // keeps the value read.
    EXPECT_EQ(read_remote_settings(R"({"enabled":true,"port":65536})"),
              (remote_settings{true, 8741}));
    EXPECT_EQ(read_remote_settings(R"({"enabled":true,"port":9000.5})"),
              (remote_settings{true, 8741}));
    const remote_settings settings{true, 1024};
    EXPECT_EQ(read_remote_settings(remote_settings_json(settings)), settings);
}

// The sample device that tests copy rather than change. Its hash is the SHA-256 of "abc", and the
// quotes in its name make the JSON writer escape them.
const remote_device phone{
    "0123456789abcdef",   "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
    remote_role::comando, "Telemóvel \"do\" Pedro",
    1'700'000'000'000,    "192.168.1.20"};

TEST(remote_roles, each_kind_opens_its_own_pages_presses_or_watches_and_pairs_by_its_link) {
    struct row {
        remote_role role;
        std::string_view name;
        std::string_view page;
        std::vector<std::string_view> opens;
        bool presses;
        std::string_view link;
        bool draws_stream;
    };
    const std::vector<row> rows{
        {remote_role::comando, "comando", "/remote", {"/remote", "/stage"}, true, "/pair", false},
        {remote_role::palco, "palco", "/stage", {"/stage"}, false, "/pair", false},
        // A browser source pairs by its own page's link: it is its address from then on.
        {remote_role::transmissao, "transmissao", "/stream", {"/stream"}, false, "/stream", true},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(role_name(r.role), r.name);
        EXPECT_EQ(role_named(r.name), r.role);
        EXPECT_EQ(role_page(r.role), r.page);
        // Asking about pages outside the list matters as much as those in it: /pair and the empty
        // path are in no row's list, so role_opens must refuse them for each role.
        for (const std::string_view page : {"/remote", "/stage", "/stream", "/pair", ""}) {
            EXPECT_EQ(role_opens(r.role, page), std::ranges::find(r.opens, page) != r.opens.end())
                << r.name << " " << page;
        }
        EXPECT_EQ(role_presses(r.role), r.presses) << r.name;
        EXPECT_EQ(role_link(r.role), r.link) << r.name;
        EXPECT_EQ(role_draws_stream(r.role), r.draws_stream) << r.name;
    }
    EXPECT_EQ(role_named("Transmissão"), std::nullopt);
    EXPECT_EQ(role_named(""), std::nullopt);
}

TEST(remote_devices, come_back_as_written) {
    remote_device tablet = phone;
    // The id and hash both change because the reader drops a second entry with the same id or
    // token; swapping the first digit keeps the hash in hex form.
    tablet.id = "fedcba9876543210";
    tablet.hash[0] = 'c';
    tablet.role = remote_role::palco;
    tablet.address = "fd00::2";
    remote_device stream = phone;
    stream.id = "00000000000000aa";
    stream.hash[0] = 'd';
    stream.role = remote_role::transmissao;
    stream.name = "Fonte de navegador";
    const std::vector<remote_device> devices{phone, tablet, stream};
    const std::string text = remote_devices_json(devices);
    EXPECT_EQ(read_remote_devices(text), devices);
    // Only the hash is kept: nothing in the file could serve as the token.
    EXPECT_EQ(text.find("token"), std::string::npos);
}

TEST(remote_devices, a_file_that_cannot_be_read_means_no_devices) {
    for (const char* text : {"", "{", "[]", R"({"devices":{}})", "\xff\xfe"}) {
        EXPECT_TRUE(read_remote_devices(text).empty()) << text;
    }
    // A damaged entry is left out; the others stay. So is a second entry of one id or token.
    const std::string good = remote_devices_json({phone});
    // Cuts the single device object out of the written list: the search from position 1 skips the
    // outer brace, and the last closing brace before the last bracket ends the entry. The extra 1
    // keeps that brace in the piece.
    const std::string entry =
        good.substr(good.find('{', 1), good.rfind('}', good.rfind(']')) - good.find('{', 1) + 1);
    // Four entries go in: one with a malformed id and hash, the phone twice, and one whose hash is
    // the phone's in upper case. One phone comes out.
    const std::string mixed =
        R"({"devices":[{"id":"short","hash":"x"},)" + entry + "," + entry +
        R"(,{"id":"0123456789abcdee","hash":"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD","role":"palco","name":"x","lastSeen":0,"address":""}]})";
    EXPECT_EQ(read_remote_devices(mixed), std::vector<remote_device>{phone});
    // A name the file holds is drawn through the same rule as a phone's.
    std::string hostile = good;
    // The doubled backslash puts a JSON escape into the text, so the direction override appears
    // when the file is parsed and has to be removed after that, not from the raw bytes.
    hostile.replace(hostile.find("Telemóvel"), std::string_view{"Telemóvel"}.size(),
                    "\\u202eTelemóvel");
    EXPECT_EQ(read_remote_devices(hostile).at(0).name, phone.name);
}

TEST(device_registry, finds_a_device_by_its_token_until_it_is_revoked) {
    // The source counts on across calls, so the two devices get different ids and tokens while
    // each run gives the same ones.
    std::uint8_t next = 1;
    device_registry registry{[&](std::span<std::uint8_t> out) {
        for (auto& b : out) {
            b = next++;
        }
    }};
    const std::string phone_token = registry.add(remote_role::comando, "A\nB", "10.0.0.2", 1000);
    const std::string tablet_token = registry.add(remote_role::palco, "Tablet", "10.0.0.2", 2000);
    ASSERT_EQ(registry.devices().size(), 2U);
    const remote_device* found = registry.find(phone_token);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, "AB");
    EXPECT_EQ(found->hash, token_hash(phone_token));
    EXPECT_EQ(found->role, remote_role::comando);
    EXPECT_EQ(registry.find(tablet_token)->role, remote_role::palco);
    // A text of token length that was not handed out finds nothing, and neither does the stored
    // hash further down: knowing what is kept is not enough to be found.
    EXPECT_EQ(registry.find(std::string(43, 'A')), nullptr);
    EXPECT_EQ(registry.find(""), nullptr);
    EXPECT_EQ(registry.find(token_hash(phone_token)), nullptr);

    // The id is copied before revoking, since found points at a device that revoke takes out of
    // the registry.
    const std::string id = found->id;
    EXPECT_TRUE(registry.revoke(id));
    EXPECT_FALSE(registry.revoke(id));
    EXPECT_EQ(registry.find(phone_token), nullptr);
    EXPECT_NE(registry.find(tablet_token), nullptr);
    registry.revoke_all();
    EXPECT_EQ(registry.find(tablet_token), nullptr);
}

TEST(device_registry, keeps_last_seen_to_the_minute) {
    device_registry registry{[](std::span<std::uint8_t> out) {
        for (auto& b : out) {
            b = 7;
        }
    }};
    registry.add(remote_role::palco, "Tablet", "", 0);
    const std::string id = registry.devices().at(0).id;
    // seen answers true when it moved the stored time, which takes at least 60,000 ms since the
    // last stored one. From 0, 59,999 is too soon and 60,000 is enough; 61,000 is then 1,000 later
    // and ignored, and 200,000 is 140,000 later. The time is stored exactly, not rounded to a
    // minute.
    EXPECT_FALSE(registry.seen(id, 59'999));
    EXPECT_EQ(registry.devices().at(0).last_seen, 0);
    EXPECT_TRUE(registry.seen(id, 60'000));
    EXPECT_FALSE(registry.seen(id, 61'000));
    EXPECT_TRUE(registry.seen(id, 200'000));
    EXPECT_EQ(registry.devices().at(0).last_seen, 200'000);
    EXPECT_FALSE(registry.seen("ffffffffffffffff", 900'000));
}

TEST(parse_phone_message, reads_the_actions_and_nothing_else) {
    // The expected actions list action, hymn id, code and text. A pick needs one of the last
    // three, and a bad value refuses the whole message. The long reference has 60 characters,
    // though 61 bytes because of the accent, and passes; ending in 1000 instead of 100 makes it 61
    // characters and it is refused.
    const struct {
        const char* json;
        std::optional<remote_action> action;
    } cases[] = {
        {R"({"type":"action","action":"next"})", remote_action{"next", {}, {}, {}}},
        {R"({"type":"action","action":"present"})", remote_action{"present", {}, {}, {}}},
        {R"({"type":"action","action":"pick","hymnId":12})", remote_action{"pick", 12, {}, {}}},
        {R"({"type":"action","action":"pick","code":"S12"})", remote_action{"pick", {}, "S12", {}}},
        // The field's text, a reference as typed: spaces, a colon, accents, up to 60 characters.
        {R"({"type":"action","action":"pick","text":"João 3:16-18"})",
         remote_action{"pick", {}, {}, "João 3:16-18"}},
        {R"({"type":"action","action":"pick","text":"1 Coríntios 13:4-7; Romanos 8:28, 31-39; Salmos 23:1-6 e 100"})",
         remote_action{
             "pick", {}, {}, "1 Coríntios 13:4-7; Romanos 8:28, 31-39; Salmos 23:1-6 e 100"}},
        {R"({"type":"action","action":"pick","text":"1 Coríntios 13:4-7; Romanos 8:28, 31-39; Salmos 23:1-6 e 1000"})",
         std::nullopt},
        {R"({"type":"action","action":"pick","text":"Jo 3\n16"})", std::nullopt},
        {R"({"type":"action","action":"pick","text":"Jo 3\u008516"})", std::nullopt},
        {R"({"type":"action","action":"pick","text":""})", std::nullopt},
        {R"({"type":"action","action":"pick","hymnId":0})", std::nullopt},
        {R"({"type":"action","action":"pick","code":"<b>"})", std::nullopt},
        {R"({"type":"action","action":"pick","code":"123456789012345678901"})", std::nullopt},
        {R"({"type":"action","action":"pick"})", std::nullopt},
        {R"({"type":"action","action":"reload"})", std::nullopt},
        {R"({"type":"state","action":"next"})", std::nullopt},
        {R"(["next"])", std::nullopt},
        // A beat is no press.
        {R"({"type":"beat"})", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_phone_message(c.json), c.action) << c.json;
    }
    // read_phone_input also reports beats, which parse_phone_message does not tell from a refused
    // message. An action field inside a beat is ignored.
    EXPECT_TRUE(read_phone_input(R"({"type":"beat"})").beat);
    EXPECT_FALSE(read_phone_input(R"({"type":"beat","action":"next"})").action.has_value());
    EXPECT_FALSE(read_phone_input(R"({"type":"action","action":"next"})").beat);
    EXPECT_EQ(remote_action_event({"pick", {}, "S\"1", {}}, 3),
              R"({"type":"remote-action","action":"pick","code":"S\"1","press":3})");
    EXPECT_EQ(remote_action_event({"pick", {}, {}, "Jo 3:16"}, 4),
              R"({"type":"remote-action","action":"pick","text":"Jo 3:16","press":4})");
}

TEST(parse_pair_body, takes_a_secret_or_a_code_and_a_sanitised_name) {
    // The raw string hands the escape to the JSON parser, which turns it into the override
    // character; the name rule then removes it and Tablet remains.
    const auto by_secret =
        parse_pair_body(R"({"secret":"00112233445566778899aabbccddeeff","name":"Tab\u202Elet"})");
    ASSERT_TRUE(by_secret.has_value());
    EXPECT_EQ(by_secret->secret, "00112233445566778899aabbccddeeff");
    EXPECT_EQ(by_secret->name, "Tablet");
    const auto by_code = parse_pair_body(R"({"code":"012345"})");
    ASSERT_TRUE(by_code.has_value());
    EXPECT_EQ(by_code->code, "012345");
    EXPECT_EQ(by_code->name, "Dispositivo");
    // A code must be a string of exactly six digits, so 123456 as a number fails too, and a secret
    // must be lower-case hex. A body with neither is refused.
    for (const char* body : {R"({"code":"12345"})", R"({"code":"12345a"})", R"({"code":123456})",
                             R"({"secret":"00112233445566778899AABBCCDDEEFF"})", "{}", "x"}) {
        EXPECT_FALSE(parse_pair_body(body).has_value()) << body;
    }
    EXPECT_EQ(parse_wait_body(R"({"claim":"00112233445566778899aabbccddeeff"})"),
              "00112233445566778899aabbccddeeff");
    EXPECT_FALSE(parse_wait_body(R"({"claim":"0011"})").has_value());
}

TEST(remote_status_json, gives_the_row_everything_and_the_pairing_link) {
    remote_status status;
    status.settings = {true, 8741};
    status.listening = true;
    status.address = "192.168.1.20";
    status.pairing = pairing_view{remote_role::comando,
                                  "00112233445566778899aabbccddeeff",
                                  "123456",
                                  1000,
                                  "4821",
                                  "Telemóvel",
                                  7,
                                  1};
    status.devices = {phone};
    // The address and port make up url, and the pairing link puts the secret after the #, a part
    // that browsers do not send in the request.
    EXPECT_EQ(
        remote_status_json(status),
        R"({"enabled":true,"port":8741,"listening":true,"error":"","address":"192.168.1.20",)"
        R"("url":"http://192.168.1.20:8741","pairing":{"role":"comando",)"
        R"("url":"http://192.168.1.20:8741/pair#00112233445566778899aabbccddeeff",)"
        R"("code":"123456","expires":1000,"check":"4821","device":"Telemóvel","wrongTries":7,"refusedAddresses":1},)"
        R"("devices":[{"id":"0123456789abcdef","role":"comando",)"
        R"("name":"Telemóvel \"do\" Pedro","lastSeen":1700000000000,"address":"192.168.1.20"}],)"
        R"("stream":{"place":"foot","band":30,"backdrop":false,"mark":false}})");
    // The hash never leaves the host.
    EXPECT_EQ(remote_status_json(status).find(phone.hash), std::string::npos);
    remote_status off;
    EXPECT_EQ(remote_status_event(off),
              R"({"type":"remote-status","enabled":false,"port":8741,"listening":false,"error":"",)"
              R"("address":"","url":"","pairing":null,"devices":[],)"
              R"("stream":{"place":"foot","band":30,"backdrop":false,"mark":false}})");
}

TEST(pairing_link, leads_a_browser_source_to_the_stream_page_and_is_none_without_an_address) {
    pairing_view pairing{
        remote_role::transmissao, "00112233445566778899aabbccddeeff", "123456", 1000, "", "", 0, 0};
    EXPECT_EQ(pairing_link("http://192.168.1.20:8741", pairing),
              "http://192.168.1.20:8741/stream#00112233445566778899aabbccddeeff");
    pairing.role = remote_role::palco;
    EXPECT_EQ(pairing_link("http://[fd00::2]:8741", pairing),
              "http://[fd00::2]:8741/pair#00112233445566778899aabbccddeeff");
    // Without a base there is no link at all, rather than a path with the secret and no host.
    EXPECT_EQ(pairing_link("", pairing), "");
    EXPECT_EQ(remote_copied_reply(true), R"({"copied":true})");
}

TEST(stream_look, keeps_what_it_can_read_of_the_file_member_by_member) {
    const stream_look defaults = default_stream_look();
    EXPECT_EQ(defaults, (stream_look{"foot", 30, false, false}));
    const std::vector<std::pair<std::string_view, stream_look>> cases{
        {"", defaults},
        {"[]", defaults},
        {R"({"place":"top","band":50,"backdrop":true,"mark":true})", {"top", 50, true, true}},
        {R"({"place":"top","band":20})", {"top", 20, false, false}},
        // Each member out of its bounds or of the wrong kind is the default's, the rest kept.
        {R"({"place":"middle","band":19,"backdrop":"yes","mark":1})", defaults},
        {R"({"place":"top","band":51,"backdrop":true})", {"top", 30, true, false}},
        {R"({"band":25.5,"mark":true})", {"foot", 30, false, true}},
    };
    // Together the rows fix band to whole numbers from 20 to 50: both ends pass, while 19, 51 and
    // 25.5 give 30. Text that is no JSON object yields the defaults throughout.
    for (const auto& [text, look] : cases) {
        EXPECT_EQ(read_stream_look(text), look) << text;
    }
    const stream_look chosen{"top", 45, true, false};
    EXPECT_EQ(read_stream_look(stream_look_json(chosen)), chosen);
    EXPECT_EQ(stream_look_frame(chosen),
              R"({"type":"look","place":"top","band":45,"backdrop":true,"mark":false})");
}

}  // namespace
}  // namespace orvanel
