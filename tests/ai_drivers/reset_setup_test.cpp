// AiDriver::Setup's order driven from the test (the racer controllers' set-up
// of one racer): the reset through its override, the parameter record, then
// the race start for start mode 0 or the hand-over for any other; both forms
// word for word over cars, records and start modes, and the state each
// set-up leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "reset_fixture.h"
#include "support/ai_setup.h"

namespace ai_drivers_reset_test {
namespace {
namespace QEL_TEST_UNIT {

// One racer to set up. slot picks the car and, when record is true, also the parameter record, so
// slot 3 takes record 3; false hands over -1 instead. start_mode is the raw word, where only 0
// means the race start.
struct SetupCase {
    uint32_t slot;
    bool record;
    uint32_t start_mode;
};

class Setup : public ::testing::TestWithParam<SetupCase> {};

// Setup's frames: every step entered at the caller's r1.
test_support::ScratchMask SetupFrames(uint32_t start_mode) {
    // The mask follows the branch that start mode takes: the race start's frames for 0, the
    // control reset's for any other, after the reset and the parameter step they share.
    test_support::ScratchMask mask;
    AddCallFrames(mask, 0, Call::kReset);
    AddCallFrames(mask, 0, Call::kSetParams);
    AddCallFrames(mask, 0, start_mode == 0 ? Call::kStartRace : Call::kResetControl);
    return mask;
}

void RunSetupForm(test_support::course::Form form, const test_support::ai::SetupWords& words, PPCContext& ctx,
                  uint8_t* base) {
    // The steps may leave anything in r3; putting the entry value back keeps that leftover out of
    // the comparison.
    const uint64_t r3 = ctx.r3;  // no result
    // The test enters with the flush mode set. The native steps start with it already cleared,
    // while the translated ones get the context as it came.
    if (form == test_support::course::Form::kNative) guest::ClearFlushMode(ctx);
    test_support::ai::RunSetup(ctx, base, form, words);
    ctx.r3 = r3;
}

TEST_P(Setup, BothFormsAgreeAndLeaveTheStartOrTheHandOver) {
    using test_support::course::Form;
    const SetupCase c = GetParam();
    const ResetWorld world;
    const auto words =
        ai::PlaceSetupWords(world.image(), static_cast<int32_t>(c.slot), c.record ? static_cast<int32_t>(c.slot) : -1,
                            c.start_mode);
    PPCContext ctx = ai::AiImage::Context();
    guest::SetFlushMode(ctx);
    const auto outcome = test_support::RunTwoForms(
        world.image(), ctx, [&](PPCContext& x, uint8_t* base) { RunSetupForm(Form::kTranslated, words, x, base); },
        [&](PPCContext& x, uint8_t* base) { RunSetupForm(Form::kNative, words, x, base); }, SetupFrames(c.start_mode));
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;

    // The native form runs again from a copy of the entry context, now on the world's own image,
    // so the reads below see the state it leaves.
    PPCContext run = ctx;
    RunSetupForm(Form::kNative, words, run, world.base());
    const uint32_t d = world.Driver(c.slot);
    const auto& image = world.image();
    const uint32_t flags = image.Read<uint32_t>(d + dr::kFlags);
    const int16_t value0 = image.Read<int16_t>(d + dr::kSkill + sk::kValues);
    const int16_t value1 = image.Read<int16_t>(d + dr::kSkill + sk::kValues + 2);
    EXPECT_EQ(image.Read<uint32_t>(d + dr::kParams), c.record ? world.Params(c.slot) : 0u);
    EXPECT_EQ(image.Read<uint32_t>(d + dr::kUpdateEntry), ai_drivers::kObserveFirst);
    if (c.start_mode == 0) {
        EXPECT_EQ(flags & dr::kDriving, dr::kDriving);
        EXPECT_EQ(image.Read<uint32_t>(d + dr::kSkill + sk::kEnabled), 1u);
        EXPECT_EQ(value0, c.record ? kSkillValue0 + static_cast<int16_t>(c.slot) : 500);
        EXPECT_EQ(value1, c.record ? 90 : 100) << "without a record the load takes the defaults";
        // The race start takes the fixed target speed from the first skill value, so without a
        // record 500 becomes 500.0f.
        EXPECT_EQ(image.Read<float>(d + dr::kFixedTargetSpeed), static_cast<float>(value0));
    } else {
        EXPECT_EQ(flags & (dr::kDriving | dr::kLatched), dr::kLatched);
        EXPECT_EQ(image.Read<uint32_t>(d + dr::kSkill + sk::kEnabled), 0u);
        // The hand-over does not load the skill: even with a record bound, the first value stays
        // at the default 500.
        EXPECT_EQ(value0, 500);
        EXPECT_EQ(image.Read<uint32_t>(d + dr::kFixedTargetSpeed), world.Word(0x82008948u));
    }
}

std::vector<SetupCase> SetupCases() {
    // Three slots, two record choices and three modes make 18 cases. 0x80000000 is negative when
    // read as signed but still not 0, so it must hand over just as 1 does.
    std::vector<SetupCase> cases;
    for (const uint32_t slot : {kAiSlot, kFirstPlayerSlot, kNoCarSlot})
        for (const bool record : {true, false})
            for (const uint32_t mode : {0u, 1u, 0x80000000u}) cases.push_back({slot, record, mode});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Racers, Setup, ::testing::ValuesIn(SetupCases()), [](const auto& info) {
    const SetupCase& c = info.param;
    // Any mode but 0 and 1 is named HighBit, so a fourth mode needs its own name here: gtest
    // refuses duplicates.
    return SlotName(c.slot) + (c.record ? "WithRecord" : "WithoutRecord") + "StartMode" +
           (c.start_mode == 0 ? "Zero" : c.start_mode == 1 ? "One" : "HighBit");
});

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_reset_test
