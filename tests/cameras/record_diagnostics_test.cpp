// The slot-allocation diagnostics against the recorders: while any of the
// three diagnostic flags is set, a recorder's native steps aside before any
// guest call, so that the translated function's own slot requests reach the
// diagnostics. With native_cameras on the words written and the calls made
// equal those of the translated function run alone; the loops, whose per-pass
// natives step aside in turn, come out the same as the translated loops.
#include <gtest/gtest.h>

#include <string>

#include "begin_fixture.h"
#include "cameras/flags.h"
#include "command_list/slot_diagnostics.h"
#include "end_fixture.h"
#include "interpolation/flags.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "support/camera_recording.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

namespace cl = command_list;
namespace cp = camera_pass;
namespace tc = test_support::camera;
using test_support::ScopedSwitch;

enum class Flag { kOverlayUploads, kSlotCallers, kRecordingByPass };

struct FlagCase {
    const char* name;
    Flag flag;
};

struct CallerCase {
    const char* name;
    PPCFunc* entry;  // the override the title's callers reach
    PPCContext (*start)(const tc::RecordingWorld&);
    bool loop;  // the native loop's frame is the adapter's, not the translated loop's
};

// The world every case runs in: the passes' words and render targets set, and
// passes 3, 5 and 12 enabled for the loops.
void PrepareWorld(tc::RecordingWorld& world) {
    begin_test::SetUpPasses(world);
    end_test::SetUpTargets(world);
    for (uint32_t n = 0; n < cp::kCount; ++n) world.SetPassWord(n, cp::kEnabled, 0);
    for (uint32_t n : {3u, 5u, 12u}) world.SetPassWord(n, cp::kEnabled, 1);
}

PPCContext PassThree(const tc::RecordingWorld& w) { return w.Context(cp::Pass(3)); }
PPCContext PassZeroOnLayer150(const tc::RecordingWorld& w) { return w.Context(cp::Pass(0), 150); }
PPCContext SceneryClear(const tc::RecordingWorld& w) { return w.Context(19, 103, 0x31, 0xFF203040u, 1); }
PPCContext NoArguments(const tc::RecordingWorld& w) { return w.Context(); }

const CallerCase kCallers[] = {
    {"BeginOfPassThree", &sub_820A0CC0, PassThree, false},
    {"EndOfPassThree", &sub_820A1C30, PassThree, false},
    {"ViewportOfPassZero", &sub_820A0978, PassZeroOnLayer150, false},
    {"Clear", &sub_8209FA38, SceneryClear, false},
    {"LoopOfBegins", &sub_8209F8A0, NoArguments, true},
    {"LoopOfEnds", &sub_8209F900, NoArguments, true},
};

const FlagCase kFlags[] = {
    {"OverlayUploads", Flag::kOverlayUploads},
    {"SlotCallers", Flag::kSlotCallers},
    {"RecordingByPass", Flag::kRecordingByPass},
};

// The flag a case sets.
kivo::cvar::BoolValue& FlagStorage(Flag f) {
    switch (f) {
        case Flag::kOverlayUploads:
            return FLAGS_log_overlay_uploads_storage_();
        case Flag::kSlotCallers:
            return FLAGS_log_slot_callers_storage_();
        case Flag::kRecordingByPass:
            break;
    }
    return FLAGS_log_recording_by_pass_storage_();
}

class RecordWithDiagnostics : public testing::TestWithParam<std::tuple<FlagCase, CallerCase>> {
protected:
    // The caller's entry with native_cameras as `native` and the flag set.
    static auto Form(const CallerCase& c, Flag flag, bool native) {
        return [&c, flag, native](PPCContext& ctx, uint8_t* base) {
            const ScopedSwitch diagnostic(FlagStorage(flag), true);
            const ScopedSwitch cameras(FLAGS_native_cameras_storage_(), native);
            c.entry(ctx, base);
        };
    }

    // The diagnostics' calls one run of `native`'s form makes in a fresh world.
    static uint64_t DiagnosticsCalls(const CallerCase& c, Flag flag, bool native) {
        tc::RecordingWorld world;
        PrepareWorld(world);
        cl::ResetSlotDiagnosticsForTesting();
        const uint64_t before = cl::SlotDiagnosticsCallsForTesting();
        world.Run(Form(c, flag, native), c.start(world));
        return cl::SlotDiagnosticsCallsForTesting() - before;
    }
};

TEST_P(RecordWithDiagnostics, TheTranslatedFunctionRunsAndItsRequestsAreSeen) {
    const auto& [flag, caller] = GetParam();
    const uint64_t translated = DiagnosticsCalls(caller, flag.flag, false);
    const uint64_t native = DiagnosticsCalls(caller, flag.flag, true);
    EXPECT_GT(translated, 0u);
    EXPECT_EQ(native, translated);

    tc::RecordingWorld world;
    PrepareWorld(world);
    const PPCContext start = caller.start(world);
    const uint32_t r1 = static_cast<uint32_t>(start.r1);
    // Under a loop the stack is left out: the loop's own frame is the
    // translated loop's on one side and the adapter's on the other, and the
    // per-pass recorders below it save the registers each loop left. The r1
    // of every call stays compared through the call log.
    constexpr uint32_t kStackBelow = 0x10000;
    const test_support::ScratchMask mask =
        caller.loop ? test_support::ScratchMask{{{r1 - kStackBelow, kStackBelow}}} : test_support::ScratchMask{};
    const tc::RecordingForms forms =
        world.RunForms(start, Form(caller, flag.flag, false), Form(caller, flag.flag, true), mask);
    for (const std::string& d : forms.differences) ADD_FAILURE() << d;
    // The whole call log, every register: the native made no call of its own.
    EXPECT_EQ(forms.native_calls, forms.translated_calls);
    EXPECT_EQ(forms.native_submits, forms.translated_submits);
    EXPECT_FALSE(forms.translated_submits.empty());
}

INSTANTIATE_TEST_SUITE_P(Diagnostics, RecordWithDiagnostics,
                         testing::Combine(testing::ValuesIn(kFlags), testing::ValuesIn(kCallers)),
                         [](const auto& info) {
                             return std::string(std::get<1>(info.param).name) + "With" + std::get<0>(info.param).name;
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
