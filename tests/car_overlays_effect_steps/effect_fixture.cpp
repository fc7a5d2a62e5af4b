/*
 * Runs one effect step of a car overlay twice, once as translated PowerPC code on image_ and once
 * as EffectStepsModel on model_image_, and requires the same calls and the same memory from both.
 * The constructor binds fakes for the functions the steps call, builds a record and a car in
 * image_, then clones it for the model. The fakes and the model draw on the same answers_, so a
 * test that changes an answer changes it for both runs. What the fakes append to log_ is compared
 * with the call list the model returns, after which the record, the random state and part of the
 * stack frame are compared.
 */
#include "effect_fixture.h"

#include <bit>

#include "qel_pch.h"
#include "records/overlay_views.h"
#include "support/first_difference.h"
#include "support/title_constants.h"

namespace car_overlays_effect_steps_test {

namespace ov = ::overlay_views;
namespace veh = ::overlay_views::vehicle;

// Supplies the suffix GoogleTest adds to a parameterised test's name, which must stay
// alphanumeric. A value other than kPlausible comes out as "Scrambled".
std::string SetName(const testing::TestParamInfo<ConstantSet>& info) {
    return info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled";
}

const char* StepName(Step step) {
    switch (step) {
        case Step::kTrails: return "Trails";
        case Step::kSmoke: return "Smoke";
        case Step::kParticlesB: return "ParticlesB";
        case Step::kParticlesC: return "ParticlesC";
    }
    return "";
}

// Size of the stack frame a step opens below its caller's stack pointer; ExpectSameWords subtracts
// it from kCaller to find the frame.
uint32_t FrameSize(Step step) {
    switch (step) {
        case Step::kTrails: return es::frames::kTrails;
        case Step::kSmoke: return es::frames::kSmoke;
        case Step::kParticlesB: return es::frames::kParticlesB;
        case Step::kParticlesC: return es::frames::kParticlesC;
    }
    return 0;
}

// Number of bytes of a step's frame locals that must match the model, counted from 80 bytes above
// the frame's start.
uint32_t FrameBytes(Step step) {
    switch (step) {
        case Step::kTrails: return 16;                   // the point
        case Step::kSmoke: return 144;                   // the region ends, the frame, the wheel position
        case Step::kParticlesB:
        case Step::kParticlesC: return 96;               // the world and model points, the matrix
    }
    return 0;
}

namespace {

// A point of the model: a pattern of small plain floats by model and number.
Words4 ModelPointWords(uint32_t model, uint32_t point) {
    // For model 2, point 7 this gives x = 0.25 * 2 - 0.5 = 0, y = 0.125 * 1 = 0.125 and z = 2.625
    // - 2 + 0.125 = 0.75. The factors are binary fractions, so small point numbers give exact
    // floats. Only the low four bits of the model affect the result.
    const float x = 0.25f * static_cast<float>(point % 5) - 0.5f, y = 0.125f * static_cast<float>(point % 3),
                z = 0.375f * static_cast<float>(point) - 2.0f + static_cast<float>(model & 0xF) * 0.0625f;
    return {std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y), std::bit_cast<uint32_t>(z), 0x3F800000u};
}

}  // namespace

EffectStepsTest::EffectStepsTest() : set_(GetParam()), image_(oi::MakeOverlayImage({set_})), model_image_(image_.Clone()) {
    oi::BindOverlayFakes(fakes_);
    // These lambdas read the fixture's members when called, so a test can change slip_, points_ or
    // refuse_points_ after construction. Point numbers wrap at 32: points 1 and 33 share bit 1 of
    // points_.
    answers_.slip = [this](uint32_t, uint32_t wheel, float) { return slip_[wheel & 3]; };
    answers_.has_point = [this](uint32_t, uint32_t point) { return ((points_ >> (point & 31)) & 1) != 0; };
    answers_.point = ModelPointWords;
    answers_.add_point = [this](uint32_t trail, const Words4&) {
        // The callee gets only the trail's address, so the slot is found by searching the record
        // at kObject. Bit i of refuse_points_ makes slot i's trail answer 0; with 0b0100 only the
        // trail in slot 2 refuses.
        for (uint32_t i = 0; i < 4; ++i)
            if (Word(kObject + es::Trail(i)) == trail && ((refuse_points_ >> i) & 1)) return 0u;
        return 1u;
    };
    // A point counts as behind the camera when its x is negative, so a test picks the answer
    // through the position alone.
    answers_.behind_camera = [](const Words4& point) { return std::bit_cast<float>(point[0]) < 0.0f ? 1u : 0u; };
    answers_.rands_per_puff = 1;

    fakes_.BindBody(ov::fn::kWheelSlip, [this](PPCContext& ctx, uint8_t*) {
        // f1 is both the third argument and the result, so the argument is read before the answer
        // overwrites it.
        ctx.f1 = answers_.slip(static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), static_cast<float>(ctx.f1));
    });
    fakes_.BindBody(ov::fn::kHasPoint, [this](PPCContext& ctx, uint8_t*) {
        ctx.r3 = answers_.has_point(static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4)) ? 1u : 0u;
    });
    fakes_.BindBody(ov::fn::kPointPosition, [this](PPCContext& ctx, uint8_t*) {
        // r3 is the address the result goes to, so the model and point numbers arrive one register
        // later, in r4 and r5.
        const Words4 p = answers_.point(static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5));
        for (uint32_t k = 0; k < 4; ++k) SetWord(static_cast<uint32_t>(ctx.r3) + 4 * k, p[k]);
    });

    // The operations' fakes: each logs what its callee reads.
    const auto log = [this](uint32_t callee, PPCContext& ctx) {
        OpCall call;
        call.callee = callee;
        call.r3 = static_cast<uint32_t>(ctx.r3);
        call.r4 = static_cast<uint32_t>(ctx.r4);
        call.lr = static_cast<uint32_t>(ctx.lr);
        call.r1 = static_cast<uint32_t>(ctx.r1);
        // The words behind r4 are copied at the time of the call, because the step may reuse that
        // memory before the comparison.
        for (uint32_t k = 0; k < car_overlays_effect_model::LoggedWords(callee); ++k)
            call.data.push_back(Word(static_cast<uint32_t>(call.r4) + 4 * k));
        // Floats are logged as bit patterns: comparing them then tells 0.0 from -0.0 and lets
        // identical NaNs match.
        const auto bits = [](double f) { return std::bit_cast<uint64_t>(f); };
        switch (callee) {
            case es::fn::kTrailAddPoint:
                // r5 and r6 are taken here without the narrowing cast that the other integer
                // registers get.
                call.r5 = ctx.r5, call.r6 = ctx.r6, call.r7 = static_cast<uint32_t>(ctx.r7);
                call.r8 = static_cast<uint32_t>(ctx.r8), call.f1 = bits(ctx.f1), call.f2 = bits(ctx.f2);
                break;
            case es::fn::kSmokeSetRegion:
                call.r5 = static_cast<uint32_t>(ctx.r5), call.r6 = static_cast<uint32_t>(ctx.r6);
                // The region's second argument is also an address, so its four words are appended
                // after those read through r4.
                for (uint32_t k = 0; k < 4; ++k) call.data.push_back(Word(static_cast<uint32_t>(ctx.r5) + 4 * k));
                break;
            case es::fn::kSmokeEmit:
                call.r5 = static_cast<uint32_t>(ctx.r5), call.r6 = static_cast<uint32_t>(ctx.r6);
                call.r7 = static_cast<uint32_t>(ctx.r7), call.f1 = bits(ctx.f1), call.f2 = bits(ctx.f2);
                break;
            case es::fn::kParticlesBEmit:
                call.f1 = bits(ctx.f1), call.f2 = bits(ctx.f2), call.f3 = bits(ctx.f3);
                break;
            case es::fn::kParticlesCEmit:
            case es::fn::kParticlesCSetPosition: call.f1 = bits(ctx.f1); break;
            default: break;
        }
        log_.push_back(call);
    };
    // The trail's, the particle lists' and the smoke's operations, built and
    // called directly: their stand-ins' bodies.
    for (const uint32_t callee : {es::fn::kParticlesBEmit, es::fn::kParticlesBSetPosition, es::fn::kParticlesCEmit,
                                  es::fn::kParticlesCSetPosition, es::fn::kTrailSetLastPosition,
                                  es::fn::kSmokeSetFrame, es::fn::kSmokeSetRegion, es::fn::kSmokeSetVelocity})
        fakes_.BindBody(callee, [log, callee](PPCContext& ctx, uint8_t*) { log(callee, ctx); });
    fakes_.BindBody(es::fn::kTrailAddPoint, [this, log](PPCContext& ctx, uint8_t*) {
        // Logging comes first, since the answer overwrites r3, which holds the trail being logged.
        log(es::fn::kTrailAddPoint, ctx);
        Words4 p;
        for (uint32_t k = 0; k < 4; ++k) p[k] = Word(static_cast<uint32_t>(ctx.r4) + 4 * k);
        ctx.r3 = answers_.add_point(static_cast<uint32_t>(ctx.r3), p);
    });
    fakes_.BindBody(es::fn::kSmokeEmit, [this, log](PPCContext& ctx, uint8_t* base) {
        log(es::fn::kSmokeEmit, ctx);
        // Advances the random state in image_ by rands_per_puff steps, using the model's own
        // generator. Without this the state would not move during an emit, and later draws would
        // differ from the model's.
        EffectStepsModel stepper(image_, answers_);
        for (uint32_t k = 0; k < answers_.rands_per_puff; ++k) stepper.Rand();
        (void)base;
    });
    fakes_.BindBody(es::fn::kIsBehindCamera, [this, log](PPCContext& ctx, uint8_t*) {
        log(es::fn::kIsBehindCamera, ctx);
        Words4 p;
        for (uint32_t k = 0; k < 4; ++k) p[k] = Word(static_cast<uint32_t>(ctx.r4) + 4 * k);
        ctx.r3 = answers_.behind_camera(p);
    });

    // The record (in the image only: the model's is cloned at the end).
    SetWord(kObject + co::kTable, co::kClassTable);
    SetWord(kObject + co::kOwnView, kOwnView);
    SetWord(kObject + co::kParameters, co::kParameterBlock);
    SetWord(kObject + co::kCameraMode, 0);
    for (uint32_t k = 0; k < co::kStepStateWords; ++k) SetWord(kObject + co::kStepState + 4 * k, 0);
    for (uint32_t i = 0; i < 4; ++i)
        for (const uint32_t word : {es::Trail(i), es::Smoke(i), es::SetB(i), es::SetC(i)}) SetChild(word, ChildOf(word));

    // The car: plain wheels on marking ground, a rotated, moved body.
    const uint32_t v = Vehicle();
    // Odd wheels get positive x and the first two positive z, so the four contacts differ. Wheel
    // 2, for instance, touches at (-0.75, 0.25, -1.5) and has 0.09375 at kValue512.
    for (uint32_t w = 0; w < 4; ++w) {
        SetWheel(w, true, 0);
        SetContact(w, (w & 1) ? 0.75f : -0.75f, 0.125f * static_cast<float>(w), (w < 2) ? 1.25f : -1.5f);
        SetFloat(v + veh::kValue512 + veh::kWheelStride * w, 0.03125f * static_cast<float>(w + 1));
    }
    SetFloat(v + veh::kAxle3384Front, 0.3f);
    SetFloat(v + veh::kAxle3384Rear, 0.35f);
    SetFloat(v + veh::kAxle3764Front, 1.5f);
    SetFloat(v + veh::kAxle3764Rear, 1.75f);
    SetFloat(v + veh::kFloat6252, 0.625f);
    SetFloat(v + veh::kFloat6256, 0.8125f);
    SetSpeed(20.0f);
    const uint32_t matrix = oi::Body(kOwnView) + ov::rigid_body::kMatrix;
    // The first three rows are a rotation about y (0.6 and 0.8 give unit rows, as 0.36 + 0.64 = 1)
    // and the last is the translation. Neither is trivial, so a step that left out either would
    // give different points.
    const float rows[16] = {0.6f, 0.0f, -0.8f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                            0.8f, 0.0f, 0.6f,  0.0f, 12.5f, 0.5f, -7.25f, 1.0f};
    for (uint32_t k = 0; k < 16; ++k) SetFloat(matrix + 4 * k, rows[k]);
    image_.Write<uint32_t>(0x82638188u, 0x1234567u);
    // Must stay last: the copy carries the writes above to the model, and both runs have to start
    // from equal memory.
    model_image_ = image_.Clone();
}

float EffectStepsTest::K(uint32_t address) const { return test_support::physics::TitleK(address, set_); }

// The ground flag and the spin are spaced by the wheel stride, the surface kind by the contact
// size.
void EffectStepsTest::SetWheel(uint32_t wheel, bool ground, uint16_t kind, float spin) const {
    const uint32_t v = Vehicle();
    Set<uint8_t>(v + veh::kOnGround + veh::kWheelStride * wheel, ground ? 1 : 0);
    Set<uint16_t>(v + veh::kContacts + veh::kContactSize * wheel + veh::kSurfaceKind, kind);
    SetFloat(v + veh::kSpin + veh::kWheelStride * wheel, spin);
}

void EffectStepsTest::SetContact(uint32_t wheel, float x, float y, float z) const {
    const uint32_t c = Vehicle() + veh::kContacts + veh::kContactSize * wheel + veh::kContactPoint;
    SetFloat(c, x);
    SetFloat(c + 4, y);
    SetFloat(c + 8, z);
    SetFloat(c + 12, 1.0f);
}

void EffectStepsTest::SetSpeed(float metres_per_second) const {
    SetFloat(Vehicle() + 48, metres_per_second);
}

void EffectStepsTest::RunTranslated(Step step, uint32_t object) {
    PPCContext ctx = test_support::MakeContext(kCaller);
    ctx.r3 = object;
    ctx.lr = 0x82F00100u;
    switch (step) {
        case Step::kTrails: sub_82124EE0(ctx, image_.base()); break;
        // The smoke and particle steps' translated bodies (their natives are
        // compared with them in their own suites).
        case Step::kSmoke: __imp__sub_82125B60(ctx, image_.base()); break;
        case Step::kParticlesB: __imp__sub_821252D0(ctx, image_.base()); break;
        case Step::kParticlesC: __imp__sub_82125798(ctx, image_.base()); break;
    }
    // The step must give back the stack pointer it was entered with.
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), kCaller);
}

std::vector<OpCall> EffectStepsTest::RunModel(Step step, uint32_t object) {
    EffectStepsModel model(model_image_, answers_);
    switch (step) {
        case Step::kTrails: return model.UpdateTrails(object, kCaller);
        case Step::kSmoke: return model.UpdateSmoke(object, kCaller);
        case Step::kParticlesB: return model.UpdateParticlesB(object, kCaller);
        case Step::kParticlesC: return model.UpdateParticlesC(object, kCaller);
    }
    return {};
}

void EffectStepsTest::RunBoth(Step step, uint32_t object) {
    // The log is emptied first so that only this run's calls are counted. The model works on its
    // own image, so running it first leaves image_ untouched.
    ClearCalls();
    const std::vector<OpCall> expected = RunModel(step, object);
    RunTranslated(step, object);
    // A differing count ends the function here, which keeps Calls()[n] in range below; the memory
    // is then not compared.
    ASSERT_EQ(Calls().size(), expected.size()) << StepName(step);
    for (size_t n = 0; n < expected.size(); ++n) EXPECT_EQ(Calls()[n], expected[n]) << StepName(step) << " call " << n;
    ExpectSameWords(step, object);
}

void EffectStepsTest::ExpectSameWords(Step step, uint32_t object) const {
    EXPECT_EQ(test_support::FirstDifference(image_, model_image_, object, co::kSize), "") << StepName(step) << " record";
    EXPECT_EQ(Word(0x82638188u), model_image_.Read<uint32_t>(0x82638188u)) << StepName(step) << " random state";
    // The stack grows downwards, so the frame starts FrameSize below kCaller. For trails, the 16
    // bytes from offset 80 hold the point.
    const uint32_t frame = kCaller - FrameSize(step) + 80;
    EXPECT_EQ(test_support::FirstDifference(image_, model_image_, frame, FrameBytes(step)), "")
        << StepName(step) << " frame";
}

// Returns copies in call order, or an empty list if the callee was not logged.
std::vector<OpCall> EffectStepsTest::CallsTo(uint32_t callee) const {
    std::vector<OpCall> calls;
    for (const OpCall& call : log_)
        if (call.callee == callee) calls.push_back(call);
    return calls;
}

}  // namespace car_overlays_effect_steps_test
