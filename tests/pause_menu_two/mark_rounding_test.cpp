// The adjustment marks' product rounded to single precision before it is
// truncated: a factor whose single and double products of 10 and 20 steps
// fall on either side of a whole number, so that a double product would
// place the middle and upper marks one unit further right.
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "menu_world.h"

namespace pause_menu_two_test {
namespace mark_rounding_cases {

// 0.7 as a single is 0.699999988...: 10 and 20 times it are 7 and 14 in
// single precision but 6.99999988 and 13.9999998 in double.
constexpr float kSplitFactor = 0.7f;

float DoubleProductMark(int32_t value, float k) {
    return static_cast<float>(16 - static_cast<int32_t>(std::trunc(static_cast<double>(value + 10) * k)));
}

TEST(MarkRounding, TheProductIsRoundedToSingleBeforeItIsTruncated) {
    struct Case {
        int32_t value;
        float single_mark, double_mark;
    };
    for (const Case& c : {Case{-10, 16.0f, 16.0f}, Case{0, 9.0f, 10.0f}, Case{10, 2.0f, 3.0f}}) {
        ASSERT_EQ(MarkPosition(c.value, kSplitFactor), c.single_mark) << c.value;
        ASSERT_EQ(DoubleProductMark(c.value, kSplitFactor), c.double_mark) << c.value;
        MenuWorld w;
        w.Write<float>(pause_menu_two::level_nodes::kPositionFactor, kSplitFactor);
        const uint32_t node = w.Node(10, 0);
        w.Run(fn::kSetEntryFromLevel, node, static_cast<uint32_t>(c.value));
        EXPECT_EQ(w.Float(w.ChildOf(node, 3) + wd::kNodeX), c.single_mark) << c.value;
    }
}

TEST(MarkRounding, TheSubScreensRowsPlaceBothMarksFromTheSingleProduct) {
    MenuWorld w;
    w.PlacePause();
    w.Write<float>(pause_menu_two::level_nodes::kPositionFactor, kSplitFactor);
    const int32_t values[3] = {-10, 0, 10};
    for (uint32_t k = 0; k < 3; ++k) {
        w.Write<uint32_t>(w.At().block + ps::kAdjustments + 4 * k, static_cast<uint32_t>(values[k]));
        w.Write<uint32_t>(w.At().block + ps::kEditAdjustments + 4 * k, static_cast<uint32_t>(values[k]));
    }
    w.Run(fn::kShowAdjustValues);
    w.Run(fn::kShowAdjustMarkers);
    const uint32_t rows = w.Node(10, 0);
    const float expected[3] = {16.0f, 9.0f, 2.0f};
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t row = w.ChildOf(rows, 4 + k);
        EXPECT_EQ(w.Float(w.ChildOf(row, 2) + wd::kNodeX), expected[k]) << values[k];
        EXPECT_EQ(w.Float(w.ChildOf(row, 3) + wd::kNodeX), expected[k]) << values[k];
    }
}

}  // namespace mark_rounding_cases
}  // namespace pause_menu_two_test
