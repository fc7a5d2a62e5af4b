// Race::ChooseNextMode over its inputs: the race flags, the race data's
// set-up origin and race mode, the mode-12 word, the code of the save
// totals step and player 0's save words; and the totals step run once per
// race while no mode is chosen.
#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/race_data.h"
#include "support/log_file_capture.h"
#include "support/race_world.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::race_world::RaceWorld;
namespace rt = race_tasks;
namespace flag = rt::race_flag;

// Title addresses of the functions the choice calls. ChoiceWorld fakes all five, so a case sees
// which ran and in what order without their real effects.
constexpr uint32_t kAddRaceTotals = 0x82116588u;
constexpr uint32_t kEvaluateEntries = 0x821162B0u;
constexpr uint32_t kCondition6108 = 0x82111650u;
constexpr uint32_t kReleaseBuffer = 0x82292710u;
constexpr uint32_t kOverlaySet = 0x8209D038u;
constexpr uint32_t kOtherBits = 0x40000201u;  // race flags the choice never touches
// Also the value written to the save word before each case, so finding it afterwards means nothing
// was stored. It differs from kMinusOne, so a stored code of minus one would be noticed.
constexpr uint32_t kNone = 0xFFFFFFFEu;       // a save word the case does not expect written
constexpr uint32_t kNoCode = 0xEEEEu;         // the totals step must not run
constexpr uint32_t kMinusOne = 0xFFFFFFFFu;

// One row of inputs and the outcome expected from them. In the case names a number after RaceMode
// is the origin column and one after Kind is the kind column: RaceModeFiveKindSeven has origin 5
// and kind 7.
struct ChoiceCase {
    const char* name;
    uint32_t flags, origin, kind, mode_twelve_word;
    // These matter only once the totals step runs, which takes no interrupting flag, an origin
    // such as 1 or 7 that gives no mode by itself, and a kind other than 0 or 1. Kinds compare
    // unsigned, so minus one counts as above 1.
    uint32_t code, save_117368, save_6100;
    // Expected.
    uint32_t mode;  // 0: no change asked
    // Compared as a whole, so a missing, extra or reordered call fails the case.
    std::vector<std::string> calls;
    // A flag that decides the mode after the totals step is cleared and the other is kept: code 6
    // with both flags and a save word of 5 gives 9 and leaves kToModeFive. The two interrupting
    // flags stay set.
    uint32_t flags_after;
    // 1 in the cases that end in mode 4, and 0 in the others.
    uint32_t leave_to_four_word;
    // Holds the code in cases such as code 3, or code 6 with a non-zero word at 117368. Code minus
    // one and the codes that lead to mode 3 leave it alone.
    uint32_t save_120100;  // kNone: left as it was
    uint32_t next_words;   // 0: untouched, else the code whose eight words are written
};

// A race world with the choice's callees faked and its outputs filled with marker values. The
// fakes capture this, so the object must stay where it was built.
class ChoiceWorld {
public:
    ChoiceWorld() {
        // Reads the member code when it runs, not when the fake is set up, so a test can change
        // the answer between ticks. Putting it in r3 returns it to the choice.
        world.Fake(kAddRaceTotals, "SaveData::AddRaceTotals", [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), world.Save(0)) << "player 0's save";
            ctx.r3 = code;
        });
        world.Fake(kEvaluateEntries, "Entries56::EvaluateAll",
                   [this](PPCContext& ctx, uint8_t*) { EXPECT_EQ(static_cast<uint32_t>(ctx.r3), world.Save(0)); });
        world.Fake(kCondition6108, "SaveData::ConditionForWord6108",
                   [this](PPCContext& ctx, uint8_t*) { EXPECT_EQ(static_cast<uint32_t>(ctx.r3), world.Save(0)); });
        world.Fake(kReleaseBuffer, "Leaderboards::ReleaseBuffer");
        world.Fake(kOverlaySet, "OverlayQuads::Set", [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3),
                      test_support::physics::TitleWordValue(rt::kFallingFadeLength, test_support::physics::ConstantSet::kScrambled));
            // The OR is zero only if all four registers are, so one check covers them.
            EXPECT_EQ(static_cast<uint32_t>(ctx.r4 | ctx.r5 | ctx.r6 | ctx.r7), 0u) << "black, slot 0";
        });
        world.Write<uint32_t>(world.Save(120100), kNone);
        world.Write<uint32_t>(rt::kLeaveToModeFourWord, 0);
        // Eight different markers, 0xAAAA0000 to 0xAAAA0007, none of which the choice is expected
        // to write.
        for (uint32_t i = 0; i < 8; ++i) world.Write<uint32_t>(rt::kNextModeWords + 4 * i, 0xAAAA0000u + i);
    }
    RaceWorld world;
    uint32_t code = kNoCode;
};

// One test per row below. The first rows pin the precedence: the interrupting flags win over the
// origin, the origin over the kind, and only what is left over reaches the totals step and its
// code.
class ModeChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ModeChoice, ChoosesTheModeWithItsSideEffects) {
    const ChoiceCase& c = GetParam();
    ChoiceWorld w;
    RaceWorld& world = w.world;
    w.code = c.code;
    // The extra bits go in here and are expected back below, so a choice that wrote the whole
    // flags word instead of clearing one bit would fail.
    world.SetRaceFlags(c.flags | kOtherBits);
    world.SetSetupOrigin(c.origin);
    world.SetRaceMode(c.kind);
    world.Write<uint32_t>(rt::kModeTwelveWord, c.mode_twelve_word);
    world.Write<uint32_t>(world.Save(117368), c.save_117368);
    world.Write<uint32_t>(world.Save(6100), c.save_6100);
    // Seeded with non-zero bytes so that writes show. Only the top byte, 01, may change; 020304
    // must survive.
    world.Write<uint32_t>(test_support::race_world::kResult, 0x01020304u);
    world.Write<uint32_t>(test_support::race_world::kResult + 4, 0x55u);

    world.Call(&sub_82150E00, {test_support::race_world::kResult});

    EXPECT_EQ(world.ChangeAsked(), c.mode != 0);
    EXPECT_EQ(world.NextMode(), c.mode);
    EXPECT_EQ(world.Read<uint32_t>(test_support::race_world::kResult) & 0x00FFFFFFu, 0x020304u)
        << "only the flag byte of the first word";
    EXPECT_EQ(world.CallNames(), c.calls);
    EXPECT_EQ(world.RaceFlags(), c.flags_after | kOtherBits);
    EXPECT_EQ(world.Read<uint32_t>(rt::kLeaveToModeFourWord), c.leave_to_four_word);
    EXPECT_EQ(world.Read<uint32_t>(world.Save(120100)), c.save_120100);
    std::vector<uint32_t> words(8);
    for (uint32_t i = 0; i < 8; ++i) words[i] = world.Read<uint32_t>(rt::kNextModeWords + 4 * i);
    // The first two words follow the code, 6 and 7 or 8 and 9; the other six are the same for
    // both.
    if (c.next_words == 6) {
        EXPECT_EQ(words, (std::vector<uint32_t>{6, 7, 11, 11, 11, 9, 1, 0}));
    } else if (c.next_words == 8) {
        EXPECT_EQ(words, (std::vector<uint32_t>{8, 9, 11, 11, 11, 9, 1, 0}));
    } else {
        // Only the first word is looked at, which is enough because a written set starts with 6 or
        // 8.
        EXPECT_EQ(words[0], 0xAAAA0000u) << "untouched";
    }
}

// The call lists of cases that reach the totals step. The condition call is added when kToModeFive
// decides the mode, and the fade with the entries' evaluation when code 6 or 8 leads to mode 3.
const std::vector<std::string> kTotals = {"SaveData::AddRaceTotals"};
const std::vector<std::string> kTotalsCondition = {"SaveData::AddRaceTotals", "SaveData::ConditionForWord6108"};
const std::vector<std::string> kTotalsFade = {"SaveData::AddRaceTotals", "OverlayQuads::Set", "Entries56::EvaluateAll"};
// The four flags that can steer the choice. With all of them set the answer is 4; without
// kInterruptedToFour it is 12.
constexpr uint32_t kAll = flag::kInterruptedToFour | flag::kInterruptedToTwelve | flag::kToModeNine | flag::kToModeFive;

// name, flags, origin, kind, word 12, code, +117368, +6100 ->
// mode, calls, flags after, mode-4 word, +120100, next words.
INSTANTIATE_TEST_SUITE_P(
    Rows, ModeChoice,
    testing::Values(
        ChoiceCase{"FlagInterruptedToFourWinsOverEverything", kAll, 0, 0, 1, kNoCode, 0, 0, 4, {}, kAll, 1, kNone, 0},
        ChoiceCase{"FlagInterruptedToTwelveWinsOverTheRest", kAll & ~flag::kInterruptedToFour, 0, 0, 0, kNoCode, 0, 0,
                   12, {"Leaderboards::ReleaseBuffer"}, kAll & ~flag::kInterruptedToFour, 0, kNone, 0},
        ChoiceCase{"RaceModeZeroFadesAndLeavesToFour", 0, 0, 7, 1, kNoCode, 0, 0, 4, {"OverlayQuads::Set"}, 0, 1, kNone, 0},
        ChoiceCase{"RaceModeTwoGivesSix", flag::kToModeNine, 2, 7, 1, kNoCode, 0, 0, 6, {}, flag::kToModeNine, 0, kNone, 0},
        ChoiceCase{"RaceModeThreeGivesSeven", 0, 3, 0, 0, kNoCode, 0, 0, 7, {}, 0, 0, kNone, 0},
        ChoiceCase{"RaceModeFourGivesEight", 0, 4, 0, 0, kNoCode, 0, 0, 8, {}, 0, 0, kNone, 0},
        ChoiceCase{"RaceModeFiveKindSevenWithTheWordGivesTwelve", 0, 5, 7, 1, kNoCode, 0, 0, 12, {}, 0, 0, kNone, 0},
        ChoiceCase{"RaceModeFiveKindSevenWithoutTheWordGivesTen", 0, 5, 7, 0, kNoCode, 0, 0, 10, {}, 0, 0, kNone, 0},
        ChoiceCase{"RaceModeFiveOtherKindWithTheWordGivesTen", 0, 5, 6, 0x80000000u, kNoCode, 0, 0, 10, {}, 0, 0, kNone, 0},
        ChoiceCase{"RaceModeSixGivesTwelve", 0, 6, 0, 0, kNoCode, 0, 0, 12, {}, 0, 0, kNone, 0},
        ChoiceCase{"OtherRaceModeKindZeroGivesTwo", 0, 1, 0, 0, kNoCode, 0, 0, 2, {}, 0, 0, kNone, 0},
        ChoiceCase{"OtherRaceModeKindOneGivesTwo", 0, 7, 1, 0, kNoCode, 0, 0, 2, {}, 0, 0, kNone, 0},
        ChoiceCase{"KindMinusOneIsAboveOneAndTakesTheTotalsStep", 0, 1, kMinusOne, 0, 3, 0, 0, 9, kTotals, 0, 0, 3, 0},
        ChoiceCase{"CodeSixWithNoSaveWordGivesThreeAndItsWords", 0, 1, 2, 0, 6, 0, 0, 3, kTotalsFade, 0, 0, kNone, 6},
        ChoiceCase{"CodeEightGivesThreeAndItsWordsWhateverTheSaveWord", 0, 1, 2, 0, 8, 5, 0, 3, kTotalsFade, 0, 0, kNone,
                   8},
        ChoiceCase{"CodeSixWithTheSaveWordAndFlagEightGivesNine", flag::kToModeNine | flag::kToModeFive, 1, 3, 0, 6, 5, 0,
                   9, kTotals, flag::kToModeFive, 0, 6, 0},
        ChoiceCase{"CodeSixWithTheSaveWordAndFlagSixteenGivesFive", flag::kToModeFive, 1, 3, 0, 6, 5, 0, 5,
                   kTotalsCondition, 0, 0, 6, 0},
        ChoiceCase{"CodeSixWithTheSaveWordAndNoFlagChoosesNothing", 0, 1, 3, 0, 6, 5, 0, 0, kTotals, 0, 0, 6, 0},
        ChoiceCase{"CodeMinusOneFlagEightRaceModeOneSaveOneGivesTwo", flag::kToModeNine, 1, 2, 0, kMinusOne, 0, 1, 2,
                   kTotals, 0, 0, kNone, 0},
        ChoiceCase{"CodeMinusOneFlagEightSaveAThousandGivesNine", flag::kToModeNine, 1, 2, 0, kMinusOne, 0, 1000, 9,
                   kTotals, 0, 0, kNone, 0},
        ChoiceCase{"CodeMinusOneFlagEightSaveAThousandAndOneGivesNine", flag::kToModeNine, 1, 2, 0, kMinusOne, 0, 1001,
                   9, kTotals, 0, 0, kNone, 0},
        ChoiceCase{"CodeMinusOneFlagEightOtherRaceModeGivesNine", flag::kToModeNine | flag::kToModeFive, 7, 2, 0,
                   kMinusOne, 0, 1, 9, kTotals, flag::kToModeFive, 0, kNone, 0},
        ChoiceCase{"CodeMinusOneFlagSixteenGivesFive", flag::kToModeFive, 1, 2, 0, kMinusOne, 0, 0, 5, kTotalsCondition,
                   0, 0, kNone, 0},
        ChoiceCase{"CodeMinusOneNoFlagGivesNine", 0, 1, 2, 0, kMinusOne, 7, 0, 9, kTotals, 0, 0, kNone, 0},
        ChoiceCase{"OtherCodeWithNoSaveWordGivesNineAndStoresTheCode", flag::kToModeFive, 1, 2, 0, 3, 0, 0, 9, kTotals,
                   flag::kToModeFive, 0, 3, 0},
        ChoiceCase{"OtherCodeWithTheSaveWordAndFlagSixteenGivesFive", flag::kToModeFive, 1, 2, 0, 3, 1, 0, 5,
                   kTotalsCondition, 0, 0, 3, 0},
        ChoiceCase{"OtherCodeWithTheSaveWordAndNoFlagChoosesNothing", 0, 1, 2, 0, 0, 1, 0, 0, kTotals, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The tick that finds the race start closed runs the choice.
class ModeChoiceWaiting : public testing::Test {
protected:
    // Sets up a race that ends without a next mode: origin 1 and kind 2 lead to the totals step,
    // and code 3 with a non-zero word at 117368 and no flag chooses nothing. State 35 of the race
    // start is what makes a tick run the choice at all.
    ModeChoiceWaiting() {
        RaceWorld& world = w_.world;
        world.FillTaskList();
        world.SetUpdates(1);
        world.Fake(0x82293460u, "Leaderboards::Tick");
        world.SetState(rt::kRaceStart, 35);
        world.SetSetupOrigin(1);
        world.SetRaceMode(2);
        // Must be 0 here: with kToModeFive set the same inputs would give mode 5 on the first
        // tick.
        world.SetRaceFlags(0);
        world.Write<uint32_t>(world.Save(117368), 1);
        w_.code = 3;
    }
    // Counts over the whole trace, which the tests below do not clear, so the figure adds up
    // across their ticks.
    size_t TotalsRuns() const {
        size_t n = 0;
        for (const std::string& name : w_.world.CallNames()) n += name == "SaveData::AddRaceTotals";
        return n;
    }
    ChoiceWorld w_;
};

TEST_F(ModeChoiceWaiting, TwoTicksWithNoModeChosenRunTheTotalsOnceAndLogOnce) {
    test_support::LogFileCapture log;
    // Tick answers 0 while no mode is chosen. The first tick runs the step and the second repeats
    // the choice with the code kept from it, so saves are not added to twice.
    EXPECT_EQ(w_.world.Tick(2), 0u);
    EXPECT_EQ(TotalsRuns(), 1u);
    EXPECT_EQ(w_.world.Read<uint32_t>(w_.world.Save(120100)), 3u);
    EXPECT_EQ(test_support::Occurrences(log.Text(), "race: no next mode chosen (code 3), waiting"), 1u) << log.Text();
}

TEST_F(ModeChoiceWaiting, TheRepeatedChoiceStillTakesAFlagSetLaterWithTheKeptCode) {
    EXPECT_EQ(w_.world.Tick(2), 0u);
    w_.code = 6;  // a second run of the step would answer differently
    w_.world.SetRaceFlags(flag::kToModeFive);
    // The kept code 3 with the new flag gives 5. Had the step run again, the count would be 2 and
    // the save word would hold 6.
    EXPECT_EQ(w_.world.Tick(), 5u);
    EXPECT_EQ(TotalsRuns(), 1u);
    EXPECT_EQ(w_.world.Read<uint32_t>(w_.world.Save(120100)), 3u) << "the kept code";
}

// The kept code belongs to one race and not to its address. If it outlived the build, the second
// race would reuse the first one's code and its totals would never be added.
TEST_F(ModeChoiceWaiting, ANewRaceBuiltAtTheSameAddressRunsTheTotalsAgain) {
    RaceWorld& world = w_.world;
    EXPECT_EQ(world.Tick(2), 0u);
    // The build calls the registrations and the transition, so they are faked before it, as in the
    // build tests.
    world.QuietBuiltModules();
    world.Fake(rt::fn::kRaceStartRegister, "RaceStart::Register");
    world.Fake(rt::fn::kRaceRulesRegister, "RaceRules::Register");
    world.Fake(0x822478D0u, "Transition::Show");
    world.Call(&sub_82151D20, {world.mode()});
    world.SetState(rt::kRaceStart, 35);
    EXPECT_EQ(world.Tick(), 0u);
    // One run for each race: the count still includes the first race's.
    EXPECT_EQ(TotalsRuns(), 2u);
}

// Keeping the code is tied to the tick. Calls made straight to the choice share nothing, so two of
// them add the totals twice.
TEST_F(ModeChoiceWaiting, AChoiceOutsideATickRunsTheTotalsEachTime) {
    RaceWorld& world = w_.world;
    world.Call(&sub_82150E00, {test_support::race_world::kResult});
    world.Call(&sub_82150E00, {test_support::race_world::kResult});
    EXPECT_EQ(TotalsRuns(), 2u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
