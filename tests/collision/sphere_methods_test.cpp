// The shape base class's own virtual methods, which serve a plain shape as a
// sphere: point and segment tests, placement, translation and the copying of
// cache words, with the vector routines native and translated.
#include <gtest/gtest.h>

#include <cmath>

#include "shape_fixture.h"

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

// The sphere occupies the address the fixture uses for its box; the constructor below overwrites
// the vtable word there so that the base class's methods apply.
constexpr uint32_t kSphere = kBox;
constexpr uint32_t kRecord = kScratch + 0x3000u;
// The two endpoints lie 16 bytes apart, exactly one Vec4, so writing one leaves the other alone.
constexpr uint32_t kStart = kScratch + 0x3100u;
constexpr uint32_t kEnd = kScratch + 0x3110u;
constexpr uint32_t kFakeVtable = kScratch + 0x3800u;
constexpr uint32_t kKind = 0x82FF0100u, kCount = 0x82FF0200u, kSet = 0x82FF0300u, kGet = 0x82FF0400u;

class SphereMethods : public ShapeWorld, public testing::WithParamInterface<bool> {
protected:
    SphereMethods() {
        // The segment test's constants with their meaning, so that roots can be checked.
        ph::WriteK(image_, cl::kOneConstant, 1.0f);
        ph::WriteK(image_, cl::kZeroConstant, 0.0f);
        ph::WriteK(image_, cl::kSpanConstant, 2.0f);   // S
        ph::WriteK(image_, 0x820021F8u, 4.0f);         // F
        ph::WriteK(image_, cl::kHalfConstant, 0.5f);   // H
        ph::WriteK(image_, 0x82002B08u, 1.0e-6f);      // E
        image_.Write<uint32_t>(kSphere, cl::kShapeVtable);
        ph::WriteVec4(image_, kSphere + cl::kShapeCenter, {1.0f, 2.0f, 3.0f, 0.0f});
        image_.Write<float>(kSphere + cl::kShapeRadius, 2.0f);
        // A pattern no expected result contains: a miss must leave all four words as they are,
        // while a hit replaces them.
        for (uint32_t w = 0; w < 16; w += 4) image_.Write<uint32_t>(kRecord + w, 0xAAAAAAAAu);
    }
    // The switch is held in a member so that it lasts through the test body instead of ending with
    // SetUp.
    void SetUp() override { vector_form_.emplace(FLAGS_native_vector_library_storage_(), GetParam()); }

    // Calls the point test with the shape in r3 and the point's guest address in r4; the answer is
    // the low half of r3.
    uint32_t Contains(const Vec4& point) {
        ph::WriteVec4(image_, kPoint, point);
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kSphere;
        ctx.r4 = kPoint;
        sub_820B95F8(ctx, image_.base());
        return static_cast<uint32_t>(ctx.r3);
    }
    // The record is not refilled between calls, so a check that a miss left it alone is only good
    // before the first hit in a test.
    uint32_t Segment(const Vec4& start, const Vec4& end) {
        ph::WriteVec4(image_, kStart, start);
        ph::WriteVec4(image_, kEnd, end);
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kSphere;
        ctx.r4 = kRecord;
        ctx.r5 = kStart;
        ctx.r6 = kEnd;
        sub_820B9680(ctx, image_.base());
        return static_cast<uint32_t>(ctx.r3);
    }
    std::optional<ScopedSwitch> vector_form_;
};

// The comparison is strict: y = 4 is exactly 2 from the centre's y = 2, the radius, and counts as
// outside, while 3.99 is inside. A NaN distance fails the comparison and so answers outside.
TEST_P(SphereMethods, APointOnTheSurfaceIsOutsideAndANaNDistanceToo) {
    EXPECT_EQ(Contains({1.0f, 4.0f, 3.0f, 0.0f}), 0u);
    EXPECT_EQ(Contains({1.0f, 3.99f, 3.0f, 0.0f}), 1u);
    EXPECT_EQ(Contains({std::nanf(""), 2.0f, 3.0f, 0.0f}), 0u);
}

// The segment runs 8 units along y from -2 and the surface is crossed at y = 0 and y = 4, so the
// parameters are 2/8 = 0.25 and 6/8 = 0.75.
TEST_P(SphereMethods, ASegmentThroughTheCentreEntersAndLeavesAtItsRoots) {
    EXPECT_EQ(Segment({1.0f, -2.0f, 3.0f, 0.0f}, {1.0f, 6.0f, 3.0f, 0.0f}), 1u);
    EXPECT_EQ(W(kRecord + 0), 0xFFFFFFFFu);
    EXPECT_EQ(W(kRecord + 4), 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(F(kRecord + 8), 0.25f);
    EXPECT_FLOAT_EQ(F(kRecord + 12), 0.75f);
}

// The roots are not clamped to the segment: from y = 1.5 with length 1, the surface at 0 and 4
// gives -1.5 and 2.5. A caller must not take the parameters of a hit to lie within 0 to 1.
TEST_P(SphereMethods, ASegmentInsideTheSphereIsAHitWithParametersOutsideIt) {
    EXPECT_EQ(Segment({1.0f, 1.5f, 3.0f, 0.0f}, {1.0f, 2.5f, 3.0f, 0.0f}), 1u);
    EXPECT_LT(F(kRecord + 8), 0.0f);
    EXPECT_GT(F(kRecord + 12), 1.0f);
}

TEST_P(SphereMethods, ASegmentEndingBeforeTheSphereMissesAndLeavesTheRecord) {
    // The sphere begins at y = 0, 9 units from the start of a segment 4 long, so the entry root is
    // 9/4 = 2.25, past the end.
    EXPECT_EQ(Segment({1.0f, -9.0f, 3.0f, 0.0f}, {1.0f, -5.0f, 3.0f, 0.0f}), 0u);
    for (uint32_t w = 0; w < 16; w += 4) EXPECT_EQ(W(kRecord + w), 0xAAAAAAAAu);
    // Both roots are negative here, -5/11 and -9/11.
    EXPECT_EQ(Segment({1.0f, 9.0f, 3.0f, 0.0f}, {1.0f, 20.0f, 3.0f, 0.0f}), 0u);  // behind the start
    // The line stays 8 units from the centre in x, so there is no real root.
    EXPECT_EQ(Segment({9.0f, -9.0f, 3.0f, 0.0f}, {9.0f, 9.0f, 3.0f, 0.0f}), 0u);  // passing by
}

// A segment of no length cannot stand in for the point test: the second one lies 7 units from the
// centre of a sphere of radius 2 and still answers 1.
TEST_P(SphereMethods, CoincidentPointsAreDecidedByTheirZeroParameters) {
    // B is zero: BB is raised to E, both roots are zeros; inside, neither
    // rejection applies.
    EXPECT_EQ(Segment({1.0f, 2.5f, 3.0f, 0.0f}, {1.0f, 2.5f, 3.0f, 0.0f}), 1u);
    EXPECT_EQ(std::fabs(F(kRecord + 8)), 0.0f);
    EXPECT_EQ(std::fabs(F(kRecord + 12)), 0.0f);
    // Outside too: q and k are zeros whatever c is, so the discriminant is
    // a zero and with Z = 0 neither rejection applies.
    EXPECT_EQ(Segment({1.0f, 9.0f, 3.0f, 0.0f}, {1.0f, 9.0f, 3.0f, 0.0f}), 1u);
}

// The opposite of the point test's answer for NaN: a rejection needs a comparison to hold, and
// none does with NaN, so the segment passes as a hit.
TEST_P(SphereMethods, ANaNSegmentIsAHitWithNaNParameters) {
    EXPECT_EQ(Segment({std::nanf(""), 0.0f, 3.0f, 0.0f}, {1.0f, 6.0f, 3.0f, 0.0f}), 1u);
    EXPECT_TRUE(std::isnan(F(kRecord + 8)));
    EXPECT_TRUE(std::isnan(F(kRecord + 12)));
}

TEST_P(SphereMethods, PlacementMovesTheCentreAndRowsAndKeepsTheRadius) {
    WriteMatrix(kMatrix, 0.6f, 0.8f, {10.0f, 20.0f, 30.0f, 1.0f});
    // A radius unlike the source's 2, so that a copied radius would show.
    image_.Write<float>(kOther + cl::kShapeRadius, 7.0f);
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kOther;
    ctx.r4 = kMatrix;
    ctx.r5 = kSphere;
    sub_820B97D8(ctx, image_.base());
    EXPECT_FLOAT_EQ(F(kOther + cl::kShapeCenter + 0), 1.0f * 0.8f + 3.0f * 0.6f + 10.0f);
    EXPECT_FLOAT_EQ(F(kOther + cl::kShapeCenter + 4), 22.0f);
    EXPECT_FLOAT_EQ(F(kOther + cl::kShapeCenter + 8), -0.6f + 3.0f * 0.8f + 30.0f);
    EXPECT_EQ(F(kOther + cl::kShapeRadius), 7.0f);
    // The rows are compared as words, so they must be copied bit for bit; only the fourth lane is
    // set to 0.
    for (uint32_t k = 0; k < 3; ++k) {
        for (uint32_t lane = 0; lane < 3; ++lane)
            EXPECT_EQ(W(kOther + cl::kShapeRow0 + 16 * k + 4 * lane), W(kMatrix + 16 * k + 4 * lane));
        EXPECT_EQ(F(kOther + cl::kShapeRow0 + 16 * k + 12), 0.0f);
    }
}

TEST_P(SphereMethods, TranslationMovesOnlyTheCentre) {
    ph::WriteVec4(image_, kPoint, {0.5f, -1.0f, 2.0f, 9.0f});
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kSphere;
    ctx.r4 = kPoint;
    sub_820B9650(ctx, image_.base());
    // The w lane ends as 1, neither the old 0 nor the sum 0 + 9.
    EXPECT_EQ(ph::ReadVec4(image_, kSphere + cl::kShapeCenter), (Vec4{1.5f, 1.0f, 5.0f, 1.0f}));
    EXPECT_EQ(F(kSphere + cl::kShapeRadius), 2.0f);
}

TEST_P(SphereMethods, CopyingCacheWordsGoesThroughTheSlots) {
    for (uint32_t slot : {4u, 19u, 20u, 21u}) {
        const uint32_t fake = slot == 4 ? kKind : slot == 19 ? kCount : slot == 20 ? kSet : kGet;
        image_.Write<uint32_t>(kFakeVtable + 4 * slot, fake);
    }
    // Both shapes share one vtable, so only r3 at entry tells which of them a call was made on.
    image_.Write<uint32_t>(kSphere, kFakeVtable);
    image_.Write<uint32_t>(kOther, kFakeVtable);
    // Captured by reference below, so that the later change to 0 alters what the bound fake
    // answers.
    uint32_t count = 3;
    fakes_.Bind(kKind, [](PPCContext& c, uint8_t*) { c.r3 = 0; });
    fakes_.Bind(kCount, [&count](PPCContext& c, uint8_t*) { c.r3 = count; });
    // The answer carries its index, so each value seen by the setter shows which get it came from.
    fakes_.Bind(kGet, [](PPCContext& c, uint8_t*) { c.r3 = 0x100u + static_cast<uint32_t>(c.r4); });
    fakes_.Bind(kSet);
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kSphere;
    ctx.r4 = kOther;
    sub_820B98B0(ctx, image_.base());
    const auto sets = fakes_.CallsTo(kSet);
    ASSERT_EQ(sets.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sets[i].at_entry.r3, kSphere);
        EXPECT_EQ(sets[i].at_entry.r4, i);
        EXPECT_EQ(sets[i].at_entry.r5, 0x100u + i);
    }
    EXPECT_EQ(fakes_.CallsTo(kGet)[1].at_entry.r3, kOther);
    EXPECT_EQ(fakes_.CallCount(kKind), 2u);

    count = 0;  // a count of 0: the two kinds and the count only
    ctx.r3 = kSphere;
    ctx.r4 = kOther;
    sub_820B98B0(ctx, image_.base());
    // Call counts accumulate over both copies: two kinds and one count from each, and the three
    // sets from the first alone.
    EXPECT_EQ(fakes_.CallCount(kKind), 4u);
    EXPECT_EQ(fakes_.CallCount(kCount), 2u);
    EXPECT_EQ(fakes_.CallCount(kSet), 3u);
}

TEST_P(SphereMethods, TheSmallAccessorsAnswerTheirAddresses) {
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kSphere;
    sub_820B97C0(ctx, image_.base());
    EXPECT_EQ(ctx.r3, kSphere + 48);
    sub_820B9950(ctx, image_.base());
    EXPECT_EQ(ctx.r3, cl::kDefaultCenter);
    sub_820B9960(ctx, image_.base());
    EXPECT_EQ(ctx.r3, 0x826C2DA0u);
    ctx.r3 = kSphere;
    // One third is not exact in either width, so this shows the double in f1 being rounded to
    // single when stored.
    ctx.f1 = 1.0 / 3.0;
    sub_820B97D0(ctx, image_.base());
    EXPECT_EQ(F(kSphere + cl::kShapeRadius), 1.0f / 3.0f);
    ph::WriteVec4(image_, kPoint, {5.0f, 6.0f, 7.0f, 8.0f});
    // Only r4 is set here; r3 must still name the sphere after the radius setter.
    ctx.r4 = kPoint;
    sub_820B97C8(ctx, image_.base());
    // All four lanes are taken as given, w included, unlike the translation, which leaves w at 1.
    EXPECT_EQ(ph::ReadVec4(image_, kSphere + cl::kShapeCenter), (Vec4{5.0f, 6.0f, 7.0f, 8.0f}));
    image_.Write<uint32_t>(kSphere, cl::kBoxVtable);
    ctx.r3 = kSphere;
    sub_820B9C30(ctx, image_.base());
    EXPECT_EQ(W(kSphere), cl::kShapeVtable);
}

// Scale applies before translation: x is 1 * 2 + 10 = 12, where the other order would give 22. The
// radius stays 2 and is not scaled to 4.
TEST_P(SphereMethods, TransformMovesTheCentreAndLeavesTheRadius) {
    constexpr uint32_t kTransform = kScratch + 0x3400u;
    ph::WriteVec4(image_, kTransform, {0.0f, 0.0f, 0.0f, 1.0f});  // no rotation
    ph::WriteVec4(image_, kTransform + 16, {10.0f, -20.0f, 30.0f, 0.0f});
    image_.Write<float>(kTransform + 32, 2.0f);
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kSphere;
    ctx.r4 = kTransform;
    sub_820B9970(ctx, image_.base());
    EXPECT_FLOAT_EQ(F(kSphere + cl::kShapeCenter + 0), 12.0f);
    EXPECT_FLOAT_EQ(F(kSphere + cl::kShapeCenter + 4), -16.0f);
    EXPECT_FLOAT_EQ(F(kSphere + cl::kShapeCenter + 8), 36.0f);
    EXPECT_EQ(F(kSphere + cl::kShapeRadius), 2.0f);
}

// Runs each test once per vector form, false for translated and true for native.
INSTANTIATE_TEST_SUITE_P(VectorForms, SphereMethods, testing::Bool(),
                         [](const auto& info) { return info.param ? "VectorsNative" : "VectorsTranslated"; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test
