// The set-up's two forms against each other: CameraPasses::Init, and
// CameraPasses::InitPasses alone over a mode word of 1 (Init clears it, so
// this is how the mode-1 branches run), each on its own copy of one image
// with its own recording fakes; also with the last pass's surfaces leaving
// the flush mode on, and with the word handed to each pass changing between
// passes. Every byte written (the translated frames'
// saved LR and registers and CameraPass::Init's conversion slot aside), r3,
// f1, the flush bits, the kept registers and every guest call (callee, r3
// to r7, f1, LR and r1) must agree.
#include <gtest/gtest.h>

#include <string>
#include <fmt/format.h>
#include <tuple>

#include "cameras/passes_hooks.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "passes_fixture.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/library_camera.h"

namespace passes_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cp = camera_pass;
namespace cps = camera_passes;
namespace cw = camera_passes::words;
using test_support::camera::CameraImageOptions;
using test_support::camera::ConstantSet;
using test_support::camera::MakeCameraImage;

void ExpectSame(const FormRun& translated, const FormRun& native, const ScratchMask& mask) {
    for (const std::string& difference : Differences(translated, native, mask)) ADD_FAILURE() << difference;
}

// The title's InitPasses against the adapter's native InitPasses alone.
void InitPassesNatively(PPCContext& ctx, uint8_t* base) { hooks::CameraPassesInit(ctx, base, false); }

using Case = std::tuple<ConstantSet, uint32_t>;  // the constants, the mode word before the run

class SetUpForms : public testing::TestWithParam<Case> {
protected:
    GuestImage Image() const {
        CameraImageOptions options;
        options.constants = std::get<0>(GetParam());
        options.mode = std::get<1>(GetParam());
        return MakeCameraImage(options);
    }
    const PPCContext ctx_ = StartContext();
    const ScratchMask mask_ = SetUpScratch(static_cast<uint32_t>(ctx_.r1));
};

TEST_P(SetUpForms, InitAgrees) {
    const GuestImage image = Image();
    ExpectSame(RunForm(image, ctx_, false, &sub_8209F9B8), RunForm(image, ctx_, true, &sub_8209F9B8), mask_);
}

TEST_P(SetUpForms, InitPassesAgrees) {
    const GuestImage image = Image();
    const FormRun translated = RunForm(image, ctx_, false, &sub_8209F960);
    const FormRun native = RunForm(image, ctx_, true, &InitPassesNatively);
    ExpectSame(translated, native, mask_);
    // The mode word chose pass 4's far plane before its update: the word at
    // 0x82001FB8 in mode 0, the common far plane's in any other.
    const uint32_t mode = std::get<1>(GetParam());
    const uint32_t far = image.Read<uint32_t>(mode == 0 ? cw::kPass4FarInMode0 : cw::kCommonFar);
    for (const FormRun* run : {&translated, &native}) {
        ASSERT_EQ(run->updates.size(), cp::kCount);
        EXPECT_EQ(run->updates[4].mode, mode);
        EXPECT_EQ(run->updates[4].far, far);
    }
}

// Pass 20's surfaces leave the vector unit's flush mode on; the mode step
// still computes pass 4's field of view in scalar mode, so a denormal angle
// is not read as zero and both forms end with the flush bits clear.
TEST_P(SetUpForms, TheModeStepRunsInScalarModeAfterTheLastPassLeavesFlushOn) {
    constexpr uint32_t kDenormal = 0x007FFFFFu;
    GuestImage image = Image();
    image.Write<uint32_t>(cw::kCommonFar, kDenormal);
    image.Write<uint32_t>(cw::kFieldOfViewInMode1, kDenormal);
    const Binder bind = [](FakeCallees& fakes, std::vector<UpdateSeen>* seen) {
        BindSetUpFakes(fakes, seen);
        fakes.BindBody(kSetUpSurfaces, [](PPCContext& ctx, uint8_t*) {
            if (static_cast<uint32_t>(ctx.r3) == cp::Pass(cp::kCount - 1)) guest::SetFlushMode(ctx);
            ctx.r3 = 0;
        });
    };
    const FormRun translated = RunForm(image, ctx_, false, &sub_8209F960, bind);
    const FormRun native = RunForm(image, ctx_, true, &InitPassesNatively, bind);
    ExpectSame(translated, native, mask_);
    // Only a mode step clears it (mode words 0 and 1); other words leave it on.
    const bool mode_step = std::get<1>(GetParam()) <= 1;
    EXPECT_EQ((native.ctx.fp_control & guest::kFlushBits) == 0, mode_step);
}

// The construct fake counts the word at 0x826BABE4 up once a pass: each
// CameraPass::Init is handed the word as it stands when its turn comes (r5,
// which CameraPass::Init keeps up to its constructor call), never a copy
// read once before the loop.
TEST_P(SetUpForms, EachPassIsHandedTheInitWordAsItStandsThen) {
    constexpr uint32_t kStart = 0x40;
    GuestImage image = Image();
    image.Write<uint32_t>(cps::kInitWord, kStart);
    const Binder bind = [](FakeCallees& fakes, std::vector<UpdateSeen>* seen) {
        BindSetUpFakes(fakes, seen);
        fakes.BindBody(kConstruct, [](PPCContext& ctx, uint8_t* base) {
            ConstructLikeTheLibraryCamera(ctx, base);
            guest::store_be<uint32_t>(base, cps::kInitWord, guest::load_be<uint32_t>(base, cps::kInitWord) + 1);
        });
    };
    const FormRun translated = RunForm(image, ctx_, false, &sub_8209F960, bind);
    const FormRun native = RunForm(image, ctx_, true, &InitPassesNatively, bind);
    ExpectSame(translated, native, mask_);
    for (const FormRun* run : {&translated, &native}) {
        std::vector<uint32_t> handed;
        for (const LoggedCall& call : run->log)
            if (call.callee == kConstruct) handed.push_back(call.r5);
        ASSERT_EQ(handed.size(), cp::kCount);
        for (uint32_t n = 0; n < cp::kCount; ++n) EXPECT_EQ(handed[n], kStart + n) << "pass " << n;
    }
}

// A pass-4 table whose slot 1 is not the library camera's: the native hands
// the mode step to the title's SetMode, which calls the slot with the
// translated form's registers, LR and r1.
TEST_P(SetUpForms, InitPassesWithAPatchedSlotHandsTheModeStepOver) {
    constexpr uint32_t kOwnSlot = 0x82F80100u;
    GuestImage image = Image();
    image.Write<uint32_t>(library_camera::kVtable + library_camera::kSetFieldOfViewSlotOffset, kOwnSlot);
    const Binder bind = [](FakeCallees& fakes, std::vector<UpdateSeen>* seen) {
        BindSetUpFakes(fakes, seen);
        fakes.Bind(kOwnSlot);
    };
    const FormRun translated = RunForm(image, ctx_, false, &sub_8209F960, bind);
    const FormRun native = RunForm(image, ctx_, true, &InitPassesNatively, bind);
    ExpectSame(translated, native, mask_);
    const uint32_t mode = std::get<1>(GetParam());
    size_t calls = 0;
    for (const LoggedCall& call : native.log) {
        if (call.callee != kOwnSlot) continue;
        ++calls;
        EXPECT_EQ(call.r3, cp::Pass(4));
        EXPECT_EQ(call.lr, camera_passes::set_up::kAfterSetMode);  // SetMode branches to the slot with InitPasses' return address
        EXPECT_EQ(call.r1, static_cast<uint32_t>(ctx_.r1) - 128);
    }
    EXPECT_EQ(calls, mode <= 1 ? 1u : 0u);
}

std::string CaseName(const testing::TestParamInfo<Case>& info) {
    return fmt::format("{}WordsModeWord{}", std::get<0>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled",
                       std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(ModeWords, SetUpForms,
                         testing::Combine(testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                                          testing::Values(0u, 1u, 7u)),
                         CaseName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace passes_test
