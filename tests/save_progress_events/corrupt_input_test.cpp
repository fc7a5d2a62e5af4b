// Corrupt saves and tables: out-of-range ids, parameters, counts and tables
// without a reachable end. Every run ends, writes only inside the save
// record's named fields and counts the bound it met.
#include <string>

#include "events_fixture.h"

namespace save_progress_events_test {
namespace {
namespace QEL_TEST_UNIT {

class CorruptTest : public EventsTest {
protected:
    // True when every changed byte lies inside one of the save ranges given.
    void ExpectChangesOnlyIn(const std::vector<uint8_t>& before, const std::vector<std::pair<uint32_t, uint32_t>>& ranges) {
        // Offsets are relative to kSave and go negative in the guard before it, so the ranges are
        // widened to int64_t first. A changed byte in either guard lies in no range and fails too;
        // a write that stores the value already there goes unseen.
        for (int64_t o : ChangedOffsets(before)) {
            bool inside = false;
            for (const auto& [from, size] : ranges) inside |= o >= int64_t(from) && o < int64_t(from) + int64_t(size);
            EXPECT_TRUE(inside) << "changed save offset " << o;
        }
    }
};

struct BadParamCase {
    const char* name;
    int32_t type, param, table;
    Bound bound;
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// BadParamCase.
void PrintTo(const BadParamCase& c, std::ostream* out) { *out << c.name; }

class BadParamTest : public CorruptTest, public testing::WithParamInterface<BadParamCase> {};

// A read past the bound would make a type 5 condition hold here. Type 6 holds for the opposite
// state and would fail on such a word anyway, so its evidence is the crossing count.
TEST_P(BadParamTest, ConditionFailsAndIsReported) {
    const BadParamCase& c = GetParam();
    // Every status and marker word readable past the arrays says "done" and "set".
    for (uint32_t k = 0; k < 2000; ++k) Write<uint32_t>(kSave + save::kEntryStates + 4 * k, 2);
    // The 64 marks take two words and the other two lie past them: parameter 64 would select word
    // 64 >> 5 = 2, bit 0.
    for (uint32_t k = 0; k < 4; ++k) Write<uint32_t>(kSave + save::kNewEventBits + 4 * k, 0xFFFFFFFFu);
    const uint32_t pair = test_support::kScratch + 0x00500000u;
    Write<int32_t>(pair, c.type);
    Write<int32_t>(pair + 4, c.param);
    const uint64_t crossings = BoundCrossings(c.bound);
    EXPECT_EQ(Call(&sub_82112950, pair, uint32_t(c.table), 0).r3, 0u);
    EXPECT_EQ(BoundCrossings(c.bound), crossings + 1);
}

// 400, 192 and 64 are the first indexes past each bound. Status word 192 of table 5 would be word
// 0 of table 6, because 768 * 4 + 4 * 192 = 768 * 5.
const BadParamCase kBadParamCases[] = {
    {"ProgressId400", 1, 400, 0, Bound::kProgressIndex},
    {"ProgressIdHuge", 2, 0x7FFFFFFF, 0, Bound::kProgressIndex},
    {"Status192", 5, 192, 1, Bound::kStateIndex},
    {"StatusHugeType6", 6, 100000, 7, Bound::kStateIndex},
    {"MarkerBit64", 5, 64, 0, Bound::kBitIndex},
    {"MarkerBit64Type6", 6, 64, 0, Bound::kBitIndex},
};

INSTANTIATE_TEST_SUITE_P(EntryCondition, BadParamTest, testing::ValuesIn(kBadParamCases),
                         [](const testing::TestParamInfo<BadParamCase>& info) { return std::string(info.param.name); });

// The stored count claims 100000 items. Holding for 400 and failing for 401 pins the result at
// exactly 400.
TEST_F(CorruptTest, ItemCountAbove400StopsTheCount) {
    Write<uint32_t>(kTables + 8, 100000);
    for (int32_t i = 0; i < 400; ++i) SetWon(i);
    const uint32_t pair = test_support::kScratch + 0x00500000u;
    Write<int32_t>(pair, 9);
    Write<int32_t>(pair + 4, 400);
    const uint64_t crossings = BoundCrossings(Bound::kItemCount);
    EXPECT_EQ(Call(&sub_82112950, pair, 0, 0).r3, 1u);
    Write<int32_t>(pair + 4, 401);
    EXPECT_EQ(Call(&sub_82112950, pair, 0, 0).r3, 0u);
    EXPECT_GT(BoundCrossings(Bound::kItemCount), crossings);
}

// Flags 0x7F set the kind bits without a choice or grade bit. Each of the three calls is expected
// to meet the bound, hence the rise by at least 3. The first range is 64 refs of 12 bytes, the
// 4-byte count and 8 bytes of marks, 780 bytes in all.
TEST_F(CorruptTest, Table0LongerThan64EntriesFillsTheListAndStops) {
    for (int32_t j = 0; j < 200; ++j) SetEvent(0, j, 0, 0x7F);
    EndEvents(0, 200);
    const auto before = Snapshot();
    const uint64_t crossings = BoundCrossings(Bound::kNewEvents);
    Call(&sub_821162B0, kSave);
    Call(&sub_82116588, kSave);
    Call(&sub_82114268, kSave, 0, 15);
    EXPECT_EQ(Field<uint32_t>(save::kNewEventCount), 64u);
    EXPECT_EQ(SetBits(save::kNewEventBits, 64).size(), 64u);
    EXPECT_EQ(NewEvents().back(), (Ref{0, 0, 63}));
    EXPECT_GE(BoundCrossings(Bound::kNewEvents), crossings + 3);
    ExpectChangesOnlyIn(before, {{save::kNewEvents, 64 * 12 + 4 + 8},
                                 {save::kChoice, 12},
                                 {save::kEventLists, 600},
                                 {save::kTotal6000, 16}});
}

TEST_F(CorruptTest, CorruptNewEventCountAddsNothing) {
    SetEvent(0, 0, 0, 0x40);
    EndEvents(0, 1);
    // A slot offset of 12 * 0x40000000 is 3 * 2^32, which wraps to 0 in 32 bits and would point
    // back at the first ref.
    SetField<uint32_t>(save::kNewEventCount, 0x40000000u);
    const auto before = Snapshot();
    Call(&sub_821162B0, kSave);
    EXPECT_TRUE(ChangedOffsets(before).empty());
}

// The condition {1, 0} holds because item 0 is not won. Entries 0 to 223 get a record and an
// applied bit, 224 to 287 only the bit, and 288 to 399 neither. Refs to unlocks carry table number
// 8.
TEST_F(CorruptTest, UnlockTableLongerThanItsAppliedBitsStops) {
    for (int32_t i = 0; i < 400; ++i) SetUnlock(i, 0, 39, 0, 0, {{1, 0}});
    EndUnlocks(400);
    const auto before = Snapshot();
    Call(&sub_821162B0, kSave);
    EXPECT_EQ(Field<uint32_t>(save::kUnlockCount), 224u);
    EXPECT_EQ(SetBits(save::kAppliedBits, 288).size(), 288u);
    EXPECT_EQ(UnlockList().back(), (Ref{0, 8, 223}));
    ExpectChangesOnlyIn(before, {{save::kUnlockList, 224 * 12 + 4}, {save::kAppliedBits, 36}});
    // A second walk finds everything applied and ends.
    Call(&sub_821162B0, kSave);
    EXPECT_EQ(Field<uint32_t>(save::kUnlockCount), 224u);
}

struct BadUnlockCase {
    const char* name;
    int32_t index, type, value;
};
void PrintTo(const BadUnlockCase& c, std::ostream* out) { *out << c.name; }

class BadUnlockTest : public CorruptTest, public testing::WithParamInterface<BadUnlockCase> {};

TEST_P(BadUnlockTest, WritesOnlyTheAppliedBitAndTheRecord) {
    const BadUnlockCase& c = GetParam();
    const auto before = Snapshot();
    Call(&sub_82114C08, kSave, uint32_t(c.index), uint32_t(c.type), uint32_t(c.value));
    ExpectChangesOnlyIn(before, {{save::kUnlockList, 16}, {save::kUnlockCount, 4}, {save::kAppliedBits, 36}});
    EXPECT_TRUE(SetBits(save::kUnlocksMain, 480).empty());
    EXPECT_TRUE(SetBits(save::kUnlocks38, 96).empty());
    EXPECT_TRUE(SetBits(save::kUnlocks40, 224).empty());
    EXPECT_TRUE(SetBits(save::kUnlocks41, 224).empty());
}

// 480, 96 and 224 are the first bits past the arrays of types 0, 38 and 40, and 288 is the first
// past the applied bits. The last two rows use type 39, which sets no bit in the four unlock
// arrays, so they exercise the applied index alone.
const BadUnlockCase kBadUnlockCases[] = {
    {"MainBitPastArray", 0, 37, 100},
    {"MainBitHugeValue", 0, 30, 0x7FFFFFF0},
    {"Type0PastArray", 1, 0, 480},
    {"Type38PastArray", 2, 38, 96},
    {"Type40PastArray", 3, 40, 224},
    {"Type41Negative", 4, 41, -3},
    {"AppliedIndexPastRecordEnd", 288, 39, 0},
    {"AppliedIndexNegative", -7, 39, 0},
};

INSTANTIATE_TEST_SUITE_P(ApplyUnlock, BadUnlockTest, testing::ValuesIn(kBadUnlockCases),
                         [](const testing::TestParamInfo<BadUnlockCase>& info) { return std::string(info.param.name); });

// Read as signed, this count is -1 and would pass a test for less than 224, placing the record 12
// bytes before the list. The unlock itself still applies, and the count must keep its value, since
// neither range covers it.
TEST_F(CorruptTest, FullUnlockListDropsTheRecord) {
    SetField<uint32_t>(save::kUnlockCount, 0xFFFFFFFFu);
    const auto before = Snapshot();
    const uint64_t crossings = BoundCrossings(Bound::kUnlockList);
    Call(&sub_82114C08, kSave, 5, 3, 1);
    ExpectChangesOnlyIn(before, {{save::kUnlocksMain, 60}, {save::kAppliedBits, 36}});
    EXPECT_TRUE(SaveBit(save::kUnlocksMain, 42));
    EXPECT_EQ(BoundCrossings(Bound::kUnlockList), crossings + 1);
}

// A kind of -1 ends a table, but -5 does not: the three bad kinds are each reported once and
// skipped, and the walk still reaches entry 3. Table 3 feeds column 1. Entries of table 1 from 192
// on have no status word and must not be drawn.
TEST_F(CorruptTest, EventTablesPastTheirStatusWordsAndBadKindsEnd) {
    for (int32_t j = 0; j < 260; ++j) SetEvent(1, j, 3, 0x1);
    EndEvents(1, 260);
    SetEvent(3, 0, 13, 0x80);
    SetEvent(3, 1, -5, 0x80);
    SetEvent(3, 2, 0x7FFFFFFF, 0x80);
    SetEvent(3, 3, 1, 0x80);
    EndEvents(3, 4);
    const auto before = Snapshot();
    const uint64_t states = BoundCrossings(Bound::kStateIndex);
    const uint64_t kinds = BoundCrossings(Bound::kEntryKind);
    Call(&sub_82114268, kSave, 0, 0);
    EXPECT_EQ(EventList(0).size(), 8u);
    for (const Ref& r : EventList(0)) EXPECT_LT(r.index, 192u);
    EXPECT_EQ(EventList(1), (std::vector<Ref>{{0, 3, 3}}));
    EXPECT_GT(BoundCrossings(Bound::kStateIndex), states);
    EXPECT_EQ(BoundCrossings(Bound::kEntryKind), kinds + 3);
    ExpectChangesOnlyIn(before, {{save::kChoice, 12}, {save::kEventLists, 600}});
}

// Table 1 fills the cell first, so each of table 2's 50 entries meets the bound once and no ref to
// table 2 can be drawn.
TEST_F(CorruptTest, CandidateCellKeeps192) {
    // Table 1 and table 2 both feed column 0's kind-3 cell: 192 + 50.
    for (int32_t j = 0; j < 192; ++j) SetEvent(1, j, 3, 0x1 | 0x80);
    EndEvents(1, 192);
    for (int32_t j = 0; j < 50; ++j) SetEvent(2, j, 3, 0x80);
    EndEvents(2, 50);
    const uint64_t crossings = BoundCrossings(Bound::kCandidates);
    Call(&sub_82114268, kSave, 0, 0);
    EXPECT_EQ(BoundCrossings(Bound::kCandidates), crossings + 50);
    for (const Ref& r : EventList(0)) EXPECT_EQ(r.table, 1u);
    EXPECT_EQ(EventList(0).size(), 8u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace save_progress_events_test
