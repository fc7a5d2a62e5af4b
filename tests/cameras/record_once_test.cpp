// The once-lines of the viewport and clear recorders and of the two loops:
// each native writes its line on its first call in the process and never
// again; with native_cameras off none is written, nor (for the recorders)
// while a slot diagnostic sends the call to the translated function. Each
// count is taken in a freshly started child.
#include <gtest/gtest.h>

#include <string>

#include "cameras/flags.h"
#include "interpolation/flags.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "support/camera_recording.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

namespace cp = camera_pass;
namespace tc = test_support::camera;
using test_support::ScopedSwitch;

struct OnceCase {
    const char* name;
    const char* label;
    PPCFunc* entry;
    PPCContext (*start)(const tc::RecordingWorld&);
};

PPCContext ViewportOfPassZero(const tc::RecordingWorld& w) { return w.Context(cp::Pass(0), 150); }
PPCContext SceneryClear(const tc::RecordingWorld& w) { return w.Context(19, 103, 0x31, 0xFF203040u, 1); }
PPCContext NoArguments(const tc::RecordingWorld& w) { return w.Context(); }

// The loops run with every pass disabled: their own line does not depend on
// the per-pass recorders.
void DisableAll(const tc::RecordingWorld& world) {
    for (uint32_t n = 0; n < cp::kCount; ++n) world.SetPassWord(n, cp::kEnabled, 0);
}

// How often `c`'s label stands in a child's log after `runs` calls.
int Lines(const OnceCase& c, bool native, bool diagnostics, int runs) {
    const std::string text = test_support::LogOfAChild("QEL_RECORD_ONCE_LOG", "record-once", [&] {
        const ScopedSwitch cameras(FLAGS_native_cameras_storage_(), native);
        const ScopedSwitch slots(FLAGS_log_slot_callers_storage_(), diagnostics);
        tc::RecordingWorld world;
        DisableAll(world);
        for (int k = 0; k < runs; ++k) {
            PPCContext ctx = c.start(world);
            c.entry(ctx, world.base());
        }
    });
    const auto counts = test_support::NativeLabelCounts(text);
    const auto it = counts.find(c.label);
    return it == counts.end() ? 0 : it->second;
}

class RecordOnceLine : public testing::TestWithParam<OnceCase> {};

TEST_P(RecordOnceLine, IsWrittenOnceHoweverOftenTheNativeRuns) { EXPECT_EQ(Lines(GetParam(), true, false, 3), 1); }

TEST_P(RecordOnceLine, IsNotWrittenWithTheSwitchOff) { EXPECT_EQ(Lines(GetParam(), false, false, 2), 0); }

constexpr OnceCase kViewport{"Viewport", "sub_820A0978 CameraPass::RecordViewport", &sub_820A0978, ViewportOfPassZero};
constexpr OnceCase kClear{"Clear", "sub_8209FA38 RecordClear", &sub_8209FA38, SceneryClear};
constexpr OnceCase kBegins{"LoopOfBegins", "sub_8209F8A0 CameraPasses::RecordBegins", &sub_8209F8A0, NoArguments};
constexpr OnceCase kEnds{"LoopOfEnds", "sub_8209F900 CameraPasses::RecordEnds", &sub_8209F900, NoArguments};

auto CaseName = [](const auto& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(Lines, RecordOnceLine, testing::Values(kViewport, kClear, kBegins, kEnds), CaseName);

// The recorders' natives step aside for a slot diagnostic (the loops do not:
// their per-pass recorders do).
class RecorderOnceLine : public testing::TestWithParam<OnceCase> {};

TEST_P(RecorderOnceLine, IsNotWrittenWhileASlotDiagnosticSendsTheCallToTheTranslation) {
    EXPECT_EQ(Lines(GetParam(), true, true, 2), 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, RecorderOnceLine, testing::Values(kViewport, kClear), CaseName);

}  // namespace QEL_TEST_UNIT
}  // namespace
