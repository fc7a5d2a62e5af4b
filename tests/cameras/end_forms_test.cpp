// Both forms of CameraPass::RecordEnd against each other on the recording
// world (the translated function with native_cameras off, the override with
// it on): list words, open-chunk count, r3, the call logs and the Submit
// calls, for every pass number on both constant sets; the lookup's r3 and
// LR; the hidden lookup; the way the native steps aside; the flush bits at
// each Submit; and a list too full for the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cameras/end.h"
#include "cameras/flags.h"
#include "command_list/checked_slots.h"
#include "guest/fp_mode.h"
#include "interpolation/flags.h"
#include "command_list/list_record.h"
#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "end_fixture.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/camera_recording.h"
#include "support/scoped_switch.h"

namespace end_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cl = command_list;
namespace cp = camera_pass;
namespace cr = camera_recording;

using test_support::ScopedSwitch;

constexpr uint32_t kRenderTargetFn = 0x8209F7A8u;

// The record of pass number n: records 0 to 20, number 21 in record 0.
uint32_t RecordOf(tc::RecordingWorld& world, uint32_t n) {
    if (n <= 20) return cp::Pass(n);
    world.SetPassWord(0, cp::kNumber, n);
    return cp::Pass(0);
}

void ExpectSame(const tc::RecordingForms& forms) {
    for (const std::string& d : forms.differences) ADD_FAILURE() << d;
}

struct FormsCase {
    uint32_t pass;
    test_support::camera::ConstantSet constants;
};

std::vector<FormsCase> AllPasses() {
    std::vector<FormsCase> cases;
    for (auto set : {tc::ConstantSet::kPlausible, tc::ConstantSet::kScrambled})
        for (uint32_t n = 0; n <= 21; ++n) cases.push_back({n, set});
    return cases;
}

std::string FormsName(const testing::TestParamInfo<FormsCase>& info) {
    return std::string(info.param.constants == tc::ConstantSet::kPlausible ? "Plausible" : "Scrambled") + "Pass" +
           std::to_string(info.param.pass);
}

class EndForms : public testing::TestWithParam<FormsCase> {};

TEST_P(EndForms, RecordAndSubmitTheSameWithTheRealLookup) {
    tc::RecordingWorld world(GetParam().constants);
    SetUpTargets(world);
    const PPCContext start = world.Context(RecordOf(world, GetParam().pass));
    const tc::RecordingForms forms = world.RunForms(start, Translated, Native, FrameMask(start));
    ExpectSame(forms);
    const Expected* e = ExpectedOf(GetParam().pass);
    // The list fetch, then per unit the queue fetch and Submit.
    EXPECT_EQ(forms.native_calls.size(), 2u + (e == nullptr ? 0u : e->constants ? 6u : 3u));
    ASSERT_EQ(forms.native_submits.size(), e == nullptr ? 0u : e->constants ? 2u : 1u);
    if (e == nullptr) return;
    EXPECT_EQ(forms.native_submits[0].layer, e->layer);
    EXPECT_EQ(forms.native_submits[0].lr, cameras::EndRoute(e->pass).submit[0]);
    EXPECT_EQ(forms.native_submits[0].r1, static_cast<uint32_t>(start.r1) - cr::kEndFrame);
    if (e->constants) {
        EXPECT_EQ(forms.native_submits[1].layer, 603u);
    }
}

// The native looks up through the draw step itself; the translated end
// calls CameraPasses::RenderTarget by name, seen here through a bound body:
// r3 the index, LR the route's lookup address, r1 inside the end's frame.
TEST_P(EndForms, TheTranslatedLookupTakesTheIndexAndTheRoutesReturnAddress) {
    tc::RecordingWorld world(GetParam().constants);
    SetUpTargets(world);
    world.fakes().BindBody(kRenderTargetFn, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0xB0000000u | ctx.r3; });
    const PPCContext start = world.Context(RecordOf(world, GetParam().pass));
    const uint32_t block = world.SlotAt(2);
    const size_t from = world.CallsSoFar();
    world.Run(Translated, start);
    std::vector<tc::LoggedCall> lookups;
    for (const auto& c : world.CallsSince(from))
        if (c.callee == kRenderTargetFn) lookups.push_back(c);
    const Expected* e = ExpectedOf(GetParam().pass);
    ASSERT_EQ(lookups.size(), e == nullptr ? 0u : 1u);
    if (e == nullptr) return;
    EXPECT_EQ(lookups[0].r3, e->index);
    EXPECT_EQ(lookups[0].lr, cameras::EndRoute(e->pass).lookup);
    EXPECT_EQ(lookups[0].r1, static_cast<uint32_t>(start.r1) - cr::kEndFrame);
    EXPECT_EQ(world.image().Read<uint32_t>(block + cr::kResolveDestination), 0xB0000000u | e->index);
}

INSTANTIATE_TEST_SUITE_P(EveryPassNumber, EndForms, testing::ValuesIn(AllPasses()), FormsName);

TEST(EndForms, ResolveIntoTheTargetWordsAndZeroForAMissingTarget) {
    for (uint32_t n : {4u, 11u, 19u}) {
        tc::RecordingWorld world;
        SetUpTargets(world);
        const PPCContext start = world.Context(cp::Pass(n));
        const tc::RecordingForms forms = world.RunForms(start, Translated, Native, FrameMask(start));
        ExpectSame(forms);
        const uint32_t block = world.SlotAt(2);
        PPCContext ctx = start;
        Native(ctx, world.base());
        EXPECT_EQ(world.image().Read<uint32_t>(block + cr::kResolveDestination),
                  TextureOf(ExpectedOf(n)->index))
            << n;
    }
}

TEST(EndForms, AHiddenLookupLeavesTheIndexAsEveryDestination) {
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "8209F7A8");
    debug::ResetDrawStepsForTesting();
    for (const Expected& e : kExpected) {
        tc::RecordingWorld world;
        SetUpTargets(world);
        const PPCContext start = world.Context(cp::Pass(e.pass));
        const tc::RecordingForms forms = world.RunForms(start, Translated, Native, FrameMask(start));
        ExpectSame(forms);
        const uint32_t block = world.SlotAt(2);
        PPCContext ctx = start;
        Translated(ctx, world.base());
        EXPECT_EQ(world.image().Read<uint32_t>(block + cr::kResolveDestination), e.index) << e.pass;
    }
    debug::ResetDrawStepsForTesting();
}

TEST(EndForms, ClearTheFlushBitsBeforeEverySubmit) {
    tc::RecordingWorld world;
    SetUpTargets(world);
    PPCContext start = world.Context(cp::Pass(20));
    start.fp_control |= guest::kFlushBits;
    const tc::RecordingForms forms = world.RunForms(start, Translated, Native, FrameMask(start));
    ExpectSame(forms);
    ASSERT_EQ(forms.translated_submits.size(), 2u);
    for (const auto& s : forms.translated_submits) EXPECT_EQ(s.fp_control & guest::kFlushBits, 0u);
    for (const auto& s : forms.native_submits) EXPECT_EQ(s.fp_control & guest::kFlushBits, 0u);
}

TEST(EndAdapter, StepsAsideWhileASlotDiagnosticIsOn) {
    const ScopedSwitch diagnostics(FLAGS_log_slot_callers_storage_(), true);
    tc::RecordingWorld world;
    SetUpTargets(world);
    PPCContext ctx = world.Context(cp::Pass(10));
    const size_t from = world.CallsSoFar();
    EXPECT_FALSE(hooks::CameraPassRecordEnd(ctx, world.base()));
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), cp::Pass(10));
    EXPECT_TRUE(world.CallsSince(from).empty());
    // The override then runs the translated end, whose slot requests reach
    // the diagnostics: the same words as with the switch off.
    const PPCContext start = world.Context(cp::Pass(10));
    const tc::RecordingForms forms = world.RunForms(start, Translated, Native, FrameMask(start));
    ExpectSame(forms);
    EXPECT_EQ(forms.native_submits.size(), 2u);
}

TEST(EndAdapter, DeclinesARefusedEndAfterFetchingTheListAndGivesR3Back) {
    tc::RecordingWorld world;
    SetUpTargets(world);
    world.SetFreeSlots(12);
    PPCContext ctx = world.Context(cp::Pass(13));
    const uint64_t r1 = ctx.r1, lr = ctx.lr;
    const size_t from = world.CallsSoFar();
    EXPECT_FALSE(hooks::CameraPassRecordEnd(ctx, world.base()));
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), cp::Pass(13));
    EXPECT_EQ(ctx.r1, r1);
    EXPECT_EQ(ctx.lr, lr);
    const auto calls = world.CallsSince(from);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].lr, 0x820A1C5Cu);
    EXPECT_EQ(calls[1].lr, 0x820A1C6Cu);
}

TEST(EndTranslated, AListWithTenFreeSlotsWritesNothingAtPageZero) {
    cl::ResetRecorderReportsForTest();
    tc::RecordingWorld world;
    SetUpTargets(world);
    world.SetFreeSlots(10);
    PPCContext ctx = world.Context(cp::Pass(10));
    EXPECT_FALSE(hooks::CameraPassRecordEnd(ctx, world.base()));
    const uint32_t command = world.SlotAt(1);
    ctx = world.Context(cp::Pass(10));
    Translated(ctx, world.base());
    EXPECT_TRUE(world.ZeroPageUntouched(world.image()));
    // The slots it had hold the resolve unit's first words.
    EXPECT_EQ(world.image().Read<uint32_t>(command), cr::kResolveCommand);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace end_test
