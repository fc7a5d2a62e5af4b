// CameraPass::Update through frame pacing's override, the installed native
// (native_cameras on) against the translated update (off), on copies of one
// image: every guest word written (the pass record, the look-at matrix in
// the frame, Matrix::RotateZ's rotation below the frame), r3, f1, the kept
// registers, the viewport recordings and the draw state's notes with their
// sites. Only the translated frames' LR and saved-register slots and the
// translated callees' frames are exempt.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>

#include "guest/fp_mode.h"
#include "records/camera_pass.h"
#include "update_world.h"

namespace {
namespace QEL_TEST_UNIT {

namespace cp = camera_pass;
namespace up = camera_pass_update;
using test_support::GuestImage;
using test_support::camera::ConstantSet;
using namespace test_support::camera_update;

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kQuietNaN = FromBits(0x7FC12345u);
const float kSignallingNaN = FromBits(0xFF812345u);
constexpr float kDenormal = 1e-40f;
constexpr float kNegZero = -0.0f;

struct LookAtCase {
    const char* name;
    Vec4 eye, target, up;
    float roll;
};

void PrintTo(const LookAtCase& c, std::ostream* out) { *out << c.name; }

const LookAtCase kLookAts[] = {
    {"AnOrdinaryView", {10, 2, -5, 1}, {12.5f, 1.75f, 30, 1}, {0, 1, 0, 0}, 0.3f},
    {"ATiltedUpVectorWithW", {-3.25f, 40, 7, 1}, {100, -2, -60, 0.5f}, {0.2f, 0.9f, -0.1f, 1}, -1.2f},
    {"TheEyeOnTheTarget", {5, 5, 5, 1}, {5, 5, 5, 1}, {0, 1, 0, 0}, 0.5f},
    {"UpAlongTheDirection", {1, 2, 3, 1}, {1, 7, 3, 1}, {0, 2, 0, 0}, 0},
    {"DenormalEyeTargetAndUp", {kDenormal, 3, -2e-39f, 1}, {-1e-39f, 3, 7, 1}, {1e-41f, 1, kDenormal, 0}, 1e-42f},
    {"ADirectionWhoseSquareIsDenormal", {0, 0, 0, 1}, {1e-20f, 0, 0, 1}, {0, 1, 0, 0}, 0},
    {"ATargetThatIsANaN", {1, 2, 3, 1}, {kQuietNaN, 2, 9, 1}, {0, 1, 0, 0}, 0.25f},
    {"AnEyeWithASignallingNaN", {1, 2, kSignallingNaN, 1}, {4, 2, 9, 1}, {0, 1, 0, 0}, 0.25f},
    {"UpWithANaNW", {1, 2, 3, 1}, {4, -2, 9, 1}, {0, 1, 0, kQuietNaN}, 0.25f},
    {"NegativeZeros", {kNegZero, kNegZero, kNegZero, kNegZero}, {kNegZero, 0, 1, 1}, {kNegZero, 1, kNegZero, kNegZero},
     kNegZero},
    {"AnInfiniteEye", {kInf, 0, 0, 1}, {0, 0, 1, 1}, {0, 1, 0, 0}, 0},
    {"ARollThatIsANaN", {0, 1, -10, 1}, {0, 1, 10, 1}, {0, 1, 0, 0}, kQuietNaN},
    {"ALargeRoll", {0, 1, -10, 1}, {3, 1, 10, 1}, {0, 1, 0, 0}, 1000.0f},
    {"TheDirectionOfTheExactQuotient", {0, 0, 0, 1}, {FromBits(0x4025CD68u), 0, 0, 1}, {0, 1, 0, 0}, 0},
};

using Case = std::tuple<LookAtCase, uint32_t, ConstantSet>;

class UpdateForms : public testing::TestWithParam<Case> {};

TEST_P(UpdateForms, NativeAndTranslatedWriteTheSameWords) {
    const auto& [look, number, constants] = GetParam();
    PassSetUp set_up;
    set_up.number = number;
    set_up.eye = look.eye;
    set_up.target = look.target;
    set_up.up = look.up;
    set_up.roll = look.roll;
    const UpdateOutcome outcome = RunBothUpdates(MakeUpdateImage(set_up, constants), cp::Pass(number));
    for (const std::string& difference : outcome.differences) ADD_FAILURE() << difference;

    // The native ran: the translated prologue's mflr r12 never did.
    EXPECT_EQ(outcome.native.ctx.r12, 0u);
    EXPECT_EQ(outcome.translated.ctx.r12, outcome.translated.ctx.lr);
    // The adapter leaves the flush mode off; the translated update ends
    // with the vector product and leaves it on, but for the passes whose
    // update ends with the projection.
    EXPECT_EQ(outcome.native.ctx.fp_control & guest::kFlushBits, 0u);
    if (!up::ProjectionOnly(number)) {
        EXPECT_EQ(outcome.translated.ctx.fp_control & guest::kFlushBits, guest::kFlushBits);
    }
    // The view's copy, the roll's product and the view-projection for a
    // full update; nothing for a pass that only refreshes its projection.
    EXPECT_EQ(outcome.native.notes.size(), up::ProjectionOnly(number) ? 0u : 3u);
    EXPECT_EQ(outcome.native.calls.size(), number <= 2 ? 1u : 0u);
}

std::string CaseName(const testing::TestParamInfo<Case>& info) {
    const auto& [look, number, constants] = info.param;
    return std::string(look.name) + "OnPass" + std::to_string(number) +
           (constants == ConstantSet::kPlausible ? "WithPlausibleWords" : "WithScrambledWords");
}

INSTANTIATE_TEST_SUITE_P(PassesAndLookAts, UpdateForms,
                         testing::Combine(testing::ValuesIn(kLookAts), testing::Values(0u, 2u, 12u, 19u),
                                          testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         CaseName);

// The viewport recorder returns with the flush mode on, as vector code
// leaves it; the projection's denormal word (P[3][2] of a denormal near
// plane) comes out of scalar steps all the same, in both forms.
TEST(UpdateFlushHandOver, ARecorderThatLeavesTheFlushModeOnFlushesNoScalarStep) {
    for (const ConstantSet constants : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        PassSetUp set_up;
        set_up.number = 1;
        GuestImage image = MakeUpdateImage(set_up, constants);
        image.Write<float>(cp::Pass(1) + cp::kNear, 3e-39f);
        const UpdateOutcome outcome = RunBothUpdates(image, cp::Pass(1), {.recorderLeavesFlush = true});
        for (const std::string& difference : outcome.differences) ADD_FAILURE() << difference;
        EXPECT_EQ(outcome.native.ctx.r12, 0u);
    }
}

// Entered with the flush mode on, as a caller's vector code leaves it: the
// difference target - eye of denormals and the projection's denormal word
// still come out of scalar steps in both forms, for a full update and for
// one that ends with the projection.
class UpdateEnteredWithFlush : public testing::TestWithParam<std::tuple<uint32_t, ConstantSet>> {};

TEST_P(UpdateEnteredWithFlush, FlushesNoScalarStep) {
    const auto& [number, constants] = GetParam();
    PassSetUp set_up;
    set_up.number = number;
    set_up.eye = {kDenormal, 2, 3, 1};
    set_up.target = {-1e-39f, 2, 30, 1};
    GuestImage image = MakeUpdateImage(set_up, constants);
    image.Write<float>(cp::Pass(number) + cp::kNear, 3e-39f);
    const UpdateOutcome outcome = RunBothUpdates(image, cp::Pass(number), {.enterWithFlush = true});
    for (const std::string& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.ctx.r12, 0u) << "the native ran";
    EXPECT_EQ(outcome.native.ctx.fp_control & guest::kFlushBits, 0u);
}

INSTANTIATE_TEST_SUITE_P(PassesAndSets, UpdateEnteredWithFlush,
                         testing::Combine(testing::Values(19u, 12u),
                                          testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const testing::TestParamInfo<std::tuple<uint32_t, ConstantSet>>& info) {
                             return "Pass" + std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) == ConstantSet::kPlausible ? "WithPlausibleWords"
                                                                                        : "WithScrambledWords");
                         });

// A pass off a 16-byte boundary: the scalar loads and stores of the
// difference take their exact addresses, the vector loads and stores of the
// eye, up, direction and side vectors the block each lies in, in both
// forms.
class UpdateOfAnUnalignedPass : public testing::TestWithParam<uint32_t> {};

TEST_P(UpdateOfAnUnalignedPass, WritesTheSameWordsInBothForms) {
    PassSetUp set_up;
    set_up.number = 19;
    set_up.offset = GetParam();
    set_up.eye = {10, 2, -5, 1};
    set_up.target = {12.5f, 1.75f, 30, 1};
    set_up.up = {0.2f, 0.9f, -0.1f, 1};
    set_up.roll = 0.3f;
    const GuestImage image = MakeUpdateImage(set_up, ConstantSet::kScrambled);
    const uint32_t pass = PassAt(set_up);
    const UpdateOutcome outcome = RunBothUpdates(image, pass);
    for (const std::string& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.ctx.r12, 0u) << "the native ran";
    EXPECT_EQ(static_cast<uint32_t>(outcome.native.ctx.r3), pass + cp::kViewProjection);
}

INSTANTIATE_TEST_SUITE_P(Offsets, UpdateOfAnUnalignedPass, testing::Values(4u, 8u, 12u),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             return "ByteOffset" + std::to_string(info.param);
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
