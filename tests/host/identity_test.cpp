#include "core/identity.hpp"

#include <array>
#include <string_view>

#include <gtest/gtest.h>

namespace orvanel {
namespace {

TEST(is_app_uri, allows_only_documents_of_the_own_origin) {
    struct uri_case {
        std::string_view uri;
        bool allowed;
    };
    constexpr auto cases = std::to_array<uri_case>({
        {"orvanel://localhost/index.html", true},
        {"orvanel://localhost/", true},
        {"orvanel://localhost/assets/logo-CMHWwXVe.png", true},
        {"orvanel://localhost/index.html#hymn-12", true},
        {"orvanel://localhost", false},
        {"orvanel://localhost.example.com/index.html", false},
        {"orvanel://localhost@example.com/index.html", false},
        {"orvanel://localhost:8080/index.html", false},
        {"orvanel://other/index.html", false},
        {"https://fonts.googleapis.com/css2", false},
        {"http://localhost/index.html", false},
        {"file:///etc/passwd", false},
        {"about:blank", false},
        {"", false},
    });
    for (const auto& [uri, allowed] : cases) {
        EXPECT_EQ(is_app_uri(uri), allowed) << uri;
    }
}

}  // namespace
}  // namespace orvanel
