// Glow::SetFromSpeed in both forms: t from the speed, clamped, and the three
// values through the glow's class table slots 2, 6 and 8, each read afresh
// before its call; against a host model of the mapping, with the calls
// (address, f1, return point, r1) equal in both forms, with the native
// form's fused steps taken either way, and title words a call rewrites read
// afresh for the next value.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "glow_fixture.h"
#include "guest/byte_order.h"
#include "guest/libm_fma.h"
#include "interpolation/allocation_count.h"
#include "post_effects/flags.h"
#include "qel_pch.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace glow_parameters_test;
namespace sp = post_effects::glow::speed;

// The mapping as the glow's parameters are defined: t = (s - floor) rounded
// to single, times the scale; ZERO below, ONE above, a NaN kept; then each
// value one fused step of doubles rounded once to single, the first negated.
struct Expected {
    float t, fade, strength, history_weight;
};
Expected Model(const GlowImage& s, double speed) {
    float t = static_cast<float>(speed - static_cast<double>(s.K(sp::kSpeedFloor)));
    t = t * s.K(sp::kSpeedScale);
    const float zero = s.K(sp::kZero), one = s.K(sp::kOne);
    if (t < zero) t = zero;
    else if (t > one) t = one;
    const auto fused = [&](uint32_t scale, double addend) {
        return static_cast<float>(std::fma(static_cast<double>(t), static_cast<double>(s.K(scale)), addend));
    };
    return {t, -fused(sp::kFadeScale, -static_cast<double>(one)), fused(sp::kStrengthScale, s.K(sp::kStrengthBase)),
            fused(sp::kHistoryScale, s.K(sp::kHistoryBase))};
}

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// A speed: absolute, or the floor plus `steps` / scale (steps of t).
struct SpeedCase {
    const char* name;
    double value;
    bool from_floor = false;
};
double SpeedOf(const GlowImage& s, const SpeedCase& c) {
    if (!c.from_floor) return c.value;
    return static_cast<double>(s.K(sp::kSpeedFloor)) + c.value / static_cast<double>(s.K(sp::kSpeedScale));
}

constexpr double kInf = std::numeric_limits<double>::infinity();
const SpeedCase kSpeeds[] = {
    {"Standing", 0.0},
    {"Reversing", -50.0},
    {"MinusZero", -0.0},
    {"JustBelowTheFloor", -0.001, true},
    {"AtTheFloor", 0.0, true},
    {"JustAboveTheFloor", 0.001, true},
    {"BetweenTheClamps", 0.37, true},
    {"JustBelowTheTop", 0.999, true},
    {"AtTheTop", 1.0, true},
    {"JustAboveTheTop", 1.001, true},
    {"VeryHigh", 1e30},
    {"PlusInfinity", kInf},
    {"MinusInfinity", -kInf},
    {"QuietNaN", std::bit_cast<double>(0x7FF8000000000ABCull)},
    {"NegativeNaN", std::bit_cast<double>(0xFFF8000000000000ull)},
};

// The calls each form made to the three setters, in order.
struct SetterCall {
    uint32_t address;
    uint64_t f1;
    uint32_t lr, r1, r3;
};
std::vector<SetterCall> CallsOf(const test_support::FakeCallees& fakes, const std::vector<uint32_t>& addresses) {
    std::vector<SetterCall> out;
    for (const auto& call : fakes.Calls()) {
        if (std::find(addresses.begin(), addresses.end(), call.address) == addresses.end()) continue;
        out.push_back({call.address, std::bit_cast<uint64_t>(call.at_entry.f1), static_cast<uint32_t>(call.at_entry.lr),
                       static_cast<uint32_t>(call.at_entry.r1), static_cast<uint32_t>(call.at_entry.r3)});
    }
    return out;
}

// Watches the three setters the mapping calls: each fake records the call
// and runs the setter's override, so the field is still written.
void WatchSetters(GlowImage& s) {
    PPCFunc* const setters[3] = {&sub_82136EF8, &sub_82136F18, &sub_82136F28};
    for (uint32_t i = 0; i < 3; ++i) {
        PPCFunc* const setter = setters[i];
        s.fakes.Bind(gl::fn::Setter(sp::kCallSlots[i] - gl::kSlotFirstSetter),
                     [setter](PPCContext& ctx, uint8_t* base) { setter(ctx, base); });
    }
}

class SpeedForms : public testing::TestWithParam<std::tuple<SpeedCase, ConstantSet, bool>> {};

TEST_P(SpeedForms, BothFormsMapTheSpeedAndMakeTheSameThreeCalls) {
    const auto& [c, set, top] = GetParam();
    const uint32_t at = top ? kTopGlow : kGlow;
    GlowImage s(set);
    s.PlaceGlow(at);
    WatchSetters(s);
    const double speed = SpeedOf(s, c);
    const PPCContext ctx = CallContext(at, speed, set == ConstantSet::kScrambled);
    const auto outcome = test_support::RunBothForms(s.image, ctx, &sub_82133878, FLAGS_native_post_effects_storage_(),
                                                    SpeedFrameMask());
    for (const auto& d : outcome.differences) ADD_FAILURE() << d;

    const std::vector<uint32_t> setters = {gl::fn::Setter(0), gl::fn::Setter(4), gl::fn::Setter(6)};
    const auto calls = CallsOf(s.fakes, setters);
    ASSERT_EQ(calls.size(), 6u);  // three a form, the translated form's first
    const Expected e = Model(s, speed);
    const float values[3] = {e.fade, e.strength, e.history_weight};
    for (uint32_t i = 0; i < 3; ++i) {
        const SetterCall& translated = calls[i];
        const SetterCall& native = calls[3 + i];
        EXPECT_EQ(translated.address, setters[i]);
        EXPECT_EQ(translated.lr, sp::kReturnPoints[i]);
        EXPECT_EQ(translated.r1, kEntryR1 - sp::kFrame);
        EXPECT_EQ(translated.r3, at);
        EXPECT_EQ(native.address, translated.address) << i;
        EXPECT_EQ(native.f1, translated.f1) << i;
        EXPECT_EQ(native.lr, translated.lr) << i;
        EXPECT_EQ(native.r1, translated.r1) << i;
        EXPECT_EQ(native.r3, translated.r3) << i;
        const float passed = static_cast<float>(std::bit_cast<double>(translated.f1));
        if (std::isnan(e.t)) {
            EXPECT_TRUE(std::isnan(passed)) << i;
        } else {
            EXPECT_EQ(Bits(passed), Bits(values[i])) << i << " t " << e.t;
        }
    }
    // The fields the calls wrote (the native run's image equals the
    // translated one's); the other eight parameters keep their pattern.
    const GuestImage after = s.image.Clone();
    {
        test_support::ScopedSwitch on(FLAGS_native_post_effects_storage_(), true);
        PPCContext run = ctx;
        sub_82133878(run, after.base());
        EXPECT_EQ(static_cast<uint32_t>(run.r1), kEntryR1);
        EXPECT_EQ(static_cast<uint32_t>(run.lr), kCallerReturn);
    }
    for (uint32_t k = 0; k < gl::kParameterCount; ++k) {
        const uint32_t word = after.Read<uint32_t>(at + gl::Parameter(k));
        if (k == 0 || k == 4 || k == 6) {
            const float value = values[k == 0 ? 0 : k == 4 ? 1 : 2];
            if (!std::isnan(e.t)) {
                EXPECT_EQ(word, Bits(value)) << k;
            }
        } else {
            EXPECT_EQ(word, PatternWord(k)) << k;
        }
    }
    // At or below the floor, with a ZERO that is a zero, the three fields
    // take the constructor's defaults.
    const bool zero_is_zero = (Bits(s.K(sp::kZero)) & 0x7FFFFFFFu) == 0;
    if (zero_is_zero && !std::isnan(speed) && speed <= static_cast<double>(s.K(sp::kSpeedFloor))) {
        EXPECT_EQ(after.Read<uint32_t>(at + gl::kParam8436), s.image.Read<uint32_t>(gl::kDefaultWords[0]));
        EXPECT_EQ(after.Read<uint32_t>(at + gl::kStrength), s.image.Read<uint32_t>(gl::kDefaultWords[4]));
        EXPECT_EQ(after.Read<uint32_t>(at + gl::kHistoryWeight), s.image.Read<uint32_t>(gl::kDefaultWords[6]));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpeedForms,
    testing::Combine(testing::ValuesIn(kSpeeds), testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                     testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + SetName(std::get<1>(info.param)) +
               (std::get<2>(info.param) ? "_AtTheTopOfTheWindow" : "");
    });

// The model's own edge points, on the plausible words: t reaches ZERO and
// ONE where the title puts them.
TEST(SpeedModel, TheClampPointsOfThePlausibleWords) {
    GlowImage s(ConstantSet::kPlausible);
    EXPECT_EQ(Model(s, SpeedOf(s, {"", 0.0, true})).t, 0.0f);
    EXPECT_EQ(Model(s, SpeedOf(s, {"", 1.0, true})).t, 1.0f);
    EXPECT_EQ(Model(s, 1e9).t, 1.0f);
    EXPECT_EQ(Model(s, -1e9).t, 0.0f);
}

// The three values are fused steps, rounded once: for each, a speed where
// rounding the product first would give another single, mapped by both forms
// to the model's fused value.
TEST(SpeedForms, EachValueIsOneFusedStep) {
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        GlowImage s(set);
        s.PlaceGlow(kGlow);
        WatchSetters(s);
        const uint32_t scales[3] = {sp::kFadeScale, sp::kStrengthScale, sp::kHistoryScale};
        const double addends[3] = {-static_cast<double>(s.K(sp::kOne)), s.K(sp::kStrengthBase),
                                   s.K(sp::kHistoryBase)};
        for (uint32_t i = 0; i < 3; ++i) {
            // The first speed between the clamps where the two roundings part.
            double speed = 0;
            for (uint32_t n = 1; n < 100000 && speed == 0; ++n) {
                const double candidate = SpeedOf(s, {"", n / 100001.0, true});
                const float t = Model(s, candidate).t;
                const float product = t * s.K(scales[i]);
                const float unfused = static_cast<float>(static_cast<double>(product) + addends[i]);
                const float fused = static_cast<float>(
                    std::fma(static_cast<double>(t), static_cast<double>(s.K(scales[i])), addends[i]));
                if (Bits(unfused) != Bits(fused)) speed = candidate;
            }
            // The plausible gains are powers of two or near them: a product
            // exact in single leaves nothing to fuse. The scrambled ones show it.
            if (speed == 0.0 && set == ConstantSet::kPlausible) continue;
            ASSERT_NE(speed, 0.0) << i;
            const PPCContext ctx = CallContext(kGlow, speed, false);
            const auto outcome = test_support::RunBothForms(s.image, ctx, &sub_82133878,
                                                            FLAGS_native_post_effects_storage_(), SpeedFrameMask());
            for (const auto& d : outcome.differences) ADD_FAILURE() << d;
            const Expected e = Model(s, speed);
            const float values[3] = {e.fade, e.strength, e.history_weight};
            const auto calls = CallsOf(s.fakes, {gl::fn::Setter(sp::kCallSlots[i] - gl::kSlotFirstSetter)});
            ASSERT_GE(calls.size(), 2u);
            for (size_t form = calls.size() - 2; form < calls.size(); ++form)
                EXPECT_EQ(Bits(static_cast<float>(std::bit_cast<double>(calls[form].f1))), Bits(values[i]))
                    << SetName(set) << " value " << i << " speed " << speed;
        }
    }
}

// A setter replaced in the class table is honoured by both forms, and each
// slot is read just before its call: the replaced slot-6 setter rewrites
// slot 8, and both forms then call the new slot 8.
TEST(SpeedForms, AReplacedSetterAndARewrittenSlotAreReachedByBoth) {
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        GlowImage s(set);
        s.PlaceGlow(kGlow);
        constexpr uint32_t kStrengthFake = 0x82F84000u, kWeightFake = 0x82F84100u;
        s.image.Write<uint32_t>(gl::kClassTable + 4 * sp::kCallSlots[1], kStrengthFake);
        s.fakes.Bind(kStrengthFake, [](PPCContext&, uint8_t* base) {
            guest::store_be<uint32_t>(base, gl::kClassTable + 4 * sp::kCallSlots[2], kWeightFake);
        });
        s.fakes.Bind(kWeightFake);
        const double speed = SpeedOf(s, {"", 0.5, true});
        const PPCContext ctx = CallContext(kGlow, speed, false);
        const auto outcome = test_support::RunBothForms(s.image, ctx, &sub_82133878,
                                                        FLAGS_native_post_effects_storage_(), SpeedFrameMask());
        for (const auto& d : outcome.differences) ADD_FAILURE() << d;
        const Expected e = Model(s, speed);
        const auto strength = CallsOf(s.fakes, {kStrengthFake});
        const auto weight = CallsOf(s.fakes, {kWeightFake});
        ASSERT_EQ(strength.size(), 2u);
        ASSERT_EQ(weight.size(), 2u);
        for (const auto& calls : {strength, weight}) {
            EXPECT_EQ(calls[0].f1, calls[1].f1);
            EXPECT_EQ(calls[0].lr, calls[1].lr);
            EXPECT_EQ(calls[0].r1, calls[1].r1);
        }
        EXPECT_EQ(Bits(static_cast<float>(std::bit_cast<double>(strength[0].f1))), Bits(e.strength));
        EXPECT_EQ(weight[0].lr, sp::kReturnPoints[2]);
        EXPECT_EQ(Bits(static_cast<float>(std::bit_cast<double>(weight[0].f1))), Bits(e.history_weight));
        EXPECT_EQ(s.fakes.CallCount(gl::fn::Setter(4)) + s.fakes.CallCount(gl::fn::Setter(6)), 0u);
    }
}

// The override's call object keeps its one pointer without allocating: no
// host allocation per call once the first call's line is written.
TEST(SpeedForms, NoHostAllocationPerCall) {
    test_support::ScopedSwitch on(FLAGS_native_post_effects_storage_(), true);
    GlowImage s(ConstantSet::kScrambled);
    s.PlaceGlow(kGlow);
    PPCContext ctx = CallContext(kGlow, 100.0, false);
    sub_82133878(ctx, s.image.base());  // the once-lines
    interpolation_test::AllocationCount count;
    for (int i = 0; i < 100; ++i) {
        PPCContext run = CallContext(kGlow, 50.0 + 3.0 * i, false);
        sub_82133878(run, s.image.base());
    }
    EXPECT_EQ(count.Stop(), 0u);
}

// The native form takes its fused steps by the processor's instruction where
// there is one and by libm's call where not: either way the three calls are
// the translation's, over every speed case.
TEST(SpeedForms, EitherWayOfTheFusedStepGivesTheTranslationsCalls) {
    struct Restore {
        bool saved = guest::g_fma_instruction;
        ~Restore() { guest::g_fma_instruction = saved; }
    } restore;
    for (const bool instruction : {false, true}) {
        if (instruction && !restore.saved) continue;  // no instruction on this processor
        guest::g_fma_instruction = instruction;
        for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
            for (const SpeedCase& c : kSpeeds) {
                SCOPED_TRACE(std::string(c.name) + " " + SetName(set) + (instruction ? " instruction" : " libm"));
                GlowImage s(set);
                s.PlaceGlow(kGlow);
                WatchSetters(s);
                const PPCContext ctx = CallContext(kGlow, SpeedOf(s, c), set == ConstantSet::kScrambled);
                const auto outcome = test_support::RunBothForms(s.image, ctx, &sub_82133878,
                                                                FLAGS_native_post_effects_storage_(), SpeedFrameMask());
                for (const auto& d : outcome.differences) ADD_FAILURE() << d;
                const auto calls = CallsOf(s.fakes, {gl::fn::Setter(0), gl::fn::Setter(4), gl::fn::Setter(6)});
                ASSERT_EQ(calls.size(), 6u);
                for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(calls[3 + i].f1, calls[i].f1) << i;
            }
        }
    }
}

// Each value's title words are read just before its call, as the translation
// loads them: a replaced slot-2 setter that rewrites the strength's base and
// the history weight's scale has both forms hand the next two setters the
// values of the new words.
TEST(SpeedForms, TitleWordsTheFirstCallRewritesAreReadForTheNextValues) {
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        GlowImage s(set);
        s.PlaceGlow(kGlow);
        WatchSetters(s);
        constexpr uint32_t kFadeFake = 0x82F84200u;
        constexpr float kNewBase = 0.3359375f, kNewScale = -1.71875f;
        s.image.Write<uint32_t>(gl::kClassTable + 4 * sp::kCallSlots[0], kFadeFake);
        s.fakes.Bind(kFadeFake, [](PPCContext&, uint8_t* base) {
            guest::store_be<uint32_t>(base, sp::kStrengthBase, Bits(kNewBase));
            guest::store_be<uint32_t>(base, sp::kHistoryScale, Bits(kNewScale));
        });
        const double speed = SpeedOf(s, {"", 0.37, true});
        const Expected before = Model(s, speed);
        const float strength = static_cast<float>(
            std::fma(static_cast<double>(before.t), static_cast<double>(s.K(sp::kStrengthScale)), kNewBase));
        const float weight = static_cast<float>(std::fma(static_cast<double>(before.t), static_cast<double>(kNewScale),
                                                         static_cast<double>(s.K(sp::kHistoryBase))));
        ASSERT_NE(Bits(strength), Bits(before.strength));
        ASSERT_NE(Bits(weight), Bits(before.history_weight));
        const PPCContext ctx = CallContext(kGlow, speed, false);
        const auto outcome = test_support::RunBothForms(s.image, ctx, &sub_82133878,
                                                        FLAGS_native_post_effects_storage_(), SpeedFrameMask());
        for (const auto& d : outcome.differences) ADD_FAILURE() << SetName(set) << " " << d;
        const auto calls = CallsOf(s.fakes, {gl::fn::Setter(4), gl::fn::Setter(6)});
        ASSERT_EQ(calls.size(), 4u);  // two a form, the translated form's first
        for (const size_t form : {size_t{0}, size_t{2}}) {
            EXPECT_EQ(Bits(static_cast<float>(std::bit_cast<double>(calls[form].f1))), Bits(strength)) << form;
            EXPECT_EQ(Bits(static_cast<float>(std::bit_cast<double>(calls[form + 1].f1))), Bits(weight)) << form;
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
