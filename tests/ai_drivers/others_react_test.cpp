// The reactions to the other cars: whether the pace state takes a car or a
// reaction is planned (AiDriver::KeepsGapFrom), the planned reaction's entry
// and bits (AiOther::PlanReaction), and the reaction list
// (AiDriver::ReactToOthers) with its order, its end and the slots it leaves.
// Each case in both forms on the scrambled constants, and what the words
// mean on the plausible ones (a car behind nearer than 0.5, the meeting
// window 30, a car ahead faster than 60 that does not pull away by more than
// 0.25, skill plus 3 scaled by 1/128, a route step of 2).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ai_drivers/others.h"
#include "ai_drivers/records.h"
#include "ai_others_guest.h"
#include "others_fixture.h"

namespace others_test {
namespace {
namespace QEL_TEST_UNIT {

namespace dr = ai_drivers::driver;
namespace ot = ai_drivers::other;
namespace of = ai_drivers::others_frames;

constexpr uint32_t kA = 1;  // the reacting driver's slot
// Given by its bits, so that the fields set to it hold one known quiet NaN in every run.
const float kNaN = std::bit_cast<float>(0x7FC00000u);

// Names each instantiated test after its case. GoogleTest accepts only letters, digits and
// underscores here and wants each name once within a suite, so a new case needs a name that keeps
// to both.
template <typename T>
std::string CaseName(const testing::TestParamInfo<T>& info) {
    return std::string(info.param.name);
}

// --- KeepsGapFrom --------------------------------------------------------------

struct KeepsCase {
    const char* name;
    int32_t state;
    bool target;          // the other car's bit in the target mask
    float gap;            // A's record of it
    int32_t other_state;  // the other driver's pace state
    // 1 sends the car on to a planned reaction; 0 leaves it to the pace state or ignores it.
    uint32_t expected;
};
// GoogleTest finds this by argument type and prints the case's name on a failure instead of the
// struct's raw bytes.
void PrintTo(const KeepsCase& c, std::ostream* os) { *os << c.name; }

// The rows fix two ways to get 0. With a pace state set, the car's target bit is enough (states 3
// and 5), while state 0 plans in spite of the bit. Without the bit, the answer is 0 only when the
// driver is in state 2 or 3, the gap is above zero (a car behind) and the other driver is in state
// 2 or 3 too. Gaps of 0 and NaN are not above zero, so both are planned.
const KeepsCase kKeepsCases[] = {
    {"NoPaceStatePlans", 0, true, 5.0f, 2, 1},
    {"TargetCarIsThePaceStates", 2, false, 5.0f, 0, 1},
    {"TargetBitTakesTheCar", 3, true, 5.0f, 0, 0},
    {"OtherPaceStatesPlan", 4, false, 5.0f, 2, 1},
    {"OtherPaceStatesWithTheTargetBitDoNot", 5, true, 5.0f, 2, 0},
    {"CarAheadIsPlanned", 2, false, -5.0f, 3, 1},
    {"CarLevelIsPlanned", 3, false, 0.0f, 3, 1},
    {"NaNGapIsPlanned", 3, false, kNaN, 3, 1},
    {"PaceStateCarBehindIsIgnored", 2, false, 5.0f, 3, 0},
    {"PaceStateCarBehindIsIgnoredInState3", 3, false, 5.0f, 2, 0},
    {"FreeCarBehindIsPlanned", 2, false, 5.0f, 0, 1},
    {"CarBehindInState6IsPlanned", 3, false, 5.0f, 6, 1},
};

class KeepsGapFrom : public testing::TestWithParam<KeepsCase> {
protected:
    static constexpr uint32_t kOther = 4;
    PPCContext Place(const OthersImage& image) const {
        const KeepsCase& c = GetParam();
        // Filling comes first, since it overwrites every AiOther record, the one written below
        // included.
        image.FillRecords();
        // Slot 4 is bit 0x0010. Bit 0x0040, for slot 6, is set in both masks, so a form that only
        // asked whether the mask is nonzero would fail the cases without the target bit.
        image.PlaceRacer(
            {.slot = kA, .state = c.state, .target_mask = static_cast<uint16_t>(c.target ? 0x0050 : 0x0040)});
        image.PlaceRacer({.slot = kOther, .state = c.other_state});
        image.WriteOther(image.Record(kA, kOther), {.gap = c.gap});
        // The slot is passed by address: r4 gets the address of this word, not the 4 itself.
        image.image().Write<uint32_t>(Word(0), kOther);
        return OthersImage::Entry(image.Driver(kA), Word(0));
    }
};

TEST_P(KeepsGapFrom, BothFormsAgree) {
    OthersImage image(ConstantSet::kScrambled);
    // The mask excuses only the frame words of the translated form; a difference elsewhere in the
    // compared state still fails.
    ExpectSame(image.Compare(Place(image), Translated(&ai_guest::AiDriver_KeepsGapFrom), NativeKeepsGapFrom(),
                             KeepsGapFrames()));
}

TEST_P(KeepsGapFrom, Answer) {
    OthersImage image(ConstantSet::kPlausible);
    // One placement serves both forms, because RunOne works on a copy and leaves this image as it
    // was.
    const PPCContext entry = Place(image);
    for (const Form& form : {Translated(&ai_guest::AiDriver_KeepsGapFrom), NativeKeepsGapFrom()})
        EXPECT_EQ(image.RunOne(entry, form).ctx.r3, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(States, KeepsGapFrom, testing::ValuesIn(kKeepsCases), CaseName<KeepsCase>);

// --- PlanReaction --------------------------------------------------------------

struct PlanCase {
    const char* name;
    uint16_t relation;
    float gap, closing, speed, contact;
    // Counts as running only with its top bit clear: 5 runs, while 0x8000 and 0xFFFF do not.
    uint16_t timer;
    // The two skills act apart: skill14 decides whether a car alongside gets bit 0x1 (zero or less
    // sets it), and skill16 scales the meeting entry of a car ahead.
    int16_t skill14, skill16;
    // The two marks go in as r6 and r7. A nonzero own mark turns off the pass timer, the
    // close-behind pass and the leaving of fast cars ahead; the pass timer also needs a nonzero
    // vehicle mark.
    uint32_t own, vehicle;
    // Expected on the plausible constants, with a speed step of 1.5 and the
    // reaction word 0x0100 on entry.
    int16_t meet;
    uint16_t reaction;
};
void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

// A bit that none of the cases expects to be set, so the result shows whether the word was added
// to or cleared: only the case without a relation loses it.
constexpr uint16_t kBefore = 0x0100;
// No case computes 77, so finding it afterwards means that the entry was not written.
constexpr int16_t kOldMeet = 77;

// Ahead, contact 10 x step 1.5 is 15, and 15 x 43 / 128 = 5.04 gives entry 5. Skill 250 counts as
// 100: 15 x 103 / 128 = 12.07, entry 12. Skill -30 counts as 0: 15 x 3 / 128 = 0.35, entry 0,
// where an unclamped skill would give -3. Behind and without the pass timer the skill is left out:
// 4 x 1.5 = 6. The limits are tested on their exact values: gap 30 still counts as inside the
// window, speed 60 as not fast, gap 0.5 as close. Entry -1 stands for never meeting.
const PlanCase kPlanCases[] = {
    {"NoRelationNeverMeets", 0, -10.0f, 0.0f, 50.0f, 2.0f, 0, 5, 40, 0, 0, -1, 0},
    {"AlongsideMeetsAtOnce", 2, 0.5f, 0.0f, 50.0f, 0.0f, 0, 5, 40, 0, 0, 1, kBefore},
    {"AlongsideWithoutSkillPasses", 2, 0.5f, 0.0f, 50.0f, 0.0f, 0, 0, 40, 0, 0, 1, kBefore | 1},
    {"AlongsideWithNegativeSkillPasses", 2, 0.5f, 0.0f, 50.0f, 0.0f, 0, -3, 40, 0, 0, 1, kBefore | 1},
    // A car ahead: its contact time x the step x (skill + 3) / 128.
    {"CarAheadMetByContactTime", 1, -10.0f, 0.5f, 50.0f, 10.0f, 0, 5, 40, 0, 0, 5, kBefore | 1},
    {"FastCarAheadNotPullingAwayIsLeft", 1, -10.0f, 0.25f, 70.0f, 10.0f, 0, 5, 40, 0, 0, -1, kBefore},
    {"FastCarAheadPullingAwayIsMet", 1, -10.0f, 0.5f, 70.0f, 10.0f, 0, 5, 40, 0, 0, 5, kBefore | 1},
    {"FastCarAheadAtTheWindowIsMet", 1, 30.0f, 0.0f, 70.0f, 10.0f, 0, 5, 40, 0, 0, 5, kBefore | 1},
    {"CarAtTheWaitSpeedIsMet", 1, -10.0f, 0.0f, 60.0f, 10.0f, 0, 5, 40, 0, 0, 5, kBefore | 1},
    {"DrivingDriverMeetsAFastCar", 1, -10.0f, 0.0f, 70.0f, 10.0f, 0, 5, 40, 1, 0, 5, kBefore | 1},
    {"BeyondTheWindowMeetsAtOnce", 1, 35.0f, -0.5f, 50.0f, 10.0f, 0, 5, 40, 1, 0, 1, kBefore | 1},
    {"BeyondTheWindowAtTheLeastRateMeetsAtOnce", 1, 35.0f, -1.0f, 50.0f, 10.0f, 0, 5, 40, 1, 0, 1, kBefore | 1},
    {"BeyondTheWindowClosingFastByContact", 1, 35.0f, -2.0f, 50.0f, 10.0f, 0, 5, 40, 1, 0, 5, kBefore | 1},
    // A contact time of exactly zero is not below it: the car is met at once.
    {"ContactNowAheadIsMet", 1, -10.0f, 0.5f, 50.0f, 0.0f, 0, 5, 40, 0, 0, 0, kBefore | 1},
    {"NoContactAheadNeverMeets", 1, -10.0f, 0.5f, 50.0f, -1.0f, 0, 5, 40, 0, 0, -1, kBefore},
    {"SkillAboveAHundredIsClamped", 1, -10.0f, 0.5f, 50.0f, 10.0f, 0, 5, 250, 0, 0, 12, kBefore | 1},
    {"NegativeSkillIsClamped", 1, -10.0f, 0.5f, 50.0f, 10.0f, 0, 5, -30, 0, 0, 0, kBefore | 1},
    {"NaNContactAheadSaturates", 1, -10.0f, 0.5f, 50.0f, kNaN, 0, 5, 40, 0, 0, 0, kBefore | 1},
    // A car behind.
    {"PassTimerRunsForAMarkedCar", 3, 10.0f, 0.0f, 50.0f, 4.0f, 5, 5, 40, 0, 1, 2, kBefore | 0x10},
    {"WrappedPassTimerDoesNotRun", 3, 10.0f, 0.0f, 50.0f, 4.0f, 0xFFFF, 5, 40, 0, 1, 6, kBefore},
    {"GuardedPassTimerDoesNotRun", 3, 10.0f, 0.0f, 50.0f, 4.0f, 0x8000, 5, 40, 0, 1, 6, kBefore},
    {"DrivingDriverIgnoresThePassTimer", 3, 10.0f, 0.0f, 50.0f, 4.0f, 5, 5, 40, 1, 1, 6, kBefore},
    {"UnmarkedCarIgnoresThePassTimer", 3, 10.0f, 0.0f, 50.0f, 4.0f, 5, 5, 40, 0, 0, 6, kBefore},
    {"ContactNowFarBehindIsMetUnflagged", 3, 10.0f, 0.0f, 50.0f, 0.0f, 0, 5, 40, 0, 0, 0, kBefore},
    {"FarBehindWithoutContactNeverMeets", 3, 10.0f, 0.0f, 50.0f, -1.0f, 0, 5, 40, 0, 0, -1, kBefore},
    {"CloseBehindPasses", 3, 0.25f, 0.0f, 50.0f, 4.0f, 0, 5, 40, 0, 0, 1, kBefore | 1},
    {"AtTheNearLimitPasses", 3, 0.5f, 0.0f, 50.0f, 4.0f, 0, 5, 40, 0, 0, 1, kBefore | 1},
    {"CloseBehindDrivingNeverMeets", 3, 0.25f, 0.0f, 50.0f, 4.0f, 0, 5, 40, 1, 0, -1, kBefore},
    {"UnknownRelationOnlyScales", 4, -10.0f, 0.5f, 50.0f, 10.0f, 0, 5, 40, 0, 0, kOldMeet, kBefore},
};

class PlanReaction : public testing::TestWithParam<PlanCase> {
protected:
    PPCContext Place(const OthersImage& image) const {
        const PlanCase& c = GetParam();
        image.FillRecords();
        image.PlaceRacer({.slot = kA, .skill14 = c.skill14, .skill16 = c.skill16});
        // No racer is placed in slot 2: the function is handed the record itself, so a filled
        // table is enough.
        const uint32_t e = image.Record(kA, 2);
        image.WriteOther(e, {.gap = c.gap,
                             .closing = c.closing,
                             .scale = 0.375f,
                             .speed = c.speed,
                             .contact = c.contact,
                             .relation = c.relation,
                             .meet = kOldMeet,
                             .reaction = kBefore,
                             .timer = c.timer});
        // The speed step, passed by address like the slot in the KeepsGapFrom cases; the expected
        // entries hold for 1.5 only.
        image.image().Write<float>(Word(0), 1.5f);
        // r3 is the record, r4 the skill block inside the driver record, r5 the step's address, r6
        // and r7 the own and vehicle marks.
        return OthersImage::Entry(e, image.Driver(kA) + dr::kSkill, Word(0), c.own, c.vehicle);
    }
};

// Also with a step 25 times larger, so that the meeting entries run into the
// hundreds and a constant read from the wrong word shows in them.
TEST_P(PlanReaction, BothFormsAgree) {
    for (const float step : {1.5f, 37.5f}) {
        OthersImage image(ConstantSet::kScrambled);
        const PPCContext entry = Place(image);
        // Has to follow Place, which writes 1.5 to the same word.
        image.image().Write<float>(Word(0), step);
        // No mask is passed here, so unlike the other two functions' runs no stack word is
        // excused.
        ExpectSame(image.Compare(entry, Translated(&ai_guest::AiOther_PlanReaction), NativePlanReaction()));
    }
}

TEST_P(PlanReaction, EntryAndBits) {
    OthersImage image(ConstantSet::kPlausible);
    const PPCContext entry = Place(image);
    const uint32_t e = image.Record(kA, 2);
    for (const Form& form : {Translated(&ai_guest::AiOther_PlanReaction), NativePlanReaction()}) {
        const auto run = image.RunOne(entry, form);
        EXPECT_EQ(run.image.Read<int16_t>(e + ot::kMeetEntry), GetParam().meet);
        EXPECT_EQ(run.image.Read<uint16_t>(e + ot::kReactionFlags), GetParam().reaction);
        // Every case starts from a scale of 0.375, so 1.0 shows that the scale is reset on each
        // path, even for the unknown relation that leaves the entry alone.
        EXPECT_EQ(run.image.Read<float>(e + ot::kReactionScale), 1.0f);
        // The function has no result of its own: r3 still holds the record it was called with.
        EXPECT_EQ(run.ctx.r3, entry.r3);
    }
}

INSTANTIATE_TEST_SUITE_P(Relations, PlanReaction, testing::ValuesIn(kPlanCases), CaseName<PlanCase>);

// --- ReactToOthers ---------------------------------------------------------------

// One other car as A's record has it, and its driver's pace state.
struct Seen {
    uint32_t slot;
    // A negative gap is a car ahead, a positive one a car behind.
    OthersImage::Other other;
    int32_t state = 0;
};

struct ReactCase {
    const char* name;
    std::vector<int32_t> race;     // the racers' slots in race order
    // Kept apart from the list of slots so that a case can give a count that is zero, negative or
    // shorter than the race.
    std::optional<int32_t> count;  // unset: the racers'
    std::vector<Seen> seen;
    int32_t state = 0;  // A's pace state
    uint16_t target_mask = 0;
    uint32_t flags = 0;            // A's flags (0x4 driving: the own mark)
    // With A's own flags at 0 this default lets the pass timer cases run. The target car cases
    // turn both round, 0x4 for A and 0 for its car.
    uint32_t vehicle_flags = 0x4;  // A's car's (0x4: the vehicle mark)
    // Zero here, against 5 in Racer, so that a car alongside gets its flag and can be listed.
    int16_t skill14 = 0;
    // Exclusive: with a limit of 2 a car at entry 1 is listed and one at entry 2 is not, and a
    // limit of 0 lists nothing.
    int32_t limit = 20;
    // Expected on the plausible constants: the list up to its -1.
    std::vector<int32_t> list;
};
void PrintTo(const ReactCase& c, std::ostream* os) { *os << c.name; }

using O = OthersImage::Other;
// Records whose reaction is planned: alongside (entry 1, bit 0x1 with no
// skill), close behind (entry 1), a running pass timer (entry 2, 0x10).
O Alongside(float gap) { return {.gap = gap, .relation = 2}; }
// A gap of 0.25 lies within the near limit of 0.5, so the entry is 1 whatever the speed step.
O CloseBehind() { return {.gap = 0.25f, .relation = 3}; }
// The entry of 2 does not follow the speed step: it is the same at 1.5 in the PlanReaction cases
// and at about 0.417 here.
O TimerBehind() { return {.gap = 10.0f, .contact = 4.0f, .relation = 3, .timer = 5}; }
// Planned as entry -1 with no flags, so the car cannot be listed.
O NoRelation() { return {.relation = 0}; }

// Seven slots, A's own slot 1 among them, which leaves six other cars.
const std::vector<int32_t> kAllSix = {0, 1, 2, 3, 4, 5, 6};

// Lower entries go first; on a tie a later car moves up only if it is ahead and its gap is
// greater. The sort is not stable, as SixCarsSorted shows. Collected in race order the list is 6 5
// 4 3 2 0. Comparing each place with all later ones and swapping at once puts 0 in front of 6,
// then 4 in front of 5, then 3 and after it 6 in the third place, and last 3 in front of 5: 0 4 6
// 3 2 5. A stable sort would keep 5 before 2, so another algorithm can fail here.
const ReactCase kReactCases[] = {
    {"LowerEntryMovesFirst", kAllSix, {}, {{0, TimerBehind()}, {2, Alongside(-1.0f)}}, 0, 0, 0, 0x4, 0, 20, {2, 0}},
    {"TieCarAheadWithGreaterGapMovesFirst",
     kAllSix,
     {},
     {{0, Alongside(-3.0f)}, {2, Alongside(-1.0f)}},
     0,
     0,
     0,
     0x4,
     0,
     20,
     {2, 0}},
    {"TieCarAheadWithSmallerGapStays",
     kAllSix,
     {},
     {{0, Alongside(-1.0f)}, {2, Alongside(-3.0f)}},
     0,
     0,
     0,
     0x4,
     0,
     20,
     {0, 2}},
    {"TieEqualGapsStay", kAllSix, {}, {{0, Alongside(-2.0f)}, {2, Alongside(-2.0f)}}, 0, 0, 0, 0x4, 0, 20, {0, 2}},
    {"TieCarBehindNeverMovesForward",
     kAllSix,
     {},
     {{0, Alongside(-3.0f)}, {2, CloseBehind()}},
     0,
     0,
     0,
     0x4,
     0,
     20,
     {0, 2}},
    {"TieNaNGapMovesNot", kAllSix, {}, {{0, Alongside(-3.0f)}, {2, Alongside(kNaN)}}, 0, 0, 0, 0x4, 0, 20, {0, 2}},
    {"ThreeCarsSorted",
     kAllSix,
     {},
     {{0, TimerBehind()}, {2, Alongside(-1.0f)}, {3, Alongside(-3.0f)}},
     0,
     0,
     0,
     0x4,
     0,
     20,
     {2, 3, 0}},
    {"SixCarsSorted",
     {6, 5, 4, 3, 2, 1, 0},
     {},
     {{0, Alongside(-0.5f)},
      {2, TimerBehind()},
      {3, Alongside(-2.5f)},
      {4, CloseBehind()},
      {5, TimerBehind()},
      {6, Alongside(-1.5f)}},
     0,
     0,
     0,
     0x4,
     0,
     20,
     {0, 4, 6, 3, 2, 5}},
    {"OneEntryList", kAllSix, {}, {{3, Alongside(-1.0f)}}, 0, 0, 0, 0x4, 0, 20, {3}},
    {"NoReactionNoEntry", kAllSix, {}, {{2, NoRelation()}}, 0, 0, 0, 0x4, 0, 20, {}},
    {"SkilledDriverDoesNotListAlongside",
     kAllSix,
     {},
     {{2, Alongside(-1.0f)}, {3, CloseBehind()}},
     0,
     0,
     0,
     0x4,
     5,
     20,
     {3}},
    {"EntryAtTheLimitIsNotListed", kAllSix, {}, {{0, TimerBehind()}, {2, Alongside(-1.0f)}}, 0, 0, 0, 0x4, 0, 2, {2}},
    {"LimitOfZeroListsNothing", kAllSix, {}, {{0, TimerBehind()}, {2, Alongside(-1.0f)}}, 0, 0, 0, 0x4, 0, 0, {}},
    {"NoRacers", kAllSix, 0, {{2, Alongside(-1.0f)}}, 0, 0, 0, 0x4, 0, 20, {}},
    {"NegativeRacerCount", kAllSix, -2, {{2, Alongside(-1.0f)}}, 0, 0, 0, 0x4, 0, 20, {}},
    {"CountShortOfTheRaceStopsEarly",
     kAllSix,
     3,
     {{2, Alongside(-1.0f)}, {3, Alongside(-2.0f)}},
     0,
     0,
     0,
     0x4,
     0,
     20,
     {2}},
    // The pace states' target cars.
    {"State3TargetInTheWindowMeetsAtItsGap", kAllSix, {}, {{2, {.gap = 10.0f}}}, 3, 0x0004, 0x4, 0, 0, 20, {2}},
    {"State3TargetFarBehindMeetsAtOnce", kAllSix, {}, {{2, {.gap = 40.0f}}}, 3, 0x0004, 0x4, 0, 0, 20, {2}},
    {"State3TargetAheadMeetsAtOnce", kAllSix, {}, {{2, {.gap = -10.0f}}}, 3, 0x0004, 0x4, 0, 0, 20, {2}},
    {"State2TargetAheadFollowedClose", kAllSix, {}, {{2, {.gap = -7.0f}}}, 2, 0x0004, 0x4, 0, 0, 20, {2}},
    // 80,000 m ahead: entry 40,000, negative as 16 bits: flagged, never listed.
    {"State2TargetFarAheadWithANegativeEntryIsNotListed",
     kAllSix,
     {},
     {{2, {.gap = -80000.0f}}, {3, Alongside(-1.0f)}},
     2,
     0x0004,
     0x4,
     0,
     0,
     20,
     {3}},
    {"State2TargetBehindIsLeft", kAllSix, {}, {{2, {.gap = 5.0f}}}, 2, 0x0004, 0x4, 0, 0, 20, {}},
    {"State4TargetIsPlanned", kAllSix, {}, {{2, Alongside(-1.0f)}}, 4, 0x0004, 0x4, 0, 0, 20, {2}},
    {"PaceStateCarBehindIsIgnored", kAllSix, {}, {{2, CloseBehind(), 3}}, 2, 0, 0, 0x4, 0, 20, {}},
    {"FreeCarBehindInState2IsPlanned", kAllSix, {}, {{2, CloseBehind(), 0}}, 2, 0, 0, 0x4, 0, 20, {2}},
    // Racers without a car and more racers than slots.
    {"RacerWithoutACarIsSkipped", {1, -1, 2, 9, -7}, {}, {{2, Alongside(-1.0f)}}, 0, 0, 0, 0x4, 0, 20, {2}},
    {"RacerCountOfNineStopsAtSeven",
     {0, 2, 3, 4, 5, 6, 1, 3, 4},
     9,
     {{0, Alongside(-6.0f)},
      {2, Alongside(-5.0f)},
      {3, Alongside(-4.0f)},
      {4, Alongside(-3.0f)},
      {5, Alongside(-2.0f)},
      {6, Alongside(-1.0f)}},
     0,
     0,
     0,
     0x4,
     0,
     20,
     {6, 5, 4, 3, 2, 0}},
    {"OwnSlotListedTwiceInTheRaceIsSkipped", {1, 1, 2, 1}, {}, {{2, Alongside(-1.0f)}}, 0, 0, 0, 0x4, 0, 20, {2}},
};

class ReactToOthers : public testing::TestWithParam<ReactCase> {
protected:
    PPCContext Place(OthersImage& image) const {
        const ReactCase& c = GetParam();
        image.FillRecords();
        // All seven slots get a racer, also those the race leaves out; A is skipped here and
        // placed below with the case's own fields.
        for (uint32_t slot = 0; slot < 7; ++slot) {
            if (slot == kA) continue;
            int32_t state = 0;
            // The pace state belongs to the other car's driver record, not to A's record about it;
            // a car not named in seen stays in state 0.
            for (const Seen& s : c.seen)
                if (s.slot == slot) state = s.state;
            image.PlaceRacer({.slot = slot, .state = state});
        }
        // 180 km/h is 50 m/s, which makes a speed step of 50 / 60 / 2, about 0.417 route steps per
        // tick.
        image.PlaceRacer({.slot = kA,
                          .speed = 180.0f,
                          .flags = c.flags,
                          .state = c.state,
                          .target_mask = c.target_mask,
                          .vehicle_flags = c.vehicle_flags,
                          .skill14 = c.skill14});
        // Only after FillRecords, which would overwrite these records.
        for (const Seen& s : c.seen) image.WriteOther(image.Record(kA, s.slot), s.other);
        std::vector<test_support::ai::RacerValues> racers;
        for (const int32_t slot : c.race) racers.push_back({.slot = slot});
        // An unset count becomes the number of racers; a set one is written as it is, even where
        // it disagrees with the list.
        image.ai().PlaceRace(racers, c.count);
        image.image().Write<int32_t>(Word(0), c.limit);
        return OthersImage::Entry(image.Driver(kA), Word(0));
    }
};

TEST_P(ReactToOthers, BothFormsAgree) {
    OthersImage image(ConstantSet::kScrambled);
    ExpectSame(image.Compare(Place(image), Translated(&ai_guest::AiDriver_ReactToOthers), NativeReactToOthers(),
                             ReactFrames()));
}

// The scrambled constants need not send a case down the path it is named for; on the plausible
// ones the compared runs take the paths that the expected lists describe.
TEST_P(ReactToOthers, BothFormsAgreeOnThePlausibleConstants) {
    OthersImage image(ConstantSet::kPlausible);
    ExpectSame(image.Compare(Place(image), Translated(&ai_guest::AiDriver_ReactToOthers), NativeReactToOthers(),
                             ReactFrames()));
}

// The list up to its -1, the slots after it as they were, and nothing of any
// record outside A's AiOther records and list written.
TEST_P(ReactToOthers, ListAndGuardWords) {
    OthersImage image(ConstantSet::kPlausible);
    const PPCContext entry = Place(image);
    const std::vector<int32_t>& list = GetParam().list;
    const uint32_t a = image.Driver(kA);
    for (const Form& form : {Translated(&ai_guest::AiDriver_ReactToOthers), NativeReactToOthers()}) {
        const auto run = image.RunOne(entry, form);
        const auto& out = run.image;
        for (uint32_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(out.Read<int32_t>(a + dr::kReactionList + 4 * i), list[i]) << "slot " << i;
        // The end mark is wanted for an empty list too, where it stands in the first word.
        EXPECT_EQ(out.Read<int32_t>(a + dr::kReactionList + 4 * list.size()), -1);
        // One word past the end mark: for a list of two cars, three words count as written.
        const uint32_t written_end = dr::kReactionList + 4 * static_cast<uint32_t>(list.size() + 1);
        for (uint32_t slot = 0; slot < 7; ++slot) {
            const uint32_t d = image.Driver(slot);
            for (uint32_t at = 0; at < ai_drivers::kDriverSize; at += 4) {
                // Skips A's words from its first AiOther record to the end mark. What the run does
                // within that span is not checked here, apart from the list read above.
                if (slot == kA && at >= dr::kOthers && at < written_end) continue;
                // Compared with the image the run was copied from. ASSERT stops at the first
                // changed word, so one stray write does not report the whole table.
                ASSERT_EQ(out.Read<uint32_t>(d + at), image.image().Read<uint32_t>(d + at))
                    << "driver " << slot << " +" << at;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, ReactToOthers, testing::ValuesIn(kReactCases), CaseName<ReactCase>);

// Single situations looked at through the record fields and frame words, which the list cases do
// not read. Each test changes the placed image first and then runs both forms on copies of it.
class ReactMeaning : public testing::Test {
protected:
    OthersImage image{ConstantSet::kPlausible};
    uint32_t a = 0;
    void SetUp() override {
        image.FillRecords();
        for (uint32_t slot = 0; slot < 7; ++slot) image.PlaceRacer({.slot = slot});
        // Three racers only, so the walk asks about slot 2 and then slot 3, skipping A in slot 1.
        image.ai().PlaceRace(std::vector<test_support::ai::RacerValues>{{.slot = 1}, {.slot = 2}, {.slot = 3}});
        image.image().Write<int32_t>(Word(0), 20);
        a = image.Driver(kA);
    }
    template <typename Check>
    void ForBothForms(Check check) {
        // Built once: the arguments are the same addresses for both forms. The check has to read
        // the run's image, since the fixture's own stays as it was before the call.
        const PPCContext entry = OthersImage::Entry(a, Word(0));
        for (const Form& form : {Translated(&ai_guest::AiDriver_ReactToOthers), NativeReactToOthers()})
            check(image.RunOne(entry, form));
    }
};

// 180 km/h is 50 m/s, 5/6 of a route step of 2 per tick of 1/60 s.
TEST_F(ReactMeaning, SpeedStepIsPassedInTheFrame) {
    // Replaces the 90 km/h that SetUp gave A.
    image.PlaceRacer({.slot = kA, .speed = 180.0f});
    ForBothForms([&](const OthersImage::Run& run) {
        // ReactToOthers hands the step on by address, in a word of its own frame. The frame starts
        // its size below the entry r1, and both forms have to leave the word at that same place.
        const float step = run.image.Read<float>(kEntryR1 - of::kReactToOthers + of::kSpeedStepWord);
        // A tolerance, because the step comes out of single-precision arithmetic and need not
        // equal the quotient to the last bit.
        EXPECT_NEAR(step, 50.0f / 60.0f / 2.0f, 1e-6f);
        EXPECT_EQ(run.image.Read<uint32_t>(kEntryR1 - of::kReactToOthers + of::kSlotWord), 3u);  // the last asked
    });
}

TEST_F(ReactMeaning, TargetCarsEntryAndBits) {
    // 0x000C is the bits of slots 2 and 3, so both other cars are targets.
    image.PlaceRacer({.slot = kA, .state = 3, .target_mask = 0x000C});
    image.WriteOther(image.Record(kA, 2), {.gap = 10.0f, .scale = 0.5f, .meet = 40});
    // 40 lies beyond the window of 30, so this car is met at entry 1 and not at 40 / 2 = 20.
    image.WriteOther(image.Record(kA, 3), {.gap = 40.0f, .scale = 0.5f, .meet = 40});
    ForBothForms([&](const OthersImage::Run& run) {
        EXPECT_EQ(run.image.Read<int16_t>(image.Record(kA, 2) + ot::kMeetEntry), 5);  // 10 over the step of 2
        EXPECT_EQ(run.image.Read<int16_t>(image.Record(kA, 3) + ot::kMeetEntry), 1);
        for (const uint32_t k : {2u, 3u}) {
            EXPECT_EQ(run.image.Read<uint16_t>(image.Record(kA, k) + ot::kReactionFlags), 1);
            // Both records started at 0.5, so 1.0 shows that the target car path resets the scale
            // as PlanReaction does.
            EXPECT_EQ(run.image.Read<float>(image.Record(kA, k) + ot::kReactionScale), 1.0f);
        }
    });
    // The second half starts from the placed image again and not from the results above, so the
    // entries of 40 written here are what the run finds.
    image.PlaceRacer({.slot = kA, .state = 2, .target_mask = 0x000C});
    image.WriteOther(image.Record(kA, 2), {.gap = -7.0f, .meet = 40});
    // Flags left from an earlier reaction, to show that they are cleared although the car is
    // otherwise left alone.
    image.WriteOther(image.Record(kA, 3), {.gap = 7.0f, .meet = 40, .reaction = 0x11});
    ForBothForms([&](const OthersImage::Run& run) {
        EXPECT_EQ(run.image.Read<int16_t>(image.Record(kA, 2) + ot::kMeetEntry), 3);  // 3.5 toward zero
        // State 2 marks its target with bit 0x4, where state 3 above used 0x1.
        EXPECT_EQ(run.image.Read<uint16_t>(image.Record(kA, 2) + ot::kReactionFlags), 4);
        // Behind: only the flags cleared; the entry keeps its older value.
        EXPECT_EQ(run.image.Read<int16_t>(image.Record(kA, 3) + ot::kMeetEntry), 40);
        EXPECT_EQ(run.image.Read<uint16_t>(image.Record(kA, 3) + ot::kReactionFlags), 0);
        // Slot 3 still has its old entry of 40 but no flag, and does not reach the list.
        EXPECT_EQ(run.image.Read<int32_t>(a + dr::kReactionList), 2);
        EXPECT_EQ(run.image.Read<int32_t>(a + dr::kReactionList + 4), -1);
    });
}

// The entry's low 16 bits are kept as they come: 40,000 entries ahead reads
// as -25,536, so the car is flagged but left off the list.
TEST_F(ReactMeaning, FlaggedCarWithANegativeEntryIsNotListed) {
    image.PlaceRacer({.slot = kA, .state = 2, .target_mask = 0x0004});
    // 80,000 over the route step of 2 is 40,000, and 40,000 - 65,536 = -25,536 when read as a
    // signed 16-bit entry.
    image.WriteOther(image.Record(kA, 2), {.gap = -80000.0f, .meet = 40});
    ForBothForms([&](const OthersImage::Run& run) {
        EXPECT_EQ(run.image.Read<int16_t>(image.Record(kA, 2) + ot::kMeetEntry), -25536);
        EXPECT_EQ(run.image.Read<uint16_t>(image.Record(kA, 2) + ot::kReactionFlags), 4);
        // Comparing with the limit alone would list this car, as -25,536 is below 20; a negative
        // entry has to be turned away separately.
        EXPECT_EQ(run.image.Read<int32_t>(a + dr::kReactionList), -1);
    });
}

// What the title did with a racer without a car: its slot -1 made A + 132
// the record, so these words changed. They are left alone now, and so is
// every word past the list with nine racers.
TEST_F(ReactMeaning, RacerWithoutACarAndNineRacersLeaveTheDriversWords) {
    // Skill 0 gives every car alongside its flag, so that all six others qualify and the list is
    // as long as it can get.
    image.PlaceRacer({.slot = kA, .skill14 = 0});
    image.WriteOther(image.Record(kA, 2), Alongside(-1.0f));
    image.ai().PlaceRace(std::vector<test_support::ai::RacerValues>{{.slot = -1},
                                                                    {.slot = 0},
                                                                    {.slot = 2},
                                                                    {.slot = 3},
                                                                    {.slot = 4},
                                                                    {.slot = 5},
                                                                    {.slot = 6},
                                                                    {.slot = 0},
                                                                    {.slot = 2}},
                         9);
    // The gaps run from -2 for slot 0 to -8 for slot 6, all at entry 1, so the order rests on the
    // tie rule alone.
    for (uint32_t k : {0u, 3u, 4u, 5u, 6u}) image.WriteOther(image.Record(kA, k), Alongside(-2.0f - k));
    const uint32_t guards[] = {dr::kLateralOffset,  dr::kHeadingError,   dr::kSteeringDemand, dr::kAlongOffset,
                               dr::kTargetIndex,    dr::kPassedByPlayer, dr::kGapToPlayer,    dr::kStuckCount,
                               dr::kTargetInCorner, dr::kParams};
    // Each guard word carries its own offset, so a word copied from one guarded field to another
    // shows as well as one overwritten.
    for (const uint32_t at : guards) image.image().Write<uint32_t>(a + at, 0x5EC00000u + at);
    ForBothForms([&](const OthersImage::Run& run) {
        for (const uint32_t at : guards) EXPECT_EQ(run.image.Read<uint32_t>(a + at), 0x5EC00000u + at) << at;
        // The car pointer is compared with its real value and gets no guard word, because the run
        // needs A's car.
        EXPECT_EQ(run.image.Read<uint32_t>(a + dr::kVehicle), AiImage::Vehicle(kA));
        // Six cars listed within the seven racer slots walked; the -1 ends them.
        EXPECT_EQ(run.image.Read<int32_t>(a + dr::kReactionList + 4 * 6), -1);
    });
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace others_test
