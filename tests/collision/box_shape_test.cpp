// The box shape: its construction, placement, translation and accessors in
// both forms, word for word including the temporaries of the title's frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "collision/shapes.h"
#include "shape_fixture.h"

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

// Lane by lane neither vector is the larger: kA leads on x and y, kB on z. A routine that sorted
// its inputs into minimum and maximum would therefore fail the tests. The w lanes, 9 and -7, are
// nonzero so that one leaking into a corner shows up where zero is expected.
constexpr Vec4 kA = {1.5f, 2.25f, -0.75f, 9.0f};
constexpr Vec4 kB = {-1.25f, 0.5f, 3.0f, -7.0f};

// The parameter is the form under test: false runs the translated body, true the native one, and
// both must meet the same expectations.
class BoxConstruction : public ShapeWorld, public testing::WithParamInterface<bool> {};

TEST_P(BoxConstruction, CornersComeFromTheTwoVectorsByTheBitsOfTheirNumber) {
    ScopedSwitch form{FLAGS_native_collision_storage_(), GetParam()};
    ph::WriteVec4(image_, kVectorA, kA);
    ph::WriteVec4(image_, kVectorB, kB);
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kBox;
    ctx.r4 = kVectorA;
    ctx.r5 = kVectorB;
    sub_820BB188(ctx, image_.base());
    EXPECT_EQ(ctx.r3, kBox);
    EXPECT_EQ(W(kBox), cl::kBoxVtable);
    // Bit k of the corner number chooses the source of lane k: set takes it from a, clear from b.
    // Corner 5 is binary 101, so x and z come from a and y from b, giving (1.5, 0.5, -0.75).
    for (uint32_t i = 0; i < 8; ++i) {
        for (uint32_t k = 0; k < 3; ++k)
            EXPECT_EQ(F(cl::Corner(kBox, i) + 4 * k), ((i >> k) & 1 ? kA : kB)[k]) << "corner " << i << " lane " << k;
        EXPECT_EQ(F(cl::Corner(kBox, i) + 12), kZero);
    }
    EXPECT_EQ(F(cl::Corner(kBox, 5) + 0), kA[0]);
    EXPECT_EQ(F(cl::Corner(kBox, 5) + 4), kB[1]);
    EXPECT_EQ(F(cl::Corner(kBox, 5) + 8), kA[2]);
    // Faces 0 to 2 through b along the axes, 3 to 5 through a reversed.
    for (uint32_t f = 0; f < 6; ++f) {
        // Faces f and f + 3 share an axis and point opposite ways. On x, face 0 has distance
        // -1.25, which is b's lane, and face 3 has -1.5, which is a's lane negated.
        const uint32_t axis = f % 3;
        const Vec4& point = f < 3 ? kB : kA;
        const float along = f < 3 ? kOne : kMinusOne;
        for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(F(cl::FaceNormal(kBox, f) + 4 * k), k == axis ? along : kZero);
        EXPECT_EQ(F(cl::FaceNormal(kBox, f) + 12), kZero);
        const float d = F(cl::Face(kBox, f));
        const float expected = along * point[axis] + kZero * (point[0] + point[1] + point[2] - point[axis]);
        EXPECT_NEAR(d, expected, 1e-5f) << "face " << f;
    }
    // The extent is b minus a with its sign kept, not a length: on x the difference is -1.25 - 1.5
    // = -2.75, so the half extent is negative here.
    EXPECT_EQ(F(kBox + cl::kBoxHalfExtents), (kB[0] - kA[0]) * kHalf);
    // Compared for equality, so the inverse has to be the rounded quotient itself; an estimate
    // close to it would not pass. The fourth lane is set to zero and is not an inverse of
    // anything.
    EXPECT_EQ(F(kBox + cl::kBoxInverseHalfExtents), kOne / F(kBox + cl::kBoxHalfExtents));
    EXPECT_EQ(F(kBox + cl::kBoxInverseHalfExtents + 12), kZero);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(W(kBox + cl::kBoxCacheWords + 4 * i), 0u);
    EXPECT_EQ(F(kBox + cl::kShapeRow0), kOne);
    EXPECT_EQ(F(kBox + cl::kShapeRow1 + 4), kOne);
    EXPECT_EQ(F(kBox + cl::kShapeRow2 + 4), kZero);
    EXPECT_EQ(F(kBox + cl::kShapeFriction), kFriction);
}

TEST_P(BoxConstruction, EqualVectorsGiveZeroExtentsAndTheQuotientOfOneByZero) {
    ScopedSwitch form{FLAGS_native_collision_storage_(), GetParam()};
    ph::WriteVec4(image_, kVectorA, kA);
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kBox;
    ctx.r4 = kVectorA;
    ctx.r5 = kVectorA;
    sub_820BB188(ctx, image_.base());
    for (uint32_t k = 0; k < 3; ++k) {
        // The bits are compared because a float comparison would also accept minus zero. The sign
        // matters: one divided by minus zero would give minus infinity in the next check.
        EXPECT_EQ(Bits(F(kBox + cl::kBoxHalfExtents + 4 * k)), 0u);
        EXPECT_EQ(F(kBox + cl::kBoxInverseHalfExtents + 4 * k), std::numeric_limits<float>::infinity());
    }
    EXPECT_EQ(Bits(F(kBox + cl::kShapeRadius)), 0u);
}

TEST_P(BoxConstruction, SetCornersOnAPlacedBoxResetsItsRowsAndCacheWords) {
    ScopedSwitch form{FLAGS_native_collision_storage_(), GetParam()};
    BuildBox(kBox, kA, kB);
    // Junk goes into the rows and cache words first, so the identity rows and zeros found
    // afterwards can only have been written by the call.
    for (uint32_t w = 0; w < 48; w += 4) image_.Write<uint32_t>(kBox + cl::kShapeRow0 + w, 0x5A5A5A5Au);
    for (uint32_t w = 0; w < 16; w += 4) image_.Write<uint32_t>(kBox + cl::kBoxCacheWords + w, 0xC0FFEE00u + w);
    image_.Write<float>(kBox + cl::kShapeParameter16, 77.0f);
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kBox;
    // Corner 7 has all three bits set and so holds a's lanes, corner 0 holds b's. Both inputs lie
    // inside the box being rewritten, so the corners must come out as they went in.
    ctx.r4 = cl::Corner(kBox, 7);  // its own corners, as the shape record passes them
    ctx.r5 = cl::Corner(kBox, 0);
    // The form is picked by this branch, since the routine has no override for the switch to act
    // on. The native takes its frame address explicitly, kSetCornersFrame below the entry r1, and
    // hands back the value for f1.
    if (GetParam()) {
        ctx.f1 = cl::BoxSetCorners(image_.base(), kBox, cl::Corner(kBox, 7), cl::Corner(kBox, 0),
                                   kEntryR1 - cl::kSetCornersFrame);
    } else {
        __imp__sub_820B99D0(ctx, image_.base());
    }
    for (uint32_t k = 0; k < 3; ++k)
        for (uint32_t lane = 0; lane < 4; ++lane)
            EXPECT_EQ(F(kBox + cl::kShapeRow0 + 16 * k + 4 * lane), lane == k ? kOne : kZero);
    for (uint32_t w = 0; w < 16; w += 4) EXPECT_EQ(W(kBox + cl::kBoxCacheWords + w), 0u);
    EXPECT_EQ(F(cl::Corner(kBox, 7)), kA[0]);
    EXPECT_EQ(F(cl::Corner(kBox, 0) + 8), kB[2]);
    // This field was given 77 before the call and is not part of the reset, so it must survive.
    EXPECT_EQ(F(kBox + cl::kShapeParameter16), 77.0f);
}

INSTANTIATE_TEST_SUITE_P(Forms, BoxConstruction, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Native" : "Translated"; });

// The seeded sweep: construction, placement and translation from the same
// image in both forms, with the vector routines native and translated.
class BoxSweep : public ShapeWorld, public testing::WithParamInterface<std::tuple<uint32_t, bool>> {
protected:
    void SetUp() override {
        // The switch is built here because its value comes from the test parameter. Held in a
        // member, it stays in force for the whole test body, not just for SetUp.
        vector_form_.emplace(FLAGS_native_vector_library_storage_(), std::get<1>(GetParam()));
    }
    std::optional<ScopedSwitch> vector_form_;
};

TEST_P(BoxSweep, ConstructionPlacementAndTranslationAgreeWordForWord) {
    // The draws depend on the seed alone, so the two vector settings of one seed start from the
    // same inputs. Adding or reordering a draw changes the inputs of every seed.
    SeededFloats values(std::get<0>(GetParam()));
    ph::WriteVec4(image_, kVectorA, values.NextVec());
    ph::WriteVec4(image_, kVectorB, values.NextVec());
    for (uint32_t k = 0; k < 16; ++k) image_.Write<float>(kMatrix + 4 * k, values.Next());
    ph::WriteVec4(image_, kPoint, values.NextVec());
    // The frames below r1 hold leftovers that a native must overwrite alike.
    for (uint32_t w = kEntryR1 - 0x400; w < kEntryR1; w += 4) image_.Write<uint32_t>(w, 0xDEAD0000u + w);

    PPCContext ctx = MakeContext(kEntryR1);
    ctx.fp_control |= 0x8040u;  // entered from vector code
    ctx.r3 = kSource;
    ctx.r4 = kVectorA;
    ctx.r5 = kVectorB;
    EXPECT_SAME_FORMS(image_, ctx, &sub_820BB188, FLAGS_native_collision_storage_(), ConstructFrames());

    // The placement and translation below need a finished box at kSource, so one is built in
    // image_ itself from the same two vectors.
    BuildBox(kSource, ph::ReadVec4(image_, kVectorA), ph::ReadVec4(image_, kVectorB));
    ctx.r3 = kBox;
    ctx.r4 = kMatrix;
    ctx.r5 = kSource;
    EXPECT_SAME_FORMS(image_, ctx, &sub_820B9C40, FLAGS_native_collision_storage_(), PlaceFrames());

    ctx.r3 = kSource;
    ctx.r4 = kPoint;
    EXPECT_SAME_FORMS(image_, ctx, &sub_820BA2F0, FLAGS_native_collision_storage_(), TranslateFrames());

    // SetCorners has no override: the native against the translated body.
    ctx.r3 = kSource;
    ctx.r4 = kPoint;
    // The first four floats of the matrix serve as the second corner vector.
    ctx.r5 = kMatrix;
    EXPECT_SAME_PHYSICS_FORMS(
        image_, ctx, [](PPCContext& c, uint8_t* base) { __imp__sub_820B99D0(c, base); },
        [](PPCContext& c, uint8_t* base) {
            // The context still carries the control bits set above, and the native body is called
            // directly here, so the wrapper clears flush mode before any arithmetic.
            guest::ClearFlushMode(c);
            c.f1 = cl::BoxSetCorners(base, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4),
                                     static_cast<uint32_t>(c.r5), static_cast<uint32_t>(c.r1) - cl::kSetCornersFrame);
            // BoxSetCorners returns only the f1 value, so the wrapper sets r3 to where the
            // translated body leaves it.
            c.r3 = static_cast<uint32_t>(c.r3 + cl::kShapeRow2);
        },
        SetCornersFrames());
}

// Range leaves out its upper end: seeds 1 to 40, each with both vector settings, make 80 cases.
INSTANTIATE_TEST_SUITE_P(Seeds, BoxSweep, testing::Combine(testing::Range(1u, 41u), testing::Bool()),
                         [](const auto& info) {
                             return "Seed" + std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "VectorsNative" : "VectorsTranslated");
                         });

class BoxPlacement : public ShapeWorld {
protected:
    void SetUp() override {
        BuildBox(kSource, kA, kB);
        // The squares of 0.6 and 0.8 add up to 1, so a rotation made of them keeps the normals at
        // unit length.
        WriteMatrix(kMatrix, 0.6f, 0.8f, {10.0f, -2.0f, 4.0f, 1.0f});
    }
    void Place() {
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kBox;
        ctx.r4 = kMatrix;
        ctx.r5 = kSource;
        sub_820B9C40(ctx, image_.base());
        EXPECT_EQ(ctx.r3, kBox + 96);
    }
};

TEST_F(BoxPlacement, NormalsComeFromTheMatrixRowsAndFarDistancesFromTheNearOnes) {
    // The source's own faces are garbage: placement must not read them.
    for (uint32_t w = 0; w < 192; w += 4) image_.Write<uint32_t>(cl::Face(kSource, 0) + w, 0x7FC0BEEFu);
    // The translated form has to go first: it asks for the kind once, and the native adds no call,
    // so the count reads 1 after both passes. In the other order the first check would find 0.
    for (bool native : {false, true}) {
        ScopedSwitch form{FLAGS_native_collision_storage_(), native};
        Place();
        // The translated placement asks the source's kind; the native knows it.
        EXPECT_EQ(fakes_.CallCount(kBoxKindFake), 1u);
        for (uint32_t k = 0; k < 3; ++k) {
            for (uint32_t lane = 0; lane < 3; ++lane) {
                EXPECT_EQ(W(cl::FaceNormal(kBox, k) + 4 * lane), W(kMatrix + 16 * k + 4 * lane));
                EXPECT_EQ(F(cl::FaceNormal(kBox, k + 3) + 4 * lane), F(kMatrix + 16 * k + 4 * lane) * kMinusOne);
            }
            const float extent = F(kSource + cl::kBoxHalfExtents + 4 * k);
            const float near = F(cl::Face(kBox, k));
            // The far distance is derived from the near one already stored, in double and then
            // narrowed to float. For an unturned box the two add up to b - a: on x, -1.25 + -1.5 =
            // -2.75.
            EXPECT_EQ(F(cl::Face(kBox, k + 3)), static_cast<float>(std::fma(double{extent}, double{kSpan}, -double{near})));
        }
        
    }
}

TEST_F(BoxPlacement, ASourceThatIsNoBoxIsDeclinedWithNothingWritten) {
    image_.Write<uint32_t>(kSource, cl::kShapeVtable);
    // A marker in the stack area below r1: declining must come before any temporary is stored, not
    // just before the box is touched.
    image_.Write<uint32_t>(kEntryR1 - 100, 0x12345678u);
    const GuestImage before = image_.Clone();
    float f1_left = 0.0f;
    EXPECT_FALSE(cl::BoxPlace(image_.base(), kBox, kMatrix, kSource, kEntryR1 - cl::kPlaceFrame, f1_left));
    EXPECT_EQ(std::memcmp(image_.base() + kBox, before.base() + kBox, cl::kBoxSize), 0);
    EXPECT_EQ(W(kEntryR1 - 100), 0x12345678u);
    // Through the override the translated placement runs, the same for both.
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kBox;
    ctx.r4 = kMatrix;
    ctx.r5 = kSource;
    EXPECT_SAME_FORMS(image_, ctx, &sub_820B9C40, FLAGS_native_collision_storage_(), PlaceFrames());
    // One question from each of the two runs, so the direct BoxPlace call above must have asked
    // none.
    EXPECT_EQ(fakes_.CallsTo(kShapeKindFake).size(), 2u);
}

TEST_F(BoxPlacement, TranslationMovesEveryDistanceByItsNormalsDotAndLeavesNormals) {
    Place();
    ph::WriteVec4(image_, kPoint, {0.5f, -1.5f, 2.0f, 0.0f});
    for (bool native : {false, true}) {
        // Each form moves its own clone, while image_ keeps the box as placed and supplies the
        // values from before the move.
        const GuestImage copy = image_.Clone();
        ScopedSwitch form{FLAGS_native_collision_storage_(), native};
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kBox;
        ctx.r4 = kPoint;
        sub_820BA2F0(ctx, copy.base());
        EXPECT_EQ(ctx.r3, kBox + 48);
        for (uint32_t f = 0; f < 6; ++f) {
            const uint32_t normal = cl::FaceNormal(kBox, f);
            EXPECT_EQ(ph::ReadWords4(copy, normal), Words(normal));
            const float dot = F(normal) * 0.5f + F(normal + 4) * -1.5f + F(normal + 8) * 2.0f;
            EXPECT_NEAR(copy.Read<float>(cl::Face(kBox, f)), F(cl::Face(kBox, f)) + dot, 1e-4f) << "face " << f;
            // The dot of the last face is what stays in f1, so the faces must be worked through
            // with number 5 last.
            if (f == 5) {
                EXPECT_NEAR(ctx.f1, dot, 1e-5);
            }
        }
        for (uint32_t i = 0; i < 8; ++i)
            EXPECT_EQ(copy.Read<float>(cl::Corner(kBox, i) + 4), F(cl::Corner(kBox, i) + 4) + -1.5f);
    }
}

// A vector that the translation itself moves (a corner, a normal, the
// centre, words just below the box) is read again after each move, and one
// at the top of guest memory wraps lane by lane: both forms alike.
TEST_F(BoxPlacement, TranslationByAVectorItMovesOrAtTheTopOfMemoryMatches) {
    Place();
    // Lanes are read one word at a time, so a vector may straddle an edge. At kBox - 8, x and y
    // are the two floats written below the box and z is the box's own first word. At 0xFFFFFFF8, x
    // is 0.25, y is -0.5 and z wraps to address 0 for 1.75.
    const struct {
        const char* name;
        uint32_t vector;
    } kCases[] = {
        {"a corner", cl::Corner(kBox, 2)},      {"a face normal", cl::FaceNormal(kBox, 1)},
        {"the centre", kBox + cl::kShapeCenter}, {"overlapping the box's start", kBox - 8},
        {"the last word of the box", kBox + cl::kBoxSize - 4}, {"the top of guest memory", 0xFFFFFFF8u},
    };
    image_.Write<float>(0xFFFFFFF8u, 0.25f);
    image_.Write<float>(0xFFFFFFFCu, -0.5f);
    image_.Write<float>(0x00000000u, 1.75f);
    image_.Write<float>(kBox - 8, 0.125f);
    image_.Write<float>(kBox - 4, -2.5f);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kBox;
        ctx.r4 = c.vector;
        EXPECT_SAME_FORMS(image_, ctx, &sub_820BA2F0, FLAGS_native_collision_storage_(), TranslateFrames());
    }
}

// Of two NaNs the distance's payload survives the sum, and of a NaN normal
// and a NaN vector the normal's survives the dot: the operand order shows.
TEST_F(BoxPlacement, TranslationKeepsTheOperandOrderOfTwoNaNs) {
    Place();
    // The NaNs are written as words to keep their payloads exact. Each distance, the vector's x
    // and y and one normal lane of face 4 get different ones, so the surviving payload tells which
    // operand came first.
    for (uint32_t f = 0; f < 6; ++f) image_.Write<uint32_t>(cl::Face(kBox, f), 0x7FC12345u);
    image_.Write<uint32_t>(cl::FaceNormal(kBox, 4) + 4, 0x7FC00BADu);
    image_.Write<uint32_t>(kPoint + 0, 0xFFC00001u);
    image_.Write<uint32_t>(kPoint + 4, 0xFFC00002u);
    image_.Write<float>(kPoint + 8, 2.0f);
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kBox;
    ctx.r4 = kPoint;
    EXPECT_SAME_FORMS(image_, ctx, &sub_820BA2F0, FLAGS_native_collision_storage_(), TranslateFrames());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test
