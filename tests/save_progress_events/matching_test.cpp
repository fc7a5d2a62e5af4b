// Event entry matching, the stage run and its grade, and the condition tests.
#include <string>

#include "events_fixture.h"

namespace save_progress_events_test {
namespace {
namespace QEL_TEST_UNIT {

struct MatchCase {
    const char* name;
    int32_t kind_word;
    uint32_t flags;
    int32_t choice, race_kind, grade;
    bool use_kind;
    uint32_t expected;
};
void PrintTo(const MatchCase& c, std::ostream* out) { *out << c.name; }

class MatchTest : public EventsTest, public testing::WithParamInterface<MatchCase> {};

TEST_P(MatchTest, AnswersTheFlagRules) {
    const MatchCase& c = GetParam();
    SetEvent(1, 0, c.kind_word, c.flags);
    EXPECT_EQ(CallS32(&sub_82111BA8, EventEntry(1, 0), uint32_t(c.choice), uint32_t(c.race_kind), uint32_t(c.grade),
                      c.use_kind),
              int32_t(c.expected));
}

// Flag bits 0 to 6 name kinds, 7 to 9 choices and 10 to 14 grades. With no test applied the answer
// is 0, as for choice 3 or for kind bits alone with the kind test off. Grade g tests 0x400 << g,
// except that grade 4 shares bit 13 with grade 3. The shift follows PowerPC rules: grade 22 shifts
// by 32 and gives 0, while grade 54 shifts by 64, which wraps to 0 and finds bit 0 set.
const MatchCase kMatchCases[] = {
    {"Kind4NeverMatches", 4, 0xFFFFFFFFu, 0, 15, 0, true, 0},
    {"GradeBit0Grade0", 0, 0x400, 0, 0, 0, false, 1},
    {"GradeBit0Grade1", 0, 0x400, 0, 0, 1, false, 0},
    {"Choice1Allowed", 0, 0x100, 1, 0, 0, false, 1},
    {"Choice3AppliesNoTest", 0, 0x100, 3, 0, 0, false, 0},
    {"Choice2NeedsBit9", 0, 0x100, 2, 0, 0, false, 0},
    {"NegativeChoiceUsesBit9", 0, 0x200, -5, 0, 0, false, 1},
    {"Choice0NeedsBit7", 0, 0x300, 0, 0, 0, false, 0},
    {"Kind20HasNoBit", 0, 0, 0, 20, 0, true, 0},
    {"Kind15Bit1", 0, 0x2, 0, 15, 0, true, 1},
    {"Kind15LacksBit", 0, 0x4, 0, 15, 0, true, 0},
    {"Kind15GradeBitMissing", 0, 0x2 | 0x400, 0, 15, 2, true, 0},
    {"Kind48Bit6", 0, 0x40, 0, 48, 0, true, 1},
    {"KindIgnoredWhenOff", 0, 0x4, 0, 15, 0, false, 0},
    {"KindTestOffGradeDecides", 0, 0x4 | 0x1000, 0, 15, 2, false, 1},
    {"Grade4Bit14Only", 0, 0x4000, 0, 0, 4, false, 0},
    {"Grade4Bit13", 0, 0x2000, 0, 0, 4, false, 1},
    {"Grade3Bit13", 0, 0x2000, 0, 0, 3, false, 1},
    {"GradeShiftPastWord", 0, 0x7C00, 0, 0, 22, false, 0},
    {"GradeShiftWrapsAt64", 0, 0x7C00 | 0x1, 0, 0, 54, false, 1},
};

// GoogleTest allows only letters, digits and underscores in these names and needs them unique
// within the suite, which binds the name column of the table.
INSTANTIATE_TEST_SUITE_P(Entry56, MatchTest, testing::ValuesIn(kMatchCases),
                         [](const testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

struct RunCase {
    const char* name;
    uint32_t bits;
    uint32_t run, grade;
};
void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

class RunTest : public EventsTest, public testing::WithParamInterface<RunCase> {};

// Only the low six bits count, from bit 0 up to the first gap: 0x2B is 101011 in binary, a run of
// 2. Runs 0 and 1 give grade 0, 2 and 3 give grade 1, and 4, 5 and 6 give grades 2, 3 and 4.
TEST_P(RunTest, CountsBitsInARowAndGradesThem) {
    SetField<uint32_t>(save::kStageRun, GetParam().bits);
    EXPECT_EQ(Call(&sub_82112190, kSave).r3, GetParam().run);
    EXPECT_EQ(Call(&sub_821121F8, kSave).r3, GetParam().grade);
}

const RunCase kRunCases[] = {
    {"None", 0x00, 0, 0},        {"GapAtBit0", 0x3E, 0, 0}, {"One", 0x01, 1, 0},   {"Two", 0x03, 2, 1},
    {"Three", 0x07, 3, 1},       {"Four", 0x0F, 4, 2},      {"Five", 0x1F, 5, 3},  {"Six", 0x3F, 6, 4},
    {"HigherBitsIgnored", 0xFFFFFFFFu, 6, 4}, {"StopsAtGap", 0x2B, 2, 1},
};

INSTANTIATE_TEST_SUITE_P(StageRun, RunTest, testing::ValuesIn(kRunCases),
                         [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// One condition, with the save slot 0 world the case builds.
struct ConditionCase {
    const char* name;
    int32_t type, param, table;
    uint32_t mask;
    // Runs before the call, once the fixture has built its default world; null leaves that world
    // as it is.
    void (*setup)(const EventsTest& world);
    uint32_t expected;
};
void PrintTo(const ConditionCase& c, std::ostream* out) { *out << c.name; }

// The setup functions are not members, so the protected helpers they use are made public here.
class ConditionTest : public EventsTest, public testing::WithParamInterface<ConditionCase> {
public:
    using EventsTest::SetField;
    using EventsTest::SetItem;
    using EventsTest::SetSaveBit;
    using EventsTest::SetStatus;
    using EventsTest::SetWon;
    using EventsTest::Progress;
    using EventsTest::Write;
};

// The downcast is valid only for an object that really is a ConditionTest, as in
// HoldsForSaveSlot0, which passes *this. A plain TEST_F on EventsTest must not use it.
const ConditionTest& W(const EventsTest& e) { return static_cast<const ConditionTest&>(e); }

TEST_P(ConditionTest, HoldsForSaveSlot0) {
    const ConditionCase& c = GetParam();
    if (c.setup) c.setup(*this);
    const uint32_t pair = test_support::kScratch + 0x00500000u;
    Write<int32_t>(pair, c.type);
    Write<int32_t>(pair + 4, c.param);
    EXPECT_EQ(Call(&sub_82112950, pair, uint32_t(c.table), c.mask).r3, c.expected);
}

void Won7(const EventsTest& e) { W(e).SetWon(7, 1); }
// 0x8000 is -32768 as a signed 16-bit value; a nonzero test would take it for a win.
void Lost7Negative(const EventsTest& e) { W(e).SetWon(7, 0x8000); }
void Touched7(const EventsTest& e) { W(e).Write<uint16_t>(W(e).Progress(7) + 4, 3); }
// Day 13 puts the tested value at 6: type 3 holds for parameter 5, type 4 for parameter 7, and
// neither for 6.
void Day13(const EventsTest& e) { W(e).SetField<int32_t>(save::kDay, 13); }
void DayMinus8(const EventsTest& e) { W(e).SetField<int32_t>(save::kDay, -8); }
void Marked5(const EventsTest& e) { W(e).SetSaveBit(save::kNewEventBits, 5); }
// The condition's type, not the entry's table, picks the status table: type 5 in table 3 reads
// table 5, and type 6 in table 1 reads table 6. Table 0 uses the new event marks instead.
void Table5Done7(const EventsTest& e) { W(e).SetStatus(5, 7, 2); }
void Table3Done7(const EventsTest& e) { W(e).SetStatus(3, 7, 2); }
void Table6Done7(const EventsTest& e) { W(e).SetStatus(6, 7, 2); }
// Items 0 to 5 of states 2 to 5 and classes 1 to 3, all won but item 5.
void ItemsWon(const EventsTest& e) {
    // Type 7 counts won items of states 3 to 5 (items 0, 1 and 2), type 8 those of state 2 (items
    // 3 and 4), and type 9 also takes item 6 of state 0, six in all. Item 5 checks that an item
    // not won is left out.
    W(e).SetItem(0, 3, 1);
    W(e).SetItem(1, 4, 2);
    W(e).SetItem(2, 5, 3);
    W(e).SetItem(3, 2, 1);
    W(e).SetItem(4, 2, 3);
    W(e).SetItem(5, 3, 1);
    for (int32_t i = 0; i < 5; ++i) W(e).SetWon(i);
    W(e).SetItem(6, 0, 1);
    W(e).SetWon(6);
}

// A count condition holds once the count reaches the parameter, so type 8 with parameter 0 holds
// with nothing won. Mask bit 9 + class admits a class: 0x400 is class 1, and 0x1800 is classes 2
// and 3. With no grade bit set, as in 0x3FF, the class filter is off.
const ConditionCase kConditionCases[] = {
    {"Type0Won", 0, 7, 0, 0, Won7, 1},
    {"Type0NotWon", 0, 7, 0, 0, nullptr, 0},
    {"Type0NegativeWonIsNotWon", 0, 7, 0, 0, Lost7Negative, 0},
    {"Type1NotWon", 1, 7, 0, 0, nullptr, 1},
    {"Type1Won", 1, 7, 0, 0, Won7, 0},
    {"Type2Untouched", 2, 7, 0, 0, nullptr, 1},
    {"Type2Touched", 2, 7, 0, 0, Touched7, 0},
    {"NegativeParamFails", 1, -1, 0, 0, nullptr, 0},
    {"TypeAbove9Fails", 10, 0, 0, 0, nullptr, 0},
    {"Day13Type3Param5", 3, 5, 0, 0, Day13, 1},
    {"Day13Type3Param6", 3, 6, 0, 0, Day13, 0},
    {"Day13Type4Param6", 4, 6, 0, 0, Day13, 0},
    {"Day13Type4Param7", 4, 7, 0, 0, Day13, 1},
    {"NegativeDayTruncates", 4, 0, 0, 0, DayMinus8, 1},
    {"Type5TableMinus1Never", 5, 5, -1, 0, Marked5, 0},
    {"Type5Table0Marked", 5, 5, 0, 0, Marked5, 1},
    {"Type5Table0Unmarked", 5, 6, 0, 0, Marked5, 0},
    {"Type6Table0Marked", 6, 5, 0, 0, Marked5, 0},
    {"Type6Table0Unmarked", 6, 6, 0, 0, Marked5, 1},
    {"Type5Table3ReadsTable5", 5, 7, 3, 0, Table5Done7, 1},
    {"Type5Table3IgnoresTable3", 5, 7, 3, 0, Table3Done7, 0},
    {"Type5Table8Never", 5, 7, 8, 0, Table5Done7, 0},
    {"Type6Table1ReadsTable6", 6, 7, 1, 0, Table6Done7, 0},
    {"Type6Table1NotDone", 6, 7, 1, 0, Table5Done7, 1},
    {"Type6TableMinus1Never", 6, 7, -1, 0, nullptr, 0},
    {"Type7CountsStates3To5", 7, 3, 0, 0, ItemsWon, 1},
    {"Type7NotFour", 7, 4, 0, 0, ItemsWon, 0},
    {"Type7MaskClass1", 7, 1, 0, 0x400, ItemsWon, 1},
    {"Type7MaskClass1Only", 7, 2, 0, 0x400, ItemsWon, 0},
    {"Type7MaskClasses2And3", 7, 2, 0, 0x1800, ItemsWon, 1},
    {"Type8CountsState2", 8, 2, 0, 0, ItemsWon, 1},
    {"Type8NotThree", 8, 3, 0, 0, ItemsWon, 0},
    {"Type8ParamZeroAlwaysHolds", 8, 0, 0, 0, nullptr, 1},
    {"Type8MaskClass3", 8, 1, 0, 0x1000, ItemsWon, 1},
    {"Type9CountsAll", 9, 6, 0, 0, ItemsWon, 1},
    {"Type9NotSeven", 9, 7, 0, 0, ItemsWon, 0},
    {"MaskWithoutGradeBitsIsOff", 9, 6, 0, 0x3FF, ItemsWon, 1},
};

INSTANTIATE_TEST_SUITE_P(EntryCondition, ConditionTest, testing::ValuesIn(kConditionCases),
                         [](const testing::TestParamInfo<ConditionCase>& info) { return std::string(info.param.name); });

// The routine finds the save through the word at kSaveSlots, so the win stored at kSave is ignored
// once that word points elsewhere.
TEST_F(EventsTest, ConditionsReadSaveSlot0WhateverTheCaller) {
    const uint32_t other = test_support::kScratch + 0x00600000u;
    Write<uint32_t>(kSaveSlots, other);
    SetWon(7);  // in the record at kSave, not slot 0
    const uint32_t pair = test_support::kScratch + 0x00500000u;
    Write<int32_t>(pair, 0);
    Write<int32_t>(pair + 4, 7);
    EXPECT_EQ(Call(&sub_82112950, pair, 0, 0).r3, 0u);
    Write<uint16_t>(other + save::kProgressRecords + 12 * 7 + 2, 1);
    EXPECT_EQ(Call(&sub_82112950, pair, 0, 0).r3, 1u);
}

// All ten items are won, so failing for 5 shows that the count at kTables + 8 bounds the walk, not
// the number of filled records.
TEST_F(EventsTest, ItemCountLimitsTheCountedItems) {
    for (int32_t i = 0; i < 10; ++i) {
        SetItem(i, 3, 1);
        SetWon(i);
    }
    Write<uint32_t>(kTables + 8, 4);
    const uint32_t pair = test_support::kScratch + 0x00500000u;
    Write<int32_t>(pair, 9);
    Write<int32_t>(pair + 4, 4);
    EXPECT_EQ(Call(&sub_82112950, pair, 0, 0).r3, 1u);
    Write<int32_t>(pair + 4, 5);
    EXPECT_EQ(Call(&sub_82112950, pair, 0, 0).r3, 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace save_progress_events_test
