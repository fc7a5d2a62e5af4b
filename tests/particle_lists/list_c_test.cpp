// List C translated against the host model: construction, Init and the
// reset, emission (a full list changes nothing and draws nothing), the
// tick's edge cases as a table (random steps equal to the starting live
// count, dying entries, one live entry, zero speed, coincident points), a
// seeded 200-tick chain path with sharp turns and stops, and the draw
// handed to the recorder word by word (per-quad words 4 and 0; entries
// whose life ended skipped).
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "particle_fixture.h"
#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "records/particle_lists.h"

namespace particle_lists_test {
namespace {
namespace QEL_TEST_UNIT {

namespace pl = ::particle_lists;
namespace lc = ::particle_lists::c;
namespace ce = ::particle_lists::c::entry;
namespace rs = ::overlay_sprites::random;

uint32_t Steps(uint32_t state, uint32_t n) {
    for (uint32_t k = 0; k < n; ++k) state = state * 1103515245u + 12345u;
    return state;
}

class ListC : public ParticleTest {
protected:
    uint32_t Live() const { return W(kListC + lc::kLive); }
    void Emit() {
        model_.CEmit(kListC, kPositionIn);
        Run(sub_8212C1C0, kListC, kPositionIn);
    }
    void SetPosition(double speed) {
        model_.CSetPosition(kListC, kPositionIn, speed);
        Run(sub_8212C6A8, kListC, kPositionIn, 0, speed);
    }
    void Tick() {
        model_.CUpdate(kListC);
        Run(sub_8212C2F0, kListC);
    }
    void ExpectList(const std::string& what) const {
        ExpectSame(kListC, lc::kSize, what);
        ExpectSame(rs::kState, 4, what + ": the random state");
    }
};

TEST_P(ListC, ConstructionInitAndReset) {
    BuildC();
    EXPECT_EQ(W(kListC), lc::kClassTable);
    EXPECT_EQ(W(kListC + lc::kCount), lc::kEntryCount);
    EXPECT_EQ(W(kListC + lc::kParams), pl::params::kListC);
    EXPECT_EQ(W(kListC + lc::kTexture), kTextureEntry);
    for (uint32_t i = 0; i < lc::kEntryCount; ++i) {
        for (uint32_t k = 116; k < 128; k += 4) EXPECT_EQ(W(kListC + lc::Entry(i) + k), 0x5C000000u + lc::Entry(i) + k);
    }
    EXPECT_EQ(W(kListC + 2708), 0x5C000000u + 2708);
    Emit();
    PutBoth(kListC + lc::kCount, 0);
    model_.CReset(kListC);
    Run(sub_8212C0E8, kListC);
    ExpectList("reset with count 0");
    EXPECT_EQ(W(kListC + lc::Entry(0) + ce::kLiveFlag), 1u);
}

TEST_P(ListC, AFullListTakesNoEmissionAndDrawsNothing) {
    BuildC();
    for (uint32_t k = 0; k < lc::kEntryCount; ++k) {
        WritePosition(1.0f * k, 0.0f, 0.0f);
        Emit();
    }
    EXPECT_EQ(Live(), lc::kEntryCount);
    const uint32_t state = W(rs::kState);
    WritePosition(99.0f, 0.0f, 0.0f);
    Emit();
    EXPECT_EQ(W(rs::kState), state);
    ExpectList("full");
}

struct TickCase {
    const char* name;
    uint32_t live;    // entries emitted along x, one unit apart
    uint32_t life;    // L
    float speed;
    bool coincident;  // every entry at one point
};

TEST_P(ListC, TickCases) {
    const TickCase cases[] = {
        {"a busy chain", 12, 30, 40.0f, false},
        {"every entry dying", 6, 1, 40.0f, false},
        {"one live entry", 1, 30, 40.0f, false},
        {"zero speed", 8, 30, 0.0f, false},
        {"coincident points", 5, 30, 40.0f, true},
        {"a full list", 20, 30, 80.0f, false},
    };
    for (const TickCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteParamsC({c.life, 0.5f, 160.0f, 4});
        BuildC();
        for (uint32_t k = 0; k < c.live; ++k) {
            WritePosition(c.coincident ? 3.0f : 2.0f * k, 1.0f, c.coincident ? -4.0f : 0.5f * k * k);
            Emit();
        }
        // Coincident points: the position is their point too.
        const float held = c.coincident ? 3.0f : 50.0f;
        WritePosition(held, 1.0f, c.coincident ? -4.0f : 7.0f);
        SetPosition(c.speed);
        const uint32_t state = W(rs::kState);
        const uint32_t live = Live();
        Tick();
        EXPECT_EQ(W(rs::kState), Steps(state, live)) << "one step per entry live at the start";
        ExpectList("the tick");
        const uint32_t newest = kListC + lc::Entry((W(kListC + lc::kNext) + lc::kEntryCount - 1) % lc::kEntryCount);
        EXPECT_EQ(F(newest + ce::kPoint), held) << "the newest point is held on the position";
        if (c.life == 1) {
            EXPECT_EQ(Live(), 0u);
            for (uint32_t k = 0; k < c.live; ++k) {
                EXPECT_EQ(W(kListC + lc::Entry(k) + ce::kLiveFlag), 0u);
                EXPECT_LE(F(kListC + lc::Entry(k) + ce::kAlpha), 2.0f);
            }
        }
        if (c.speed == 0.0f && c.live > 1) {
            const uint32_t older = kListC + lc::Entry(c.live - 2);
            EXPECT_EQ(F(older + ce::kPoint), 50.0f) << "collapsed onto the newer point";
            EXPECT_LE(F(older + ce::kAlpha), 2.0f);
        }
        // (The length's test is against the title's ZERO: with the scrambled
        // set a zero-length link has a NaN length and the model follows it.)
        if (c.coincident && set_ == ConstantSet::kPlausible) {
            EXPECT_EQ(F(kListC + lc::Entry(0) + ce::kPoint), 3.0f) << "coincident points stay";
        }
    }
}

TEST_P(ListC, ASeededChainPathOfTwoHundredTicks) {
    WriteParamsC({14, 0.5f, 160.0f, 4});
    BuildC();
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> turn(-1.6f, 1.6f);
    float x = 0.0f, z = 0.0f, heading = 0.0f, speed = 30.0f;
    for (uint32_t t = 0; t < 200; ++t) {
        if (t % 23 == 0) heading += turn(rng) * 2.0f;  // a sharp turn
        speed = (t % 41) < 6 ? 0.0f : 30.0f + 10.0f * std::sin(0.1f * t);  // stops
        x += std::cos(heading) * speed * 0.02f;
        z += std::sin(heading) * speed * 0.02f;
        WritePosition(x, 0.25f, z);
        if (t % 5 != 3) Emit();  // a point behind the camera is not emitted into
        SetPosition(speed);
        Tick();
        ExpectList("tick " + std::to_string(t));
        if (HasFailure()) return;
    }
}

// A list ending at 2^32: its count and speed are its last words.
TEST_P(ListC, AListEndingAtTheTopOfTheWindow) {
    constexpr uint32_t kTop = 0u - lc::kSize;
    for (uint32_t k = 0; k < lc::kSize; k += 4) PutBoth(kTop + k, 0x6C000000u + k);
    BuildC(kTop);
    for (uint32_t t = 0; t < 40; ++t) {
        WritePosition(0.5f * t, 1.0f, -0.25f * t * t);
        model_.CEmit(kTop, kPositionIn);
        Run(sub_8212C1C0, kTop, kPositionIn);
        model_.CSetPosition(kTop, kPositionIn, 20.0 + t);
        Run(sub_8212C6A8, kTop, kPositionIn, 0, 20.0 + t);
        model_.CUpdate(kTop);
        Run(sub_8212C2F0, kTop);
        ExpectSame(kTop, lc::kSize, "tick " + std::to_string(t));
        ExpectSame(rs::kState, 4, "the random state");
        if (HasFailure()) return;
    }
    handed_.clear();
    const std::vector<Quad> model = model_.CDraw(kTop, 0);
    Run(sub_8212C6D0, kTop, 0);
    ASSERT_EQ(handed_.size(), 1u);
    EXPECT_EQ(handed_[0].quads, model);
}

TEST_P(ListC, DrawnQuadsCarryWordsFourAndZeroAndSkipEndedEntries) {
    WriteParamsC({6, 0.5f, 160.0f, 4});
    BuildC();
    WriteCameraVector(2, 0.4f, -0.3f, 0.8f);
    for (uint32_t t = 0; t < 12; ++t) {
        WritePosition(1.5f * t, 0.25f, -1.0f * t);
        Emit();
        SetPosition(25.0);
        Tick();
    }
    // An entry whose life ended inside the live span is skipped but counted.
    const uint32_t first = W(kListC + lc::kFirst);
    PutBoth(kListC + lc::Entry((first + 1) % lc::kEntryCount) + ce::kLiveFlag, 0);
    for (const uint32_t pass : {0u, 2u}) {
        const std::vector<Quad> model = model_.CDraw(kListC, pass);
        handed_.clear();
        Run(sub_8212C6D0, kListC, pass);
        ASSERT_EQ(handed_.size(), 1u);
        const Handed& h = handed_[0];
        EXPECT_EQ(h.mode, 2u);
        EXPECT_EQ(h.texture, kTextureHandle);
        EXPECT_EQ(h.layer, pass == 2 ? 491u : 270u);
        ASSERT_EQ(h.count, model.size());
        EXPECT_EQ(h.count, Live() - 1);
        for (size_t n = 0; n < model.size(); ++n) {
            EXPECT_EQ(h.quads[n], model[n]) << "quad " << n;
            EXPECT_EQ(h.quads[n].a, 4u);
            EXPECT_EQ(h.quads[n].b, 0u);
        }
        ExpectSame(kListC, lc::kSize, "the axes");
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, ListC, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace particle_lists_test
