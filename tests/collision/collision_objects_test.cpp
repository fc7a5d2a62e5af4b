// The collision object's contacts, translation and force accumulation: each
// native against its translated form on copies of one image (the guest stack
// below r1 included, only back chains, LR words and register saves masked),
// and what the words mean.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "car_physics/collision_objects.h"
#include "memory/crt_allocators.h"
#include "memory/native_heap.h"
#include "support/once_log_child.h"
#include "world_fixture.h"

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

namespace co = car_physics::collision_object;
using test_support::ScratchMask;

constexpr uint32_t kBody = kScratch + 0x6000u;
// The three vectors sit 16 bytes apart, exactly the size of one Vec4, so they are adjacent without
// overlapping.
constexpr uint32_t kOffset = kScratch + 0x6400u;
constexpr uint32_t kForce = kScratch + 0x6410u;
constexpr uint32_t kAt = kScratch + 0x6420u;

class ObjectTest : public WorldTest {
protected:
    // Builds a small world whose pool holds three contacts, which is what the AddContact test uses
    // up, and gives the object under test a body of its own. Each test gets this state afresh.
    ObjectTest() {
        Create(image_.base(), 4, 6, 3);
        object_ = Object(2);
        ph::WriteBody(image_, kBody);
        image_.Write<uint32_t>(object_ + co::kBody, kBody);
        SetUpRecord(image_.base(), object_);
    }

    // Builds a new context for each call, because a call changes the registers of the one it is
    // given. r4 and r5 are the operation's arguments: the offset for Translate, the point and the
    // force for AccumulateForce.
    PPCContext Call(uint32_t r4, uint32_t r5 = 0) const {
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = object_;
        ctx.r4 = r4;
        ctx.r5 = r5;
        return ctx;
    }

    uint32_t object_ = 0;
};

// The pool hands out its records in order; each goes to the front of the
// object's list; a full pool answers 0 and leaves the list.
TEST_F(ObjectTest, AddContactPutsEachNewContactFirstUntilThePoolIsUsedUp) {
    const uint32_t pool = Field(cw::kContacts);
    // An empty list makes the first contact's next word 0, which the loop below expects for k = 0.
    image_.Write<uint32_t>(object_ + co::kFirstContact, 0);
    for (uint32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // The comparison works on copies and leaves image_ as it was. The direct call after it is
        // what takes a record from the pool and prepares the next round.
        const auto outcome = test_support::RunBothForms(image_, Call(0), &sub_820B7C50,
                                                        FLAGS_native_car_physics_storage_(),
                                                        ph::FrameWords(kEntryR1, {{0, 96, 8}}));
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        PPCContext ctx = Call(0);
        sub_820B7C50(ctx, image_.base());
        // Records are 80 bytes long, so the three calls return pool, pool + 80 and pool + 160.
        // Each new record links to the one before it, and the list ends up in reverse order of
        // allocation.
        EXPECT_EQ(ctx.r3, pool + k * 80);
        EXPECT_EQ(W(object_ + co::kFirstContact), pool + k * 80);
        EXPECT_EQ(W(pool + k * 80 + co::kContactNext), k == 0 ? 0u : pool + (k - 1) * 80);
    }
    // The fourth request finds the pool empty. Both forms must still agree, and the count must
    // stay at 3 instead of moving past the end.
    const auto outcome = test_support::RunBothForms(image_, Call(0), &sub_820B7C50,
                                                    FLAGS_native_car_physics_storage_(),
                                                    ph::FrameWords(kEntryR1, {{0, 96, 8}}));
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.r3, 0u);
    PPCContext ctx = Call(0);
    sub_820B7C50(ctx, image_.base());
    EXPECT_EQ(ctx.r3, 0u);
    EXPECT_EQ(W(object_ + co::kFirstContact), pool + 160) << "the list is unchanged";
    EXPECT_EQ(Field(cw::kContactCount), 3u);
}

// The frames below a call of Translate: its own, the centre-of-mass setter's
// and the shape record's translation.
ScratchMask TranslateCallFrames() {
    ScratchMask mask = ph::FrameWords(kEntryR1, {{0, co::kTranslateFrame, 16}, {co::kTranslateFrame, 192, 16}});
    ph::AddBodyCallFrames(mask, kEntryR1, co::kTranslateFrame, ph::BodyCall::kSetCenterOfMassPosition);
    return mask;
}

TEST_F(ObjectTest, TranslateSweepLeavesTheSameWordsOnBothForms) {
    SeededFloats seeded(44);
    for (int k = 0; k < 40; ++k) {
        SCOPED_TRACE(k);
        // The first 30 offsets follow a regular pattern with an unused-looking fourth component of
        // 7, and the last 10 are seeded. Case 0 has an x of 0, which covers an axis that does not
        // move.
        ph::WriteVec4(image_, kOffset, k < 30 ? Vec4{0.5f * k, -0.25f, 1.0f / (k + 1), 7.0f} : seeded.NextVec());
        ph::WriteVec4(image_, object_ + co::kTranslation, seeded.NextVec());
        // Every bit of the low byte is set, so the clearing of the word by Translate is visible in
        // each case.
        image_.Write<uint32_t>(object_ + co::kKeepPlacement, 0xFFu);
        PPCContext ctx = Call(kOffset);
        ctx.fp_control |= 0x8040u;
        const auto outcome = test_support::RunBothForms(image_, ctx, &sub_820B7B60,
                                                        FLAGS_native_car_physics_storage_(), TranslateCallFrames());
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        EXPECT_EQ(outcome.native.r3, object_ + co::kTranslation);
        // Advances the shared image, so the body and the shape move on from case to case and later
        // cases start from positions that have accumulated rounding.
        sub_820B7B60(ctx, image_.base());  // the next case starts from here
    }
}

TEST_F(ObjectTest, TranslateMovesTheBodyTheShapeAndTheTranslationSum) {
    // On the sum, 0.25 + 1 gives 1.25, 0.25 - 2 gives -1.75 and 0.25 + 0.5 gives 0.75. The fourth
    // components 9 and 3 are not added: that word comes out as kOne.
    ph::WriteVec4(image_, kOffset, {1.0f, -2.0f, 0.5f, 9.0f});
    ph::WriteVec4(image_, object_ + co::kTranslation, {0.25f, 0.25f, 0.25f, 3.0f});
    image_.Write<uint32_t>(object_ + co::kKeepPlacement, 1);
    // The old positions have to be read before the call, since Translate changes them in place.
    const Vec4 centre = ph::ReadVec4(image_, kBody + 16);
    const uint32_t current = W(object_ + co::kCurrentCopy);
    const Vec4 shape_centre = ph::ReadVec4(image_, current + cl::kShapeCenter);
    PPCContext ctx = Call(kOffset);
    sub_820B7B60(ctx, image_.base());
    const Vec4 moved = ph::ReadVec4(image_, kBody + 16);
    EXPECT_EQ(moved[0], centre[0] + 1.0f);
    EXPECT_EQ(moved[1], centre[1] - 2.0f);
    EXPECT_EQ(moved[2], centre[2] + 0.5f);
    EXPECT_EQ(F(current + cl::kShapeCenter), shape_centre[0] + 1.0f);
    EXPECT_EQ(ph::ReadVec4(image_, object_ + co::kTranslation), (Vec4{1.25f, -1.75f, 0.75f, kOne}));
    EXPECT_EQ(W(object_ + co::kKeepPlacement), 0u);
}

// A current copy that is a plain Shape: the native declines before writing
// and the translated path still moves the body, the record and +304.
TEST_F(ObjectTest, TranslateOfAPlainShapeTakesTheTranslatedPath) {
    // Swaps the vtable pointer of the current copy, so the object now looks like a plain Shape.
    // Slot 10 of that vtable must hold the Translate address, and the lookup table must map this
    // address to a host function, or the indirect call would have no target.
    const uint32_t current = W(object_ + co::kCurrentCopy);
    image_.Write<uint32_t>(current, cl::kShapeVtable);
    image_.Write<uint32_t>(cl::kShapeVtable + 4 * 10, 0x820B9650u);  // Shape::Translate
    image_.PlaceInLookupTable(0x820B9650u, &sub_820B9650);
    ph::WriteVec4(image_, kOffset, {2.0f, 0.0f, 0.0f, 0.0f});
    const test_support::GuestImage before = image_.Clone();
    float radius = 0.0f;
    // The native function is called directly to observe its refusal. It must return false before
    // its first store, because the translated path then does the whole move; a partial write would
    // shift something twice. The comparison covers 64 KiB of scratch memory, body and object
    // included.
    EXPECT_FALSE(car_physics::CollisionObjectTranslate(image_.base(), object_, kOffset, kEntryR1 - 128, radius));
    EXPECT_EQ(std::memcmp(image_.base() + kScratch, before.base() + kScratch, 0x10000), 0);
    const float x = F(kBody + 16), t = F(object_ + co::kTranslation);
    PPCContext ctx = Call(kOffset);
    // The same object through the normal entry point: the offset of 2 must arrive exactly once in
    // the body and in the sum.
    sub_820B7B60(ctx, image_.base());
    EXPECT_EQ(F(kBody + 16), x + 2.0f);
    EXPECT_EQ(F(object_ + co::kTranslation), t + 2.0f);
    EXPECT_EQ(ctx.r3, object_ + co::kTranslation);
}

// AccumulateForce over seeded points and forces (edge values among them):
// the same words, the frame's temporaries included.
TEST_F(ObjectTest, AccumulateForceSweepLeavesTheSameWordsOnBothForms) {
    SeededFloats seeded(4402);
    for (int k = 0; k < 60; ++k) {
        SCOPED_TRACE(k);
        ph::WriteVec4(image_, kAt, seeded.NextVec());
        ph::WriteVec4(image_, kForce, seeded.NextVec());
        // The kept maximum can only grow in magnitude, so after some rounds new forces would
        // rarely replace it. Reseeding it in every tenth case keeps both outcomes of the
        // comparison in play.
        if (k % 10 == 0) ph::WriteVec4(image_, object_ + co::kLargestForce, seeded.NextVec());
        PPCContext ctx = Call(kAt, kForce);
        ctx.fp_control |= 0x8040u;
        const auto outcome = test_support::RunBothForms(image_, ctx, &sub_820B7DF8,
                                                        FLAGS_native_car_physics_storage_(),
                                                        ph::FrameWords(kEntryR1, {{0, co::kAccumulateForceFrame, 24}}));
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        sub_820B7DF8(ctx, image_.base());
    }
}

struct LargestCase {
    const char* name;
    Vec4 kept, force, expected;
};

class LargestForce : public ObjectTest, public testing::WithParamInterface<LargestCase> {};

TEST_P(LargestForce, KeepsThePerAxisComponentOfLargerMagnitude) {
    const LargestCase& c = GetParam();
    ph::WriteVec4(image_, object_ + co::kLargestForce, c.kept);
    ph::WriteVec4(image_, kForce, c.force);
    // Applying the force at the centre of mass makes the lever arm zero, so the cases are about
    // the kept maximum and not about the moment.
    ph::WriteVec4(image_, kAt, ph::ReadVec4(image_, kBody + 16));
    image_.Write<uint32_t>(object_ + co::kForceCount, 6);
    image_.Write<uint32_t>(object_ + co::kKeepPlacement, 1);
    // Each form starts from its own clone of the same prepared image. The count therefore goes
    // from 6 to 7 in both passes, not to 8 in the second.
    for (bool native : {false, true}) {
        SCOPED_TRACE(native);
        const test_support::GuestImage run = image_.Clone();
        ScopedSwitch form{FLAGS_native_car_physics_storage_(), native};
        PPCContext ctx = Call(kAt, kForce);
        sub_820B7DF8(ctx, run.base());
        const Vec4 kept = ph::ReadVec4(run, object_ + co::kLargestForce);
        for (int i = 0; i < 3; ++i) {
            // NaN equals nothing, itself included, so it is tested by kind. Other results are
            // compared bit for bit, which separates 0 from -0: a force of -0 has the same
            // magnitude as a kept 0 and must not replace it.
            if (std::isnan(c.expected[i])) EXPECT_TRUE(std::isnan(kept[i])) << i;
            else EXPECT_EQ(std::bit_cast<uint32_t>(kept[i]), std::bit_cast<uint32_t>(c.expected[i])) << i;
        }
        EXPECT_EQ(run.Read<uint32_t>(object_ + co::kForceCount), 7u);
        EXPECT_EQ(run.Read<uint32_t>(object_ + co::kKeepPlacement), 0u);
        EXPECT_EQ(ctx.r3, object_ + co::kMoment);
    }
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The sign travels with the component: -3 replaces 2 because its magnitude is larger, while 1 does
// not. A comparison with NaN is false, so the kept value stays whether the NaN is in the force or
// already in the record.
INSTANTIATE_TEST_SUITE_P(
    Cases, LargestForce,
    testing::Values(LargestCase{"OneAxisLarger", {2, 2, 2, 0}, {-3, 1, 0, 0}, {-3, 2, 2, 0}},
                    LargestCase{"EqualMagnitudeKeepsTheOld", {-2, 5, 0, 0}, {2, -5, -0.0f, 0}, {-2, 5, 0, 0}},
                    LargestCase{"ANaNForceIsNeverLarger", {1, 1, 1, 0}, {kNaN, 4, kNaN, 0}, {1, 4, 1, 0}},
                    LargestCase{"ANaNKeptIsNeverBeaten", {kNaN, 1, 1, 0}, {1e30f, 1, 1, 0}, {kNaN, 1, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The moment about the centre of mass: a force along x at a point one unit
// above the centre adds (0, 0, -f) to +176.
TEST_F(ObjectTest, AccumulateForceAddsTheMomentAboutTheCentreOfMass) {
    // The arm is (0, 1, 0) and the force (4, 0, 0), so their cross product is (0, 0, -4). Added to
    // the starting (1, 1, 1), this gives (1, 1, -3), with kOne in the fourth word.
    const Vec4 centre = ph::ReadVec4(image_, kBody + 16);
    ph::WriteVec4(image_, kAt, {centre[0], centre[1] + 1.0f, centre[2], 0.0f});
    ph::WriteVec4(image_, kForce, {4.0f, 0.0f, 0.0f, 0.0f});
    ph::WriteVec4(image_, object_ + co::kMoment, {1.0f, 1.0f, 1.0f, 0.0f});
    PPCContext ctx = Call(kAt, kForce);
    sub_820B7DF8(ctx, image_.base());
    EXPECT_EQ(ph::ReadVec4(image_, object_ + co::kMoment), (Vec4{1.0f, 1.0f, -3.0f, kOne}));
}

// The deleting destructor: with flags 3 every element of the array from the
// last to the first, then the block 16 bytes before the first freed and
// returned; with flags 1 the one object, freed with operator delete.
TEST_F(WorldTest, DeletingDestructorRunsTheArrayFromTheLastElement) {
    // Each object's previous copy a stand-in whose slot 0 records the order.
    constexpr uint32_t kCopyDestructor = 0x82FF0300u;
    constexpr uint32_t kCopyTable = kScratch + 0x7000u;
    auto copy_of = [](uint32_t i) { return kScratch + 0x7100u + 16 * i; };
    image_.Write<uint32_t>(kCopyTable, kCopyDestructor);
    fakes_.Bind(kCopyDestructor);
    // Selects the translated form for the rest of the test, the creation of the world included.
    // The switch is restored when the scope ends.
    ScopedSwitch translated{FLAGS_native_collision_storage_(), false};
    Create(image_.base(), 50, 2, 2);
    const uint32_t first = Field(cw::kObjects);
    for (uint32_t i = 0; i < 50; ++i) {
        // A nonzero owner, different for each object, makes the later check for 0 show that every
        // element was destroyed.
        image_.Write<uint32_t>(Object(i) + cw::kObjectOwner, 0x100u + i);
        image_.Write<uint32_t>(Object(i) + 36, copy_of(i));
        image_.Write<uint32_t>(copy_of(i), kCopyTable);
    }
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = first;
    ctx.r4 = 3;
    sub_820B9110(ctx, image_.base());
    const auto calls = fakes_.CallsTo(kCopyDestructor);
    ASSERT_EQ(calls.size(), 50u);
    // Call k must concern element 49 - k, so the first call is for the last element and the final
    // one for element 0.
    for (uint32_t k = 0; k < 50; ++k) EXPECT_EQ(calls[k].at_entry.r3, copy_of(49 - k)) << k;
    for (uint32_t i = 0; i < 50; ++i) {
        EXPECT_EQ(W(first + i * cw::kObjectSize + cw::kObjectOwner), 0u) << i;
        EXPECT_EQ(W(first + i * cw::kObjectSize), cw::kObjectVtable) << i;
    }
    // The array's block starts 16 bytes before its first element. That address, not the element's,
    // is what must be returned and freed.
    EXPECT_EQ(ctx.r3, first - 16);
    EXPECT_FALSE(memory::IsHeapBlock(first - 16));

    // With flags 1 the object is released by operator delete, so it has to come from the matching
    // operator new. It does not pass through Create, and the test sets the words at +36 and +40
    // itself.
    const uint32_t single = memory::crt::OperatorNew(image_.base(), cw::kObjectSize).value_or(0);
    ASSERT_NE(single, 0u);
    image_.Write<uint32_t>(single + 36, copy_of(50));
    image_.Write<uint32_t>(single + 40, 0);
    image_.Write<uint32_t>(copy_of(50), kCopyTable);
    ctx = MakeContext(kEntryR1);
    ctx.r3 = single;
    ctx.r4 = 1;
    sub_820B9110(ctx, image_.base());
    // The recorder still holds the calls from the array, so the last one is the call for this
    // object.
    EXPECT_EQ(fakes_.CallsTo(kCopyDestructor).back().at_entry.r3, copy_of(50));
    EXPECT_EQ(ctx.r3, single);
    EXPECT_FALSE(memory::IsHeapBlock(single));
}

TEST_F(ObjectTest, EachNativeLogsItsLabelOnce) {
    const std::string text = test_support::LogOfAChild("QEL_OBJECT_ONCE_LOG", "object-once", [this] {
        ph::WriteVec4(image_, kOffset, {0.5f, 0.0f, 0.0f, 0.0f});
        // Three rounds match the pool's three contacts, so each AddContact call succeeds. kOffset
        // also serves as both the point and the force of AccumulateForce.
        for (int i = 0; i < 3; ++i) {
            PPCContext ctx = Call(kOffset, kOffset);
            sub_820B7C50(ctx, image_.base());
            ctx = Call(kOffset, kOffset);
            sub_820B7B60(ctx, image_.base());
            ctx = Call(kOffset, kOffset);
            sub_820B7DF8(ctx, image_.base());
        }
    });
    const auto counts = test_support::NativeLabelCounts(text);
    for (const char* label : {"sub_820B7C50 CollisionObject::AddContact", "sub_820B7B60 CollisionObject::Translate",
                              "sub_820B7DF8 CollisionObject::AccumulateForce"}) {
        // Looks up the three labels one by one instead of comparing the whole map, so labels of
        // other natives reached along the way do not matter here.
        const auto it = counts.find(label);
        EXPECT_TRUE(it != counts.end() && it->second == 1) << label;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test
