// The race result statistics: which races count, the sums, minima and maxima,
// the averages folded in with the fused rule, the table of the last 15 races,
// the stage-type samples, and the hand-over of each item id to the tallies.
#include <xmmintrin.h>

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "races_fixture.h"

namespace save_progress_races_test {
namespace {
namespace QEL_TEST_UNIT {

// Starts every test from one counted race: mode 2, current stage 1 of type 0, four empty item
// slots. A test then writes the fields it is about to rec_ or kSave and calls Apply. Averages,
// maxima and counters that a test leaves alone are expected to start at 0.
class RaceResults : public RacesTest {
protected:
    RaceResults() {
        // The player's record is the last one, here the third, so a routine that read the first
        // record would miss the values the tests write to rec_.
        rec_ = Racer(3);
        Write<int32_t>(kRace + race_fields::kRaceMode, 2);
        // A slot without an item holds -1. A zeroed slot would name item 0, which is a valid id.
        for (uint32_t k = 0; k < 4; ++k) Write<int32_t>(rec_ + racer::kItemIds + racer::kItemIdStride * k, -1);
        // Stage 1 rather than 0, so that reading the type of the first stage instead of the
        // current one shows.
        Write<int32_t>(kRace + race_fields::kStages + stages::kCurrent, 1);
        SetStageType(1, 0);
    }
    void SetStageType(uint32_t stage, int32_t type) const {
        Write<int32_t>(kRace + race_fields::kStages + stages::kStageSize * stage, type);
    }
    // Call works on a copy of the context, so repeated runs start from the same registers, while
    // guest memory carries over from run to run. The recent-race test depends on that.
    void Apply() { Call(&sub_82115190, kSave, kRace); }
    uint32_t rec_ = 0;
};

// The fused rule of Average::Merge in plain float arithmetic, for the checks.
float MergedMean(float mean, int32_t count, float other_mean, int32_t other_count) {
    // The product is rounded to float, but count x mean enters the sum unrounded. For {20, 2}
    // merged with {33, 1}: product 33, sum 2 x 20 + 33 = 73, mean 73 / 3.
    const float product = static_cast<float>(other_count) * other_mean;
    const float sum = static_cast<float>(std::fma(static_cast<double>(static_cast<float>(count)),
                                                  static_cast<double>(mean), static_cast<double>(product)));
    return sum / static_cast<float>(count + other_count);
}

// Bit patterns tell 0 from -0, which == on floats does not. The merge tests also use them to pack
// a mean into a register value.
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Mode 1 is not counted, while 2 and 3 are in the other tests. The values written here would leave
// marks in the save if the race were taken.
TEST_F(RaceResults, ARaceOfAnotherModeChangesNothing) {
    Write<int32_t>(kRace + race_fields::kRaceMode, 1);
    Write<int32_t>(rec_ + racer::kValue812, 50);
    Write<int32_t>(rec_ + racer::kItemIds, 3);
    Write<int32_t>(rec_ + racer::kResultCode, 1);
    const auto before = Bytes(kSave, kSaveRecordSize);
    Apply();
    EXPECT_TRUE(ChangedOffsets(before, kSave).empty());
}

TEST_F(RaceResults, ARaceWithoutRacerRecordsChangesNothing) {
    // With a count of 0 the returned address lies one record before the array, so it is dropped
    // and rec_ keeps the one from the constructor.
    Racer(0);
    Write<int32_t>(kRace + race_fields::kRacerRecordCount, 0);
    const auto before = Bytes(kSave, kSaveRecordSize);
    Apply();
    EXPECT_TRUE(ChangedOffsets(before, kSave).empty());
}

// Mode 3 counts like mode 2. The sums are signed: 100 + 40 = 140 and 10 - 7 = 3.
TEST_F(RaceResults, SumsCopiesMinimaAndTheUnsignedMaximum) {
    Write<int32_t>(kRace + race_fields::kRaceMode, 3);
    Write<uint32_t>(rec_ + racer::kValue808, 0xABCD1234u);
    Write<int32_t>(rec_ + racer::kValue812, 40);
    Write<int32_t>(rec_ + racer::kValue816, -7);
    Write<int32_t>(kSave + save::kSum812, 100);
    Write<int32_t>(kSave + save::kSum816, 10);
    // This one value is offered to both minima: 70 gives way to 61.5, and 0 is already lower.
    Write<float>(rec_ + racer::kMinimum804, 61.5f);
    Write<float>(kSave + save::kMinimumA, 0.0f);  // a minimum of 0 stays
    Write<float>(kSave + save::kMinimumB, 70.0f);
    // Read as signed this would be the most negative word and would lose to 5.
    Write<uint32_t>(rec_ + racer::kMaximum16, 0x80000000u);  // above 5 when unsigned
    Write<uint32_t>(kSave + save::kMaximum16, 5);
    Apply();
    EXPECT_EQ(save_.Bits(save::kLastValue), 0xABCD1234u);
    EXPECT_EQ(save_.Word(save::kSum812), 140);
    EXPECT_EQ(save_.Word(save::kSum816), 3);
    EXPECT_EQ(save_.Float(save::kMinimumA), 0.0f);
    EXPECT_EQ(save_.Float(save::kMinimumB), 61.5f);
    EXPECT_EQ(save_.Bits(save::kMaximum16), 0x80000000u);
}

TEST_F(RaceResults, SamplesAndMergedAveragesFollowTheFusedRule) {
    // A target average and an other average whose merge differs between
    // fused and separately rounded arithmetic.
    const float mean = 0x1.0a8c16p-2f, other_mean = 0x1.6f40a2p-1f;
    const int32_t count = 3, other_count = 1;
    const float fused = MergedMean(mean, count, other_mean, other_count);
    const float unfused = (static_cast<float>(count) * mean + static_cast<float>(other_count) * other_mean) /
                          static_cast<float>(count + other_count);
    // If both ways of rounding gave the same bits, the check of kMergedA below would pass for
    // either rule and prove nothing.
    ASSERT_NE(Bits(fused), Bits(unfused)) << "the case must tell the two roundings apart";

    // An average is a float mean with its int32 count 4 bytes later. The racer's one average is
    // merged into both kMergedA and kMergedB.
    Write<float>(rec_ + racer::kAverage, other_mean);
    Write<int32_t>(rec_ + racer::kAverage + 4, other_count);
    Write<float>(kSave + save::kMergedA, mean);
    Write<int32_t>(kSave + save::kMergedA + 4, count);
    // Merging into {0, 0} gives (0 x 0 + 1 x mean) / 1, so the other mean must arrive exactly.
    Write<float>(kSave + save::kMergedB, 0.0f);
    Write<int32_t>(kSave + save::kMergedB + 4, 0);
    Write<int32_t>(rec_ + racer::kValue812, 33);
    Write<float>(kSave + save::kAverage812, 20.0f);
    Write<int32_t>(kSave + save::kAverage812 + 4, 2);
    Write<float>(rec_ + racer::kValue820, 2.5f);
    Write<float>(kSave + save::kSum820, 1.25f);
    // Any nonzero flag samples kRateOne. The 9 shows that the flag is compared with 0 and not with
    // 1.
    Write<uint32_t>(rec_ + racer::kRateFlag, 9);
    Apply();

    EXPECT_EQ(Bits(save_.Float(save::kMergedA)), Bits(fused));
    EXPECT_EQ(save_.Word(save::kMergedA + 4), 4);
    EXPECT_EQ(save_.Float(save::kMergedB), other_mean);
    EXPECT_EQ(save_.Word(save::kMergedB + 4), other_count);
    EXPECT_EQ(Bits(save_.Float(save::kAverage812)), Bits(MergedMean(20.0f, 2, 33.0f, 1)));
    EXPECT_EQ(save_.Word(save::kAverage812 + 4), 3);
    EXPECT_EQ(save_.Float(save::kAverage816), 0.0f);  // a sample of 0 into {0, 0}
    EXPECT_EQ(save_.Word(save::kAverage816 + 4), 1);
    EXPECT_EQ(save_.Float(save::kAverage820), 2.5f);
    EXPECT_EQ(save_.Float(save::kSum820), 3.75f);
    EXPECT_EQ(save_.Float(save::kAverageRate784), kRateOne);
    // Each sample went through Average::Add with weight 1 on a local {K0, 0}.
    const auto adds = fakes_.CallsTo(callee::kAverageAdd);
    // Stage type 0 gives five samples: the values 812, 816 and 820, the rate, and the scaled 788.
    // The racer's own average is merged without an Add call. Value 812 comes first.
    ASSERT_EQ(adds.size(), 5u);
    for (const auto& add : adds) EXPECT_EQ(static_cast<uint32_t>(add.at_entry.r5), 1u);
    EXPECT_EQ(adds[0].at_entry.f1, 33.0);
}

TEST_F(RaceResults, AZeroRateFlagSamplesK0) {
    // K0 comes from the image, where the fixture puts 0.125, so a literal 0 in the routine would
    // fail here.
    Write<uint32_t>(rec_ + racer::kRateFlag, 0);
    Apply();
    EXPECT_EQ(save_.Float(save::kAverageRate784), kK0);
}

// The counts add up to 0, and dividing would give 0 / 0, a NaN. The merge has to leave the old
// mean of 4 in place, although it belongs to no sample.
TEST_F(RaceResults, MergingAnEmptyAverageIntoAnEmptyOneChangesNeither) {
    const uint32_t target = test_support::kScratch + 0x00600000u;
    Write<float>(target, 4.0f);
    Write<int32_t>(target + 4, 0);
    // An average handed over by value fills one 64-bit register: the bits of the mean in the upper
    // half, the count in the lower.
    const uint64_t other = (static_cast<uint64_t>(Bits(9.0f)) << 32) | 0u;
    Call(&sub_82111CB0, target, other);
    EXPECT_EQ(Read<float>(target), 4.0f);
    EXPECT_EQ(Read<int32_t>(target + 4), 0);
}

// Called with both flush bits set, as vector code leaves them: a denormal
// mean handed over by value is merged as itself.
TEST_F(RaceResults, MergingADenormalMeanKeepsItWhenTheFlushBitsAreSet) {
    const uint32_t target = test_support::kScratch + 0x00600000u;
    Write<float>(target, 4.0f);
    Write<int32_t>(target + 4, 0);
    // The bit pattern 7 is a denormal, 7 x 2^-149. With a target count of 0 the merge must return
    // it bit for bit, where flushed arithmetic would give 0.
    const uint64_t other = (static_cast<uint64_t>(0x00000007u) << 32) | 1u;
    guest::SetFlushMode(ctx_);
    Call(&sub_82111CB0, target, other);
    // The flush bits live in the thread's MXCSR and outlast the call. Left set, they would change
    // the float arithmetic of the checks and tests that follow.
    _mm_setcsr(test_support::kDefaultFpControl);
    EXPECT_EQ(Read<uint32_t>(target), 0x00000007u);
    EXPECT_EQ(Read<int32_t>(target + 4), 1);
}

// One peak is offered to both maxima: 50 x 3.6 = 180 replaces 100 but stays below 500. The scaled
// sample is 1234 x 0.001 and goes into an empty average, so the mean equals it.
TEST_F(RaceResults, StageTypeZeroSamplesTheScaledValuesAndKeepsTheirMaxima) {
    Write<int32_t>(rec_ + racer::kValue788, 1234);
    Write<float>(rec_ + racer::kValue828, 50.0f);
    Write<float>(kSave + save::kMaximumA, 100.0f);
    Write<float>(kSave + save::kMaximumB, 500.0f);
    Apply();
    const float scaled = 1234.0f * kValueScale;
    const float peak = 50.0f * kMaxScale;
    EXPECT_EQ(save_.Float(save::kAverageScaled788), scaled);
    EXPECT_EQ(save_.Float(save::kMaximumA), peak);
    EXPECT_EQ(save_.Float(save::kMaximumB), 500.0f);
}

TEST_F(RaceResults, SecondCode3SamplesK0ForTheScaledValue) {
    Write<int32_t>(rec_ + racer::kValue788, 1234);
    // The stage type is still 0, so a sample is taken, but its value is K0 and the 1234 is
    // ignored.
    Write<int32_t>(rec_ + racer::kSecondCode, 3);
    Apply();
    EXPECT_EQ(save_.Float(save::kAverageScaled788), kK0);
}

TEST_F(RaceResults, AnotherStageTypeSkipsOnlyTheStageSamples) {
    SetStageType(1, 2);
    // A decoy: stage 0 has the type that is sampled, so using it would fill the average and the
    // maximum checked below.
    SetStageType(0, 0);  // not the current stage
    Write<int32_t>(rec_ + racer::kValue788, 1234);
    Write<float>(rec_ + racer::kValue828, 50.0f);
    Write<int32_t>(rec_ + racer::kValue812, 8);
    Apply();
    // The count shows that no sample was added, which a mean of 0 alone would not. The last two
    // checks show that the rest of the routine still ran.
    EXPECT_EQ(save_.Word(save::kAverageScaled788 + 4), 0);
    EXPECT_EQ(save_.Float(save::kMaximumA), 0.0f);
    EXPECT_EQ(save_.Word(save::kAverage812 + 4), 1);
    EXPECT_EQ(save_.Word(save::kRecentRaces), 1);
}

// Value 812 is the first word of an entry and carries the race number here. After 20 races entry 0
// holds 20 and entry 14 holds 6; races 1 to 5 have dropped out.
TEST_F(RaceResults, RecentRacesKeepTheLast15NewestFirst) {
    for (int32_t race = 1; race <= 20; ++race) {
        Write<int32_t>(rec_ + racer::kValue812, race);
        Apply();
    }
    EXPECT_EQ(save_.Word(save::kRecentRaces + recent_races::kCount), 15);
    for (uint32_t k = 0; k < 15; ++k)
        EXPECT_EQ(save_.Word(save::kRecentRaces + recent_races::kEntries + recent_races::kEntrySize * k), 20 - static_cast<int32_t>(k));
}

TEST_F(RaceResults, ARecentRaceEntryTakesTheRacerAndRaceFields) {
    Write<int32_t>(rec_ + racer::kValue812, 11);
    Write<int32_t>(rec_ + racer::kValue816, 12);
    Write<float>(rec_ + racer::kAverage, 1.75f);
    Write<int32_t>(rec_ + racer::kAverage + 4, 4);
    Write<int32_t>(rec_ + racer::kResultCode, 1);
    for (uint32_t k = 1; k <= 3; ++k) Write<int32_t>(rec_ + racer::kItemIds + racer::kItemIdStride * k, -1);
    Write<uint32_t>(rec_ + racer::kWord972, 0x972972u);
    Write<int32_t>(kRace + race_fields::kChoice, 2);
    // The car index picks one of the race's car entries, and that entry's word 60 ends up at
    // offset 40 of the recent-race entry.
    Write<int32_t>(rec_ + racer::kCarIndex, 5);
    Write<uint32_t>(kRace + race_fields::kCars + car_entry::kSize * 5 + car_entry::kWord60, 0x60606060u);
    // A halfword in the racer record but a full word at offset 44 of the entry, so the -3 must be
    // sign-extended.
    Write<int16_t>(rec_ + racer::kHalf968, -3);
    Apply();
    const uint32_t entry = kSave + save::kRecentRaces + recent_races::kEntries;
    EXPECT_EQ(Read<int32_t>(entry + 0), 11);
    EXPECT_EQ(Read<int32_t>(entry + 4), 12);
    EXPECT_EQ(Read<float>(entry + 8), 1.75f);
    EXPECT_EQ(Read<int32_t>(entry + 12), 4);
    EXPECT_EQ(Read<int32_t>(entry + 16), 1);
    EXPECT_EQ(Read<int32_t>(entry + 20), -1);
    EXPECT_EQ(Read<uint32_t>(entry + 32), 0x972972u);
    EXPECT_EQ(Read<int32_t>(entry + 36), 2);
    EXPECT_EQ(Read<uint32_t>(entry + 40), 0x60606060u);
    EXPECT_EQ(Read<int32_t>(entry + 44), -3);
}

// A result code with the second code, the halfword of an item's progress record that must then be
// 1, and the count expected in both second-code counters.
struct TallyCase {
    const char* name;
    int32_t result, second_code;
    uint32_t progress_field;
    int16_t second_code_count;
};

class ResultTallies : public RaceResults, public testing::WithParamInterface<TallyCase> {};

TEST_P(ResultTallies, EachItemIdGoesToTheTallyOfTheResultCode) {
    // Choice 1 selects the second choice record, hence the single kChoiceRecordSize in the address
    // checked below.
    Write<int32_t>(kSave + save::kChoice, 1);
    Write<int32_t>(rec_ + racer::kResultCode, GetParam().result);
    Write<int32_t>(rec_ + racer::kSecondCode, GetParam().second_code);
    Write<int32_t>(rec_ + racer::kItemIds, 17);
    // The gap in slot 1 shows that -1 is skipped and does not end the list.
    Write<int32_t>(rec_ + racer::kItemIds + racer::kItemIdStride * 2, 18);  // slot 1 stays -1
    Apply();
    for (int32_t id : {17, 18})
        EXPECT_EQ(save_.Half(save::kProgressRecords + progress_record::kSize * static_cast<uint32_t>(id) + GetParam().progress_field), 1);
    // Counted per item, not per race: two named items give 2. The same goes for kAll below.
    EXPECT_EQ(save_.Half(save::kSecondCodeCount), GetParam().second_code_count);
    EXPECT_EQ(save_.Half(save::kChoiceRecords + save::kChoiceRecordSize + save::choice::kOtherSecondCode3),
              GetParam().second_code_count);
    EXPECT_EQ(save_.Half(save::kTallies + outcome_counts::kAll), 2);
}
// The result code decides first. Second code 3 is counted when the result is neither 1 nor 3, so
// the first two rows expect 0 in spite of their second code.
INSTANTIATE_TEST_SUITE_P(
    Codes, ResultTallies,
    testing::Values(TallyCase{"Result1", 1, 3, progress_record::kResult1, 0},
                    TallyCase{"Result3", 3, 3, progress_record::kResult3, 0},
                    TallyCase{"OtherWithSecondCode3", 2, 3, progress_record::kOther, 2},
                    TallyCase{"OtherWithAnotherSecondCode", 0, 1, progress_record::kOther, 0}),
    [](const testing::TestParamInfo<TallyCase>& info) { return info.param.name; });

TEST_F(RaceResults, AResult1ItemOfKind5MarksTheSave) {
    SetItem(44, 5);
    Write<int32_t>(rec_ + racer::kResultCode, 1);
    // The last of the four slots, so a loop that stopped early would miss the item.
    Write<int32_t>(rec_ + racer::kItemIds + racer::kItemIdStride * 3, 44);
    Apply();
    EXPECT_EQ(save_.Bits(save::kKind5Named), 1u);
}

// The counter stops at 9999: the first removal takes it from 9998 to 9999 and the second leaves it
// there. Both removals are still handed on, with the save and the position unchanged.
TEST_F(RaceResults, RemovingACarCountsAndHandsThePositionOn) {
    fakes_.Bind(callee::kRemoveCar);
    Write<int16_t>(kSave + save::kCarRemovals, 9998);
    Call(&sub_82116D88, kSave, 4);
    Call(&sub_82116D88, kSave, 2);
    EXPECT_EQ(save_.Half(save::kCarRemovals), 9999);
    const auto calls = fakes_.CallsTo(callee::kRemoveCar);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), kSave);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r4), 4u);
    EXPECT_EQ(static_cast<uint32_t>(calls[1].at_entry.r4), 2u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace save_progress_races_test
