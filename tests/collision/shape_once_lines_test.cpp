// The shape natives' first-call lines: one per native, with the labels of
// the functions whose work a native does inline.
#include <gtest/gtest.h>

#include "collision/shapes.h"
#include "shape_fixture.h"
#include "support/once_log_child.h"

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

// Calls four shape functions twice over in a child whose log comes back as text, then counts the
// labels in it. The calls build on each other: the box constructed at kSource is the one placed
// into kBox, which is then translated and asked for a corner.
class ShapeOnceLines : public ShapeWorld {};

TEST_F(ShapeOnceLines, EachNativeLogsItsLabelOnceAndTheConstructorTheInlineOnes) {
    const std::string text = test_support::LogOfAChild("QEL_SHAPES_ONCE_LOG", "shapes-once", [this] {
        ph::WriteVec4(image_, kVectorA, {1, 2, 3, 0});
        ph::WriteVec4(image_, kVectorB, {4, 5, 6, 0});
        WriteMatrix(kMatrix, 0.6f, 0.8f, {1, 2, 3, 1});
        // The second round makes a repeated line visible: a native that logged on every call would
        // be counted twice.
        for (int twice = 0; twice < 2; ++twice) {
            PPCContext ctx = MakeContext(kEntryR1);
            ctx.r3 = kSource, ctx.r4 = kVectorA, ctx.r5 = kVectorB;
            sub_820BB188(ctx, image_.base());
            ctx = MakeContext(kEntryR1);
            ctx.r3 = kBox, ctx.r4 = kMatrix, ctx.r5 = kSource;
            sub_820B9C40(ctx, image_.base());
            ctx = MakeContext(kEntryR1);
            ctx.r3 = kBox, ctx.r4 = kVectorA;
            sub_820BA2F0(ctx, image_.base());
            ctx.r3 = kBox, ctx.r4 = 3;
            sub_820B9ED0(ctx, image_.base());
        }
    });
    const auto labels = test_support::NativeLabelCounts(text);
    // Six labels from four calls: Shape::Shape and BoxShape::SetCorners are not called directly
    // here, and their lines stand for work done inline.
    for (const char* label : {"sub_820BB188 BoxShape::BoxShape", "sub_820BB020 Shape::Shape",
                              "sub_820B99D0 BoxShape::SetCorners", "sub_820B9C40 BoxShape::Place",
                              "sub_820BA2F0 BoxShape::Translate", "sub_820B9ED0 BoxShape::Corner"}) {
        const auto found = labels.find(label);
        ASSERT_NE(found, labels.end()) << label;
        EXPECT_EQ(found->second, 1) << label;
    }
    EXPECT_LT(text.find("sub_820BB188 BoxShape::BoxShape"), text.find("sub_820BB020 Shape::Shape"));
    // Clone is not called above, so its label must be absent; a log that simply listed every
    // native would fail here.
    EXPECT_EQ(labels.count("sub_820BB218 BoxShape::Clone"), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test
