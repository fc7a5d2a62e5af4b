// Corrupt saves and tables: cyclic or out-of-range car-list links, slots and
// positions, an item count past the records, an event table without its end
// entry, a recent-races count past the table and a level past the thresholds.
// Every routine ends, reports the bound and writes nothing outside the save
// record and its working block.
#include <string>

#include "days_fixture.h"

namespace save_progress_days_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kGuard = 0x1000;  // bytes watched before and after the save record

class CorruptSave : public DaysTest {
protected:
    CorruptSave() {
        QuietStatistics();
        SetField<int16_t>(save::kLevelSource, 100);
        SetField<int32_t>(save::kDay, 9);
    }
    void SnapshotOutside() {
        before_ = Bytes(kSave - kGuard, kGuard);
        after_ = Bytes(kSave + kSaveSize, kGuard);
        items_ = Bytes(kItems, 400 * kItemSize);
    }
    void ExpectNothingOutside() const {
        EXPECT_TRUE(ChangedOffsets(before_, kSave - kGuard).empty());
        EXPECT_TRUE(ChangedOffsets(after_, kSave + kSaveSize).empty());
        EXPECT_TRUE(ChangedOffsets(items_, kItems).empty());
    }
    // A list whose nodes 10 and 11 point at each other.
    void CyclicList(int16_t count) const {
        const uint32_t list = kSave + save::kCarList;
        Write<int16_t>(list + car_list::kHead, 10);
        Write<int16_t>(list + 40, 11);
        Write<int16_t>(list + 42, 2);
        Write<int16_t>(list + 44, 10);
        Write<int16_t>(list + 46, 5);
        SetField<int16_t>(save::kCarCount, count);
    }
    std::vector<uint8_t> before_, after_, items_;
};

TEST_F(CorruptSave, ACyclicListWithAHugeCountEndsAfterFiftyPositions) {
    CyclicList(30000);
    const uint64_t crossings = BoundCrossings(Bound::kCarListNode);
    SnapshotOutside();
    Call(&sub_82116AF0, kSave);
    ExpectNothingOutside();
    // Positions 0 to 49 alternate between the two cars.
    EXPECT_EQ(Read<int32_t>(GarageCar(2) + 1896), 25);
    EXPECT_EQ(Read<int32_t>(GarageCar(5) + 1896), 25);
    EXPECT_EQ(BoundCrossings(Bound::kCarListNode), crossings + 1);
}

struct LinkCase {
    std::string name;
    int16_t head;
    int16_t next;  // of the head node (when it is in range)
    int16_t slot;
    uint32_t position;
    Bound bound;
};

class CorruptLinks : public CorruptSave, public testing::WithParamInterface<LinkCase> {};

TEST_P(CorruptLinks, NoCarIsUsedAndTheBoundIsReported) {
    const LinkCase& c = GetParam();
    const uint32_t list = kSave + save::kCarList;
    Write<int16_t>(list + car_list::kHead, c.head);
    if (c.head >= 0 && c.head < 50) {
        Write<int16_t>(list + 4 * static_cast<uint32_t>(c.head), c.next);
        Write<int16_t>(list + 4 * static_cast<uint32_t>(c.head) + 2, c.slot);
    }
    SetField<int16_t>(save::kCarCount, 3);
    SetField<uint32_t>(save::kCurrentCar, c.position);
    const uint64_t crossings = BoundCrossings(c.bound);
    SnapshotOutside();
    SetTopicsAt(kWorking, {9, 77, 123, 0, 88, 321, 0});
    EXPECT_EQ(Pick(&sub_82115550, 4), 0u);
    EXPECT_EQ(Pick(&sub_82115708, 4), 0u);
    Call(&sub_82116AF0, kSave);
    ExpectNothingOutside();
    EXPECT_GT(BoundCrossings(c.bound), crossings);
    EXPECT_TRUE(fakes_.CallsTo(0x820CC778).empty());  // no car reached the part count
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptLinks,
    testing::Values(LinkCase{"HeadPastTheNodes", 50, -1, 0, 0, Bound::kCarListNode},
                    LinkCase{"NegativeHead", -7, -1, 0, 0, Bound::kCarListNode},
                    LinkCase{"NextPastTheNodes", 4, 31000, 0, 1, Bound::kCarListNode},
                    LinkCase{"PositionPastTheList", 4, -1, 0, 2, Bound::kCarListNode},
                    LinkCase{"PositionPastFiftySteps", 4, 4, 0, 50, Bound::kCarListNode},
                    LinkCase{"SlotPastTheRecords", 4, -1, 50, 0, Bound::kCarSlot},
                    LinkCase{"NegativeSlot", 4, -1, -2, 0, Bound::kCarSlot}),
    [](const testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

TEST_F(CorruptSave, AnItemCountPastTheRecordsStopsAt400) {
    SetCarList({3}, 0);
    Write<int32_t>(GarageCar(3) + 12, 7);
    SetPart(3, 0, 0, 100);
    Write<uint32_t>(kTables + 8, 0x7FFFFFFFu);
    // An item record 400 would name the car: it is past the records.
    const uint32_t past = kItems + 400 * kItemSize;
    Write<uint8_t>(past + 35, 2);
    Write<int8_t>(past + 34, 39);
    Write<int32_t>(past + 2948, 7);
    const uint64_t crossings = BoundCrossings(Bound::kItemCount);
    SetTopicsAt(kWorking, kEmpty);
    EXPECT_EQ(Pick(&sub_82115550, 4), 0u);
    EXPECT_EQ(BoundCrossings(Bound::kItemCount), crossings + 1);
}

TEST_F(CorruptSave, AnEventTableWithoutItsEndStopsAtItsStateWords) {
    // Table 3 never ends within its 192 state words.
    const uint32_t table = kEvents + kEventTableSpan;
    for (uint32_t k = 0; k < 200; ++k) Write<int32_t>(table + 56 * k, 1);
    for (uint32_t k = 0; k < 192; ++k) SetField<int32_t>(save::kEntryStates + 768 + 4 * k, 2);
    SetField<int32_t>(save::kEntryStates + 768 * 2, 0);  // the word a 193rd entry would read
    const uint64_t crossings = BoundCrossings(Bound::kEntryStates);
    SnapshotOutside();
    EXPECT_EQ(Call(&sub_82110BE8, kSave, 100).r3, 1u);  // 192 of 192 done
    ExpectNothingOutside();
    EXPECT_EQ(BoundCrossings(Bound::kEntryStates), crossings + 1);
}

TEST_F(CorruptSave, ARecentRacesCountPastTheTableReadsFifteen) {
    SetField<int32_t>(save::kRecentRaces, 1000);
    for (uint32_t e = 0; e < 15; ++e) Write<int32_t>(RaceEntry(e), 2);
    Write<int32_t>(RaceEntry(15), 1000000);  // the day history beyond the table
    Write<int32_t>(RaceEntry(0) + 20, 1);
    for (uint32_t e = 1; e < 16; ++e) Write<int32_t>(RaceEntry(e) + 20, 9);  // 14 in the table
    const uint64_t crossings = BoundCrossings(Bound::kRecentCount);
    const float mean = static_cast<float>(Call(&sub_821105A8, kSave + save::kRecentRaces).f1);
    EXPECT_EQ(mean, (kK0 + 30.0f) / 15.0f);
    EXPECT_EQ(Call(&sub_82110798, kSave + save::kRecentRaces, 14).r3, 0u);  // entries 0 to 14 only
    EXPECT_GT(BoundCrossings(Bound::kRecentCount), crossings);
}

TEST_F(CorruptSave, ALevelPastTheThresholdsStartsAtFifteen) {
    SetField<float>(save::kStat5960, -2000.0f);
    SetTopicsAt(kWorking, kEmpty);
    const uint64_t crossings = BoundCrossings(Bound::kLevel);
    EXPECT_EQ(Pick(&sub_82110CA8, 0x7FFF), 1u);
    EXPECT_EQ(TopicsAt(kWorking).index_a, 14);
    EXPECT_EQ(BoundCrossings(Bound::kLevel), crossings + 1);
}

TEST_F(CorruptSave, TheDayWrapsWithoutStopping) {
    SetField<int32_t>(save::kDay, 0x7FFFFFFF);
    SnapshotOutside();
    Call(&sub_82116AF0, kSave);
    ExpectNothingOutside();
    EXPECT_EQ(Field<uint32_t>(save::kDay), 0x80000000u);
}

TEST_F(CorruptSave, ThePercentOfTheLowestNumeratorByMinusOneDoesNotStop) {
    SetField<int32_t>(save::kDayNumerator, 0x20000000);  // 100 x it wraps to the lowest value
    SetField<int32_t>(save::kDayDenominator, -1);
    Call(&sub_82113898, kSave + 48);
    EXPECT_EQ(Field<int32_t>(save::kPercentMean + 4), 1);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace save_progress_days_test
