#include "core/request_path.hpp"

#include <array>
#include <ostream>
#include <string_view>

#include <gtest/gtest.h>

#include "core/asset_table.hpp"

namespace orvanel {
namespace {

// Hashes of a made-up build: path resolution must not depend on the real build's names.
constexpr std::string_view page = "/index.html";
constexpr std::string_view script = "/assets/index-Ab3_x-9Z.js";
constexpr std::string_view stylesheet = "/assets/index-Qq7-Zz_1.css";
constexpr std::string_view logo = "/assets/logo-Lg0_aB-c.png";

constexpr std::array<asset, 4> documents{{
    {page, {}, 0, "text/html"},
    {script, {}, 0, "text/javascript"},
    {stylesheet, {}, 0, "text/css"},
    {logo, {}, 0, "image/png"},
}};
constexpr asset_table table{documents};

struct resolve_case {
    const char* name;
    std::string_view request;
    std::string_view expected;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const resolve_case& c, std::ostream* out) {
    *out << c.name;
}

class resolve_request_path_test : public testing::TestWithParam<resolve_case> {};

TEST_P(resolve_request_path_test, answers_with_the_expected_document) {
    const auto& [name, request, expected] = GetParam();
    const asset* found = resolve_request_path(table, request);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->path, expected) << "request \"" << request << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    paths, resolve_request_path_test,
    testing::Values(
        resolve_case{"root", "/", page}, resolve_case{"empty", "", page},
        resolve_case{"page", "/index.html", page},
        resolve_case{"page_with_trailing_slash", "/index.html/", page},
        resolve_case{"page_without_extension", "/index", page},
        resolve_case{"script", script, script}, resolve_case{"stylesheet", stylesheet, stylesheet},
        resolve_case{"logo", logo, logo},
        resolve_case{"asset_with_trailing_slash", "/assets/index-Ab3_x-9Z.js/", script},
        // Only one trailing slash goes: with two, the path names nothing and falls back.
        resolve_case{"asset_with_two_trailing_slashes", "/assets/index-Ab3_x-9Z.js//", page},
        resolve_case{"page_with_two_trailing_slashes", "/index.html//", page},
        resolve_case{"hyphen_escaped_upper_case", "/assets/logo%2DLg0_aB-c.png", logo},
        resolve_case{"hyphen_escaped_lower_case", "/assets/index-Qq7%2dZz_1.css", stylesheet},
        resolve_case{"every_character_escaped", "/%61%73%73%65%74%73/%69%6E%64%65%78-Ab3_x-9Z.js",
                     script},
        // The slash is removed before decoding, so an escaped one stays part of the path.
        resolve_case{"escaped_trailing_slash", "/assets/index-Ab3_x-9Z.js%2F", page},
        resolve_case{"letter_case_differs", "/INDEX.HTML", page},
        resolve_case{"directory_case_differs", "/Assets/index-Ab3_x-9Z.js", page},
        resolve_case{"unknown", "/hymns/42", page},
        resolve_case{"lone_percent", "/assets/logo-Lg0_aB-c.png%", page},
        resolve_case{"invalid_escape", "/%zzindex.html", page},
        resolve_case{"short_escape", "/assets/logo-Lg0_aB-c.png%4", page},
        resolve_case{"byte_ff_not_utf8", "/%FF", page},
        resolve_case{"truncated_utf8_sequence", "/assets/%C3", page},
        // ".." is not normalised: the literal path names nothing, so the page answers even
        // where normalising would have found the logo.
        resolve_case{"dot_dot_to_page", "/assets/../index.html", page},
        resolve_case{"dot_dot_to_logo", "/assets/../assets/logo-Lg0_aB-c.png", page},
        resolve_case{"query_like_suffix", "/assets/index-Ab3_x-9Z.js?v=1", page}),
    [](const auto& info) { return std::string{info.param.name}; });

TEST(resolve_request_path, tries_html_extension_then_index_page_of_a_folder) {
    static constexpr std::array<asset, 3> site{{
        {"/index.html", {}, 0, "text/html"},
        {"/about.html", {}, 0, "text/html"},
        {"/guide/index.html", {}, 0, "text/html"},
    }};
    constexpr asset_table site_table{site};
    EXPECT_EQ(resolve_request_path(site_table, "/about")->path, "/about.html");
    EXPECT_EQ(resolve_request_path(site_table, "/guide")->path, "/guide/index.html");
    EXPECT_EQ(resolve_request_path(site_table, "/guide/")->path, "/guide/index.html");
    EXPECT_EQ(resolve_request_path(site_table, "/%61bout")->path, "/about.html");
}

TEST(resolve_request_path, finds_nothing_in_a_table_without_page) {
    static constexpr std::array<asset, 1> only_logo{{{logo, {}, 0, "image/png"}}};
    EXPECT_EQ(resolve_request_path(asset_table{only_logo}, "/missing"), nullptr);
    EXPECT_EQ(resolve_request_path(asset_table{only_logo}, logo)->path, logo);
}

struct decode_case {
    const char* name;
    std::string_view input;
    std::string_view expected;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const decode_case& c, std::ostream* out) {
    *out << c.name;
}

class percent_decode_lossy_test : public testing::TestWithParam<decode_case> {};

TEST_P(percent_decode_lossy_test, decodes) {
    EXPECT_EQ(percent_decode_lossy(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    escapes, percent_decode_lossy_test,
    testing::Values(decode_case{"plain", "/assets/a-b.js", "/assets/a-b.js"},
                    decode_case{"upper_and_lower_hex", "%2D%2d%4a%4A", "--JJ"},
                    decode_case{"lone_percent", "%", "%"},
                    decode_case{"percent_at_end", "a%", "a%"}, decode_case{"one_digit", "%4", "%4"},
                    decode_case{"non_hex", "%zz", "%zz"},
                    decode_case{"half_hex", "%4z%z4", "%4z%z4"},
                    decode_case{"percent_before_escape", "%%41", "%A"},
                    decode_case{"encoded_percent_not_decoded_twice", "%2541", "%41"},
                    decode_case{"utf8_two_bytes", "%C3%A7", "\xC3\xA7"},
                    decode_case{"utf8_four_bytes", "%F0%9F%8E%B5", "\xF0\x9F\x8E\xB5"},
                    decode_case{"raw_utf8_kept", "\xC3\xA7", "\xC3\xA7"},
                    decode_case{"byte_ff", "%FF", "\xEF\xBF\xBD"},
                    decode_case{"lead_byte_alone", "%C3", "\xEF\xBF\xBD"},
                    decode_case{"lead_byte_then_ascii", "%C3a",
                                "\xEF\xBF\xBD"
                                "a"},
                    // A truncated three-byte sequence is one maximal subpart: one replacement.
                    decode_case{"truncated_three_bytes", "%E2%82z",
                                "\xEF\xBF\xBD"
                                "z"},
                    decode_case{"lone_continuation_bytes", "%80%BF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
                    decode_case{"overlong_slash", "%C0%AF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
                    decode_case{"surrogate", "%ED%A0%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
                    decode_case{"above_unicode_range", "%F4%90%80%80",
                                "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
                    decode_case{"raw_invalid_byte",
                                "a\xFF"
                                "b",
                                "a\xEF\xBF\xBD"
                                "b"}),
    [](const auto& info) { return std::string{info.param.name}; });

}  // namespace
}  // namespace orvanel
