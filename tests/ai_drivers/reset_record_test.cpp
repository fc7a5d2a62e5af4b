// A driver record's full reset through AiDriver::Reset's override, native
// against translated on scrambled records, and what the reset leaves: every
// field it owns, the fields it must keep, the other drivers' knowledge of
// the reset one; the null driver of a missing table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ai_drivers/guest_globals.h"
#include "ai_drivers/resets.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "reset_fixture.h"
#include "support/scoped_switch.h"

namespace ai_drivers_reset_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ot = ai_drivers::other;

class ResetRecord : public ::testing::TestWithParam<uint32_t> {};

// Every slot, on scrambled records: every word written, r3 with its upper
// half, the flush bits, the stack below r1.
TEST_P(ResetRecord, BothFormsWriteTheSameWords) {
    const ResetWorld world(phys::ConstantSet::kScrambled, GetParam() + 3);
    const PPCContext ctx = world.Context(Call::kReset, GetParam());
    EXPECT_SAME_FORMS(world.image(), ctx, sub_8213AAA8, FLAGS_native_ai_drivers_storage_(), CallFrames(Call::kReset));
    const auto outcome = RunForms(Call::kReset, world.image(), ctx);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.translated.r3 >> 32, 0u) << "the override row writes r3 zero-extended";
}

// r3: the AiOther record about this driver in the last other record cleared
// (slot 6, or slot 5 when the reset one is 6).
TEST_P(ResetRecord, LeavesTheLastOtherRecordInR3) {
    const ResetWorld world;
    const uint32_t slot = GetParam();
    const uint32_t last = slot == 6 ? 5 : 6;
    const uint32_t expected = world.Driver(last) + dr::kOthers + ot::kSize * slot;
    for (const bool native : {false, true}) {
        const test_support::GuestImage copy = world.image().Clone();
        PPCContext ctx = world.Context(Call::kReset, slot);
        test_support::ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), native);
        sub_8213AAA8(ctx, copy.base());
        EXPECT_EQ(ctx.r3, expected) << (native ? "native" : "translated");
        EXPECT_EQ(ctx.fp_control & guest::kFlushBits, 0u) << "the flush bits are cleared";
    }
}

INSTANTIATE_TEST_SUITE_P(Slots, ResetRecord, ::testing::Range(0u, 7u),
                         [](const auto& info) { return "Slot" + std::to_string(info.param); });

// What a reset leaves, on the plausible constants, through the native and
// the translated form alike.
class ResetMeaning : public ::testing::TestWithParam<bool> {};

TEST_P(ResetMeaning, OwnedFieldsAreResetAndTheOthersKept) {
    const ResetWorld world(phys::ConstantSet::kPlausible);
    const uint32_t d = world.Driver(kAiSlot);
    const auto kept = [&](uint32_t at, uint32_t size) {
        std::string bytes(size, '\0');
        std::memcpy(bytes.data(), world.base() + at, size);
        return bytes;
    };
    const std::string skill_before = kept(d + dr::kSkill, 40);
    const uint32_t word6092 = world.Word(d + dr::kWord6092);
    const uint32_t object = world.Object(kAiSlot);
    const uint16_t half114 = world.image().Read<uint16_t>(object + ai::kObjectHalf114);
    // Bytes the reset does not own inside the blocks it resets.
    const std::string entry_tail = kept(d + dr::kPath + pa::kRing + 56, 8);
    const std::string corner_pad = kept(d + dr::kPath + pa::kCorners + 38, 2);
    const std::string other_tail = kept(d + dr::kOthers + 38, 2);
    const uint32_t other_record = world.Driver(4) + dr::kOthers + ot::kSize * kAiSlot;
    const uint32_t other_unrelated = world.image().Read<uint32_t>(world.Driver(4) + dr::kOthers + ot::kSize * 3);

    PPCContext ctx = world.Context(Call::kReset, kAiSlot);
    test_support::ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), GetParam());
    sub_8213AAA8(ctx, world.base());

    const auto& image = world.image();
    EXPECT_EQ(image.Read<int32_t>(d + dr::kTargetIndex), 0);
    EXPECT_EQ(image.Read<uint32_t>(d + dr::kFlags), 0u);
    EXPECT_EQ(image.Read<uint32_t>(d + dr::kPath + pa::kPlanMode), 1u);
    EXPECT_EQ(image.Read<uint32_t>(d + dr::kPath + pa::kNormalizer), ai_drivers::kNormalizeByLane);
    EXPECT_EQ(image.Read<uint32_t>(d + dr::kUpdateEntry), ai_drivers::kObserveFirst);
    EXPECT_EQ(image.Read<int16_t>(d + dr::kPath + pa::kTargetEntry), 1);
    EXPECT_EQ(image.Read<uint32_t>(d + dr::kPath + pa::kOwner), d);
    EXPECT_EQ(image.Read<uint32_t>(d + dr::kRouteSection), 0xFFFFFFFFu);
    EXPECT_EQ(image.Read<uint32_t>(d + dr::kPlanPair), 0xFFFFFFFFu);
    EXPECT_EQ(image.Read<float>(d + dr::kFixedTargetSpeed), world.ai().K(0x82001FC0u));
    EXPECT_EQ(image.Read<float>(d + dr::kPosition + 12), 1.0f);
    EXPECT_EQ(image.Read<int32_t>(d + dr::kReactionList + 24), -1);
    EXPECT_EQ(image.Read<float>(d + dr::kOthers + ot::kContactTime), world.ai().K(0x82001BE0u));
    // Kept: slot, vehicle, params, the skill block, +6092, the object's +114.
    EXPECT_EQ(image.Read<uint32_t>(d + dr::kSlot), kAiSlot);
    EXPECT_EQ(image.Read<uint32_t>(d + dr::kVehicle), ai::AiImage::Vehicle(kAiSlot));
    EXPECT_EQ(image.Read<uint32_t>(d + dr::kParams), world.Params(kAiSlot));
    EXPECT_EQ(kept(d + dr::kSkill, 40), skill_before);
    EXPECT_EQ(image.Read<uint32_t>(d + dr::kWord6092), word6092);
    EXPECT_EQ(image.Read<uint16_t>(object + ai::kObjectHalf114), half114);
    EXPECT_EQ(kept(d + dr::kPath + pa::kRing + 56, 8), entry_tail);
    EXPECT_EQ(kept(d + dr::kPath + pa::kCorners + 38, 2), corner_pad);
    EXPECT_EQ(kept(d + dr::kOthers + 38, 2), other_tail);
    // Another driver's record about this one is cleared; its others are not.
    EXPECT_EQ(image.Read<float>(other_record + ot::kReactionScale), 1.0f);
    EXPECT_EQ(image.Read<int16_t>(other_record + ot::kMeetEntry), -1);
    EXPECT_EQ(image.Read<uint16_t>(other_record + ot::kPassTimer), 0);
    EXPECT_EQ(image.Read<uint32_t>(world.Driver(4) + dr::kOthers + ot::kSize * 3), other_unrelated);
}

INSTANTIATE_TEST_SUITE_P(Forms, ResetMeaning, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Native" : "Translated"; });

// The racers' reset of a missing table: AiDriver::Of gives 0. Both forms
// return at once with r3 = 0 and write nothing at all.
TEST(ResetNullDriver, WritesNothingAndLeavesZero) {
    const ResetWorld world;
    world.ai().RemoveDriverTable();
    PPCContext ctx = world.Context(Call::kReset, 0);
    ctx.r3 = kUpperGarbage;  // the low word 0: a null driver
    const auto outcome = RunForms(Call::kReset, world.image(), ctx);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    for (const bool native : {false, true}) {
        const test_support::GuestImage copy = world.image().Clone();
        PPCContext run = ctx;
        test_support::ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), native);
        sub_8213AAA8(run, copy.base());
        EXPECT_EQ(run.r3, 0u);
        EXPECT_FALSE(WritesPageZero(world.image(), copy)) << (native ? "native" : "translated");
        EXPECT_TRUE(ChangedAddresses(world.image(), copy).empty()) << (native ? "native" : "translated");
    }
}

// AiDriver::ClearOthers alone, and the path's reset alone, on scrambled records.
TEST(ResetSteps, ClearOthersAndPathResetAgree) {
    const ResetWorld world;
    for (const Call call : {Call::kClearOthers, Call::kPathReset}) {
        const auto outcome = RunForms(call, world.image(), world.Context(call, 3));
        for (const auto& difference : outcome.differences) ADD_FAILURE() << Name(call) << ": " << difference;
    }
}

// A path whose owner word is 0 resets its own words and touches no record's
// pass timers (there is no owner to clear them in).
TEST(ResetSteps, PathWithoutOwnerClearsNoPassTimers) {
    const ResetWorld world;
    const uint32_t d = world.Driver(3);
    world.SetWord(d + dr::kPath + pa::kOwner, 0);
    const uint16_t timer = world.image().Read<uint16_t>(d + dr::kOthers + ot::kPassTimer);
    const auto outcome = RunForms(Call::kPathReset, world.image(), world.Context(Call::kPathReset, 3));
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    PPCContext ctx = world.Context(Call::kPathReset, 3);
    RunNative(Call::kPathReset, ctx, world.base());
    EXPECT_EQ(world.image().Read<uint16_t>(d + dr::kOthers + ot::kPassTimer), timer);
    EXPECT_EQ(world.image().Read<int16_t>(d + dr::kPath + pa::kTargetEntry), 1);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_reset_test
