// The outcome tallies: the four outcome count records with their first-outcome
// kind bits, the distinct item list and per-item counts, the runs of results,
// the race choice counters and the caps.
#include <gtest/gtest.h>

#include "races_fixture.h"

namespace save_progress_races_test {
namespace {
namespace QEL_TEST_UNIT {

// Feeds race outcomes for single items to the tally code and reads the resulting counters back
// from the save. Each outcome has its own entry function, which Tally picks by this enum, and one
// call updates several places: the four count records, the item's progress record, the distinct
// item list, the runs and the record of the current choice word. The item must be set before the
// tally, because its kind decides the mask bit and the kind counters. Whether an outcome counts as
// the item's first depends on the progress count found at the call, so several tests preset or
// clear counters by hand.
enum class Result { k1, k3, kOther };

class Tallies : public RacesTest {
protected:
    void Tally(Result result, int32_t id) {
        PPCFunc* function = result == Result::k1 ? &sub_82114B88 : result == Result::k3 ? &sub_82114A88 : &sub_82114B08;
        Call(function, kSave, static_cast<uint32_t>(id));
    }
    // This is an offset from the start of the save, unlike an absolute address. It fits save_.Half
    // as it is, but Write needs kSave added.
    uint32_t Progress(int32_t id) const { return save::kProgressRecords + progress_record::kSize * static_cast<uint32_t>(id); }
};

// The four records that every outcome counts in: save +48, the day record
// +4912, the item outcomes' own counts at +72, and +4972.
constexpr uint32_t kCountRecords[4] = {save::kTallies, save::kDayCounts, save::kItemOutcomes, save::kThirdCounts};

TEST_F(Tallies, FirstResult1SetsTheKindBitInAllFourMasksAndASecondOnlyCounts) {
    // Kind 3 makes the expected mask 1 << 3, which is 8.
    SetItem(7, 3);
    Write<int32_t>(kSave + save::kChoice, 1);
    Tally(Result::k1, 7);
    for (uint32_t record : kCountRecords) {
        EXPECT_EQ(save_.Bits(record + outcome_counts::kResult1Kinds), 1u << 3) << record;
        EXPECT_EQ(save_.Half(record + outcome_counts::kResult1), 1) << record;
        EXPECT_EQ(save_.Half(record + outcome_counts::kAll), 1) << record;
        EXPECT_EQ(save_.Bits(record + outcome_counts::kOtherKinds), 0u) << record;
    }
    EXPECT_EQ(save_.Half(Progress(7) + progress_record::kResult1), 1);

    // The second result 1 of the item finds its count non-zero: no new bit.
    Write<uint32_t>(kSave + save::kTallies + outcome_counts::kResult1Kinds, 0);
    // With the mask cleared by hand, a bit set again would show. Left in place, the old bit would
    // hide it.
    Tally(Result::k1, 7);
    EXPECT_EQ(save_.Bits(save::kTallies + outcome_counts::kResult1Kinds), 0u);
    EXPECT_EQ(save_.Half(save::kTallies + outcome_counts::kResult1), 2);
    EXPECT_EQ(save_.Half(Progress(7) + progress_record::kResult1), 2);
}

TEST_F(Tallies, ANegativeKindIsCountedWithoutABit) {
    // A negative kind has no bit position, so the masks must stay 0 while the counts still rise.
    SetItem(9, -3);
    Tally(Result::kOther, 9);
    for (uint32_t record : kCountRecords) {
        EXPECT_EQ(save_.Bits(record + outcome_counts::kOtherKinds), 0u);
        EXPECT_EQ(save_.Half(record + outcome_counts::kOther), 1);
    }
    EXPECT_EQ(save_.Half(Progress(9) + progress_record::kOther), 1);
}

TEST_F(Tallies, TheFirstTestOfEachOutcomeLooksAtItsOwnProgressCount) {
    SetItem(4, 2);
    // If the first test looked at any earlier outcome, this count of 5 would keep the result 3 bit
    // from being set. It must look at the result 3 count, which is still 0.
    Write<int16_t>(kSave + Progress(4) + progress_record::kResult1, 5);  // result 1 seen before
    Tally(Result::k3, 4);
    EXPECT_EQ(save_.Bits(save::kTallies + outcome_counts::kResult3Kinds), 1u << 2);
    EXPECT_EQ(save_.Half(save::kTallies + outcome_counts::kResult3), 1);
    EXPECT_EQ(save_.Half(Progress(4) + progress_record::kResult3), 1);
    EXPECT_EQ(save_.Half(Progress(4) + progress_record::kResult1), 5);
}

// The five numbers are the state after the whole sequence. The two current and longest pairs are
// equal in every case listed below.
struct RunCase {
    const char* name;
    std::vector<Result> results;
    int16_t current1, longest1, current2, longest2, other;
};

class Runs : public Tallies, public testing::WithParamInterface<RunCase> {};

TEST_P(Runs, FollowTheResultSequence) {
    SetItem(1, 0);
    // All results go to one item, so the sequence alone decides the runs.
    for (Result r : GetParam().results) Tally(r, 1);
    EXPECT_EQ(save_.Half(save::kCurrentRun1), GetParam().current1);
    EXPECT_EQ(save_.Half(save::kLongestRun1), GetParam().longest1);
    EXPECT_EQ(save_.Half(save::kCurrentRun2), GetParam().current2);
    EXPECT_EQ(save_.Half(save::kLongestRun2), GetParam().longest2);
    EXPECT_EQ(save_.Half(save::kOtherRun), GetParam().other);
}
// Result 1 extends its runs and clears the other run, another result does the reverse, and result
// 3 clears them all. In the last case the current run goes 1, 2, 3, 0, 1 while the longest stays
// at 3.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Runs,
    testing::Values(RunCase{"ThreeResult1", {Result::k1, Result::k1, Result::k1}, 3, 3, 3, 3, 0},
                    RunCase{"Result3ResetsAllCurrentRuns", {Result::kOther, Result::k1, Result::k1, Result::k3}, 0, 2, 0, 2, 0},
                    RunCase{"OtherResetsResult1AndExtendsItsRun", {Result::k1, Result::kOther, Result::kOther}, 0, 1, 0, 1, 2},
                    RunCase{"Result1ResetsTheOtherRun", {Result::kOther, Result::kOther, Result::k1}, 1, 1, 1, 1, 0},
                    RunCase{"LongestKeepsTheBestRun", {Result::k1, Result::k1, Result::k1, Result::k3, Result::k1}, 1, 3, 1, 3, 0}),
    [](const testing::TestParamInfo<RunCase>& info) { return info.param.name; });

// The field is the offset of the outcome's counter inside a choice record, and the test adds it to
// the record of choice 2.
struct ChoiceCase {
    const char* name;
    Result result;
    uint32_t field;
};

class ChoiceCounters : public Tallies, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceCounters, CountTheOutcomeAndAllResultsOfTheChoiceWord) {
    SetItem(3, 1);
    Write<int32_t>(kSave + save::kChoice, 2);
    const uint32_t record = save::kChoiceRecords + save::kChoiceRecordSize * 2;
    // One below the cap: the first tally reaches 9999 and the second must leave it there. The
    // count of all results starts at 0 and still goes to 2, so each counter is capped on its own.
    Write<int16_t>(kSave + record + GetParam().field, 9998);
    Tally(GetParam().result, 3);
    Tally(GetParam().result, 3);
    EXPECT_EQ(save_.Half(record + GetParam().field), 9999);
    EXPECT_EQ(save_.Half(record + save::choice::kAll), 2);
    for (uint32_t field : {save::choice::kResult1, save::choice::kOther, save::choice::kResult3}) {
        if (field == GetParam().field) continue;
        EXPECT_EQ(save_.Half(record + field), 0) << field;
    }
    // The records of the other choice words stay untouched.
    EXPECT_EQ(save_.Half(save::kChoiceRecords + save::kChoiceRecordSize + save::choice::kAll), 0);
}
INSTANTIATE_TEST_SUITE_P(Outcomes, ChoiceCounters,
                         testing::Values(ChoiceCase{"Result1", Result::k1, save::choice::kResult1},
                                         ChoiceCase{"Result3", Result::k3, save::choice::kResult3},
                                         ChoiceCase{"Other", Result::kOther, save::choice::kOther}),
                         [](const testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

TEST_F(Tallies, KindCountersOfTheDayRecord) {
    // The kinds are 1, 4 and 5. Kind 1 is counted for result 1 only, kinds 4 and 5 here for
    // another result, so the mixed pairs below must leave the counters alone.
    SetItem(10, 1);
    SetItem(11, 4);
    SetItem(12, 5);
    Tally(Result::k1, 10);
    Tally(Result::k1, 11);  // kind 4 with result 1: no kind counter
    Tally(Result::kOther, 11);
    Tally(Result::kOther, 12);
    Tally(Result::kOther, 12);
    Tally(Result::kOther, 10);  // kind 1 with another result: no kind counter
    EXPECT_EQ(save_.Half(save::kKind1Result1), 1);
    EXPECT_EQ(save_.Half(save::kKind4Other), 1);
    EXPECT_EQ(save_.Half(save::kKind5Other), 2);
    // Only the day record has kind counters: the same offsets past save +48 stay 0.
    EXPECT_EQ(save_.Half(save::kTallies + outcome_counts::kKind4Other), 0);
}

TEST_F(Tallies, DistinctItemsAreListedOnceInFirstSeenOrderWithPerItemCounts) {
    // Items 20 and 5 appear twice, which only writes the same item record again. The order that
    // matters is that of the tallies below.
    for (int32_t id : {20, 5, 20, 399, 5}) SetItem(id, 0);
    Tally(Result::k1, 20);
    Tally(Result::kOther, 5);
    Tally(Result::k3, 20);
    Tally(Result::k1, 399);
    Tally(Result::k1, 5);
    const uint32_t outcomes = save::kItemOutcomes;
    // Five tallies of three items give the list 20, 5, 399. The second sight of 20 and of 5 adds
    // no entry.
    EXPECT_EQ(save_.Bits(outcomes + item_outcomes::kIdCount), 3u);
    EXPECT_EQ(save_.Bits(outcomes + item_outcomes::kIds + 0), 20u);
    EXPECT_EQ(save_.Bits(outcomes + item_outcomes::kIds + 4), 5u);
    EXPECT_EQ(save_.Bits(outcomes + item_outcomes::kIds + 8), 399u);
    // A per-item record holds half-words: another result at 0, result 1 at 2 and result 3 at 4.
    // Item 20 had results 1 and 3, so its fields 2 and 4 are 1.
    auto per_item = [&](int32_t id, uint32_t field) {
        return save_.Half(outcomes + item_outcomes::kPerItem + item_outcomes::kPerItemSize * static_cast<uint32_t>(id) + field);
    };
    EXPECT_EQ(per_item(20, 2), 1);
    EXPECT_EQ(per_item(20, 4), 1);
    EXPECT_EQ(per_item(5, 0), 1);
    EXPECT_EQ(per_item(5, 2), 1);
    EXPECT_EQ(per_item(399, 2), 1);
}

TEST_F(Tallies, PerItemCountsStopAt999AndSaveCountersAt9999) {
    SetItem(8, 0);
    const uint32_t per_item = save::kItemOutcomes + item_outcomes::kPerItem + item_outcomes::kPerItemSize * 8 + 2;
    Write<int16_t>(kSave + per_item, 999);
    // Starts one below its cap: the first tally brings it to 999 and the second must not pass it.
    // The per-item count starts at the cap itself.
    Write<int16_t>(kSave + Progress(8) + progress_record::kResult1, 998);
    Write<int16_t>(kSave + save::kTallies + outcome_counts::kResult1, 9999);
    // Current and longest run both start at 9999, so neither may pass the cap when the run goes
    // on.
    Write<int16_t>(kSave + save::kCurrentRun1, 9999);
    Write<int16_t>(kSave + save::kLongestRun1, 9999);
    Tally(Result::k1, 8);
    Tally(Result::k1, 8);
    EXPECT_EQ(save_.Half(per_item), 999);
    EXPECT_EQ(save_.Half(Progress(8) + progress_record::kResult1), 999);
    EXPECT_EQ(save_.Half(save::kTallies + outcome_counts::kResult1), 9999);
    EXPECT_EQ(save_.Half(save::kCurrentRun1), 9999);
    EXPECT_EQ(save_.Half(save::kLongestRun1), 9999);
}

TEST_F(Tallies, TheContextNamesTheItemRecordAndItsProgressRecord) {
    // An outcome operation called alone reads its item and progress record
    // through the context; here the progress count is already set.
    SetItem(30, 6);
    const uint32_t context = test_support::kScratch + 0x00500000u;
    Write<uint32_t>(context + tally::kId, 30);
    // The context holds absolute guest addresses, so kSave has to be added to the progress offset
    // here.
    Write<uint32_t>(context + tally::kProgress, kSave + Progress(30));
    Write<uint32_t>(context + tally::kItem, Item(30));
    const uint32_t counts = test_support::kScratch + 0x00500100u;
    // On this first call the item's progress count is still 0, so the bit for kind 6 is set.
    Call(&sub_82111E10, counts, context);
    EXPECT_EQ(Read<uint32_t>(counts + outcome_counts::kResult1Kinds), 1u << 6);
    // The progress count is now non-zero, so the second call must leave the cleared mask at 0 and
    // still raise both counts to 2.
    Write<int16_t>(kSave + Progress(30) + progress_record::kResult1, 1);
    Write<uint32_t>(counts + outcome_counts::kResult1Kinds, 0);
    Call(&sub_82111E10, counts, context);
    EXPECT_EQ(Read<uint32_t>(counts + outcome_counts::kResult1Kinds), 0u);
    EXPECT_EQ(Read<int16_t>(counts + outcome_counts::kResult1), 2);
    EXPECT_EQ(Read<int16_t>(counts + outcome_counts::kAll), 2);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace save_progress_races_test
