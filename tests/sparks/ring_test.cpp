// The ring's and the streak's edge cases, each pinned in both forms (the
// switch off runs the translations, on the natives): a full ring, the
// strength test, the draws per kind, the wrap after 200 emissions, a spark's
// last tick, the fade with no fade ticks, the inactive streak, the tether's
// strict test, a square's position w and a capacity above the record's 200.
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "race_overlays/car_overlays_lines.h"
#include "race_overlays/flags.h"
#include "records/sparks.h"
#include "sparks_fixture.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"

namespace sparks_test {
namespace {
namespace QEL_TEST_UNIT {

namespace sp = ::sparks;
namespace se = ::sparks::entry;

// The arithmetic is unsigned, so the product wraps at 2^32 as the guest's word does.
constexpr uint32_t Step(uint32_t state) { return state * 1103515245u + 12345u; }
// A draw is bits 16 to 30 of the state after the step, so it runs from 0 to 32767; the state
// itself keeps all 32 bits.
constexpr uint32_t Value(uint32_t state) { return (state >> 16) & 0x7FFFu; }

// The steps from one state to another (at most 200).
int StepsBetween(uint32_t from, uint32_t to) {
    // The states are compared before stepping, so equal states give 0: nothing was drawn.
    for (int n = 0; n <= 200; ++n, from = Step(from))
        if (from == to) return n;
    // No expected count is negative, so a state out of reach fails the caller's comparison.
    return -1;
}

// A state whose draws number `kind_draw` (the third, 1-based) and
// `colour_draw` (the fourth) answer the predicates.
uint32_t Seed(const std::function<bool(uint32_t)>& kind, const std::function<bool(uint32_t)>& colour) {
    // The seed returned is the state before the first draw, so SetState(seed) makes the next call
    // draw Value(s1) first. The search has no bound: the two predicates must be satisfiable
    // together.
    for (uint32_t seed = 1;; ++seed) {
        const uint32_t s1 = Step(seed), s2 = Step(s1), s3 = Step(s2), s4 = Step(s3);
        if (kind(Value(s3)) && colour(Value(s4))) return seed;
    }
}

// Holds each expectation against the translation and the native in turn, so a test body states the
// expected result itself and does not merely compare the two.
class SparksRing : public SparksTest {
protected:
    // Runs `body` once per form from the same sparks block and random state.
    void InBothForms(const std::function<void(const char*)>& body) {
        // Only this block and the random state are put back between the forms. Anything else a
        // body writes into the image is still there when the second form runs.
        std::vector<uint32_t> block(sp::kSize / 4);
        for (uint32_t k = 0; k < sp::kSize; k += 4) block[k / 4] = W(kSparks + k);
        const uint32_t state = State();
        for (const bool native : {false, true}) {
            test_support::ScopedSwitch form{FLAGS_native_race_overlays_storage_(), native};
            // The first form leaves the ring and the state advanced; without this the native would
            // start from the translation's result. What the native leaves stays in the image after
            // the last pass.
            for (uint32_t k = 0; k < sp::kSize; k += 4) PutW(kSparks + k, block[k / 4]);
            SetState(state);
            body(native ? "native" : "translated");
        }
    }
    uint32_t Entry(uint32_t i) const { return kSparks + sp::Entry(i); }
    // Against the fixture's origin (4, 1, -6) this lies above in x and z and below in y.
    Vec Position() const { return {5.0f, 0.5f, -4.0f, 1.0f}; }
};

TEST_P(SparksRing, AFullRingDrawsNothingAndWritesNothing) {
    Build();
    // Only the live count says the ring is full; no entry is emitted to get there.
    PutW(kSparks + sp::kLive, sp::kEntryCount);
    InBothForms([&](const char* form) {
        // The clone is taken anew in each form, after the block has been put back, and serves as
        // the expected memory.
        const test_support::GuestImage before = image_.Clone();
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kSparks;
        ctx.r4 = kOrigin;
        // A refused emission must hand f1 back untouched, so f1 gets a value to recognise. The
        // Emit helper sets no f1, which is why the call is made by hand here.
        ctx.f1 = 12.5;
        ctx.f2 = 1.0;
        sub_8212D818(ctx, image_.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u) << form;
        EXPECT_EQ(ctx.f1, 12.5) << form;
        // A failing ASSERT returns from the lambda only, so the other form still runs.
        for (uint32_t k = 0; k < sp::kSize; k += 4) ASSERT_EQ(W(kSparks + k), before.Read<uint32_t>(kSparks + k)) << form;
        EXPECT_EQ(State(), before.Read<uint32_t>(0x82638188u)) << form;
    });
}

// One row of the kind table. A strength above ZERO makes the spark loose whatever the kind draw
// says; `draws` is how far the random state must have moved, 8 for a tethered streak and 10 for
// the others.
struct KindCase {
    const char* name;
    bool kind_draw_mod5_zero;
    bool strong;       // a strength above ZERO
    uint32_t kind;
    int draws;
};

TEST_P(SparksRing, KindAndDrawsByTheFirstDrawsAndTheStrength) {
    const float zero = K(sp::kZeroWord);
    const KindCase cases[] = {
        {"square", true, false, 0, 10},
        {"tethered", false, false, 1, 8},
        {"loose over a square's draw", true, true, 2, 10},
        {"loose over a tethered draw", false, true, 2, 10},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        // The colour draw is held at remainder 3 in all cases, so the red and green expected below
        // are the same for each kind.
        const uint32_t seed = Seed([&](uint32_t r) { return (r % 5 == 0) == c.kind_draw_mod5_zero; },
                                   [](uint32_t r) { return r % 5 == 3; });
        SetState(seed);
        // The next double above ZERO is too close to survive rounding to float, so the strength
        // test must be strict and made in double. The weak cases pass ZERO itself, which must not
        // count as strong.
        const double strength = c.strong ? std::nextafter(static_cast<double>(zero), 1e9) : static_cast<double>(zero);
        InBothForms([&](const char* form) {
            const PPCContext ctx = Emit(kSparks, kOrigin, strength, Position());
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 1u) << form;
            EXPECT_EQ(W(Entry(0) + se::kKind), c.kind) << form;
            EXPECT_EQ(StepsBetween(seed, State()), c.draws) << form;
            EXPECT_EQ(W(Entry(0) + se::kRed), 255u) << form;  // the colour draw's remainder 3
            EXPECT_EQ(W(Entry(0) + se::kGreen), 200u) << form;
            EXPECT_EQ(W(kSparks + sp::kNext), 1u) << form;
            EXPECT_EQ(W(kSparks + sp::kLive), 1u) << form;
            EXPECT_EQ(W(Entry(0) + se::kLiveFlag), 1u) << form;
            // Compared as words, so the fade must start as an exact copy of the parameter.
            EXPECT_EQ(W(Entry(0) + se::kFade), W(kParams + 8)) << form;
            EXPECT_EQ(std::bit_cast<double>(ctx.f1), static_cast<double>(F(Entry(0) + se::kVelocity)))
                << form << ": f1 the x velocity";
        });
    }
}

TEST_P(SparksRing, TwoHundredEmissionsWrapNextAndFillTheRing) {
    Build();
    InBothForms([&](const char* form) {
        // Next starts at 0 and goes up by one per emission; the one into entry 199 must bring it
        // back to 0, not to 200.
        for (uint32_t n = 0; n < sp::kEntryCount; ++n) {
            const PPCContext ctx = Emit(kSparks, kOrigin, 0.0, Position());
            ASSERT_EQ(static_cast<uint32_t>(ctx.r3), 1u) << form << " emission " << n;
        }
        EXPECT_EQ(W(kSparks + sp::kNext), 0u) << form;
        EXPECT_EQ(W(kSparks + sp::kLive), sp::kEntryCount) << form;
        // Taken after the 200 emissions, which do draw, so that only the refused one is measured.
        const uint32_t state = State();
        EXPECT_EQ(static_cast<uint32_t>(Emit(kSparks, kOrigin, 0.0, Position()).r3), 0u) << form;
        EXPECT_EQ(State(), state) << form;
    });
}

TEST_P(SparksRing, ASquaresPositionWIsNeverWritten) {
    Build();
    SetState(Seed([](uint32_t r) { return r % 5 == 0; }, [](uint32_t) { return true; }));
    // The marker is written before InBothForms takes its copy, so both forms start with it in
    // place.
    PutW(Entry(0) + se::kPosition + 12, 0x13572468u);
    InBothForms([&](const char* form) {
        Emit(kSparks, kOrigin, static_cast<double>(K(sp::kZeroWord)), Position());
        // The position w is pinned for squares only, so the seed must first be shown to have
        // produced one.
        ASSERT_EQ(W(Entry(0) + se::kKind), 0u) << form;
        EXPECT_EQ(W(Entry(0) + se::kPosition + 12), 0x13572468u) << form;
    });
}

TEST_P(SparksRing, ASparkOfLifeOneIsDroppedYetFadedAndMoved) {
    WriteParams({1, 0.2f, 220.0f, 8});
    Build();
    Emit(kSparks, kOrigin, 0.0, Position());
    const uint32_t e = Entry(0);
    // Read before the tick, as the expected values below are built from the old position, the
    // velocity and the origin.
    const float x = F(e + se::kPosition), vx = F(e + se::kVelocity), ox = F(e + se::kOrigin);
    InBothForms([&](const char* form) {
        Call(sub_8212DDC8, kSparks);
        EXPECT_EQ(W(e + se::kLiveFlag), 0u) << form;
        EXPECT_EQ(W(e + se::kLife), 0u) << form;
        EXPECT_EQ(W(kSparks + sp::kFirst), 1u) << form;
        EXPECT_EQ(W(kSparks + sp::kLive), 0u) << form;
        EXPECT_EQ(F(e + se::kPosition), x + vx) << form;
        // The offset is taken before the move: with the position at x it is x - ox, not x + vx -
        // ox.
        EXPECT_EQ(F(e + se::kOffset), x - ox) << form;
        // The scrambled constants need not bring the fade to exactly zero, so this is checked with
        // the plausible set alone.
        if (set_ == ConstantSet::kPlausible) { EXPECT_EQ(F(e + se::kFade), 0.0f) << form; }
    });
}

TEST_P(SparksRing, NoFadeTicksKeepTheFade) {
    // Life 6 outlasts the five ticks, so entry 0 is still live at each check; the 0 is the number
    // of fade ticks, which must not be divided by.
    WriteParams({6, 0.2f, 220.0f, 0});
    Build();
    Emit(kSparks, kOrigin, 0.0, Position());
    InBothForms([&](const char* form) {
        for (int tick = 0; tick < 5; ++tick) {
            Call(sub_8212DDC8, kSparks);
            EXPECT_EQ(F(Entry(0) + se::kFade), 220.0f) << form << " tick " << tick;
            EXPECT_EQ(W(Entry(0) + se::kAlphaWord), 220u) << form;
        }
    });
}

TEST_P(SparksRing, AnInactiveStreakDrawsNothingYetMovesOrigins) {
    Build();
    PutW(kSparks + sp::kLive, 2);
    for (uint32_t i = 0; i < 2; ++i) {
        PutW(Entry(i) + se::kKind, 2 - i);  // a loose, then a tethered streak
        WriteVec(Entry(i) + se::kOrigin, {1.0f, 2.0f, 3.0f, 1.0f});
        WriteVec(Entry(i) + se::kVelocity, {0.5f, -0.25f, 0.125f, 0.0f});
    }
    // The rays are filled with nines so that a ray the call fails to reset shows.
    for (uint32_t k = 0; k < sp::kRayCount; ++k) WriteVec(kSparks + sp::Ray(k), {9, 9, 9, 9});
    InBothForms([&](const char* form) {
        const uint32_t state = State();
        const PPCContext ctx = Streak(kSparks, 80.0, {1, 2, 3, 1}, 0, 0);
        EXPECT_EQ(State(), state) << form;
        EXPECT_EQ(ctx.r3, uint64_t{kSparks}) << form << ": r3 as it came";
        EXPECT_EQ(ctx.f1, 80.0) << form << ": f1 as it came";
        for (uint32_t k = 0; k < sp::kRayCount; ++k) {
            // Compared with the image's own constant words, since the scrambled set need not hold
            // 0 and 1 there.
            EXPECT_EQ(W(kSparks + sp::Ray(k)), W(sp::kZeroWord)) << form;
            EXPECT_EQ(W(kSparks + sp::Ray(k) + 12), W(sp::kOneWord)) << form;
        }
        for (uint32_t i = 0; i < 2; ++i) {
            // With no active streak even the tethered entry moves by its velocity and not to the
            // anchor: 1.0 + 0.5 = 1.5 in x and 2.0 - 0.25 = 1.75 in y.
            EXPECT_EQ(F(Entry(i) + se::kOrigin), 1.5f) << form << " entry " << i;
            EXPECT_EQ(F(Entry(i) + se::kOrigin + 4), 1.75f) << form;
        }
    });
}

TEST_P(SparksRing, AnActiveStreakAfterIdleCallsLeavesBothPointsTheAnchor) {
    Build();
    InBothForms([&](const char* form) {
        // The order matters: an active call leaves 7 as the anchor, two idle calls follow, and the
        // next active call must not join its streak to that old point. Both stored points then
        // have y 3.
        Streak(kSparks, 40.0, {7, 7, 7, 1}, 1, 0);
        Streak(kSparks, 40.0, {1, 1, 1, 1}, 0, 0);
        Streak(kSparks, 40.0, {1, 1, 1, 1}, 0, 0);
        const uint32_t state = State();
        const PPCContext ctx = Streak(kSparks, 40.0, {2, 3, 4, 1}, 1, 1);
        EXPECT_EQ(StepsBetween(state, State()), 150) << form;
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), (State() >> 16) & 0x7FFFu) << form << ": r3 the last rand";
        EXPECT_EQ(F(kSparks + sp::kPrevious + 4), 3.0f) << form;
        EXPECT_EQ(F(kSparks + sp::kCurrent + 4), 3.0f) << form;
        EXPECT_EQ(W(kSparks + sp::kIdle), 0u) << form;
        // The last offset drawn, before the mode-1 scale.
        const double z = F(kSparks + sp::Ray(sp::kRayCount - 1) + 8);
        // f1 comes back as a double while the ray holds a float, so the product is narrowed before
        // the comparison.
        EXPECT_EQ(static_cast<float>(ctx.f1 * K(sp::kModeOneScale)), static_cast<float>(z)) << form;
    });
}

TEST_P(SparksRing, ATetherOfExactlyTheBandsLengthHolds) {
    Build();
    PutW(kSparks + sp::kLive, 1);
    const uint32_t e = Entry(0);
    PutW(e + se::kKind, 1);
    WriteVec(e + se::kPosition, {4.0f, 3.0f, 1.0f, 1.0f});
    WriteVec(e + se::kOrigin, {1.0f, -1.0f, 1.0f, 1.0f});
    // Position minus origin is (3, 4, 0), length 5 in plain arithmetic. The model is asked
    // instead, because the test needs the exact float on which the comparison turns.
    const float length = model_.LengthOf({3.0f, 4.0f, 0.0f, 0.0f});
    // A state whose one draw is not a multiple of 10.
    uint32_t seed = 1;
    while (Value(Step(seed)) % 10 == 0) ++seed;
    // With the tether equal to the length the streak holds: kind 1, and the origin goes to the
    // anchor's 8. With the tether one float shorter it breaks: kind 2, and the origin stays at 1.
    for (const auto& [tether, kind] : {std::pair{length, 1u}, std::pair{std::nextafter(length, 0.0f), 2u}}) {
        // The previous case leaves its last form's kind and origin in the entry, so both are
        // written again.
        PutW(e + se::kKind, 1);
        WriteVec(e + se::kOrigin, {1.0f, -1.0f, 1.0f, 1.0f});
        PutF(e + se::kTether, tether);
        SetState(seed);
        InBothForms([&](const char* form) {
            Streak(kSparks, 40.0, {8, 8, 8, 1}, 1, 0);
            EXPECT_EQ(W(e + se::kKind), kind) << form << " tether " << tether;
            EXPECT_EQ(F(e + se::kOrigin), kind == 1 ? 8.0f : 1.0f) << form;
            // The sign is the reverse of the tick's offset: 8 - 4 = 4 while the tether holds, 1 -
            // 4 = -3 once it is broken.
            EXPECT_EQ(F(e + se::kOffset), F(e + se::kOrigin) - 4.0f) << form << ": origin - position";
        });
    }
}

// A capacity above the record's 200 entries: the native declines it, and the
// translation refuses to fill entry 200, which lies over the ring's words.
TEST_P(SparksRing, NoEntryPastTheRecordsTwoHundred) {
    Build();
    PutW(kSparks + sp::kCapacity, 201);
    // Next 200 is in range for a capacity of 201 and three live sparks do not fill the ring, so
    // neither the wrap nor the full-ring test stops this emission.
    PutW(kSparks + sp::kNext, 200);
    PutW(kSparks + sp::kLive, 3);
    InBothForms([&](const char* form) {
        // Reset in each form, so that the error line can be expected from both runs.
        race_overlays::ResetCarOverlaysLinesForTesting();
        test_support::LogFileCapture log("qel_sparks_past_ring", "error");
        const test_support::GuestImage before = image_.Clone();
        const PPCContext ctx = Emit(kSparks, kOrigin, 1.0, Position());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u) << form;
        for (uint32_t k = 0; k < sp::kSize; k += 4) ASSERT_EQ(W(kSparks + k), before.Read<uint32_t>(kSparks + k)) << form;
        EXPECT_EQ(State(), before.Read<uint32_t>(0x82638188u)) << form;
        // The text contains the address of the sparks block, so it has to change along with
        // kSparks.
        EXPECT_NE(log.Text().find("Sparks::Emit: sparks 0x40200000 would fill entry 200 of a ring of 201, past the 200 "
                                  "the record holds; no spark is emitted"),
                  std::string::npos)
            << form << ":\n" << log.Text();
    });
}

// Each test runs under both sets of constants, so an expectation that depends on a constant must
// read it from the image or be limited to one set.
INSTANTIATE_TEST_SUITE_P(Sets, SparksRing, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace sparks_test
