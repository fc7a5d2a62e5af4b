// Both forms of the begin against each other, and the guest calls they make:
// the list words, the open-chunk count, the Submit calls and the whole call
// logs agree for every pass number on both constant sets; pass 10's two
// submissions follow its route in a 176-byte frame; passes without a begin
// fetch the list and nothing else; the submissions run in scalar mode.
#include <gtest/gtest.h>

#include <string>

#include "begin_fixture.h"
#include "cameras/begin.h"
#include "guest/fp_mode.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace begin_test;
using test_support::ScratchMask;
using test_support::camera::ConstantSet;

// The translated frame's own words: the saved LR and r28 to r31 under the
// caller's r1, and the doubleword at r1 + 80 the integer depth passes
// through.
ScratchMask BeginFrameWords(uint32_t caller_r1) {
    return tc::TranslatedFrameWords(caller_r1, 40, camera_recording::kBeginFrame, 80);
}

void Translated(PPCContext& ctx, uint8_t* base) { __imp__sub_820A0CC0(ctx, base); }
void Native(PPCContext& ctx, uint8_t* base) {
    test_support::ScopedSwitch on(FLAGS_native_cameras_storage_(), true);
    sub_820A0CC0(ctx, base);
}

struct FormsCase {
    uint32_t pass;
    bool pass10_enabled;
    ConstantSet constants;
};

std::vector<FormsCase> AllForms() {
    std::vector<FormsCase> cases;
    for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        for (uint32_t n = 0; n <= 21; ++n) cases.push_back({n, false, set});
        cases.push_back({20, true, set});
    }
    return cases;
}

class BeginForms : public ::testing::TestWithParam<FormsCase> {};

TEST_P(BeginForms, AgreeWordForWordAndCallForCall) {
    const FormsCase& c = GetParam();
    tc::RecordingWorld world(c.constants);
    SetUpPasses(world);
    world.image().Write<uint32_t>(camera_recording::kPass10Enabled, c.pass10_enabled ? 1 : 0);
    const uint32_t record = PreparePass(world, c.pass);
    // Argument registers the begin does not read, so that what each form
    // leaves in them at its guest calls shows.
    PPCContext start = world.Context(record, 0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u);
    start.f1 = 0.375;
    const auto forms = world.RunForms(start, Translated, Native, BeginFrameWords(static_cast<uint32_t>(start.r1)));
    for (const std::string& difference : forms.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(forms.translated_submits, forms.native_submits);
    EXPECT_GE(forms.native_calls.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(EveryPass, BeginForms, ::testing::ValuesIn(AllForms()), [](const auto& info) {
    const FormsCase& c = info.param;
    return "Pass" + std::to_string(c.pass) + (c.pass10_enabled ? "WithPass10On" : "") +
           (c.constants == ConstantSet::kPlausible ? "_Plausible" : "_Scrambled");
});

// Pass 10: the list fetch, then the first unit at layer 16 and the constants
// unit at layer 161, each with its three return addresses; every call sees
// r1 lowered by 176 with the caller's r1 stored there.
TEST(BeginCalls, Pass10SubmitsTwiceByItsRoute) {
    for (bool native : {false, true}) {
        tc::RecordingWorld world;
        SetUpPasses(world);
        const PPCContext start = world.Context(cp::Pass(10));
        const uint32_t caller_r1 = static_cast<uint32_t>(start.r1);
        const size_t from = world.CallsSoFar();
        const PPCContext after = RunBegin(world, native, start);
        const auto calls = world.CallsSince(from);
        const uint32_t want_lr[] = {0x820A0CEC, 0x820A0CFC, 0x820A1318, 0x820A1328,
                                    0x820A1344, 0x820A1358, 0x820A1368, 0x820A1C20};
        const uint32_t want_callee[] = {tc::kOwnerContextFake, tc::kContextListFake, tc::kOwnerContextFake,
                                        tc::kContextQueueFake, tc::kQueueSubmitFake, tc::kOwnerContextFake,
                                        tc::kContextQueueFake, tc::kQueueSubmitFake};
        ASSERT_EQ(calls.size(), 8u) << (native ? "native" : "translated");
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].lr, want_lr[i]) << "call " << i;
            EXPECT_EQ(calls[i].callee, want_callee[i]) << "call " << i;
            EXPECT_EQ(calls[i].r1, caller_r1 - 176) << "call " << i;
        }
        EXPECT_EQ(world.image().Read<uint32_t>(caller_r1 - 176), caller_r1);
        const auto submits = world.SubmitsSince(from);
        ASSERT_EQ(submits.size(), 2u);
        EXPECT_EQ(submits[0].layer, 16u);
        EXPECT_EQ(submits[1].layer, 161u);
        EXPECT_EQ(after.r1, start.r1);
        EXPECT_EQ(after.lr, start.lr);
    }
}

// Passes without a begin: the list is fetched (two calls), nothing is
// written or submitted, and the native counts the call as done.
TEST(BeginCalls, PassesWithoutABeginOnlyFetchTheList) {
    for (uint32_t n : {0u, 5u, 21u}) {
        tc::RecordingWorld world;
        SetUpPasses(world);
        const uint32_t record = PreparePass(world, n);
        const test_support::GuestImage before = world.image().Clone();
        PPCContext ctx = world.Context(record);
        const size_t from = world.CallsSoFar();
        EXPECT_TRUE(hooks::CameraPassRecordBegin(ctx, world.base())) << "pass " << n;
        const auto calls = world.CallsSince(from);
        ASSERT_EQ(calls.size(), 2u) << "pass " << n;
        EXPECT_EQ(calls[0].lr, 0x820A0CECu);
        EXPECT_EQ(calls[1].lr, 0x820A0CFCu);
        const auto changed = test_support::ChangedAddresses(before, world.image());
        for (uint32_t address : changed) {
            EXPECT_TRUE(address < tc::kRecordingStorage || address >= tc::kRecordingStorage + 0x10000)
                << "pass " << n << " wrote the buffer at " << std::hex << address;
            EXPECT_TRUE(address < tc::kRecordingList || address >= tc::kRecordingList + 56)
                << "pass " << n << " changed the list at " << std::hex << address;
        }
    }
}

// Entered in vector mode, both forms submit with the flush bits clear.
TEST(BeginCalls, SubmitsRunInScalarMode) {
    for (uint32_t n : {3u, 10u, 20u}) {
        tc::RecordingWorld world;
        SetUpPasses(world);
        PPCContext start = world.Context(cp::Pass(n));
        guest::SetFlushMode(start);
        const auto forms = world.RunForms(start, Translated, Native, BeginFrameWords(static_cast<uint32_t>(start.r1)));
        for (const std::string& difference : forms.differences) ADD_FAILURE() << difference;
        ASSERT_FALSE(forms.native_submits.empty());
        for (const auto& s : forms.native_submits) EXPECT_EQ(s.fp_control & guest::kFlushBits, 0u) << "pass " << n;
        for (const auto& s : forms.translated_submits) EXPECT_EQ(s.fp_control & guest::kFlushBits, 0u) << "pass " << n;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
