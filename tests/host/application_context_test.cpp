#include "core/application_context.hpp"

#include <algorithm>
#include <string_view>

#include <gtest/gtest.h>

#include "core/bundle.hpp"

namespace orvanel {
namespace {

TEST(application_context, identifies_the_product) {
    const application_context context = make_application_context();
    EXPECT_EQ(context.config.product_name, "Orvanel");
    EXPECT_EQ(context.config.version, "0.1.0");
    EXPECT_EQ(context.config.identifier, "org.orvanel.Orvanel");
    EXPECT_EQ(context.config.content_security_policy, std::nullopt);
    EXPECT_EQ(context.config.bundle_icons,
              (std::array<std::string_view, 6>{"icons/32x32.png", "icons/64x64.png",
                                               "icons/128x128.png", "icons/128x128@2x.png",
                                               "icons/icon.icns", "icons/icon.ico"}));

    EXPECT_EQ(context.package.name, "Orvanel");
    EXPECT_EQ(context.package.version, (semantic_version{0, 1, 0}));
    EXPECT_EQ(context.package.authors, "Orvanel");
    EXPECT_EQ(context.package.description, "A thoughtful desktop hymnal");
    EXPECT_EQ(context.package.package_name, "orvanel");
}

TEST(application_context, configures_the_one_main_window) {
    const window_config window = make_application_context().config.main_window;
    EXPECT_EQ(window.label, "main");
    EXPECT_EQ(window.title, "Orvanel");
    EXPECT_EQ(window.page, "index.html");
    EXPECT_TRUE(window.create_at_start);
    EXPECT_EQ(window.size, (window_size{1440, 900}));
    EXPECT_EQ(window.min_size, (window_size{1080, 700}));
    EXPECT_EQ(window.max_size, std::nullopt);

    // Everything else is the shell's default window: an ordinary, framed, focused window that
    // the system places, with no zoom keys, extensions or developer tools.
    EXPECT_FALSE(window.centered);
    EXPECT_TRUE(window.resizable && window.maximizable && window.minimizable && window.closable);
    EXPECT_TRUE(window.decorated && window.shadow && window.visible);
    EXPECT_TRUE(window.focused && window.focusable);
    EXPECT_FALSE(window.fullscreen || window.maximized || window.always_on_top ||
                 window.always_on_bottom || window.skip_taskbar || window.content_protected ||
                 window.transparent);
    EXPECT_FALSE(window.zoom_hotkeys || window.browser_extensions || window.incognito ||
                 window.devtools || window.https_scheme);
    EXPECT_TRUE(window.drag_drop);
}

TEST(application_context, carries_the_bundle_icon_and_permissions) {
    const application_context context = make_application_context();
    EXPECT_EQ(context.assets, &bundled_assets());
    EXPECT_EQ(context.window_icon.size(), 4096U);
    EXPECT_EQ(context.window_icon.data(), window_icon_rgba().data());
    // An icon of all-transparent or all-zero bytes means the artwork did not make it in.
    EXPECT_TRUE(std::ranges::any_of(context.window_icon, [](std::uint8_t b) { return b != 0; }));

    ASSERT_EQ(context.permissions.size(), 1U);
    EXPECT_EQ(context.permissions[0].window_label, "main");
    EXPECT_FALSE(context.permissions[0].permissions.empty());
}

}  // namespace
}  // namespace orvanel
