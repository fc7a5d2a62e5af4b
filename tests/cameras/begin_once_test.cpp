// The begin's once-line: written on the first native begin of a process and
// never again, and never while native_cameras is off.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "begin_fixture.h"
#include "support/once_log_child.h"

namespace {

using namespace begin_test;

constexpr const char* kLabel = "sub_820A0CC0 CameraPass::RecordBegin";

// How often a child's log holds the begin's line after `runs` begins of
// passes 3, 10 and 5.
int BeginLines(bool native, int runs) {
    const std::string text = test_support::LogOfAChild("QEL_BEGIN_ONCE_LOG", "begin-once", [&] {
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

}  // namespace
