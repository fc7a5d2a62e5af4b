// Garage car records (reset, a new model, the car-spec lookup), the day topics of
// the current car, the run counters of a finished item and the day-block
// accessors.
#include <fmt/format.h>

#include "garage_fixture.h"

namespace save_progress_garage_test {
namespace {
namespace QEL_TEST_UNIT {

// Checks single operations on car records, on the topics and counters of a save, and on small
// accessors, mostly by writing fields, making one call and reading the fields back. Calls into the
// fixture's substitutes are noted in log_, so several tests also fix which ones run and in what
// order. Tests that guard against stray writes snapshot the save and go through every changed
// offset. Tables of cases share this name helper, which needs only a name member in the case type.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) { return info.param.name; }

TEST_F(GarageTest, ResetClearsTheGarageFieldsAndTakesTheDefaultRecord) {
    const uint32_t car = Car(4);
    // Fills one word more than the record, so that the last check can tell whether the reset ran
    // over into the next car.
    for (uint32_t at = 0; at < garage_car::kSize + 4; at += 4) Write<uint32_t>(car + at, 0x77777777u);
    Call(&sub_82110448, car);
    // The general car reset comes first and the default record is fetched after it.
    EXPECT_EQ(log_, (std::vector<std::string>{fmt::format("CarReset({:#x})", car), "Record"}));
    EXPECT_EQ(Read<uint32_t>(car + 288), 0xABCD0123u);
    EXPECT_EQ(Read<float>(car + garage_car::kFloat1888), kK0);
    EXPECT_EQ(Read<int32_t>(car + garage_car::kSpecWord748), 0);
    EXPECT_EQ(Read<float>(car + garage_car::kValue), kK0);
    EXPECT_EQ(Read<int32_t>(car + garage_car::kDays), 0);
    EXPECT_EQ(Read<int32_t>(car + garage_car::kSpecWord744), 0);
    // The one garage field in this list that is reset to 1 instead of zero or a table value.
    EXPECT_EQ(Read<int32_t>(car + garage_car::kWord1964), 1);
    // The defaults are 15 words, 60 bytes, taken in order from the default record.
    for (uint32_t j = 0; j < 15; ++j) EXPECT_EQ(Read<uint32_t>(car + garage_car::kDefaults + 4 * j), TableWord(kTableRecord, j)) << j;
    EXPECT_EQ(Read<uint32_t>(car + garage_car::kSize), 0x77777777u) << "the next car's first word";
}

struct SetCarCase {
    const char* name;
    int32_t old_word;     // the car's +1884 before
    uint8_t class_code;   // the new model's car spec +708
    int32_t class_after;  // +1648 afterwards (77: what the model's defaults left)
    int32_t word_after;   // +1884 afterwards
};

class SetCarTest : public GarageTest, public testing::WithParamInterface<SetCarCase> {};

TEST_P(SetCarTest, TakesClassAndSpecWordsFromTheNewModel) {
    const SetCarCase& c = GetParam();
    const uint32_t car = Car(9);
    Write<int32_t>(car + garage_car::kModel, 2);
    Write<int32_t>(car + garage_car::kSpecWord748, c.old_word);
    SetSpec(5, c.class_code, 4321, 8);
    Call(&sub_821104D8, car, 5);
    // The spec is looked up before and after the model is set, both times for the new model 5; the
    // old model 2 is never asked for.
    EXPECT_EQ(log_, (std::vector<std::string>{"Spec(5)", "SetModel(5)", "Spec(5)"}));
    EXPECT_EQ(Read<int32_t>(car + garage_car::kClass), c.class_after);
    EXPECT_EQ(Read<int32_t>(car + garage_car::kSpecWord748), c.word_after);
    EXPECT_EQ(Read<int32_t>(car + garage_car::kSpecWord744), 4321);
}

// Codes 0 and 2 give class 0, 3 and 4 give class 2, 5 and 6 give class 1, and 7 gives class 3.
// Code 8 has no class, so the 77 from the model's defaults stays. The word at +1884 takes the
// spec's 8 unless it was 3 before: an old 2 becomes 8, an old 3 remains.
INSTANTIATE_TEST_SUITE_P(Codes, SetCarTest,
                         testing::Values(SetCarCase{"Code0", 0, 0, 0, 8}, SetCarCase{"Code2", 0, 2, 0, 8},
                                         SetCarCase{"Code3", 0, 3, 2, 8}, SetCarCase{"Code4", 0, 4, 2, 8},
                                         SetCarCase{"Code5", 0, 5, 1, 8}, SetCarCase{"Code6", 0, 6, 1, 8},
                                         SetCarCase{"Code7", 0, 7, 3, 8},
                                         SetCarCase{"Code8HasNoClass", 0, 8, 77, 8},
                                         SetCarCase{"OldThreeStaysThree", 3, 4, 2, 3},
                                         SetCarCase{"OldTwoTakesTheSpec", 2, 4, 2, 8}),
                         CaseName<SetCarCase>);

TEST_F(GarageTest, SpecWord744ReadsTheSpecOfTheCarsModel) {
    Write<int32_t>(Car(0) + garage_car::kModel, 11);
    SetSpec(11, 0, -7, 0);
    const PPCContext after = Call(&sub_821104B0, Car(0));
    // The word is signed and is widened to the full 64-bit register, so -7 arrives with its upper
    // half filled with ones.
    EXPECT_EQ(after.r3, 0xFFFFFFFFFFFFFFF9ull);
    EXPECT_EQ(log_, (std::vector<std::string>{"Spec(11)"}));
}

struct TopicsCase {
    const char* name;
    int32_t model;
    int8_t part;
    int16_t index_b;
};

class TopicsFromCarTest : public GarageTest, public testing::WithParamInterface<TopicsCase> {};

TEST_P(TopicsFromCarTest, TodayAndSavedTopicsComeFromTheCurrentCar) {
    const TopicsCase& c = GetParam();
    // Position 1 is the middle car, in slot 20, so reading the head of the list or its last car
    // would give other values.
    SetCarList({10, 20, 30}, 1);
    Write<int32_t>(Car(20) + garage_car::kModel, c.model);
    Write<int8_t>(Car(20) + garage_car::kPartTopic, c.part);
    // The filler is not zero, so the level of 0 checked below has to come from the call itself.
    for (uint32_t at = 8; at < 48; ++at) Write<uint8_t>(kSave + at, 0x5C);
    Call(&sub_82115CC0, kSave);
    const uint32_t today = kSave + save::kTopics;
    EXPECT_EQ(Read<uint8_t>(today + topics::kLevel), 0);
    EXPECT_EQ(Read<uint32_t>(today + topics::kKindA), 4u);
    // The part is a signed byte widened to 16 bits, so -3 stays -3.
    EXPECT_EQ(Read<int16_t>(today + topics::kIndexA), c.part);
    EXPECT_EQ(Read<uint8_t>(today + topics::kVariantA), 1);
    EXPECT_EQ(Read<uint32_t>(today + topics::kKindB), 3u);
    EXPECT_EQ(Read<int16_t>(today + topics::kIndexB), c.index_b);
    EXPECT_EQ(Read<uint8_t>(today + topics::kVariantB), 1);
    // The saved topics must equal today's over all 20 bytes, not just in the fields checked above.
    EXPECT_EQ(Bytes(kSave + save::kSavedTopics, 20), Bytes(today, 20));
}

// Index B is the signed remainder of the model by 4: 7 gives 3, 8 gives 0 and -5 gives -1. Masking
// with 3 would turn -5 into 3, which is why a negative model is included.
INSTANTIATE_TEST_SUITE_P(Models, TopicsFromCarTest,
                         testing::Values(TopicsCase{"Model7", 7, 12, 3}, TopicsCase{"Model8", 8, 0, 0},
                                         TopicsCase{"NegativeModelAndPart", -5, -3, -1}),
                         CaseName<TopicsCase>);

struct ItemRunCase {
    const char* name;
    int16_t all_runs, choice_runs, item_runs;
    int16_t all_after, choice_after, item_after;
};

class CountItemRunTest : public GarageTest, public testing::WithParamInterface<ItemRunCase> {};

TEST_P(CountItemRunTest, CountsTheItemItsChoiceAndAllRunsUpToTheirCaps) {
    const ItemRunCase& c = GetParam();
    const uint32_t choice = kSave + save::kChoiceRecords + save::kChoiceRecordSize * 2 + save::kChoiceRuns;
    const uint32_t item = kSave + save::kProgressRecords + save::kProgressRecordSize * 321 + save::kProgressRuns;
    // The current choice selects which choice record is counted, here record 2.
    Write<int32_t>(kSave + save::kChoice, 2);
    Write<int16_t>(kSave + save::kItemRuns, c.all_runs);
    Write<int16_t>(choice, c.choice_runs);
    Write<int16_t>(item, c.item_runs);
    const std::vector<uint8_t> before = Bytes(kSave, save::kSize);
    Call(&sub_821116E0, kSave, 321);
    EXPECT_EQ(Read<int16_t>(kSave + save::kItemRuns), c.all_after);
    EXPECT_EQ(Read<int16_t>(choice), c.choice_after);
    EXPECT_EQ(Read<int16_t>(item), c.item_after);
    for (uint32_t at : ChangedOffsets(before, kSave)) {
        // A counter is two bytes wide, and a step such as 0 to 1 changes just one of them.
        // Clearing the lowest bit of the offset maps either byte to the start of its counter.
        const uint32_t half = kSave + (at & ~1u);
        EXPECT_TRUE(half == kSave + save::kItemRuns || half == choice || half == item) << at;
    }
}

// The overall and choice counters stop at 9999 and the item's at 999. 998 still goes up to 999,
// while 9999 stays. An item count already above its cap is brought down: 1000 ends at 999,
// although the other two go from 5 to 6.
INSTANTIATE_TEST_SUITE_P(Counters, CountItemRunTest,
                         testing::Values(ItemRunCase{"FromZero", 0, 0, 0, 1, 1, 1},
                                         ItemRunCase{"BelowTheCaps", 9998, 9998, 997, 9999, 9999, 998},
                                         ItemRunCase{"AtTheCaps", 9999, 9999, 998, 9999, 9999, 999},
                                         ItemRunCase{"ItemAbove999", 5, 5, 1000, 6, 6, 999}),
                         CaseName<ItemRunCase>);

TEST_F(GarageTest, CountItemRunOfMinusOneCountsNothing) {
    const std::vector<uint8_t> before = Bytes(kSave, save::kSize);
    // -1 stands for no item, so even the overall counter stays as it was.
    Call(&sub_821116E0, kSave, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(ChangedOffsets(before, kSave), std::vector<uint32_t>{});
}

TEST_F(GarageTest, HalfAccessorsZeroExtend) {
    const uint32_t day = kSave + save::kDayBlock, block = kSave + save::kProgress;
    // All three values have their top bit set, so a sign-extending read would fill the upper
    // register bits and fail the comparison.
    Write<uint16_t>(kSave + 4900, 0xFFFE);
    Write<uint16_t>(kSave + 4902, 0x8001);
    Write<uint16_t>(kSave + 6018, 0x9000);
    EXPECT_EQ(Call(&sub_82110580, day).r3, 0xFFFEu);
    EXPECT_EQ(Call(&sub_82110588, day).r3, 0x8001u);
    EXPECT_EQ(Call(&sub_82110B10, block).r3, 0x9000u);
}

TEST_F(GarageTest, Word4832AddsWithoutLimit) {
    const uint32_t day = kSave + save::kDayBlock;
    Write<uint32_t>(kSave + 4904, 0xFFFFFFFFu);
    // 0xFFFFFFFF + 3 wraps around to 2 in 32 bits. The getter must then return the same word.
    Call(&sub_82110590, day, 3);
    EXPECT_EQ(Read<uint32_t>(kSave + 4904), 2u);
    EXPECT_EQ(Call(&sub_821105A0, day).r3, 2u);
}

struct TotalCase {
    const char* name;
    int32_t before, amount, after;
};

class CappedTotalTest : public GarageTest, public testing::WithParamInterface<TotalCase> {};

TEST_P(CappedTotalTest, IsCappedAboveOnly) {
    const TotalCase& c = GetParam();
    Write<int32_t>(kSave + save::kRunningTotal, c.before);
    Call(&sub_82110B18, kSave + save::kProgress, static_cast<uint32_t>(c.amount));
    EXPECT_EQ(Read<int32_t>(kSave + save::kRunningTotal), c.after);
}

// The cap is applied to the sum. 9999990 + 20 = 10000010 becomes 9999999, and 10000005 - 1 =
// 10000004 is still above the cap and comes down too. There is no lower limit, so -5 - 10 stays
// -15.
INSTANTIATE_TEST_SUITE_P(Totals, CappedTotalTest,
                         testing::Values(TotalCase{"Plain", 100, 23, 123},
                                         TotalCase{"CrossesTheCap", 9999990, 20, 9999999},
                                         TotalCase{"NegativeNotLimited", -5, -10, -15},
                                         TotalCase{"AboveTheCapComesDown", 10000005, -1, 9999999}),
                         CaseName<TotalCase>);

TEST_F(GarageTest, ConditionIfFirstRefreshesOnlyForIndexZero) {
    // For an index other than 0 the answer is -1 over the whole register and no refresh runs. For
    // index 0 the refresh's own answer is passed on.
    EXPECT_EQ(Call(&sub_82111638, 0x1234, 2).r3, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(Call(&sub_82111638, 0x1234, 0).r3, kRefreshAnswer);
    EXPECT_EQ(log_, (std::vector<std::string>{"Refresh"}));
}

struct SlotCase {
    const char* name;
    int32_t race_kind;
    const char* call;
};

class ConditionSlotTest : public GarageTest, public testing::WithParamInterface<SlotCase> {};

TEST_P(ConditionSlotTest, RefreshesTheSlotOfTheComingRaceKind) {
    const SlotCase& c = GetParam();
    Write<int32_t>(kSave + save::kRaceKind, c.race_kind);
    const std::vector<uint8_t> before = Bytes(kSave, save::kSize);
    Call(&sub_82111650, kSave);
    EXPECT_EQ(log_, (std::vector<std::string>{c.call}));
    // The slot is passed to the refresh only; the race kind and the rest of the save stay as they
    // were.
    EXPECT_EQ(ChangedOffsets(before, kSave), std::vector<uint32_t>{});
}

// Kinds 14, 15 and 19 give the kind minus 10, so slots 4, 5 and 9. Kinds 20 and -1 lie outside
// that range and fall back to slot 4.
INSTANTIATE_TEST_SUITE_P(Kinds, ConditionSlotTest,
                         testing::Values(SlotCase{"Kind14", 14, "RefreshSlot(4)"}, SlotCase{"Kind15", 15, "RefreshSlot(5)"},
                                         SlotCase{"Kind19", 19, "RefreshSlot(9)"}, SlotCase{"Kind20", 20, "RefreshSlot(4)"},
                                         SlotCase{"KindMinusOne", -1, "RefreshSlot(4)"}),
                         CaseName<SlotCase>);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace save_progress_garage_test
