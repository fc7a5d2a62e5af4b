// RaceMenus::FinishDay: the day report block it hands to the day report
// screen, the day's total credited through the save-progress translations,
// and the post-race menu's kind. The expected blocks are worked out by hand
// from the scrambled title words: K30 1.0625, K34 -0.03125, 0x82001BE0
// -0.9375, 0x82001FD8 0.4375, and the multipliers 0x820021E8 2.125,
// 0x82002CF0 1.8447265625, 0x820027A8 1.4375, 0x820029F0 0.828125,
// 0x820029D4 0.6875, 0x82002CB0 1.375.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "screens_fixture.h"

PPC_FUNC(sub_8216E150);

namespace screens_test {
namespace {
namespace QEL_TEST_UNIT {

uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }
uint32_t Int(int32_t value) { return static_cast<uint32_t>(value); }

// The whole day report block, written out as its 42 big-endian words.
using ReportBlock = std::vector<uint32_t>;

class DayReport : public ::testing::Test {
protected:
    DayReport() {
        s.SetRace(1, 2);
        s.SetModule(1);
        s.KeepReport();
    }

    // Two opponents and an empty one: item 399 (class 3, level 4, marked
    // with +0 and +4 clear: 10 x 3 x 5 x 3 = 450 points, bonus 100,000), item
    // 120 (class 1, level 0, not marked: 20 points, no bonus) and none (-1).
    void ThreeOpponents() {
        s.SetOpponents({{399, 3, 4, {0, 1, 0}}, {120, 1, 0, {0, 0, 0}}, {0xFFFFFFFFu, 0, 0, {0, 0, 0}}});
    }

    std::array<uint32_t, 3> MenuOpen() const {
        const auto opens = s.CallsOf("PostRaceMenu::Open");
        EXPECT_EQ(opens.size(), 1u);
        return opens.empty() ? std::array<uint32_t, 3>{} : opens.front();
    }

    // Compares every word of the block DayReport::Open received.
    void ExpectReport(const ReportBlock& expected) const {
        ASSERT_EQ(expected.size() * 4, dr::kSize) << "the expected block is not written out in full";
        for (uint32_t word = 0; word < expected.size(); ++word) {
            EXPECT_EQ(s.ReportWord(word * 4), expected[word]) << "day report word +" << word * 4;
        }
    }

    ScreensWorld s;
};

TEST_F(DayReport, AWonRaceCountsItemPointsPrizeBonusMultiplierValueAndPairs) {
    s.SetFinish(1, 1);
    ThreeOpponents();
    s.RecordFloat(rec::kDistance, 40000.0f);           // 17,500 -> prize 17
    s.SetDayCounter(20);                               // m = 2.125
    s.SetList(3, 100.0f, {40.0f, -0.03125f, 7.0f});    // two pairs; the zero word's entry becomes K30
    s.SetSaveWord(sv::kReportTotal, 1000);
    s.SetSaveWord(sv::kDayTotal, 5);
    s.SetSaveWord(sv::kCappedTotal, 2000);
    s.SetStages(3, 0, 0);

    s.Run(&sub_8216E150);

    ExpectReport({
        0,               // result code
        Int(470),        // item points: 450 + 20
        Int(17),         // prize
        Bits(2.125f),    // multiplier
        Int(1034),       // 2.125 x 487 = 1034.875
        Int(100000),     // bonus
        Bits(100.0f),    // value
        Int(-93),        // -93.75 toward zero
        Bits(40.0f), Int(-37),    // -37.5
        Bits(1.0625f), Int(0),    // -0.99609375; the third entry is not a pair
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        2,               // pair count
        1000,            // the total before the day
    });
    // t = 1034 - 93 + 100,000 - 37 + 0 = 100,904.
    EXPECT_EQ(s.SaveWord(sv::kReportTotal), 101904u);
    EXPECT_EQ(s.SaveWord(sv::kDayTotal), 100909u);
    EXPECT_EQ(s.SaveWord(sv::kCappedTotal), 102904u);
    EXPECT_EQ(s.CallsOf("DayReport::Open").front()[0], kDayReport);
    EXPECT_EQ(MenuOpen(), (std::array<uint32_t, 3>{kPostRaceMenu, 3, 0}));  // a next stage and a win
}

TEST_F(DayReport, ASecondPlaceHasNoItemsPrizeOrBonusButItsValueCounts) {
    s.SetFinish(1, 2);
    ThreeOpponents();
    s.RecordFloat(rec::kDistance, 40000.0f);
    s.SetDayCounter(15);                  // m = 1.8447265625
    s.SetList(1, 64.0f, {5.0f});          // one entry: no pairs
    s.SetSaveWord(sv::kReportTotal, 500);
    s.SetSaveWord(sv::kDayTotal, 100);
    s.SetSaveWord(sv::kCappedTotal, 2000);
    s.SetStages(3, 0, 5);

    s.Run(&sub_8216E150);

    ExpectReport({
        2,                      // result code
        0, 0,                   // no item points, no prize
        Bits(1.8447265625f),    // multiplier
        0,                      // multiplied amount
        0,                      // no bonus
        Bits(64.0f),            // value
        Int(-60),               // 64 x -0.9375
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0,                      // no pairs
        500,                    // the total before the day
    });
    EXPECT_EQ(s.SaveWord(sv::kReportTotal), 440u);
    EXPECT_EQ(s.SaveWord(sv::kDayTotal), 40u);
    EXPECT_EQ(s.SaveWord(sv::kCappedTotal), 1940u);
    EXPECT_EQ(MenuOpen(), (std::array<uint32_t, 3>{kPostRaceMenu, 1, 0}));  // not won: word +808's kind
}

TEST_F(DayReport, AThirdPlaceWithAnEmptyListTakesTheZeroWordAsItsValue) {
    s.SetFinish(1, 3);
    ThreeOpponents();
    s.SetDayCounter(10);                        // m = 1.4375
    s.SetList(0, 64.0f, {5.0f, 6.0f});          // count 0: neither the value nor the entries
    s.SetSaveWord(sv::kReportTotal, 700);
    s.SetSaveWord(sv::kDayTotal, 100);
    s.SetStages(1, 0, 0);

    s.Run(&sub_8216E150);

    ExpectReport({
        1,                 // result code
        0, 0,              // no item points, no prize
        Bits(1.4375f),     // multiplier
        0,                 // multiplied amount
        0,                 // no bonus
        Bits(-0.03125f),   // value: the zero word
        Int(0),            // 0.029296875
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0,                 // no pairs
        700,               // the total before the day
    });
    EXPECT_EQ(s.SaveWord(sv::kReportTotal), 700u);
    EXPECT_EQ(s.SaveWord(sv::kDayTotal), 100u);
    EXPECT_EQ(MenuOpen(), (std::array<uint32_t, 3>{kPostRaceMenu, 0, 0}));
}

TEST_F(DayReport, FinishWordThreeGivesCodeTwoWithoutItemsAndFlagsTheMenu) {
    s.SetFinish(3, 1);
    ThreeOpponents();
    s.RecordFloat(rec::kDistance, 40000.0f);
    s.SetDayCounter(7);                            // m = 0.828125
    s.SetList(2, -0.03125f, {8.0f});               // the zero word's value becomes K30
    s.SetSaveWord(sv::kReportTotal, 50);
    s.SetStages(3, 1, 0);

    s.Run(&sub_8216E150);

    ExpectReport({
        2,                 // result code for finish word 3
        0, 0,              // no item points, no prize
        Bits(0.828125f),   // multiplier
        0,                 // multiplied amount
        0,                 // no bonus
        Bits(1.0625f),     // value: the zero word replaced by the one word
        Int(0),            // -0.99609375
        Bits(8.0f), Int(-7),   // -7.5
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        1,                 // one pair
        50,                // the total before the day
    });
    EXPECT_EQ(s.SaveWord(sv::kReportTotal), 43u);
    EXPECT_EQ(MenuOpen(), (std::array<uint32_t, 3>{kPostRaceMenu, 3, 1}));
}

// The multiplier by the save data's counter; each boundary takes the higher
// of the two around it. The sum of points and prize is 487.
struct MultiplierCase {
    const char* name;
    uint16_t counter;
    float multiplier;
    int32_t multiplied;
};

class DayMultiplier : public DayReport, public ::testing::WithParamInterface<MultiplierCase> {};

TEST_P(DayMultiplier, TheCounterPicksTheMultiplier) {
    s.SetFinish(1, 1);
    ThreeOpponents();
    s.RecordFloat(rec::kDistance, 40000.0f);
    s.SetDayCounter(GetParam().counter);
    s.Run(&sub_8216E150);
    EXPECT_EQ(s.ReportWord(dr::kMultiplier), Bits(GetParam().multiplier));
    EXPECT_EQ(s.ReportInt(dr::kMultiplied), GetParam().multiplied);
}

INSTANTIATE_TEST_SUITE_P(
    Counters, DayMultiplier,
    ::testing::Values(MultiplierCase{"SixtyFiveThousandTakesTheTopStep", 65535, 2.125f, 1034},
                      MultiplierCase{"TwentyTakesTheTopStep", 20, 2.125f, 1034},
                      MultiplierCase{"NineteenTakesTheFifteenStep", 19, 1.8447265625f, 898},
                      MultiplierCase{"FifteenTakesTheFifteenStep", 15, 1.8447265625f, 898},
                      MultiplierCase{"FourteenTakesTheTenStep", 14, 1.4375f, 700},
                      MultiplierCase{"TenTakesTheTenStep", 10, 1.4375f, 700},
                      MultiplierCase{"NineTakesTheSevenStep", 9, 0.828125f, 403},
                      MultiplierCase{"SevenTakesTheSevenStep", 7, 0.828125f, 403},
                      MultiplierCase{"SixTakesTheFiveStep", 6, 0.6875f, 334},
                      MultiplierCase{"FiveTakesTheFiveStep", 5, 0.6875f, 334},
                      MultiplierCase{"FourTakesTheThreeStep", 4, 1.375f, 669},
                      MultiplierCase{"ThreeTakesTheThreeStep", 3, 1.375f, 669},
                      MultiplierCase{"TwoTakesTheOne", 2, 1.0625f, 517},
                      MultiplierCase{"ZeroTakesTheOne", 0, 1.0625f, 517}),
    [](const auto& info) { return std::string(info.param.name); });

// +6116 stops at 9,999,999 once the sum reaches 10,000,000; +4904 has no cap.
// The day's total is 1,920 (the value -2,048 x -0.9375).
struct CapCase {
    const char* name;
    uint32_t before;
    uint32_t after;
};

class DayCap : public DayReport, public ::testing::WithParamInterface<CapCase> {};

TEST_P(DayCap, TheReportTotalIsCappedAndTheRunningTotalIsNot) {
    s.SetFinish(1, 2);
    s.SetList(1, -2048.0f, {});
    s.SetSaveWord(sv::kReportTotal, GetParam().before);
    s.SetSaveWord(sv::kDayTotal, 9999000);
    s.SetSaveWord(sv::kCappedTotal, 9999000);
    s.Run(&sub_8216E150);
    EXPECT_EQ(s.ReportWord(dr::kTotalBefore), GetParam().before);
    EXPECT_EQ(s.SaveWord(sv::kReportTotal), GetParam().after);
    EXPECT_EQ(s.SaveWord(sv::kDayTotal), 10000920u);
    EXPECT_EQ(s.SaveWord(sv::kCappedTotal), 9999999u);
}

INSTANTIATE_TEST_SUITE_P(Totals, DayCap,
                         ::testing::Values(CapCase{"ReachingTenMillionStopsBelowIt", 9998080, 9999999},
                                           CapCase{"PassingTenMillionStopsBelowIt", 9999990, 9999999},
                                           CapCase{"StayingBelowTheCapAddsInFull", 9998079, 9999999},
                                           CapCase{"FarBelowTheCapAddsInFull", 9000000, 9001920}),
                         [](const auto& info) { return std::string(info.param.name); });

// The value's amount is one single-precision product: 16,777,201 x -0.9375 is
// -15,728,625.9375, which rounds to -15,728,626 in single precision before the
// truncation (a double product would truncate to -15,728,625).
TEST_F(DayReport, TheValuesAmountIsRoundedToSinglePrecisionBeforeTruncation) {
    s.SetFinish(1, 2);
    s.SetList(1, 16777201.0f, {});
    s.SetSaveWord(sv::kDayTotal, 20000000);
    s.Run(&sub_8216E150);
    EXPECT_EQ(s.ReportWord(dr::kValue), Bits(16777201.0f));
    EXPECT_EQ(s.ReportInt(dr::kValueAmount), -15728626);
    EXPECT_EQ(s.SaveWord(sv::kDayTotal), 20000000u - 15728626u);
}

// The post-race menu's kind, with the day report left out (restored race).
struct KindCase {
    const char* name;
    uint32_t game_kind;
    uint32_t stage_count, current, word808;
    uint32_t result, finish;
    uint32_t kind, flag;
};

class PostRaceKind : public DayReport, public ::testing::WithParamInterface<KindCase> {};

TEST_P(PostRaceKind, TheStageListAndResultChooseTheMenu) {
    const KindCase& c = GetParam();
    s.SetRace(1, c.game_kind);
    s.SetRestored(true);
    s.SetStages(c.stage_count, c.current, c.word808);
    s.SetFinish(c.finish, c.result);
    s.SetSaveWord(sv::kReportTotal, 77);
    s.Run(&sub_8216E150);
    EXPECT_EQ(MenuOpen(), (std::array<uint32_t, 3>{kPostRaceMenu, c.kind, c.flag}));
    EXPECT_TRUE(s.CallsOf("DayReport::Open").empty());
    EXPECT_EQ(s.SaveWord(sv::kReportTotal), 77u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PostRaceKind,
    ::testing::Values(KindCase{"NoGameKindIsFour", 0, 3, 0, 1, 1, 1, 4, 0},
                      KindCase{"AWinWithAStageAfterItIsThree", 2, 3, 1, 1, 1, 1, 3, 0},
                      KindCase{"AWinOnTheLastStageTakesWord808", 2, 3, 2, 1, 1, 1, 1, 0},
                      KindCase{"ALossWithAStageAfterItTakesWord808", 2, 3, 0, 1, 2, 1, 1, 0},
                      KindCase{"ALossWithWord808ClearIsZero", 2, 3, 0, 0, 3, 1, 0, 0},
                      KindCase{"FinishWordThreeFlagsTheMenu", 2, 1, 0, 0, 1, 3, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DayReport, ARestoredRaceBuildsNoReportAndCreditsNothing) {
    s.SetFinish(1, 1);
    ThreeOpponents();
    s.SetRestored(true);
    s.SetSaveWord(sv::kReportTotal, 10);
    s.SetSaveWord(sv::kDayTotal, 20);
    s.SetSaveWord(sv::kCappedTotal, 30);
    s.SetStages(3, 0, 0);
    s.Run(&sub_8216E150);
    EXPECT_TRUE(s.CallsOf("DayReport::Open").empty());
    EXPECT_EQ(s.SaveWord(sv::kReportTotal), 10u);
    EXPECT_EQ(s.SaveWord(sv::kDayTotal), 20u);
    EXPECT_EQ(s.SaveWord(sv::kCappedTotal), 30u);
    EXPECT_EQ(MenuOpen(), (std::array<uint32_t, 3>{kPostRaceMenu, 3, 0}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace screens_test
