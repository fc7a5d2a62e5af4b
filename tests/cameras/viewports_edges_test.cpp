// What the viewport functions write at their edges, read from the words the
// natives leave (the forms suite shows the translated functions agree): the
// rear view of zero length, the mode that leaves entry 2 alone, the roll's
// entries and its stop for angles the reduction cannot bring into range. The
// roll's bounds are read from both forms.
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include "cameras/viewports.h"
#include "qel_pch.h"
#include "support/log_file_capture.h"
#include "viewports_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace viewports_test;

// Comparing bit patterns is stricter than comparing floats: it tells 0.0 from -0.0 and lets equal
// NaNs match.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// The rear view's direction takes x and z from target minus eye and y from the title's word
// kRearY. The loop makes the first two zero and the write to kRearY the third, so the length is
// zero. A plain division by it would give NaN; the expected result is a target equal to the eye,
// with w zero.
TEST(ViewportRearView, OfZeroLengthNormalisesToZeroAndPutsTheTargetOnTheEye) {
    GuestImage image = MakeViewportImage(ConstantSet::kScrambled, 0, 0, 7);
    for (uint32_t lane : {0u, 8u})
        image.Write<uint32_t>(kViewport + vp::kTarget + lane, image.Read<uint32_t>(kViewport + vp::kEye + lane));
    image.Write<float>(vp::kRearY, 0.0f);
    cameras::ViewportUpdate(image.base(), kViewport);
    for (uint32_t lane : {0u, 4u, 8u}) {
        EXPECT_EQ(image.Read<float>(EntryWord(vp::kRearEntry, vp::kEntryTarget + lane)),
                  image.Read<float>(kViewport + vp::kEye + lane))
            << "lane " << lane;
    }
    EXPECT_EQ(image.Read<uint32_t>(EntryWord(vp::kRearEntry, vp::kEntryTarget + 12)), 0u);
}

// The direction (10, 0, 0) normalises to (1, 0, 0) and is scaled by 3, so the target lies at x =
// 3. Had the ordinary target been followed, the 3 would be in z, which must stay exactly 0.
TEST(ViewportRearView, PointsAlongTheAlternativeTargetWhileTheViewKindIsOne) {
    GuestImage image = MakeViewportImage(ConstantSet::kPlausible, 0, 1, 8);
    // Eye at the origin, the alternative target 10 along x, the target along z.
    for (uint32_t lane : {0u, 4u, 8u}) {
        image.Write<float>(kViewport + vp::kEye + lane, 0.0f);
        image.Write<float>(kViewport + vp::kAltTarget + lane, lane == 0 ? 10.0f : 0.0f);
        image.Write<float>(kViewport + vp::kTarget + lane, lane == 8 ? 10.0f : 0.0f);
    }
    image.Write<float>(vp::kRearScale, 3.0f);
    cameras::ViewportUpdate(image.base(), kViewport);
    EXPECT_NEAR(image.Read<float>(EntryWord(vp::kRearEntry, vp::kEntryTarget + 0)), 3.0f, 1e-5f);
    EXPECT_EQ(image.Read<float>(EntryWord(vp::kRearEntry, vp::kEntryTarget + 8)), 0.0f);
}

TEST(ViewportAxisViews, AModeOtherThanZeroOrOneLeavesEntry2AsItWas) {
    GuestImage image = MakeViewportImage(ConstantSet::kScrambled, 2, 0, 9);
    // The image is filled with seeded values, so the state before the call has to be copied to
    // show that entry 2 was not touched.
    const GuestImage before = image.Clone();
    cameras::ViewportUpdate(image.base(), kViewport);
    for (uint32_t at = 0; at < vp::kEntrySize; at += 4)
        EXPECT_EQ(image.Read<uint32_t>(EntryWord(2, at)), before.Read<uint32_t>(EntryWord(2, at))) << "byte " << at;
    // Entry 3 must have changed, or an update that did nothing at all would pass the loop above.
    EXPECT_NE(image.Read<uint32_t>(EntryWord(3, vp::kEntryEye)), before.Read<uint32_t>(EntryWord(3, vp::kEntryEye)));
}

// The 48 bytes from offset 16 of an entry are its eye, target and up. Entry 0's old placement has
// to be saved to kPrevious before the user's is copied over it; in the other order kPrevious would
// hold the new one. This is why the expected values come from the copy made before the call.
TEST(ViewportUpdate, KeepsEntry0sPreviousPlacementAndCopiesTheUsersIntoEntries0And17) {
    GuestImage image = MakeViewportImage(ConstantSet::kScrambled, 0, 0, 10);
    const GuestImage before = image.Clone();
    EXPECT_EQ(cameras::ViewportUpdate(image.base(), kViewport), kViewport + vp::kResultOffset);
    for (uint32_t at = 0; at < 48; at += 4) {
        EXPECT_EQ(image.Read<uint32_t>(kViewport + vp::kPrevious + at), before.Read<uint32_t>(EntryWord(0, 16 + at)));
        EXPECT_EQ(image.Read<uint32_t>(EntryWord(0, 16 + at)), before.Read<uint32_t>(kViewport + vp::kEye + at));
        EXPECT_EQ(image.Read<uint32_t>(EntryWord(17, 16 + at)), before.Read<uint32_t>(kViewport + vp::kEye + at));
    }
}

// Entry 18 ignores the zoom passed in: its value is the plausible kOverheadZoomScale of 1 divided
// by the overhead scale, 1 / 4 = 0.25. For entries 2 to 7 the test shows only that they share one
// value, since that value is itself read from entry 2.
TEST(ViewportSetZoom, GivesTheAxisViewsTheCubesZoomAndTheOthersTheSingleZoom) {
    GuestImage image = MakeViewportImage(ConstantSet::kPlausible, 0, 0, 11);
    image.Write<float>(kViewport + vp::kOverheadScale, 4.0f);
    cameras::ViewportSetZoom(image.base(), kViewport, 0.1);
    const float axis = image.Read<float>(EntryWord(2, vp::kEntryZoom));
    for (uint32_t k = 0; k < vp::kEntryCount; ++k) {
        const uint32_t zoom = image.Read<uint32_t>(EntryWord(k, vp::kEntryZoom));
        if (k >= 2 && k <= 7) EXPECT_EQ(zoom, Bits(axis)) << "entry " << k;
        else if (k == 18) EXPECT_EQ(image.Read<float>(EntryWord(k, vp::kEntryZoom)), 0.25f);
        else EXPECT_EQ(zoom, Bits(0.1f)) << "entry " << k;
    }
}

// Entry 1 is the rear view and gets the exact negative of entry 0's roll. The overhead entry 18 is
// compared with its word from before the call.
TEST(ViewportSetRoll, NegatesTheRearViewAndLeavesTheOverheadViewAlone) {
    GuestImage image = MakeViewportImage(ConstantSet::kPlausible, 0, 0, 12);
    const uint32_t overhead = image.Read<uint32_t>(EntryWord(18, vp::kEntryRoll));
    cameras::ViewportSetRoll(image.base(), kViewport, 0.5);
    EXPECT_EQ(image.Read<uint32_t>(EntryWord(18, vp::kEntryRoll)), overhead);
    const float a = image.Read<float>(EntryWord(0, vp::kEntryRoll));
    EXPECT_NEAR(a, 0.5f, 1e-6f);
    EXPECT_EQ(image.Read<float>(EntryWord(1, vp::kEntryRoll)), -a);
    for (uint32_t k : {2u, 9u, 17u, 19u}) EXPECT_EQ(image.Read<float>(EntryWord(k, vp::kEntryRoll)), a);
}

// Three whole turns come off: 20 - 18.8496 = 1.1504. The tolerance is wider than in the test above
// because each step in single precision can round.
TEST(ViewportSetRoll, BringsAnAngleOfSeveralTurnsIntoOneTurn) {
    GuestImage image = MakeViewportImage(ConstantSet::kPlausible, 0, 0, 13);
    cameras::ViewportSetRoll(image.base(), kViewport, 20.0);
    const float a = image.Read<float>(EntryWord(0, vp::kEntryRoll));
    EXPECT_NEAR(a, 20.0 - 3 * 2 * M_PI, 1e-4);
}

// NaN compares unequal to itself, so the stored value has to be tested with isnan.
TEST(ViewportSetRoll, StoresNaNForANaNRoll) {
    GuestImage image = MakeViewportImage(ConstantSet::kPlausible, 0, 0, 14);
    cameras::ViewportSetRoll(image.base(), kViewport, std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isnan(image.Read<float>(EntryWord(0, vp::kEntryRoll))));
}

// The reduction's bounds: an angle (roll + h) of exactly l or exactly zero is
// already in range, so neither loop takes a step; one just past l takes one
// step down. Both forms, against the words the angle gives.
enum class RollBound { kOnThePeriod, kOnZero, kJustPastThePeriod };

struct RollBoundCase {
    const char* name;
    RollBound bound;
    bool native;
};

// Each case runs one form on both constant sets, so the bounds are checked against the words in
// the image and not against fixed numbers.
class ViewportRollBound : public testing::TestWithParam<RollBoundCase> {};

TEST_P(ViewportRollBound, LeavesAnAngleOnABoundWhereItIs) {
    const RollBoundCase& c = GetParam();
    for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        SCOPED_TRACE(testing::Message() << "set " << static_cast<int>(set));
        GuestImage image = MakeViewportImage(set, 0, 0, 16);
        const float h = image.Read<float>(vp::kRollOffset), l = image.Read<float>(vp::kRollPeriod);
        // The period must be positive for nextafter(l, 2 * l) below to move up; with a negative l
        // it would move down, to the wrong side of the bound.
        ASSERT_GT(l, 0.0f);
        const float angle = c.bound == RollBound::kOnThePeriod ? l
                            : c.bound == RollBound::kOnZero    ? 0.0f
                                                               : std::nextafter(l, 2.0f * l);
        // The subtraction is done in double precision so that adding h again gives the chosen
        // angle exactly. Rounded to single, the roll could miss the bound by one step and test the
        // wrong side of it. The assertion that follows checks this.
        const double roll = static_cast<double>(angle) - static_cast<double>(h);
        ASSERT_EQ(roll + static_cast<double>(h), static_cast<double>(angle)) << "the roll must give the angle exactly";
        // On the period the expected roll is l - h, not -h, which shows that the upper bound
        // itself counts as in range. Just past it, one period comes off and leaves a single float
        // step, 2^-21 for an l between 4 and 8, before h is subtracted.
        const float reduced = c.bound == RollBound::kJustPastThePeriod ? angle - l : angle;
        const float expected = reduced - h;
        if (c.native) {
            cameras::ViewportSetRoll(image.base(), kViewport, roll);
        } else {
            // The translated form takes the viewport in r3 and the roll as a double in f1, the
            // same two values the native gets as arguments.
            PPCContext ctx = MakeContext();
            ctx.r3 = kViewport;
            ctx.f1 = roll;
            __imp__sub_820AA2D0(ctx, image.base());
        }
        EXPECT_EQ(Bits(image.Read<float>(EntryWord(0, vp::kEntryRoll))), Bits(expected));
        EXPECT_EQ(Bits(image.Read<float>(EntryWord(1, vp::kEntryRoll))), Bits(-expected));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Viewports, ViewportRollBound,
    testing::Values(RollBoundCase{"NativeOnThePeriod", RollBound::kOnThePeriod, true},
                    RollBoundCase{"NativeOnZero", RollBound::kOnZero, true},
                    RollBoundCase{"NativeJustPastThePeriod", RollBound::kJustPastThePeriod, true},
                    RollBoundCase{"TranslatedOnThePeriod", RollBound::kOnThePeriod, false},
                    RollBoundCase{"TranslatedOnZero", RollBound::kOnZero, false},
                    RollBoundCase{"TranslatedJustPastThePeriod", RollBound::kJustPastThePeriod, false}),
    [](const testing::TestParamInfo<RollBoundCase>& info) { return std::string(info.param.name); });

struct StuckRoll {
    const char* name;
    double roll;
    bool stuck;    // the reduction stops early, with an error line
    float stored;  // then the roll of entry 0 it leaves: c - pi, c as far as it went
};

class ViewportStuckRoll : public testing::TestWithParam<StuckRoll> {};

// The time limit catches a reduction that steps for ever without changing the angle. It also holds
// for the case that does reduce: 2^27 / (2 pi) is about 21.4 million steps, which must fit in the
// same second.
TEST_P(ViewportStuckRoll, EndsAtOnceWithOneErrorLineAndTheRollAsFarAsItWent) {
    const StuckRoll& c = GetParam();
    GuestImage image = MakeViewportImage(ConstantSet::kPlausible, 0, 0, 15);
    // The capture has to exist before the call, since the error line is written during it.
    test_support::LogFileCapture log;
    const auto start = std::chrono::steady_clock::now();
    cameras::ViewportSetRoll(image.base(), kViewport, c.roll);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    const float stored = image.Read<float>(EntryWord(0, vp::kEntryRoll));
    const std::string text = log.Text();
    const size_t first = text.find("Viewport::SetRoll: the roll");
    if (c.stuck) {
        EXPECT_EQ(stored, c.stored);
        EXPECT_NE(first, std::string::npos) << text;
        // Searching again from one past the first match proves there is no second line. If there
        // was no first, npos + 1 wraps to 0 and this search finds nothing either, so only the
        // check before it fails.
        EXPECT_EQ(text.find("Viewport::SetRoll: the roll", first + 1), std::string::npos) << text;
    } else {
        // The limit lies slightly above pi to leave room for rounding in the steps.
        EXPECT_LE(std::fabs(stored), 3.1416f);
        EXPECT_EQ(first, std::string::npos) << text;
    }
}

// Single precision, so that the expected values in the table round as floats do: 2^30 - pi gives
// 2^30 again, because floats just below 2^30 are 64 apart.
constexpr float kPi = 3.14159265f;
constexpr float kInfF = std::numeric_limits<float>::infinity();

// Floats from 2^27 up are 16 apart, so a step of 6.28 is less than half a gap and rounds back.
// Just below 2^27 they are 8 apart, so from 2^27 itself the same step lands on 2^27 - 8 and the
// reduction moves on. An infinity stays infinite after any step.
INSTANTIATE_TEST_SUITE_P(
    Viewports, ViewportStuckRoll,
    // 2^27 itself still reduces (below it the steps of 2 pi change the
    // angle), slowly; from 2^27 + 16 up a step rounds back to the angle.
    testing::Values(StuckRoll{"Of2To27ReducesWithoutAnError", 134217728.0, false, 0.0f},
                    StuckRoll{"Of2To27Plus16", 134217744.0, true, 134217744.0f - kPi},
                    StuckRoll{"Of2To30", 1073741824.0, true, 1073741824.0f - kPi},
                    StuckRoll{"OfMinus2To30", -1073741824.0, true, -1073741824.0f - kPi},
                    StuckRoll{"OfPlusInfinity", std::numeric_limits<double>::infinity(), true, kInfF},
                    StuckRoll{"OfMinusInfinity", -std::numeric_limits<double>::infinity(), true, -kInfF}),
    [](const testing::TestParamInfo<StuckRoll>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
