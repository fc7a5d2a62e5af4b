// The input loop unit through CarSound::Update against a host model written
// from its rules, over seeded sequences of a few hundred ticks (the race mode,
// the online word, the car's two player bits, the held bit and other bits of
// the three input records, the car entry's wave word) on a local and a remote
// car, with the voices finishing at random between ticks: the waves each tick
// plays, the volumes and pitches given the loop voices in order, the stops,
// and the unit's four words compared after every tick. The model takes from
// the world only what is the pools' or the platform's: which slots are empty,
// which voice is playing, and the record's Doppler factor, which
// CarSound::Update computes before the units run.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "qel_pch.h"
#include "support/processor_floats.h"
#include "units_fixture.h"

namespace car_sounds_two_test {
namespace {

namespace il = car_sound_units::input_loop;
namespace pw = voice_pools::words;

struct LoopInputs {
    uint32_t mode = 2, online = 0, flags = 0;
    uint32_t records[3] = {0, 0, 0};  // entries 0 and 1 of the table, the second loop's record
};

class InputLoopModel : public UnitsTest {
protected:
    struct Loop { int32_t slot = -1; uint32_t state = 0; };
    struct Call {
        uint32_t fn, fbits;
        bool operator==(const Call&) const = default;
    };
    friend std::ostream& operator<<(std::ostream& os, const Call& c) { return os << c.fn << ":" << c.fbits; }

    // The pool's pitch for a ratio with floor choice 0, and its scaled pitch
    // (scale 1,600) with the Doppler factor added.
    float Pitch(float r) const {
        float pitch = K(pw::kFloor);
        if (!(r == K(pw::kZero))) {
            const float p = hf::Mul(hf::Sub(r, K(pw::kRatioBase)), K(pw::kRatioScale));
            if (!(pitch > p)) pitch = p;
        }
        return pitch;
    }
    float ScaledPitch(float r, float offset) const {
        const float t = hf::Mul(static_cast<float>(il::kRateScale), K(pw::kRateScale));
        float value = K(pw::kFloor);
        if (!(r == K(pw::kZero))) {
            value = hf::Mul(hf::Mul(hf::Sub(r, K(pw::kRatioBase)), t), K(pw::kRatioScale));
            const float floor = hf::Mul(K(pw::kFloor), t);
            if (value < floor) value = floor;
        }
        return hf::Sub(hf::Add(value, offset), K(pw::kPitchBias));
    }

    struct Expected {
        std::vector<uint32_t> waves;
        std::vector<Call> calls;
        std::set<int32_t> stopped;  // slots
    };
    Expected ModelTick(const LoopInputs& in, Slots pool, const bool (&playing)[4], float doppler) {
        Expected e;
        std::set<int32_t> started;
        const float ratio = K(w::kRatio);
        auto scaled = [&](int32_t slot) {
            if (slot >= 0 && slot < 4 && pool.used[slot]) e.calls.push_back({pf::kPitch, Bits(ScaledPitch(ratio, doppler))});
        };
        auto serve = [&](Loop& loop, uint32_t record) {
            if ((record & il::kHeldBit) != 0) {
                if (loop.state == 0) {
                    loop.slot = pool.Take();
                    if (loop.slot >= 0) {
                        e.waves.push_back(il::kFirstWave + (Word(kCarEntry + car_sound_units::entry::kLoopWave) & 0xFF));
                        e.calls.push_back({pf::kVolume, Bits(K(w::kUpperBase))});
                        e.calls.push_back({pf::kPitch, Bits(Pitch(ratio))});
                        started.insert(loop.slot);
                    }
                    scaled(loop.slot);
                    loop.state = 1;
                } else {
                    scaled(loop.slot);
                }
            } else if (loop.state == 1) {
                const int32_t s = loop.slot;
                if (s >= 0 && s < 4 && (started.count(s) || playing[s])) e.stopped.insert(s);
                loop.state = 0;
            }
        };
        if (in.mode != il::kTwoPlayerMode) {
            serve(first_, in.records[0]);
        } else {
            const bool w0 = in.online == 0;
            if ((w0 && (in.flags & 0x80)) || (!w0 && (in.flags & 0x01))) serve(first_, in.records[w0 ? 1 : 0]);
            if ((w0 && (in.flags & 0x01)) || (!w0 && (in.flags & 0x80))) serve(second_, in.records[2]);
        }
        return e;
    }

    void Write(LoopInputs& in) const {
        SetWord(kRaceData + car_sounds::place::kRaceMode, in.mode);
        SetWord(il::kOnlineWord, in.online);
        // A local car keeps a player bit; a remote one has neither.
        const uint32_t players = in.flags & car::kLocalBits;
        SetWord(car_ + car::kFlags, (in.flags & ~car::kLocalBits) | (local_ ? (players ? players : car::kFirstPlayerBit) : 0));
        SetWord(kInputs, in.records[0]);
        SetWord(kInputs + 0x20, in.records[1]);
        SetWord(il::kSecondInput, in.records[2]);
        in.flags = Word(car_ + car::kFlags);
    }

    void Run(const std::vector<LoopInputs>& ticks, bool local, uint32_t seed, const std::string& name) {
        next_creation_ = 0;
        local_ = local;
        states_.clear();
        Build(local, record_, car_);
        SetWord(kCarEntry + car_sound_units::entry::kLoopWave, 0x1200u + seed % 6);
        first_ = {};
        second_ = {};
        const uint32_t unit = record_ + rec::kInputLoop;
        std::mt19937 rng(seed);
        for (size_t t = 0; t < ticks.size(); ++t) {
            const std::string where = name + (local ? " local" : " remote") + " tick " + std::to_string(t);
            LoopInputs in = ticks[t];
            Write(in);
            Slots pool;
            bool playing[4];
            uint32_t before[4];
            std::set<uint32_t> voices, finished;
            for (uint32_t k = 0; k < 4; ++k) {
                before[k] = Voice(unit, k);
                pool.used[k] = before[k] != 0;
                playing[k] = Playing(unit, static_cast<int32_t>(k));
                voices.insert(before[k]);
                if (before[k] != 0 && (State(before[k]) & voice_pools::state::kFinished) != 0) finished.insert(before[k]);
            }
            const auto calls = UnitTick(record_);
            for (uint32_t k = 0; k < 4; ++k) voices.insert(Voice(unit, k));
            voices.erase(0);
            Expected e;
            if (local) e = ModelTick(in, pool, playing, Float(record_ + cs::record::kDoppler));
            std::set<uint32_t> stop_voices;
            for (const int32_t s : e.stopped) stop_voices.insert(before[s] != 0 ? before[s] : Voice(unit, static_cast<uint32_t>(s)));
            std::vector<uint32_t> waves;
            for (const uint32_t wave : Waves(calls))
                if (wave >= il::kFirstWave) waves.push_back(wave);
            ASSERT_EQ(waves, e.waves) << where << "\n" << Describe(calls);
            std::vector<Call> got;
            std::set<uint32_t> stopped;
            for (const PlatformCall& c : calls) {
                if (voices.count(c.voice) == 0) continue;
                if (c.fn == pf::kVolume || c.fn == pf::kPitch) got.push_back({c.fn, c.fbits});
                if (c.fn == pf::kStop && (stop_voices.count(c.voice) || finished.count(c.voice) == 0))
                    stopped.insert(c.voice);
            }
            ASSERT_EQ(got, e.calls) << where << "\n" << Describe(calls);
            ASSERT_EQ(stopped, stop_voices) << where << "\n" << Describe(calls);
            EXPECT_EQ(static_cast<int32_t>(Word(unit + il::kSlotA)), first_.slot) << where;
            EXPECT_EQ(static_cast<int32_t>(Word(unit + il::kSlotB)), second_.slot) << where;
            EXPECT_EQ(Word(unit + il::kStateA), first_.state) << where;
            EXPECT_EQ(Word(unit + il::kStateB), second_.state) << where;
            if (testing::Test::HasFailure()) return;
            starts_ += static_cast<uint32_t>(e.waves.size());
            stops_ += static_cast<uint32_t>(stop_voices.size());
            refused_ += local && first_.state == 1 && first_.slot < 0 ? 1 : 0;
            // Odd seeds' voices finish soon, even seeds' late (so that stopped
            // voices fill the pool and a start is refused).
            for (auto& [voice, state] : states_)
                if (rng() % (seed % 2 ? 4 : 40) == 0) state |= voice_pools::state::kFinished;
        }
    }

    Loop first_, second_;
    bool local_ = true;
    uint32_t record_ = kRecord, car_ = kCar;
    uint32_t starts_ = 0, stops_ = 0, refused_ = 0;
};

std::vector<LoopInputs> SeededLoops(uint32_t seed, int ticks) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<LoopInputs> out;
    LoopInputs in;
    for (int t = 0; t < ticks; ++t) {
        if (unit(rng) < 0.03f) in.mode = in.mode == il::kTwoPlayerMode ? 2 : il::kTwoPlayerMode;
        if (unit(rng) < 0.03f) in.online = in.online ? 0 : 1 + (rng() & 0xFF00);
        if (unit(rng) < 0.05f) in.flags = (rng() & 0x81u) | (rng() & 0x7E00u);
        for (uint32_t& r : in.records) {
            if (unit(rng) < 0.2f) r ^= il::kHeldBit;
            r = (r & il::kHeldBit) | (rng() & 0xFFFDFFFFu);  // the other bits change every tick
        }
        out.push_back(in);
    }
    return out;
}

TEST_P(InputLoopModel, SeededSequencesAgreeWithTheModelForALocalAndARemoteCar) {
    for (const bool local : {true, false})
        for (uint32_t seed : {61u, 62u, 63u, 64u}) {
            Run(SeededLoops(seed, 300), local, seed * 5, "seed " + std::to_string(seed));
            if (HasFailure()) return;
        }
    // The sequences start and stop loops often, and fill the pool so that a
    // start is refused.
    EXPECT_GT(starts_, 20u);
    EXPECT_GT(stops_, 10u);
    EXPECT_GT(refused_, 0u);
}

TEST_P(InputLoopModel, ARecordAndACarEndingAtTheTopOfTheWindow) {
    AtTheTopOfTheWindow(record_, car_, [&] { Run(SeededLoops(71, 120), true, 9, "top"); });
}

INSTANTIATE_TEST_SUITE_P(BothSets, InputLoopModel, BothSets(), SetName);

}  // namespace
}  // namespace car_sounds_two_test
