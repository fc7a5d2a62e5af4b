// Unlock entries: the bits each unlock type sets, the unlock list, the unlock
// walk and the table-0 refresh of race kind 48.
#include <string>

#include "events_fixture.h"

namespace save_progress_events_test {
namespace {
namespace QEL_TEST_UNIT {

// Drives the unlock code in two ways and reads back the save's bit arrays, the applied bits and
// the list of recorded unlocks. Direct calls of sub_82114C08 fix what one unlock does for a given
// entry number, type and value. The walk tests fill a table and call sub_821162B0, which checks an
// entry's conditions before applying it. That same call also runs the refresh, so the refresh
// tests use it with event entries instead. A table needs its end set through EndUnlocks or
// EndEvents before the walk.
struct ApplyCase {
    const char* name;
    int32_t type, value;
    std::vector<int32_t> main_bits;  // bits of the main array afterwards
    bool recorded;
};
// GoogleTest finds this overload through the namespace of ApplyCase and prints the case name in a
// failure, where it would otherwise dump the raw bytes of the struct.
void PrintTo(const ApplyCase& c, std::ostream* out) { *out << c.name; }

class ApplyTest : public EventsTest, public testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyTest, SetsTheTypesBitsAndRecordsANewUnlock) {
    const ApplyCase& c = GetParam();
    Call(&sub_82114C08, kSave, 9, uint32_t(c.type), uint32_t(c.value));
    EXPECT_EQ(SetBits(save::kUnlocksMain, 480), c.main_bits);
    // The applied bit belongs to the entry number, 9 here, and is expected in every case,
    // including types that set no other bit and record nothing.
    EXPECT_EQ(SetBits(save::kAppliedBits, 288), (std::vector<int32_t>{9}));
    EXPECT_EQ(UnlockList(), (c.recorded ? std::vector<Ref>{{0, 8, 9}} : std::vector<Ref>{}));
}

// Type 0 sets bits value and value + 10, so 3 gives 3 and 13. With -5 the first bit would be -5
// and is skipped, while -5 + 10 = 5 is still set. A negative first bit counts as clear, so the
// unlock is recorded. Type 37 with 44 reaches 479, the last of the 480 main bits.
const ApplyCase kApplyCases[] = {
    {"Type0", 0, 3, {3, 13}, true},
    {"Type1", 1, 2, {22, 29}, true},
    {"Type3", 3, 2, {43}, true},
    {"Type11", 11, 1, {89}, true},
    {"Type12", 12, 1, {96, 100, 104}, true},
    {"Type15SameAsType12", 15, 1, {96, 100, 104}, true},
    {"Type20", 20, 0, {152, 158}, true},
    {"Type25AnyValue", 25, 77, {187, 188}, true},
    {"Type26", 26, 4, {193}, true},
    {"Type37Last", 37, 44, {479}, true},
    {"NegativeFirstBitStillRecorded", 2, -40, {}, true},
    {"Type0PartlyNegative", 0, -5, {5}, true},
    {"Type39NoBits", 39, 3, {}, true},
    {"Type50AppliedBitOnly", 50, 3, {}, false},
    {"NegativeTypeAppliedBitOnly", -1, 3, {}, false},
};

INSTANTIATE_TEST_SUITE_P(ApplyUnlock, ApplyTest, testing::ValuesIn(kApplyCases),
                         [](const testing::TestParamInfo<ApplyCase>& info) { return std::string(info.param.name); });

TEST_F(EventsTest, UnlockIsRecordedOnlyWhenItsFirstBitWasClear) {
    // Type 25 sets bits 187 and 188. With 187 set beforehand, 188 is still written, but the first
    // bit alone decides about recording, so the list stays empty.
    SetSaveBit(save::kUnlocksMain, 187);
    Call(&sub_82114C08, kSave, 4, 25, 0);
    EXPECT_TRUE(SaveBit(save::kUnlocksMain, 188));
    EXPECT_TRUE(UnlockList().empty());
    SetSaveBit(save::kUnlocksMain, 22);  // type 1 with value 2 finds its first bit set
    Call(&sub_82114C08, kSave, 5, 1, 2);
    EXPECT_TRUE(UnlockList().empty());
    // Value 0 names a first bit other than 22 that is still clear, so the same type is recorded
    // again.
    Call(&sub_82114C08, kSave, 6, 1, 0);
    EXPECT_EQ(UnlockList(), (std::vector<Ref>{{0, 8, 6}}));
}

TEST_F(EventsTest, Type38RecordsUnlessItsBitIsSet) {
    Call(&sub_82114C08, kSave, 1, 38, 95);
    EXPECT_TRUE(SaveBit(save::kUnlocks38, 95));
    EXPECT_EQ(UnlockList(), (std::vector<Ref>{{0, 8, 1}}));
    Call(&sub_82114C08, kSave, 2, 38, 95);
    EXPECT_EQ(UnlockList().size(), 1u);
    // The second call adds nothing to the list, yet entry 2 still gets its applied bit.
    EXPECT_EQ(SetBits(save::kAppliedBits, 288), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(SetBits(save::kUnlocksMain, 480).empty());
}

// Type 39 sets no bit that could mark it as known, so even the same entry number is listed twice.
// In the walk tests this makes it a plain probe for whether an entry was applied.
TEST_F(EventsTest, Type39IsRecordedOnEveryCall) {
    Call(&sub_82114C08, kSave, 3, 39, 0);
    Call(&sub_82114C08, kSave, 3, 39, 0);
    EXPECT_EQ(UnlockList(), (std::vector<Ref>{{0, 8, 3}, {0, 8, 3}}));
}

TEST_F(EventsTest, Types40And41SetTheirOwnArrays) {
    // 223 is the last bit of a 224-bit array.
    Call(&sub_82114C08, kSave, 1, 40, 223);
    Call(&sub_82114C08, kSave, 2, 41, 0);
    // Bit 0 was set by entry 2, so entry 3 is not recorded.
    Call(&sub_82114C08, kSave, 3, 41, 0);
    EXPECT_EQ(SetBits(save::kUnlocks40, 224), (std::vector<int32_t>{223}));
    EXPECT_EQ(SetBits(save::kUnlocks41, 224), (std::vector<int32_t>{0}));
    EXPECT_EQ(UnlockList(), (std::vector<Ref>{{0, 8, 1}, {0, 8, 2}}));
}

TEST_F(EventsTest, WalkAppliesAnEntryOnce) {
    SetUnlock(0, 0, 3, 2, 0, {{1, 5}});
    EndUnlocks(1);
    EXPECT_EQ(Call(&sub_821162B0, kSave).r3, 0u);
    EXPECT_TRUE(SaveBit(save::kUnlocksMain, 43));
    EXPECT_EQ(UnlockList(), (std::vector<Ref>{{0, 8, 0}}));
    Call(&sub_821162B0, kSave);
    EXPECT_EQ(UnlockList().size(), 1u);
}

TEST_F(EventsTest, WalkCombinesConditionsAndSkipsListsEndedByTheFirstParam) {
    SetWon(1);
    SetUnlock(0, 0, 39, 0, 0, {{5, -1}});           // ended by its param: never applied
    SetUnlock(1, 0, 39, 0, 0, {{0, 2}, {0, 1}});    // any: the second holds
    // The fifth argument chooses how conditions combine: 0 needs one of them, 1 needs them all.
    // Entries 1 and 2 share the same list and differ only in this.
    SetUnlock(2, 0, 39, 0, 1, {{0, 2}, {0, 1}});    // all: the first fails
    SetUnlock(3, 0, 39, 0, 1, {{0, 1}, {1, 2}, {-1, 0}});  // all of two
    SetUnlock(4, 0, 39, 0, 0, {{0, 2}, {0, 3}});    // any: none
    EndUnlocks(5);
    // Its condition holds, so it would show up in the list if the walk ran on past entry 5.
    SetUnlock(6, 0, 39, 0, 0, {{0, 1}});            // past the end
    Call(&sub_821162B0, kSave);
    EXPECT_EQ(UnlockList(), (std::vector<Ref>{{0, 8, 1}, {0, 8, 3}}));
    EXPECT_EQ(SetBits(save::kAppliedBits, 288), (std::vector<int32_t>{1, 3}));
}

TEST_F(EventsTest, WalkHandsTheEntrysClassMaskToTheConditions) {
    SetItem(0, 3, 2);
    SetWon(0);
    // The won item counts under mask 0x800 but not under 0x400, so the same condition {7, 1} holds
    // for entry 1 alone.
    SetUnlock(0, 0x400, 39, 0, 0, {{7, 1}});  // class 1 only: not counted
    SetUnlock(1, 0x800, 39, 0, 0, {{7, 1}});  // class 2
    EndUnlocks(2);
    Call(&sub_821162B0, kSave);
    EXPECT_EQ(UnlockList(), (std::vector<Ref>{{0, 8, 1}}));
}

struct RefreshCase {
    const char* name;
    uint32_t flags;
    uint32_t run_bits;
    bool added;
};
void PrintTo(const RefreshCase& c, std::ostream* out) { *out << c.name; }

class RefreshTest : public EventsTest, public testing::WithParamInterface<RefreshCase> {};

TEST_P(RefreshTest, AddsTable0EntriesOfKind48) {
    SetEvent(0, 0, 0, GetParam().flags);
    EndEvents(0, 1);
    SetField<uint32_t>(save::kStageRun, GetParam().run_bits);
    Call(&sub_821162B0, kSave);
    EXPECT_EQ(NewEvents(), (GetParam().added ? std::vector<Ref>{{0, 0, 0}} : std::vector<Ref>{}));
    EXPECT_EQ(SaveBit(save::kNewEventBits, 0), GetParam().added);
}

// Bit 6 is required. A grade bit then narrows the entry to one grade, which comes from the run
// bits: 0x1 is grade 0, 0x3 grade 1, 0xF grade 2 and 0x3F grade 4. With no grade bit, run bits of
// 0 are enough.
const RefreshCase kRefreshCases[] = {
    {"Bit6", 0x40, 0, true},
    {"Bit6AndBit0", 0x41, 0, true},
    {"Bit0Only", 0x01, 0, false},
    {"Grade1BitAtGrade1", 0x40 | 0x800, 0x3, true},
    {"Grade1BitAtGrade0", 0x40 | 0x800, 0x1, false},
    {"Grade1BitAtGrade2", 0x40 | 0x800, 0xF, false},
    {"Grade4UsesBit13", 0x40 | 0x2000, 0x3F, true},
    {"ChoiceBitsNotTested", 0x40 | 0x200, 0, true},
};

INSTANTIATE_TEST_SUITE_P(RefreshUnlocks, RefreshTest, testing::ValuesIn(kRefreshCases),
                         [](const testing::TestParamInfo<RefreshCase>& info) { return std::string(info.param.name); });

TEST_F(EventsTest, RefreshSkipsKind4MarkedAndFailingEntries) {
    SetEvent(0, 0, 4, 0x40);
    SetEvent(0, 1, 0, 0x40);
    SetEvent(0, 2, 0, 0x40, 0, {{0, 3}});   // item 3 not won
    // Unlike an unlock entry whose list is ended by its first param, this one counts as met.
    SetEvent(0, 3, 0, 0x40, 0, {{2, -1}});  // an empty list holds
    SetEvent(0, 4, 0, 0x40);
    EndEvents(0, 5);
    SetSaveBit(save::kNewEventBits, 1);
    // Places entry 1 in the list by hand to match its bit and the count of 1. New entries must
    // follow it, and a second {0, 0, 1} would mean the bit was ignored.
    Write<uint32_t>(kSave + save::kNewEvents + 8, 1);  // entry 1, added before
    SetField<uint32_t>(save::kNewEventCount, 1);
    Call(&sub_821162B0, kSave);
    EXPECT_EQ(NewEvents(), (std::vector<Ref>{{0, 0, 1}, {0, 0, 3}, {0, 0, 4}}));
    EXPECT_EQ(SetBits(save::kNewEventBits, 64), (std::vector<int32_t>{1, 3, 4}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace save_progress_events_test
