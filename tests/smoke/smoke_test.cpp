// The smoke translated against the host model on both title-word sets: its
// construction, resets and setters, emission (a ring filling at 45 and then
// full, detached puffs of 5, 6 and 10 particles, continuous puffs spread
// back along the wheel's path, the particle count's limits, the reference
// points' displacement), the tick (retirement on the (L + 1)-th update, the
// fade, the region hiding in mode 1 and its planes, a count of 0), the draw
// handed to the recorder word by word (empty, 500 quads, the cap of mode 2
// off pass 3, a view direction of length zero), the destructors, and a
// smoke ending at the top of the 4 GB window.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "records/particle_lists.h"
#include "records/smoke.h"
#include "smoke_fixture.h"

namespace smoke_test {
namespace {
namespace QEL_TEST_UNIT {

namespace sm = ::smoke;
namespace em = ::smoke::emitter;
namespace pt = ::smoke::particle;
namespace sw = ::smoke::words;
namespace pl = ::particle_lists;
namespace rs = ::overlay_sprites::random;
namespace cam = ::overlay_sprites::camera;

// Each test drives one smoke twice: the translated functions run on image_ while SmokeModel works
// on model_image_, and the two are then compared word for word. A state is built first, then
// emissions and updates move it on, and a comparison after each step shows the first one that
// differs. Whatever a test changes by hand has to go into both images, or the next comparison
// fails for the wrong reason. Exact values are pinned mostly on the plausible constants; on the
// scrambled set the model is the main judge. The drawing tests work the same way, with the
// recorded quads compared as well.
class Smoke : public SmokeTest {
protected:
    uint32_t Live(uint32_t s = kSmoke) const { return W(s + sm::kLive); }
    uint32_t Puff(uint32_t i, uint32_t s = kSmoke) const { return s + sm::Puff(i); }
    // A speed whose particle count is n on this set.
    double SpeedFor(double n) const { return (n + 0.5) / static_cast<double>(std::bit_cast<float>(K(sw::kCountFactor))); }
    // The random state after `steps` steps from `state`, by the model.
    uint32_t StateAfter(uint32_t state, uint32_t steps) const {
        // The model's generator keeps its state in model_image_, so the word is set aside here and
        // put back before returning. Without that, the next modelled emission would draw other
        // numbers than the translation's.
        const uint32_t now = model_image_.Read<uint32_t>(rs::kState);
        model_image_.Write<uint32_t>(rs::kState, state);
        for (uint32_t k = 0; k < steps; ++k) model_.Rand();
        const uint32_t after = model_image_.Read<uint32_t>(rs::kState);
        model_image_.Write<uint32_t>(rs::kState, now);
        return after;
    }
    // Writes the region straight into the smoke's words instead of calling the title's setter, so
    // both images get it in the same way. Each image reads its own copy of the end points.
    void SetRegion(uint32_t mode, uint32_t s = kSmoke) {
        for (const auto* image : {&image_, &model_image_}) {
            for (uint32_t k = 0; k < 16; k += 4) {
                image->Write<uint32_t>(s + sm::kRegionA + k, image->Read<uint32_t>(kEndA + k));
                image->Write<uint32_t>(s + sm::kRegionB + k, image->Read<uint32_t>(kEndB + k));
            }
            image->Write<uint32_t>(s + sm::kMode, mode);
        }
    }
};

// A word the constructor has to leave alone is expected to hold 0x5A000000 plus its own offset in
// the smoke. Because every such value differs, a word copied from elsewhere shows up as well as
// one overwritten.
TEST_P(Smoke, ConstructionWritesTheTableTheWWordsAndNothingElse) {
    Run(sub_8212B2E8, kSmoke);
    EXPECT_EQ(W(kSmoke), sm::kClassTable);
    EXPECT_EQ(W(kSmoke + sm::kWord116), 0u);
    const uint32_t one = K(sm::kOneWord);
    for (uint32_t i = 0; i < sm::kPuffCount; ++i) {
        const uint32_t e = Puff(i);
        for (const uint32_t v : em::kConstructedW) EXPECT_EQ(W(e + v + sm::kW), one) << i << " +" << v;
        for (uint32_t k = 0; k < em::kParticleCount; ++k) {
            EXPECT_EQ(W(e + em::Particle(k) + pt::kPosition + sm::kW), one);
            EXPECT_EQ(W(e + em::Particle(k) + pt::kVelocity + sm::kW), one);
            EXPECT_EQ(W(e + em::Particle(k) + pt::kVisible), 0x5A000000u + sm::Puff(i) + em::Particle(k) + 40);
        }
        EXPECT_EQ(W(e + em::kLife), 0x5A000000u + sm::Puff(i) + em::kLife);
    }
    for (const uint32_t v : sm::kConstructedW) EXPECT_EQ(W(kSmoke + v + sm::kW), one);
    EXPECT_EQ(W(kSmoke + sm::kFirst), 0x5A000000u + sm::kFirst);
    EXPECT_EQ(W(kSmoke + sm::kMode), 0x5A000000u + sm::kMode);
}

TEST_P(Smoke, InitSetsTheCountAndTheParametersAndResets) {
    Build();
    EXPECT_EQ(W(kSmoke + sm::kCount), sm::kPuffCount);
    EXPECT_EQ(W(kSmoke + sm::kParams), kParams);
    EXPECT_EQ(Live(), 0u);
    EXPECT_EQ(W(kSmoke + sm::kMode), 0x5A000000u + sm::kMode);  // the region is left
    // Puff 44 is the last of the 45, so its values show that the reset loop ran to the end of the
    // ring.
    EXPECT_EQ(W(Puff(44) + em::kParticles), em::kResetParticles);
    EXPECT_EQ(W(Puff(44) + em::kAmount), K(sw::kResetAmount));
}

TEST_P(Smoke, ResetsLeaveTheUnusedWordsTheRegionAndTheMode) {
    Build();
    // The pattern counts from kPuffs while sm::Puff() counts from the start of the smoke, which is
    // why the expectations below subtract kPuffs. The words before kPuffs keep what Build left
    // there.
    for (uint32_t k = 0; k < sm::kSize - 16; k += 4) PutBoth(kSmoke + sm::kPuffs + k, 0x33000000u + k);
    model_.Reset(kSmoke);
    Run(sub_8212A9E0, kSmoke);
    ExpectSmoke("the reset");
    const uint32_t e = Puff(7);
    EXPECT_EQ(W(e + 132), 0x33000000u + sm::Puff(7) - sm::kPuffs + 132);
    EXPECT_EQ(W(e + 236), 0x33000000u + sm::Puff(7) - sm::kPuffs + 236);
    EXPECT_EQ(W(e + em::Particle(3) + 44), 0x33000000u + sm::Puff(7) + em::Particle(3) + 44 - sm::kPuffs);
    EXPECT_EQ(W(kSmoke + sm::kRegionA), 0x33000000u + sm::kRegionA - sm::kPuffs);
    // The matrix is the literal identity.
    EXPECT_EQ(F(e + em::kMatrix), 1.0f);
    EXPECT_EQ(W(e + em::kMatrix + 4), 0u);
}

// The puff loop is bounded by the smoke's count word, not by the constant 45, so with 0 the marker
// 77 stays in puff 0. The smoke's own vectors are reset outside that loop, which the last check
// shows through the fourth word of kLast.
TEST_P(Smoke, AResetWithACountOfZeroResetsNoPuff) {
    Build();
    PutBoth(kSmoke + sm::kCount, 0);
    PutBoth(Puff(0) + em::kLife, 77);
    Run(sub_8212A9E0, kSmoke);
    EXPECT_EQ(W(Puff(0) + em::kLife), 77u);
    EXPECT_EQ(W(kSmoke + sm::kLast + 12), K(sm::kOneWord));
}

TEST_P(Smoke, TheSettersCopyRawWords) {
    Build();
    PutBoth(kFrame + sm::frame::kWord, 0x7FA00001u);  // a signalling NaN goes through unchanged
    Run(sub_8212B1B0, kSmoke, kFrame);
    // Steps of 11 sample puffs 0, 11, 22, 33 and 44, so both the first and the last are covered.
    for (uint32_t i = 0; i < sm::kPuffCount; i += 11) {
        // The frame holds a matrix of 64 bytes, then a position of 16 bytes at +64, then the
        // single word. All are compared as integers, since a NaN is unequal to itself as a float.
        for (uint32_t k = 0; k < 64; k += 4) EXPECT_EQ(W(Puff(i) + em::kMatrix + k), W(kFrame + k));
        for (uint32_t k = 0; k < 16; k += 4) EXPECT_EQ(W(Puff(i) + em::kFramePosition + k), W(kFrame + 64 + k));
        EXPECT_EQ(W(Puff(i) + em::kFrameWord), 0x7FA00001u);
    }
    Run(sub_8212A998, kSmoke, kEndA, kEndB, 2);
    for (uint32_t k = 0; k < 16; k += 4) {
        EXPECT_EQ(W(kSmoke + sm::kRegionA + k), W(kEndA + k));
        EXPECT_EQ(W(kSmoke + sm::kRegionB + k), W(kEndB + k));
    }
    EXPECT_EQ(W(kSmoke + sm::kMode), 2u);
    // This setter records the wheel position that the next emission spreads its particles back to,
    // so the tests that emit repeatedly call it after each emission.
    Run(sub_8212A840, kSmoke, kFrame + 64);
    for (uint32_t k = 0; k < 16; k += 4) EXPECT_EQ(W(kSmoke + sm::kLast + k), W(kFrame + 64 + k));
}

TEST_P(Smoke, TheRingFillsAtFortyFiveAndThenChangesNothing) {
    Build();
    // No update runs inside this loop, so no puff is retired and the live count rises by one each
    // time.
    for (uint32_t i = 0; i < sm::kPuffCount; ++i) {
        WriteFrame(10.0f + i, 0.5f, -30.0f - 0.25f * i);
        Emit(1, 1.0, SpeedFor(3));
        ExpectSmoke("puff " + std::to_string(i));
        Run(sub_8212A840, kSmoke, kFrame + 64);
        // The model has no counterpart of this setter, so its words are taken over from the
        // translation's image. The setter itself is checked in TheSettersCopyRawWords.
        model_image_.Write<uint32_t>(kSmoke + sm::kLast, W(kSmoke + sm::kLast));
        for (uint32_t k = 4; k < 16; k += 4) model_image_.Write<uint32_t>(kSmoke + sm::kLast + k, W(kSmoke + sm::kLast + k));
    }
    EXPECT_EQ(Live(), sm::kPuffCount);
    // The 45th emission used slot 44, and the next index wraps from 45 back to 0.
    EXPECT_EQ(W(kSmoke + sm::kNext), 0u);
    const uint32_t state = W(rs::kState);
    Emit(1, 1.0, SpeedFor(3));
    // An unchanged random state shows that a full ring turns the emission away before its first
    // random step.
    EXPECT_EQ(W(rs::kState), state);
    ExpectSmoke("the full ring");
}

// The detached puffs: a previous puff 3 or more ticks older.
struct Detached {
    const char* name;
    uint32_t count;       // the particle count the speed makes
    uint32_t kept;        // +128 after the emission
    uint32_t draws;       // random steps of the emission
};
// An emission takes 6 random steps and 4 more for each particle it makes. The steps stop growing
// at six particles although only five are kept: a count of 5 takes 26 steps, while 6 and 10 both
// take 30.
constexpr Detached kDetached[] = {
    {"five", 5, 5, 6 + 4 * 5},
    {"six", 6, 5, 6 + 4 * 6},
    {"ten", 10, 5, 6 + 4 * 6},
    {"two", 2, 2, 6 + 4 * 2},
};

TEST_P(Smoke, ADetachedPuffKeepsAtMostFiveParticlesAtTheWheel) {
    for (const Detached& c : kDetached) {
        SCOPED_TRACE(c.name);
        Build();
        Emit(1, 1.0, SpeedFor(3));
        // Three updates are the smallest gap that makes the next puff detached. With fewer it
        // would be continuous and could keep up to ten particles.
        for (int t = 0; t < 3; ++t) Update();
        WriteFrame(14.0f, 0.75f, -31.0f);
        // Read after the first emission, so that only the second one's random steps are counted.
        const uint32_t state = W(rs::kState);
        Emit(0, 2.0, SpeedFor(c.count));
        ExpectSmoke("the emission");
        // The first emission took slot 0, so the puff under test is in slot 1.
        const uint32_t e = Puff(1);
        EXPECT_EQ(W(e + em::kParticles), c.kept);
        EXPECT_EQ(W(rs::kState), StateAfter(state, c.draws));
        for (uint32_t k = 0; k < c.kept; ++k)
            for (uint32_t w = 0; w < 16; w += 4) EXPECT_EQ(W(e + em::Particle(k) + w), W(kFrame + 64 + w));
        EXPECT_EQ(W(e + em::kShown), 0u);
        EXPECT_EQ(F(e + em::kAmount), 2.0f);
    }
}

TEST_P(Smoke, AContinuousPuffSpreadsItsParticlesBackAlongThePath) {
    Build();
    WriteVec(kSmoke + sm::kLast, 0.0f, 0.0f, 0.0f);
    Emit(1, 1.0, SpeedFor(3));
    // One update keeps the gap below the three ticks that would detach the second puff.
    Update();
    WriteVec(kSmoke + sm::kLast, 8.0f, 1.0f, -20.0f);
    WriteFrame(12.0f, 1.0f, -24.0f);
    const uint32_t state = W(rs::kState);
    Emit(1, 1.0, SpeedFor(8));
    ExpectSmoke("the continuous puff");
    const uint32_t e = Puff(1);
    EXPECT_EQ(W(e + em::kParticles), 8u);
    // The random steps are 6 + 4 x 8 = 38, without the cut at six particles that a detached puff
    // has.
    EXPECT_EQ(W(rs::kState), StateAfter(state, 6 + 4 * 8));
    if (set_ == ConstantSet::kPlausible) {
        EXPECT_EQ(F(e + em::Particle(0)), 12.0f);
        // Particle k of 8 lies k/8 of the way from the wheel back to the last position, so
        // particle 4 is at -24 + 0.5 x 4 = -22. Only the plausible constants give these exact
        // positions.
        EXPECT_EQ(F(e + em::Particle(4) + 8), -22.0f);  // halfway from -24 back to -20
    }
}

TEST_P(Smoke, TheParticleCountIsLimitedToTwoAndTen) {
    // Zero and a negative speed are raised to 2, and 10 is the largest count that passes uncut.
    // The huge speed has to end at 10 as well, and NaN ends at the lower limit, not the upper one.
    const double speeds[] = {0.0, -5.0, SpeedFor(10), 1.0e9, std::numeric_limits<double>::quiet_NaN()};
    const uint32_t counts[] = {2, 2, 10, 10, 2};
    for (size_t i = 0; i < std::size(speeds); ++i) {
        SCOPED_TRACE(i);
        Build();
        Emit(1, 1.0, SpeedFor(3));
        Emit(1, 1.0, speeds[i]);  // continuous: the count is not held to five
        ExpectSmoke("the emission");
        EXPECT_EQ(W(Puff(1) + em::kParticles), counts[i]);
    }
}

TEST_P(Smoke, AWheelAboveThreeTakesTheReferencePointsDisplacement) {
    Build();
    // The points differ by 3, 4 and 4 along the three axes, so a component that is dropped or
    // taken as zero shows in the comparison.
    WriteVec(kSmoke + sm::kReference1, 1.0f, 2.0f, 3.0f);
    WriteVec(kSmoke + sm::kReference2, 4.0f, -2.0f, 7.0f);
    Emit(1, 1.0, SpeedFor(4), true);
    ExpectSmoke("the emission");
}

TEST_P(Smoke, ACountOfZeroOrMinusOneEmitsNothing) {
    for (const uint32_t n : {0u, 0xFFFFFFFFu}) {
        Build();
        PutBoth(kSmoke + sm::kCount, n);
        // As a signed number this is -16, below both counts, so a test of live against count would
        // let the emission through. The refusal has to come from the count itself.
        PutBoth(kSmoke + sm::kLive, 0xFFFFFFF0u);  // a negative live would pass the full test
        const uint32_t state = W(rs::kState);
        Emit(1, 1.0, SpeedFor(4));
        EXPECT_EQ(W(rs::kState), state);
        ExpectSmoke("the emission");
    }
}

TEST_P(Smoke, APuffIsRetiredByThe_L_PlusFirstUpdate) {
    // With L = 4 the puff lives through updates 1 to 4 and goes on update 5. The smoke holds the
    // address of these parameters, not a copy of them.
    WriteParams({4, 200.0f, 2});
    Build();
    Emit(1, 1.0, SpeedFor(3));
    for (uint32_t t = 1; t <= 5; ++t) {
        Update();
        ExpectSmoke("update " + std::to_string(t));
        EXPECT_EQ(Live(), t <= 4 ? 1u : 0u) << t;
    }
}

// Both puffs run out on the same tick, but an update retires only one. With L = 3 the first goes
// on update 4 and the second on update 5, which leaves update 6 to run on an empty smoke.
TEST_P(Smoke, TwoPuffsAtLifeZeroLeaveOnePerTick) {
    WriteParams({3, 150.0f, 0});
    Build();
    Emit(1, 1.0, SpeedFor(3));
    Emit(1, 1.0, SpeedFor(3));
    for (uint32_t t = 1; t <= 6; ++t) {
        Update();
        ExpectSmoke("update " + std::to_string(t));
        if (t <= 3) {
            EXPECT_EQ(F(Puff(1) + em::kAlpha), 150.0f);  // F = 0: never fades
        }
    }
    EXPECT_EQ(Live(), 0u);
}

TEST_P(Smoke, AHiddenPuffIsShownAfterTwoUpdates) {
    Build();
    Emit(0, 1.0, SpeedFor(3));
    Update();
    EXPECT_EQ(W(Puff(0) + em::kShown), 0u);
    Update();
    EXPECT_EQ(W(Puff(0) + em::kShown), 1u);
    ExpectSmoke("the updates");
}

TEST_P(Smoke, ALifeOfZeroKeepsTheTitlesWords) {
    WriteParams({0, 100.0f, 3});
    Build();
    Emit(1, 1.0, SpeedFor(3));
    // With L = 0 the puff would be retired by this very update. A remaining life of 5 keeps it in
    // the ring, so that the words computed from an L of 0 are compared.
    PutBoth(Puff(0) + em::kLife, 5);
    Update();
    ExpectSmoke("the update");
}

// Region tests: A (-1, 0, 2), B (-1, 0, -2).
struct RegionCase {
    const char* name;
    float x, y, z;
    uint32_t inside;
};
// A and B differ only in z, so the two planes are z = 2 and z = -2 and the other coordinates do
// not matter. The first point is inside because 0.5 lies between them; a point on a plane counts
// as outside.
constexpr RegionCase kRegion[] = {
    {"between", 3.0f, 1.0f, 0.5f, 1},
    {"on the plane through A", 0.0f, 0.0f, 2.0f, 0},
    {"on the plane through B", 5.0f, -1.0f, -2.0f, 0},
    {"beyond A", -1.0f, 0.0f, 2.5f, 0},
    {"beyond B", -1.0f, 0.0f, -9.0f, 0},
};

TEST_P(Smoke, TheRegionHoldsWhatLiesStrictlyBetweenItsPlanes) {
    Build();
    SetRegion(1);
    // The test compares against a title word, and on the scrambled set that word is not zero, so
    // the planes lie elsewhere and the table's answers do not apply.
    if (set_ != ConstantSet::kPlausible) GTEST_SKIP() << "the planes are a meaning check of ZERO";
    for (const RegionCase& c : kRegion) {
        WriteVec(kPosition, c.x, c.y, c.z);
        // The guest register is 64 bits wide and the result is its low word, so it is narrowed
        // before comparing.
        EXPECT_EQ(static_cast<uint32_t>(Run(sub_8212A868, kSmoke, kPosition).r3), c.inside) << c.name;
        EXPECT_EQ(model_.InRegion(kSmoke, kPosition) ? 1u : 0u, c.inside) << c.name;
    }
}

TEST_P(Smoke, InModeOneParticlesInsideTheRegionHideAndKeepMoving) {
    // A life of 30 outlasts the 25 updates of the loop and the one in mode 2 after it, so the puff
    // is still in the ring for every comparison.
    WriteParams({30, 200.0f, 5});
    Build();
    // The wheel behind the region, moving through it along z.
    WriteVec(kSmoke + sm::kLast, 0.0f, 0.0f, -6.0f);
    WriteFrame(0.0f, 0.0f, -5.0f);
    SetRegion(1);
    Emit(1, 1.0, SpeedFor(3));
    bool hid = false, reappeared = false;
    for (uint32_t t = 0; t < 25; ++t) {
        Update();
        ExpectSmoke("update " + std::to_string(t));
        const uint32_t visible = W(Puff(0) + em::Particle(0) + pt::kVisible);
        if (visible == 0) hid = true;
        // The particle is visible before it reaches the region too, so a 1 counts as reappearing
        // only once it has been hidden.
        if (hid && visible == 1) reappeared = true;
    }
    if (set_ == ConstantSet::kPlausible) {
        EXPECT_TRUE(hid);
        EXPECT_TRUE(reappeared);
    }
    SetRegion(2);
    Update();
    ExpectSmoke("mode 2 hides nothing");
}

TEST_P(Smoke, TheRingAdvancesByTheGuestsQuotientForACountOfZero) {
    Build();
    Emit(1, 1.0, SpeedFor(3));
    // No life left makes this update retire the puff, which is what advances kFirst. The advance
    // takes a remainder by the count, and for 0 the guest's quotient is 0; a host remainder by
    // zero would be undefined.
    PutBoth(Puff(0) + em::kLife, 0);
    PutBoth(kSmoke + sm::kCount, 0);
    Update();
    EXPECT_EQ(W(kSmoke + sm::kFirst), 1u);  // (0 + 1) - (0 x 0)
    EXPECT_EQ(Live(), 0u);
}

class SmokeDraw : public Smoke {
protected:
    void Draw(uint32_t pass, const std::string& what, uint32_t s = kSmoke) {
        // Drawing also stores the puffs' axes, so the model draws into its own image first and the
        // smoke's words are compared at the end. handed_ is emptied so that the list found
        // afterwards is the one from this draw.
        const std::vector<Quad> quads = model_.Draw(s, pass);
        handed_.clear();
        Run(sub_8212ACF0, s, pass);
        ASSERT_EQ(handed_.size(), 1u);
        const Handed& h = handed_[0];
        EXPECT_EQ(h.count, quads.size()) << what;
        EXPECT_EQ(h.texture, kTextureHandle);
        EXPECT_EQ(h.mode, 1u);
        EXPECT_EQ(h.pass, cam::Pass(pass));
        // A wrong count is reported above without stopping, so the loop has to stay within both
        // lists. It ends at the first difference, which keeps one fault from filling the log with
        // hundreds of lines.
        for (size_t n = 0; n < quads.size() && n < h.quads.size(); ++n)
            if (!(h.quads[n] == quads[n])) {
                ADD_FAILURE() << what << ": quad " << n << " differs from the model's";
                break;
            }
        ExpectSame(s, sm::kSize, what + ": the axes");
    }
    // `puffs` puffs of ten particles in front of pass 0's camera.
    void Fill(uint32_t puffs) {
        // The camera stands at z = -60 looking along +z and the puffs run from z = -20 to 2, so
        // they are all in front of it. Only pass 0 gets a camera here; a test that draws another
        // pass writes its own.
        WriteCamera(0, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, -60.0f});
        for (uint32_t i = 0; i < puffs; ++i) {
            WriteFrame(0.25f * i, 0.5f, -20.0f + 0.5f * i);
            // A requested count of 12 is cut to the limit of ten.
            Emit(1, 1.0, SpeedFor(12));
            Run(sub_8212A840, kSmoke, kFrame + 64);
            for (uint32_t k = 0; k < 16; k += 4) model_image_.Write<uint32_t>(kSmoke + sm::kLast + k, W(kSmoke + sm::kLast + k));
        }
    }
};

TEST_P(SmokeDraw, AnEmptySmokeStillRecordsAListOfNoQuads) {
    Build();
    Draw(0, "the empty draw");
    EXPECT_EQ(handed_[0].count, 0u);
    EXPECT_EQ(handed_[0].layer, 270u);
}

TEST_P(SmokeDraw, AFullRingDrawsExactlyFiveHundredQuads) {
    Build();
    Fill(sm::kPuffCount);
    // 45 puffs hold at most 450 particles: a count word read from memory
    // past the ten makes the draw meet more than 500.
    for (uint32_t i = 0; i < sm::kPuffCount; ++i) PutBoth(Puff(i) + em::kParticles, 14);
    // With 14 read for each puff there are 45 x 14 = 630 candidates, enough to reach the limit of
    // 500 even though some may be skipped. The words past the tenth particle are whatever follows
    // in the smoke, so both sides have to read the same ones.
    Draw(0, "the full draw");
    if (set_ == ConstantSet::kPlausible) {
        EXPECT_EQ(handed_[0].count, 500u);
    }
}

TEST_P(SmokeDraw, HiddenPuffsHiddenParticlesAndThoseBehindTheCameraAreSkipped) {
    Build();
    Fill(4);
    PutBoth(Puff(1) + em::kShown, 0);
    PutBoth(Puff(2) + em::Particle(3) + pt::kVisible, 0);
    // Offset 8 is the particle's z. The -100 goes to particle 2, behind the camera at -60; NaN
    // fails the comparison with 0 and so goes to particle 5, where both sides have to decide the
    // depth test alike.
    for (const float z : {-100.0f, std::numeric_limits<float>::quiet_NaN()})
        for (const auto* image : {&image_, &model_image_}) image->Write<float>(Puff(3) + em::Particle(z < 0.0f ? 2u : 5u) + 8, z);
    Draw(0, "the draw");
}

TEST_P(SmokeDraw, ModeTwoCapsTheSizeOffPassThree) {
    Build();
    Fill(3);
    for (int t = 0; t < 6; ++t) Update();
    SetRegion(2);
    // Both passes get the same camera and the same puffs, so the cap on the size is the difference
    // that matters between the two draws.
    for (const uint32_t pass : {0u, 3u}) {
        WriteCamera(pass, {0.6f, -0.2f, 0.8f, 0.0f}, {-5.0f, 2.0f, -50.0f});
        Draw(pass, "pass " + std::to_string(pass));
    }
}

TEST_P(SmokeDraw, AViewDirectionOfLengthZeroKeepsThePreviousAxes) {
    Build();
    Fill(2);
    Draw(0, "the first draw");
    // The first draw has to come before this, since it gives the puff the axes that the second one
    // should leave in place.
    const uint32_t side = W(Puff(0) + em::kSide);
    WriteCamera(0, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, -60.0f});
    Draw(0, "the second draw");
    if (set_ == ConstantSet::kPlausible) {
        EXPECT_EQ(W(Puff(0) + em::kSide), side);  // a length equal to ZERO
    }
    WriteCamera(0, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, -60.0f});
    Draw(0, "a vertical view direction");
}

TEST_P(Smoke, TheDeletingDestructorFreesOnlyWithBitZero) {
    std::vector<uint32_t> freed;
    fakes_.BindBody(pl::fn::kFree, [&freed](PPCContext& ctx, uint8_t*) { freed.push_back(static_cast<uint32_t>(ctx.r3)); });
    for (const uint32_t flags : {0u, 1u}) {
        Build();
        freed.clear();
        const PPCContext ctx = Run(sub_8212B358, kSmoke, flags);
        EXPECT_EQ(W(kSmoke), pl::fn::kOverlayBaseTable);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kSmoke);
        // The flags double as the expected number of calls, which works because only 0 and 1 are
        // tried.
        EXPECT_EQ(freed.size(), flags);
    }
}

TEST_P(Smoke, ASmokeEndingAtTheTopOfTheWindow) {
    // The smoke ends at the top of the address range or 16 bytes below it, so an offset computed
    // too far would wrap around to low addresses.
    for (const uint32_t s : {kTopSmoke, kTopSmoke - 0x10u}) {
        SCOPED_TRACE(s);
        Build(s);
        SetRegion(1, s);
        for (uint32_t i = 0; i < 6; ++i) {
            // The wheel goes from z = -2 to 1.75, so the puffs start on one plane of the region
            // and move through it, which brings the hiding code into the run as well.
            WriteFrame(-1.0f + i, 0.5f, -2.0f + 0.75f * i);
            Emit(1, 1.0, SpeedFor(4 + i), false, s);
            Update(s);
        }
        ExpectSmoke("the run", s);
        handed_.clear();
        const std::vector<Quad> quads = model_.Draw(s, 1);
        Run(sub_8212ACF0, s, 1);
        ASSERT_EQ(handed_.size(), 1u);
        EXPECT_EQ(handed_[0].quads, quads);
        ExpectSame(s, sm::kSize, "the draw's axes");
    }
}

// The scrambled set gives the title's words other values, so code that uses a literal or the wrong
// word can agree on the plausible set and still fail here.
INSTANTIATE_TEST_SUITE_P(Sets, Smoke, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);
INSTANTIATE_TEST_SUITE_P(Sets, SmokeDraw, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace smoke_test
