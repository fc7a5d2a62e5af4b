// The collision shape record: set-up, the per-tick placement with its motion
// and bounds, translation, the copies' accessors and the teardown, each
// translated form against its native one on copies of one image, the guest
// stack below r1 included (only back chains, LR words and register saves
// masked), and what the words mean.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "car_physics/collision_shape_init.h"
#include "collision/collision_shape.h"
#include "collision/shapes.h"
#include "memory/native_heap.h"
#include "shape_fixture.h"
#include "support/fresh_heap.h"
#include "support/once_log_child.h"

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::ScratchMask;

// As the tests address it, the record spans 116 bytes: the shape at +0, the previous copy at +4,
// the current copy at +8, the bounds' low vector at +16 and high vector at +32, then four motion
// rows from +48, so row 3 starts at +96. The next scratch item lies 0x100 bytes on and stays clear
// of it.
constexpr uint32_t kRecord = kScratch + 0x3000u;
constexpr uint32_t kTranslation = kScratch + 0x3100u;
constexpr uint32_t kPlain = kScratch + 0x3200u;  // a plain Shape (a sphere)

// The box's slots that the record calls, and the title's identity matrix.
constexpr uint32_t kSlots[][2] = {{0, 0x820BB140}, {5, 0x820BB218}, {9, 0x820B9C40}, {10, 0x820BA2F0}, {22, 0x820BAA50}};

// Gives the record tests a guest world in which both forms can run: the translated code reaches
// the box's methods through vtable words, so those words and the lookup table must be filled
// before a record is placed, set up or destroyed.
class ShapeRecordWorld : public ShapeWorld {
protected:
    ShapeRecordWorld() {
        // Shape's own vtable takes the same functions as the box's, so an object whose vtable word
        // a test turns into Shape's still has callable slots. A slot is one 4-byte word: slot 22
        // sits at byte 88.
        for (const auto& [slot, function] : kSlots) {
            image_.Write<uint32_t>(cl::kBoxVtable + 4 * slot, function);
            image_.Write<uint32_t>(cl::kShapeVtable + 4 * slot, function);
        }
        // An indirect call carries only a guest address; these entries tie the addresses written
        // into the slots above to their host functions.
        image_.PlaceInLookupTable(0x820BB140, &sub_820BB140);
        image_.PlaceInLookupTable(0x820BB218, &sub_820BB218);
        image_.PlaceInLookupTable(0x820B9C40, &sub_820B9C40);
        image_.PlaceInLookupTable(0x820BA2F0, &sub_820BA2F0);
        image_.PlaceInLookupTable(0x820BAA50, &sub_820BAA50);
        // The identity: no word what an identity holds.
        for (uint32_t k = 0; k < 16; ++k) image_.Write<uint32_t>(ph::kIdentity + 4 * k, 0x3F100000u + 0x1000u * k);
        // The source's extents differ on all axes and in sign, so a swapped axis or corner changes
        // words.
        BuildBox(kSource, {1.5f, 0.75f, -2.25f, 0.0f}, {-1.25f, -0.5f, 2.0f, 0.0f});
        // Replaces whatever radius the box was built with. The bounds tests repeat 2.75 as a
        // literal, so the two must change together.
        image_.Write<float>(kSource + cl::kShapeRadius, 2.75f);
    }

    // A placed record: the shape, two box copies placed at two matrices, a
    // height offset and motion words that the placement must overwrite.
    void LayOutRecord(float height_offset) {
        // The two copies differ in one extent each, so words taken from the wrong copy can be told
        // apart.
        BuildBox(kBox, {1.0f, 1.0f, 1.0f, 0.0f}, {-1.0f, -1.0f, -1.0f, 0.0f});
        BuildBox(kOther, {2.0f, 1.0f, 1.0f, 0.0f}, {-1.0f, -3.0f, -1.0f, 0.0f});
        image_.Write<uint32_t>(kRecord + cl::kRecordShape, kSource);
        // A placement swaps the copies: the old previous one is placed anew and becomes current.
        // After one call kBox is the current copy, after two it is the previous one again.
        image_.Write<uint32_t>(kRecord + cl::kRecordPrevious, kBox);
        image_.Write<uint32_t>(kRecord + cl::kRecordCurrent, kOther);
        // Marks +16 to +108 with words that carry their own offset, such as 0x5A00001C at +28. A
        // word that still holds its mark was not written; the bounds test relies on this.
        for (uint32_t k = 16; k < 112; k += 4) image_.Write<uint32_t>(kRecord + k, 0x5A000000u + k);
        image_.Write<float>(kRecord + cl::kRecordHeightOffset, height_offset);
        for (uint32_t i = 0; i < 4; ++i) {
            // Cache words tell their origin: 0xB... came from kBox, 0xC... from kOther.
            image_.Write<uint32_t>(kBox + cl::kBoxCacheWords + 4 * i, 0xB0000000u + i);
            image_.Write<uint32_t>(kOther + cl::kBoxCacheWords + 4 * i, 0xC0000000u + i);
        }
    }

    // Runs one form directly on the fixture's image and leaves its results there, for tests that
    // read values afterwards. The comparing helpers work on copies, so they leave nothing to read.
    void Run(PPCFunc* function, PPCContext& ctx, bool native) {
        ScopedSwitch form{FLAGS_native_collision_storage_(), native};
        function(ctx, image_.base());
    }
};

// The frames below a call of CollisionShape::Place at the entry r1.
ScratchMask PlaceTickFrames() {
    // A frame is given as its depth below the entry r1, its size and the bytes of register saves.
    // Functions that Place calls one after another share one depth, since they reuse the same
    // stack; Shape's copy constructor runs inside BoxShape's and so lies 112 bytes deeper.
    constexpr uint32_t kDepth = cl::kRecordPlaceFrame;
    ScratchMask mask = ph::FrameWords(kEntryR1, {
                                                    {0, cl::kRecordPlaceFrame, 24},
                                                    {kDepth, 112, 16},                  // BoxShape(const&)
                                                    {kDepth + 112, 112, 16},            // Shape(const&)
                                                    {kDepth, cl::kPlaceFrame, 24},      // BoxShape::Place
                                                    {kDepth, cl::kUpdateMotionFrame, 24},
                                                    {kDepth, 96, 8},                    // UpdateBounds
                                                });
    // The corner set-up has nested frames of its own; its ranges are added at the depth of Place's
    // callees.
    for (const auto& range : SetCornersFrames(kDepth).ranges) mask.ranges.push_back(range);
    return mask;
}

ScratchMask SetUpFrames() {
    // The clone, the placement, the bounds and the deleting destructor all run directly under the
    // set-up and share its depth. Only the register-save sizes differ, which is why the 96-byte
    // frame is listed twice.
    constexpr uint32_t kDepth = cl::kRecordSetUpFrame;
    ScratchMask mask = ph::FrameWords(kEntryR1, {
                                                    {0, cl::kRecordSetUpFrame, 32},
                                                    {kDepth, cl::kCloneFrame, 8},
                                                    {kDepth, cl::kPlaceFrame, 24},
                                                    {kDepth, 96, 8},   // UpdateBounds
                                                    {kDepth, 96, 16},  // the deleting destructor
                                                });
    // Construction happens inside the clone call, hence the clone's frame is added to the depth.
    for (const auto& range : ConstructFrames(kDepth + cl::kCloneFrame).ranges) mask.ranges.push_back(range);
    return mask;
}

// A placement for tick t: a turn about y, a drift, and now and then a
// seeded edge value in the translation.
void WriteTick(uint8_t* base, uint32_t t, SeededFloats& seeded) {
    // For t = 10 the angle is 0.7 and the drift is (5, seeded, -1.25), because 10 % 7 is 3. Only
    // such ticks draw from the generator, so both forms must go through the ticks in the same
    // order to see the same values.
    const float angle = 0.07f * static_cast<float>(t);
    const Vec4 drift = {0.5f * t, t % 7 == 3 ? seeded.Next() : 0.25f, -0.125f * t, 0.0f};
    const float rows[16] = {std::cos(angle), 0.0f, -std::sin(angle), 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                            std::sin(angle), 0.0f, std::cos(angle), 0.0f, drift[0], drift[1], drift[2], 1.0f};
    // Even ticks write the matrix at kMatrix, odd ones 0x40 bytes further; the caller must pass
    // the same address in r4. Guest memory is big-endian, hence store_be.
    for (uint32_t k = 0; k < 16; ++k) guest::store_be<float>(base, kMatrix + 0x40 * (t % 2) + 4 * k, rows[k]);
}

// A NaN offset compares unequal to kZero and so takes the lowered path, like 0.375.
struct OffsetCase {
    const char* name;
    float offset;  // the height offset; kZero places straight from the shape
};

class PlaceSequence : public ShapeRecordWorld, public testing::WithParamInterface<OffsetCase> {};

// 100 ticks with the matrices written between the calls: every word the
// same, the 608-byte frame's temporaries (the lowered copy) included.
TEST_P(PlaceSequence, HundredTicksLeaveTheSameWordsOnBothForms) {
    LayOutRecord(GetParam().offset);
    // Builds the whole sequence as one callable per form. The generator is created inside it, so
    // both forms start from seed 43 and receive identical matrices.
    auto ticks = [this](bool native) {
        return [native](PPCContext& ctx, uint8_t* base) {
            ScopedSwitch form{FLAGS_native_collision_storage_(), native};
            SeededFloats seeded(43);
            const PPCContext entry = ctx;
            for (uint32_t t = 0; t < 100; ++t) {
                WriteTick(base, t, seeded);
                // The registers go back to their entry state before each call, so what one tick
                // leaves in r3 or r4 does not become the next tick's argument. The guest memory
                // does carry over: every placement starts from the copies the last one swapped.
                ctx = entry;
                ctx.r3 = kRecord;
                ctx.r4 = kMatrix + 0x40 * (t % 2);
                sub_820BB758(ctx, base);
            }
        };
    };
    PPCContext ctx = MakeContext(kEntryR1);
    // Set before the forms are run, so both compute under the same floating-point control.
    ctx.fp_control |= 0x8040u;
    EXPECT_SAME_PHYSICS_FORMS(image_, ctx, ticks(false), ticks(true), PlaceTickFrames());
}

INSTANTIATE_TEST_SUITE_P(Offsets, PlaceSequence,
                         testing::Values(OffsetCase{"AtZ", kZero}, OffsetCase{"AtAValue", 0.375f},
                                         OffsetCase{"AtNaN", std::numeric_limits<float>::quiet_NaN()}),
                         [](const auto& info) { return std::string(info.param.name); });

// One placement at seeded matrices and height offsets, edge values (signed
// zeros, denormals, infinities, NaNs) among them: the same words, scratch
// included.
TEST_F(ShapeRecordWorld, PlaceSweepOverSeededMatricesAndOffsets) {
    // The generator lives outside the loop, so the rounds draw different values, while the fixed
    // seed makes a failing round repeatable.
    SeededFloats seeded(2026);
    for (int round = 0; round < 32; ++round) {
        SCOPED_TRACE(round);
        // Rounds 0, 3, 6 and so on place straight from the shape; the others draw an offset, which
        // nearly always means the lowered path.
        LayOutRecord(round % 3 == 0 ? kZero : seeded.Next());
        // These rows are arbitrary and need not form a rotation. The test asks only that both
        // forms leave the same words, not that the placement makes sense.
        for (uint32_t row = 0; row < 4; ++row) ph::WriteVec4(image_, kMatrix + 16 * row, seeded.NextVec());
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kRecord;
        ctx.r4 = kMatrix;
        // Odd rounds run with the extra control bits, even rounds without them, so both settings
        // are covered.
        ctx.fp_control |= round % 2 ? 0x8040u : 0u;
        const auto outcome = test_support::RunBothForms(image_, ctx, &sub_820BB758, FLAGS_native_collision_storage_(),
                                                        PlaceTickFrames());
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    }
}

// Placing twice at one matrix: both copies hold that placement, the motion's
// translation D is 0 and row 3 is c - c.R.
TEST_F(ShapeRecordWorld, PlacingTwiceAtOneMatrixLeavesNoTranslation) {
    LayOutRecord(kZero);
    // 0.6 and 0.8 square to 0.36 and 0.64, which add up to 1, as a turn without scaling needs. The
    // identity check on the motion below depends on it.
    WriteMatrix(kMatrix, 0.6f, 0.8f, {3.0f, -1.0f, 5.0f, 1.0f});
    // One call would leave the other copy at its laid-out placement; the second call brings both
    // to the same matrix.
    for (int i = 0; i < 2; ++i) {
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kRecord;
        ctx.r4 = kMatrix;
        Run(&sub_820BB758, ctx, true);
    }
    EXPECT_EQ(W(kRecord + cl::kRecordPrevious), kBox) << "two swaps";
    EXPECT_EQ(Words(kOther + cl::kShapeCenter), Words(kBox + cl::kShapeCenter));
    for (uint32_t row = 0; row < 3; ++row) {
        EXPECT_EQ(Words(kOther + cl::kShapeRow0 + 16 * row), Words(kBox + cl::kShapeRow0 + 16 * row));
        for (uint32_t j = 0; j < 3; ++j) {
            // With equal rotations the motion's 3x3 part is the identity up to rounding, hence a
            // tolerance here but exact words for the copies themselves.
            EXPECT_NEAR(F(kRecord + 48 + 16 * row + 4 * j), row == j ? 1.0f : 0.0f, 1e-6f) << row << j;
        }
    }
    // The expected row 3 is computed from the rotation the record really stores, not from an ideal
    // identity, so rounding in it does not count as an error. Vectors multiply from the left:
    // component k sums c[i] times row i, column k.
    const Vec4 c = ph::ReadVec4(image_, kBox + cl::kShapeCenter);
    for (uint32_t k = 0; k < 3; ++k) {
        float cR = 0.0f;
        for (uint32_t i = 0; i < 3; ++i) cR += c[i] * F(kRecord + 48 + 16 * i + 4 * k);
        EXPECT_NEAR(F(kRecord + 96 + 4 * k), c[k] - cR, 1e-5f) << k;
    }
    EXPECT_EQ(W(kRecord + 108), Bits(kOne));
}

// A height offset other than Z (a NaN too) places the current copy from a
// box copy in the frame whose corner 7 is lowered by it, ended with Shape's
// vtable word; an offset of Z places it straight from the shape.
TEST_F(ShapeRecordWorld, AHeightOffsetPlacesFromALoweredFrameCopy) {
    WriteMatrix(kMatrix, 0.0f, 1.0f, {0.0f, 0.0f, 0.0f, 1.0f});
    // Where Place's own r1 stands during the call. The test reads what the function left in its
    // dead frame, so nothing else may run on this stack before the checks.
    const uint32_t frame = kEntryR1 - cl::kRecordPlaceFrame;
    // Corners start at +176 and take 16 bytes: 176 + 7 * 16 + 4 = 292 is the y of corner 7. The
    // frame's copy starts at +80, which puts the same word at 80 + 292 = 372.
    const float corner7_y = F(kSource + 292);
    for (float offset : {kZero, 0.5f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(offset);
        // Clears the copy's 496 bytes in the frame, so words from an earlier pass cannot stand in
        // for this one's. In the kZero pass the vtable word must still be 0 afterwards.
        for (uint32_t k = 0; k < 496; k += 4) image_.Write<uint32_t>(frame + 80 + k, 0);
        LayOutRecord(offset);
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kRecord;
        ctx.r4 = kMatrix;
        Run(&sub_820BB758, ctx, true);
        const bool lowered = offset != kZero;
        EXPECT_EQ(W(frame + 80), lowered ? cl::kShapeVtable : 0u);
        if (lowered) {
            // Compared as bits because the NaN pass expects a NaN here, and a NaN is not equal to
            // itself as a float.
            EXPECT_EQ(W(frame + 372), Bits(corner7_y - offset));
            EXPECT_EQ(W(frame + 80 + 176), W(kSource + 176)) << "corner 0 as the shape's";
        }
    }
}

// The cache words follow the shape from the previous placement.
TEST_F(ShapeRecordWorld, ThePlacedCopyTakesThePreviousCopysCacheWords) {
    LayOutRecord(kZero);
    WriteMatrix(kMatrix, 0.0f, 1.0f, {1.0f, 2.0f, 3.0f, 1.0f});
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kRecord;
    ctx.r4 = kMatrix;
    Run(&sub_820BB758, ctx, true);
    // kBox started with 0xB... words and is now the current copy, so 0xC... shows that they came
    // from kOther, the current copy before the call.
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(W(kBox + cl::kBoxCacheWords + 4 * i), 0xC0000000u + i);
}

struct DeclineCase {
    const char* name;
    bool shape_is_box, copy_is_box;
};

// The whole decision must come before the first write, since the translated function then starts
// over from the same state.
class PlaceDeclines : public ShapeRecordWorld, public testing::WithParamInterface<DeclineCase> {};

// Where the shape or the copy that becomes current is no box, the native
// writes nothing and the translated function (calling the slots) runs.
TEST_P(PlaceDeclines, TheNativeWritesNothing) {
    // An offset of 0.5 would need the lowered copy in the frame, so a decline that came too late
    // would show up in the stack words.
    LayOutRecord(0.5f);
    if (!GetParam().shape_is_box) image_.Write<uint32_t>(kSource, cl::kShapeVtable);
    // kBox is the previous copy and thus the one that would become current.
    if (!GetParam().copy_is_box) image_.Write<uint32_t>(kBox, cl::kShapeVtable);
    const GuestImage before = image_.Clone();
    float f1_left = 0.0f;
    EXPECT_FALSE(cl::CollisionShapePlace(image_.base(), kRecord, kMatrix, kEntryR1 - 608, f1_left));
    // Covers 1024 bytes below the entry r1: the 608-byte frame passed to the native and 416 bytes
    // beneath it.
    for (uint32_t a = kEntryR1 - 0x400; a < kEntryR1; a += 4) ASSERT_EQ(W(a), before.Read<uint32_t>(a)) << std::hex << a;
    EXPECT_EQ(std::memcmp(image_.base() + kRecord, before.base() + kRecord, 116), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaceDeclines,
                         testing::Values(DeclineCase{"ShapeIsASphere", false, true},
                                         DeclineCase{"NewCurrentCopyIsASphere", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Values for axis 0; the test adds i on axis i, so a mix-up between axes gives wrong bounds.
struct BoundsCase {
    const char* name;
    float previous, current;
    float low, high;  // before the radius
};

class UpdateBounds : public ShapeRecordWorld, public testing::WithParamInterface<BoundsCase> {};

TEST_P(UpdateBounds, TakeLowAndHighPerAxisOnBothForms) {
    LayOutRecord(kZero);
    const BoundsCase& c = GetParam();
    for (uint32_t i = 0; i < 3; ++i) {
        image_.Write<float>(kBox + cl::kShapeCenter + 4 * i, c.previous + i);
        image_.Write<float>(kOther + cl::kShapeCenter + 4 * i, c.current + i);
    }
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kRecord;
    ctx.fp_control |= 0x8040u;
    const auto outcome = test_support::RunBothForms(image_, ctx, &sub_820BAC00, FLAGS_native_collision_storage_(),
                                                    ph::FrameWords(kEntryR1, {{0, 96, 8}}));
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.r3, kSource);
    // The comparison left this image unchanged, so the native form runs on it once more for the
    // value checks.
    Run(&sub_820BAC00, ctx, true);
    for (uint32_t i = 0; i < 3; ++i) {
        // CurrentBelow on axis 2: previous 6 and current 1 give a low of 1 - 2.75 = -1.75 and a
        // high of 6 + 2.75 = 8.75. Bits are compared so that the NaN case can match.
        EXPECT_EQ(W(kRecord + 16 + 4 * i), Bits((c.low + i) - 2.75f)) << i;
        EXPECT_EQ(W(kRecord + 32 + 4 * i), Bits((c.high + i) + 2.75f)) << i;
    }
    EXPECT_EQ(W(kRecord + 28), 0x5A00001Cu) << "the w words are not written";
    EXPECT_EQ(W(kRecord + 44), 0x5A00002Cu);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// The cases fix one choice per axis: the previous centre is the low end only where the current one
// is greater. Otherwise the current is low and the previous high, and a NaN, for which the
// comparison is false, lands there too. Swapping in a plain min and max could change that case.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateBounds,
    testing::Values(BoundsCase{"CurrentAbove", 1.0f, 4.0f, 1.0f, 4.0f},
                    BoundsCase{"CurrentBelow", 4.0f, -1.0f, -1.0f, 4.0f},
                    BoundsCase{"EqualTakesTheCurrentAsLow", 2.0f, 2.0f, 2.0f, 2.0f},
                    BoundsCase{"ANaNTakesTheCurrentAsLow", kNaN, 3.0f, 3.0f, kNaN}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShapeRecordWorld, SetUpOnFreshHeapsLeavesTheSameWordsAndTwoPlacedClones) {
    test_support::FreshHeap heap(image_);
    // Set-up treats nonzero copy words as old copies to delete, so a new record must go through
    // Init first.
    car_physics::CollisionShapeInit(image_.base(), kRecord);
    WriteMatrix(kMatrix, 0.28f, 0.96f, {-4.0f, 0.5f, 9.0f, 1.0f});
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kRecord;
    ctx.r4 = kSource;
    ctx.r5 = kMatrix;
    ctx.r6 = 0;
    ctx.fp_control |= 0x8040u;
    const auto outcome = test_support::RunBothFormsOnFreshHeaps(heap, image_, ctx, &sub_820BB580,
                                                                FLAGS_native_collision_storage_(), SetUpFrames());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;

    // Lays a fresh heap over the image again, so the native run allocates its two clones there and
    // the checks can read them.
    heap.Over(image_);
    Run(&sub_820BB580, ctx, true);
    const uint32_t previous = W(kRecord + 4), current = W(kRecord + 8);
    EXPECT_NE(previous, 0u);
    EXPECT_NE(current, 0u);
    EXPECT_NE(previous, current);
    EXPECT_TRUE(memory::IsHeapBlock(previous));
    EXPECT_EQ(W(previous), cl::kBoxVtable);
    EXPECT_EQ(W(kRecord), kSource);
    EXPECT_EQ(Words(previous + cl::kShapeCenter), Words(current + cl::kShapeCenter));
    // The marked words placed at ph::kIdentity turn up here unchanged, which shows that set-up
    // copies the motion from that table instead of building an identity.
    for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(W(kRecord + 48 + 4 * k), 0x3F100000u + 0x1000u * k) << k;
    EXPECT_EQ(W(kRecord + 112), Bits(kZero));
    // Both copies stand at one placement, so low and high start from the same centre and the box
    // is the centre plus and minus the radius.
    for (uint32_t i = 0; i < 3; ++i) {
        const float c = F(current + cl::kShapeCenter + 4 * i);
        EXPECT_EQ(F(kRecord + 16 + 4 * i), c - 2.75f);
        EXPECT_EQ(F(kRecord + 32 + 4 * i), c + 2.75f);
    }
    // The values left in r3 and f1 belong to the function's result as well: the shape's address
    // and its radius.
    EXPECT_EQ(ctx.r3, kSource);
    EXPECT_EQ(static_cast<float>(ctx.f1), 2.75f);
}

// A second set-up deletes the first one's copies through their slot 0.
void SetUpTwice(PPCContext& ctx, uint8_t* base) {
    // The first call changes the registers, so the arguments are restored for the second.
    const PPCContext entry = ctx;
    sub_820BB580(ctx, base);
    ctx = entry;
    sub_820BB580(ctx, base);
}

TEST_F(ShapeRecordWorld, SetUpAgainDeletesTheOldCopiesOnBothForms) {
    test_support::FreshHeap heap(image_);
    // With the copy words cleared, the first set-up has nothing to delete and the second finds
    // exactly the two clones of the first.
    car_physics::CollisionShapeInit(image_.base(), kRecord);
    WriteMatrix(kMatrix, 0.0f, 1.0f, {1.0f, 1.0f, 1.0f, 1.0f});
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kRecord;
    ctx.r4 = kSource;
    ctx.r5 = kMatrix;
    ctx.r6 = 0;
    const auto outcome = test_support::RunBothFormsOnFreshHeaps(heap, image_, ctx, &SetUpTwice,
                                                                FLAGS_native_collision_storage_(), SetUpFrames());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

TEST_F(ShapeRecordWorld, SetUpDeclinesWithoutWritingWhenTheOldCopiesAreOneBlock) {
    LayOutRecord(kZero);
    // Both words now name kBox. Deleting the copies one by one would delete the same block twice,
    // so set-up and teardown both turn such a record down.
    image_.Write<uint32_t>(kRecord + cl::kRecordCurrent, kBox);
    const GuestImage before = image_.Clone();
    float f1_left = 0.0f;
    EXPECT_FALSE(cl::CollisionShapeSetUp(image_.base(), kRecord, kSource, kMatrix, 0, kEntryR1 - 128, f1_left));
    EXPECT_FALSE(cl::CollisionShapeDestroyable(image_.base(), kRecord));
    EXPECT_EQ(std::memcmp(image_.base() + kRecord, before.base() + kRecord, 116), 0);
}

// Translation: slot 10 of the current copy, the motion's row 3 and the
// bounds; a seeded sweep of vectors with edge values, scratch included.
TEST_F(ShapeRecordWorld, TranslateSweepLeavesTheSameWordsAsTheTranslatedForm) {
    SeededFloats seeded(7);
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(round);
        // Laid out anew in each round, so a NaN or infinity from one vector does not spread into
        // the next round's centres.
        LayOutRecord(kZero);
        ph::WriteVec4(image_, kTranslation, seeded.NextVec());
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kRecord;
        ctx.r4 = kTranslation;
        // Slot 10 and the bounds update run one after the other below the translation's frame, at
        // the same depth.
        const ScratchMask mask = ph::FrameWords(kEntryR1, {{0, cl::kRecordTranslateFrame, 16},
                                                           {cl::kRecordTranslateFrame, 112, 16},
                                                           {cl::kRecordTranslateFrame, 96, 8}});
        EXPECT_SAME_PHYSICS_FORMS(
            image_, ctx,
            [](PPCContext& c, uint8_t* base) {
                ScopedSwitch off{FLAGS_native_collision_storage_(), false};
                sub_820BACD0(c, base);
            },
            [](PPCContext& c, uint8_t* base) {
                float f1_left = 0.0f;
                // Called directly and asserted: through the guest entry, a decline would fall back
                // to the translated code, and the test would compare that code with itself.
                ASSERT_TRUE(cl::CollisionShapeTranslate(base, kRecord, kTranslation,
                                                        static_cast<uint32_t>(c.r1) - cl::kRecordTranslateFrame,
                                                        f1_left));
                // The native returns no registers, so the wrapper sets what the translated form
                // leaves: the shape in r3 and the last float in f1.
                c.r3 = guest::load_be<uint32_t>(base, kRecord);
                c.f1 = f1_left;
            },
            mask);
    }
}

// Previous and Current: a box answers at once; any other shape falls back to
// the translated function, which calls that shape's slot 4.
TEST_F(ShapeRecordWorld, PreviousAndCurrentFallBackToTheSlotForASphere) {
    LayOutRecord(kZero);
    for (PPCFunc* f : {&sub_820BADF8, &sub_820BAE38}) {
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kRecord;
        const auto outcome = test_support::RunBothForms(image_, ctx, f, FLAGS_native_collision_storage_(),
                                                        ph::FrameWords(kEntryR1, {{0, 96, 8}}));
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        EXPECT_EQ(outcome.native.r3, f == &sub_820BADF8 ? kBox : kOther);
    }
    // Only the source's vtable word changes; the copies remain boxes. The kind is thus asked of
    // the record's shape, not of the copy that is returned.
    image_.Write<uint32_t>(kSource, cl::kShapeVtable);
    // Taken as a difference because the fake counts calls over the fixture's whole life. One more
    // call with the native switched on shows that the translated fallback ran.
    const uint64_t before = fakes_.CallCount(kShapeKindFake);
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kRecord;
    Run(&sub_820BAE38, ctx, true);
    EXPECT_EQ(ctx.r3, kOther);
    EXPECT_EQ(fakes_.CallCount(kShapeKindFake), before + 1);
}

TEST_F(ShapeRecordWorld, CentresAndKindReadTheCopiesAndTheShape) {
    LayOutRecord(kZero);
    // The answers are guest addresses of the centres inside the copies, at +48, not the vectors
    // themselves.
    EXPECT_EQ(cl::CollisionShapeCurrentCenter(image_.base(), kRecord), kOther + 48);
    EXPECT_EQ(cl::CollisionShapePreviousCenter(image_.base(), kRecord), kBox + 48);
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kRecord;
    sub_820BAB20(ctx, image_.base());
    EXPECT_EQ(ctx.r3, kOther + 48);
    // r3 carries both the argument and the answer, so the record's address must be set again.
    ctx.r3 = kRecord;
    sub_820BACB8(ctx, image_.base());
    EXPECT_EQ(ctx.r3, 2u);
}

TEST_F(ShapeRecordWorld, InitWritesTheSameFiveWordsOnBothForms) {
    // Marks all 29 words of the record, so that those Init leaves alone can be recognised, such as
    // 0xEE00000C at +12.
    for (uint32_t k = 0; k < 116; k += 4) image_.Write<uint32_t>(kRecord + k, 0xEE000000u + k);
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kRecord;
    EXPECT_SAME_PHYSICS_FORMS(image_, ctx, &sub_820BAA78,
                              [](PPCContext&, uint8_t* base) { car_physics::CollisionShapeInit(base, kRecord); });
    car_physics::CollisionShapeInit(image_.base(), kRecord);
    // The w words of the two bounds vectors are set here, and the bounds update leaves them as
    // they are.
    EXPECT_EQ(W(kRecord + 28), Bits(kZero));
    EXPECT_EQ(W(kRecord + 44), Bits(kZero));
    EXPECT_EQ(W(kRecord + 0) | W(kRecord + 4) | W(kRecord + 8), 0u);
    EXPECT_EQ(W(kRecord + 12), 0xEE00000Cu);
}

// The teardown of a record whose copies are both 0 writes nothing and
// answers 0, as the translated destructor does.
TEST_F(ShapeRecordWorld, DestroyingARecordWithoutCopiesWritesNothing) {
    car_physics::CollisionShapeInit(image_.base(), kRecord);
    // A nonzero shape word shows that the teardown leaves it in place even when there is nothing
    // to free.
    image_.Write<uint32_t>(kRecord, kSource);
    const GuestImage before = image_.Clone();
    // Starts as all ones, so the 0 checked below must have been written by the call.
    uint32_t out = 0xFFFFFFFFu;
    EXPECT_TRUE(cl::CollisionShapeDestroyable(image_.base(), kRecord));
    EXPECT_TRUE(cl::CollisionShapeDestroy(image_.base(), kRecord, out));
    EXPECT_EQ(out, 0u);
    EXPECT_EQ(std::memcmp(image_.base() + kRecord, before.base() + kRecord, 116), 0);
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kRecord;
    sub_820BAAA0(ctx, image_.base());
    EXPECT_EQ(ctx.r3, 0u);
}

// A set-up record torn down: both copies freed through the deleting
// destructor, the words cleared, the old +8 answered; the same words as the
// translated destructor on fresh heaps.
// The set-up (translated) that the teardown tests start from, on a heap made
// fresh over the image.
void SetUpForTeardown(PPCContext& ctx, uint8_t* base) {
    // Set up by the translated code for both teardown forms, so a difference found afterwards
    // comes from the teardown alone.
    ScopedSwitch off{FLAGS_native_collision_storage_(), false};
    ctx.r3 = kRecord;
    ctx.r4 = kSource;
    ctx.r5 = kMatrix;
    ctx.r6 = 0;
    sub_820BB580(ctx, base);
    // Set-up leaves the shape in r3, while the destructor expects the record there.
    ctx.r3 = kRecord;
}

// The set-up's frames and, over them, the destructor's and the deleting
// destructor's below it.
ScratchMask TeardownFrames() {
    // The set-up's frame words are still on the stack when the teardown has finished, so both sets
    // of ranges are masked.
    ScratchMask mask = SetUpFrames();
    for (const auto& range : ph::FrameWords(kEntryR1, {{0, 112, 16}, {112, 96, 16}}).ranges) mask.ranges.push_back(range);
    return mask;
}

TEST_F(ShapeRecordWorld, DestroyFreesBothCopiesAsTheTranslatedDestructorDoes) {
    test_support::FreshHeap heap(image_);
    car_physics::CollisionShapeInit(image_.base(), kRecord);
    WriteMatrix(kMatrix, 0.0f, 1.0f, {1.0f, 2.0f, 3.0f, 1.0f});
    PPCContext ctx = MakeContext(kEntryR1);
    EXPECT_SAME_PHYSICS_FORMS(
        image_, ctx,
        [&heap](PPCContext& c, uint8_t* base) {
            // Each form works on its own image and needs its own fresh heap; otherwise the clones
            // could get different addresses and the words would differ for that reason alone.
            heap.Over(base);
            SetUpForTeardown(c, base);
            ScopedSwitch off{FLAGS_native_collision_storage_(), false};
            sub_820BAAA0(c, base);
        },
        [&heap](PPCContext& c, uint8_t* base) {
            heap.Over(base);
            SetUpForTeardown(c, base);
            uint32_t out = 0;
            ASSERT_TRUE(cl::CollisionShapeDestroyable(base, kRecord));
            ASSERT_TRUE(cl::CollisionShapeDestroy(base, kRecord, out));
            c.r3 = out;
        },
        TeardownFrames());
    heap.Over(image_);
    SetUpForTeardown(ctx, image_.base());
    // Read before the teardown, which clears both words.
    const uint32_t current = W(kRecord + 8), previous = W(kRecord + 4);
    ASSERT_TRUE(memory::IsHeapBlock(current));
    uint32_t out = 0;
    ASSERT_TRUE(cl::CollisionShapeDestroy(image_.base(), kRecord, out));
    EXPECT_EQ(out, current);
    EXPECT_EQ(W(kRecord + 4) | W(kRecord + 8), 0u);
    EXPECT_EQ(W(kRecord), kSource) << "the shape is the owner's";
    // Both blocks must be gone from the heap, not merely dropped from the record.
    EXPECT_FALSE(memory::IsHeapBlock(previous));
    EXPECT_FALSE(memory::IsHeapBlock(current));
}

// Every native of the record logs its own label once, however often it runs;
// the placement also logs the motion's and the bounds' labels.
TEST_F(ShapeRecordWorld, EachNativeLogsItsLabelOnce) {
    const std::string text = test_support::LogOfAChild("QEL_SHAPE_RECORD_ONCE_LOG", "shape-record-once", [this] {
        test_support::FreshHeap heap(image_);
        WriteMatrix(kMatrix, 0.0f, 1.0f, {0.0f, 0.0f, 0.0f, 1.0f});
        ph::WriteVec4(image_, kTranslation, {0.5f, 0.0f, 0.0f, 0.0f});
        // The second pass repeats all calls with no further log line expected. Init, set-up and
        // destroy bracket each pass, so the second begins without old copies.
        for (int i = 0; i < 2; ++i) {
            uint8_t* base = image_.base();
            float f1_left = 0.0f;
            uint32_t out = 0;
            car_physics::CollisionShapeInit(base, kRecord);
            cl::CollisionShapeSetUp(base, kRecord, kSource, kMatrix, 0, kEntryR1 - 128, f1_left);
            // A nonzero offset sends the placement through the lowered copy as well.
            image_.Write<float>(kRecord + cl::kRecordHeightOffset, 0.5f);
            cl::CollisionShapePlace(base, kRecord, kMatrix, kEntryR1 - 608, f1_left);
            cl::CollisionShapeTranslate(base, kRecord, kTranslation, kEntryR1 - 192, f1_left);
            cl::CollisionShapePrevious(base, kRecord, out);
            cl::CollisionShapeCurrent(base, kRecord, out);
            cl::CollisionShapeCurrentCenter(base, kRecord);
            cl::CollisionShapePreviousCenter(base, kRecord);
            cl::CollisionShapeDestroyable(base, kRecord);
            cl::CollisionShapeDestroy(base, kRecord, out);
        }
    });
    const auto counts = test_support::NativeLabelCounts(text);
    for (const char* label :
         {"sub_820BAA78 CollisionShape::Init", "sub_820BADF8 CollisionShape::Previous",
          "sub_820BAE38 CollisionShape::Current", "sub_820BAB20 CollisionShape::CurrentCenter",
          "sub_820BAB30 CollisionShape::PreviousCenter", "sub_820BAAA0 CollisionShape::~CollisionShape",
          "sub_820BB580 CollisionShape::SetUp", "sub_820BB758 CollisionShape::Place",
          "sub_820BAE78 CollisionShape::UpdateMotion", "sub_820BACD0 CollisionShape::Translate",
          "sub_820BAC00 CollisionShape::UpdateBounds", "sub_820B9C40 BoxShape::Place"}) {
        // The list proves that the named labels appear; the loop after it also holds labels not
        // listed here, logged by inner calls, to a single line.
        const auto it = counts.find(label);
        EXPECT_TRUE(it != counts.end() && it->second == 1) << label;
    }
    for (const auto& [label, count] : counts) EXPECT_EQ(count, 1) << label;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test
