// The documents compiled into this build against the front-end output they came from
// (ORVANEL_DIST, the folder the build embedded).

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/asset_response.hpp"
#include "core/brotli.hpp"
#include "core/bundle.hpp"
#include "core/content_type.hpp"

namespace orvanel {
namespace {

std::vector<std::uint8_t> read_dist_file(std::string_view table_path) {
    const std::filesystem::path path = std::filesystem::path{ORVANEL_DIST} / table_path.substr(1);
    std::ifstream in{path, std::ios::binary};
    EXPECT_TRUE(in) << "cannot read " << path;
    return {std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
}

TEST(bundled_assets, holds_the_page_and_three_hashed_assets) {
    const auto entries = bundled_assets().entries();
    ASSERT_EQ(entries.size(), 4U);
    const std::vector<std::regex> patterns{
        std::regex{"/index\\.html"},
        std::regex{"/assets/index-[A-Za-z0-9_-]{8}\\.js"},
        std::regex{"/assets/index-[A-Za-z0-9_-]{8}\\.css"},
        std::regex{"/assets/logo-[A-Za-z0-9_-]{8}\\.png"},
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_TRUE(std::regex_match(std::string{entries[i].path}, patterns[i])) << entries[i].path;
    }
}

TEST(bundled_assets, every_document_decompresses_to_its_dist_file_byte_for_byte) {
    for (const asset& document : bundled_assets().entries()) {
        const auto expected = read_dist_file(document.path);
        ASSERT_FALSE(expected.empty()) << document.path;
        EXPECT_EQ(document.size, expected.size()) << document.path;
        EXPECT_LT(document.brotli.size(), expected.size()) << document.path << " is not compressed";

        const decode_result decoded = brotli_decompress(document.brotli, document.size);
        ASSERT_TRUE(decoded.ok()) << document.path << ": " << decoded.error;
        EXPECT_TRUE(decoded.bytes == expected) << document.path << " differs from its dist file";
    }
}

TEST(bundled_assets, each_request_for_a_document_is_answered_with_it) {
    for (const asset& document : bundled_assets().entries()) {
        const asset_response response = respond_to_request(bundled_assets(), document.path);
        EXPECT_EQ(response.status, 200) << document.path;
        EXPECT_EQ(response.content_type, document.content_type) << document.path;
        EXPECT_TRUE(response.body == read_dist_file(document.path)) << document.path;
    }
    const asset_response root = respond_to_request(bundled_assets(), "/");
    EXPECT_EQ(root.status, 200);
    EXPECT_TRUE(root.body == read_dist_file("/index.html"));
}

TEST(bundled_assets, serves_each_document_as_its_kind) {
    // Media types compare without parameters: a charset may follow.
    const auto media_type = [](std::string_view type) { return type.substr(0, type.find(';')); };
    for (const asset& document : bundled_assets().entries()) {
        const std::string_view path = document.path;
        const std::string_view expected = path.ends_with(".html")  ? "text/html"
                                          : path.ends_with(".js")  ? "text/javascript"
                                          : path.ends_with(".css") ? "text/css"
                                                                   : "image/png";
        EXPECT_EQ(media_type(document.content_type), expected) << path;
    }
}

TEST(content_type_for, names_the_four_kinds_and_a_generic_type_for_the_rest) {
    const auto media_type = [](std::string_view type) { return type.substr(0, type.find(';')); };
    EXPECT_EQ(media_type(content_type_for("/index.html")), "text/html");
    EXPECT_EQ(media_type(content_type_for("/assets/index-CATKA8Bj.js")), "text/javascript");
    EXPECT_EQ(media_type(content_type_for("/assets/index-vrn_K5p-.css")), "text/css");
    EXPECT_EQ(content_type_for("/assets/logo-CMHWwXVe.png"), "image/png");
    EXPECT_EQ(content_type_for("/assets/index-CATKA8Bj.js.map"), "application/octet-stream");
    EXPECT_EQ(content_type_for("/favicon.ico"), "application/octet-stream");
}

TEST(respond_to_request, turns_a_damaged_document_into_a_server_error) {
    constexpr std::array<std::uint8_t, 5> not_brotli{'<', 'd', 'i', 'v', '>'};
    const std::array<asset, 1> documents{{{"/index.html", not_brotli, 5, "text/html"}}};
    const asset_response response = respond_to_request(asset_table{documents}, "/");
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.content_type.substr(0, 10), "text/plain");
    const std::string body(response.body.begin(), response.body.end());
    EXPECT_TRUE(body.starts_with("/index.html: ")) << body;
}

TEST(respond_to_request, answers_404_when_the_table_has_no_page) {
    EXPECT_EQ(respond_to_request(asset_table{}, "/").status, 404);
}

}  // namespace
}  // namespace orvanel
