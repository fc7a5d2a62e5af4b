// The engine sound through CarSound::Update: tick sequences of engine speed,
// throttle, reverse throttle, gear, the limit byte and the turbo's hold,
// against a host model of the engine value, the throttle smoothing, the
// curves, the upper layer's gain and each voice's state, start, volume,
// pitch and outputs; every platform call on the eight engine voices and
// the engine's words (the smoothed throttle, both layers' curve volumes)
// compared after every tick. Hostile sets (no end of the entry list, a curve
// without its end marker) before a guard page, failed creations, and a
// record and its sets at the top of the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "support/processor_floats.h"
#include "engine_model.h"
#include "support/unreadable_page.h"
#include "units_world.h"

namespace car_sounds_two_test {
namespace {

using engine_model::EngineModel;
using engine_model::Inputs;
using engine_model::LowerEntries;
using engine_model::UpperEntries;

struct Sequence {
    std::string name;
    uint32_t seed;   // 0: the listed ticks only
    std::vector<Inputs> ticks;
};

std::vector<Sequence> Sequences() {
    std::vector<Sequence> out;
    out.push_back({"HeldAtTheLimitTheThrottleDecays", 0,
                   {{4000, 1.0f}, {4000, 1.0f}, {4000, 1.0f, 0, 0, 1}, {4000, 1.0f, 0, 0, 1}, {4000, 1.0f, 0, 0, 1}}});
    out.push_back({"InReverseTheReverseThrottleCounts", 0,
                   {{3000, 1.0f, 0.25f, 0, 0, -1}, {3000, 1.0f, 0.25f, 0, 0, -1}, {3000, 0.0f, 0.5f, 0, 0, 2}}});
    out.push_back({"TheTurboHoldsTheTargetAtZero", 0,
                   {{3000, 1.0f, 0, 0.5f, 0, 2, 1}, {3000, 1.0f, 0, 0.5f, 0, 2, 0}, {3000, 1.0f, 0, 0, 0, 2, 1}}});
    out.push_back({"AboveFullScaleBothCurvesReadTheTop", 0, {{9000, 0.5f}, {14000, 0.5f}, {7000, 0.5f}}});
    out.push_back({"BelowTheFirstPointAndBeyondTheLast", 0, {{500, 0.5f}, {100, 0.5f}, {6995, 0.5f}}});
    // 6000 / 8000 x 7000 is the knee exactly on the plausible set.
    out.push_back({"AtTheKneeTheValueItself", 0, {{5250, 0.5f}, {5251, 0.5f}, {5249, 0.5f}}});
    out.push_back({"AVoiceStartsWhenItsVolumeRises", 0, {{1000, 0.2f}, {2200, 0.2f}, {3000, 0.2f}, {1000, 0.2f}}});
    for (uint32_t seed : {11u, 12u, 13u}) out.push_back({"Seeded" + std::to_string(seed), seed, {}});
    return out;
}

std::vector<Inputs> Expand(const Sequence& seq) {
    if (seq.seed == 0) return seq.ticks;
    return engine_model::SeededInputs(seq.seed, 300);
}

}  // namespace

// The world's tests, parameterised by the constant set.
class EngineSound : public engine_model::EngineWorld {
protected:
    void SetUp() override {
        model_.k = [this](uint32_t a) { return K(a); };
        model_.exponent = std::bit_cast<double>((static_cast<uint64_t>(KW(w::kUpperExponent)) << 32) |
                                                KW(w::kUpperExponent + 4));
    }

    // The record and its sets built, the model given the same.
    void Build(bool local, const std::vector<Entry>& upper, const std::vector<Entry>& lower,
               uint32_t record = kRecord, uint32_t sets = kSets) {
        WriteSet(sets, 3 * 128, upper);
        WriteSet(sets + units::set::kBytes, 2 * 128, lower);
        BuildRecord(local, record);
        for (const uint32_t layer : {rec::kLayer1, rec::kLayer0}) {
            const uint32_t set = layer == rec::kLayer1 ? sets : sets + units::set::kBytes;
            for (const uint32_t at : {cs::layer::kSet, cs::layer::kSetCopy}) SetWord(record + layer + at, set);
        }
        model_.layer[1].entries = upper;
        model_.layer[1].scale = 3 * 128;
        model_.layer[0].entries = lower;
        model_.layer[0].scale = 2 * 128;
        for (int l = 0; l < 2; ++l)
            for (uint32_t n = 0; n < 4; ++n)
                model_.layer[l].voices[n] = Voice(record + (l == 0 ? rec::kLayer0Pool : rec::kLayer1Pool), n);
        model_.s = Float(record + rec::kEngine + cs::engine::kThrottle);
        states_.clear();
    }

    void Compare(const std::string& where, uint32_t record = kRecord) {
        EXPECT_EQ(Bits(Float(record + rec::kEngine + cs::engine::kThrottle)), Bits(model_.s)) << where;
        for (int l = 0; l < 2; ++l) {
            const uint32_t layer = record + (l == 0 ? rec::kLayer0 : rec::kLayer1);
            for (uint32_t n = 0; n < 6; ++n)
                EXPECT_EQ(Bits(Float(layer + units::layer::kVolumes + 4 * n)), Bits(model_.layer[l].volumes[n]))
                    << where << " layer " << l << " entry " << n;
        }
    }

    // Runs the ticks; every tick's engine calls and words against the model.
    // The model takes the voices' states the fakes hold before each tick.
    std::vector<PlatformCall> RunAgainstModel(const std::vector<Inputs>& ticks, const std::string& name,
                                              uint32_t record = kRecord, uint32_t car = kCar) {
        const float full = Float(Word(car + car::kEngineData) + car::kFullScale);
        std::vector<PlatformCall> calls;
        for (size_t t = 0; t < ticks.size(); ++t) {
            Drive(ticks[t], car);
            model_.states = states_;
            calls = EngineCalls(Tick(record), record);
            model_.Tick(ticks[t], full, Float(record + rec::kDoppler), Float(record + rec::kEngineFactor));
            const std::string where = name + " tick " + std::to_string(t);
            EXPECT_EQ(calls, model_.calls) << where << "\n" << Describe(calls) << "--- model\n"
                                           << Describe(model_.calls);
            if (calls != model_.calls) return calls;
            Compare(where, record);
        }
        return calls;
    }

    EngineModel model_;
};

// The model's voice states follow the fakes' (starts are the only change
// the engine makes, and the model makes them itself): taken before each tick.
TEST_P(EngineSound, EverySequenceAgreesWithTheModelForALocalAndARemoteCar) {
    for (const bool local : {true, false}) {
        for (const Sequence& seq : Sequences()) {
            next_creation_ = 0;
            Build(local, UpperEntries(), LowerEntries());
            RunAgainstModel(Expand(seq), seq.name + (local ? " local" : " remote"));
        }
    }
}

TEST_P(EngineSound, TheSmoothedThrottleCoversTheFactorOfTheDistanceEachTick) {
    if (Set() != ConstantSet::kPlausible) GTEST_SKIP() << "a meaning check";
    Build(true, UpperEntries(), LowerEntries());
    Drive({3000, 1.0f});
    Tick();
    EXPECT_FLOAT_EQ(Float(kRecord + rec::kEngine + cs::engine::kThrottle), 0.25f);
    Tick();
    EXPECT_FLOAT_EQ(Float(kRecord + rec::kEngine + cs::engine::kThrottle), 0.4375f);
    Drive({3000, 1.0f, 0, 0, 1});
    Tick();
    EXPECT_FLOAT_EQ(Float(kRecord + rec::kEngine + cs::engine::kThrottle), 0.328125f);
}

TEST_P(EngineSound, ALayerWithoutASetOrWhoseFirstIdIsNegativeUpdatesNoVoice) {
    std::vector<Entry> none = {{-1, 1600, {{1500, 1.0f}}, {{1500, 1.0f}}}};
    Build(true, UpperEntries(), none);
    const auto calls = RunAgainstModel({{3000, 1.0f}, {4000, 1.0f}}, "negative first id");
    EXPECT_EQ(Only(calls, pf::kVolume).size(), 4u) << "layer 1's four voices only";
    SetWord(kRecord + rec::kLayer1 + cs::layer::kSet, 0);
    model_.layer[1].has_set = false;
    EXPECT_TRUE(RunAgainstModel({{3000, 1.0f}}, "no set").empty());
}

// Six entries and no -1 within the 820 bytes, the lower set ending at a
// guard page; entries 4 and 5 keep their volumes at +36 and +40 and play
// nothing; a curve of eight points without its marker answers its last y.
TEST_P(EngineSound, AHostileSetIsReadNoFurtherThanItsBytes) {
    std::vector<Entry> six = UpperEntries();
    six.push_back({4, 1600, {{1500, 0.75f}, {2500, 0.5f}}, {{1500, 1.0f}}});
    six.push_back({5, 1600, {{1200, 0.125f}, {1300, 0.25f}, {1400, 0.375f}, {1500, 0.5f}, {1600, 0.625f},
                             {1700, 0.75f}, {1800, 0.875f}, {1900, 1.0f}},
                   {{1500, 1.0f}}});
    const uint32_t page = 0x46100000u, sets = page - 2 * units::set::kBytes;
    Build(true, six, six, kRecord, sets);
    ASSERT_NE(Word(sets + units::set::kBytes + 4 + 5 * 136), 0xFFFFFFFFu);
    model_.layer[0].scale = 3 * 128;
    SetWord(sets + units::set::kBytes, 3 * 128);
    test_support::UnreadablePage guard(image_.base(), page);
    RunAgainstModel({{3000, 1.0f}, {1000, 0.5f}, {8000, 1.0f}}, "hostile");
    for (const uint32_t layer : {rec::kLayer0, rec::kLayer1})
        EXPECT_EQ(Bits(Float(kRecord + layer + 40)), Bits(1.0f)) << "entry 5 beyond its last point";
}

TEST_P(EngineSound, AVoiceWhoseCreationFailedGetsNoCall) {
    // Layer 1's wave 1 and layer 0's wave 2 fail; the waves after them move
    // up a slot, so each layer's slot 3 stays empty.
    failing_ = {1, 6};
    Build(true, UpperEntries(), LowerEntries());
    ASSERT_EQ(Voice(kRecord + rec::kLayer1Pool, 3), 0u);
    ASSERT_EQ(Voice(kRecord + rec::kLayer0Pool, 3), 0u);
    RunAgainstModel({{3000, 1.0f}, {5000, 1.0f}, {7000, 1.0f}}, "failed creations");
    for (const PlatformCall& c : calls_) EXPECT_NE(c.voice, 0u) << Describe({c});
}

TEST_P(EngineSound, TheSameSequenceTwiceGivesTheSameCallsAndWords) {
    const auto run = [this] {
        Build(true, UpperEntries(), LowerEntries());
        next_creation_ = 0;
        Build(true, UpperEntries(), LowerEntries());
        std::vector<PlatformCall> all;
        for (const Inputs& in : Expand({"", 21, {}})) {
            Drive(in);
            const auto calls = Tick();
            all.insert(all.end(), calls.begin(), calls.end());
        }
        std::vector<uint8_t> bytes;
        for (uint32_t k = 0; k < 176; ++k) bytes.push_back(Byte(kRecord + rec::kEngine + k));
        return std::make_pair(all, bytes);
    };
    EXPECT_EQ(run(), run());
}

// The record ending at 2^32 with its sets below it, then the sets ending
// there with the record below them.
TEST_P(EngineSound, ARecordAndItsSetsEndingAtTheTopOfTheWindow) {
    const uint32_t top_record = 0u - cs::kRecordSize, top_sets = 0u - 2 * units::set::kBytes;
    const uint32_t car = 0xFFFF0000u;
    const std::pair<uint32_t, uint32_t> placements[] = {{top_record, top_record - 2 * units::set::kBytes},
                                                         {top_sets - cs::kRecordSize, top_sets}};
    for (const auto& [record, sets] : placements) {
        next_creation_ = 0;
        Build(true, UpperEntries(), LowerEntries(), record, sets);
        SetWord(record + rec::kVehicle, car);
        SetWord(car + car::kEngineData, kEngineData);
        RunAgainstModel({{3000, 1.0f}, {6000, 0.5f}, {8500, 1.0f}}, "top", record, car);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, EngineSound, BothSets(), SetName);

}  // namespace car_sounds_two_test
