// The screen object's per-tick operations and effect blending, translated,
// against a host model written from the title's rules, on both title-word
// sets; SetSpeed in both forms.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "c_runtime/logpow_functions.h"
#include "qel_pch.h"
#include "records/screen_objects.h"
#include "screen_objects/flags.h"
#include "effect_fakes.h"
#include "support/constant_set_name.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace screen_objects_test {
namespace {
namespace QEL_TEST_UNIT {

namespace so = screen_objects;
namespace o = screen_objects::object;
using test_support::GuestImage;
using test_support::physics::ConstantSet;
using test_support::physics::TitleK;

constexpr uint32_t kObject = test_support::kScratch + 0x10000;
// Not zero, so that a wrong stride into the camera pass records would miss the enabled word.
constexpr uint32_t kPass = 3;

// One call of a set slot as the sink saw it, kept as doubles because the guest's float registers
// are doubles.
struct SetCall {
    uint32_t slot;
    double f1, f2, f3;
};

// b - a c fused and rounded once, as the guest's negated multiply-subtract
// gives it: a NaN comes out as it went in, not negated.
float NegatedMultiplySubtract(float a, float c, float b) {
    // Computes a c - b and flips the sign afterwards: a = 2, c = 0.5, b = 3 gives -2, returned as
    // 2. The flip is skipped for a NaN, whose sign bit would otherwise change and fail the bitwise
    // comparison in ExpectSetCalls.
    const double r = std::fma(double(a), double(c), -double(b));
    return static_cast<float>(std::isnan(r) ? r : -r);
}

class Lifecycle : public testing::TestWithParam<ConstantSet> {
protected:
    // The effects exist after this, but the object's own effect pointers are not written. Each
    // test attaches the effects it wants, and one that attaches none or one relies on the other
    // pointer staying null.
    void SetUp() override {
        test_support::physics::WriteTitleConstants(image_, GetParam());
        image_.Write<uint32_t>(kObject + o::kPass, kPass);
        EnablePass(true);
        BindEffects(image_, fakes_, [this](uint32_t slot, const PPCContext& ctx) {
            // A's slots take one float, so f2 and f3 are recorded as 0; whatever the registers
            // still hold must not reach the comparison.
            set_calls_.push_back(slot == kEffectBSet ? SetCall{100, ctx.f1, ctx.f2, ctx.f3} : SetCall{slot, ctx.f1, 0, 0});
        });
    }

    void EnablePass(bool on) {
        image_.Write<uint32_t>(so::words::kCameraPasses + so::words::kCameraPassSize * kPass + so::words::kPassEnabled,
                               on ? 1u : 0u);
    }
    // Builds a new context for each call, so no register result of one call leaks into the next.
    // State carries over through the image alone.
    void Run(PPCFunc* function, double f1 = 0.0) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kObject;
        ctx.f1 = f1;
        function(ctx, image_.base());
    }
    float K(uint32_t word) const { return TitleK(word, GetParam()); }
    float At(uint32_t offset) const { return image_.Read<float>(kObject + offset); }
    void Put(uint32_t offset, float value) { image_.Write<float>(kObject + offset, value); }
    // Captured and target values of both effects, all different.
    void WriteBlendState() {
        // A goes from 0.25, 0.75, 1.25 to -1, -0.625, -0.25, and B from 2, 1.375, 0.75 to 0.125,
        // 1.625, 3.125. A swapped field or effect therefore shows up in the results.
        for (uint32_t k = 0; k < 3; ++k) {
            Put(o::kCapturedA + 4 * k, 0.25f + 0.5f * k);
            Put(o::kTargetA + 4 * k, -1.0f + 0.375f * k);
            Put(o::kCapturedB + 4 * k, 2.0f - 0.625f * k);
            Put(o::kTargetB + 4 * k, 0.125f + 1.5f * k);
        }
    }
    // The values the title's blend gives for t (the captures below T0).
    std::vector<SetCall> ModelBlend(double t, bool floor_test) const {
        float a[3], b[3];
        const float tf = static_cast<float>(t);
        // The comparison is strict, so t equal to the floor already blends. A NaN fails it too and
        // goes through the arithmetic below.
        if (floor_test && K(so::words::kBlendFloor) > tf) {
            for (uint32_t k = 0; k < 3; ++k) a[k] = At(o::kCapturedA + 4 * k), b[k] = At(o::kCapturedB + 4 * k);
        } else {
            // The first value of A follows the logarithm: target - (captured - target) log10 t.
            // With 0.25 and -1 it is the target at t = 1 and about the captured value at t = 0.1.
            // The logarithm is narrowed to a single before use, which affects the last bits.
            const float l = static_cast<float>(c_runtime::Log10(tf));
            const float d1 = At(o::kCapturedA) - At(o::kTargetA);
            a[0] = NegatedMultiplySubtract(d1, l, At(o::kTargetA));
            // The other two values of A are linear in t: 0.75 towards -0.625 at t = 0.5 gives 0.75
            // - 1.375 * 0.5 = 0.0625.
            for (uint32_t k = 1; k < 3; ++k) {
                const float d = At(o::kCapturedA + 4 * k) - At(o::kTargetA + 4 * k);
                a[k] = NegatedMultiplySubtract(d, tf, At(o::kCapturedA + 4 * k));
            }
            // B is linear as well, but takes target minus captured and a fused add. Rewriting it
            // in A's form could change the sign of a NaN: 2 towards 0.125 at t = 0.5 gives 1.0625
            // either way.
            for (uint32_t k = 0; k < 3; ++k) {
                const float d = At(o::kTargetB + 4 * k) - At(o::kCapturedB + 4 * k);
                b[k] = static_cast<float>(std::fma(double(d), double(tf), double(At(o::kCapturedB + 4 * k))));
            }
        }
        // The order is part of the model: A's three slots first, B last. Tests drop B with
        // pop_back or index it as call 3.
        return {{so::effect_slots::kSetA1, a[0], 0, 0},
                {so::effect_slots::kSetA2, a[1], 0, 0},
                {so::effect_slots::kSetA3, a[2], 0, 0},
                {100, b[0], b[1], b[2]}};
    }
    void ExpectSetCalls(const std::vector<SetCall>& expected) {
        // A failed ASSERT leaves this helper, which keeps the indexing below in range; the calling
        // test itself goes on.
        ASSERT_EQ(set_calls_.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(set_calls_[i].slot, expected[i].slot) << "call " << i;
            for (double SetCall::*f : {&SetCall::f1, &SetCall::f2, &SetCall::f3}) {
                const float got = static_cast<float>(set_calls_[i].*f), want = static_cast<float>(expected[i].*f);
                // Bits are compared because a NaN is unequal to itself as a float, and because 0
                // and -0 would pass as equal.
                EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(want)) << "call " << i << ": " << got
                                                                                        << " against " << want;
            }
        }
    }

    // Must stay declared before fakes_, whose initializer takes it.
    GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    std::vector<SetCall> set_calls_;
};

// --- The start --------------------------------------------------------------

TEST_P(Lifecycle, AStartCapturesBothEffectsOnce) {
    image_.Write<uint32_t>(kObject + o::kEffectA, kEffectA);
    image_.Write<uint32_t>(kObject + o::kEffectB, kEffectB);
    Run(&sub_8212EDF8);
    EXPECT_EQ(image_.Read<uint8_t>(kObject + o::kRunning), 1u);
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(At(o::kCapturedA + 4 * k), kCaptures[k]);
        EXPECT_EQ(At(o::kCapturedB + 4 * k), kCapturesB[k]);
    }
    // A second start while running is ignored: the captures stay the first's.
    Put(o::kCapturedA, 42.0f);
    // 42 is none of the fake captures, so a second capture would overwrite it; the call count also
    // catches a slot called without a store.
    const uint64_t calls = fakes_.Calls().size();
    Run(&sub_8212EDF8);
    EXPECT_EQ(At(o::kCapturedA), 42.0f);
    EXPECT_EQ(fakes_.Calls().size(), calls);
}

TEST_P(Lifecycle, AStartOnADisabledPassChangesNothing) {
    image_.Write<uint32_t>(kObject + o::kEffectA, kEffectA);
    image_.Write<uint32_t>(kObject + o::kEffectB, kEffectB);
    EnablePass(false);
    const GuestImage before = image_.Clone();
    Run(&sub_8212EDF8);
    // Leaves out the guest stack, which a call may write to for its own frame even when it changes
    // no state.
    const auto changed = test_support::ChangedAddresses(before, image_, 8, [](uint32_t address) {
        return address < test_support::kStackTop - test_support::kStackSize || address >= test_support::kStackTop;
    });
    EXPECT_TRUE(changed.empty()) << std::hex << (changed.empty() ? 0u : changed.front());
    EXPECT_TRUE(fakes_.Calls().empty());
}

TEST_P(Lifecycle, WithoutEffectATheStartStillRunsAndCapturesB) {
    image_.Write<uint32_t>(kObject + o::kEffectB, kEffectB);
    Run(&sub_8212EDF8);
    EXPECT_EQ(image_.Read<uint8_t>(kObject + o::kRunning), 1u);
    EXPECT_EQ(At(o::kCapturedA), 0.0f);
    EXPECT_EQ(At(o::kCapturedB + 8), kCapturesB[2]);
    // Blending then touches neither effect.
    Run(&sub_8212F778, 1.0);
    // Above the high phase word the blend-in sets A's slots when A is attached, so the silence
    // expected here comes from the missing effect as long as that word is below 1.0e6.
    image_.Write<float>(kObject + o::kRingFraction, 1.0e6f);
    Run(&sub_8212F600);
    EXPECT_TRUE(set_calls_.empty());
}

// --- The latch --------------------------------------------------------------

struct LatchCase {
    uint8_t running, released, expected;
};

TEST_P(Lifecycle, TheLatchSetsReleasedOnlyOnARunningObject) {
    // The last case shows that a stopped object keeps a released byte already set: the latch does
    // not clear it.
    for (const LatchCase& c : {LatchCase{0, 0, 0}, LatchCase{1, 0, 1}, LatchCase{1, 1, 1}, LatchCase{0, 1, 1}}) {
        image_.Write<uint8_t>(kObject + o::kRunning, c.running);
        image_.Write<uint8_t>(kObject + o::kReleased, c.released);
        Run(&sub_8212EED0);
        EXPECT_EQ(image_.Read<uint8_t>(kObject + o::kReleased), c.expected)
            << int(c.running) << " " << int(c.released);
        EXPECT_EQ(image_.Read<uint8_t>(kObject + o::kRunning), c.running);
    }
}

// --- The speed ----------------------------------------------------------------

TEST_P(Lifecycle, TheSpeedIsClampedInBothForms) {
    // The bounds are read from the title's words, since a constant set need not hold 0 and 1
    // there.
    const float zero = K(so::kZeroWord), one = K(so::kOneWord);
    // The quiet bit is clear and the bit below it set. Storing as a single keeps both and cuts off
    // the lowest bit, giving 0x7FA00000; an ordinary host conversion would quiet it to 0x7FE00000.
    const double kSignallingNaN = std::bit_cast<double>(0x7FF4000000000001ull);
    struct Case {
        double speed;
        uint32_t expected;
    };
    const Case cases[] = {
        {double(one) * 2.0, std::bit_cast<uint32_t>(one)},
        {double(zero) - 1.0, std::bit_cast<uint32_t>(zero)},
        {(double(zero) + double(one)) / 2.0, std::bit_cast<uint32_t>(float((double(zero) + double(one)) / 2.0))},
        {std::numeric_limits<double>::quiet_NaN(), 0x7FC00000u},
        {kSignallingNaN, 0x7FA00000u},  // stored as stfs stores it
        // Above ONE by less than a single's step: the comparison in double clamps.
        {std::nextafter(double(one), 10.0), std::bit_cast<uint32_t>(one)},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the 1 checked at the end must come from this call.
        image_.Write<uint8_t>(kObject + o::kSpeedUpdated, 0);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kObject;
        ctx.f1 = c.speed;
        const auto outcome =
            test_support::RunBothForms(image_, ctx, &sub_8212FCC8, FLAGS_native_screen_objects_storage_(),
                                       {{{test_support::kStackTop - test_support::kStackSize, test_support::kStackSize}}});
        for (const auto& difference : outcome.differences) ADD_FAILURE() << c.speed << ": " << difference;
        // Agreement of the two forms does not show that either is right, so another run on the
        // image itself is checked against the table.
        sub_8212FCC8(ctx, image_.base());
        EXPECT_EQ(image_.Read<uint32_t>(kObject + o::kSpeed), c.expected) << c.speed;
        EXPECT_EQ(image_.Read<uint8_t>(kObject + o::kSpeedUpdated), 1u);
    }
}

TEST_P(Lifecycle, TheSpeedOfARunningObjectFirstRestoresTheCaptures) {
    WriteBlendState();
    image_.Write<uint32_t>(kObject + o::kEffectA, kEffectA);
    image_.Write<uint32_t>(kObject + o::kEffectB, kEffectB);
    image_.Write<uint8_t>(kObject + o::kRunning, 1);
    // Taken before any run, from the state just written. With ZERO below the blend floor the model
    // returns the captured values unchanged.
    const auto expected = ModelBlend(K(so::kZeroWord), true);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kObject;
    ctx.f1 = 0.5;
    const auto outcome = test_support::RunBothForms(
        image_, ctx, &sub_8212FCC8, FLAGS_native_screen_objects_storage_(),
        {{{test_support::kStackTop - test_support::kStackSize, test_support::kStackSize}}});
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    // Drops whatever the compared runs sent to the sink, so that the four calls expected below are
    // those of the next run.
    set_calls_.clear();
    Run(&sub_8212FCC8, 0.5);
    ExpectSetCalls(expected);
}

// --- The blends ---------------------------------------------------------------

TEST_P(Lifecycle, TheBlendFollowsTheModelAtItsEdges) {
    WriteBlendState();
    image_.Write<uint32_t>(kObject + o::kEffectA, kEffectA);
    image_.Write<uint32_t>(kObject + o::kEffectB, kEffectB);
    const double t0 = K(so::words::kBlendFloor);
    // For a positive floor, half of it takes the captures and the floor itself the blend, which
    // pins the strict comparison. The NaN must travel through the blend instead of being caught by
    // the floor.
    for (double t : {double(K(so::kZeroWord)), t0 * 0.5, t0, double(K(so::kOneWord)), 0.75,
                     std::numeric_limits<double>::quiet_NaN()}) {
        set_calls_.clear();
        Run(&sub_8212F778, t);
        ExpectSetCalls(ModelBlend(t, true));
    }
    // At ONE both effects sit at their targets (log10 1 = 0).
    set_calls_.clear();
    Run(&sub_8212F778, K(so::kOneWord));
    // The logarithm vanishes only if the word really is 1, so a set with another value there skips
    // the check. Index 0 is A's first slot and index 3 is B.
    if (K(so::kOneWord) == 1.0f) {
        EXPECT_EQ(static_cast<float>(set_calls_[0].f1), At(o::kTargetA));
        EXPECT_EQ(static_cast<float>(set_calls_[3].f3), At(o::kTargetB + 8));
    }
}

TEST_P(Lifecycle, TheBlendInTakesItsValueFromThePhaseFraction) {
    WriteBlendState();
    image_.Write<uint32_t>(kObject + o::kEffectA, kEffectA);
    const float lo = K(so::words::kPhaseLow), hi = K(so::words::kPhaseHigh);
    // The slope is a title word of its own and not 1 / (hi - lo), so the ramp need not arrive at
    // ONE when q reaches hi.
    const float rate = K(0x82008804u);
    struct Case {
        float q;
        bool sets;
        double t;
    };
    const float between = lo + (hi - lo) * 0.5f;
    // The ramp covers lo < q <= hi: hi itself still uses the slope, while anything above it gives
    // ONE. At lo, below it or for a NaN no slot is called.
    const Case cases[] = {
        {hi * 2.0f + 1.0f, true, K(so::kOneWord)},
        {between, true, static_cast<float>((between - lo) * rate)},
        {hi, true, static_cast<float>((hi - lo) * rate)},
        {lo, false, 0},
        {lo - 1.0f, false, 0},
        {std::numeric_limits<float>::quiet_NaN(), false, 0},
    };
    for (const Case& c : cases) {
        set_calls_.clear();
        Put(o::kRingFraction, c.q);
        Run(&sub_8212F600);
        if (!c.sets) {
            EXPECT_TRUE(set_calls_.empty()) << c.q;
            continue;
        }
        // The blend-in has no floor test, so even a small t goes through the logarithm instead of
        // returning the captures.
        auto expected = ModelBlend(c.t, false);
        expected.pop_back();  // no B
        ExpectSetCalls(expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, Lifecycle, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace screen_objects_test
