// What a driver keeps about another car from one comparison: the relation
// history (AiOther::UpdateFlags), the gap, its rate and the contact time
// (AiOther::Update), the other driver's mirrored view (AiOther::Mirror), the
// pass timer (AiOther::UpdateTimer) and the comparison of two racers
// (AiDriver::CompareWith). Each case in both forms on the scrambled
// constants, and what the words mean on the plausible ones (the trusted gaps
// -100 to 100, half a step's average, an overlap of 0.75 of the two
// half-lengths, 0.1 per contact step, a car behind closer than 40).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ostream>
#include <string>

#include "ai_drivers/others.h"
#include "ai_drivers/records.h"
#include "ai_others_guest.h"
#include "others_fixture.h"
#include "support/title_constants.h"

namespace others_test {
namespace {
namespace QEL_TEST_UNIT {

namespace dr = ai_drivers::driver;
namespace ot = ai_drivers::other;
namespace of = ai_drivers::others_frames;

// Results are compared as words, because a float comparison would fail on equal NaNs and let +0
// pass for -0.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
// The word stored when no contact is expected is a title constant whose value depends on the set,
// so it is looked up rather than written out.
float NoContact(ConstantSet set) { return test_support::physics::TitleK(0x82001BE0u, set); }

// Record(kA, kB) is what A keeps about B and Record(kB, kA) the reverse, so swapping the arguments
// reads the other driver's view.
constexpr uint32_t kA = 1, kB = 3;  // the two racers' slots

// The case names become part of the GoogleTest names, so they may hold only letters and digits and
// must be unique within their table.
template <typename T>
std::string CaseName(const testing::TestParamInfo<T>& info) {
    return std::string(info.param.name);
}

// --- the relation history -----------------------------------------------------

struct FlagsCase {
    // One step of the history: the relation just found, the flags before the call and the flags it
    // must leave.
    const char* name;
    uint16_t relation, before, after;
};
// GoogleTest finds this by the argument's namespace and prints the case name; without it a failure
// would show the struct's raw bytes. The other case types below do the same.
void PrintTo(const FlagsCase& c, std::ostream* os) { *os << c.name; }

// Relation 1 is a car ahead, 2 alongside, 3 behind. 0x10 remembers that the car was last ahead and
// 0x08 that it was last behind; 0x04 marks this driver's pass and 0x02 the other car's. Both pass
// bits are dropped on every call and set only on a change of side. From 0xFF31 with relation 3,
// the 0x10 goes and 0x0C is added, giving 0xFF2D with the remaining bits kept. Relations other
// than 1 and 3 leave the remembered side alone, so a pass by way of alongside is still noticed.
const FlagsCase kFlagsCases[] = {
    {"BehindAfterAheadIsThisDriversPass", 3, 0x0010, 0x000C},
    {"BehindAgainKeepsTheHistory", 3, 0x0008, 0x0008},
    {"BehindForTheFirstTime", 3, 0x0000, 0x0008},
    {"AheadAfterBehindIsTheOtherCarsPass", 1, 0x0008, 0x0012},
    {"AheadAgainClearsLastComparisonsPass", 1, 0x0012, 0x0010},
    {"AlongsideClearsOnlyThePasses", 2, 0x001E, 0x0018},
    {"NoRelationClearsOnlyThePasses", 0, 0x000E, 0x0008},
    {"OtherBitsStay", 3, 0xFF31, 0xFF2D},
    {"UnknownRelationClearsOnlyThePasses", 5, 0x000C, 0x0008},
};

class RelationFlags : public testing::TestWithParam<FlagsCase> {};

TEST_P(RelationFlags, BothFormsGiveTheHistory) {
    OthersImage image;
    const uint32_t e = image.Record(kA, kB);
    image.WriteOther(e, {.relation = GetParam().relation, .relation_flags = GetParam().before});
    const PPCContext entry = OthersImage::Entry(e);
    ExpectSame(image.Compare(entry, Translated(&ai_guest::AiOther_UpdateFlags), NativeUpdateFlags()));
    // Agreement alone would not show that the history is right, so each form is also run by itself
    // against the table.
    for (const Form& form : {Translated(&ai_guest::AiOther_UpdateFlags), NativeUpdateFlags()}) {
        const auto run = image.RunOne(entry, form);
        EXPECT_EQ(run.image.Read<uint16_t>(e + ot::kRelationFlags), GetParam().after);
    }
}

INSTANTIATE_TEST_SUITE_P(Relations, RelationFlags, testing::ValuesIn(kFlagsCases), CaseName<FlagsCase>);

// --- the gap, its rate and the contact time -------------------------------------

struct UpdateCase {
    // One update: what the record held before, the gap and overlap passed in, and the words it
    // must hold afterwards.
    const char* name;
    float old_gap, old_step, gap, overlap;
    // Expected on the plausible constants; contact unset: the no-contact word.
    float closing, step;
    // Empty stands for no contact, whose word is a title constant and not a fixed number, so the
    // test fills it in from the constant set.
    std::optional<float> contact;
    uint16_t relation;
};
void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }

// Built from its bits because the gap is expected back in the record word for word.
const float kNaN = std::bit_cast<float>(0x7FC00000u);
// The contact time of t steps as both forms form it: t converted, times 0.1.
float Steps(int t) { return static_cast<float>(static_cast<float>(t) * static_cast<double>(0.1f)); }

// A negative gap is a car ahead, a positive one a car behind. The step is the new gap less the
// last, the closing rate the average of this step and the previous one, and the contact time the
// distance left over the overlap divided by that rate, in whole steps. For the car ahead closing
// in: -18 + 20 = 2, (2 + 1) / 2 = 1.5, (18 - 3) / 1.5 = 10 steps. The cleared gap gives (40 - 3) /
// 30 = 1.23, cut to 1. Just under the limit, 9.76513671875 / 0.0009765625 = 9999.5 is cut to 9999;
// the next case gives 10000.25 and so no contact.
const UpdateCase kUpdateCases[] = {
    {"LastGapBelowTheWindowIsNotTrusted", -150.0f, 3.0f, -10.0f, 3.0f, 0.0f, 0.0f, {}, 0},
    {"LastGapAboveTheWindowIsNotTrusted", 150.0f, 3.0f, -10.0f, 3.0f, 0.0f, 0.0f, {}, 0},
    // The window holds its lower end: a last gap of exactly -100 gives a step.
    {"LastGapAtTheWindowsLowerEndIsTrusted", -100.0f, 0.0f, -98.0f, 3.0f, 1.0f, 2.0f, Steps(95), 1},
    // The first comparison after a clearing: the cleared gap is the window's
    // upper end, so its step is taken from it.
    {"ClearedGapIsTrusted", 100.0f, 0.0f, 40.0f, 3.0f, -30.0f, -60.0f, Steps(1), 3},
    {"OverlapIsAlongside", 2.0f, 0.0f, 1.0f, 3.0f, -0.5f, -1.0f, 0.0f, 2},
    {"OverlapAtTheFrontEdgeIsAlongside", -1.0f, 0.0f, -3.0f, 3.0f, -1.0f, -2.0f, 0.0f, 2},
    {"CarAheadClosingIn", -20.0f, 1.0f, -18.0f, 3.0f, 1.5f, 2.0f, Steps(10), 1},
    {"CarBehindClosingIn", 20.0f, -1.0f, 18.0f, 3.0f, -1.5f, -2.0f, Steps(10), 3},
    {"OpeningGapDoesNotMeet", -20.0f, 0.0f, -22.0f, 3.0f, -1.0f, -2.0f, {}, 1},
    {"StandingGapDoesNotMeet", -20.0f, 0.0f, -20.0f, 3.0f, 0.0f, 0.0f, {}, 1},
    // Contact after 9,999 steps counts; after 10,000 it does not.
    {"ContactJustUnderTenThousandSteps", -50.0f, 0.0f, -49.998046875f, 40.23291015625f, 0.0009765625f, 0.001953125f,
     Steps(9999), 1},
    {"ContactAtTenThousandStepsIsNone",
     -50.0f,
     0.0f,
     -49.998046875f,
     40.232177734375f,
     0.0009765625f,
     0.001953125f,
     {},
     1},
    // A level gap clear of the other car (an overlap below zero) is a car ahead.
    {"LevelGapIsACarAhead", -2.0f, 0.0f, 0.0f, -3.0f, 1.0f, 2.0f, Steps(3), 1},
    {"NaNGapFailsEveryTestAndIsAlongside", -20.0f, 0.0f, kNaN, 3.0f, kNaN, kNaN, 0.0f, 2},
};

// The agreement and the meaning tests both start from Place, so they see the same record and
// arguments and differ only in the constants.
class OtherUpdate : public testing::TestWithParam<UpdateCase> {
protected:
    PPCContext Place(const OthersImage& image) const {
        const UpdateCase& c = GetParam();
        // The fill comes before the case's own words, which then stand on top of it.
        image.FillRecords();
        const uint32_t e = image.Record(kA, kB);
        // Relation 7 is no result in the table, so an update that failed to store its relation
        // would be noticed. The flags say that the car was ahead at the last comparison.
        image.WriteOther(e, {.gap = c.old_gap, .step = c.old_step, .relation = 7, .relation_flags = 0x0010});
        // The gap and the overlap are handed over by address, so they are placed in guest memory
        // and the call gets pointers to the two words.
        image.image().Write<float>(Word(0), c.gap);
        image.image().Write<float>(Word(1), c.overlap);
        return OthersImage::Entry(e, Word(0), Word(1));
    }
};

// Only the agreement is tested here, since the expected words of the table hold for the plausible
// constants alone.
TEST_P(OtherUpdate, BothFormsAgree) {
    OthersImage image(ConstantSet::kScrambled);
    ExpectSame(image.Compare(Place(image), Translated(&ai_guest::AiOther_Update), NativeUpdate()));
}

TEST_P(OtherUpdate, GapRateAndContact) {
    OthersImage image(ConstantSet::kPlausible);
    const UpdateCase& c = GetParam();
    const PPCContext entry = Place(image);
    const uint32_t e = image.Record(kA, kB);
    // Each form starts from the same image; what the first one stored is not seen by the second.
    for (const Form& form : {Translated(&ai_guest::AiOther_Update), NativeUpdate()}) {
        const auto run = image.RunOne(entry, form);
        EXPECT_EQ(run.image.Read<uint32_t>(e + ot::kGap), Bits(c.gap));
        EXPECT_EQ(run.image.Read<uint32_t>(e + ot::kClosingRate), Bits(c.closing));
        EXPECT_EQ(run.image.Read<uint32_t>(e + ot::kGapStep), Bits(c.step));
        // Compared by bits like the other floats, which also tells a contact time of +0 from one
        // of -0.
        EXPECT_EQ(run.image.Read<uint32_t>(e + ot::kContactTime),
                  Bits(c.contact.value_or(NoContact(image.ai().set()))));
        EXPECT_EQ(run.image.Read<uint16_t>(e + ot::kRelation), c.relation);
        // The history follows the new relation (the car was ahead before).
        const uint16_t history = c.relation == 3 ? 0x000C : 0x0010;
        // From 0x10 a car now behind means a pass, hence 0x0C. A car still ahead keeps 0x10, and
        // so do the relations 0 and 2, which drop only pass bits that were not set here.
        EXPECT_EQ(run.image.Read<uint16_t>(e + ot::kRelationFlags), history);
        EXPECT_EQ(run.ctx.r3, entry.r3);
    }
}

INSTANTIATE_TEST_SUITE_P(Gaps, OtherUpdate, testing::ValuesIn(kUpdateCases), CaseName<UpdateCase>);

// --- the mirror -------------------------------------------------------------------

struct MirrorCase {
    // One relation turned round, with the mirrored record's own history before and after.
    const char* name;
    uint16_t source_relation, relation;  // the source's and the mirror's
    uint16_t flags_before, flags_after;  // the mirror's history
};
void PrintTo(const MirrorCase& c, std::ostream* os) { *os << c.name; }

// The mirror's history is updated with the turned relation, not with the source's. A source that
// has its car ahead (1) becomes a car behind (3), so a mirror holding 0x10 records a pass and ends
// at 0x0C. A relation other than 1 and 3 is taken over as it is, and then only the pass bits are
// cleared: 0x16 becomes 0x10.
const MirrorCase kMirrorCases[] = {
    {"AheadBecomesBehind", 1, 3, 0x0010, 0x000C},      {"BehindBecomesAhead", 3, 1, 0x0008, 0x0012},
    {"AlongsideStays", 2, 2, 0x0016, 0x0010},          {"NoneStays", 0, 0, 0x0008, 0x0008},
    {"UnknownRelationIsCopied", 9, 9, 0x0004, 0x0000},
};

class OtherMirror : public testing::TestWithParam<MirrorCase> {};

TEST_P(OtherMirror, SignBitsFlippedAndRelationTurnedRound) {
    OthersImage image;
    image.FillRecords();
    // Both records belong to the same pair of cars, seen from either side. The mirror is written
    // into B's record of A.
    const uint32_t from = image.Record(kA, kB), to = image.Record(kB, kA);
    // Words a float negation would change otherwise: +0, a signalling NaN,
    // a quiet NaN with a payload; the speed a signalling NaN too.
    image.image().Write<uint32_t>(from + ot::kGap, 0x00000000u);
    image.image().Write<uint32_t>(from + ot::kClosingRate, 0x7F800001u);
    image.image().Write<uint32_t>(from + ot::kGapStep, 0xFFC01234u);
    // A contact time has no direction, so its sign is not flipped, and even this NaN has to arrive
    // unchanged.
    image.image().Write<uint32_t>(from + ot::kContactTime, 0x7FA00000u);
    image.image().Write<uint8_t>(from + ot::kBothMarked, 1);
    image.image().Write<uint8_t>(from + ot::kByte33, 0x5A);
    image.image().Write<uint16_t>(from + ot::kRelation, GetParam().source_relation);
    // The history is written to the destination, because Mirror continues what that record already
    // remembers instead of copying the source's flags.
    image.image().Write<uint16_t>(to + ot::kRelationFlags, GetParam().flags_before);
    // The speed is passed by address and stored in the mirror as the other car's speed.
    image.image().Write<uint32_t>(Word(0), 0xFF800123u);
    const PPCContext entry = OthersImage::Entry(to, from, Word(0));
    ExpectSame(image.Compare(entry, Translated(&ai_guest::AiOther_Mirror), NativeMirror(), MirrorFrames()));
    for (const Form& form : {Translated(&ai_guest::AiOther_Mirror), NativeMirror()}) {
        const auto run = image.RunOne(entry, form);
        const auto& out = run.image;
        // The flip touches bit 31 only. +0 becomes -0, which a subtraction from zero would not
        // give, and 0x7F800001 becomes 0xFF800001 without its NaN being made quiet.
        EXPECT_EQ(out.Read<uint32_t>(to + ot::kGap), 0x80000000u);
        EXPECT_EQ(out.Read<uint32_t>(to + ot::kClosingRate), 0xFF800001u);
        EXPECT_EQ(out.Read<uint32_t>(to + ot::kGapStep), 0x7FC01234u);
        EXPECT_EQ(out.Read<uint32_t>(to + ot::kContactTime), 0x7FA00000u);
        // The speed goes through as a word, its signalling NaN and sign included.
        EXPECT_EQ(out.Read<uint32_t>(to + ot::kOtherSpeed), 0xFF800123u);
        EXPECT_EQ(out.Read<uint8_t>(to + ot::kBothMarked), 1);
        EXPECT_EQ(out.Read<uint8_t>(to + ot::kByte33), 0x5A);
        EXPECT_EQ(out.Read<uint16_t>(to + ot::kRelation), GetParam().relation);
        EXPECT_EQ(out.Read<uint16_t>(to + ot::kRelationFlags), GetParam().flags_after);
        // Not copied: the reaction's words and the pass timer.
        for (const uint32_t field : {ot::kReactionScale, ot::kReactionFlags})  // +28: the flags and the timer
            EXPECT_EQ(out.Read<uint32_t>(to + field), image.image().Read<uint32_t>(to + field)) << field;
        // Which path entry the cars meet at stays the mirror's own, like the reaction's words.
        EXPECT_EQ(out.Read<uint16_t>(to + ot::kMeetEntry), image.image().Read<uint16_t>(to + ot::kMeetEntry));
        // r3 still points to the record written, not to the source.
        EXPECT_EQ(run.ctx.r3, entry.r3);
    }
}

INSTANTIATE_TEST_SUITE_P(Relations, OtherMirror, testing::ValuesIn(kMirrorCases), CaseName<MirrorCase>);

// --- the pass timer ------------------------------------------------------------------

struct TimerCase {
    // One call of the timer with a single car input, or none, signalling a pass.
    const char* name;
    uint16_t timer;
    float gap, overlap;
    uint32_t slot_word;  // the other car's slot as passed
    int32_t signalling;  // the car input that signals a pass, -1 none
    uint16_t after;      // on the plausible constants
};
void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

// The timer restarts at 120 only if the other car signals and its gap lies strictly between the
// overlap and 40: with a gap of 10 and an overlap of 3 it does, with a gap of 3 or 40 it does not.
// Otherwise it counts down by one in 16 bits, wrapping from 0 to 0xFFFF and halting at 0x8000. The
// restart is possible from 0x8000 too. Of the slot word only the low byte counts, so 0xABCD0102
// chooses input 2. A NaN gap fails the range test and counts down.
const TimerCase kTimerCases[] = {
    {"CountsDown", 5, 50.0f, 3.0f, kB, -1, 4},
    {"WrapsFromZero", 0, 50.0f, 3.0f, kB, -1, 0xFFFF},
    {"WrapsOnDown", 0xFFFF, 50.0f, 3.0f, kB, -1, 0xFFFE},
    {"ReachesTheGuard", 0x8001, 50.0f, 3.0f, kB, -1, 0x8000},
    {"StaysAtTheGuard", 0x8000, 50.0f, 3.0f, kB, -1, 0x8000},
    {"GuardedTimerStillRestartsOnASignal", 0x8000, 10.0f, 3.0f, kB, kB, 120},
    {"CloseCarBehindSignallingRestarts", 7, 10.0f, 3.0f, kB, kB, 120},
    {"SignalOfAnotherCarCountsDown", 7, 10.0f, 3.0f, kB, 2, 6},
    {"SignalFromACarAheadCountsDown", 7, -10.0f, 3.0f, kB, kB, 6},
    {"SignalFromAnOverlappingCarCountsDown", 7, 2.0f, 3.0f, kB, kB, 6},
    {"SignalWithTheOverlapEqualToTheGapCountsDown", 7, 3.0f, 3.0f, kB, kB, 6},
    {"SignalAtTheCloseLimitCountsDown", 7, 40.0f, 3.0f, kB, kB, 6},
    {"SlotWordsLowByteChoosesTheInput", 7, 10.0f, 3.0f, 0xABCD0102u, 2, 120},
    {"NaNGapCountsDown", 7, kNaN, 3.0f, kB, kB, 6},
};

class PassTimer : public testing::TestWithParam<TimerCase> {
protected:
    PPCContext Place(const OthersImage& image) const {
        const TimerCase& c = GetParam();
        image.FillRecords();
        const uint32_t e = image.Record(kA, kB);
        image.WriteOther(e, {.gap = c.gap, .timer = c.timer});
        // Every input is written, on or off, so that exactly one signals. A `signalling` of -1
        // matches no slot and turns them all off.
        for (uint32_t slot = 0; slot < 7; ++slot) image.SignalPass(slot, static_cast<int32_t>(slot) == c.signalling);
        // The whole word is stored, since one case carries other bits above the slot's byte.
        image.image().Write<uint32_t>(Word(0), c.slot_word);
        image.image().Write<float>(Word(1), c.overlap);
        return OthersImage::Entry(e, Word(0), Word(1));
    }
};

TEST_P(PassTimer, BothFormsAgree) {
    OthersImage image(ConstantSet::kScrambled);
    ExpectSame(image.Compare(Place(image), Translated(&ai_guest::AiOther_UpdateTimer), NativeUpdateTimer()));
}

TEST_P(PassTimer, CountsAndRestarts) {
    OthersImage image(ConstantSet::kPlausible);
    const PPCContext entry = Place(image);
    const uint32_t e = image.Record(kA, kB);
    for (const Form& form : {Translated(&ai_guest::AiOther_UpdateTimer), NativeUpdateTimer()}) {
        const auto run = image.RunOne(entry, form);
        // Read as an unsigned halfword to match the table, where a wrapped timer stands as 0xFFFF
        // and not as -1.
        EXPECT_EQ(run.image.Read<uint16_t>(e + ot::kPassTimer), GetParam().after);
        EXPECT_EQ(run.ctx.r3, entry.r3);
    }
}

INSTANTIATE_TEST_SUITE_P(Timers, PassTimer, testing::ValuesIn(kTimerCases), CaseName<TimerCase>);

// The guard keeps every value the title gives up to the 32,768th decrement
// from 0 and holds the timer negative after it.
TEST(PassTimerRun, FromZeroTheTimerStaysNegativeOnceItWrapped) {
    OthersImage image(ConstantSet::kPlausible);
    const uint32_t e = image.Record(kA, kB);
    // A gap of 50 is beyond the limit of 40, so no signal could restart the timer during the run.
    image.WriteOther(e, {.gap = 50.0f, .timer = 0});
    image.image().Write<uint32_t>(Word(0), kB);
    image.image().Write<float>(Word(1), 3.0f);
    for (const Form& form : {Translated(&ai_guest::AiOther_UpdateTimer), NativeUpdateTimer()}) {
        // This makes the first decrement and supplies the image that the loop then keeps changing,
        // each call starting from the timer the last one left.
        auto run = image.RunOne(OthersImage::Entry(e, Word(0), Word(1)), form);
        for (uint32_t n = 1; n <= 32770; ++n) {
            // The context is built anew for every call, because a call may change the registers
            // that carry its arguments.
            PPCContext ctx = OthersImage::Entry(e, Word(0), Word(1));
            form(ctx, run.image.base());
            const auto timer = run.image.Read<uint16_t>(e + ot::kPassTimer);
            // The first call ran above, so n + 1 decrements have been made.
            const uint32_t made = n + 1;
            // After 2 decrements the timer is 0x10000 - 2 = 0xFFFE and after 32768 it is 0x8000.
            // From there one more would give 0x7FFF, a positive halfword, so the value has to
            // stay.
            const uint16_t expected = made <= 32768 ? static_cast<uint16_t>(0x10000u - made) : uint16_t{0x8000};
            // An ASSERT, so that a wrong count stops at its first call and does not report
            // thousands of times.
            ASSERT_EQ(timer, expected) << "after " << made << " decrements";
            ASSERT_LT(static_cast<int16_t>(timer), 0);
        }
    }
}

// --- comparing two racers ------------------------------------------------------------

// Racer A ahead of B on one section unless a case moves them.
Racer RacerA() { return {.slot = kA, .section = 1, .slice = 10, .along = 0.25f, .speed = 92.0f}; }
// Chosen so that B is only just clear behind A: the gap comes to 3.5 against an overlap of 3.375.
// Small changes to either racer turn the pair into another relation.
Racer RacerB() { return {.slot = kB, .section = 1, .slice = 8, .along = 0.75f, .speed = 88.0f}; }

// Two racers to compare. A case that gives only a name uses RacerA and RacerB unchanged.
struct CompareCase {
    const char* name;
    Racer a = RacerA(), b = RacerB();
};
void PrintTo(const CompareCase& c, std::ostream* os) { *os << c.name; }

// The racer is taken by value, so the change applies to a copy and the base racer stays as it was.
// The plain function pointer accepts only lambdas without captures.
Racer With(Racer r, void (*change)(Racer&)) {
    change(r);
    return r;
}

// The cases vary one thing each around the basic pair. With B on slice 10 the gap is 0.25 - 0.75 =
// -0.5, well within the overlap of 3.375. The two section cases put the cars on either side of a
// section's end, where the slice numbers alone would give the order the wrong way round.
const CompareCase kCompareCases[] = {
    {"BehindAndClear"},
    {"Overlapping", RacerA(), With(RacerB(), [](Racer& r) { r.slice = 10; })},
    {"AheadAcrossASectionEnd", With(RacerA(), [](Racer& r) { r.section = 2, r.slice = 1; }),
     With(RacerB(), [](Racer& r) { r.slice = 18; })},
    {"BehindAcrossASectionEnd", With(RacerA(), [](Racer& r) { r.slice = 17; }),
     With(RacerB(), [](Racer& r) { r.section = 2, r.slice = 2; })},
    {"DifferentLanesLeaveTheTimers", RacerA(), With(RacerB(), [](Racer& r) { r.lane = 1; })},
    {"OneNotDrivingIsNotBothMarked", RacerA(), With(RacerB(), [](Racer& r) { r.flags = 0x1; })},
    {"SecondDriverCarless", RacerA(), With(RacerB(), [](Racer& r) { r.car = false; })},
    {"FirstDriverCarless", With(RacerA(), [](Racer& r) { r.car = false; }), RacerB()},
    {"BothCarless", With(RacerA(), [](Racer& r) { r.car = false; }), With(RacerB(), [](Racer& r) { r.car = false; })},
};

class CompareWith : public testing::TestWithParam<CompareCase> {
protected:
    PPCContext Place(const OthersImage& image) const {
        image.FillRecords();
        image.PlaceRacer(GetParam().a);
        image.PlaceRacer(GetParam().b);
        // Trusted last gaps, so that the rate and the contact time are formed.
        image.WriteOther(image.Record(kA, kB), {.gap = 4.5f, .step = -0.5f, .relation = 3, .timer = 9});
        // The mirrored record starts with its own timer at 0, so a countdown there wraps while A's
        // goes on from 9.
        image.WriteOther(image.Record(kB, kA), {.gap = -4.5f, .relation = 1, .timer = 0});
        // With every input signalling, a timer can also restart: on the plausible constants the
        // basic pair has 3.375 < 3.5 < 40 in A's record. In B's record the gap is negative, so
        // that timer can only count down.
        for (uint32_t slot = 0; slot < 7; ++slot) image.SignalPass(slot, true);
        // The second driver is named by its slot number in a guest word, while the first is passed
        // as the address of its driver record.
        image.image().Write<uint32_t>(Word(0), kB);
        return OthersImage::Entry(image.Driver(kA), Word(0));
    }
};

TEST_P(CompareWith, BothFormsAgree) {
    OthersImage image(ConstantSet::kScrambled);
    ExpectSame(
        image.Compare(Place(image), Translated(&ai_guest::AiDriver_CompareWith), NativeCompareWith(), CompareFrames()));
}

// The same pairs on the constants for which CompareMeaning checks the values, so that agreement is
// shown for that set as well.
TEST_P(CompareWith, BothFormsAgreeOnThePlausibleConstants) {
    OthersImage image(ConstantSet::kPlausible);
    ExpectSame(
        image.Compare(Place(image), Translated(&ai_guest::AiDriver_CompareWith), NativeCompareWith(), CompareFrames()));
}

INSTANTIATE_TEST_SUITE_P(Pairs, CompareWith, testing::ValuesIn(kCompareCases), CaseName<CompareCase>);

// What a comparison leaves in the two records, with expected values that hold for the plausible
// constants. Both forms have to meet them, each run from the fixture's image.
class CompareMeaning : public testing::Test {
protected:
    OthersImage image{ConstantSet::kPlausible};
    // Both forms from the same start; `check` sees each result.
    template <typename Check>
    void ForBothForms(const Racer& a, const Racer& b, Check check) {
        // The records are filled on every call, so a test that needs words of its own in them has
        // to place its racers and run the forms itself, as the last two do.
        image.FillRecords();
        image.PlaceRacer(a);
        image.PlaceRacer(b);
        image.image().Write<uint32_t>(Word(0), b.slot);
        const PPCContext entry = OthersImage::Entry(image.Driver(a.slot), Word(0));
        for (const Form& form : {Translated(&ai_guest::AiDriver_CompareWith), NativeCompareWith()}) {
            // Each run works on a copy, so the second form does not see the first one's records.
            check(image.RunOne(entry, form));
        }
    }
    // The word as it was before the comparison. It can be read after the runs because they leave
    // the fixture's image unchanged.
    uint32_t Before(uint32_t address) const { return image.image().Read<uint32_t>(address); }
};

TEST_F(CompareMeaning, GapOverlapAndTheFrameWords) {
    ForBothForms(RacerA(), RacerB(), [&](const OthersImage::Run& run) {
        const uint32_t e = image.Record(kA, kB), m = image.Record(kB, kA);
        // 2 slices of 2 ahead, plus 0.25 of A's, less 0.75 of B's; (2.25 + 2.25) x 0.75.
        EXPECT_EQ(run.image.Read<float>(e + ot::kGap), 3.5f);
        EXPECT_EQ(run.image.Read<float>(m + ot::kGap), -3.5f);
        // The gap and overlap are also kept in CompareWith's own frame, directly below the entry
        // r1, and both forms have to leave them there.
        EXPECT_EQ(run.image.Read<float>(kEntryR1 - of::kCompareWith + of::kGapWord), 3.5f);
        EXPECT_EQ(run.image.Read<float>(kEntryR1 - of::kCompareWith + of::kOverlapWord), 3.375f);
        // The speeds cross over: A's record holds B's 88 and B's record holds A's 92.
        EXPECT_EQ(run.image.Read<float>(e + ot::kOtherSpeed), 88.0f);
        EXPECT_EQ(run.image.Read<float>(m + ot::kOtherSpeed), 92.0f);
        EXPECT_EQ(run.image.Read<uint16_t>(e + ot::kRelation), 3);
        EXPECT_EQ(run.image.Read<uint16_t>(m + ot::kRelation), 1);
        EXPECT_EQ(run.image.Read<uint8_t>(e + ot::kBothMarked), 1);
        EXPECT_EQ(run.image.Read<uint8_t>(m + ot::kBothMarked), 1);
        // After a full comparison r3 is the record handled last, B's mirrored one.
        EXPECT_EQ(run.ctx.r3, m);
    });
}

TEST_F(CompareMeaning, OverlappingCarsAreAlongsideInBothRecords) {
    // On the same slice only the positions along it count: 0.25 - 0.75 = -0.5, which lies within
    // the overlap of 3.375 either way round.
    ForBothForms(RacerA(), With(RacerB(), [](Racer& r) { r.slice = 10; }), [&](const OthersImage::Run& run) {
        for (const uint32_t e : {image.Record(kA, kB), image.Record(kB, kA)}) {
            EXPECT_EQ(run.image.Read<uint16_t>(e + ot::kRelation), 2);
            // Contact is now and not in the future, so the time is 0 and not the no-contact word.
            EXPECT_EQ(run.image.Read<float>(e + ot::kContactTime), 0.0f);
        }
    });
}

TEST_F(CompareMeaning, CarlessSecondDriverClearsOnlyTheFirstsRecord) {
    ForBothForms(RacerA(), With(RacerB(), [](Racer& r) { r.car = false; }), [&](const OthersImage::Run& run) {
        const uint32_t e = image.Record(kA, kB), m = image.Record(kB, kA);
        // A cleared gap is 100, the upper end of the trusted window, so the next comparison takes
        // its step from it.
        EXPECT_EQ(run.image.Read<float>(e + ot::kGap), 100.0f);
        EXPECT_EQ(run.image.Read<int16_t>(e + ot::kMeetEntry), -1);
        EXPECT_EQ(run.image.Read<float>(e + ot::kReactionScale), 1.0f);
        // This word holds two halfwords: the relation, 0, in the upper half and 0xFFFF in the one
        // that follows it.
        EXPECT_EQ(run.image.Read<uint32_t>(e + ot::kRelation), 0x0000FFFFu);
        // The word takes in the pass timer behind the reaction flags, so both are cleared.
        EXPECT_EQ(run.image.Read<uint32_t>(e + ot::kReactionFlags), 0u);
        EXPECT_EQ(run.image.Read<uint32_t>(e + ot::kBothMarked), 0u);
        EXPECT_EQ(run.image.Read<uint16_t>(e + ot::kHalf36), 0);
        // Guest words are big-endian, so the halfword two bytes further on is the low half of the
        // earlier word. The clearing has to stop before it.
        EXPECT_EQ(run.image.Read<uint16_t>(e + ot::kHalf36 + 2), Before(e + ot::kHalf36) & 0xFFFF);  // +38 kept
        // The carless driver's own record is compared in full, word by word, because it must not
        // be touched.
        for (uint32_t at = 0; at < ot::kSize; at += 4) EXPECT_EQ(run.image.Read<uint32_t>(m + at), Before(m + at));
        // When a record is only cleared, r3 is that record and not the mirror.
        EXPECT_EQ(run.ctx.r3, e);
    });
}

// The first driver's car is not tested by the title; a carless first driver
// now clears the second's record of it, and leaves its own.
TEST_F(CompareMeaning, CarlessFirstDriverClearsTheSecondsRecordOfIt) {
    ForBothForms(With(RacerA(), [](Racer& r) { r.car = false; }), RacerB(), [&](const OthersImage::Run& run) {
        const uint32_t e = image.Record(kA, kB), m = image.Record(kB, kA);
        EXPECT_EQ(run.image.Read<float>(m + ot::kGap), 100.0f);
        EXPECT_EQ(run.image.Read<int16_t>(m + ot::kMeetEntry), -1);
        // The clearing sets the timer to 0 outright; no countdown follows, which would have left
        // 0xFFFF.
        EXPECT_EQ(run.image.Read<uint16_t>(m + ot::kPassTimer), 0);
        // A's own record of B stays as it was in all its words, although B does have a car.
        for (uint32_t at = 0; at < ot::kSize; at += 4) EXPECT_EQ(run.image.Read<uint32_t>(e + at), Before(e + at));
        EXPECT_EQ(run.ctx.r3, m);
    });
}

TEST_F(CompareMeaning, SharedLaneCountsBothTimersDown) {
    // The timers are written here and the forms run directly, because ForBothForms would fill the
    // records after them.
    image.WriteOther(image.Record(kA, kB), {.timer = 9});
    image.WriteOther(image.Record(kB, kA), {.timer = 0});
    const uint32_t e = image.Record(kA, kB), m = image.Record(kB, kA);
    image.PlaceRacer(RacerA());
    image.PlaceRacer(RacerB());
    image.image().Write<uint32_t>(Word(0), kB);
    for (const int16_t lane : {int16_t{0}, int16_t{2}}) {
        // Only B's lane changes between the two rounds. Lane 0 is the one A is in, lane 2 is not.
        image.image().Write<int16_t>(image.Driver(kB) + dr::kLane, lane);
        for (const Form& form : {Translated(&ai_guest::AiDriver_CompareWith), NativeCompareWith()}) {
            const auto run = image.RunOne(OthersImage::Entry(image.Driver(kA), Word(0)), form);
            // In the shared lane each record counts by itself, 9 to 8 here and 0 to 0xFFFF in the
            // mirror. In different lanes neither timer moves.
            EXPECT_EQ(run.image.Read<uint16_t>(e + ot::kPassTimer), lane == 0 ? 8 : 9);
            EXPECT_EQ(run.image.Read<uint16_t>(m + ot::kPassTimer), lane == 0 ? 0xFFFF : 0);
        }
    }
}

// B behind A passes it between two comparisons: 0x2 in A's record of B (B
// passed A) and 0x4 in B's of A, for that comparison only.
TEST_F(CompareMeaning, PassIsFlaggedForExactlyOneComparison) {
    image.PlaceRacer(RacerA());
    image.PlaceRacer(RacerB());
    image.image().Write<uint32_t>(Word(0), kB);
    const uint32_t e = image.Record(kA, kB), m = image.Record(kB, kA);
    // A stays on slice 10. At two units a slice the gaps are 4 x 2 - 0.5 = 7.5, then -8.5 and
    // -12.5, all clear of the overlap, so B goes from behind to ahead without a comparison that
    // finds it alongside.
    const int16_t b_slices[] = {6, 14, 16};  // behind, then ahead twice
    // The first comparison only remembers B as behind. The second adds the pass bit to the new
    // side, 0x10 + 0x02, and the third drops it again.
    const uint16_t e_flags[] = {0x0008, 0x0012, 0x0010};
    // The same three comparisons from B's side: A is ahead, then behind with B's own pass marked
    // by 0x04, then just behind.
    const uint16_t m_flags[] = {0x0010, 0x000C, 0x0008};
    for (const Form& form : {Translated(&ai_guest::AiDriver_CompareWith), NativeCompareWith()}) {
        // A form that does nothing yields a plain copy of the starting image. The three
        // comparisons then run on this one copy, since the history has to carry over from tick to
        // tick, and each form gets its own.
        auto run = image.RunOne(OthersImage::Entry(0), [](PPCContext&, uint8_t*) {});
        for (int tick = 0; tick < 3; ++tick) {
            // Only the slice halfword of B's track position moves; its section and its place along
            // the slice stay as they were placed.
            run.image.Write<int16_t>(AiImage::Vehicle(kB) + ai_drivers::vehicle::kTrackPosition + 6, b_slices[tick]);
            PPCContext ctx = OthersImage::Entry(image.Driver(kA), Word(0));
            form(ctx, run.image.base());
            EXPECT_EQ(run.image.Read<uint16_t>(e + ot::kRelationFlags), e_flags[tick]) << tick;
            EXPECT_EQ(run.image.Read<uint16_t>(m + ot::kRelationFlags), m_flags[tick]) << tick;
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace others_test
