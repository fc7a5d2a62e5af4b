// The car overlays' smoke step natively against its translation over a
// seeded run of 300 ticks for one car with four real smokes: surfaces 0 to
// 9, wheels in the air, sliding and spinning, the camera modes 0 to 3; every
// smoke word, the car's counters and accumulators, the step's frame words
// (the region ends, the SmokeFrame and the wheel position; the saved
// registers and the callees' frames aside), the random state, r3 and f1
// compared each tick; then the step's declines, which leave the translation
// to run.
#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "effect_fixture.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "race_overlays/flags.h"
#include "race_overlays/once_lines.h"
#include "race_overlays/smoke_step.h"
#include "records/smoke.h"
#include "support/differential.h"

namespace smoke_test {
namespace {
namespace QEL_TEST_UNIT {

namespace sm = ::smoke;
namespace fx = ::car_overlays_effect_steps_test;
using fx::ConstantSet;
using fx::kObject;

// Four smokes are built with the title's own functions and hung on one car, and each tick runs the
// step in both forms from the same memory and compares the results. The translation then runs once
// more on the image itself and the smokes are updated, so differences in state would build up over
// the run. The native form may also decline; it then has to leave memory untouched, because the
// translation takes over from there. The last tests provoke those declines one at a time and check
// the line logged by a run that goes through.
constexpr uint32_t kBlocks = 0x4A000000u;
// Four blocks of 0x8000 bytes end at 0x4A020000, below the parameters at 0x4A040000.
constexpr uint32_t kBlockStride = 0x8000u;
constexpr uint32_t kParams = 0x4A040000u;
constexpr uint32_t kDescription = 0x4A040040u;
constexpr uint32_t kTexture = 0x4A040080u;
// The step's stack frame is 400 bytes and lies directly below the caller's. The native form is
// given this address, because its frame words are compared too.
constexpr uint32_t kFrame = fx::kCaller - 400;

class SmokeStep : public fx::EffectStepsTest {
protected:
    SmokeStep() {
        image_.Write<uint32_t>(kParams + sm::params::kLife, 14);
        image_.Write<float>(kParams + sm::params::kAlpha, 210.0f);
        image_.Write<uint32_t>(kParams + sm::params::kFade, 5);
        image_.Write<uint32_t>(kDescription, 1);
        image_.Write<uint32_t>(kDescription + 8, kParams);
        // Entry 3 of the class table is the reset, which the initialisation reaches through the
        // table. The entry and its place in the lookup table therefore have to exist before the
        // calls below.
        image_.Write<uint32_t>(sm::kClassTable + 4 * 3, sm::fn::kReset);
        image_.PlaceInLookupTable(sm::fn::kReset, &__imp__sub_8212A9E0);
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t s = Smoke(i);
            Call(&__imp__sub_8212B2E8, s);
            Call(&__imp__sub_821292C8, s, kDescription, sm::kPuffCount);
            image_.Write<uint32_t>(s + sm::kTexture, kTexture);
            // The car holds its four smoke pointers from +164 on, one for each wheel.
            image_.Write<uint32_t>(kObject + 164 + 4 * i, s);
        }
    }
    static uint32_t Smoke(uint32_t i) { return kBlocks + kBlockStride * i; }
    void Call(PPCFunc* f, uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0) const {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = r3, ctx.r4 = r4, ctx.r5 = r5;
        f(ctx, image_.base());
    }
    PPCContext Context() const {
        PPCContext ctx = test_support::MakeContext(fx::kCaller);
        ctx.r3 = kObject;
        ctx.lr = 0x82F00100u;
        ctx.fp_control |= guest::kFlushBits;
        return ctx;
    }
    // Everything but the step's frame words: its own frame's back chain
    // and saved registers and the callees' frames below it.
    static test_support::ScratchMask Mask() {
        // Each pair is an address and a length. The first covers everything below the frame and
        // its first 80 bytes, the second runs from +224 to the end at +400, so bytes 80 to 223 are
        // what gets compared.
        return {{{kFrame - 0x20000u, 0x20000u + 80}, {kFrame + 224, 400 - 224}}};
    }
    void ExpectBothForms(const std::string& what) const {
        SCOPED_TRACE(what);
        const auto outcome = test_support::RunBothForms(image_, Context(), &sub_82125B60,
                                                        FLAGS_native_race_overlays_storage_(), Mask());
        // A difference in the flush bits alone is accepted; any other one fails the test.
        for (const std::string& difference : outcome.differences)
            if (difference.rfind("flush bits:", 0) != 0) ADD_FAILURE() << difference;
    }
    bool NativeDeclines() const {
        const test_support::GuestImage before = image_.Clone();
        race_overlays::SmokeStepEnd end{};
        const bool ran = race_overlays::UpdateSmoke(image_.base(), kObject, kFrame, &end);
        // A decline has to be settled before the first write, since the translation then runs the
        // whole step from this same memory.
        EXPECT_TRUE(test_support::ChangedAddresses(before, image_).empty());
        return !ran;
    }
};

TEST_P(SmokeStep, ASeededRunOfThreeHundredTicks) {
    // The seed is fixed and the numbers are drawn in a set order, so adding or removing one draw
    // changes every tick after it.
    std::mt19937 random(0x5A0u);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    uint32_t live_ticks = 0;
    for (uint32_t t = 0; t < 300; ++t) {
        for (uint32_t w = 0; w < 4; ++w) {
            const bool air = unit(random) < 0.15f;
            // The surface changes every 7 ticks and the wheels are 3 apart, so at tick 14 they are
            // on 2, 5, 8 and 1.
            const auto kind = static_cast<uint16_t>((t / 7 + w * 3) % 10);
            const float spin = unit(random) < 0.3f ? 40.0f * unit(random) - 10.0f : 0.0f;
            SetWheel(w, !air, kind, spin);
            slip_[w] = unit(random) < 0.4f ? 6.0f * unit(random) - 3.0f : 0.0f;
            SetContact(w, (w & 1) ? 0.75f : -0.75f, 0.1f * t, (w < 2 ? 1.25f : -1.5f) + 0.05f * t);
        }
        SetSpeed(5.0f + 60.0f * unit(random));
        // Each camera mode lasts 50 ticks, so modes 0 and 1 come round twice in the 300.
        image_.Write<uint32_t>(kObject + 784, (t / 50) % 4);
        ExpectBothForms("tick " + std::to_string(t));
        if (HasFailure()) return;
        PPCContext ctx = Context();
        // The comparison does not advance the run; this call does. The updates after it age and
        // retire the puffs, without which the rings would fill at 45 and emission would stop.
        __imp__sub_82125B60(ctx, image_.base());
        for (uint32_t i = 0; i < 4; ++i) Call(&__imp__sub_8212AA78, Smoke(i));
        for (uint32_t i = 0; i < 4; ++i) live_ticks += image_.Read<uint32_t>(Smoke(i) + sm::kLive) != 0 ? 1 : 0;
    }
    if (set_ == ConstantSet::kPlausible) {
        // Each tick can add up to four, one for each smoke, so the limit is 200 out of 1200.
        EXPECT_GT(live_ticks, 200u);  // the run makes smoke
    }
}

TEST_P(SmokeStep, TheStepDeclinesAndTheTranslationRuns) {
    struct Case {
        const char* name;
        uint32_t at, value;
    };
    // The accumulator case moves smoke 1 so that its count word falls on the car's word at +576.
    // The last case puts the matrix of puff 2 at +112 of the step's own frame.
    const Case cases[] = {
        {"N of 0", Smoke(2) + sm::kCount, 0},
        {"N of 0xFFFFFFFF", Smoke(1) + sm::kCount, 0xFFFFFFFFu},
        {"N above 65,536", Smoke(3) + sm::kCount, 65537},
        {"a missing smoke", kObject + 164 + 8, 0},
        {"an accumulator over N", kObject + 164 + 4, kObject + 528 + 48 - sm::kCount},
        {"a puff matrix above 0x9FFFFFFF", kObject + 164, 0xA0000000u},
        {"a puff frame sharing the step's", kObject + 164 + 12, kFrame + 112 - sm::Puff(2) - sm::emitter::kMatrix},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t was = image_.Read<uint32_t>(c.at);
        image_.Write<uint32_t>(c.at, c.value);
        // The moved smoke gets a valid count, so that the decline comes from its address and not
        // from a count of 0.
        if (c.value == 0xA0000000u) image_.Write<uint32_t>(0xA0000000u + sm::kCount, 45);
        EXPECT_TRUE(NativeDeclines());
        // Putting the word back leaves each case with a single reason to decline.
        image_.Write<uint32_t>(c.at, was);
    }
}

TEST_P(SmokeStep, TheStepLogsItsLineOnItsFirstRun) {
    EXPECT_STREQ(race_overlays::once::kUpdateSmoke.label, "sub_82125B60 CarOverlays::UpdateSmoke");
    // The flag outlives a single test, so an earlier run of the step may already have set it.
    race_overlays::once::kUpdateSmoke.flag = 0;
    image_.Write<uint32_t>(Smoke(0) + sm::kCount, 0);
    EXPECT_TRUE(NativeDeclines());
    EXPECT_EQ(race_overlays::once::kUpdateSmoke.flag.load(), 0u);  // a decline logs nothing
    image_.Write<uint32_t>(Smoke(0) + sm::kCount, sm::kPuffCount);
    race_overlays::SmokeStepEnd end{};
    EXPECT_TRUE(race_overlays::UpdateSmoke(image_.base(), kObject, kFrame, &end));
    EXPECT_NE(race_overlays::once::kUpdateSmoke.flag.load(), 0u);
    // The step leaves the last wheel's smoke in r3, and the native form has to report the same
    // value.
    EXPECT_EQ(end.r3, Smoke(3));
}

INSTANTIATE_TEST_SUITE_P(Sets, SmokeStep, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         fx::SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace smoke_test
