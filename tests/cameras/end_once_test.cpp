// The end's once-line: the native writes it on its first call in the process
// and never again; with native_cameras off, or while the adapter steps aside
// for a slot diagnostic, none is written.
#include <gtest/gtest.h>

#include <string>

#include "cameras/flags.h"
#include "end_fixture.h"
#include "interpolation/flags.h"
#include "qel_pch.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"

namespace end_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr const char* kLabel = "sub_820A1C30 CameraPass::RecordEnd";

// How often the end's label stands in a child's log after `runs` ends of
// each of passes 2, 5 and 10.
int EndLines(bool native, bool diagnostics, int runs) {
    const std::string text = test_support::LogOfAChild("QEL_END_ONCE_LOG", "end-once", [&] {
        const test_support::ScopedSwitch cameras(FLAGS_native_cameras_storage_(), native);
        const test_support::ScopedSwitch slots(FLAGS_log_slot_callers_storage_(), diagnostics);
        tc::RecordingWorld world;
        SetUpTargets(world);
        for (int k = 0; k < runs; ++k) {
            for (uint32_t n : {2u, 5u, 10u}) {
                PPCContext ctx = world.Context(camera_pass::Pass(n));
                sub_820A1C30(ctx, world.base());
            }
        }
    });
    const auto counts = test_support::NativeLabelCounts(text);
    const auto it = counts.find(kLabel);
    return it == counts.end() ? 0 : it->second;
}

TEST(EndOnceLine, IsWrittenOnceHoweverOftenTheNativeRuns) { EXPECT_EQ(EndLines(true, false, 3), 1); }

TEST(EndOnceLine, IsNotWrittenWithTheSwitchOff) { EXPECT_EQ(EndLines(false, false, 2), 0); }

TEST(EndOnceLine, IsNotWrittenWhileTheAdapterStepsAside) { EXPECT_EQ(EndLines(true, true, 2), 0); }

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace end_test
