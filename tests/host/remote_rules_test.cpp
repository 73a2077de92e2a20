/*
 * Fixes the rules for who may talk to the remote's server and how, with tables of inputs beside
 * their expected answers. Addresses go in as raw bytes, which bytes_of makes from text; the
 * WebSocket meter gets byte streams put together by frame, with an HTTP request in front. The rest
 * compares plain text: the Host and Origin headers, a routing table, interface names, device names
 * and tokens. Many rows at the edge of a range stand next to ones just past it, so a shifted bound
 * shows.
 */
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "core/remote_address.hpp"
#include "core/remote_frames.hpp"
#include "core/remote_name.hpp"
#include "core/remote_token.hpp"
#include "core/utf8.hpp"

namespace orvanel {
namespace {

/// The bytes of a textual address, as the socket gives them.
std::vector<std::uint8_t> bytes_of(const char* text) {
    std::array<std::uint8_t, 16> buffer{};
    // inet_pton returns 1 on a match, so text that is no IPv4 address falls through to IPv6. The
    // buffer has 16 bytes for either, and an IPv4 result hands back the first four.
    if (inet_pton(AF_INET, text, buffer.data()) == 1) {
        return {buffer.begin(), buffer.begin() + 4};
    }
    EXPECT_EQ(inet_pton(AF_INET6, text, buffer.data()), 1) << text;
    return {buffer.begin(), buffer.end()};
}

TEST(is_local_peer, admits_loopback_private_and_link_local_and_nothing_else) {
    // The neighbours mark the bounds: 172.16 to 172.31 is private while 172.15 and 172.32 are not,
    // and febf is the last prefix of fe80::/10 while fec0 is past it. An IPv6 address that maps an
    // IPv4 one is judged by its last four bytes.
    const struct {
        const char* address;
        bool local;
    } cases[] = {
        {"127.0.0.1", true},
        {"127.200.1.9", true},
        {"10.0.0.1", true},
        {"10.255.255.255", true},
        {"172.16.0.1", true},
        {"172.31.255.254", true},
        {"172.15.255.255", false},
        {"172.32.0.1", false},
        {"192.168.1.20", true},
        {"192.169.0.1", false},
        {"169.254.3.4", true},
        {"169.253.0.1", false},
        {"8.8.8.8", false},
        {"100.64.0.1", false},
        {"0.0.0.0", false},
        {"255.255.255.255", false},
        {"::1", true},
        {"::", false},
        {"fc00::1", true},
        {"fd12:3456::1", true},
        {"fe80::1", true},
        {"febf::1", true},
        {"fec0::1", false},
        {"2001:db8::1", false},
        {"ff02::1", false},
        {"::ffff:192.168.1.5", true},
        {"::ffff:127.0.0.1", true},
        // A mapped public address is the public address, however local the IPv6 form looks.
        {"::ffff:8.8.8.8", false},
        {"::ffff:172.32.0.1", false},
        // An IPv4-compatible (not mapped) address is no IPv4 address at all.
        {"::192.168.1.5", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_local_peer(bytes_of(c.address)), c.local) << c.address;
    }
    EXPECT_FALSE(is_local_peer(std::vector<std::uint8_t>{192, 168, 1}));
    EXPECT_FALSE(is_local_peer({}));
}

TEST(remote_peer_key, counts_an_ipv4_address_whole_and_an_ipv6_address_by_its_64) {
    const struct {
        const char* one;
        const char* other;
        bool same;
    } cases[] = {
        {"192.168.1.5", "192.168.1.5", true},
        {"192.168.1.5", "192.168.1.6", false},
        // A phone that takes a new address of its /64 for each connection is still one device.
        {"fd00:1:2:3::1", "fd00:1:2:3:aaaa:bbbb:cccc:dddd", true},
        {"fd00:1:2:3::1", "fd00:1:2:4::1", false},
        // The same IPv4 phone, seen over an IPv6 socket.
        {"::ffff:192.168.1.5", "192.168.1.5", true},
        {"::ffff:192.168.1.5", "::ffff:192.168.1.6", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(remote_peer_key(bytes_of(c.one)) == remote_peer_key(bytes_of(c.other)), c.same)
            << c.one << " and " << c.other;
    }
}

/// A client's frame: FIN or not, its opcode, a masked payload of `length` bytes.
std::vector<std::uint8_t> frame(bool fin, std::uint8_t opcode, std::size_t length) {
    std::vector<std::uint8_t> out;
    out.push_back(static_cast<std::uint8_t>((fin ? 0x80 : 0) | opcode));
    int length_bytes = 0;
    // Up to 125 the length fits beside the mask bit; 126 says two length bytes follow and 127 says
    // eight, the most significant first. A length of 1000 becomes 0xFE, 0x03, 0xE8.
    if (length < 126) {
        out.push_back(static_cast<std::uint8_t>(0x80 | length));
    } else if (length <= 0xFFFF) {
        out.push_back(0x80 | 126);
        length_bytes = 2;
    } else {
        out.push_back(0x80 | 127);
        length_bytes = 8;
    }
    for (int i = length_bytes - 1; i >= 0; --i) {
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(length) >> (8 * i)));
    }
    for (std::uint8_t mask = 1; mask <= 4; ++mask) {
        out.push_back(mask);
    }
    out.resize(out.size() + length, 'x');
    return out;
}

TEST(websocket_meter, bounds_a_message_by_its_frames_summed) {
    constexpr std::size_t limit = 1000;
    const std::string request = "GET /ws HTTP/1.1\r\nHost: a:1\r\nUpgrade: websocket\r\n\r\n";
    using frames = std::vector<std::vector<std::uint8_t>>;
    // The sums decide: 400 + 400 + 200 meets the limit of 1000 and 201 at the end passes it. The
    // 30 pieces without an end pass it at the eleventh. The control frames, opcodes 9 and 10,
    // would add 250 to the 1000 of their message if counted. The frame with the huge claim has no
    // payload at all, so the header alone has to be enough.
    const struct {
        const char* what;
        frames sent;
        bool within;
    } cases[] = {
        {"one message at the bound", {frame(true, 1, limit)}, true},
        {"one frame over it", {frame(true, 1, limit + 1)}, false},
        {"a frame that claims 2^63 bytes",
         {{0x81, 0x7F, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
         false},
        {"many messages, each within it", frames(20, frame(true, 1, 900)), true},
        {"a message in pieces at the bound",
         {frame(false, 1, 400), frame(false, 0, 400), frame(true, 0, 200)},
         true},
        {"a message in pieces over it",
         {frame(false, 1, 400), frame(false, 0, 400), frame(true, 0, 201)},
         false},
        {"pieces without end", frames(30, frame(false, 0, 100)), false},
        {"pings between the pieces do not count",
         {frame(false, 2, 500), frame(true, 9, 125), frame(true, 10, 125), frame(true, 0, 500)},
         true},
        {"after a message ends the next starts from nothing",
         {frame(false, 1, 600), frame(true, 0, 400), frame(false, 1, 600), frame(true, 0, 400)},
         true},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> stream{request.begin(), request.end()};
        for (const auto& f : c.sent) {
            stream.insert(stream.end(), f.begin(), f.end());
        }
        // Whole, and a byte at a time: where reads split the stream changes nothing.
        for (const std::size_t step : {stream.size(), std::size_t{1}}) {
            websocket_meter meter{limit};
            bool within = true;
            bool counting = false;
            for (std::size_t at = 0; at < stream.size(); at += step) {
                // take stands left of && so that it runs for each read, even after within has
                // turned false; the other way round the meter would miss the rest of the stream.
                within =
                    meter.take(std::span{stream}.subspan(at, std::min(step, stream.size() - at))) &&
                    within;
                // The upgrade is known once the headers are read, with frames perhaps read past
                // them.
                if (!counting && at + step >= request.size()) {
                    counting = true;
                    within = meter.count_frames() && within;
                }
            }
            EXPECT_EQ(within, c.within) << c.what << ", " << step << " bytes a read";
            EXPECT_EQ(meter.over(), !c.within) << c.what;
        }
    }
}

TEST(websocket_meter, reads_no_frames_in_a_request_that_is_not_an_upgrade) {
    // The body is 3000 bytes of 0x81, the start of a text frame, and three times the limit.
    // count_frames is not called here, so the body is not read as frames and the meter stays
    // within.
    const std::string request =
        "POST /pair HTTP/1.1\nHost: a:1\nContent-Length: 3000\n\n" + std::string(3000, '\x81');
    websocket_meter meter{1000};
    EXPECT_TRUE(
        meter.take({reinterpret_cast<const std::uint8_t*>(request.data()), request.size()}));
    EXPECT_FALSE(meter.over());
}

TEST(is_own_host, names_this_server_by_an_address_of_it_and_the_port_only) {
    const std::vector<std::string> addresses{"192.168.1.20", "fe80::1"};
    // The port has to be written exactly, so a missing one, a leading zero or a trailing space is
    // refused. Letter case does not matter in localhost, and an IPv6 address needs its brackets.
    const struct {
        std::string_view host;
        bool own;
    } cases[] = {
        {"192.168.1.20:8741", true},
        {"127.0.0.1:8741", true},
        {"[::1]:8741", true},
        {"localhost:8741", true},
        {"LocalHost:8741", true},
        {"[fe80::1]:8741", true},
        {"192.168.1.20", false},
        {"192.168.1.20:80", false},
        {"192.168.1.21:8741", false},
        // DNS rebinding: a name of the attacker's that resolves to the laptop.
        {"evil.example:8741", false},
        {"localhost.:8741", false},
        {"fe80::1:8741", false},
        {"127.0.0.1:8741 ", false},
        {":8741", false},
        {"", false},
        {"192.168.1.20:08741", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_own_host(c.host, addresses, 8741), c.own) << c.host;
    }
    // An empty address (no network) names nothing.
    EXPECT_FALSE(is_own_host(":8741", {""}, 8741));
}

TEST(is_own_origin, is_exactly_http_and_the_host) {
    EXPECT_TRUE(is_own_origin("http://192.168.1.20:8741", "192.168.1.20:8741"));
    EXPECT_FALSE(is_own_origin("null", "192.168.1.20:8741"));
    EXPECT_FALSE(is_own_origin("", "192.168.1.20:8741"));
    EXPECT_FALSE(is_own_origin("https://192.168.1.20:8741", "192.168.1.20:8741"));
    EXPECT_FALSE(is_own_origin("http://192.168.1.20:8741/", "192.168.1.20:8741"));
    EXPECT_FALSE(is_own_origin("http://evil.example:8741", "192.168.1.20:8741"));
    EXPECT_FALSE(is_own_origin("http://", ""));
}

TEST(url_host, brackets_ipv6_only) {
    EXPECT_EQ(url_host("192.168.1.20"), "192.168.1.20");
    EXPECT_EQ(url_host("fd00::5"), "[fd00::5]");
}

TEST(default_route_interface, picks_the_lowest_metric_default_over_a_real_interface) {
    // wg0 has the lowest metric, 0, but is a tunnel, so enp1s0 with 100 wins over wlp2s0 with 600.
    // docker0 and the last row have a destination other than 0 and are no default routes. In the
    // hex flags 1 means up, which is why 0002 in the next table drops enp1s0.
    constexpr std::string_view table =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        "wg0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n"
        "wlp2s0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
        "enp1s0\t00000000\t0100000A\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
        "docker0\t000011AC\t00000000\t0001\t0\t0\t0\t0000FFFF\t0\t0\t0\n"
        "wlp2s0\t0001A8C0\t00000000\t0001\t0\t0\t600\t00FFFFFF\t0\t0\t0\n";
    EXPECT_EQ(default_route_interface(table), "enp1s0");
    // A route that is down does not count, nor a line that is no route.
    EXPECT_EQ(
        default_route_interface("Iface\tDestination\n"
                                "enp1s0\t00000000\t0100000A\t0002\t0\t0\t100\t00000000\t0\t0\t0\n"
                                "garbage\n"
                                "wlp2s0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"),
        "wlp2s0");
    EXPECT_EQ(
        default_route_interface("Iface\tDestination\n"
                                "tun0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n"),
        std::nullopt);
    EXPECT_EQ(default_route_interface(""), std::nullopt);
}

TEST(is_virtual_interface, leaves_out_containers_machines_bridges_and_tunnels) {
    for (const char* name : {"docker0", "veth1a2b", "virbr0", "br-5f3a", "tun0", "tap1", "wg0",
                             "vpn0", "lo", "tailscale0", "vboxnet0"}) {
        EXPECT_TRUE(is_virtual_interface(name)) << name;
    }
    // br0 is kept and br-5f3a above is not, so a bare br prefix would be too broad a rule.
    for (const char* name : {"eth0", "enp1s0", "wlp2s0", "wlan0", "br0", "eno1"}) {
        EXPECT_FALSE(is_virtual_interface(name)) << name;
    }
}

TEST(sanitise_device_name, keeps_40_characters_of_plain_text) {
    // In the invalid row, \xc3 wants a second byte that ( is not, and \xed\xa0\x80 encodes a
    // surrogate, which UTF-8 forbids. The literal is split before fim because f is a hex digit and
    // would be read into \x80.
    const struct {
        std::string_view given;
        std::string_view kept;
    } cases[] = {
        {"Telemóvel do Pedro", "Telemóvel do Pedro"},
        {"  Tablet  ", "Tablet"},
        {"", "Dispositivo"},
        {"\n\t\x7f", "Dispositivo"},
        {"Linha\nnova\r\x1b[31m", "Linhanova[31m"},
        // Direction changes: an override would draw "Revogar" reversed beside the name.
        {"abc\u202Eraglov\u202C", "abcraglov"},
        {"\u2066x\u2067y\u2068z\u2069\u200E\u200F\u061C", "xyz"},
        {"C1\u0085\u009b", "C1"},
        {"sep\u2028ar\u2029ado", "separado"},
        // Invalid UTF-8 is dropped byte by byte; what is valid around it stays.
        {"ok\xff\xc3(\xed\xa0\x80"
         "fim",
         "ok(fim"},
        {"1234567890123456789012345678901234567890EXTRA",
         "1234567890123456789012345678901234567890"},
        // Forty characters, not bytes.
        {"ééééééééééééééééééééééééééééééééééééééééé", "éééééééééééééééééééééééééééééééééééééééé"},
        {"🎹🎹", "🎹🎹"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sanitise_device_name(c.given), c.kept) << c.given;
        EXPECT_LE(utf8_length(sanitise_device_name(c.given)), max_device_name_chars);
    }
}

TEST(tokens, are_43_base64url_characters_and_kept_only_as_a_sha256) {
    std::uint8_t next = 0;
    const random_source counting = [&](std::span<std::uint8_t> out) {
        for (auto& b : out) {
            b = next++;
        }
    };
    // The source counts on: the first token uses bytes 0 to 31, the second 32 to 63, and
    // random_hex gets 64 and 65, which is 4041 in hex. 32 bytes are 256 bits, which at six bits a
    // character need 43 characters.
    const std::string token = new_token(counting);
    EXPECT_EQ(token.size(), 43U);
    EXPECT_TRUE(is_token_form(token));
    EXPECT_EQ(token, "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8");
    EXPECT_NE(new_token(counting), token);
    EXPECT_FALSE(is_token_form(token + "A"));
    EXPECT_FALSE(is_token_form(token.substr(0, 42) + "+"));
    // The known SHA-256 of "abc".
    EXPECT_EQ(token_hash("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(random_hex(counting, 2), "4041");
    // Both arrays start as zeros, so they would stay equal if system_random wrote nothing; two
    // real draws of 64 bytes practically do not match.
    std::array<std::uint8_t, 64> a{};
    std::array<std::uint8_t, 64> b{};
    system_random(a);
    system_random(b);
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace orvanel
