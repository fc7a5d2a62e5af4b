// The switch over the library camera: with native_cameras off every
// override runs the translated function and no camera line is logged; with
// it on each native logs its line once, in the order the natives are
// entered, and never when the log level hid the first call; and the switch
// flipped between any two calls of a sequence leaves what the sequence run
// all translated leaves.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <fmt/format.h>

#include "base/log.h"
#include "cameras/camera_fixture.h"
#include "cameras/flags.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace camera_tests;
using test_support::MakeContext;
using test_support::MatrixHookCalls;
using test_support::ScopedSwitch;
using test_support::camera::MakeCameraImage;

// The order is that of first entry, and the order test walks the list as it stands.
// BuildProjection comes before Update although no test calls it directly: its line has to appear
// while the constructor runs.
const std::vector<std::string> kCameraLabels = {
    "sub_82593908 Camera::Camera", "sub_825932E8 Camera::BuildProjection", "sub_82593568 Camera::Update",
    "sub_82593278 Camera::SetFieldOfView", "sub_82593500 Camera::SetViewportSize"};

// Each override once, from the constructor on, on one camera.
void CallEveryOverride(const GuestImage& image) {
    // One context serves all the calls. r3 is loaded again before each, since a call may leave
    // another value in it; the angle goes in f1 and the sizes in r4 and r5.
    PPCContext ctx = MakeContext();
    ctx.r3 = kCamera;
    sub_82593908(ctx, image.base());
    ctx.r3 = kCamera;
    sub_82593568(ctx, image.base());
    ctx.r3 = kCamera, ctx.f1 = 75.0;
    sub_82593278(ctx, image.base());
    ctx.r3 = kCamera, ctx.r4 = 1280, ctx.r5 = 720;
    sub_82593500(ctx, image.base());
}

std::map<std::string, int> CameraLinesOf(const std::string& text) {
    std::map<std::string, int> lines;
    // Keeps the labels that start with the prefix shared by all five camera functions, so lines of
    // other natives that run on the way, such as matrix ones, do not upset the comparison.
    for (const auto& [label, count] : test_support::NativeLabelCounts(text))
        if (label.rfind("sub_82593", 0) == 0) lines[label] = count;
    return lines;
}

TEST(CameraSwitch, OffRunsTheTranslatedFunctionsAndLogsNoCameraLine) {
    // A line is logged once per process, so each of these tests reads the log of its own child,
    // where no earlier test can have used the lines up.
    const std::string log = test_support::LogOfAChild("QEL_CAMERA_SWITCH_OFF_LOG", "camera-switch-off", [] {
        ScopedSwitch off(FLAGS_native_cameras_storage_(), false);
        const GuestImage image = MakeCameraImage();
        CallEveryOverride(image);
        CallEveryOverride(image);
    });
    EXPECT_EQ(CameraLinesOf(log), (std::map<std::string, int>{}));
}

TEST(CameraSwitch, OnLogsEachNativesLineOnceInTheOrderTheyAreEntered) {
    const std::string log = test_support::LogOfAChild("QEL_CAMERA_SWITCH_ON_LOG", "camera-switch-on", [] {
        ScopedSwitch on(FLAGS_native_cameras_storage_(), true);
        const GuestImage image = MakeCameraImage();
        CallEveryOverride(image);
        // The second round makes every call a repeat; a line logged per call would then be counted
        // twice.
        CallEveryOverride(image);
    });
    std::map<std::string, int> once;
    for (const auto& label : kCameraLabels) once[label] = 1;
    // Comparing whole maps catches a missing line, a doubled one and an unexpected label alike.
    EXPECT_EQ(CameraLinesOf(log), once);
    size_t at = 0;
    for (const auto& label : kCameraLabels) {
        // A label that is not found gives npos, which counts as later than any position, so the
        // presence of each line rests on the map comparison above and this loop checks the order
        // alone.
        const size_t found = log.find("native running (game): " + label);
        EXPECT_GT(found, at == 0 ? 0 : at) << label << " out of order";
        at = found;
    }
}

TEST(CameraSwitch, ALevelAboveInfoAtTheFirstCallsConsumesTheLines) {
    const std::string log = test_support::LogOfAChild("QEL_CAMERA_SWITCH_LEVEL_LOG", "camera-switch-level", [] {
        ScopedSwitch on(FLAGS_native_cameras_storage_(), true);
        const GuestImage image = MakeCameraImage();
        // The first round runs with info lines hidden, yet it still uses up each native's one
        // chance to log. After the level is lowered again the second round has nothing left to
        // print, hence the empty map.
        base::g_minimum_level.store(base::LogLevel::kWarning);
        CallEveryOverride(image);
        base::g_minimum_level.store(base::LogLevel::kInfo);
        CallEveryOverride(image);
    });
    EXPECT_EQ(CameraLinesOf(log), (std::map<std::string, int>{}));
}

// A scripted use of one camera: the constructor, new angles and position,
// updates, a field of view, viewport sizes. Each step runs with the switch
// as the pattern's letter for it says (N native, T translated).
struct Step {
    const char* what;
    // Gets the context as the step before left it, and sets only the argument registers it needs.
    std::function<void(PPCContext&, const GuestImage&)> run;
};

std::vector<Step> Script() {
    // Wraps a guest function as a step body. Everything is captured by value, because the steps
    // are run after Script has returned and its locals are gone.
    auto call = [](PPCFunc* function) {
        return [function](PPCContext& ctx, const GuestImage& image) { function(ctx, image.base()); };
    };
    std::vector<Step> steps;
    steps.push_back({"construct", [=](PPCContext& ctx, const GuestImage& image) {
                         ctx.r3 = kCamera;
                         call(&sub_82593908)(ctx, image);
                     }});
    steps.push_back({"aim and update", [=](PPCContext& ctx, const GuestImage& image) {
                         // The inputs are written straight into the camera's guest memory, and the
                         // update that follows has to pick them up from there.
                         WriteInputs(image, kCamera, CameraInputs{});
                         ctx.r3 = kCamera;
                         call(&sub_82593568)(ctx, image);
                     }});
    steps.push_back({"field of view", [=](PPCContext& ctx, const GuestImage& image) {
                         ctx.r3 = kCamera, ctx.f1 = 82.5;
                         call(&sub_82593278)(ctx, image);
                     }});
    steps.push_back({"viewport size", [=](PPCContext& ctx, const GuestImage& image) {
                         ctx.r3 = kCamera, ctx.r4 = 1920, ctx.r5 = 1080;
                         call(&sub_82593500)(ctx, image);
                     }});
    steps.push_back({"turn and update", [=](PPCContext& ctx, const GuestImage& image) {
                         // Two angles change between updates without any call, so this update
                         // cannot pass by leaving the earlier results in place.
                         image.Write<float>(kCamera + lc::kAngleY, 2.75f);
                         image.Write<float>(kCamera + lc::kAngleZ, -7.5f);
                         ctx.r3 = kCamera;
                         call(&sub_82593568)(ctx, image);
                     }});
    steps.push_back({"viewport size", [=](PPCContext& ctx, const GuestImage& image) {
                         // A height of 0 is the edge case of the viewport call. What it leaves in
                         // the camera is carried into the last update.
                         ctx.r3 = kCamera, ctx.r4 = 640, ctx.r5 = 0;
                         call(&sub_82593500)(ctx, image);
                     }});
    steps.push_back({"update", [=](PPCContext& ctx, const GuestImage& image) {
                         ctx.r3 = kCamera;
                         call(&sub_82593568)(ctx, image);
                     }});
    return steps;
}

class CameraSwitchFlips : public testing::TestWithParam<const char*> {};

TEST_P(CameraSwitchFlips, BetweenCallsLeaveWhatTheTranslatedSequenceLeaves) {
    const std::string pattern = GetParam();
    const std::vector<Step> steps = Script();
    // The pattern is indexed by step, so it needs one letter for each of the seven steps.
    ASSERT_EQ(pattern.size(), steps.size());
    for (const ConstantSet constants : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        const GuestImage image = MakeCameraImage({.constants = constants});
        MatrixHookCalls hooks;
        Notes translated_notes, mixed_notes;
        // The two runs, each on its own copy.
        const PPCContext start = MakeContext();
        const uint32_t r1 = static_cast<uint32_t>(start.r1);
        auto sequence = [&](const std::string& switches, const GuestImage& copy, Notes& notes) {
            // Both runs start from the same registers, and the context is not reset between steps.
            // Whatever one form leaves in a register is what the other form meets at the next
            // step.
            PPCContext ctx = start;
            for (size_t i = 0; i < steps.size(); ++i) {
                // The switch is set for one step only: the object goes out of scope at the end of
                // each turn of the loop.
                ScopedSwitch flag(FLAGS_native_cameras_storage_(), switches[i] == 'N');
                steps[i].run(ctx, copy);
            }
            notes = TakeNotes(hooks);
            return ctx;
        };
        // Each run gets a clone of the same image, so that any difference found later comes from
        // the switch pattern.
        const GuestImage all_translated = image.Clone(), mixed = image.Clone();
        const PPCContext after_translated = sequence(std::string(steps.size(), 'T'), all_translated, translated_notes);
        const PPCContext after_mixed = sequence(pattern, mixed, mixed_notes);
        // The stack scratch of the constructor, the update and the viewport call is joined into
        // one mask, since any of them may have been the last to write there. All ranges are
        // counted from the r1 that both runs share.
        ScratchMask mask = ConstructScratch(r1);
        for (const auto& range : UpdateScratch(r1).ranges) mask.ranges.push_back(range);
        for (const auto& range : ViewportSizeScratch(r1).ranges) mask.ranges.push_back(range);
        // The mixed run must match the translated one at every address outside the mask.
        EXPECT_EQ(test_support::ChangedAddresses(all_translated, mixed, 16,
                                                 [&](uint32_t address) { return !mask.Covers(address); }),
                  std::vector<uint32_t>{});
        EXPECT_EQ(after_translated.r3, after_mixed.r3);
        EXPECT_EQ(after_translated.r1, after_mixed.r1);
        EXPECT_EQ(after_translated.r31, after_mixed.r31);
        // Only the flush bits of the floating-point control word are compared; its other bits may
        // differ between the runs.
        EXPECT_EQ(after_translated.fp_control & guest::kFlushBits, after_mixed.fp_control & guest::kFlushBits);
        EXPECT_EQ(NoteDifference(translated_notes.products, mixed_notes.products), "");
        EXPECT_EQ(NoteDifference(translated_notes.copies, mixed_notes.copies), "");
    }
}

// The two alternating patterns are opposites, so between them every step runs in both forms next
// to steps of the other form. In NTNTNTN, for example, the native constructor is followed by a
// translated update, and the native last update reads what the translated zero-height call left.
INSTANTIATE_TEST_SUITE_P(Patterns, CameraSwitchFlips,
                         testing::Values("NNNNNNN", "NTNTNTN", "TNTNTNT", "TTNNTTN", "NTTTTTN"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace QEL_TEST_UNIT
}  // namespace
