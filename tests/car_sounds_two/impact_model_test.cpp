// The impact unit (hits, scrapes, landings) through CarSound::Update against
// a host model written from its rules, over seeded sequences of a few hundred
// ticks (the hit, scraping and landing flags, a collision object whose two
// contacts' masks and strengths change, or none, and the speed) on a local and
// a remote car, with the voices finishing at random between ticks: the waves
// each tick plays in order, the volumes the unit gives its voices, the scrape
// loop's stop, and the unit's five words compared after every tick. The model
// takes from the world only what is the pools' or the platform's: which slots
// are empty, which voice is playing, and the slot a granted start was given.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "support/processor_floats.h"
#include "units_fixture.h"

namespace car_sounds_two_test {
namespace {

namespace im = car_sound_units::impact;

constexpr uint32_t kHitObject = 0x45400000u, kHitContacts = 0x45400400u;

struct Hit {
    uint32_t flags = 0;
    bool object = true;
    uint32_t masks[2] = {0, 0};
    float strengths[2] = {0, 0};
    float speed_kmh = 0;
};

class ImpactModel : public UnitsTest {
protected:
    struct Words {
        int32_t hold_off = 0, age = 0, slot = -1, strength = 0, since = -1;
    };

    float Speed() const { return hf::Mul(Float(car_ + 48), K(0x820029E0u)); }
    float Capped(float x) const {
        const float a = hf::Mul(x, K(w::kHitKa));
        return a > K(w::kOne) ? K(w::kOne) : a;
    }
    float HitVolume(float x) const {
        const float f = std::fmaf(Capped(x), K(w::kHitKb), K(w::kHitKc));
        return hf::Mul(hf::Mul(f, K(w::kSetVolume)), K(w::kVolume));
    }
    int32_t Class(float x) const {
        float a = hf::Mul(x, K(w::kHitClassScale));
        if (a > K(w::kHitClassTop)) a = K(w::kHitClassTop);
        return Truncate(a);
    }
    int32_t HoldOff(int32_t k) const {
        const int32_t n = static_cast<int32_t>(static_cast<uint32_t>(k) + 1u);
        return Truncate(hf::Mul(static_cast<float>(static_cast<double>(n)), K(w::kHoldOffPerClass)));
    }
    // The strength of the first contact sharing a bit with `mask`, if any.
    bool First(const Hit& h, uint32_t mask, float& s) const {
        if (!h.object) return false;
        for (int i = 0; i < 2; ++i)
            if ((h.masks[i] & mask) != 0) {
                s = h.strengths[i];
                return true;
            }
        return false;
    }

    // What the tick should do: the waves in order, the volumes given, the
    // slot whose voice the scrape stop names (-1 for none).
    struct Expected {
        std::vector<uint32_t> waves, volumes;
        int32_t stopped = -1;
    };
    // `playing`: which slots' voices play as the tick finds them.
    Expected ModelTick(const Hit& h, Slots pool, const bool (&playing)[4]) {
        Expected e;
        Words& u = words_;
        int32_t started = -1;  // the slot a wave was started in this tick
        auto play = [&](uint32_t wave, float volume) {
            const int32_t k = pool.Take();
            if (k < 0) return k;
            e.waves.push_back(wave);
            e.volumes.push_back(Bits(volume));
            return started = k;
        };
        auto slot_playing = [&](int32_t k) { return k >= 0 && k < 4 && (k == started || playing[k]); };
        if (u.hold_off != 0) {
            --u.hold_off;
        } else {
            // The hit.
            if ((h.flags & car::kHit) != 0) {
                float s = K(w::kZero);
                First(h, im::kHitMask, s);
                const int32_t k = Class(s);
                const bool above_first = s > K(w::kFirstHit);
                if ((above_first && u.since == -1) || (s > K(w::kNextHit) && u.since >= 0)) {
                    play(im::kHitWave + static_cast<uint32_t>(k), HitVolume(s));
                    u.hold_off = HoldOff(k);
                    u.strength = Truncate(s);
                    u.since = 0;
                } else if (above_first) {
                    u.since = 0;
                }
            }
            // The scrape.
            bool fed = false, done = false;
            if ((h.flags & car::kHit) == 0 && (h.flags & car::kScraping) != 0) {
                float g = K(w::kZero), s = 0;
                if (First(h, im::kScrapeMask, s)) g = hf::Mul(hf::Mul(Speed(), s), K(w::kScrapeScale));
                if (K(w::kFadeShortest) < g && g < K(w::kNextHit)) {
                    fed = true;
                    if (!slot_playing(u.slot)) {
                        u.slot = play(im::kScrapeWave, HitVolume(g));
                    } else {
                        const float f = std::fmaf(hf::Mul(Capped(g), K(w::kHitClassTop)), K(w::kHitKb), K(w::kHitKc));
                        e.volumes.push_back(Bits(hf::Mul(hf::Mul(f, K(w::kScrapeVolume)), K(w::kVolume))));
                    }
                    u.hold_off = im::kScrapeHoldOff;
                    u.age = 0;
                } else if (g > K(w::kNextHit)) {
                    const int32_t k = Class(g);
                    play(im::kHitWave + static_cast<uint32_t>(k), HitVolume(g));
                    u.hold_off = HoldOff(k);
                    done = true;
                }
            }
            if (!done && !fed && slot_playing(u.slot)) {
                if (++u.age > im::kScrapeLastAge) {
                    e.stopped = u.slot;
                    u.slot = -1;
                }
            }
            // The landing.
            if ((h.flags & car::kLanding) != 0) {
                play(im::kLandingWave, K(w::kVolume));
                u.hold_off = im::kLandingHoldOff;
            }
        }
        if (u.since >= 0 && ++u.since > im::kRecent) u.since = -1;
        return e;
    }

    void Write(const Hit& h) const {
        SetWord(car_ + car::kImpactFlags, h.flags);
        SetWord(car_ + car::kCollisionObject, h.object ? kHitObject : 0);
        SetWord(kHitObject + 240, kHitContacts);
        for (uint32_t i = 0; i < 2; ++i) {
            const uint32_t c = kHitContacts + 0x100 * i;
            SetWord(c + 4, h.masks[i]);
            SetFloat(c + 64, h.strengths[i]);
            SetWord(c + 68, i == 0 ? kHitContacts + 0x100 : 0);
        }
        SetFloat(car_ + 48, h.speed_kmh / K(0x820029E0u));
    }

    void Compare(const std::string& where) const {
        const uint32_t u = record_ + rec::kImpact;
        EXPECT_EQ(static_cast<int32_t>(Word(u + im::kHoldOff)), words_.hold_off) << where;
        EXPECT_EQ(static_cast<int32_t>(Word(u + im::kScrapeAge)), words_.age) << where;
        EXPECT_EQ(static_cast<int32_t>(Word(u + im::kScrapeSlot)), words_.slot) << where;
        EXPECT_EQ(static_cast<int32_t>(Word(u + im::kStrength)), words_.strength) << where;
        EXPECT_EQ(static_cast<int32_t>(Word(u + im::kSinceHit)), words_.since) << where;
    }

    void Run(const std::vector<Hit>& ticks, bool local, uint32_t seed, const std::string& name) {
        next_creation_ = 0;
        states_.clear();
        Build(local, record_, car_);
        words_ = {};
        const uint32_t unit = record_ + rec::kImpact;
        std::mt19937 rng(seed);
        for (size_t t = 0; t < ticks.size(); ++t) {
            const std::string where = name + (local ? " local" : " remote") + " tick " + std::to_string(t);
            Write(ticks[t]);
            Slots pool;
            bool playing[4];
            uint32_t before[4];
            std::set<uint32_t> voices;
            for (uint32_t k = 0; k < 4; ++k) {
                before[k] = Voice(unit, k);
                pool.used[k] = before[k] != 0;
                playing[k] = Playing(unit, static_cast<int32_t>(k));
                voices.insert(before[k]);
            }
            const auto calls = UnitTick(record_);
            for (uint32_t k = 0; k < 4; ++k) voices.insert(Voice(unit, k));
            voices.erase(0);
            // The pool's update stops the finished voices it reaps.
            std::set<uint32_t> finished;
            for (const uint32_t v : voices)
                if ((State(v) & voice_pools::state::kFinished) != 0) finished.insert(v);
            const Expected e = ModelTick(ticks[t], pool, playing);
            // The stopped slot's voice: the one the tick found there, else
            // the one started there in the tick.
            const uint32_t stop_voice =
                e.stopped < 0 ? 0 : before[e.stopped] != 0 ? before[e.stopped] : Voice(unit, static_cast<uint32_t>(e.stopped));
            ASSERT_EQ(Waves(calls), e.waves) << where << "\n" << Describe(calls);
            std::vector<uint32_t> volumes;
            std::set<uint32_t> stopped;
            for (const PlatformCall& c : calls) {
                if (voices.count(c.voice) == 0) continue;
                if (c.fn == pf::kVolume) volumes.push_back(c.fbits);
                if (c.fn == pf::kStop && (c.voice == stop_voice || finished.count(c.voice) == 0))
                    stopped.insert(c.voice);
            }
            ASSERT_EQ(volumes, e.volumes) << where << "\n" << Describe(calls);
            ASSERT_EQ(stopped, stop_voice ? std::set<uint32_t>{stop_voice} : std::set<uint32_t>{})
                << where << "\n" << Describe(calls);
            Compare(where);
            if (testing::Test::HasFailure()) return;
            seen_.insert(e.waves.begin(), e.waves.end());
            stops_ += e.stopped >= 0 ? 1 : 0;
            fed_ += e.waves.empty() && !e.volumes.empty() ? 1 : 0;
            for (auto& [voice, state] : states_)
                if (rng() % 5 == 0) state |= voice_pools::state::kFinished;
        }
    }

    // Seeded ticks whose strengths straddle the unit's bounds on either set.
    std::vector<Hit> Seeded(uint32_t seed, int ticks) const {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        const float bounds[] = {K(w::kFirstHit), K(w::kNextHit)};
        const float lo = std::fmin(bounds[0], bounds[1]), hi = std::fmax(bounds[0], bounds[1]);
        const uint32_t masks[] = {0xFFu, 0xFF000000u, 0x01000001u, 0u, 0x00100000u};
        std::vector<Hit> out;
        Hit h;
        for (int t = 0; t < ticks; ++t) {
            h.flags = 0;
            if (unit(rng) < 0.3f) h.flags |= car::kHit;
            if (unit(rng) < 0.55f) h.flags |= car::kScraping;
            if (unit(rng) < 0.08f) h.flags |= car::kLanding;
            h.object = unit(rng) > 0.05f;
            for (int i = 0; i < 2; ++i) {
                h.masks[i] = masks[rng() % 5];
                // Below the lower bound, between the two, above the upper.
                const float r = unit(rng);
                h.strengths[i] = r < 0.3f ? lo * unit(rng) : r < 0.75f ? lo + (hi - lo) * unit(rng) : hi * (1 + unit(rng));
            }
            h.speed_kmh = unit(rng) * 200.0f;
            out.push_back(h);
        }
        return out;
    }

    Words words_;
    uint32_t record_ = kRecord, car_ = kCar;
    std::set<uint32_t> seen_;
    uint32_t stops_ = 0, fed_ = 0;
};

TEST_P(ImpactModel, SeededSequencesAgreeWithTheModelForALocalAndARemoteCar) {
    for (const bool local : {true, false})
        for (uint32_t seed : {41u, 42u, 43u}) {
            Run(Seeded(seed, 300), local, seed * 3, "seed " + std::to_string(seed));
            if (HasFailure()) return;
        }
    // The sequences reach a hit, the landing and the scrape loop, feed a
    // playing loop and stop one.
    EXPECT_TRUE(seen_.count(im::kLandingWave) && seen_.count(im::kScrapeWave) && seen_.count(im::kHitWave))
        << testing::PrintToString(seen_);
    EXPECT_GT(stops_, 0u);
    EXPECT_GT(fed_, 0u);
}

TEST_P(ImpactModel, ARecordAndACarEndingAtTheTopOfTheWindow) {
    AtTheTopOfTheWindow(record_, car_, [&] { Run(Seeded(51, 120), true, 7, "top"); });
}

INSTANTIATE_TEST_SUITE_P(BothSets, ImpactModel, BothSets(), SetName);

}  // namespace
}  // namespace car_sounds_two_test
