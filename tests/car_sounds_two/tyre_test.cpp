// The tyre unit through CarSound::Update: tick sequences of wheels on the
// ground, slip and slide value against a host model of the unit (its level,
// pitch offset, slide and fade counters and channel 0's voice), every call
// on the tyres' two voices and the unit's words compared each tick, for a
// local and a remote car; the edges as short sequences.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "support/processor_floats.h"
#include "units_fixture.h"

namespace car_sounds_two_test {
namespace {

namespace w = car_sound_units::words;
namespace ty = car_sound_units::tyre;
namespace pf = voice_pools::fn;
namespace hf = test_support::processor_floats;

// Both addresses assume the default record and the fixed creation order of voices, so a world
// built at another record address would need its own values.
constexpr uint32_t kUnit = kRecord + rec::kTyre;
constexpr uint32_t kVoice0 = kTyreVoice, kVoice1 = kTyreVoice + 0x100;

struct TyreInputs {
    uint32_t wheels;  // bit w: wheel w on the ground
    float slip, slide;
};

// The range checks come before the cast because converting an out-of-range float or a NaN to an
// integer is undefined in C++.
int32_t Trunc(float x) {
    if (std::isnan(x)) return INT_MIN;
    if (x >= 2147483648.0f) return INT_MAX;
    if (x <= -2147483648.0f) return INT_MIN;
    return static_cast<int32_t>(x);
}

// The host model, written from the tyre unit's rules.
struct TyreModel {
    // Reads a float constant of the world by its address. It is empty in a default-constructed
    // model, and calling it then throws, so it has to be set before the first Tick.
    std::function<float(uint32_t)> k;
    uint32_t was = 0;
    // The slide count is eight bits wide and wraps at 256. Only a fade that runs to its end clears
    // it: a slide cut off by all wheels leaving the ground leaves its count to the next one.
    uint8_t slide = 0, fade = 0, length = 0;
    uint16_t sliding = 0;
    float time = 0, level = 0;
    int16_t pitch = 0;
    bool started0 = false;
    std::vector<PlatformCall> calls;

    void State(uint32_t v) { calls.push_back({pf::kState, v}); }
    // The ratio is the pitch offset plus a bias. A ratio of exactly zero skips the formula and
    // gives the floor, and a result below the floor is raised to it.
    uint32_t Pitch() const {
        const float r = hf::Add(static_cast<float>(pitch), k(w::kPitchBias));
        float p = k(w::kLevelBase);
        if (r != k(w::kZero)) {
            p = hf::Mul(hf::Sub(r, k(0x8200801Cu)), k(0x82008020u));
            if (k(w::kLevelBase) > p) p = k(w::kLevelBase);
        }
        return std::bit_cast<uint32_t>(p);
    }
    // The level is computed afresh from the time each tick, so the decay for a zero slide value
    // scales it once and does not compound from tick to tick.
    void Levels(float v) {
        const float z = k(w::kZero), o = k(w::kOne);
        if (k(w::kRiseTime) > time) {
            level = hf::Mul(time, k(w::kRiseRate));
            if (level > o) level = o;
        } else {
            level = o;
        }
        int32_t t;
        if (v == z) {
            level = hf::Mul(level, k(w::kStillDecay));
            // For counts 0 to 6 this gives 8192 down to 8108, far above the clamp below, so the
            // target is 1170 for seven ticks and 0 from the eighth.
            t = sliding <= 6 ? 8192 - 14 * sliding : 0;
        } else {
            // Only the low 16 bits of the converted product survive, read as signed further down.
            // For a value above kVolume, a product that saturates at INT_MAX leaves 0xFFFF, a
            // target of -1. Negative values, and positive ones up to kVolume, have the result
            // negated.
            uint16_t u = static_cast<uint16_t>(Trunc(hf::Mul(v, k(w::kSlideScale))));
            if (v < z || (z < v && !(v > k(w::kVolume)))) u = static_cast<uint16_t>(-u);
            t = static_cast<int16_t>(u);
        }
        t = std::clamp(t, -1170, 1170);
        // Integer division truncates towards zero: from 0 with target 1170 the steps are 390, 260
        // and 173. The offset stops moving once it is within 2 of the target.
        pitch = static_cast<int16_t>(pitch + (t - pitch) / 3);
    }
    // Builds the exact list of calls expected in one tick. The state queries are part of it,
    // repeated ones included, because the test compares the whole list in order.
    void Tick(const TyreInputs& in) {
        calls.clear();
        const float z = k(w::kZero), o = k(w::kOne);
        bool flag = false;
        if (in.wheels == 0) {
            State(kVoice0);
            if (started0) {
                calls.push_back({pf::kStop, kVoice0, 0});
                started0 = false;
            }
            State(kVoice1);
        } else if (in.slip != z) {
            flag = true;
            // Levels runs before the two counters advance, so the first tick of a fresh slide sees
            // a time and a count of zero.
            Levels(in.slide);
            ++sliding;
            time = hf::Add(time, o);
        }
        if (!flag) {
            State(kVoice0);
            // The reset waits until the voice has stopped. A slide that resumes during a fade
            // therefore goes on from the level time, count and pitch it had.
            if (!started0) {
                State(kVoice1);
                level = z;
                sliding = 0;
                time = z;
                pitch = 0;
            }
        }
        State(kVoice0);
        const std::vector<uint32_t> set = {kOutputSetWords[0], kOutputSetWords[1]};
        if (flag) {
            if (!started0) {
                calls.push_back({pf::kStart, kVoice0, 0});
                started0 = true;
            }
            const float vol = hf::Mul(hf::Mul(level, o), k(w::kVolume));
            calls.push_back({pf::kVolume, kVoice0, 0, std::bit_cast<uint32_t>(vol)});
            calls.push_back({pf::kPitch, kVoice0, 0, Pitch()});
            calls.push_back({pf::kOutputs, kVoice0, 0, 0, set});
            fade = 0;
            ++slide;
            was = 1;
            return;
        }
        if (!started0) {
            was = 0;
            return;
        }
        // The fade length is fixed once, on the first tick after a slide, while the word still
        // tells that the last tick was sliding.
        if (was != 0) {
            // The product is cut to eight bits before the limits apply, so 260 would become 4 and
            // take the shortest fade instead of the longest.
            uint8_t l = static_cast<uint8_t>(Trunc(hf::Mul(static_cast<float>(slide * 10), k(w::kPerTick))));
            if (l < 10) l = static_cast<uint8_t>(Trunc(k(w::kFadeShortest)));
            else l = std::min<uint8_t>(l, static_cast<uint8_t>(Trunc(k(w::kFadeLongest))));
            length = l;
        }
        // The pitch moves half way to a target that grows with the fade count. From 1100, count 0
        // aims at 0 and gives 550, then count 1 aims at 128 and gives 339.
        const int32_t target = static_cast<int8_t>(fade) < 0 ? 0x3FFF : fade * 128;
        pitch = static_cast<int16_t>(pitch + (target - pitch) / 2);
        // The level stays as the last sliding tick left it, so the volume is constant through the
        // fade. A length of N gives N sounding ticks, and the stop comes on the next one.
        if (fade < length) {
            calls.push_back({pf::kVolume, kVoice0, 0, std::bit_cast<uint32_t>(hf::Mul(level, k(w::kVolume)))});
            calls.push_back({pf::kPitch, kVoice0, 0, Pitch()});
            calls.push_back({pf::kOutputs, kVoice0, 0, 0, set});
            ++fade;
        } else {
            calls.push_back({pf::kStop, kVoice0, 0});
            started0 = false;
            slide = 0;
            fade = 1;
        }
        was = 0;
    }
};

class TyreSound : public UnitsTest {
protected:
    void SetUp() override {
        model_.k = [this](uint32_t a) { return K(a); };
        model_.time = model_.level = K(w::kZero);
    }
    void Drive(const TyreInputs& in) {
        for (uint32_t wh = 0; wh < 4; ++wh)
            SetByte(kCar + car_sound_units::car::kWheelContact + 368 * wh, (in.wheels >> wh) & 1);
        max_slip_ = in.slip;
        slide_value_ = in.slide;
    }
    std::vector<PlatformCall> TyreCalls(const std::vector<PlatformCall>& calls) {
        std::vector<PlatformCall> out;
        for (const PlatformCall& c : calls)
            if (c.voice == kVoice0 || c.voice == kVoice1) out.push_back(c);
        return out;
    }
    // The failing ASSERT leaves only this function, so the caller has to check for a fatal failure
    // itself. Floats are compared by their bits, which tells apart values that compare equal, such
    // as 0 and -0.
    void Run(const std::vector<TyreInputs>& ticks, const std::string& name) {
        for (size_t t = 0; t < ticks.size(); ++t) {
            Drive(ticks[t]);
            const auto calls = TyreCalls(Tick());
            model_.Tick(ticks[t]);
            const std::string where = name + " tick " + std::to_string(t);
            ASSERT_EQ(calls, model_.calls) << where << "\n" << Describe(calls) << "--- model\n" << Describe(model_.calls);
            EXPECT_EQ(Word(kUnit + ty::kWasSliding), model_.was) << where;
            EXPECT_EQ(Byte(kUnit + ty::kSlideTicks), model_.slide) << where;
            EXPECT_EQ(Byte(kUnit + ty::kFadeTicks), model_.fade) << where;
            EXPECT_EQ(Byte(kUnit + ty::kFadeLength), model_.length) << where;
            EXPECT_EQ(Half(kUnit + ty::kSliding), model_.sliding) << where;
            EXPECT_EQ(Bits(Float(kUnit + ty::kTime)), Bits(model_.time)) << where;
            EXPECT_EQ(static_cast<int16_t>(Half(kUnit + ty::kPitch)), model_.pitch) << where;
            EXPECT_EQ(Bits(Float(kUnit + ty::kLevel)), Bits(model_.level)) << where;
            EXPECT_GE(static_cast<int16_t>(Half(kUnit + ty::kPitch)), -1170) << where;
        }
    }
    TyreModel model_;
};

struct TyreSequence {
    std::string name;
    // Zero means the ticks are given literally; another value makes Expand generate them.
    uint32_t seed;
    std::vector<TyreInputs> ticks;
};

std::vector<TyreSequence> TyreSequences(float z) {
    const auto repeat = [](std::vector<TyreInputs>& v, TyreInputs in, int n) {
        for (int i = 0; i < n; ++i) v.push_back(in);
    };
    std::vector<TyreSequence> out;
    {
        TyreSequence s{"AStillSlideRisesToTheClampThenFallsAndFadesOut", 0, {}};
        repeat(s.ticks, {15, 0.5f, z}, 9);
        repeat(s.ticks, {15, z, 3.0f}, 14);
        out.push_back(s);
    }
    {
        TyreSequence s{"NoWheelOnTheGroundStopsTheVoiceAtOnce", 0, {}};
        repeat(s.ticks, {3, 0.5f, 40.0f}, 4);
        // The slip stays nonzero here, which shows that having no wheel on the ground wins over
        // slipping.
        repeat(s.ticks, {0, 0.5f, 40.0f}, 3);
        out.push_back(s);
    }
    {
        TyreSequence s{"AThreeTickSlideTakesTheShortestFade", 0, {}};
        repeat(s.ticks, {8, 0.25f, -20.0f}, 3);
        repeat(s.ticks, {8, z, 0.0f}, 4);
        out.push_back(s);
    }
    {
        TyreSequence s{"ALongSlideTakesTheLongestFade", 0, {}};
        repeat(s.ticks, {15, 0.75f, 0.5f}, 120);
        repeat(s.ticks, {15, z, 0.5f}, 16);
        // The huge slide value drives the integer conversion and its cut to 16 bits, in a slide
        // begun after the long one's fade.
        repeat(s.ticks, {15, 0.75f, 1e9f}, 3);
        out.push_back(s);
    }
    for (uint32_t seed : {31u, 32u}) out.push_back({"Seeded" + std::to_string(seed), seed, {}});
    return out;
}

std::vector<TyreInputs> Expand(const TyreSequence& s, float z) {
    if (s.seed == 0) return s.ticks;
    std::mt19937 rng(s.seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), value(-60.0f, 60.0f);
    std::vector<TyreInputs> out;
    bool sliding = false;
    for (int t = 0; t < 300; ++t) {
        // Slip toggles with a chance of 8% per tick, so slides and pauses last about 12 ticks on
        // average, long enough for fades both to finish and to be interrupted.
        if (unit(rng) < 0.08f) sliding = !sliding;
        const uint32_t wheels = unit(rng) < 0.05f ? 0u : static_cast<uint32_t>(rng() % 16);
        const float v = unit(rng) < 0.2f ? z : value(rng);
        // The added 0.1 keeps the slip away from zero for as long as the sequence is sliding.
        out.push_back({wheels, sliding ? 0.1f + unit(rng) : z, v});
    }
    return out;
}

TEST_P(TyreSound, EverySequenceAgreesWithTheModelForALocalAndARemoteCar) {
    for (const bool local : {true, false}) {
        for (const TyreSequence& s : TyreSequences(K(w::kZero))) {
            // Creation numbering restarts for each sequence so that the tyre voices come back at
            // the fixed addresses the model uses.
            next_creation_ = 0;
            states_.clear();
            Build(local);
            // Replacing the model also drops its constant reader, so SetUp must follow to install
            // it again.
            model_ = TyreModel{};
            SetUp();
            Run(Expand(s, K(w::kZero)), s.name + (local ? " local" : " remote"));
            if (HasFatalFailure()) return;
        }
    }
}

TEST_P(TyreSound, TheQueriesTakeTheirTitleArguments) {
    Build(false);
    Drive({1, 0.5f, 2.0f});
    Tick();
    ASSERT_EQ(slide_arguments_.size(), 1u);
    ASSERT_EQ(slip_arguments_.size(), 1u);
    EXPECT_EQ(Bits(slide_arguments_[0]), Bits(K(w::kSlideArgument)));
    EXPECT_EQ(Bits(slip_arguments_[0]), Bits(K(w::kSlipArgument)));
}

TEST_P(TyreSound, AStillSlidesPitchTargetIsTheClampForSevenTicksThenZero) {
    Build(true);
    std::vector<int16_t> seen;
    for (int t = 0; t < 9; ++t) {
        Drive({15, 0.5f, K(w::kZero)});
        Tick();
        seen.push_back(static_cast<int16_t>(Half(kUnit + ty::kPitch)));
    }
    // A third of the way each tick, truncating: to 1,170 for seven ticks,
    // then towards 0.
    const std::vector<int16_t> want = {390, 650, 823, 938, 1015, 1066, 1100, 734, 490};
    EXPECT_EQ(seen, want);
}

TEST_P(TyreSound, AVoiceWhoseCreationFailedGetsNoCall) {
    failing_ = {8};  // the tyre's first voice: its second takes slot 0
    Build(true);
    ASSERT_EQ(Voice(kUnit + ty::kPool, 1), 0u);
    const uint32_t voice = Voice(kUnit + ty::kPool, 0);
    for (int t = 0; t < 6; ++t) {
        // Three sliding ticks and then three without slip take the unit through both its sliding
        // and its fading calls.
        Drive({15, t < 3 ? 0.5f : K(w::kZero), 1.0f});
        for (const PlatformCall& c : Tick()) EXPECT_NE(c.voice, 0u) << Describe({c});
    }
    EXPECT_NE(voice, 0u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, TyreSound, BothSets(), SetName);

}  // namespace
}  // namespace car_sounds_two_test
