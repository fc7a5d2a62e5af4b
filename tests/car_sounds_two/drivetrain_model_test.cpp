// The turbo valve, backfire, boost, turbo spool and speed loop units through CarSound::Update
// against host models written from their rules, over seeded sequences of a
// few hundred ticks (gear, the blow-off flag and amount, the backfire, second
// event and boost flags, the boost value, the speed, the class of the car entry) on a
// local and a remote car, with the voices finishing at random between
// ticks: the waves each tick plays, the release's volume, the speed loop's
// calls on its voice, and every word of the four other units compared after every tick. The models take from the
// world only what is the pools' or the platform's: which slots are empty,
// which voice is playing, and the slot a granted start was given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <set>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "support/processor_floats.h"
#include "units_fixture.h"

namespace car_sounds_two_test {
namespace {


struct Drive {
    int32_t gear = 1;
    uint8_t blow_off_flag = 0, backfire = 0, event = 0, boost_flag = 0;
    float blow_off = 0, boost = 0, speed_kmh = 0;
};

class DrivetrainModels : public UnitsTest {
protected:
    // The models' words.
    struct Valve { int32_t hold_off = 0, slot = -1; };
    struct Backfire { int8_t guard = 0; };
    struct Boost {
        uint32_t state = 0;
        int32_t slot = -1;
        float fade = 0, swell = 0;
    };
    struct Spool {
        int32_t slot = -1;
        float previous = 0, volume = 0;
        int16_t pitch = 0;
        uint8_t hold_off = 0, ticks = 0;
    };

    float ClassFactor() const {
        if (Byte(kCarEntry + 2019) == 1) return K(w::kOne);
        const uint32_t cls = Word(kCarEntry + 1656);
        if (cls < 2) return K(w::kLayerFactor);
        if (cls <= 4) return K(w::kStillDecay);
        return K(w::kOne);
    }

    // What the tick finds: the four pools' empty slots, whether the spool
    // voice plays.
    struct Found {
        PoolView valve, backfire, spool, boost;
        bool spool_playing = false;
    };
    Found Find() {
        return {View(record_ + rec::kTurboValve), View(record_ + rec::kBackfire), View(record_ + rec::kTurboSpool),
                View(record_ + rec::kBoost), Playing(record_ + rec::kTurboSpool, spool_.slot)};
    }

    // One tick of the models on what the tick found; the waves they play and
    // the release's volume.
    void ModelTick(const Drive& d, bool local, Found found, std::vector<uint32_t>& waves,
                   std::vector<uint32_t>& release) {
        if (local) {
            PoolView pool = found.valve;
            if (d.gear != 0) {
                if (d.blow_off_flag == 0) {
                    if (valve_.hold_off != 0) --valve_.hold_off;
                } else if (valve_.hold_off == 0) {
                    const float a = hf::Mul(d.blow_off, ClassFactor());
                    release.push_back(Bits(hf::Mul(a, K(w::kReleaseVolume))));
                    valve_.slot = -1;
                    if (pool.Take()) {
                        waves.push_back(units::valve::kWave);
                        valve_.slot = granted_valve_;
                    }
                    valve_.hold_off = units::valve::kReleaseHoldOff;
                }
            }
            pool = found.backfire;
            if (d.backfire != 0 && pool.Take()) waves.push_back(units::backfire::kPopWave);
            if (d.event != 0 && backfire_.guard == 0) {
                if (pool.Take()) waves.push_back(units::backfire::kEventWave);
                backfire_.guard = 2;
            }
            backfire_.guard = static_cast<int8_t>(backfire_.guard - 1);
            if (backfire_.guard < 0) backfire_.guard = 0;
            BoostTick(d, found, waves);
        }
        // The spool, every car.
        PoolView view = found.spool;
        Spool& s = spool_;
        const float z = K(w::kZero), o = K(w::kOne), b = d.boost;
        s.volume = std::fmaf(static_cast<float>(s.ticks), K(w::kSpoolRamp), s.volume);
        if (s.volume > K(w::kSpoolVolumeTop)) s.volume = K(w::kSpoolVolumeTop);
        bool playing = found.spool_playing;
        if (s.hold_off == 0) {
            if (!playing && b > o && b > s.previous) {
                s.slot = -1;
                if (view.Take()) {
                    waves.push_back(units::spool::kWave);
                    s.slot = granted_spool_;
                    playing = true;
                }
                s.volume = z;
                s.ticks = 0;
                s.hold_off = units::spool::kStartHoldOff;
            } else if (b < K(w::kSpoolStop) && playing) {
                playing = false;
                s.volume = z;
                s.ticks = 0;
            }
        } else {
            --s.hold_off;
        }
        if (playing) {
            const float delta = hf::Sub(b, s.previous);
            if (s.pitch < units::spool::kPitchTop && !(delta < z)) {
                const float m = std::fmaf(delta, K(w::kSpoolRise), static_cast<float>(s.pitch));
                const int32_t n = Truncate(hf::Add(m, K(w::kHitKc)));
                s.pitch = static_cast<int16_t>(static_cast<uint16_t>(n));
                if (s.pitch > units::spool::kPitchTop) s.pitch = units::spool::kPitchTop;
            }
            s.ticks = static_cast<uint8_t>(s.ticks + 1);
        } else {
            s.pitch = s.pitch >= units::spool::kPitchFall ? static_cast<int16_t>(s.pitch - units::spool::kPitchFall) : 0;
        }
        s.previous = b;
    }

    // The boost loop; its fade ends when the level is not above Z.
    void BoostTick(const Drive& d, Found& found, std::vector<uint32_t>& waves) {
        Boost& b = boost_;
        const float z = K(w::kZero), o = K(w::kOne), rest = K(w::kLevelBase);
        if (b.state == 1) {
            b.swell = hf::Sub(b.swell, o);
            if (z > b.swell) b.swell = z;
            if (d.boost_flag == 0 && b.fade == rest) b.fade = K(w::kFadeStart);
        } else if (b.state == 0 && d.boost_flag != 0) {
            if (b.swell == rest) b.swell = K(w::kSwellStart);
            b.slot = -1;
            if (found.boost.Take()) {
                waves.push_back(units::boost::kWave);
                b.slot = granted_boost_;
            }
            b.fade = rest;
            b.state = 1;
        }
        if (!(b.fade == rest)) {
            b.fade = hf::Sub(b.fade, o);
            if (!(b.fade > z)) {
                b.state = 0;
                b.fade = rest;
                b.swell = rest;
            }
        }
    }

    // The speed loop's calls on its voice (the local car's only).
    std::vector<PlatformCall> SpeedLoopCalls(uint8_t state) {
        std::vector<PlatformCall> out;
        const float z = K(w::kZero);
        const float speed = hf::Mul(Float(car_ + 48), K(0x820029E0u));
        float a = hf::Mul(hf::Mul(speed, speed), K(w::kSpeedSquare));
        if (a > K(w::kOne)) a = K(w::kOne);
        const float v = hf::Mul(a, K(w::kVolume));
        const int32_t n = Truncate(hf::Mul(v, K(w::kSpeedSteps)));
        out.push_back({pf::kState, kSpeedVoice});
        const bool playing = (state & voice_pools::state::kStarted) != 0;
        if (playing && v == z) {
            out.push_back({pf::kStop, kSpeedVoice, 0});
            return out;
        }
        if (!playing) {
            if (v == z) return out;
            out.push_back({pf::kStart, kSpeedVoice, 0});
        }
        const float r = hf::Add(static_cast<float>(n), K(w::kRatio));
        float pitch = K(w::kLevelBase);
        if (!(r == z)) {
            const float p = hf::Mul(hf::Sub(r, K(0x8200801Cu)), K(0x82008020u));
            if (!(pitch > p)) pitch = p;
        }
        out.push_back({pf::kPitch, kSpeedVoice, 0, Bits(pitch)});
        out.push_back({pf::kVolume, kSpeedVoice, 0, Bits(hf::Mul(K(w::kVolume), v))});
        out.push_back({pf::kOutputs, kSpeedVoice, 0, 0, {kOutputSetWords[0], kOutputSetWords[1]}});
        return out;
    }

    void Write(const Drive& d) const {
        SetWord(car_ + car::kGear, static_cast<uint32_t>(d.gear));
        SetByte(car_ + car::kBlowOffFlag, d.blow_off_flag);
        SetFloat(car_ + car::kBlowOff, d.blow_off);
        SetByte(car_ + car::kBackfireFlag, d.backfire);
        SetByte(car_ + car::kTurboEvent, d.event);
        SetFloat(car_ + car::kBoostValue, d.boost);
        SetByte(car_ + car::kBoostFlag, d.boost_flag);
        SetFloat(car_ + 48, d.speed_kmh / K(0x820029E0u));
    }

    void Compare(const std::string& where) const {
        const uint32_t v = record_ + rec::kTurboValve, f = record_ + rec::kBackfire, s = record_ + rec::kTurboSpool;
        EXPECT_EQ(static_cast<int32_t>(Word(v + units::valve::kHoldOff)), valve_.hold_off) << where;
        EXPECT_EQ(static_cast<int32_t>(Word(v + units::valve::kSlot)), valve_.slot) << where;
        EXPECT_EQ(static_cast<int8_t>(Byte(f + units::backfire::kGuard)), backfire_.guard) << where;
        const uint32_t o = record_ + rec::kBoost;
        EXPECT_EQ(Word(o + units::boost::kState), boost_.state) << where;
        EXPECT_EQ(static_cast<int32_t>(Word(o + units::boost::kSlot)), boost_.slot) << where;
        EXPECT_EQ(Word(o + units::boost::kFade), Bits(boost_.fade)) << where;
        EXPECT_EQ(Word(o + units::boost::kSwell), Bits(boost_.swell)) << where;
        EXPECT_EQ(static_cast<int32_t>(Word(s + units::spool::kSlot)), spool_.slot) << where;
        EXPECT_EQ(Word(s + units::spool::kPrevious), Bits(spool_.previous)) << where;
        EXPECT_EQ(static_cast<int16_t>(Half(s + units::spool::kPitch)), spool_.pitch) << where;
        EXPECT_EQ(Byte(s + units::spool::kHoldOff), spool_.hold_off) << where;
        EXPECT_EQ(Byte(s + units::spool::kTicks), spool_.ticks) << where;
        EXPECT_EQ(Word(s + units::spool::kVolume), Bits(spool_.volume)) << where;
    }

    // Runs the sequence on a fresh record; stops at the first difference.
    void Run(const std::vector<Drive>& ticks, bool local, uint32_t seed, const std::string& name) {
        next_creation_ = 0;
        Build(local, record_, car_);
        valve_ = {};
        backfire_ = {};
        boost_ = {.fade = K(w::kLevelBase), .swell = K(w::kLevelBase)};
        spool_ = {.previous = K(w::kZero), .volume = K(w::kZero)};
        std::mt19937 rng(seed);
        for (size_t t = 0; t < ticks.size(); ++t) {
            const std::string where = name + (local ? " local" : " remote") + " tick " + std::to_string(t);
            Write(ticks[t]);
            // The models run on the pools as the tick finds them; the slot a
            // granted start is given is the pool's, read after the tick.
            const Found found = Find();
            const uint8_t speed_state = State(kSpeedVoice);
            const auto calls = UnitTick(record_);
            granted_valve_ = static_cast<int32_t>(Word(record_ + rec::kTurboValve + units::valve::kSlot));
            granted_spool_ = static_cast<int32_t>(Word(record_ + rec::kTurboSpool + units::spool::kSlot));
            granted_boost_ = static_cast<int32_t>(Word(record_ + rec::kBoost + units::boost::kSlot));
            std::vector<uint32_t> model_waves, model_release;
            ModelTick(ticks[t], local, found, model_waves, model_release);
            std::vector<uint32_t> waves = Waves(calls);
            std::sort(waves.begin(), waves.end());
            std::sort(model_waves.begin(), model_waves.end());
            ASSERT_EQ(waves, model_waves) << where << "\n" << Describe(calls);
            seen_.insert(waves.begin(), waves.end());
            std::vector<PlatformCall> speed_calls;
            for (const PlatformCall& c : calls)
                if (c.voice == kSpeedVoice) {
                    speed_calls.push_back(c);
                    speed_starts_ += c.fn == pf::kStart ? 1 : 0;
                    speed_stops_ += c.fn == pf::kStop ? 1 : 0;
                }
            const std::vector<PlatformCall> model_speed =
                local ? SpeedLoopCalls(speed_state) : std::vector<PlatformCall>{};
            ASSERT_EQ(speed_calls, model_speed) << where << "\n" << Describe(speed_calls) << "--- model\n"
                                                << Describe(model_speed);
            if (!model_release.empty()) {
                const auto volumes = Only(calls, pf::kVolume);
                const bool found = std::any_of(volumes.begin(), volumes.end(), [&](const PlatformCall& c) {
                    return c.fbits == model_release[0];
                });
                EXPECT_TRUE(found || granted_valve_ < 0) << where << ": the release's volume\n" << Describe(calls);
            }
            Compare(where);
            if (testing::Test::HasFailure()) return;
            // Between ticks some voices finish.
            for (auto& [voice, state] : states_)
                if (rng() % 4 == 0) state |= voice_pools::state::kFinished;
        }
    }

    Valve valve_;
    Backfire backfire_;
    Spool spool_;
    uint32_t record_ = kRecord, car_ = kCar;
    Boost boost_;
    int32_t granted_valve_ = -1, granted_spool_ = -1, granted_boost_ = -1;
    std::set<uint32_t> seen_;  // the waves the sequences played
    uint32_t speed_starts_ = 0, speed_stops_ = 0;
};

std::vector<Drive> Seeded(uint32_t seed, int ticks) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Drive> out;
    Drive d;
    for (int t = 0; t < ticks; ++t) {
        d.gear = unit(rng) < 0.1f ? 0 : static_cast<int32_t>(rng() % 6) + (unit(rng) < 0.1f ? -1 : 1);
        if (unit(rng) < 0.15f) d.blow_off_flag = d.blow_off_flag ? 0 : 1;
        d.blow_off = unit(rng) * 2.0f;
        d.backfire = unit(rng) < 0.2f ? 1 : 0;
        if (unit(rng) < 0.2f) d.event = d.event ? 0 : 1;
        if (unit(rng) < 0.08f) d.boost_flag = d.boost_flag ? 0 : 1;
        d.boost = std::clamp(d.boost + (unit(rng) - 0.45f) * 0.6f, 0.0f, 3.0f);
        if (t % 41 == 0) d.boost = unit(rng) * 3.0f;
        d.speed_kmh = unit(rng) < 0.15f ? 0.0f : std::clamp(d.speed_kmh + (unit(rng) - 0.4f) * 30.0f, 0.0f, 320.0f);
        out.push_back(d);
    }
    return out;
}

TEST_P(DrivetrainModels, SeededSequencesAgreeWithTheModelsForALocalAndARemoteCar) {
    struct Class { uint8_t byte; uint32_t cls; };
    const Class classes[] = {{0, 0}, {0, 3}, {0, 7}, {1, 3}};
    for (const bool local : {true, false})
        for (uint32_t seed : {21u, 22u, 23u, 24u}) {
            SetByte(kCarEntry + 2019, classes[seed % 4].byte);
            SetWord(kCarEntry + 1656, classes[seed % 4].cls);
            Run(Seeded(seed, 300), local, seed * 7, "seed " + std::to_string(seed));
            if (HasFailure()) return;
        }
    // The sequences reach every wave of the three units.
    EXPECT_EQ(seen_, (std::set<uint32_t>{units::spool::kWave, units::valve::kWave, units::backfire::kPopWave,
                                         units::boost::kWave, units::backfire::kEventWave}));
    // A standing car's level is Z only where Z is zero.
    if (Set() == ConstantSet::kPlausible) {
        EXPECT_GT(speed_starts_, 4u);
        EXPECT_GT(speed_stops_, 4u);
    } else {
        EXPECT_GT(speed_starts_, 0u);
    }
}

// The record, then the car, placed so that their last words end at 2^32 (the
// car's last word the units read is its impact flags).
TEST_P(DrivetrainModels, ARecordAndACarEndingAtTheTopOfTheWindow) {
    AtTheTopOfTheWindow(record_, car_, [&] { Run(Seeded(31, 120), true, 5, "top"); });
}

INSTANTIATE_TEST_SUITE_P(BothSets, DrivetrainModels, BothSets(), SetName);

}  // namespace
}  // namespace car_sounds_two_test
