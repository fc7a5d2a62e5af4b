// The day topics: the sticky test on the block passed by value, and the daily
// update: when it runs, the level, the picker paths, the saved topics, and
// the number and order of random draws seen through the generator's state.
#include <string>

#include "days_fixture.h"

namespace save_progress_days_test {
namespace {
namespace QEL_TEST_UNIT {

// A state still equal to this seed after a call shows that nothing was drawn.
constexpr uint32_t kSeed = 0x2468ACE1u;

// ---- DayTopics::IsSticky -------------------------------------------------

struct StickyCase {
    std::string name;
    uint32_t kind_a;
    int16_t index_a;
    uint32_t kind_b;
    int16_t index_b;
    uint32_t sticky;
};

class Sticky : public DaysTest, public testing::WithParamInterface<StickyCase> {};

TEST_P(Sticky, AnswersFromTheBlockPassedByValue) {
    const StickyCase& c = GetParam();
    SetTopicsAt(kWorking, {3, c.kind_a, c.index_a, 1, c.kind_b, c.index_b, 0});
    // The 20-byte block takes three 64-bit registers. Its last four bytes belong in the upper half
    // of r5, as they would lie in big-endian memory, hence the shift.
    const uint64_t r5 = static_cast<uint64_t>(Read<uint32_t>(kWorking + 16)) << 32;
    const PPCContext out = Call(&sub_821115C8, Read<uint64_t>(kWorking), Read<uint64_t>(kWorking + 8), r5);
    EXPECT_EQ(static_cast<uint32_t>(out.r3), c.sticky);
}

// Kind 5 in topic a is decided by its own index: 17 to 70 is sticky, and with index 10 a topic b
// that would otherwise be sticky does not count. For the other kinds of topic a tried here, topic
// b must be of kind 3 with index 4 or 5.
INSTANTIATE_TEST_SUITE_P(Cases, Sticky,
                         testing::Values(StickyCase{"Record17", 5, 17, 6, 0, 1}, StickyCase{"Record70", 5, 70, 6, 0, 1},
                                         StickyCase{"Record16", 5, 16, 6, 0, 0}, StickyCase{"Record71", 5, 71, 6, 0, 0},
                                         StickyCase{"RecordNegative", 5, -20, 6, 0, 0},
                                         StickyCase{"RecordDecidesOverCarB", 5, 10, 3, 4, 0},
                                         StickyCase{"CarB4", 0, 3, 3, 4, 1}, StickyCase{"CarB5", 2, 0, 3, 5, 1},
                                         StickyCase{"CarB3", 0, 3, 3, 3, 0}, StickyCase{"CarB6", 0, 3, 3, 6, 0},
                                         StickyCase{"OtherKindB4", 0, 3, 2, 4, 0}),
                         [](const testing::TestParamInfo<StickyCase>& info) { return info.param.name; });

// ---- SaveData::UpdateForDay ----------------------------------------------

class UpdateForDay : public DaysTest {
protected:
    // The starting topics are not sticky and differ from the saved ones. With the quiet
    // statistics, an update that is not asked for then sets the level only and makes no draw.
    UpdateForDay() {
        QuietStatistics();
        SetField<int16_t>(save::kLevelSource, 200);  // level 10
        SetField<int32_t>(save::kDay, 5);
        Write<uint32_t>(kRandState, kSeed);
        SetTopicsAt(kSave + save::kTopics, current_);
        SetTopicsAt(kSave + save::kSavedTopics, {0, 6, 0, 1, 6, 0, 1});
    }
    void Update(uint32_t asked) { Call(&sub_821159B0, kSave, asked); }
    Topics Current() const { return TopicsAt(kSave + save::kTopics); }
    Topics Saved() const { return TopicsAt(kSave + save::kSavedTopics); }
    uint32_t State() const { return Read<uint32_t>(kRandState); }

    // A car in slot 3 of model 7 with special part 100 whose item names model 7.
    void CarWithMatchingPart() const {
        // The car's model 7 matches the item's word at 2948, and part 100 lies in 61 to 198.
        // Together they lead to topic a {5, 56} in the tests below.
        SetCarList({3}, 0);
        Write<int32_t>(GarageCar(3) + 12, 7);
        SetPart(3, 2, 1, 100);
        Write<uint8_t>(Item(5) + 35, 2);
        Write<int8_t>(Item(5) + 34, 39);
        Write<int32_t>(Item(5) + 2948, 7);
    }

    Topics current_{0, 0, 4, 1, 2, 7, 0};
};

TEST_F(UpdateForDay, BelowFifteenOrBeforeDayThreeChangesNothing) {
    for (auto [source, day] : {std::pair<int16_t, int32_t>{14, 5}, {100, 2}}) {
        SetField<int16_t>(save::kLevelSource, source);
        SetField<int32_t>(save::kDay, day);
        SetField<float>(save::kStat5936, -1.0f);  // picker B would find a topic
        // The whole record is compared, so not even the level byte may be written.
        const auto before = Bytes(kSave, kSaveSize);
        Update(1);
        Update(0);
        EXPECT_TRUE(ChangedOffsets(before, kSave).empty()) << source << " " << day;
        EXPECT_EQ(State(), kSeed);
    }
}

struct LevelCase {
    int16_t source;
    uint8_t level;
};

class UpdateLevel : public UpdateForDay, public testing::WithParamInterface<LevelCase> {};

TEST_P(UpdateLevel, SetsTheLevelOfTheThresholdsPassed) {
    SetField<int16_t>(save::kLevelSource, GetParam().source);
    Update(0);
    Topics expected = current_;
    expected.level = GetParam().level;
    EXPECT_EQ(Current(), expected);
    EXPECT_EQ(State(), kSeed);  // nothing changed: no draw
}

// The cases stand on both sides of a threshold: 19 gives level 1 and 20 gives 2, 399 gives 14 and
// 400 gives 15. Past the last threshold the level stays at 15.
INSTANTIATE_TEST_SUITE_P(Levels, UpdateLevel,
                         testing::Values(LevelCase{15, 1}, LevelCase{19, 1}, LevelCase{20, 2}, LevelCase{139, 7},
                                         LevelCase{140, 8}, LevelCase{399, 14}, LevelCase{400, 15},
                                         LevelCase{30000, 15}),
                         [](const testing::TestParamInfo<LevelCase>& info) {
                             return "Source" + std::to_string(info.param.source);
                         });

TEST_F(UpdateForDay, StickyTopicsRunNoPickerWhenNotAsked) {
    // Kind 5 with index 20 is sticky, so topic b has to stay {6, 0} although the statistic set
    // below offers picker B a topic.
    current_ = {0, 5, 20, 0, 6, 0, 0};
    SetTopicsAt(kSave + save::kTopics, current_);
    SetField<float>(save::kStat5936, -1.0f);  // picker B would find a topic
    Update(0);
    Topics expected = current_;
    expected.level = 10;
    EXPECT_EQ(Current(), expected);
    EXPECT_EQ(State(), kSeed);
}

TEST_F(UpdateForDay, StickyTopicsTakeTheSavedVariantsWhenTheyMatch) {
    current_ = {0, 5, 20, 0, 6, 0, 0};
    SetTopicsAt(kSave + save::kTopics, current_);
    // Kinds and indices match the current topics while the level, 4, matches nothing; the variants
    // are taken all the same, and no draw is made.
    SetTopicsAt(kSave + save::kSavedTopics, {4, 5, 20, 1, 6, 0, 1});
    Update(0);
    EXPECT_EQ(Current(), (Topics{10, 5, 20, 1, 6, 0, 1}));
    EXPECT_EQ(State(), kSeed);
}

TEST_F(UpdateForDay, AResultDifferingInTopicBDrawsOnce) {
    SetField<float>(save::kStat5936, -1.0f);  // picker B: condition 1 at level index 9
    Update(0);
    Lcg lcg{kSeed};
    const uint8_t variant = lcg.Next() & 1u;
    // Topic a kept its kind and index, so it keeps variant 1 and only topic b's variant is drawn.
    // Index 9 is level 10 less one.
    EXPECT_EQ(Current(), (Topics{10, 0, 4, 1, 2, 9, variant}));
    EXPECT_EQ(State(), lcg.state);
}

TEST_F(UpdateForDay, AResultDifferingInBothDrawsForAThenB) {
    SetField<float>(save::kStat5960, -2000.0f);  // picker A: condition 1 at level index 9
    SetField<float>(save::kStat5936, -1.0f);
    // With equal bits, a swapped order of the two draws would pass unnoticed; the ASSERT_NE below
    // checks that this seed tells them apart.
    Write<uint32_t>(kRandState, 4u);  // a seed whose first two draws differ in bit 0
    Update(0);
    Lcg lcg{4u};
    const uint8_t a = lcg.Next() & 1u;
    const uint8_t b = lcg.Next() & 1u;
    ASSERT_NE(a, b);
    EXPECT_EQ(Current(), (Topics{10, 0, 9, a, 2, 9, b}));
    EXPECT_EQ(State(), lcg.state);
}

TEST_F(UpdateForDay, SavedTopicsWinOverTheDraw) {
    SetField<float>(save::kStat5960, -2000.0f);
    SetField<float>(save::kStat5936, -1.0f);
    // Both saved topics match what the pickers choose, so their variants are used and the
    // generator is not touched.
    SetTopicsAt(kSave + save::kSavedTopics, {3, 0, 9, 0, 2, 9, 1});
    Update(0);
    EXPECT_EQ(Current(), (Topics{10, 0, 9, 0, 2, 9, 1}));
    EXPECT_EQ(State(), kSeed);
}

TEST_F(UpdateForDay, AskedWithoutACarStartsFromTheEmptyBlock) {
    // Topic b matches the empty block but topic a does not. A match of one topic is not enough:
    // both variants are drawn.
    const Topics saved{2, 0, 1, 0, 6, 0, 0};
    SetTopicsAt(kSave + save::kSavedTopics, saved);
    Update(1);
    Lcg lcg{kSeed};
    const uint8_t a = lcg.Next() & 1u;
    const uint8_t b = lcg.Next() & 1u;
    EXPECT_EQ(Current(), (Topics{10, 6, 0, a, 6, 0, b}));
    EXPECT_EQ(State(), lcg.state);
    EXPECT_EQ(Saved(), saved);
}

TEST_F(UpdateForDay, AskedWithoutACarTakesMatchingSavedTopics) {
    Update(1);  // the saved topics are the empty block the pickers leave
    EXPECT_EQ(Current(), (Topics{10, 6, 0, 1, 6, 0, 1}));
    EXPECT_EQ(State(), kSeed);
}

TEST_F(UpdateForDay, AskedWithACarPartTopicKeepsTheShownTopics) {
    CarWithMatchingPart();
    Update(1);
    Lcg lcg{kSeed};
    const uint8_t a = lcg.Next() & 1u;
    const uint8_t b = lcg.Next() & 1u;
    EXPECT_EQ(Current(), (Topics{10, 5, 56, a, 6, 0, b}));
    // The topics being replaced are saved before the new level is set: the saved copy still has
    // level 0, not 10.
    EXPECT_EQ(Saved(), current_);
    EXPECT_EQ(State(), lcg.state);
}

TEST_F(UpdateForDay, AskedWithStickyTopicsLeavesTheSavedTopics) {
    current_ = {0, 0, 4, 1, 3, 5, 0};  // sticky by topic b
    SetTopicsAt(kSave + save::kTopics, current_);
    CarWithMatchingPart();
    Update(1);
    // Sticky topics are still replaced when asked, but they are not copied to the saved ones,
    // which keep the block the constructor wrote.
    EXPECT_EQ(Saved(), (Topics{0, 6, 0, 1, 6, 0, 1}));
    EXPECT_EQ(Current().index_a, 56);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace save_progress_days_test
