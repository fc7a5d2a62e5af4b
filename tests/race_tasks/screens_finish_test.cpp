// RaceMenus::FinishRace, FinishSplitScreen and FinishStage: which result
// screen opens with what, the post-race menu's kind and flag, the restored
// race's way round the screens, and a race end without a racer record.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "race_end_record.h"
#include "screens_fixture.h"
#include "support/log_file_capture.h"

// Runs the race-end functions for a race, a split screen, a stage and a day on guest memory filled
// by the fixtures, and checks which screens they open, in what order and with which arguments. The
// screens are recording fakes; where one receives a pointer to a block of words, Blocks copies the
// block at the call. The first fixtures supply a racer record and vary the finish words, the stage
// status and the restored bit. NoRacerRecord takes the record away and checks that its words count
// as 0, that guest page zero is not written, and that a global counter goes up with each such race
// end.
PPC_FUNC(sub_8216D270);
PPC_FUNC(sub_8216D328);
PPC_FUNC(sub_8216D7B8);
PPC_FUNC(sub_8216E150);

namespace screens_test {
namespace {
namespace QEL_TEST_UNIT {

using Call3 = std::array<uint32_t, 3>;
// Where the tests place the progress data. The guest finds it through the pointer word at
// kProgressWord, so both the pointer and the place behind it have to be written before a run.
constexpr uint32_t kProgress = 0x4B700000u;
constexpr uint32_t kProgressWord = 0x826D82E8u;

// The words a screen fake's r4 points to, copied when it was called.
class Blocks {
public:
    // Puts a fake at address that reads the given number of big-endian words from r4 on; 5 words
    // cover r4 to r4 + 19. The copy is made during the call because the caller may reuse that
    // memory afterwards. The fake holds this, so the object must stay in place for as long as the
    // guest can still call the function.
    void Keep(ScreensWorld& s, uint32_t address, const std::string& name, uint32_t words) {
        s.world.FakeBody(address, name, [this, words](PPCContext& ctx, uint8_t* base) {
            std::vector<uint32_t> block;
            for (uint32_t w = 0; w < words; ++w)
                block.push_back(guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r4) + 4 * w));
            kept.push_back(block);
        });
    }
    std::vector<std::vector<uint32_t>> kept;
};

class FinishRace : public ::testing::Test {
protected:
    // Every source gets a different value, so a word taken from the wrong place or put in the
    // wrong slot shows in the comparison.
    FinishRace() {
        s.world.Write<uint32_t>(kProgressWord, kProgress);
        s.world.Write<uint32_t>(kProgress + kProgressPlace0, 2);
        s.world.Write<uint32_t>(s.world.RaceData(60), 0x1234u);
        s.RecordWord(rec::kRaceTime, 98765);
        s.RecordWord(rec::kWord3892, 4321);
        blocks.Keep(s, calls::kRaceResultOpen, "RaceResult::Open", 5);
    }
    ScreensWorld s;
    Blocks blocks;
};

TEST_F(FinishRace, TheResultScreenGetsTimePlaceAndCarWordThenTheMenuOpens) {
    s.SetFinish(1, 1);
    s.Run(&sub_8216D270, 1);
    ASSERT_EQ(blocks.kept.size(), 1u);
    // After the leading 1 come the record's race time and its word 3,892, then the race data's
    // word at 60, and last the place from the progress data.
    EXPECT_EQ(blocks.kept[0], (std::vector<uint32_t>{1, 98765, 4321, 0x1234u, 2}));
    EXPECT_EQ(s.CallsOf("RaceResult::Open")[0][0], kRaceResult);
    EXPECT_EQ(s.CallsOf("PostRaceMenu::Open"), (std::vector<Call3>{{kPostRaceMenu, 4, 0}}));
    EXPECT_EQ(s.CallNames(), (std::vector<std::string>{"RaceResult::Open", "PostRaceMenu::Open"}));
}

// The argument picks the menu's kind, 4 for 1 and 5 for 0, while a first finish word of 3 sets the
// menu's own flag. The two vary independently.
TEST_F(FinishRace, WithoutTheFlagTheMenuIsKindFiveAndFinishWordThreeFlagsIt) {
    s.SetFinish(3, 2);
    s.Run(&sub_8216D270, 0);
    EXPECT_EQ(s.CallsOf("PostRaceMenu::Open"), (std::vector<Call3>{{kPostRaceMenu, 5, 1}}));
}

// The argument is 1 as in the first test, so the missing result screen is due to the restored bit
// alone.
TEST_F(FinishRace, ARestoredRaceOpensOnlyTheMenu) {
    s.SetFinish(1, 1);
    s.SetRestored(true);
    s.Run(&sub_8216D270, 1);
    EXPECT_EQ(s.CallNames(), (std::vector<std::string>{"PostRaceMenu::Open"}));
}

// The split screen's winner: who the gauges bind to and the movie's m.
struct SplitCase {
    const char* name;
    uint32_t result;
    bool binds;
    uint32_t racer, m;
};

class FinishSplitScreen : public ::testing::TestWithParam<SplitCase> {
protected:
    ScreensWorld s;
};

TEST_P(FinishSplitScreen, TheResultBindsTheGaugesAndPicksTheMovie) {
    const SplitCase& c = GetParam();
    s.SetFinish(1, c.result);
    s.Run(&sub_8216D328);
    // Built in call order, with the binding between the HUD's set-up and the movie, so a binding
    // that comes too late fails too.
    std::vector<std::string> expected = {"RaceHud::ResultsSetUp"};
    if (c.binds) expected.push_back("RaceHud::BindRacer");
    expected.insert(expected.end(), {"RaceResultsScreen::OpenMovie8", "PostRaceMenu::Open"});
    EXPECT_EQ(s.CallNames(), expected);
    EXPECT_EQ(s.CallsOf("RaceHud::ResultsSetUp")[0][0], kUi + ui::kSplitHud);
    if (c.binds) {
        EXPECT_EQ(s.CallsOf("RaceHud::BindRacer")[0][0], kUi + ui::kGaugesHolder);
        EXPECT_EQ(s.CallsOf("RaceHud::BindRacer")[0][1], c.racer);
    }
    EXPECT_EQ(s.CallsOf("RaceResultsScreen::OpenMovie8"), (std::vector<Call3>{{kMovie8Result, c.m, 0}}));
    EXPECT_EQ(s.CallsOf("PostRaceMenu::Open"), (std::vector<Call3>{{kPostRaceMenu, 6, 0}}));
}

// Result 1 gives racer 0 and m 0, result 2 gives racer 1 and m 1, and a draw, 3, binds racer 0 but
// plays m 2. Results 0 and 7 bind nobody and fall back to m 0, the same movie as a win for player
// one.
INSTANTIATE_TEST_SUITE_P(Results, FinishSplitScreen,
                         ::testing::Values(SplitCase{"PlayerOneWins", 1, true, 0, 0},
                                           SplitCase{"PlayerTwoWins", 2, true, 1, 1},
                                           SplitCase{"ADrawBindsPlayerOne", 3, true, 0, 2},
                                           SplitCase{"NoResultBindsNobody", 0, false, 0, 0},
                                           SplitCase{"AnUnknownResultBindsNobody", 7, false, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Restoring skips the HUD set-up and the movie, yet the finish word 3 still reaches the menu as
// its flag.
TEST(FinishSplitScreenRestored, ARestoredRaceOpensOnlyTheFlaggedMenu) {
    ScreensWorld s;
    s.SetFinish(3, 1);
    s.SetRestored(true);
    s.Run(&sub_8216D328);
    EXPECT_EQ(s.CallNames(), (std::vector<std::string>{"PostRaceMenu::Open"}));
    EXPECT_EQ(s.CallsOf("PostRaceMenu::Open"), (std::vector<Call3>{{kPostRaceMenu, 6, 1}}));
}

// The stage's end by its status, the player's second-racer bit and result.
struct StageCase {
    const char* name;
    uint32_t status;
    bool second_racer;
    uint32_t result;
    bool restored;
    // An empty list means that the movie must not be opened at all.
    std::vector<Call3> movie8;  // r3, r4, r5
    bool stage_results;
};

class FinishStage : public ::testing::TestWithParam<StageCase> {
protected:
    FinishStage() {
        // Racer slot 0's car entry is 2: its flags word (its +3,888) is the race
        // data's word at 3,936 x 3.
        s.world.Write<uint32_t>(kSlot0Entry + 24, 2);
        blocks.Keep(s, calls::kStageResultsOpen, "RaceResultsScreen::Open", 4);
    }
    ScreensWorld s;
    Blocks blocks;
};

TEST_P(FinishStage, TheStatusChoosesTheScreens) {
    const StageCase& c = GetParam();
    // Only bit 0x40000 differs in meaning. The true case sets few other bits and the false case
    // sets all the others, so testing a wrong bit or the whole word for non-zero gives the wrong
    // movie.
    s.world.Write<uint32_t>(s.world.RaceData(3936 * 3), c.second_racer ? 0x40000u | 0x5u : 0xFFFBFFFFu);
    // The word 3,888 further on says the opposite, so reading it shows.
    s.world.Write<uint32_t>(s.world.RaceData(3936 * 3 + 3888), c.second_racer ? 0xFFFBFFFFu : 0x40000u);
    s.RecordWord(rec::kStageStatus, c.status);
    s.SetFinish(1, c.result);
    s.RecordWord(rec::kRaceTime, 5555);
    s.RecordWord(rec::kRacerKey, 6);
    s.SetRestored(c.restored);
    s.Run(&sub_8216D7B8);
    EXPECT_EQ(s.CallsOf("RaceResultsScreen::OpenMovie8"), c.movie8);
    if (c.stage_results) {
        // Word 1 is the race time and word 3 the racer key; the other two words are copied but not
        // compared.
        ASSERT_EQ(blocks.kept.size(), 1u);
        EXPECT_EQ(blocks.kept[0][1], 5555u);
        EXPECT_EQ(blocks.kept[0][3], 6u);
        EXPECT_EQ(s.CallsOf("RaceResultsScreen::Open")[0][0], kStageResults);
    } else {
        EXPECT_TRUE(blocks.kept.empty());
    }
    EXPECT_TRUE(s.CallsOf("PostRaceMenu::Open").empty());
}

// With status 0 or 2 the movie depends on result and racer together: a win gives 0 for the first
// racer and 1 for the second, a loss the reverse, a draw 2 and no result 0, all with r5 at 1.
// Statuses 1 and 3 pass 2 in r5 and open the stage results too. A restored race drops the movie
// but keeps the stage results.
INSTANTIATE_TEST_SUITE_P(
    Statuses, FinishStage,
    ::testing::Values(
        StageCase{"AWinAsTheFirstRacerIsZero", 0, false, 1, false, {{kMovie8Result, 0, 1}}, false},
        StageCase{"AWinAsTheSecondRacerIsOne", 2, true, 1, false, {{kMovie8Result, 1, 1}}, false},
        StageCase{"ALossAsTheFirstRacerIsOne", 0, false, 2, false, {{kMovie8Result, 1, 1}}, false},
        StageCase{"ALossAsTheSecondRacerIsZero", 2, true, 2, false, {{kMovie8Result, 0, 1}}, false},
        StageCase{"ADrawIsTwo", 0, true, 3, false, {{kMovie8Result, 2, 1}}, false},
        StageCase{"NoResultIsZero", 0, true, 0, false, {{kMovie8Result, 0, 1}}, false},
        StageCase{"StatusOneOpensBoth", 1, false, 1, false, {{kMovie8Result, 0, 2}}, true},
        StageCase{"StatusThreeOpensBoth", 3, true, 2, false, {{kMovie8Result, 0, 2}}, true},
        StageCase{"ARestoredStatusOneOpensOnlyTheStageResults", 1, false, 1, true, {}, true},
        StageCase{"ARestoredStatusZeroOpensNothing", 0, false, 1, true, {}, false},
        StageCase{"StatusFourOpensNothing", 4, false, 1, false, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A restored race (flag 0x80) whose record was not stored reaches the end
// with no racer record: the record's words read as 0, never guest 0 on.
class NoRacerRecord : public ::testing::Test {
protected:
    NoRacerRecord() {
        s.world.SetRaceFlags(0x80);
        s.SetRecords(0);
        s.world.Write<uint32_t>(kProgressWord, kProgress);
        s.world.Write<uint32_t>(kProgress + kProgressPlace0, 3);
        s.world.Write<uint32_t>(s.world.RaceData(60), 0x77u);
        s.SetStages(3, 0, 0);
        // The counter is global and may already have been raised by earlier tests in the same
        // process, so the tests compare against this starting value.
        missing_before = race_end_record::g_missing.load();
    }
    // A read or write through a zero record pointer would use these low addresses. The loop covers
    // the whole size of a record and catches the writes.
    void ExpectPageZeroKept() const {
        for (uint32_t offset = 0; offset < rec::kSize; ++offset)
            ASSERT_EQ(s.world.Read<uint8_t>(offset), kPageZeroByte) << offset;
    }
    ScreensWorld s;
    uint32_t missing_before = 0;
};

TEST_F(NoRacerRecord, FinishRaceOpensTheResultWithZeroWords) {
    Blocks blocks;
    blocks.Keep(s, calls::kRaceResultOpen, "RaceResult::Open", 5);
    s.Run(&sub_8216D270, 1);
    ASSERT_EQ(blocks.kept.size(), 1u);
    // Only the two words from the record turn to 0. The race data's 0x77 and the place 3 have
    // their own sources and still arrive.
    EXPECT_EQ(blocks.kept[0], (std::vector<uint32_t>{1, 0, 0, 0x77u, 3}));
    EXPECT_EQ(s.CallsOf("PostRaceMenu::Open"), (std::vector<Call3>{{kPostRaceMenu, 4, 0}}));
    EXPECT_EQ(race_end_record::g_missing.load(), missing_before + 1);
    ExpectPageZeroKept();
}

TEST_F(NoRacerRecord, FinishDayReportsNothingWonAndCreditsOnlyTheZeroValue) {
    s.SetRace(1, 2);
    s.SetDayCounter(20);
    s.SetSaveWord(sv::kReportTotal, 300);
    s.KeepReport();
    s.Run(&sub_8216E150);
    EXPECT_EQ(s.ReportWord(dr::kResultCode), 0u);
    EXPECT_EQ(s.ReportInt(dr::kItemPoints), 0);
    EXPECT_EQ(s.ReportInt(dr::kPrize), 0);
    EXPECT_EQ(s.ReportInt(dr::kMultiplied), 0);
    // ReportWord returns the raw word, so the float is compared by its bit pattern.
    EXPECT_EQ(s.ReportWord(dr::kValue), std::bit_cast<uint32_t>(-0.03125f));  // an empty list's value
    EXPECT_EQ(s.ReportWord(dr::kPairCount), 0u);
    EXPECT_EQ(s.SaveWord(sv::kReportTotal), 300u);
    // No result 1: a next stage does not make it kind 3.
    EXPECT_EQ(s.CallsOf("PostRaceMenu::Open"), (std::vector<Call3>{{kPostRaceMenu, 0, 0}}));
    EXPECT_EQ(race_end_record::g_missing.load(), missing_before + 1);
    ExpectPageZeroKept();
}

TEST_F(NoRacerRecord, OnlyTheFirstRaceEndWithoutARecordWritesTheErrorLine) {
    // Only a count that starts at 0 produces the error line; without this reset an earlier test
    // could have used it up. The expectation at the end is therefore the plain number 2.
    race_end_record::g_missing = 0;
    test_support::LogFileCapture log;
    s.Run(&sub_8216D7B8);
    s.Run(&sub_8216D7B8);
    const std::string text = log.Text();
    const std::string line =
        "RaceMenus::FinishStage: the race ended without a racer record; its words read as 0";
    const size_t first = text.find(line);
    ASSERT_NE(first, std::string::npos) << text;
    // The search restarts one character after the first hit, so a second copy of the line from the
    // second run would be found. The next check looks for the shorter phrase, which would also
    // match a line naming another function.
    EXPECT_EQ(text.find(line, first + 1), std::string::npos) << text;
    EXPECT_EQ(text.find("without a racer record", first + line.size()), std::string::npos) << text;
    EXPECT_EQ(race_end_record::g_missing.load(), 2u);
}

// With status and result at 0 both ends behave as in the no-result cases above: the stage opens
// movie 0 with r5 at 1, and the split screen binds no racer.
TEST_F(NoRacerRecord, TheStageAndSplitScreenEndsReadStatusAndResultAsZero) {
    s.Run(&sub_8216D7B8);
    EXPECT_EQ(s.CallsOf("RaceResultsScreen::OpenMovie8"), (std::vector<Call3>{{kMovie8Result, 0, 1}}));
    // Cleared between the two runs so that the exact list below holds the split screen's calls
    // only. The counter is not reset and rises by 2.
    s.world.ClearTrace();
    s.Run(&sub_8216D328);
    EXPECT_EQ(s.CallNames(), (std::vector<std::string>{"RaceHud::ResultsSetUp", "RaceResultsScreen::OpenMovie8",
                                                        "PostRaceMenu::Open"}));
    EXPECT_EQ(race_end_record::g_missing.load(), missing_before + 2);
    ExpectPageZeroKept();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace screens_test
