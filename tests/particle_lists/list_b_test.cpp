// List B translated against the host model: construction and Init, the
// reset (count 0 too) and the entry reset, emission (into a list with 14
// live entries, then full; four random steps in order), a seeded run of
// ticks along a moving emitter with retirement on the (L + 1)-th tick and
// F = 0, and the draw handed to the recorder word by word (full rings, an
// empty list, the 500-quad stop, a camera vector with no horizontal part).
#include <bit>
#include <cmath>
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
namespace lb = ::particle_lists::b;
namespace be = ::particle_lists::b::entry;
namespace pt = ::particle_lists::particle;
namespace rs = ::overlay_sprites::random;

// Each helper takes the same step twice, once in the host model and once in the translated
// function, so the two sides stay level until ExpectList compares them. A step taken on one side
// only would show as a difference at the next comparison.
class ListB : public ParticleTest {
protected:
    uint32_t Live() const { return W(kListB + lb::kLive); }
    // The translated function answers in r3, and its low 32 bits must be exactly 1 or 0 to match
    // the model. The model's answer is returned, so a caller can assert whether the list took the
    // entry.
    bool Emit(double rate) {
        const bool model = model_.BEmit(kListB, kPositionIn, rate);
        const PPCContext ctx = Run(sub_8212B4A8, kListB, kPositionIn, 0, rate);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), model ? 1u : 0u);
        return model;
    }
    void Tick() {
        model_.BUpdate(kListB);
        Run(sub_8212B748, kListB);
    }
    // The random state is compared with the list, because a draw too many or too few can leave the
    // list's words equal now and only spoil the next emission.
    void ExpectList(const std::string& what) const {
        ExpectSame(kListB, lb::kSize, what);
        ExpectSame(rs::kState, 4, what + ": the random state");
    }
};

TEST_P(ListB, ConstructionAndInitWriteTheirWordsOnly) {
    BuildB();
    EXPECT_EQ(W(kListB), lb::kClassTable);
    EXPECT_EQ(W(kListB + lb::kCount), lb::kEntryCount);
    EXPECT_EQ(W(kListB + lb::kDescriptor0), 1u);
    EXPECT_EQ(W(kListB + lb::kParams), pl::params::kListB);
    const uint32_t one = K(pl::kOneWord);
    for (uint32_t i = 0; i < lb::kEntryCount; ++i) {
        const uint32_t e = kListB + lb::Entry(i);
        for (const uint32_t v : be::kVectors) EXPECT_EQ(W(e + v + pl::kW), one);
        EXPECT_EQ(W(e + be::kParticle + pt::kVelocity + pl::kW), one);
        // The unused words keep the pattern.
        for (uint32_t k = 120; k < 128; k += 4) EXPECT_EQ(W(e + k), 0x5B000000u + lb::Entry(i) + k);
        // The particle starts 128 bytes into its entry, so its word at 40 is the entry's word at
        // 168. The fill value is 0x5B000000 plus the word's offset in the list, which tells a word
        // left alone from one that was cleared.
        for (uint32_t k = 40; k < 48; k += 4) EXPECT_EQ(W(e + be::kParticle + k), 0x5B000000u + lb::Entry(i) + 128 + k);
    }
    EXPECT_EQ(W(kListB + 2780), 0x5B000000u + 2780);
    EXPECT_EQ(W(kListB + lb::kMotion + pl::kW), one);
}

TEST_P(ListB, ResetWithCountZeroResetsOnlyTheIndicesAndTheVectors) {
    BuildB();
    Emit(1.0);
    Emit(1.0);
    // The entry loop of the reset runs by this count word, so with 0 it touches no entry. The two
    // emissions before it make the live count and entry 0's flag non-zero; without them the checks
    // below could not tell a reset word from one that was never set.
    PutBoth(kListB + lb::kCount, 0);
    model_.BReset(kListB);
    Run(sub_8212BA98, kListB);
    ExpectList("reset with count 0");
    EXPECT_EQ(W(kListB + lb::Entry(0) + be::kLiveFlag), 1u) << "an entry is left as it was";
    EXPECT_EQ(Live(), 0u);
}

TEST_P(ListB, AnEmissionIntoFourteenLiveEntriesFillsTheListAndTheNextDrawsNothing) {
    BuildB();
    // No tick runs between the emissions, so nothing retires: 14 of the 15 entries are live after
    // the loop, and the next emission takes the last one.
    for (uint32_t k = 0; k < 14; ++k) ASSERT_TRUE(Emit(0.5 + k));
    const uint32_t state = W(rs::kState);
    EXPECT_TRUE(Emit(2.0));
    EXPECT_EQ(Live(), lb::kEntryCount);
    // This gives the equality check below its meaning: an accepted emission moves the state, so an
    // unchanged state after the refused one means that nothing was drawn.
    EXPECT_NE(W(rs::kState), state);
    const uint32_t full_state = W(rs::kState);
    EXPECT_FALSE(Emit(2.0));
    EXPECT_EQ(W(rs::kState), full_state) << "a full list draws no random number";
    ExpectList("full");
}

TEST_P(ListB, EachEmissionStepsTheRandomStateFourTimesInOrder) {
    BuildB();
    // Four steps: angle, radius, frame word, turn word.
    const uint32_t before = W(rs::kState);
    uint32_t state = before;
    // The state is a uint32_t, so each product wraps modulo 2^32, the same as the guest's 32-bit
    // arithmetic.
    for (int k = 0; k < 4; ++k) state = state * 1103515245u + 12345u;
    Emit(1.0);
    EXPECT_EQ(W(rs::kState), state);
    const uint32_t p = kListB + lb::Entry(0) + be::kParticle;
    // Holds the state after two steps. The next line takes the third step and keeps bits 16 to 30,
    // a number from 0 to 32767; modulo 3 that gives a frame of 0, 1 or 2. A draw of 32767, for
    // example, gives frame 1.
    const uint32_t third = (before * 1103515245u + 12345u) * 1103515245u + 12345u;
    const uint32_t frame = ((third * 1103515245u + 12345u) >> 16) & 0x7FFFu;
    EXPECT_EQ(W(p + pt::kFrame), frame % 3);
    // The turn comes from the fourth and last step: the low two bits of its 15-bit draw, so 0 to
    // 3.
    EXPECT_EQ(W(p + pt::kTurn), ((state >> 16) & 0x7FFFu) & 3u);
    ExpectList("one emission");
}

TEST_P(ListB, ACountOfZeroOrMinusOneFindsTheListFull) {
    // 0xFFFFFFFF must refuse an emission just as 0 does, so it is not taken for a huge unsigned
    // capacity. The list is built again for each count, since PutBoth has overwritten the word.
    for (const uint32_t count : {0u, 0xFFFFFFFFu}) {
        BuildB();
        PutBoth(kListB + lb::kCount, count);
        const uint32_t state = W(rs::kState);
        EXPECT_FALSE(Emit(1.0));
        EXPECT_EQ(W(rs::kState), state);
        ExpectList("count " + std::to_string(count));
    }
}

// One row of the path test. In params the first value is the life L and the last is the fade F;
// ticks is how long the path runs.
struct PathRun {
    const char* name;
    Params params;
    uint32_t ticks;
};
class ListBRun : public ListB {};

// A seeded emitter path with turns and stops, emitting every tick (a list
// full once L + 1 exceeds 15), then ticking.
TEST_P(ListBRun, ASeededPathTickByTick) {
    // The lives put different loads on the 15 entries. Life 12 retires an entry on its 13th
    // update, so at most 13 are live. Life 30 fills the ring after 15 ticks, and emissions are
    // refused until the first entry goes on update 31, which the 60 ticks reach. With life 0 the
    // tick retires the entry emitted just before it.
    const PathRun runs[] = {
        {"life 12 fade 5", {12, 0.75f, 180.0f, 5}, 80},
        {"fade 0 never fades", {6, 1.25f, 90.0f, 0}, 40},
        {"life longer than the ring", {30, 0.5f, 255.0f, 30}, 60},
        {"life 0", {0, 0.5f, 40.0f, 2}, 20},
    };
    for (const PathRun& run : runs) {
        SCOPED_TRACE(run.name);
        WriteParamsB(run.params);
        BuildB();
        // Seeded again for every run, so each set of parameters sees the same path from its start.
        // The standard library may map the numbers to floats in its own way, but both sides read
        // the same position, so the comparison does not depend on it.
        std::mt19937 rng(1234);
        std::uniform_real_distribution<float> step(-2.0f, 2.0f);
        float x = 10.0f, y = 2.0f, z = -30.0f;
        for (uint32_t t = 0; t < run.ticks; ++t) {
            // The emitter moves for 12 ticks and then stands still for 5 (t = 12 to 16, 29 to 33
            // and so on), which covers a step of zero length.
            if (t % 17 < 12) {
                x += step(rng);
                z += step(rng) * 3.0f;
                y += step(rng) * 0.1f;
            }
            WritePosition(x, y, z);
            Emit(0.25 + 0.05 * (t % 9));
            model_.BSetPosition(kListB, kPositionIn);
            Run(sub_8212BA70, kListB, kPositionIn);
            Tick();
            ExpectList("tick " + std::to_string(t));
            // Every tick builds on the one before, so after a first difference the later ones
            // would only repeat it.
            if (HasFailure()) return;
        }
    }
}

TEST_P(ListBRun, FadeZeroKeepsTheEmissionAlpha) {
    WriteParamsB({5, 1.0f, 100.0f, 0});
    BuildB();
    Emit(1.0);
    // The alpha is compared as a raw word, so even a change in the last bit fails. With life 5 the
    // entry is still live through all five ticks.
    const uint32_t alpha = W(kListB + lb::Entry(0) + be::kStartAlpha);
    for (int t = 0; t < 5; ++t) {
        Tick();
        EXPECT_EQ(W(kListB + lb::Entry(0) + be::kAlpha), alpha) << t;
    }
}

TEST_P(ListBRun, AnEntryIsRetiredByTheLPlusFirstUpdate) {
    constexpr uint32_t kLife = 4;
    WriteParamsB({kLife, 1.0f, 100.0f, 2});
    BuildB();
    Emit(1.0);
    for (uint32_t u = 1; u <= kLife; ++u) {
        Tick();
        EXPECT_EQ(Live(), 1u) << "after update " << u;
    }
    Tick();
    EXPECT_EQ(Live(), 0u);
    EXPECT_EQ(W(kListB + lb::kFirst), 1u);
    EXPECT_EQ(W(kListB + lb::Entry(0) + be::kLiveFlag), 0u);
    ExpectList("retired");
}

// A list ending at 2^32: every word where the guest's 32-bit arithmetic
// puts it, as the model (which forms its addresses in 32 bits) has it.
TEST_P(ListBRun, AListEndingAtTheTopOfTheWindow) {
    // The subtraction wraps, so the last byte of the list is at 0xFFFFFFFF.
    constexpr uint32_t kTop = 0u - lb::kSize;
    for (uint32_t k = 0; k < lb::kSize; k += 4) PutBoth(kTop + k, 0x6B000000u + k);
    BuildB(kTop);
    for (uint32_t t = 0; t < 30; ++t) {
        WritePosition(0.5f * t, 1.0f, -0.25f * t * t);
        model_.BEmit(kTop, kPositionIn, 1.0);
        Run(sub_8212B4A8, kTop, kPositionIn, 0, 1.0);
        model_.BSetPosition(kTop, kPositionIn);
        Run(sub_8212BA70, kTop, kPositionIn);
        model_.BUpdate(kTop);
        Run(sub_8212B748, kTop);
        ExpectSame(kTop, lb::kSize, "tick " + std::to_string(t));
        if (HasFailure()) return;
    }
    handed_.clear();
    const std::vector<Quad> model = model_.BDraw(kTop, 1);
    Run(sub_8212BB20, kTop, 1);
    ASSERT_EQ(handed_.size(), 1u);
    EXPECT_EQ(handed_[0].quads, model);
    ExpectSame(kTop, lb::kSize, "the axes");
}

class ListBDraw : public ListB {
protected:
    void Draw(uint32_t pass) {
        const std::vector<Quad> model = model_.BDraw(kListB, pass);
        handed_.clear();
        Run(sub_8212BB20, kListB, pass);
        ASSERT_EQ(handed_.size(), 1u);
        const Handed& h = handed_[0];
        EXPECT_EQ(h.texture, kTextureHandle);
        EXPECT_EQ(h.mode, 1u);
        EXPECT_EQ(h.pass, pl::kCameraPasses + pl::kCameraPassSize * pass);
        // Only passes 2 and 3 have layers of their own; others, such as 0, 1 and 7, are expected
        // on 270.
        EXPECT_EQ(h.layer, pass == 2 ? 491u : pass == 3 ? 53u : 270u);
        ASSERT_EQ(h.count, model.size());
        for (size_t n = 0; n < model.size(); ++n) {
            for (uint32_t w = 0; w < 16; ++w) {
                EXPECT_EQ(h.quads[n].corners[w], model[n].corners[w]) << "quad " << n << " corner word " << w;
                EXPECT_EQ(h.quads[n].colours[w], model[n].colours[w]) << "quad " << n << " colour word " << w;
            }
            EXPECT_EQ(h.quads[n].a, model[n].a) << n;
            EXPECT_EQ(h.quads[n].b, model[n].b) << n;
            if (HasFailure()) return;
        }
        // Drawing also writes the list, as it stores the axes in the entries, so the list is
        // compared again after the quads.
        ExpectSame(kListB, lb::kSize, "the axes");
        // The draw list lives in the callee's own stack frame: the caller's r1, less the frame
        // size, plus the list's offset in that frame.
        EXPECT_EQ(fakes_.CallsTo(pl::fn::kSpriteListReset).back().at_entry.r3,
                  static_cast<uint32_t>(test_support::MakeContext().r1) - pl::frames::kBDraw + pl::frames::kDrawList);
    }
};

TEST_P(ListBDraw, AnEmptyListRecordsNoQuads) {
    BuildB();
    Draw(0);
}

TEST_P(ListBDraw, FullRingsPerPass) {
    BuildB();
    for (uint32_t t = 0; t < 20; ++t) {
        WritePosition(1.0f * t, 0.5f, -2.0f * t);
        Emit(1.0);
        model_.BSetPosition(kListB, kPositionIn);
        Run(sub_8212BA70, kListB, kPositionIn);
        Tick();
    }
    WriteCameraVector(3, 0.3f, -0.2f, 0.9f);
    for (const uint32_t pass : {0u, 2u, 3u, 7u}) {
        SCOPED_TRACE(pass);
        Draw(pass);
    }
}

TEST_P(ListBDraw, ThePassStopsAtFiveHundredQuads) {
    BuildB();
    for (uint32_t k = 0; k < lb::kEntryCount; ++k) Emit(1.0);
    // 40 particles an entry: 600 in the ring (the later ones read past the
    // entry, as the title would).
    for (uint32_t i = 0; i < lb::kEntryCount; ++i) PutBoth(kListB + lb::Entry(i) + be::kParticles, 40);
    Draw(1);
    // Draw has already matched the count with the model. The literal also catches both sides
    // agreeing on a wrong limit: 12 entries of 40 give 480 quads, and the 13th adds only 20.
    EXPECT_EQ(handed_[0].count, 500u);
}

TEST_P(ListBDraw, ACameraVectorWithNoHorizontalPartGivesNonFiniteAxes) {
    BuildB();
    Emit(1.0);
    WriteCameraVector(0, 0.0f, 1.0f, 0.0f);
    Draw(0);
    // With the scrambled set Y is not the vertical axis; the model's words
    // are the check there.
    if (set_ == ConstantSet::kPlausible) {
        // isfinite is false for infinity and NaN alike, so the check does not depend on which of
        // the two the zero length leads to.
        EXPECT_FALSE(std::isfinite(F(kListB + lb::Entry(0) + be::kRight)));
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, ListB, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);
// A TEST_P belongs to the suite it names, so the derived fixtures need their own instantiation and
// do not run ListB's tests again.
INSTANTIATE_TEST_SUITE_P(Sets, ListBRun, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);
INSTANTIATE_TEST_SUITE_P(Sets, ListBDraw, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace particle_lists_test
