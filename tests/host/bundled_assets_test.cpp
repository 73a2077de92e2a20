// The documents compiled into this build against the front-end output they came from
// (ORVANEL_DIST, the folder the build embedded).

#include <algorithm>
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
#include "core/idle_screen.hpp"
#include "core/remote_pages.hpp"
#include "tools/dist_layout.hpp"

namespace orvanel {
namespace {

std::vector<std::uint8_t> read_dist_file(std::string_view table_path) {
    const std::filesystem::path path = std::filesystem::path{ORVANEL_DIST} / table_path.substr(1);
    std::ifstream in{path, std::ios::binary};
    EXPECT_TRUE(in) << "cannot read " << path;
    return {std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
}

TEST(bundled_assets, holds_the_page_three_hashed_documents_and_the_faces) {
    const auto entries = bundled_assets().entries();
    std::vector<std::regex> patterns{
        std::regex{"/index\\.html"},
        std::regex{"/assets/index-[A-Za-z0-9_-]{8}\\.js"},
        std::regex{"/assets/index-[A-Za-z0-9_-]{8}\\.css"},
        std::regex{"/assets/logo-[A-Za-z0-9_-]{8}\\.png"},
        std::regex{"/assets/dm-sans-latin-400-normal-[A-Za-z0-9_-]{8}\\.woff2"},
        std::regex{"/assets/dm-sans-latin-500-normal-[A-Za-z0-9_-]{8}\\.woff2"},
        std::regex{"/assets/dm-sans-latin-600-normal-[A-Za-z0-9_-]{8}\\.woff2"},
        std::regex{"/assets/dm-sans-latin-700-normal-[A-Za-z0-9_-]{8}\\.woff2"},
        std::regex{"/assets/inter-latin-opsz-normal-[A-Za-z0-9_-]{8}\\.woff2"},
        std::regex{"/assets/playfair-display-latin-600-normal-[A-Za-z0-9_-]{8}\\.woff2"},
        std::regex{"/assets/playfair-display-latin-600-italic-[A-Za-z0-9_-]{8}\\.woff2"},
    };
    // Then the scripts loaded on demand, in the build's list's order.
    std::vector<std::regex> expected = patterns;
    for (const std::string_view name : lazy_chunk_names) {
        expected.emplace_back("/assets/" + std::string{name} + "-[A-Za-z0-9_-]{8}\\.js");
    }
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_TRUE(std::regex_match(std::string{entries[i].path}, expected[i])) << entries[i].path;
    }
}

TEST(bundled_assets, every_document_decompresses_to_its_dist_file_byte_for_byte) {
    for (const asset& document : bundled_assets().entries()) {
        const auto expected = read_dist_file(document.path);
        ASSERT_FALSE(expected.empty()) << document.path;
        EXPECT_EQ(document.size, expected.size()) << document.path;
        // The logo (PNG) and the faces (WOFF2) are compressed already: Brotli can only add a few
        // bytes of framing to them. Text must shrink.
        if (!document.content_type.starts_with("text/")) {
            EXPECT_LT(document.brotli.size(), expected.size() + 64) << document.path;
        } else {
            EXPECT_LT(document.brotli.size(), expected.size())
                << document.path << " is not compressed";
        }

        const decode_result decoded = brotli_decompress(document.brotli, document.size);
        ASSERT_TRUE(decoded.ok()) << document.path << ": " << decoded.error;
        EXPECT_TRUE(decoded.bytes == expected) << document.path << " differs from its dist file";
    }
}

TEST(bundled_assets, each_document_is_served_whole_with_the_type_the_web_view_needs) {
    // The table lists the page, the script, the stylesheet and the logo, in that order, then the
    // faces, and last the scripts loaded on demand. Text carries its charset: without one WebKit
    // decodes the page as windows-1252, and a module script needs a JavaScript type to run at all.
    struct served {
        std::string_view role;
        std::string_view content_type;
    };
    constexpr std::array<served, 5> expected{{
        {"page", "text/html; charset=utf-8"},
        {"script", "text/javascript; charset=utf-8"},
        {"stylesheet", "text/css; charset=utf-8"},
        {"logo", "image/png"},
        {"font", "font/woff2"},
    }};
    const auto entries = bundled_assets().entries();
    ASSERT_GT(entries.size(), expected.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The documents after the start's are scripts, loaded later.
        const served& want =
            i >= start_document_count ? expected[1] : expected.at(std::min(i, expected.size() - 1));
        const std::string_view path = entries[i].path;
        const asset_response response = respond_to_request(bundled_assets(), path);
        EXPECT_EQ(response.status, 200) << want.role << " " << path;
        EXPECT_EQ(response.content_type, want.content_type) << want.role << " " << path;
        EXPECT_TRUE(response.body == read_dist_file(path)) << want.role << " " << path;
    }
    const asset_response root = respond_to_request(bundled_assets(), "/");
    EXPECT_EQ(root.status, 200);
    EXPECT_EQ(root.content_type, expected[0].content_type);
    EXPECT_TRUE(root.body == read_dist_file("/index.html"));
}

// The policy holds every kind of request to the app's own origin and lets nothing be written
// into the page; any other answer, the errors included, must carry it too, or a page shown in its
// place would run without it.
TEST(bundled_remote_pages, are_the_phone_pages_decoded_with_only_the_pairing_page_open) {
    const remote_page_table pages = bundled_remote_pages();
    const auto find = [&](std::string_view path) {
        const auto found =
            std::ranges::find_if(pages, [&](const remote_page& p) { return p.path == path; });
        return found != pages.end() ? &*found : nullptr;
    };
    for (const char* name : {"/pair.html", "/remote.html", "/stage.html", "/stream.html"}) {
        ASSERT_NE(find(name), nullptr) << name;
        EXPECT_EQ(find(name)->content_type, "text/html; charset=utf-8");
        EXPECT_EQ(find(name)->unpaired, std::string_view{name} == "/pair.html") << name;
    }
    const std::string pair{reinterpret_cast<const char*>(find("/pair.html")->bytes.data()),
                           find("/pair.html")->bytes.size()};
    std::size_t paired_only = 0;
    for (const auto& page : pages) {
        // Served as the build wrote it, decoded.
        const auto file = read_dist_file("/remote" + std::string{page.path});
        EXPECT_TRUE(std::ranges::equal(page.bytes, file)) << page.path;
        if (page.path.starts_with("/assets/") && pair.find(page.path) != std::string::npos) {
            EXPECT_TRUE(page.unpaired) << page.path << " is loaded by the pairing page";
        }
        paired_only += page.unpaired ? 0 : 1;
    }
    // The remote's, the stage's and the stream's own scripts stay behind the pairing.
    EXPECT_GE(paired_only, 6U);
    // No inline script: the pages' policy allows only files of their own origin.
    for (const char* name : {"/pair.html", "/remote.html", "/stage.html", "/stream.html"}) {
        const std::string html{reinterpret_cast<const char*>(find(name)->bytes.data()),
                               find(name)->bytes.size()};
        EXPECT_FALSE(std::regex_search(html, std::regex{"<script(?![^>]*\\bsrc=)[^>]*>"})) << name;
    }
}

TEST(respond_to_request, every_answer_carries_a_policy_that_allows_only_the_apps_origin) {
    constexpr std::array<std::uint8_t, 5> not_brotli{'<', 'd', 'i', 'v', '>'};
    const std::array<asset, 1> damaged{{{"/index.html", not_brotli, 5, "text/html"}}};
    std::vector<asset_response> answers;
    for (const asset& document : bundled_assets().entries()) {
        answers.push_back(respond_to_request(bundled_assets(), document.path));
    }
    answers.push_back(respond_to_request(bundled_assets(), "/no/such/document"));
    answers.push_back(respond_to_request(asset_table{damaged}, "/"));
    answers.push_back(respond_to_request(asset_table{}, "/"));

    for (const asset_response& answer : answers) {
        ASSERT_EQ(answer.headers.size(), 1U) << answer.status;
        EXPECT_EQ(answer.headers[0].first, "Content-Security-Policy");
        EXPECT_EQ(answer.headers[0].second, content_security_policy);
    }
    // Each directive allows the origin itself or nothing at all, and the default covers every
    // kind of request that no directive names (scripts, styles, images, faces, fetches).
    const std::string policy{content_security_policy};
    EXPECT_TRUE(policy.starts_with("default-src 'self'; ")) << policy;
    const std::regex directive{R"([a-z-]+ ('self'|'none'))"};
    std::size_t start = 0;
    for (std::size_t end = 0; end != std::string::npos; start = end + 2) {
        end = policy.find("; ", start);
        const std::string part = policy.substr(start, end == std::string::npos ? end : end - start);
        EXPECT_TRUE(std::regex_match(part, directive)) << part;
    }
    EXPECT_EQ(policy.find("unsafe-"), std::string::npos);
}

TEST(find_logo, finds_the_bundles_png_logo_for_the_idle_screen) {
    const asset* logo = find_logo(bundled_assets());
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(std::regex_match(std::string{logo->path},
                                 std::regex{"/assets/logo-[A-Za-z0-9_-]{8}\\.png"}));
    EXPECT_EQ(find_logo(asset_table{}), nullptr);
}

TEST(content_type_for, gives_only_the_bundle_kinds_a_specific_type) {
    struct type_case {
        std::string_view path;
        std::string_view type;
    };
    constexpr auto cases = std::to_array<type_case>({
        {"/index.html", "text/html; charset=utf-8"},
        {"/assets/index-CATKA8Bj.js", "text/javascript; charset=utf-8"},
        {"/assets/index-vrn_K5p-.css", "text/css; charset=utf-8"},
        {"/assets/logo-CMHWwXVe.png", "image/png"},
        {"/assets/inter-latin-opsz-normal-CZVxXo2R.woff2", "font/woff2"},
        {"/assets/dm-sans-latin-400-normal-CW0RaeGs.woff", "application/octet-stream"},
        // Only the extension counts, and only at the very end.
        {"/assets/index-CATKA8Bj.js.map", "application/octet-stream"},
        {"/assets/index.html.br", "application/octet-stream"},
        {"/favicon.ico", "application/octet-stream"},
        {"/", "application/octet-stream"},
    });
    for (const auto& [path, type] : cases) {
        EXPECT_EQ(content_type_for(path), type) << path;
    }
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
