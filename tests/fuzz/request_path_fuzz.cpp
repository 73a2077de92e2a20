// libFuzzer target: any path a request of the app's scheme could carry. Besides crashes and the
// sanitizers' findings, it fails when the decoded path is not valid UTF-8, when a path without
// escapes is not kept as it is, or when a request finds no document while the table has a page.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/asset_table.hpp"
#include "core/request_path.hpp"

namespace {

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// Written apart from the decoder's own rules, from the Unicode standard's table of well-formed
// byte sequences.
bool valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto at = [&](std::size_t k) {
            return static_cast<unsigned>(static_cast<unsigned char>(text[k]));
        };
        const unsigned b0 = at(i);
        std::size_t length = 0;
        unsigned low = 0x80;
        unsigned high = 0xBF;
        if (b0 <= 0x7F) {
            ++i;
            continue;
        }
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
        } else if (b0 == 0xE0) {
            length = 3, low = 0xA0;
        } else if ((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF) {
            length = 3;
        } else if (b0 == 0xED) {
            length = 3, high = 0x9F;
        } else if (b0 == 0xF0) {
            length = 4, low = 0x90;
        } else if (b0 >= 0xF1 && b0 <= 0xF3) {
            length = 4;
        } else if (b0 == 0xF4) {
            length = 4, high = 0x8F;
        } else {
            return false;
        }
        if (i + length > text.size() || at(i + 1) < low || at(i + 1) > high) {
            return false;
        }
        for (std::size_t k = 2; k < length; ++k) {
            if (at(i + k) < 0x80 || at(i + k) > 0xBF) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

constexpr std::array<orvanel::asset, 5> documents{{
    {"/index.html", {}, 0, "text/html"},
    {"/assets/index-Ab3_x-9Z.js", {}, 0, "text/javascript"},
    {"/assets/index-Qq7-Zz_1.css", {}, 0, "text/css"},
    {"/assets/logo-Lg0_aB-c.png", {}, 0, "image/png"},
    {"/guide/index.html", {}, 0, "text/html"},
}};
constexpr orvanel::asset_table table{documents};
constexpr orvanel::asset_table without_page{std::span{documents}.subspan(1)};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view path{reinterpret_cast<const char*>(data), size};

    const std::string decoded = orvanel::percent_decode_lossy(path);
    check(valid_utf8(decoded));
    // Each byte becomes at most one U+FFFD; an escape only shortens.
    check(decoded.size() <= 3 * path.size());
    if (path.find('%') == std::string_view::npos && valid_utf8(path)) {
        check(decoded == path);
    }

    const orvanel::asset* found = orvanel::resolve_request_path(table, path);
    check(found != nullptr && found >= documents.data() &&
          found < documents.data() + documents.size());
    if (const orvanel::asset* other = orvanel::resolve_request_path(without_page, path)) {
        check(other != &documents[0]);
    }
    return 0;
}
