// The statistic topic pickers: which condition and level index names the
// topic, the level loop outside the condition loop, NaN statistics, the
// percentages, and that each picker writes only its topic's kind and index.
#include <xmmintrin.h>

#include <limits>
#include <string>
#include <vector>

#include "days_fixture.h"

namespace save_progress_days_test {
namespace {
namespace QEL_TEST_UNIT {

// One value put into guest memory before the picker runs.
struct Poke {
    // A full guest address, so one list can mix save fields and image thresholds. The `half` flag
    // selects which of the two values is written.
    uint32_t address;
    bool half;
    float f;
    int16_t h;
};
Poke Float(uint32_t address, float value) { return {address, false, value, 0}; }
Poke SaveFloat(uint32_t offset, float value) { return {kSave + offset, false, value, 0}; }
Poke SaveHalf(uint32_t offset, int16_t value) { return {kSave + offset, true, 0.0f, value}; }

enum class Picker { kA, kB };

struct PickerCase {
    std::string name;
    Picker picker;
    // The picker tries level indexes from level - 1 down to 0, so a level of 0 or below tests
    // nothing, even with a statistic that would otherwise qualify.
    int32_t level;
    std::vector<Poke> pokes;
    // The index is 15 * (condition - 1) + level index. Condition 2 at level index 2 gives 15 + 2 =
    // 17.
    int32_t index;  // -1: no topic
};

class StatPickers : public DaysTest, public testing::WithParamInterface<PickerCase> {};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST_P(StatPickers, NamesTheFirstHoldingConditionFromTheTopLevel) {
    const PickerCase& c = GetParam();
    QuietStatistics();
    // Set before the pokes, so that a case can replace the denominator of the percentages, even
    // with 0.
    SetField<int16_t>(save::kLevelSource, 100);
    for (const Poke& p : c.pokes) {
        if (p.half)
            Write<int16_t>(p.address, p.h);
        else
            Write<float>(p.address, p.f);
    }
    // Starting from values that neither picker writes shows that the level, both variants and the
    // other picker's half of the block are left alone.
    const Topics marker{9, 77, 123, 0, 88, 321, 0};
    SetTopicsAt(kWorking, marker);
    const bool is_a = c.picker == Picker::kA;
    const uint32_t found = Pick(is_a ? &sub_82110CA8 : &sub_82111140, c.level);
    Topics expected = marker;
    if (c.index >= 0) {
        (is_a ? expected.kind_a : expected.kind_b) = is_a ? 0 : 2;
        (is_a ? expected.index_a : expected.index_b) = static_cast<int16_t>(c.index);
    }
    EXPECT_EQ(found, c.index >= 0 ? 1u : 0u);
    EXPECT_EQ(TopicsAt(kWorking), expected);
}

// A2BeatsA1OfALowerLevel pokes condition 2 at level index 2 and condition 1 at level index 1. The
// higher level is tried first, so the result is 17 and not 1. Percentages drop their fraction: 1
// of 7 is 14 and gives index 49, while 3 of 20 is 15 and gives 50. A NaN statistic fails condition
// 1 of picker A but satisfies condition 2, so a rewrite must not turn that comparison around.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatPickers,
    testing::Values(
        PickerCase{"AQuietAtLevel15", Picker::kA, 15, {}, -1},
        PickerCase{"BQuietAtLevel15", Picker::kB, 15, {}, -1},
        PickerCase{"ALevel0", Picker::kA, 0, {SaveFloat(save::kStat5960, -2000.0f)}, -1},
        PickerCase{"BNegativeLevel", Picker::kB, -3, {SaveFloat(save::kStat5936, -1.0f)}, -1},
        PickerCase{"A1AtTheTop", Picker::kA, 5, {SaveFloat(save::kStat5960, -2000.0f)}, 4},
        PickerCase{"A2BeatsA1OfALowerLevel", Picker::kA, 5, {Float(kTA2[2], -200.0f), Float(kTA1[1], 0.0f)}, 17},
        PickerCase{"A2WithNaNStatistic", Picker::kA, 1, {SaveFloat(save::kStat5960, kNaN)}, 15},
        PickerCase{"A3", Picker::kA, 1, {Float(kTA3[0], -200.0f)}, 30},
        PickerCase{"A3HoldsOnEqual", Picker::kA, 1, {Float(kTA3[0], -100.0f)}, 30},
        PickerCase{"A4Percent15", Picker::kA, 15, {SaveHalf(save::kCounter66, 3), SaveHalf(save::kLevelSource, 20)}, 50},
        PickerCase{"A4PercentTruncated", Picker::kA, 15, {SaveHalf(save::kCounter66, 1), SaveHalf(save::kLevelSource, 7)}, 49},
        PickerCase{"A4NeverWithZeroDenominator", Picker::kA, 15,
                   {SaveHalf(save::kCounter66, 5), SaveHalf(save::kLevelSource, 0)}, -1},
        PickerCase{"A5", Picker::kA, 9, {Float(kTA5[7], -200.0f)}, 67},
        PickerCase{"A6Integer", Picker::kA, 15, {SaveHalf(save::kCount6016, 18)}, 81},
        PickerCase{"A6OneShort", Picker::kA, 1, {SaveHalf(save::kCount6016, 4)}, -1},
        PickerCase{"B1SkipsLevelsWithLowThresholds", Picker::kB, 4, {SaveFloat(save::kStat5936, -1.0f)}, 1},
        PickerCase{"B2", Picker::kB, 4, {SaveFloat(save::kStat5928, -1.0f)}, 15},
        PickerCase{"B3AtZeroPercent", Picker::kB, 3, {Float(kTB3[2], 0.0f), SaveHalf(save::kLevelSource, 0)}, 32},
        PickerCase{"B3Percent90", Picker::kB, 15, {SaveHalf(save::kCounter60, 9), SaveHalf(save::kLevelSource, 10)}, 44},
        PickerCase{"B4", Picker::kB, 2, {SaveFloat(save::kStat5936, 2000.0f)}, 46},
        PickerCase{"B4WithNaNStatistic", Picker::kB, 1, {SaveFloat(save::kStat5936, kNaN)}, 45},
        PickerCase{"B5", Picker::kB, 2, {SaveFloat(save::kStat5928, 2000.0f)}, 61},
        PickerCase{"B6", Picker::kB, 1, {SaveFloat(save::kTotal6040, 60.0f)}, 75}),
    [](const testing::TestParamInfo<PickerCase>& info) { return info.param.name; });

// Called after vector code, with both flush bits set: a denormal threshold
// and a smaller denormal statistic still compare as the values they are (the
// first condition of level index 0 holds), not as two zeros.
TEST_F(DaysTest, StatPickerComparesDenormalsExactlyWhenTheFlushBitsAreSet) {
    QuietStatistics();
    SetField<int16_t>(save::kLevelSource, 100);
    // Raw bits give a threshold of 2 * 2^-149 and, below, a statistic of half that. Both are
    // nonzero only while denormals are kept.
    Write<uint32_t>(kTA1[0], 0x00000002u);
    SetField<uint32_t>(save::kStat5960, 0x00000001u);
    SetTopicsAt(kWorking, kEmpty);
    // Done after the memory is prepared, so that only the picker call runs with the flush bits
    // set.
    guest::SetFlushMode(ctx_);
    const uint32_t found = Pick(&sub_82110CA8, 1);
    // Put back before the expectations, because the setting would otherwise carry over into later
    // tests on this thread.
    _mm_setcsr(test_support::kDefaultFpControl);
    EXPECT_EQ(found, 1u);
    EXPECT_EQ(TopicsAt(kWorking).index_a, 0);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace save_progress_days_test
