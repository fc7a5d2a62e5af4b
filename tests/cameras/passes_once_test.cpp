// The set-up's once-lines: each native writes its line on its first call in
// the process and never again; with native_cameras off none is written; a
// mode step handed to the title's SetMode writes no SetMode line.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "passes_fixture.h"
#include "qel_pch.h"
#include "records/library_camera.h"
#include "support/once_log_child.h"

namespace passes_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::camera::MakeCameraImage;

constexpr const char* kInit = "sub_8209F9B8 CameraPasses::Init";
constexpr const char* kInitPasses = "sub_8209F960 CameraPasses::InitPasses";
constexpr const char* kSetMode = "sub_8209F738 CameraPasses::SetMode";
constexpr const char* kInitPass = "sub_820A3DB0 CameraPass::Init";
constexpr const char* kMode = "sub_8209F718 CameraPasses::Mode";

// The labels of the set-up's natives that a child's log holds, with counts.
std::map<std::string, int> SetUpLines(bool native, bool patched_slot, int runs) {
    const std::string text = test_support::LogOfAChild("QEL_PASSES_ONCE_LOG", "passes-once", [&] {
        GuestImage image = MakeCameraImage();
        if (patched_slot)
            image.Write<uint32_t>(library_camera::kVtable + library_camera::kSetFieldOfViewSlotOffset, 0x82F80100u);
        const Binder bind = [](FakeCallees& fakes, std::vector<UpdateSeen>* seen) {
            BindSetUpFakes(fakes, seen);
            fakes.Bind(0x82F80100u);
        };
        for (int k = 0; k < runs; ++k) {
            RunForm(image, StartContext(), native, &sub_8209F9B8, bind);
            PPCContext ctx = test_support::MakeContext();
            ctx.r3 = 5;
            RunForm(image, ctx, native, &sub_8209F718, bind);
        }
    });
    std::map<std::string, int> lines;
    for (const auto& [label, count] : test_support::NativeLabelCounts(text))
        for (const char* ours : {kInit, kInitPasses, kSetMode, kInitPass, kMode})
            if (label == ours) lines[label] = count;
    return lines;
}

TEST(SetUpOnceLines, EachNativeWritesItsLineOnceHoweverOftenItRuns) {
    const std::map<std::string, int> expected = {{kInit, 1}, {kInitPasses, 1}, {kSetMode, 1}, {kInitPass, 1}, {kMode, 1}};
    EXPECT_EQ(SetUpLines(true, false, 3), expected);
}

TEST(SetUpOnceLines, NoneIsWrittenWithTheSwitchOff) { EXPECT_TRUE(SetUpLines(false, false, 2).empty()); }

TEST(SetUpOnceLines, AModeStepHandedToTheTitleWritesNoSetModeLine) {
    const std::map<std::string, int> expected = {{kInit, 1}, {kInitPasses, 1}, {kInitPass, 1}, {kMode, 1}};
    EXPECT_EQ(SetUpLines(true, true, 2), expected);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace passes_test
