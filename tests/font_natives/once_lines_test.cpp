// The font natives' first-call lines: each logs "native running (game):
// <label>" once per process at the point its label stands for, the line
// glyphs only for a justified line. Run in a child, which starts with no
// line logged.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "font_fixture.h"
#include "qel_pch.h"
#include "strings_and_font/font.h"
#include "support/once_log_child.h"

namespace font_natives_test {
namespace {

class FontOnceLines : public FontTest {};

TEST_P(FontOnceLines, EachLogsItsLabelOnce) {
    // One variable per child: the child runs this body again and must find
    // its own file's name.
    const auto run = [this](bool justify) {
        const char* variable = justify ? "QEL_FONT_NATIVES_ONCE_LOG_JUSTIFIED" : "QEL_FONT_NATIVES_ONCE_LOG";
        return test_support::LogOfAChild(variable, "font-natives", [this, justify] {
            Style s;
            s.align = justify ? 3 : 1;
            WriteStyle(s);
            WriteText(u"AB\nW");
            for (int round = 0; round < 3; ++round) {
                strings_and_font::FontTextWidth(image_.base(), at_.font, at_.style, at_.text);
                strings_and_font::FontLineX(image_.base(), at_.font, at_.text);
                strings_and_font::FontLineY(image_.base(), at_.font, 2, 1, 0.0);
            }
        });
    };
    const std::map<std::string, int> centred = test_support::NativeLabelCounts(run(false));
    const std::map<std::string, int> expected = {
        {"sub_82108368 Font::SetParams", 1}, {"sub_82108B30 Font::TextWidth", 1}, {"sub_82108FE0 Font::LineX", 1},
        {"sub_82108458 Font::LineWidth", 1}, {"sub_82108568 Font::LineY", 1}};
    EXPECT_EQ(centred, expected);
    std::map<std::string, int> justified = expected;
    justified["sub_82108810 Font::LineGlyphs"] = 1;
    EXPECT_EQ(test_support::NativeLabelCounts(run(true)), justified);
}

INSTANTIATE_TEST_SUITE_P(OneSet, FontOnceLines, testing::Values(ConstantSet::kPlausible), SetName);

}  // namespace
}  // namespace font_natives_test
