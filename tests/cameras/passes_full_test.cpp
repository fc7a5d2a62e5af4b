// The set-up with everything beneath it real: the library camera, the pass
// update and the surface set-up with its render targets, on the recording
// device fakes (the viewport recorder, not built, records). Both forms of
// CameraPasses::Init, and of InitPasses over a mode word of 1, agree on
// every byte (the frames of the set-up's callees aside), the registers and
// every guest call; the surfaces and targets land where the mode puts them;
// with native_heap off the native set-up hands each pass's surfaces to the
// translated surface set-up and still agrees.
#include <gtest/gtest.h>

#include <optional>
#include <fmt/format.h>
#include <string>
#include <tuple>

#include "cameras/flags.h"
#include "cameras/passes_hooks.h"
#include "memory/flags.h"
#include "passes_fixture.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "support/camera_devices.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"

namespace passes_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cp = camera_pass;
namespace cps = camera_passes;
using test_support::ScopedSwitch;
using test_support::camera::CameraDevices;
using test_support::camera::CameraImageOptions;
using test_support::camera::ConstantSet;
using test_support::camera::MakeCameraImage;

// The real callees on the device fakes.
Binder RealCallees(std::optional<CameraDevices>& devices) {
    return [&devices](FakeCallees& fakes, std::vector<UpdateSeen>*) {
        devices.reset();
        devices.emplace(fakes);
        test_support::camera::BindVideoOutputChain(fakes);
        fakes.BindBody(kRecordViewport);
    };
}

void InitPassesNatively(PPCContext& ctx, uint8_t* base) { hooks::CameraPassesInit(ctx, base, false); }

using Case = std::tuple<ConstantSet, uint32_t>;

class FullSetUp : public testing::TestWithParam<Case> {
protected:
    GuestImage Image() const {
        CameraImageOptions options;
        options.constants = std::get<0>(GetParam());
        options.mode = std::get<1>(GetParam());
        return MakeCameraImage(options);
    }
    void ExpectSame(const FormRun& translated, const FormRun& native) const {
        // The switched functions beneath (the pass update among them) leave
        // their scratch registers as their own forms do: the calls are
        // compared on the arguments each callee takes.
        for (const std::string& difference : Differences(translated, native, mask_, CallRegisters::kArguments))
            ADD_FAILURE() << difference;
    }
    std::optional<CameraDevices> devices_;
    const PPCContext ctx_ = StartContext();
    const ScratchMask mask_ = SetUpScratch(static_cast<uint32_t>(ctx_.r1), true);
};

TEST_P(FullSetUp, InitAgrees) {
    const GuestImage image = Image();
    ExpectSame(RunForm(image, ctx_, false, &sub_8209F9B8, RealCallees(devices_)),
               RunForm(image, ctx_, true, &sub_8209F9B8, RealCallees(devices_)));
}

TEST_P(FullSetUp, InitPassesAgreesAndPutsTarget1WhereTheModeSays) {
    const uint32_t mode = std::get<1>(GetParam());
    const GuestImage image = Image();
    const FormRun translated = RunForm(image, ctx_, false, &sub_8209F960, RealCallees(devices_));
    const FormRun native = RunForm(image, ctx_, true, &InitPassesNatively, RealCallees(devices_));
    ExpectSame(translated, native);
    const GuestImage& after = native.image;
    const uint32_t flat = after.Read<uint32_t>(cps::kTarget1Flat), cube = after.Read<uint32_t>(cps::kTarget1Cube);
    const uint32_t pass4_colour = after.Read<uint32_t>(cp::Pass(4) + cp::kColourSurface);
    const uint32_t pass4_depth = after.Read<uint32_t>(cp::Pass(4) + cp::kDepthSurface);
    EXPECT_NE(pass4_colour, 0u);
    // InitPasses alone leaves the globals it does not write as they were.
    const uint32_t flat_before = test_support::camera::PassWordPattern(cps::kTarget1Flat);
    const uint32_t cube_before = test_support::camera::PassWordPattern(cps::kTarget1Cube);
    if (mode == 0) {
        EXPECT_NE(flat, flat_before);
        EXPECT_EQ(cube, cube_before);
    } else {
        EXPECT_EQ(flat, flat_before);
        EXPECT_NE(cube, cube_before);
    }
    for (uint32_t n = 5; n <= 9; ++n) {
        const uint32_t colour = after.Read<uint32_t>(cp::Pass(n) + cp::kColourSurface);
        const uint32_t depth = after.Read<uint32_t>(cp::Pass(n) + cp::kDepthSurface);
        if (mode == 0) {
            EXPECT_EQ(colour, 0u) << "pass " << n;
            EXPECT_EQ(depth, 0u) << "pass " << n;
        } else {
            // Pass 4's surfaces existed when the cube's other faces were set up.
            EXPECT_EQ(depth, pass4_depth) << "pass " << n;
            if (n == 5) {
                EXPECT_EQ(colour, pass4_colour);
            } else {
                EXPECT_NE(colour, 0u) << "pass " << n;
            }
        }
    }
}

// native_cameras on, native_heap off: CameraPass::Init runs natively and
// the surface set-up it calls declines to the translated function; the
// words are those of the translated set-up.
TEST_P(FullSetUp, AHeapSwitchedOffSplitsTheNativeSetUpFromTheTranslatedSurfaces) {
    const GuestImage image = Image();
    const ScopedSwitch heap(FLAGS_native_heap_storage_(), false);
    ExpectSame(RunForm(image, ctx_, false, &sub_8209F9B8, RealCallees(devices_)),
               RunForm(image, ctx_, true, &sub_8209F9B8, RealCallees(devices_)));
}

INSTANTIATE_TEST_SUITE_P(ModeWords, FullSetUp,
                         testing::Combine(testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                                          testing::Values(0u, 1u)),
                         [](const testing::TestParamInfo<Case>& info) {
                             return fmt::format("{}WordsModeWord{}",
                                                std::get<0>(info.param) == ConstantSet::kPlausible ? "Plausible"
                                                                                                   : "Scrambled",
                                                std::get<1>(info.param));
                         });

// One pass's set-up alone, with its surfaces made for real: the same words,
// the same calls and the same r3 (the adapter's 0) in both forms.
class OnePassFully : public testing::TestWithParam<uint32_t> {};

TEST_P(OnePassFully, AgreesInBothForms) {
    const uint32_t n = GetParam();
    const GuestImage image = MakeCameraImage({.constants = ConstantSet::kScrambled, .mode = 0});
    PPCContext ctx = StartContext();
    ctx.r3 = cp::Pass(n);
    ctx.r4 = n;
    std::optional<CameraDevices> devices;
    const FormRun translated = RunForm(image, ctx, false, &sub_820A3DB0, RealCallees(devices));
    const FormRun native = RunForm(image, ctx, true, &sub_820A3DB0, RealCallees(devices));
    // CameraPass::Init's own frame is the caller's first one here.
    ScratchMask mask;
    const uint32_t frame = static_cast<uint32_t>(ctx.r1) - 144;
    mask.ranges.push_back({frame + 144 - 56, 56});
    mask.ranges.push_back({frame + 80, 8});
    mask.ranges.push_back({test_support::kStackTop - test_support::kStackSize, frame - (test_support::kStackTop - test_support::kStackSize)});
    // The pass update's forms leave the flush bits as their own (the
    // translated update in vector mode, its adapter cleared), and nothing of
    // the set-up after it computes: the bits are compared in the set-ups
    // above, which end in scalar code.
    for (const std::string& difference : Differences(translated, native, mask, CallRegisters::kArguments, false))
        ADD_FAILURE() << difference;
    EXPECT_EQ(translated.ctx.r3, 0u);
    EXPECT_EQ(native.ctx.r3, 0u);
}

INSTANTIATE_TEST_SUITE_P(Passes, OnePassFully, testing::Values(0u, 3u, 4u, 10u, 19u),
                         [](const testing::TestParamInfo<uint32_t>& info) { return "Pass" + std::to_string(info.param); });

TEST(HeapSwitchedOff, TheSetUpRunsNativelyAndTheSurfacesTranslated) {
    const std::string text = test_support::LogOfAChild("QEL_PASSES_SPLIT_LOG", "passes-split", [] {
        std::optional<CameraDevices> devices;
        const ScopedSwitch heap(FLAGS_native_heap_storage_(), false);
        RunForm(MakeCameraImage(), StartContext(), true, &sub_8209F9B8, RealCallees(devices));
    });
    const auto lines = test_support::NativeLabelCounts(text);
    EXPECT_EQ(lines.count("sub_820A3DB0 CameraPass::Init"), 1u);
    EXPECT_EQ(lines.count("sub_820A2F40 CameraPass::SetUpSurfaces"), 0u);
    EXPECT_EQ(lines.count("sub_8209FBF0 CameraPasses::MakeRenderTarget"), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace passes_test
