// The particle steps: the points taken, ParticlesB::Emit's three floats,
// the behind-the-camera test, a model without a point, and the frame words.
#include <bit>

#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "effect_fixture.h"
#include "guest/bound_body.h"
#include "hooks/vehicle_speed.h"
#include "race_overlays/accessors.h"
#include "records/car_overlays_marker_steps.h"
#include "records/overlay_views.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

namespace car_overlays_effect_steps_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ph = ::test_support::physics;
namespace veh = ::overlay_views::vehicle;

class ParticlesTest : public EffectStepsTest {};

uint64_t D(float value) { return std::bit_cast<uint64_t>(static_cast<double>(value)); }

// ParticlesB::Emit(r3 set, r4 the point at r1 - 256 + 80, f1 +6256, f2
// +6252, f3 the speed), then SetPosition(r3 set, r4 the point).
TEST_P(ParticlesTest, TheBSetsEmitWithThreeFloatsAndMoveToTheShiftedPoint) {
    RunBoth(Step::kParticlesB);
    const uint32_t r1 = kCaller - es::frames::kParticlesB;
    const std::vector<OpCall> emits = CallsTo(es::fn::kParticlesBEmit);
    ASSERT_EQ(emits.size(), 4u);
    for (uint32_t j = 0; j < 4; ++j) {
        EXPECT_EQ(emits[j].r3, ChildOf(es::SetB(j)));
        EXPECT_EQ(emits[j].r4, r1 + 80);
        EXPECT_EQ(emits[j].f1, D(0.8125f));
        EXPECT_EQ(emits[j].f2, D(0.625f));
        EXPECT_EQ(emits[j].f3, D(hooks::Vehicle_GetSpeedKmh(image_.base(), Vehicle())));
        EXPECT_EQ(emits[j].r1, r1);
    }
    EXPECT_EQ(CallsTo(es::fn::kParticlesBSetPosition).size(), 4u);
    // The last point: model point 7 with its x less K(0x82001FBC), in the
    // world, the model point and the matrix copy kept.
    const Words4 p = answers_.point(Word(overlay_views::view::kModel + oi::View(kOwnView)), 7);
    EXPECT_EQ(Word(r1 + 96), p[0]);
    EXPECT_EQ(Word(r1 + 112 + 48), std::bit_cast<uint32_t>(12.5f));
    const float x = std::bit_cast<float>(p[0]) - K(0x82001FBCu);
    const float y = std::bit_cast<float>(p[1]), z = std::bit_cast<float>(p[2]);
    EXPECT_FLOAT_EQ(Float(r1 + 80), x * 0.6f + z * 0.8f + 12.5f);
    EXPECT_FLOAT_EQ(Float(r1 + 84), y + 0.5f);
}

// A model that has only point 6 emits into the third B set; the others are
// neither emitted into nor moved. With no point, +92 keeps C1.
TEST_P(ParticlesTest, AMissingPointLeavesItsSetAlone) {
    points_ = 1u << 6;
    RunBoth(Step::kParticlesB);
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].r3, ChildOf(es::SetB(2)));
    EXPECT_EQ(Calls()[1].r3, ChildOf(es::SetB(2)));
    points_ = 0;
    RunBoth(Step::kParticlesC);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Word(kCaller - es::frames::kParticlesC + 92), ph::TitleWordValue(ph::kOneWord, set_));
}

// A C point behind the camera is not emitted into; its set still follows
// the point with the speed. Emit gets f1 C0.
TEST_P(ParticlesTest, ACPointBehindTheCameraMovesItsSetWithoutAnEmission) {
    const uint32_t r1 = kCaller - es::frames::kParticlesC;
    answers_.behind_camera = [](const Words4&) { return 0u; };
    RunBoth(Step::kParticlesC);
    ASSERT_EQ(CallsTo(es::fn::kParticlesCEmit).size(), 4u);
    EXPECT_EQ(CallsTo(es::fn::kParticlesCEmit)[0].f1, D(K(ph::kZeroWord)));
    EXPECT_EQ(CallsTo(es::fn::kIsBehindCamera)[0].r3, kObject);
    EXPECT_EQ(CallsTo(es::fn::kIsBehindCamera)[0].r4, r1 + 80);
    uint32_t asked = 0;
    answers_.behind_camera = [&asked](const Words4&) { return ++asked % 4 == 2 ? 1u : 0u; };
    RunBoth(Step::kParticlesC);
    const std::vector<OpCall> emits = CallsTo(es::fn::kParticlesCEmit);
    ASSERT_EQ(emits.size(), 3u);
    for (const OpCall& emit : emits) EXPECT_NE(emit.r3, ChildOf(es::SetC(1)));
    const std::vector<OpCall> moves = CallsTo(es::fn::kParticlesCSetPosition);
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_EQ(moves[1].r3, ChildOf(es::SetC(1)));
    EXPECT_EQ(moves[1].f1, D(hooks::Vehicle_GetSpeedKmh(image_.base(), Vehicle())));
}

// With the transform listed in --debug_hide the point is handed on in model
// space (the B set's point shifted, the C set's as the model gives it).
// The C step with the real behind-the-camera test (its stand-in unbound),
// against the model answering through the native test on the model's
// image: the eye of the binding's camera pass 40 units to either side of
// the body along x, so that the four points lie inside the sphere on one
// side (emitted) and outside it on the other (moved only).
TEST_P(ParticlesTest, TheCStepAsksTheBuiltBehindTheCameraTest) {
    namespace ms = ::car_overlays::marker_steps;
    guest::UnbindBody(es::fn::kIsBehindCamera);
    constexpr uint32_t kPass = overlay_views::kCameraPasses + overlay_views::kCameraPassSize * 1;
    constexpr uint32_t kScratchPoint = 0x4A7F0000u;
    SetWord(kObject + ms::kBindingPass, kPass);
    answers_.behind_camera = [this](const Words4& point) {
        for (uint32_t k = 0; k < 4; ++k) model_image_.Write<uint32_t>(kScratchPoint + 4 * k, point[k]);
        return race_overlays::IsBehindCamera(model_image_.base(), kObject, kScratchPoint) ? 1u : 0u;
    };
    const uint32_t translation = oi::Body(kOwnView) + overlay_views::rigid_body::kMatrix + 48;
    std::vector<size_t> emitted;
    for (const float side : {40.0f, -40.0f}) {
        SCOPED_TRACE(side);
        SetFloat(kPass + ms::kEye, Float(translation) + side);
        SetFloat(kPass + ms::kEye + 4, Float(translation + 4));
        SetFloat(kPass + ms::kEye + 8, Float(translation + 8));
        // The model logs its questions of the test; the real test logs none.
        ClearCalls();
        std::vector<OpCall> expected;
        for (const OpCall& call : RunModel(Step::kParticlesC))
            if (call.callee != es::fn::kIsBehindCamera) expected.push_back(call);
        RunTranslated(Step::kParticlesC);
        EXPECT_EQ(Calls(), expected);
        ExpectSameWords(Step::kParticlesC);
        emitted.push_back(CallsTo(es::fn::kParticlesCEmit).size());
        EXPECT_EQ(CallsTo(es::fn::kParticlesCSetPosition).size(), 4u);
    }
    EXPECT_EQ(emitted, (std::vector<size_t>{4, 0}));
}

TEST_P(ParticlesTest, AHiddenTransformLeavesThePointInModelSpace) {
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "820AB560");
    debug::ResetDrawStepsForTesting();
    const uint32_t model = Word(oi::View(kOwnView) + overlay_views::view::kModel);
    RunTranslated(Step::kParticlesB);
    const std::vector<OpCall> b = CallsTo(es::fn::kParticlesBEmit);
    ASSERT_EQ(b.size(), 4u);
    const Words4 p4 = answers_.point(model, 4);
    EXPECT_EQ(std::bit_cast<float>(b[0].data[0]), std::bit_cast<float>(p4[0]) - K(0x82001FBCu));
    EXPECT_EQ(b[0].data[1], p4[1]);
    ClearCalls();
    RunTranslated(Step::kParticlesC);
    const std::vector<OpCall> c = CallsTo(es::fn::kParticlesCSetPosition);
    ASSERT_EQ(c.size(), 4u);
    const Words4 p14 = answers_.point(model, 14);
    EXPECT_EQ(c[0].data, std::vector<uint32_t>(p14.begin(), p14.end()));
    debug::ResetDrawStepsForTesting();
}

INSTANTIATE_TEST_SUITE_P(Sets, ParticlesTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace car_overlays_effect_steps_test
