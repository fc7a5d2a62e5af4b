// The overlay layer's drawer builds its fonts and style through the
// application's callbacks, once, when it is made.
#include <gtest/gtest.h>

#include "kivo/ui/drawers.h"

namespace kivo::ui {
namespace {
namespace QEL_TEST_UNIT {

TEST(ImGuiDrawer, CallsTheFontAndStyleCallbacksOnceWhenMade) {
    int fonts = 0, styles = 0;
    ImFontAtlas* atlas_seen = nullptr;
    ImGuiDrawer drawer(
        nullptr, 64,
        [&](ImFontAtlas* atlas) {
            ++fonts;
            atlas_seen = atlas;
        },
        [&](ImGuiStyle&, Style&) { ++styles; });
    EXPECT_EQ(fonts, 1);
    EXPECT_EQ(styles, 1);
    EXPECT_NE(atlas_seen, nullptr);
    EXPECT_EQ(drawer.order(), 64u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace kivo::ui
