// The begin's once-line: written on the first native begin of a process and
// never again; never while native_cameras is off, nor while the adapter
// steps aside for a slot diagnostic.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "begin_fixture.h"
#include "interpolation/flags.h"
#include "support/once_log_child.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace begin_test;

constexpr const char* kLabel = "sub_820A0CC0 CameraPass::RecordBegin";

// How often a child's log holds the begin's line after `runs` begins of
// passes 3, 10 and 5, with the slot-caller diagnostic on or off.
int BeginLines(bool native, int runs, bool diagnostics = false) {
    const std::string text = test_support::LogOfAChild("QEL_BEGIN_ONCE_LOG", "begin-once", [&] {
        const test_support::ScopedSwitch slots(FLAGS_log_slot_callers_storage_(), diagnostics);
        tc::RecordingWorld world;
        SetUpPasses(world);
        for (int k = 0; k < runs; ++k) {
            for (uint32_t n : {3u, 10u, 5u}) RunBegin(world, native, world.Context(cp::Pass(n)));
        }
    });
    const auto lines = test_support::NativeLabelCounts(text);
    const auto found = lines.find(kLabel);
    return found == lines.end() ? 0 : found->second;
}

TEST(BeginOnceLine, IsWrittenOnceHoweverOftenTheNativeRuns) { EXPECT_EQ(BeginLines(true, 3), 1); }

TEST(BeginOnceLine, IsNotWrittenWithTheSwitchOff) { EXPECT_EQ(BeginLines(false, 2), 0); }

TEST(BeginOnceLine, IsNotWrittenWhileTheAdapterStepsAsideForASlotDiagnostic) {
    EXPECT_EQ(BeginLines(true, 2, true), 0);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
