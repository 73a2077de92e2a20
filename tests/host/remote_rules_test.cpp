#include <arpa/inet.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/remote_address.hpp"
#include "core/remote_name.hpp"
#include "core/remote_token.hpp"
#include "core/utf8.hpp"

namespace orvanel {
namespace {

/// The bytes of a textual address, as the socket gives them.
std::vector<std::uint8_t> bytes_of(const char* text) {
    std::array<std::uint8_t, 16> buffer{};
    if (inet_pton(AF_INET, text, buffer.data()) == 1) {
        return {buffer.begin(), buffer.begin() + 4};
    }
    EXPECT_EQ(inet_pton(AF_INET6, text, buffer.data()), 1) << text;
    return {buffer.begin(), buffer.end()};
}

TEST(is_local_peer, admits_loopback_private_and_link_local_and_nothing_else) {
    const struct {
        const char* address;
        bool local;
    } cases[] = {
        {"127.0.0.1", true},         {"127.200.1.9", true},      {"10.0.0.1", true},
        {"10.255.255.255", true},    {"172.16.0.1", true},       {"172.31.255.254", true},
        {"172.15.255.255", false},   {"172.32.0.1", false},      {"192.168.1.20", true},
        {"192.169.0.1", false},      {"169.254.3.4", true},      {"169.253.0.1", false},
        {"8.8.8.8", false},          {"100.64.0.1", false},      {"0.0.0.0", false},
        {"255.255.255.255", false},  {"::1", true},              {"::", false},
        {"fc00::1", true},           {"fd12:3456::1", true},     {"fe80::1", true},
        {"febf::1", true},           {"fec0::1", false},         {"2001:db8::1", false},
        {"ff02::1", false},          {"::ffff:192.168.1.5", true}, {"::ffff:127.0.0.1", true},
        // A mapped public address is the public address, however local the IPv6 form looks.
        {"::ffff:8.8.8.8", false},   {"::ffff:172.32.0.1", false},
        // An IPv4-compatible (not mapped) address is no IPv4 address at all.
        {"::192.168.1.5", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_local_peer(bytes_of(c.address)), c.local) << c.address;
    }
    EXPECT_FALSE(is_local_peer(std::vector<std::uint8_t>{192, 168, 1}));
    EXPECT_FALSE(is_local_peer({}));
}

TEST(is_own_host, names_this_server_by_an_address_of_it_and_the_port_only) {
    const std::vector<std::string> addresses{"192.168.1.20", "fe80::1"};
    const struct {
        std::string_view host;
        bool own;
    } cases[] = {
        {"192.168.1.20:8741", true}, {"127.0.0.1:8741", true},   {"[::1]:8741", true},
        {"localhost:8741", true},    {"LocalHost:8741", true},   {"[fe80::1]:8741", true},
        {"192.168.1.20", false},     {"192.168.1.20:80", false}, {"192.168.1.21:8741", false},
        // DNS rebinding: a name of the attacker's that resolves to the laptop.
        {"evil.example:8741", false}, {"localhost.:8741", false}, {"fe80::1:8741", false},
        {"127.0.0.1:8741 ", false},  {":8741", false},          {"", false},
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
    constexpr std::string_view table =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        "wg0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n"
        "wlp2s0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
        "enp1s0\t00000000\t0100000A\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
        "docker0\t000011AC\t00000000\t0001\t0\t0\t0\t0000FFFF\t0\t0\t0\n"
        "wlp2s0\t0001A8C0\t00000000\t0001\t0\t0\t600\t00FFFFFF\t0\t0\t0\n";
    EXPECT_EQ(default_route_interface(table), "enp1s0");
    // A route that is down does not count, nor a line that is no route.
    EXPECT_EQ(default_route_interface(
                  "Iface\tDestination\n"
                  "enp1s0\t00000000\t0100000A\t0002\t0\t0\t100\t00000000\t0\t0\t0\n"
                  "garbage\n"
                  "wlp2s0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"),
              "wlp2s0");
    EXPECT_EQ(default_route_interface("Iface\tDestination\n"
                                      "tun0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n"),
              std::nullopt);
    EXPECT_EQ(default_route_interface(""), std::nullopt);
}

TEST(is_virtual_interface, leaves_out_containers_machines_bridges_and_tunnels) {
    for (const char* name : {"docker0", "veth1a2b", "virbr0", "br-5f3a", "tun0", "tap1", "wg0",
                             "vpn0", "lo", "tailscale0", "vboxnet0"}) {
        EXPECT_TRUE(is_virtual_interface(name)) << name;
    }
    for (const char* name : {"eth0", "enp1s0", "wlp2s0", "wlan0", "br0", "eno1"}) {
        EXPECT_FALSE(is_virtual_interface(name)) << name;
    }
}

TEST(sanitise_device_name, keeps_40_characters_of_plain_text) {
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
        {"ok\xff\xc3(\xed\xa0\x80" "fim", "ok(fim"},
        {"1234567890123456789012345678901234567890EXTRA", "1234567890123456789012345678901234567890"},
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
    const std::string token = new_token(counting);
    EXPECT_EQ(token.size(), 43U);
    EXPECT_TRUE(is_token_form(token));
    EXPECT_EQ(token, "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8");
    EXPECT_NE(new_token(counting), token);
    EXPECT_FALSE(is_token_form(token + "A"));
    EXPECT_FALSE(is_token_form(token.substr(0, 42) + "+"));
    // The known SHA-256 of "abc".
    EXPECT_EQ(token_hash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(random_hex(counting, 2), "4041");
    std::array<std::uint8_t, 64> a{};
    std::array<std::uint8_t, 64> b{};
    system_random(a);
    system_random(b);
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace orvanel
