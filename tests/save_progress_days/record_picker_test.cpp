// The record topic picker and its statistics: the seventeen tests in order
// with the first that holds naming the topic, the full-history guard, the
// companion hand-over to picker B, and the statistics' single-precision sums.
#include <xmmintrin.h>

#include <bit>
#include <functional>
#include <string>

#include "days_fixture.h"

namespace save_progress_days_test {
namespace {
namespace QEL_TEST_UNIT {

// Title-image floats of the record tests (those not set by the quiet
// thresholds), and the one the quiet setting shares with test 12.
constexpr uint32_t kK1FD8 = 0x82001FD8u, kK2C38 = 0x82002C38u, kK829C = 0x8200829Cu, kK8298 = 0x82008298u;
constexpr uint32_t kK8034 = 0x82008034u;

// Writes into the save record for one case.
struct World {
    // The save-record writers add kSave to their offset, while FloatAt takes a full guest address
    // because the thresholds lie in the title image.
    const test_support::GuestImage& image;
    void Half(uint32_t offset, int16_t v) const { image.Write<int16_t>(kSave + offset, v); }
    void Word(uint32_t offset, int32_t v) const { image.Write<int32_t>(kSave + offset, v); }
    void Float(uint32_t offset, float v) const { image.Write<float>(kSave + offset, v); }
    void FloatAt(uint32_t address, float v) const { image.Write<float>(address, v); }
    // The table opens with a 4-byte count word, so entry e starts at 4 + 48 * e. Field 44 of entry
    // 3 is therefore 4 + 144 + 44 = 192 bytes past kRecentRaces.
    void Race(uint32_t e, uint32_t field, int32_t v) const {
        image.Write<int32_t>(kSave + save::kRecentRaces + 4 + 48 * e + field, v);
    }
    // A day record is 12 bytes after a 4-byte count word. Fields 0 and 8 are integers, and field 4
    // is a float with its own writer below.
    void History(uint32_t r, uint32_t field, int32_t v) const {
        image.Write<int32_t>(kSave + save::kDayHistory + 4 + 12 * r + field, v);
    }
    void HistoryFloat(uint32_t r, float v) const { image.Write<float>(kSave + save::kDayHistory + 4 + 12 * r + 4, v); }
    void Progress(int32_t item, int16_t v) const { image.Write<int16_t>(kSave + save::kProgressRecords + 12 * item + 2, v); }
    // Both fields are written on each call, so leaving out item_class sets the class halfword to 0
    // rather than keeping an earlier value.
    void ItemKind(int32_t item, int8_t kind, uint16_t item_class = 0) const {
        image.Write<int8_t>(kItems + kItemSize * item + 35, kind);
        image.Write<uint16_t>(kItems + kItemSize * item + 42, item_class);
    }
    // n entries of event table t, the first `done` of them done.
    void Events(int32_t t, int32_t n, int32_t done) const {
        // Tables are numbered from 2, so table 5 starts at kEvents + 3 * 0x4000. The entry states
        // in the save use the same t - 2 row, 768 bytes or 192 words apart.
        const uint32_t table = kEvents + kEventTableSpan * static_cast<uint32_t>(t - 2);
        for (int32_t k = 0; k < n; ++k) image.Write<int32_t>(table + 56 * k, 0);
        // The -1 in the first word of entry n ends the table. A walk that missed it would run on
        // into whatever the scratch memory holds.
        image.Write<int32_t>(table + 56 * n, -1);
        // A state word of 2 marks an entry as done. Words from `done` upward are not cleared here,
        // so a second call with a smaller count would leave the earlier ones done.
        for (int32_t k = 0; k < done; ++k)
            image.Write<int32_t>(kSave + save::kEntryStates + 768 * (t - 2) + 4 * k, 2);
    }
};

// Starts from a record that passes the full-history guard but on which none of the seventeen tests
// holds. A case can then move a few fields and know that the topic found comes from them.
class RecordTest : public DaysTest {
protected:
    // The two fixture calls must come first, because the writes after them replace some of what
    // they set, such as the race fields that FullHistory leaves at 0 and the kTB3 thresholds.
    RecordTest() {
        QuietStatistics();
        FullHistory();
        // Test 12 must fail on the quiet record: the shared threshold is low
        // enough for a full flag percentage, and picker B stays quiet.
        Write<float>(kK1FD8, 10.0f);
        // These two statistics stay low here. Case N4 lifts the first to 50 and case N8 lifts
        // both.
        SetField<float>(save::kStat5936, 5.0f);
        SetField<float>(save::kStat5928, 5.0f);
        // A nonzero word 16 in all fifteen entries makes the flag percentage 100. Case N11 clears
        // fourteen of them, which leaves 100 / 15, truncated to 6.
        for (uint32_t e = 0; e < 15; ++e) {
            Write<int32_t>(RaceEntry(e) + 16, 1);
            Write<int32_t>(RaceEntry(e) + 20, static_cast<int32_t>(e));  // no repeats
        }
        // Picker B's third condition stays off for every percentage.
        for (uint32_t at : kTB3) Write<float>(at, 150.0f);
        // With this threshold at -1 test 10 stays off, and case N10 turns it on by raising the
        // threshold to 1 without touching the save.
        Write<float>(kK2C38, -1.0f);
        Write<float>(kK829C, 0.0f);
        Write<float>(kK8298, 0.0f);
        Write<float>(kK8034, 50.0f);
        // The level source is the denominator of the counter percentages, so with 100 a counter
        // reads directly as a percentage: a kCounter60 of 95 is 95 percent.
        SetField<int16_t>(save::kLevelSource, 100);
    }
    World world_{image_};
};

// The setup runs on top of the quiet record that the fixture constructor built, so a case lists
// only its differences from it.
struct RecordCase {
    std::string name;
    std::function<void(const World&)> setup;
    int32_t result;  // N, -1 for no topic, 100 for the companion topic
};

class RecordPicker : public RecordTest, public testing::WithParamInterface<RecordCase> {};

// Covers both outcomes for the whole topic block: a hit must write all seven fields, and a miss
// must leave all seven as they were.
TEST_P(RecordPicker, TheFirstTestThatHoldsNamesTheTopic) {
    GetParam().setup(world_);
    // Each marker field differs from what a hit writes, so a field that is skipped on a hit or
    // touched on a miss shows up in the comparison.
    const Topics marker{9, 77, 123, 0, 88, 321, 0};
    SetTopicsAt(kWorking, marker);
    // Level 10 matters only for the hand-over to picker B. Its top level index is 9, so condition
    // 6 gives index 5 * 15 + 9 = 84.
    const uint32_t found = Pick(&sub_82112260, 10);
    const int32_t n = GetParam().result;
    EXPECT_EQ(found, n >= 0 ? 1u : 0u);
    if (n < 0)
        EXPECT_EQ(TopicsAt(kWorking), marker);
    else if (n == 100)
        EXPECT_EQ(TopicsAt(kWorking), (Topics{0, 1, 0, 1, 2, 84, 1}));  // picker B: condition 6 at index 9
    else
        EXPECT_EQ(TopicsAt(kWorking), (Topics{0, 5, static_cast<int16_t>(n), 1, 6, 0, 1}));
}

// The quiet case needs a real callable, because the test calls setup without checking it and an
// empty std::function would throw.
void Nothing(const World&) {}

// FourteenRaces and NineDays set the same flag word that names topic 0 in case N0, so their -1
// shows the count guard at work and not a quiet record. N1 has 3 of 3 and 1 of 2 events done, 4 of
// 5 or 80 percent. Its counterpart has 3 of 5, or 60 percent, and fails. In N6 the two word 44
// values add up to 8, and in its counterpart to 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordPicker,
    testing::Values(
        RecordCase{"QuietRecord", Nothing, -1},
        RecordCase{"FourteenRaces", [](const World& w) { w.Word(save::kRecentRaces, 14); w.Word(save::kFlag6048, 1); }, -1},
        RecordCase{"NineDays", [](const World& w) { w.Word(save::kDayHistory, 9); w.Word(save::kFlag6048, 1); }, -1},
        RecordCase{"N0", [](const World& w) { w.Word(save::kFlag6048, 1); }, 0},
        RecordCase{"N1", [](const World& w) { w.Half(save::kCounter60, 95); w.Events(2, 3, 3); w.Events(5, 2, 1); }, 1},
        RecordCase{"N1NeedsEightyPercentDone", [](const World& w) { w.Half(save::kCounter60, 95); w.Events(2, 5, 3); }, -1},
        RecordCase{"N2", [](const World& w) {
                       // Counter and level source are both 400, which makes 100 percent. The next
                       // case keeps that and lowers only the day value to 44, so the limit of 45
                       // is what decides.
                       w.Half(save::kCounter60, 400); w.Half(save::kLevelSource, 400); w.Half(save::kToday6018, 45); }, 2},
        RecordCase{"N2NeedsFortyFive", [](const World& w) {
                       w.Half(save::kCounter60, 400); w.Half(save::kLevelSource, 400); w.Half(save::kToday6018, 44); }, -1},
        RecordCase{"N3", [](const World& w) {
                       // The counters give 352 / 400 = 88 percent and 60 / 400 = 15 percent. Nine
                       // history words of 1000 give a mean of (0.25 + 9000) * 0.125 = 1125.03125.
                       w.Half(save::kLevelSource, 400); w.Half(save::kCounter60, 352); w.Half(save::kCounter66, 60);
                       for (uint32_t r = 1; r < 10; ++r) w.History(r, 0, 1000); }, 3},
        RecordCase{"N4", [](const World& w) {
                       w.Half(save::kCounter60, 90); w.Float(save::kStat5936, 50.0f);
                       // All fifteen entries need the same word 40, because the equality check
                       // fails on a single different entry.
                       for (uint32_t e = 0; e < 15; ++e) w.Race(e, 40, 16); }, 4},
        RecordCase{"N5", [](const World& w) { w.Float(save::kMean6012, 50.5f); }, 5},
        RecordCase{"N6", [](const World& w) { w.Race(3, 44, 5); w.Race(14, 44, 3); }, 6},
        RecordCase{"N6NeedsMoreThanSeven", [](const World& w) { w.Race(3, 44, 4); w.Race(14, 44, 3); }, -1},
        RecordCase{"N7", [](const World& w) { for (uint32_t r = 0; r < 3; ++r) w.HistoryFloat(r, 10.5f); }, 7},
        RecordCase{"N7NeedsAllThree", [](const World& w) {
                       // The third record is exactly 10 and fails, while 10.5 in all three records
                       // passes in N7.
                       w.HistoryFloat(0, 11.0f); w.HistoryFloat(1, 11.0f); w.HistoryFloat(2, 10.0f); }, -1},
        RecordCase{"N8", [](const World& w) {
                       // Record 0 is left at 0 because the history means start at record 1.
                       for (uint32_t r = 1; r < 10; ++r) w.History(r, 8, 1000);
                       w.Float(save::kStat5936, 50.0f); w.Float(save::kStat5928, 50.0f); }, 8},
        RecordCase{"N9", [](const World& w) { for (int32_t e = 0; e < 400; ++e) w.Progress(e, 1); }, 9},
        RecordCase{"N9SkipsKind5AndKind4OfClass4", [](const World& w) {
                       // Items 0 and 1 have no progress, yet the topic is still found, because
                       // kind 5 and kind 4 of class 4 are left out of the check.
                       for (int32_t e = 2; e < 400; ++e) w.Progress(e, 1);
                       w.ItemKind(0, 5); w.ItemKind(1, 4, 4); }, 9},
        RecordCase{"N9CountsKind4OfClass3", [](const World& w) {
                       // Only the class of item 1 differs from the case before. Class 3 is not
                       // exempt, so its missing progress stops the topic.
                       for (int32_t e = 2; e < 400; ++e) w.Progress(e, 1);
                       w.ItemKind(0, 5); w.ItemKind(1, 4, 3); }, -1},
        RecordCase{"N9BlockedByTheFlagWord", [](const World& w) {
                       // The flag word alone would name topic 0, as in case N0. Moving kCounter60
                       // to 5 keeps that test off, so the -1 shows the flag blocking test 9.
                       for (int32_t e = 0; e < 400; ++e) w.Progress(e, 1);
                       w.Word(save::kFlag6048, 1); w.Half(save::kCounter60, 5); }, -1},
        RecordCase{"N10", [](const World& w) { w.FloatAt(kK2C38, 1.0f); }, 10},
        RecordCase{"N11", [](const World& w) { for (uint32_t e = 1; e < 15; ++e) w.Race(e, 16, 0); }, 11},
        RecordCase{"N12", [](const World& w) { w.Half(save::kToday6020, 10); }, 12},
        RecordCase{"N12NeedsTen", [](const World& w) { w.Half(save::kToday6020, 9); }, -1},
        RecordCase{"N13", [](const World& w) {
                       // Nine words of -1 make the history mean negative: (0.25 - 9) * 0.125 =
                       // -1.09375.
                       for (uint32_t r = 1; r < 10; ++r) w.History(r, 0, -1);
                       w.Float(save::kTotal6040, 50.0f); w.Half(save::kDaysPlayed, 21); }, 13},
        RecordCase{"N14", [](const World& w) {
                       w.Race(0, 32, 1);
                       // Entries 4 to 14 are eleven equal values, so entry 4 has ten later
                       // repeats.
                       for (uint32_t e = 4; e < 15; ++e) w.Race(e, 20, 77); }, 14},
        RecordCase{"N14TenEqualDoNotSuffice", [](const World& w) {
                       w.Race(0, 32, 1);
                       // Entries 5 to 14 are ten equal values, so the best entry has only nine
                       // later repeats, one too few.
                       for (uint32_t e = 5; e < 15; ++e) w.Race(e, 20, 77); }, -1},
        RecordCase{"N15", [](const World& w) { w.Race(7, 32, -1); w.Float(save::kPercentMean, 50.0f); }, 15},
        RecordCase{"N16", [](const World& w) { w.Race(7, 32, 2); w.Float(save::kMean6008, 1000.0f); }, 16},
        RecordCase{"CompanionOfPickerB", [](const World& w) { w.Float(save::kTotal6040, 60.0f); }, 100},
        RecordCase{"NoCompanionWhenAnEntryHasWord32", [](const World& w) {
                       // The same total as in the companion case, but a nonzero word 32 in one
                       // entry is enough to stop the hand-over to picker B.
                       w.Float(save::kTotal6040, 60.0f); w.Race(0, 32, 1); }, -1}),
    [](const testing::TestParamInfo<RecordCase>& info) { return info.param.name; });

// ---- the statistics --------------------------------------------------------

class RecordStatistics : public RecordTest {
protected:
    uint32_t Table() const { return kSave + save::kRecentRaces; }
    uint32_t History() const { return kSave + save::kDayHistory; }
    // Guest floats come back in f1 as a double. Narrowing a result that was already rounded to
    // single loses nothing, so the tests can compare with exact equality.
    float F1(PPCFunc* f, uint32_t r3) { return static_cast<float>(Call(f, r3).f1); }
    uint32_t R3(PPCFunc* f, uint32_t r3, uint64_t r4) { return static_cast<uint32_t>(Call(f, r3, r4).r3); }
};

TEST_F(RecordStatistics, MeansSumInSinglePrecisionFromK0) {
    // 16777216 is 2 to the 24th, where single precision steps by 2. Adding 1 twice changes nothing
    // and adding 3 rounds to 16777220, giving a mean of 4194305. A sum kept in double would give
    // 4194305.5 as a single.
    const int32_t words[4] = {16777216, 1, 1, 3};
    SetField<int32_t>(save::kRecentRaces, 4);
    float sum = kK0, float_sum = kK0;
    // The order of the additions shows here. The 1e8 swallows the 0.35 summed so far, -1e8 brings
    // the sum back to 0, and only 0.3 remains to be divided by 4.
    const float floats[4] = {0.1f, 1e8f, -1e8f, 0.3f};
    for (uint32_t e = 0; e < 4; ++e) {
        Write<int32_t>(RaceEntry(e) + 0, words[e]);
        Write<int32_t>(RaceEntry(e) + 4, -words[e]);
        Write<float>(RaceEntry(e) + 8, floats[e]);
        sum += static_cast<float>(words[e]);
        float_sum += floats[e];
    }
    EXPECT_EQ(F1(&sub_821105A8, Table()), sum / 4.0f);
    float negated = kK0;
    for (int32_t w : words) negated += static_cast<float>(-w);
    EXPECT_EQ(F1(&sub_82110610, Table()), negated / 4.0f);
    EXPECT_EQ(F1(&sub_82110678, Table()), float_sum / 4.0f);
    // With a count of 0 there is no division, and the result is the start value read from the
    // image, 0.25 here and not a literal 0.
    SetField<int32_t>(save::kRecentRaces, 0);
    EXPECT_EQ(F1(&sub_821105A8, Table()), kK0);
}

// Called with both flush bits set, as vector code leaves them: the float
// mean is a denormal single, loaded, summed and rounded as such.
TEST_F(RecordStatistics, MeanFloat8KeepsADenormalWhenTheFlushBitsAreSet) {
    // The sum must start from zero here, since 0.25 would absorb the denormal. A start of -0.0
    // leaves the first addend unchanged.
    Write<float>(kZeroFloat, -0.0f);
    SetField<int32_t>(save::kRecentRaces, 1);
    Write<uint32_t>(RaceEntry(0) + 8, 0x00000003u);
    guest::SetFlushMode(ctx_);
    const double mean = Call(&sub_82110678, Table()).f1;
    // The flush bits belong to the host thread, so they are put back before the check and before
    // later tests do float work.
    _mm_setcsr(test_support::kDefaultFpControl);
    // The single 0x00000003 is 3 * 2^-149, or 1.5 * 2^-148. As a double its exponent field is 1023
    // - 148 = 0x36B and its top fraction bit is set.
    EXPECT_EQ(std::bit_cast<uint64_t>(mean), 0x36B8000000000000ull);
}

TEST_F(RecordStatistics, PercentFlag16TruncatesAndGivesK0ForNoRaces) {
    // The value -5 shows that any nonzero word counts as one flag and that the words are not
    // summed.
    for (uint32_t e = 0; e < 15; ++e) Write<int32_t>(RaceEntry(e) + 16, e < 7 ? -5 : 0);
    EXPECT_EQ(F1(&sub_821106D0, Table()), 46.0f);  // 700 / 15
    SetField<int32_t>(save::kRecentRaces, 0);
    EXPECT_EQ(F1(&sub_821106D0, Table()), kK0);
}

TEST_F(RecordStatistics, AllWord40EqualNeedsAFullTable) {
    for (uint32_t e = 0; e < 15; ++e) Write<int32_t>(RaceEntry(e) + 40, 19);
    EXPECT_EQ(R3(&sub_82110750, Table(), 19), 1u);
    EXPECT_EQ(R3(&sub_82110750, Table(), 6), 0u);
    // All fifteen words still match, so the 0 below comes only from the count of 14.
    SetField<int32_t>(save::kRecentRaces, 14);
    EXPECT_EQ(R3(&sub_82110750, Table(), 19), 0u);
    SetField<int32_t>(save::kRecentRaces, 15);
    // With the count full again, only the last entry differs, which shows that the check reaches
    // entry 14.
    Write<int32_t>(RaceEntry(14) + 40, 6);
    EXPECT_EQ(R3(&sub_82110750, Table(), 19), 0u);
}

TEST_F(RecordStatistics, HasRepeatWord20CountsLaterRepeats) {
    for (uint32_t e = 0; e < 15; ++e) Write<int32_t>(RaceEntry(e) + 20, static_cast<int32_t>(e));
    // Four equal entries give the first of them three later repeats, so a request for 3 passes and
    // one for 4 fails.
    for (uint32_t e : {1u, 4u, 6u, 9u}) Write<int32_t>(RaceEntry(e) + 20, 42);
    EXPECT_EQ(R3(&sub_82110798, Table(), 3), 1u);  // entry 1 has three later repeats
    EXPECT_EQ(R3(&sub_82110798, Table(), 4), 0u);
    EXPECT_EQ(R3(&sub_82110798, Table(), 0), 1u);
    // A request for 0 repeats passes on a filled table but not on an empty one, as there is no
    // entry to satisfy it.
    SetField<int32_t>(save::kRecentRaces, 0);
    EXPECT_EQ(R3(&sub_82110798, Table(), 0), 0u);
}

TEST_F(RecordStatistics, HistoryMeansUseRecordsOneToNine) {
    float a = kK0, c = kK0;
    // Record 0 gets large values in both fields, so a mean that wrongly included it would be far
    // off.
    Write<int32_t>(HistoryRecord(0), 1000000);
    Write<int32_t>(HistoryRecord(0) + 8, 1000000);
    for (uint32_t r = 1; r < 10; ++r) {
        Write<int32_t>(HistoryRecord(r), static_cast<int32_t>(r * 3));
        // These values cross 2 to the 24th, so some are rounded on conversion: 16777217 becomes
        // 16777216. The expected sum converts each word before adding it, and so has the same
        // rounding.
        Write<int32_t>(HistoryRecord(r) + 8, 16777215 + static_cast<int32_t>(r));
        a += static_cast<float>(r * 3);
        c += static_cast<float>(16777215 + static_cast<int32_t>(r));
    }
    SetField<int32_t>(save::kDayHistory, 0);  // the count is not used
    // The sum is scaled by the image constant and not divided by nine: (0.25 + 135) * 0.125 =
    // 16.90625.
    EXPECT_EQ(F1(&sub_82110928, History()), a * kScale);
    EXPECT_EQ(F1(&sub_82110970, History()), c * kScale);
}

TEST_F(RecordStatistics, DonePercentOverTablesTwoToSeven) {
    // Tables 2 and 7 are the two ends of the range, so leaving out either would change the 3 of 8.
    world_.Events(2, 4, 2);
    world_.Events(7, 4, 1);
    // A done state word past a table's end is not counted.
    Write<int32_t>(kSave + save::kEntryStates + 768 * 5 + 4 * 4, 2);
    // If the stray state word past table 7 were counted, 4 of 8 would be 50 percent and the
    // request for 38 below would pass.
    EXPECT_EQ(R3(&sub_82110BE8, kSave, 37), 1u);  // 3 of 8: 37 percent
    EXPECT_EQ(R3(&sub_82110BE8, kSave, 38), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace save_progress_days_test
