// The after-race update: race totals, the effective race kind of the table-0
// walk, the unlock walk and the stage run with its requirements.
#include <string>

#include "events_fixture.h"

namespace save_progress_events_test {
namespace {
namespace QEL_TEST_UNIT {

class AfterRaceTest : public EventsTest {
protected:
    // Returns the code of the stage reached by this call, or -1 when no stage was taken.
    int32_t Update() { return CallS32(&sub_82116588, kSave); }
};

struct TotalsCase {
    const char* name;
    // Field 428 is not added as it stands: the total grows by this value divided by 50, with the
    // fraction dropped toward zero.
    int32_t race428;
    int32_t start6012, expected6012;
};
// Lets the test framework print a failing case by its name and not as raw bytes.
void PrintTo(const TotalsCase& c, std::ostream* out) { *out << c.name; }

class TotalsTest : public AfterRaceTest, public testing::WithParamInterface<TotalsCase> {};

TEST_P(TotalsTest, AddsTheRaceTotals) {
    SetField<int32_t>(save::kTotal6000, 10);
    SetField<int32_t>(save::kTotal6004, 20);
    SetField<int32_t>(save::kTotal6008, -1);
    SetField<int32_t>(save::kTotal6012, GetParam().start6012);
    // The fields do not map in order: 416 goes to total 6004 and 420 to total 6000. Different
    // amounts make a swap visible, since 20 + 7 = 27 and 10 + 1000 = 1010.
    Write<int32_t>(kRace + race_data::kTotal416, 7);
    Write<int32_t>(kRace + race_data::kTotal420, 1000);
    Write<int32_t>(kRace + race_data::kTotal424, 3);
    Write<int32_t>(kRace + race_data::kTotal428, GetParam().race428);
    Update();
    EXPECT_EQ(Field<int32_t>(save::kTotal6000), 1010);
    EXPECT_EQ(Field<int32_t>(save::kTotal6004), 27);
    EXPECT_EQ(Field<int32_t>(save::kTotal6008), 2);
    EXPECT_EQ(Field<int32_t>(save::kTotal6012), GetParam().expected6012);
}

// 149 / 50 gives 2 and -149 / 50 gives -2, so rounding is toward zero and not downward. In the
// last case 0x7FFFFFFF + 2 must wrap to 0x80000001 and not saturate.
const TotalsCase kTotalsCases[] = {
    {"Plus149GivesTwo", 149, 100, 102},
    {"Minus149TakesTwo", -149, 100, 98},
    {"Below50GivesNothing", 49, 100, 100},
    {"WrapsAround", 100, 0x7FFFFFFF, int32_t(0x80000001u)},
};

INSTANTIATE_TEST_SUITE_P(UpdateAfterRace, TotalsTest, testing::ValuesIn(kTotalsCases),
                         [](const testing::TestParamInfo<TotalsCase>& info) { return std::string(info.param.name); });

// A slot value of 48 means that no kind is pending. Any other slot value replaces the race kind,
// and the slot goes back to 48 after the update.
struct KindCase {
    const char* name;
    int32_t slot, race_kind;
    uint32_t race_flags;
    uint32_t entry_flags;  // the one table-0 entry
    bool added;
    int32_t kind_after;
};
void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

class KindTest : public AfterRaceTest, public testing::WithParamInterface<KindCase> {};

TEST_P(KindTest, WalksTable0WithTheEffectiveKind) {
    const KindCase& c = GetParam();
    SetField<int32_t>(save::kKindSlot, c.slot);
    SetField<int32_t>(save::kRaceKind, c.race_kind);
    Write<uint32_t>(kRace + race_data::kFlags, c.race_flags);
    // A single entry followed by the end mark, so the new-event list is either this one reference
    // or empty.
    SetEvent(0, 0, 0, c.entry_flags);
    EndEvents(0, 1);
    Update();
    EXPECT_EQ(NewEvents(), (c.added ? std::vector<Ref>{{0, 0, 0}} : std::vector<Ref>{}));
    // With slot 48 the stored race kind stays as it was. With slot 17 it becomes 17.
    EXPECT_EQ(Field<int32_t>(save::kRaceKind), c.kind_after);
    EXPECT_EQ(Field<int32_t>(save::kKindSlot), 48);
}

// The entry flags show which kind the walk used. At rest bit 0x40 matches, with race flag 0x10 bit
// 0x04 matches instead, and with slot 17 bit 0x08 matches whatever the race flag says. The last
// case has the matching bit 0x40 but is still refused because of the additional bit 0x100.
const KindCase kKindCases[] = {
    {"RestingKind48", 48, 16, 0x0, 0x40, true, 16},
    {"RestingKind48NotKind16", 48, 16, 0x0, 0x04, false, 16},
    {"ItemRaceUsesKind16", 48, 16, 0x10, 0x04, true, 16},
    {"ItemRaceNotKind48", 48, 16, 0x10 | 0x8, 0x40, false, 16},
    {"SlotKind17", 17, 3, 0x0, 0x08, true, 17},
    {"SlotKind17IgnoresItemRace", 17, 16, 0x10, 0x04, false, 17},
    {"ChoiceTested", 48, 0, 0x0, 0x40 | 0x100, false, 0},
};

INSTANTIATE_TEST_SUITE_P(UpdateAfterRace, KindTest, testing::ValuesIn(kKindCases),
                         [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST_F(AfterRaceTest, AppliesHoldingUnlocks) {
    // Only item 4 is won. The first unlock requires it and is applied, while the second requires
    // item 5 and must leave no trace in the list or the bits.
    SetWon(4);
    SetUnlock(0, 0, 3, 2, 0, {{0, 4}});
    SetUnlock(1, 0, 3, 3, 0, {{0, 5}});
    EndUnlocks(2);
    Update();
    EXPECT_EQ(UnlockList(), (std::vector<Ref>{{0, 8, 0}}));
    EXPECT_EQ(SetBits(save::kUnlocksMain, 480), (std::vector<int32_t>{43}));
}

// One stage step from a run, over items that the case sets up.
struct StageCase {
    const char* name;
    uint32_t run_bits;
    // May be null for a case that needs no items, and the test checks for that before the call.
    void (*setup)(const EventsTest& world);
    int32_t code;
    uint32_t run_after;
    // The exact bits expected in the two unlock masks afterwards, so an extra bit fails the case
    // just as a lost one does.
    std::vector<int32_t> mask_a, mask_b;
};
void PrintTo(const StageCase& c, std::ostream* out) { *out << c.name; }

// The using declarations make these helpers public here, so that the plain setup functions below
// can call them.
class StageTest : public AfterRaceTest, public testing::WithParamInterface<StageCase> {
public:
    using EventsTest::SetItem;
    using EventsTest::SetWon;
};

// The downcast is valid because the setup functions run only from TakesAtMostOneStage, which
// passes itself. Calling one with another fixture would be undefined behaviour.
const StageTest& S(const EventsTest& e) { return static_cast<const StageTest&>(e); }

// Even when later stages would also qualify, one call sets at most one further run bit and returns
// one code.
TEST_P(StageTest, TakesAtMostOneStage) {
    const StageCase& c = GetParam();
    SetField<uint32_t>(save::kStageRun, c.run_bits);
    if (c.setup) c.setup(*this);
    EXPECT_EQ(Update(), c.code);
    EXPECT_EQ(Field<uint32_t>(save::kStageRun), c.run_after);
    EXPECT_EQ(SetBits(save::kUnlockMaskA, 64), c.mask_a);
    EXPECT_EQ(SetBits(save::kUnlockMaskB, 128), c.mask_b);
}

void Class1State3Byte0Won(const EventsTest& e) {
    S(e).SetItem(10, 3, 1, 0);
    S(e).SetWon(10);
}
// Differs from the setup above only in byte 36, which is enough to keep the first stage from being
// reached.
void Class1State3Byte1Won(const EventsTest& e) {
    S(e).SetItem(10, 3, 1, 1);
    S(e).SetWon(10);
}
void Class1State3OneLost(const EventsTest& e) {
    S(e).SetItem(10, 3, 1);
    S(e).SetWon(10);
    // Item 399 is the last of the 400 and is not won, so a scan that stopped early would wrongly
    // pass this stage.
    S(e).SetItem(399, 3, 1);
}
void Class1State3AllWon(const EventsTest& e) {
    S(e).SetItem(10, 3, 1);
    // Byte 36 is 5 here, and the stage is still reached, so this stage does not look at that byte.
    S(e).SetItem(399, 3, 1, 5);
    S(e).SetWon(10);
    S(e).SetWon(399);
    S(e).SetItem(11, 4, 1);  // another state: not required
}
void Class2State3Byte1Won(const EventsTest& e) {
    S(e).SetItem(20, 3, 2, 1);
    S(e).SetWon(20);
}
void Class2State3Byte0Won(const EventsTest& e) {
    S(e).SetItem(20, 3, 2, 0);
    S(e).SetWon(20);
}
// Item 31 is not won but belongs to class 3, so it must not hold back the stage that asks for
// class 2.
void Class2State4AllWon(const EventsTest& e) {
    S(e).SetItem(30, 4, 2);
    S(e).SetWon(30);
    S(e).SetItem(31, 4, 3);  // class 3: stage 5's
}
void Class3State4Lost(const EventsTest& e) { S(e).SetItem(31, 4, 3); }
void State5Lost(const EventsTest& e) { S(e).SetItem(40, 5, 0); }

// The lowest clear run bit selects the stage: 0x7 tests bit 3 and becomes 0x0F, while 0x2 has a
// gap at bit 0 and becomes 0x03. The codes skip 7, since bit 5 returns 8. The stages of bits 4 and
// 5 also pass when no item qualifies, because nothing is left to win. At 0x3F all six stages are
// taken and the result is -1.
const StageCase kStageCases[] = {
    {"Run0Reached", 0x0, Class1State3Byte0Won, 2, 0x01, {4, 19, 20}, {12, 18}},
    {"Run0NeedsByte36Zero", 0x0, Class1State3Byte1Won, -1, 0x00, {}, {}},
    {"Run1OneLost", 0x1, Class1State3OneLost, -1, 0x01, {}, {}},
    {"Run1AllWon", 0x1, Class1State3AllWon, 3, 0x03, {2, 3, 15, 16, 17, 18}, {4, 5, 6, 7, 16, 17}},
    {"Run2Reached", 0x3, Class2State3Byte1Won, 4, 0x07, {5, 21, 22}, {13, 19}},
    {"Run2NeedsByte36One", 0x3, Class2State3Byte0Won, -1, 0x03, {}, {}},
    {"Run3AllWon", 0x7, Class2State4AllWon, 5, 0x0F, {}, {}},
    {"Run4Lost", 0xF, Class3State4Lost, -1, 0x0F, {}, {}},
    {"Run4NoQualifyingItem", 0xF, nullptr, 6, 0x1F, {}, {}},
    {"Run5NoState5Item", 0x1F, nullptr, 8, 0x3F, {}, {}},
    {"Run5Lost", 0x1F, State5Lost, -1, 0x1F, {}, {}},
    {"Run6Never", 0x3F, nullptr, -1, 0x3F, {}, {}},
    {"GapTestsTheLowestClearStage", 0x2, Class1State3Byte0Won, 2, 0x03, {4, 19, 20}, {12, 18}},
};

INSTANTIATE_TEST_SUITE_P(UpdateAfterRace, StageTest, testing::ValuesIn(kStageCases),
                         [](const testing::TestParamInfo<StageCase>& info) { return std::string(info.param.name); });

// The run carries over between calls: 0x7 becomes 0x0F with code 5, the next call finds item 31
// not won and takes nothing, and winning it lets the same stage pass with code 6.
TEST_F(AfterRaceTest, NextCallTestsTheNextStage) {
    SetField<uint32_t>(save::kStageRun, 0x7);
    SetItem(30, 4, 2);
    SetWon(30);
    SetItem(31, 4, 3);  // stage 5 waits for it
    EXPECT_EQ(Update(), 5);
    EXPECT_EQ(Update(), -1);
    SetWon(31);
    EXPECT_EQ(Update(), 6);
}

TEST_F(AfterRaceTest, RequirementsReadSaveSlot0AndAll400Items) {
    const uint32_t other = test_support::kScratch + 0x00600000u;
    // Save slot 0 now points to another record, so the win written there counts even though Update
    // still passes kSave.
    Write<uint32_t>(kSaveSlots, other);
    Write<uint32_t>(kTables + 8, 0);  // the item count is not used here
    SetItem(399, 3, 1, 0);
    // The win is the halfword at byte 2 of a 12-byte progress record, here at 12 * 399 + 2 = 4790
    // from the start of the records.
    Write<uint16_t>(other + save::kProgressRecords + 12 * 399 + 2, 1);
    EXPECT_EQ(Update(), 2);
}

TEST_F(EventsTest, UnlockMaskSettersLeaveR3AndIgnoreNegativeBits) {
    // Bits 63 and 127 are the last of the two masks, and r3 must come back as the save address it
    // was on entry.
    EXPECT_EQ(Call(&sub_82111D20, kSave, 63).r3, kSave);
    EXPECT_EQ(Call(&sub_82111D98, kSave, 127).r3, kSave);
    // A bit number of -1 must set nothing. The exact lists below would show a stray bit in either
    // mask.
    Call(&sub_82111D20, kSave, uint32_t(-1));
    EXPECT_EQ(SetBits(save::kUnlockMaskA, 64), (std::vector<int32_t>{63}));
    EXPECT_EQ(SetBits(save::kUnlockMaskB, 128), (std::vector<int32_t>{127}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace save_progress_events_test
