// The smoke step: the accumulator's puffs, a NaN amount, the after-smoke
// counter by surface, a wheel in the air, the frame words and the calls'
// registers.
#include <bit>
#include <cmath>
#include <limits>

#include "effect_fixture.h"
#include "records/overlay_views.h"
#include "support/title_constants.h"

namespace car_overlays_effect_steps_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ow = ::test_support::physics::overlay_words;
namespace ph = ::test_support::physics;

class SmokeTest : public EffectStepsTest {
protected:
    // Wheel 0 slips on a marking surface with the amount `amount` each tick
    // (base `amount`, no slip factor); the others in the air, without
    // after-smoke.
    void MarkingAmount(float amount) {
        SetFloat(ow::kMarkBase, amount);
        SetFloat(ow::kMarkFactor, 0.0f);
        for (uint32_t w = 1; w < 4; ++w) SetWheel(w, false, 0);
        slip_ = {0.5f, 0.0f, 0.0f, 0.0f};
    }
    std::vector<OpCall> PuffsOf(uint32_t wheel) const {
        std::vector<OpCall> puffs;
        for (const OpCall& call : CallsTo(es::fn::kSmokeEmit))
            if (call.r5 == wheel) puffs.push_back(call);
        return puffs;
    }
    float Accumulator(uint32_t wheel) const { return Float(kObject + es::Accumulator(wheel)); }
};

double Bits(uint64_t bits) { return std::bit_cast<double>(bits); }

TEST_P(SmokeTest, ThreeTenthsATickMakesAPuffOnTheFourthTickAndKeepsTheRest) {
    MarkingAmount(0.3f);
    std::vector<uint32_t> puff_ticks;
    for (uint32_t tick = 1; tick <= 7; ++tick) {
        RunBoth(Step::kSmoke);
        for (const OpCall& puff : PuffsOf(0)) {
            puff_ticks.push_back(tick);
            EXPECT_EQ(Bits(puff.f1), 1.0);
        }
        if (tick == 4) {
            EXPECT_NEAR(Accumulator(0), 0.2f, 1e-6f);
        }
    }
    EXPECT_EQ(puff_ticks, (std::vector<uint32_t>{4, 7}));
}

// An accumulator reaching 2.5 emits one puff with the count 2 and keeps
// 0.5; an amount equal to C0 leaves it alone.
TEST_P(SmokeTest, OnePuffCarriesTheWholePartAndTheFractionStays) {
    MarkingAmount(0.25f);
    SetFloat(kObject + es::Accumulator(0), 2.25f);
    RunBoth(Step::kSmoke);
    ASSERT_EQ(PuffsOf(0).size(), 1u);
    EXPECT_EQ(Bits(PuffsOf(0)[0].f1), 2.0);
    EXPECT_EQ(Accumulator(0), 0.5f);
    MarkingAmount(K(ph::kZeroWord));
    RunBoth(Step::kSmoke);
    EXPECT_TRUE(PuffsOf(0).empty());
    EXPECT_EQ(Accumulator(0), 0.5f);
}

// A NaN amount keeps the accumulator NaN: one puff with the count 0 every
// tick.
TEST_P(SmokeTest, ANaNAmountEmitsAPuffOfCountZeroEveryTick) {
    MarkingAmount(std::numeric_limits<float>::quiet_NaN());
    for (int tick = 0; tick < 3; ++tick) {
        RunBoth(Step::kSmoke);
        ASSERT_EQ(PuffsOf(0).size(), 1u);
        EXPECT_EQ(PuffsOf(0)[0].f1, 0u);
        EXPECT_TRUE(std::isnan(Accumulator(0)));
    }
}

// The after-smoke counter rises to 25 on surface 8 and stays; on a marking
// surface it falls by one with an emission in the same tick as the marking
// one; in the air it runs down too; on surfaces 1 and 2 it holds.
TEST_P(SmokeTest, TheAfterSmokeCounterFollowsTheSurface) {
    const uint32_t dust = kObject + es::WheelWord(0, es::kDustCount);
    for (uint32_t w = 1; w < 4; ++w) SetWheel(w, false, 0);
    slip_ = {0.5f, 0.0f, 0.0f, 0.0f};
    SetWheel(0, true, 8, 30.0f);
    for (uint32_t tick = 1; tick <= 27; ++tick) {
        RunBoth(Step::kSmoke);
        EXPECT_EQ(Word(dust), std::min(tick, 25u));
    }
    SetWheel(0, true, 1, 30.0f);
    RunBoth(Step::kSmoke);
    EXPECT_EQ(Word(dust), 25u);
    SetWheel(0, true, 0, 30.0f);
    RunBoth(Step::kSmoke);
    EXPECT_EQ(Word(dust), 24u);
    SetWheel(0, false, 0, 30.0f);
    RunBoth(Step::kSmoke);
    EXPECT_EQ(Word(dust), 23u);
}

// A wheel in the air without after-smoke draws nothing and emits nothing,
// yet its smoke gets the frame, the region and the last position.
TEST_P(SmokeTest, AWheelInTheAirWithoutAfterSmokeOnlyHandsOnItsFrame) {
    for (uint32_t w = 0; w < 4; ++w) SetWheel(w, false, 0, 10.0f);
    slip_ = {0.5f, 0.5f, 0.5f, 0.5f};
    const uint32_t state = Word(0x82638188u);
    RunBoth(Step::kSmoke);
    EXPECT_EQ(Word(0x82638188u), state);
    EXPECT_TRUE(CallsTo(es::fn::kSmokeEmit).empty());
    ASSERT_EQ(Calls().size(), 12u);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Calls()[3 * i].callee, es::fn::kSmokeSetFrame);
        EXPECT_EQ(Calls()[3 * i + 1].callee, es::fn::kSmokeSetRegion);
        EXPECT_EQ(Calls()[3 * i + 2].callee, es::fn::kSmokeSetVelocity);
        EXPECT_EQ(Calls()[3 * i].r3, ChildOf(es::Smoke(i)));
    }
    // The frame's spread word keeps C1 from the start.
    EXPECT_EQ(Word(kCaller - es::frames::kSmoke + es::frames::kFrameSpread), ph::TitleWordValue(ph::kOneWord, set_));
}

// The frame at r1 - 400: the region ends at +80 and +96 (w C1 + the
// contact's w), the identity as literal words, the position at +176 with
// WheelValue512 on y, the axle value at +196, the wheel position at +208;
// Smoke::SetRegion gets +80, +96 and the camera mode, Smoke::Emit the frame,
// the wheel, 0, the shown word, the count and the speed.
TEST_P(SmokeTest, TheFrameWordsAndTheCallsRegisters) {
    MarkingAmount(1.5f);
    SetWord(kObject + co::kCameraMode, 2);
    RunBoth(Step::kSmoke);
    const uint32_t f = kCaller - es::frames::kSmoke;
    for (uint32_t row = 0; row < 4; ++row)
        for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(Word(f + 112 + 16 * row + 4 * k), row == k ? 0x3F800000u : 0u);
    EXPECT_EQ(Float(f + 92), K(ph::kOneWord) + 1.0f);
    EXPECT_EQ(Float(f + 196), Float(Vehicle() + overlay_views::vehicle::kAxle3764Rear));
    const std::vector<OpCall> regions = CallsTo(es::fn::kSmokeSetRegion);
    ASSERT_EQ(regions.size(), 4u);
    EXPECT_EQ(regions[0].r4, f + 80);
    EXPECT_EQ(regions[0].r5, f + 96);
    EXPECT_EQ(regions[0].r6, 2u);
    const std::vector<OpCall> puffs = PuffsOf(0);
    ASSERT_EQ(puffs.size(), 1u);
    EXPECT_EQ(puffs[0].r4, f + 112);
    EXPECT_EQ(puffs[0].r6, 0u);
    EXPECT_EQ(puffs[0].r7, 0u);  // camera mode 2: not shown at once
    EXPECT_EQ(puffs[0].lr, es::sites::kEmitSmokeEmit);
    EXPECT_EQ(CallsTo(es::fn::kSmokeSetVelocity)[0].r4, f + 176);
}

INSTANTIATE_TEST_SUITE_P(Sets, SmokeTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace car_overlays_effect_steps_test
