// Corrupt saves and tables: out-of-range ids, choice words, positions, kinds
// and counts, cyclic car lists and item chains. Each run ends, writes nothing
// outside the storage it names and counts the bound it refused.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/log.h"
#include "races_fixture.h"
#include "support/log_file_capture.h"
#include "support/temp_folder.h"

namespace save_progress_races_test {
namespace {
namespace QEL_TEST_UNIT {

class CorruptInput : public RacesTest {
protected:
    // Sets up a valid state with one car, a day, a kind and a choice that has a record, so that
    // the value a test then breaks is the one that causes the crossing. The racer's four item ids
    // start at -1, which adds no crossing.
    CorruptInput() {
        SetCarList({0}, 0);
        Write<int32_t>(kSave + save::kDay, 2);
        Write<int32_t>(kSave + save::kRaceKind, 7);
        Write<int32_t>(kSave + save::kChoice, 1);
        rec_ = Racer(1);
        Write<int32_t>(kRace + race_fields::kRaceMode, 2);
        for (uint32_t k = 0; k < 4; ++k) Write<int32_t>(rec_ + racer::kItemIds + racer::kItemIdStride * k, -1);
    }
    // Counts the crossings of one bound over a call.
    template <class F>
    uint64_t Crossings(Bound bound, F&& run) {
        // Crossing counts carry on from earlier calls, so the difference is what matters. The
        // callable runs exactly once, which lets two counts be nested around one call.
        const uint64_t before = BoundCrossings(bound);
        run();
        return BoundCrossings(bound) - before;
    }
    // Guest bytes right after the save record and the race data, which no
    // routine here may touch.
    struct Guards {
        std::vector<uint8_t> after_save, after_race, after_items;
    };
    // Take this before the call under test; ExpectGuardsKept compares the same three 0x4000-byte
    // ranges with it afterwards.
    Guards TakeGuards() const {
        return {Bytes(kSave + kSaveRecordSize, 0x4000), Bytes(kRace + kRaceSize, 0x4000),
                Bytes(kItems + item::kSize * item::kCount, 0x4000)};
    }
    void ExpectGuardsKept(const Guards& g) const {
        EXPECT_TRUE(ChangedOffsets(g.after_save, kSave + kSaveRecordSize).empty());
        EXPECT_TRUE(ChangedOffsets(g.after_race, kRace + kRaceSize).empty());
        EXPECT_TRUE(ChangedOffsets(g.after_items, kItems + item::kSize * item::kCount).empty());
    }
    uint32_t Car(uint32_t n) const { return kRace + race_fields::kCars + car_entry::kSize * n; }
    uint32_t rec_ = 0;
};

struct BadId {
    const char* name;
    int32_t id;
};

class BadItemIds : public CorruptInput, public testing::WithParamInterface<BadId> {};

// Each of the three tally routines refuses the id once, hence 3. The whole record is compared, so
// even a partial tally before the refusal would fail.
TEST_P(BadItemIds, TalliesSkipTheIdAndWriteNothing) {
    const auto before = Bytes(kSave, kSaveRecordSize);
    const uint32_t id = static_cast<uint32_t>(GetParam().id);
    EXPECT_EQ(Crossings(Bound::kItemId, [&] {
                  Call(&sub_82114B88, kSave, id);
                  Call(&sub_82114A88, kSave, id);
                  Call(&sub_82114B08, kSave, id);
              }),
              3u);
    EXPECT_TRUE(ChangedOffsets(before, kSave).empty());
}

// The bad id comes first and a valid 12 second, which proves that the loop goes on after a
// refusal. The other two ids stay -1, so the total is 1.
TEST_P(BadItemIds, RaceResultsSkipTheIdAndTallyTheOthers) {
    Write<int32_t>(rec_ + racer::kResultCode, 1);
    Write<int32_t>(rec_ + racer::kItemIds, GetParam().id);
    Write<int32_t>(rec_ + racer::kItemIds + racer::kItemIdStride, 12);
    const Guards guards = TakeGuards();
    EXPECT_EQ(Crossings(Bound::kItemId, [&] { Call(&sub_82115190, kSave, kRace); }), 1u);
    EXPECT_EQ(save_.Half(save::kTallies + outcome_counts::kAll), 1);
    EXPECT_EQ(save_.Half(save::kProgressRecords + progress_record::kSize * 12 + progress_record::kResult1), 1);
    ExpectGuardsKept(guards);
}

// Goes in both through the item-race set-up and straight through the routine that builds the cars.
// Either way the id is refused once and no car is added.
TEST_P(BadItemIds, AnItemRaceOfABadIdStagesNothing) {
    const Guards guards = TakeGuards();
    EXPECT_EQ(Crossings(Bound::kItemId, [&] { Call(&sub_82115D98, kSave, static_cast<uint32_t>(GetParam().id)); }), 1u);
    EXPECT_EQ(Read<uint32_t>(kRace + race_fields::kRaceFlags) & race_fields::kFlagItemRace, 0u);
    EXPECT_EQ(Read<int32_t>(kRace + race_fields::kCarCount), 0);
    EXPECT_EQ(Crossings(Bound::kItemId, [&] { Call(&sub_82112DB0, 48, static_cast<uint32_t>(GetParam().id), 1); }), 1u);
    EXPECT_EQ(Read<int32_t>(kRace + race_fields::kCarCount), 0);
    ExpectGuardsKept(guards);
}

TEST_P(BadItemIds, OpponentAndConditionIdsAreSkipped) {
    SetItem(5, 1, 2, {static_cast<int16_t>(GetParam().id), 6});
    EXPECT_EQ(Crossings(Bound::kItemId, [&] { Call(&sub_82112DB0, 16, 5, 1); }), 1u);
    EXPECT_EQ(Read<int32_t>(kRace + race_fields::kCarCount), 2);  // item 5 and item 6

    // The same rule for ids that come from condition records: 12 bytes each with the id in the
    // first word, a bad one followed by item 8. The car count falls from 2 to 1 because the set-up
    // starts the list anew.
    Write<uint32_t>(kConditionsWord, kConditions);
    Write<int16_t>(kConditions + 20, 2);
    Write<uint32_t>(kConditions + conditions::kRecords, kConditionRecords);
    Write<int32_t>(kConditionRecords, GetParam().id);
    Write<int32_t>(kConditionRecords + 12, 8);
    EXPECT_EQ(Crossings(Bound::kItemId, [&] { Call(&sub_82115D98, kSave, 0xFFFFFFFFu); }), 1u);
    EXPECT_EQ(Read<int32_t>(kRace + race_fields::kCarCount), 1);
    EXPECT_EQ(Read<int32_t>(Car(0) + car_entry::kItemId), 8);
}
// 400 is the first id past the 400 records, and 32767 is the largest that an opponent's half-word
// can hold. The negative case is -2 because -1 does not count as a bad id in these tests.
INSTANTIATE_TEST_SUITE_P(Ids, BadItemIds,
                         testing::Values(BadId{"Id400", 400}, BadId{"Id32767", 32767}, BadId{"MinusTwo", -2}),
                         [](const testing::TestParamInfo<BadId>& info) { return info.param.name; });

TEST_F(CorruptInput, AChoiceWordWithoutARecordCountsNoChoiceCounter) {
    Write<int32_t>(kSave + save::kChoice, 5);
    SetItem(3, 1);
    const auto kind_counters = Bytes(kSave + save::kKindCounters, 2 * save::kKindCounterCount + 14);
    // Requires at least one refusal from each call without fixing how often a routine looks at the
    // choice word. The snapshot runs 14 bytes past the kind counters to catch a counter picked by
    // a bad index.
    EXPECT_GE(Crossings(Bound::kChoiceWord, [&] {
                  Call(&sub_82114B88, kSave, 3);
                  Call(&sub_82110AC0, kSave + save::kTallies, 5);
              }),
              2u);
    EXPECT_TRUE(ChangedOffsets(kind_counters, kSave + save::kKindCounters).empty());
    EXPECT_EQ(save_.Half(save::kTallies + outcome_counts::kResult1), 1);  // the rest still counts
    EXPECT_EQ(save_.Word(save::kLastChoice), 5);
}

// Kinds are kept as bits of a 32-bit word, so 0 to 31 fit. Kind 40 is refused once for each of the
// four records, while their result counts still go up; a shift reduced modulo 32 would have set
// bit 8.
TEST_F(CorruptInput, AKindOf32OrMoreSetsNoBit) {
    SetItem(3, 40);
    EXPECT_EQ(Crossings(Bound::kItemKind, [&] { Call(&sub_82114B88, kSave, 3); }), 4u);
    for (uint32_t record : {save::kTallies, save::kDayCounts, save::kItemOutcomes, save::kThirdCounts}) {
        EXPECT_EQ(save_.Bits(record + outcome_counts::kResult1Kinds), 0u);
        EXPECT_EQ(save_.Bits(record + outcome_counts::kOtherKinds), 0u);
        EXPECT_EQ(save_.Bits(record + outcome_counts::kResult3Kinds), 0u);
        EXPECT_EQ(save_.Half(record + outcome_counts::kResult1), 1);
    }
}

TEST_F(CorruptInput, AnOverfullDistinctListIsNotExtended) {
    SetItem(3, 1);
    // The stored count is itself corrupt, far above the 400 ids that fit, so it can serve neither
    // as a search length nor as the place to append.
    Write<uint32_t>(kSave + save::kItemOutcomes + item_outcomes::kIdCount, 4000);
    const auto before = Bytes(kSave + save::kItemOutcomes + item_outcomes::kIds, 4 * 400 + 4);
    EXPECT_EQ(Crossings(Bound::kDistinctItems, [&] { Call(&sub_82114B88, kSave, 3); }), 1u);
    EXPECT_TRUE(ChangedOffsets(before, kSave + save::kItemOutcomes + item_outcomes::kIds).empty());
}

// A count of exactly 400 is valid. Item 3 sits in the last place, so the search must reach index
// 399 to find it; item 4 is absent and has no room. The snapshot includes the word after the list,
// where an append would land.
TEST_F(CorruptInput, AFullDistinctListIsSearchedButNotExtended) {
    SetItem(3, 1);
    SetItem(4, 1);
    for (uint32_t k = 0; k < 400; ++k) Write<uint32_t>(kSave + save::kItemOutcomes + item_outcomes::kIds + 4 * k, k == 399 ? 3 : 100);
    Write<uint32_t>(kSave + save::kItemOutcomes + item_outcomes::kIdCount, 400);
    const auto before = Bytes(kSave + save::kItemOutcomes + item_outcomes::kIds, 4 * 400 + 4);
    Call(&sub_82114B88, kSave, 3);
    Call(&sub_82114B88, kSave, 4);
    EXPECT_TRUE(ChangedOffsets(before, kSave + save::kItemOutcomes + item_outcomes::kIds).empty());
}

// A bad count refuses the whole call: the record stays as it was, down to the overall tallies, and
// the refusal is counted once and not per racer.
TEST_F(CorruptInput, RacerRecordCountsBeyondTheirRoomChangeNothing) {
    Write<int32_t>(kRace + race_fields::kRacerRecordCount, 100000);
    const auto before = Bytes(kSave, kSaveRecordSize);
    EXPECT_EQ(Crossings(Bound::kRacerRecords, [&] { Call(&sub_82115190, kSave, kRace); }), 1u);
    EXPECT_TRUE(ChangedOffsets(before, kSave).empty());
}

TEST_F(CorruptInput, ACarEntryIndexOutOfRangeReadsAsZeroAndAStageIndexIsNotRead) {
    Write<int32_t>(rec_ + racer::kCarIndex, 5000);
    Write<int32_t>(kRace + race_fields::kStages + stages::kCurrent, 57);
    Write<float>(rec_ + racer::kValue828, 10.0f);
    // A non-zero start value tells a zero that was written from a word that was not touched.
    Write<uint32_t>(kSave + save::kRecentRaces + recent_races::kEntries + 40, 0xDEADu);
    // The outer count watches the car index and the inner one the stage index, both over the same
    // single call.
    EXPECT_EQ(Crossings(Bound::kCarEntryIndex, [&] {
                  EXPECT_EQ(Crossings(Bound::kStageIndex, [&] { Call(&sub_82115190, kSave, kRace); }), 1u);
              }),
              1u);
    EXPECT_EQ(Read<uint32_t>(kSave + save::kRecentRaces + recent_races::kEntries + 40), 0u);
    EXPECT_EQ(save_.Float(save::kMaximumA), 0.0f);
    // The race is still recorded, although two of its indices were refused.
    EXPECT_EQ(save_.Word(save::kRecentRaces), 1);
}

struct CarListCase {
    const char* name;
    int32_t position;
    int16_t head, next, slot;  // the head word, node 49's next and slot
    Bound bound;
};

class BrokenCarLists : public CorruptInput, public testing::WithParamInterface<CarListCase> {};

TEST_P(BrokenCarLists, GiveNoCurrentCarAndTheResetFloat) {
    const uint32_t list = kSave + save::kCarList;
    // Node 49 is the one node these cases describe: its next half-word is at offset 0 and its slot
    // at offset 2.
    Write<int16_t>(list + car_list::kHead, GetParam().head);
    Write<int16_t>(list + 4 * 49, GetParam().next);
    Write<int16_t>(list + 4 * 49 + 2, GetParam().slot);
    Write<int32_t>(kSave + save::kCurrentCarPosition, GetParam().position);
    const Guards guards = TakeGuards();
    EXPECT_EQ(Crossings(GetParam().bound, [&] { Call(&sub_82115D98, kSave, 0xFFFFFFFFu); }), 2u);  // both walks
    const auto calls = fakes_.CallsTo(callee::kAddPlayer);
    // A list that yields no car still leads to one player being added, with the reset float in
    // place of a value from a car record.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at_entry.f1, static_cast<double>(kK0));
    EXPECT_EQ(fakes_.CallsTo(callee::kSetUpCurrentStage).size(), 1u);  // the set-up still ends
    ExpectGuardsKept(guards);
}
// Valid nodes and positions run from 0 to 49. In the chain case, node 49 has no successor, so
// position 3 is not reached. In the last case the walk succeeds but slot 60 has no record, so it
// is counted under a bound of its own.
INSTANTIATE_TEST_SUITE_P(
    Lists, BrokenCarLists,
    testing::Values(CarListCase{"PositionBeyond50", 60, 49, -1, 0, Bound::kCarListNode},
                    CarListCase{"NegativePosition", -1, 49, -1, 0, Bound::kCarListNode},
                    CarListCase{"HeadNode77", 0, 77, -1, 0, Bound::kCarListNode},
                    CarListCase{"EmptyList", 0, -1, -1, 0, Bound::kCarListNode},
                    CarListCase{"ChainEndsBeforeThePosition", 3, 49, -1, 0, Bound::kCarListNode},
                    CarListCase{"Slot60", 0, 49, -1, 60, Bound::kCarSlot}),
    [](const testing::TestParamInfo<CarListCase>& info) { return info.param.name; });

// The walk counts hops to the position and does not look for the end of the chain, so a loop
// cannot keep it going. Just slot 9's car is given 9.5, which shows where the walk stopped.
TEST_F(CorruptInput, ACyclicCarListEndsAtTheNodeThePositionReaches) {
    const uint32_t list = kSave + save::kCarList;
    Write<int16_t>(list + car_list::kHead, 49);
    Write<int16_t>(list + 4 * 49, 48);
    Write<int16_t>(list + 4 * 48, 49);  // 49 -> 48 -> 49 -> ...
    Write<int16_t>(list + 4 * 49 + 2, 4);
    Write<int16_t>(list + 4 * 48 + 2, 9);
    Write<int32_t>(kSave + save::kCurrentCarPosition, 49);
    Write<float>(kSave + save::kGarageCars + garage_car::kSize * 9 + garage_car::kFloat1892, 9.5f);
    Call(&sub_82115D98, kSave, 0xFFFFFFFFu);
    const auto calls = fakes_.CallsTo(callee::kAddPlayer);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at_entry.f1, 9.5);  // position 49 is odd: node 48, slot 9
}

// Item 5 leads back to itself, so the full stage list is what ends the chain: one type is set per
// stage up to the capacity, and the next stage is refused once. The tests that pass 0 as the last
// argument look at stages, those that pass 1 at cars.
TEST_F(CorruptInput, ACyclicStageChainStopsAtAFullStageList) {
    SetItem(5, 1, 3, {5});  // item 5's last opponent is item 5 again
    const Guards guards = TakeGuards();
    EXPECT_EQ(Crossings(Bound::kStageList, [&] { Call(&sub_82112DB0, 16, 5, 0); }), 1u);
    EXPECT_EQ(fakes_.CallsTo(callee::kStagesSetType).size(), static_cast<size_t>(stages::kCapacity));
    ExpectGuardsKept(guards);
}

TEST_F(CorruptInput, AStageChainStopsWhenTheOpenStageIsTheLast) {
    SetItem(5, 1, 3, {6});
    SetItem(6, 1, 0, {7});
    // Stage 9 is the last of the 10, so item 5 still has its type set, and the step on to item 6
    // is refused.
    Write<int32_t>(kRace + race_fields::kStages + stages::kOpen, 9);
    EXPECT_EQ(Crossings(Bound::kStageList, [&] { Call(&sub_82112DB0, 16, 5, 0); }), 1u);
    EXPECT_EQ(fakes_.CallsTo(callee::kStagesSetType).size(), 1u);
}

TEST_F(CorruptInput, ABuildingChainStopsAtAFullCarList) {
    SetItem(5, 1, 3, {5, 5, 5});
    // Starting at 88 entries brings the full list within a few additions. The refusals are checked
    // as at least one, since several references to item 5 may each meet the full list.
    Write<int32_t>(kRace + race_fields::kCarCount, 88);
    const Guards guards = TakeGuards();
    EXPECT_GE(Crossings(Bound::kCarEntries, [&] { Call(&sub_82112DB0, 16, 5, 1); }), 1u);
    EXPECT_EQ(Read<int32_t>(kRace + race_fields::kCarCount), race_fields::kCarCapacity);
    ExpectGuardsKept(guards);
}

TEST_F(CorruptInput, ConditionRacersStopAtAFullCarList) {
    Write<uint32_t>(kConditionsWord, kConditions);
    Write<int16_t>(kConditions + 20, 300);
    Write<uint32_t>(kConditions + conditions::kRecords, kConditionRecords);
    // The ids are 0 to 299, all valid, so the car list's capacity is the one limit in play. A
    // single crossing shows that the loop ends at the first refusal and does not try the remaining
    // records.
    for (uint32_t k = 0; k < 300; ++k) Write<int32_t>(kConditionRecords + 12 * k, static_cast<int32_t>(k % 400));
    const Guards guards = TakeGuards();
    EXPECT_EQ(Crossings(Bound::kCarEntries, [&] { Call(&sub_82115D98, kSave, 0xFFFFFFFFu); }), 1u);
    EXPECT_EQ(Read<int32_t>(kRace + race_fields::kCarCount), race_fields::kCarCapacity);
    ExpectGuardsKept(guards);
}

TEST_F(CorruptInput, AMissingConditionsObjectBuildsNoRacers) {
    Write<uint32_t>(kConditionsWord, 0);
    // The count claims five records while the object's address is 0, so a loop that relied on the
    // count alone would read records through a null pointer.
    fakes_.BindBody(callee::kConditionsRecordCount, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 5; });
    EXPECT_EQ(Crossings(Bound::kConditions, [&] { Call(&sub_82115D98, kSave, 0xFFFFFFFFu); }), 1u);
    EXPECT_EQ(Read<int32_t>(kRace + race_fields::kCarCount), 0);
}

TEST_F(CorruptInput, WeekdayBitsOutsideTheArrayAndNegativeDaysSetNothing) {
    // All seven weekdays get the same bad pair, so it does not matter which of them day 2 falls
    // on. The bit array is two words, bits 0 to 63, which makes 64 the first bit outside. Each
    // half of the pair is refused, hence 2.
    for (uint32_t w = 0; w < 7; ++w) {
        Write<int16_t>(kWeekdayBits + 4 * w, 64);
        Write<int16_t>(kWeekdayBits + 4 * w + 2, 30000);
    }
    EXPECT_EQ(Crossings(Bound::kWeekday, [&] { Call(&sub_82115D98, kSave, 0xFFFFFFFFu); }), 2u);
    // A negative day is refused once, as a day, before a pair of bits is looked up.
    Write<int32_t>(kSave + save::kDay, -3);
    EXPECT_EQ(Crossings(Bound::kWeekday, [&] { Call(&sub_82115D98, kSave, 0xFFFFFFFFu); }), 1u);
    EXPECT_EQ(Read<uint32_t>(kRace + race_fields::kWeekdayBits), 0u);
    EXPECT_EQ(Read<uint32_t>(kRace + race_fields::kWeekdayBits + 4), 0u);
    EXPECT_EQ(Read<int32_t>(kRace + race_fields::kChoice), 1);  // the word after the bit array
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace save_progress_races_test

namespace save_progress_races_test {
namespace {
namespace QEL_TEST_UNIT {

// A log file of its own while it lives.
using LogFile = test_support::LogFileCapture;

size_t Occurrences(const std::string& text, const std::string& line) {
    size_t count = 0;
    // Resumes one character after each match's start, so overlapping matches count too.
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
    return count;
}

TEST_F(CorruptInput, EachKindOfBoundLogsOneErrorLine) {
    std::string text;
    {
        LogFile log;
        // A kind of bound is logged the first time it is crossed. Without the reset, a kind
        // already reported earlier in the same process would be missing from this log.
        ResetBoundReports();
        Write<int32_t>(kRace + race_fields::kStages + stages::kCurrent, 57);
        Call(&sub_82115190, kSave, kRace);
        // Crosses the stage bound again with another value, which must add no second line; the bad
        // item id after it is another kind and gets its own.
        Write<int32_t>(kRace + race_fields::kStages + stages::kCurrent, -4);
        Call(&sub_82115190, kSave, kRace);
        Call(&sub_82114B88, kSave, 1000);
        // The text is copied out while the capture is still alive, since the checks run after it
        // is gone.
        text = log.Text();
    }
    EXPECT_EQ(Occurrences(text, "save progress: the current stage index 57 is outside the 10 stages; the stage is not read"), 1u)
        << text;
    // Searches without the number, so a line for index -4 would raise the count to 2.
    EXPECT_EQ(Occurrences(text, "the current stage index"), 1u);
    EXPECT_EQ(Occurrences(text, "save progress: item id 1000 is outside the 400 item records; it is skipped"), 1u);
    EXPECT_NE(text.find("[error]"), std::string::npos) << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace save_progress_races_test
