// The update behind native_cameras: the native is frame pacing's first
// choice from before main, with nothing a test installs; its once-line is
// written on the first native update of the process and never again, and
// never with the switch off; and the switch flipped between the updates of
// a scripted sequence leaves what the sequence run all translated leaves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "cameras/flags.h"
#include "cameras/pass_update.h"
#include "frame_pacing/glow_recorder.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "support/fake_callees.h"
#include "support/matrix_hook_calls.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"
#include "update_world.h"

namespace {
namespace QEL_TEST_UNIT {

namespace cp = camera_pass;
using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::ScopedSwitch;
using test_support::camera::ConstantSet;
using namespace test_support::camera_update;

constexpr const char* kUpdateLabel = "sub_820A3978 CameraPass::Update";
constexpr int kTranslatedRan = 3;  // the child's exit code when the translated prologue ran

// How often the child's log holds the update's line.
int UpdateLines(const std::map<std::string, int>& lines) {
    const auto found = lines.find(kUpdateLabel);
    return found == lines.end() ? 0 : found->second;
}

// In a fresh process, before any test installs anything: the override of
// sub_820A3978 runs the native (its r12 untouched, where the translated
// prologue's mflr r12 would leave the return address) and logs its line.
TEST(UpdateInstallation, TheNativeIsInstalledBeforeMain) {
    const std::string text = test_support::LogOfAChild("QEL_UPDATE_INSTALL_LOG", "update-install", [] {
        PassSetUp set_up;
        set_up.number = 19;
        const GuestImage image = MakeUpdateImage(set_up, ConstantSet::kPlausible);
        ScopedSwitch on(FLAGS_native_cameras_storage_(), true);
        PPCContext ctx = test_support::MakeContext(kCallerR1);
        ctx.r3 = cp::Pass(19);
        ctx.lr = 0x82123454u;
        sub_820A3978(ctx, image.base());
        if (ctx.r12 != 0) std::exit(kTranslatedRan);
    });
    EXPECT_EQ(UpdateLines(test_support::NativeLabelCounts(text)), 1) << text;
}

// The child's log after `runs` updates of passes 0, 12 and 19 each.
std::map<std::string, int> LinesOfUpdates(bool native, int runs) {
    const std::string text = test_support::LogOfAChild("QEL_UPDATE_ONCE_LOG", "update-once", [&] {
        for (int k = 0; k < runs; ++k)
            for (const uint32_t number : {0u, 12u, 19u}) {
                PassSetUp set_up;
                set_up.number = number;
                RunUpdate(MakeUpdateImage(set_up, ConstantSet::kScrambled), cp::Pass(number), native);
            }
    });
    return test_support::NativeLabelCounts(text);
}

TEST(UpdateOnceLine, IsWrittenOnceHoweverOftenTheNativeRuns) { EXPECT_EQ(UpdateLines(LinesOfUpdates(true, 3)), 1); }

TEST(UpdateOnceLine, IsNeverWrittenWithTheSwitchOff) { EXPECT_EQ(UpdateLines(LinesOfUpdates(false, 2)), 0); }

// A scripted use of three passes: each step moves a pass's look-at and
// updates it, with the switch as the pattern's letter for the step says (N
// native, T translated).
struct Step {
    uint32_t number;
    Vec4 eye, target;
    float roll;
};

const Step kScript[] = {
    {0, {10, 2, -5, 1}, {12.5f, 1.75f, 30, 1}, 0.3f},
    {12, {0, 0, 0, 1}, {0, 0, 1, 1}, 0},
    {19, {-3.25f, 40, 7, 1}, {100, -2, -60, 0.5f}, -1.2f},
    {0, {11, 2.5f, -4, 1}, {12, 1, 31, 1}, 0.35f},
    {2, {1, 2, 3, 1}, {-4, 6, 30, 1}, 1e-3f},
    {19, {-3, 41, 7.5f, 1}, {99, -2, -61, 0.5f}, -1.25f},
};

std::string NoteText(const interpolation::MatrixHookCall& c) {
    return fmt::format("{} out {:08X} a {:08X} b {:08X} caller {:08X}", c.copy ? "copy" : "multiply", c.out, c.a, c.b,
                       c.caller);
}

// A viewport recording on the arguments the recorder takes (r3 the pass,
// r4 the key) with its return address and r1: the registers above r4 hold
// what the previous update left, which the two forms leave differently.
std::string RecordingText(const test_support::camera::LoggedCall& c) {
    return fmt::format("{:08X}(r3 {:08X} r4 {:08X}) lr {:08X} r1 {:08X}", c.callee, c.r3, c.r4, c.lr, c.r1);
}

struct SequenceEnd {
    PPCContext ctx;
    std::vector<std::string> calls;
    std::vector<std::string> notes;
};

SequenceEnd RunSequence(const GuestImage& image, const std::string& pattern) {
    frame_pacing::SetCameraPassUpdate(&hooks::CameraPassUpdate);
    FakeCallees fakes(image);
    fakes.BindBody(kRecordViewport);
    test_support::MatrixHookCalls hook_calls;
    SequenceEnd end;
    end.ctx = test_support::MakeContext(kCallerR1);
    for (size_t i = 0; i < std::size(kScript); ++i) {
        const Step& step = kScript[i];
        const uint32_t pass = cp::Pass(step.number);
        for (uint32_t k = 0; k < 4; ++k) {
            image.Write<float>(pass + cp::kEye + 4 * k, step.eye[k]);
            image.Write<float>(pass + cp::kTarget + 4 * k, step.target[k]);
        }
        image.Write<float>(pass + cp::kRoll, step.roll);
        ScopedSwitch form(FLAGS_native_cameras_storage_(), pattern[i] == 'N');
        end.ctx.r3 = pass;
        end.ctx.lr = 0x82123454u;
        sub_820A3978(end.ctx, image.base());
        for (const auto& copy : hook_calls.Copies()) end.notes.push_back(NoteText(copy));
        for (const auto& product : hook_calls.Multiplies()) end.notes.push_back(NoteText(product));
    }
    for (const auto& call : test_support::camera::CallLogOf(fakes)) end.calls.push_back(RecordingText(call));
    return end;
}

// Every pass of the script placed, with its vtable, number and viewport.
GuestImage ScriptImage(ConstantSet constants) {
    PassSetUp first;
    first.number = kScript[0].number;
    GuestImage image = MakeUpdateImage(first, constants);
    for (const Step& step : kScript) {
        const uint32_t pass = cp::Pass(step.number);
        image.Write<uint32_t>(pass + library_camera::kVtableWord, library_camera::kVtable);
        image.Write<uint32_t>(pass + cp::kNumber, step.number);
        image.Write<uint32_t>(pass + cp::kViewportWidth, 1280);
        image.Write<uint32_t>(pass + cp::kViewportHeight, 720);
        image.Write<float>(pass + cp::kFieldOfView, 1.0f);
        image.Write<float>(pass + cp::kNear, 1.0f);
        image.Write<float>(pass + cp::kFar, 1000.0f);
        for (uint32_t k = 0; k < 4; ++k) image.Write<float>(pass + cp::kUp + 4 * k, k == 1 ? 1.0f : 0.0f);
    }
    return image;
}

class UpdateSwitchFlips : public testing::TestWithParam<const char*> {};

TEST_P(UpdateSwitchFlips, BetweenUpdatesLeaveWhatTheTranslatedSequenceLeaves) {
    const std::string pattern = GetParam();
    ASSERT_EQ(pattern.size(), std::size(kScript));
    for (const ConstantSet constants : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        const GuestImage image = ScriptImage(constants);
        const GuestImage all_translated = image.Clone(), mixed = image.Clone();
        const SequenceEnd translated = RunSequence(all_translated, std::string(pattern.size(), 'T'));
        const SequenceEnd flipped = RunSequence(mixed, pattern);
        const test_support::ScratchMask mask = TranslatedFrameSlots();
        EXPECT_EQ(test_support::ChangedAddresses(all_translated, mixed, 16,
                                                 [&](uint32_t address) { return !mask.Covers(address); }),
                  std::vector<uint32_t>{});
        EXPECT_EQ(translated.ctx.r3, flipped.ctx.r3);
        EXPECT_EQ(translated.ctx.r1, flipped.ctx.r1);
        EXPECT_EQ(translated.ctx.r31, flipped.ctx.r31);
        EXPECT_EQ(translated.calls, flipped.calls);
        EXPECT_EQ(flipped.calls.size(), 3u) << "passes 0, 0 again and 2 record their viewports";
        EXPECT_EQ(translated.notes, flipped.notes);
    }
}

INSTANTIATE_TEST_SUITE_P(Patterns, UpdateSwitchFlips,
                         testing::Values("NTNTNT", "TNTNTN", "NNNTTT", "TTTNNN", "NNNNNN", "TNNNNT"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace QEL_TEST_UNIT
}  // namespace
