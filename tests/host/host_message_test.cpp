#include "core/host_message.hpp"

#include <ostream>
#include <string_view>

#include <gtest/gtest.h>

#include "core/json_reader.hpp"

namespace orvanel {
namespace {

struct refused_case {
    const char* name;
    std::string_view json;
};

void PrintTo(const refused_case& c, std::ostream* out) {
    *out << c.name;
}

class refused_message_test : public testing::TestWithParam<refused_case> {};

TEST_P(refused_message_test, is_an_error_not_a_message) {
    const parsed_message parsed = parse_host_message(GetParam().json);
    EXPECT_FALSE(parsed.message.has_value());
    EXPECT_FALSE(parsed.error.empty());
}

constexpr std::string_view valid_state = R"({"hymnId":7,"index":2,"size":38,"black":false})";

INSTANTIATE_TEST_SUITE_P(
    malformed, refused_message_test,
    testing::Values(
        refused_case{"empty text", ""},
        refused_case{"not JSON", "{type: 'monitors'}"},
        refused_case{"trailing garbage", R"({"type":"monitors"} x)"},
        refused_case{"a string, not an object", R"("monitors")"},
        refused_case{"an array", R"([{"type":"monitors"}])"},
        refused_case{"no type", R"({"monitor":"DUMMY1"})"},
        refused_case{"type not a string", R"({"type":1})"},
        refused_case{"unknown type", R"({"type":"open-window"})"},
        refused_case{"type in another case", R"({"type":"Monitors"})"},
        refused_case{"open-audience without a monitor", R"({"type":"open-audience"})"},
        refused_case{"open-audience with an empty name", R"({"type":"open-audience","monitor":""})"},
        refused_case{"open-audience with a number", R"({"type":"open-audience","monitor":1})"},
        refused_case{"live without state", R"({"type":"live"})"},
        refused_case{"live with state null", R"({"type":"live","state":null})"},
        refused_case{"hymnId missing", R"({"type":"live","state":{"index":0,"size":38,"black":false}})"},
        refused_case{"hymnId a string", R"({"type":"live","state":{"hymnId":"7","index":0,"size":38,"black":false}})"},
        refused_case{"hymnId a fraction", R"({"type":"live","state":{"hymnId":7.5,"index":0,"size":38,"black":false}})"},
        refused_case{"index negative", R"({"type":"live","state":{"hymnId":7,"index":-1,"size":38,"black":false}})"},
        refused_case{"index beyond exact integers", R"({"type":"live","state":{"hymnId":7,"index":1e300,"size":38,"black":false}})"},
        refused_case{"size zero", R"({"type":"live","state":{"hymnId":7,"index":0,"size":0,"black":false}})"},
        refused_case{"size missing", R"({"type":"live","state":{"hymnId":7,"index":0,"black":false}})"},
        refused_case{"black a number", R"({"type":"live","state":{"hymnId":7,"index":0,"size":38,"black":0}})"},
        refused_case{"nesting too deep", std::string_view{R"({"type":"monitors","x":)"
                                                          "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                                                          "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}"}}));

TEST(host_message, reads_each_message_and_ignores_fields_it_does_not_use) {
    EXPECT_TRUE(std::holds_alternative<monitors_request>(
        *parse_host_message(R"({"type":"monitors","extra":[1,{"a":null}]})").message));
    EXPECT_TRUE(std::holds_alternative<close_audience_request>(
        *parse_host_message(R"( { "type" : "close-audience" } )").message));
    EXPECT_TRUE(std::holds_alternative<audience_ready_request>(
        *parse_host_message(R"({"type":"audience-ready"})").message));

    const auto open = parse_host_message(R"({"type":"open-audience","monitor":"Projector \"A\" \u00e9"})");
    ASSERT_TRUE(open.message.has_value());
    EXPECT_EQ(std::get<open_audience_request>(*open.message).monitor, "Projector \"A\" \xc3\xa9");

    const auto live = parse_host_message(std::string{R"({"type":"live","state":)"} + std::string{valid_state} + "}");
    ASSERT_TRUE(live.message.has_value()) << live.error;
    EXPECT_EQ(std::get<live_message>(*live.message).state, (live_state{7, 2, 38, false}));

    const auto idle = parse_host_message(R"({"type":"live","state":{"hymnId":null,"index":0,"size":46.5,"black":true}})");
    ASSERT_TRUE(idle.message.has_value()) << idle.error;
    EXPECT_EQ(std::get<live_message>(*idle.message).state, (live_state{std::nullopt, 0, 46.5, true}));
}

TEST(host_message, a_live_state_round_trips_through_the_json_the_host_sends) {
    for (const live_state& state : {live_state{7, 2, 38, false}, live_state{std::nullopt, 0, 46.5, true},
                                    live_state{193, 10, 88, true}}) {
        const auto parsed = parse_host_message(R"({"type":"live","state":)" + live_state_json(state) + "}");
        ASSERT_TRUE(parsed.message.has_value()) << live_state_json(state);
        EXPECT_EQ(std::get<live_message>(*parsed.message).state, state);
    }
}

TEST(host_message, replies_and_events_are_json_a_page_can_read) {
    const std::vector<monitor_info> monitors{
        {"DUMMY0", 0, 0, 1440, 900, 1, true, true, false},
        {"Sala \"grande\"\n\\", 1440, -10, 1920, 1080, 2, false, false, true},
    };
    EXPECT_EQ(monitors_reply(monitors),
              R"({"monitors":[{"name":"DUMMY0","x":0,"y":0,"width":1440,"height":900,"scale":1,"primary":true,"window":true,"audience":false},)"
              R"({"name":"Sala \"grande\"\n\\","x":1440,"y":-10,"width":1920,"height":1080,"scale":2,"primary":false,"window":false,"audience":true}]})");
    EXPECT_EQ(monitors_event({}), R"({"type":"monitors","monitors":[]})");
    EXPECT_EQ(ready_reply(std::nullopt), R"({"state":null})");
    EXPECT_EQ(live_event({3, 1, 42, true}), R"({"type":"live","state":{"hymnId":3,"index":1,"size":42,"black":true}})");
    EXPECT_EQ(audience_failed_event(), R"({"type":"audience-failed"})");

    // Every text the host builds must parse, control characters in a monitor's name included.
    const std::string odd_name{"a\x01" "b\x1f"};
    for (const std::string& json :
         {monitors_reply({{odd_name, 0, 0, 1, 1, 1, false, false}}), opened_reply(true), opened_reply(false),
          closed_reply(), audience_closed_event(), audience_failed_event(), ready_reply(live_state{1, 0, 26, false})}) {
        const auto value = parse_json(json);
        ASSERT_TRUE(value.has_value()) << json;
        EXPECT_NE(value->as_object(), nullptr) << json;
    }
    const auto listed = parse_json(monitors_reply({{odd_name, 0, 0, 1, 1, 1, false, false}}));
    const auto& list = std::get<json_value::array>(listed->member("monitors")->data);
    ASSERT_EQ(list.size(), 1U);
    EXPECT_EQ(*list[0].member("name")->as_string(), odd_name);
}

TEST(json_reader, reads_json_as_a_browser_writes_it_and_nothing_looser) {
    const auto value = parse_json(R"({"a":[1,-2.5e3,true,false,null],"s":"\ud83c\udfb5 \ud800x \/","a2":{}})");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value->member("s")->as_string(), "\xf0\x9f\x8e\xb5 \xef\xbf\xbdx /");
    const auto& list = std::get<json_value::array>(value->member("a")->data);
    ASSERT_EQ(list.size(), 5U);
    EXPECT_EQ(*list[1].as_number(), -2500);
    EXPECT_TRUE(list[4].is_null());

    for (const std::string_view bad : {"01", "1.", ".5", "+1", "-", "1e", "[1,]", "{\"a\":1,}", "\"\t\"",
                                       "\"\\x\"", "\"\\u12\"", "nul", "[1 2]", "{\"a\" 1}", "\"open"}) {
        EXPECT_FALSE(parse_json(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace orvanel
