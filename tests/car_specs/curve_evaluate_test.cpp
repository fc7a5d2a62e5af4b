// The curve pair's evaluation: the peak moved by a step count and kept
// within the position limits, table B resampled over the moved points, the
// largest product and its position; rows past the measured count left.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <tuple>

#include "curve_fixture.h"
#include "support/differential.h"

namespace curve_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::physics::ConstantSet;

struct StepCase {
    const char* name;
    int32_t n;
};

constexpr StepCase kSteps[] = {
    {"NoStep", 0},
    {"OneStepUp", 1},
    {"OneStepDown", -1},
    {"FiveHundredStepsUp", 500},
    {"SevenHundredStepsDown", -700},
    {"StepsPastTheUpperLimit", 100000},
    {"StepsPastTheLowerLimit", -100000},
    {"TheLargestStepCount", std::numeric_limits<int32_t>::max()},
    {"TheSmallestStepCount", std::numeric_limits<int32_t>::min()},
};

struct CurveCase {
    const char* name;
    Samples samples;
    float scale = 0.75f;
};

const CurveCase kCurves[] = {
    {"Triangle", Triangle(15)},
    {"TriangleWithMissingSamples", Missing(Triangle(12), {5, 20, 27})},
    {"PeakAtTheFirstRow", Triangle(0)},
    // Values no single rounding keeps exact: a fused and an unfused
    // interpolation differ.
    {"TriangleOfAnInexactScale", Triangle(15), 0.3f},
};

class CurveEvaluate : public testing::TestWithParam<std::tuple<StepCase, CurveCase, ConstantSet>> {};

TEST_P(CurveEvaluate, LeavesTheRecordTheAlgorithmGives) {
    const auto& [step, shape, set] = GetParam();
    const CurveImage curve{set};
    curve.BuildFrom({.samples = shape.samples, .scale = shape.scale, .upper = 9000.0f});
    CurveRecord expected = curve.Record();
    OracleEvaluate(expected, curve.constants, step.n);
    curve.Evaluate(step.n);
    const CurveRecord r = curve.Record();
    EXPECT_EQ(r, expected) << Differences(expected, r);

    // The largest product of the rewritten rows and its position; K34 when
    // none exceeds it.
    const int32_t count = r.S(kSampleCount);
    float best = curve.constants.Zero();
    uint32_t best_position = curve.constants.zero;
    for (int32_t j = 0; j < count; ++j) {
        if (r.F(RowB(j) + kProduct) > best) {
            best = r.F(RowB(j) + kProduct);
            best_position = r.Word(RowB(j) + kPosition);
        }
        EXPECT_EQ(r.Word(RowB(j) + kPosition), r.Word(RowA(j) + kPosition)) << j;
    }
    EXPECT_EQ(r.F(kBestProduct), best);
    EXPECT_EQ(r.Word(kBestPosition), best_position);
    EXPECT_GE(r.F(kMovedPeak), r.F(kLowerLimit));
    EXPECT_LE(r.F(kMovedPeak), r.F(kUpperLimit));
}

INSTANTIATE_TEST_SUITE_P(Steps, CurveEvaluate,
                         testing::Combine(testing::ValuesIn(kSteps), testing::ValuesIn(kCurves),
                                          testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "On" + std::get<1>(info.param).name +
                                    "With" + SetName(std::get<2>(info.param)) + "Words";
                         });

// The moved peak (m + 1) P1 + P5 n, clamped to the limits (the plausible
// words: P1 500, P5 3, lower limit 1000; the upper limit 9000; peak 15).
struct MovedPeakCase {
    const char* name;
    int32_t n;
    float moved_peak;
};

class CurveMovedPeak : public testing::TestWithParam<MovedPeakCase> {};

TEST_P(CurveMovedPeak, IsThePeakShiftedWithinTheLimits) {
    const MovedPeakCase& c = GetParam();
    const CurveImage curve{ConstantSet::kPlausible};
    curve.BuildFrom({.samples = Triangle(15), .upper = 9000.0f});
    curve.Evaluate(c.n);
    EXPECT_EQ(curve.Record().F(kMovedPeak), c.moved_peak);
}

INSTANTIATE_TEST_SUITE_P(Steps, CurveMovedPeak,
                         testing::Values(MovedPeakCase{"NoStepKeepsThePeakPosition", 0, 8000.0f},
                                         MovedPeakCase{"OneStepMovesByP5", 1, 8003.0f},
                                         MovedPeakCase{"StepsDownMoveDown", -1000, 5000.0f},
                                         MovedPeakCase{"TheUpperLimitHoldsItBack", 400, 9000.0f},
                                         MovedPeakCase{"TheLowerLimitHoldsItBack", -3000, 1000.0f},
                                         MovedPeakCase{"TheLargestCountStopsAtTheUpperLimit",
                                                       std::numeric_limits<int32_t>::max(), 9000.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A NaN limit fails its comparison, so the moved peak passes it unchanged
// while the other limit still holds (plausible words as above). The upper
// limit comes through the build from the source; the lower one, which the
// build takes from the title word, is written into the built record.
struct NaNLimitCase {
    const char* name;
    std::optional<uint32_t> lower, upper;  // the NaN words, or the limit kept
    int32_t n;
    float moved_peak;
};
void PrintTo(const NaNLimitCase& c, std::ostream* os) { *os << c.name; }

class CurveMovedPeakNaNLimit : public testing::TestWithParam<NaNLimitCase> {};

TEST_P(CurveMovedPeakNaNLimit, PassesTheNaNLimitAndKeepsTheOther) {
    const NaNLimitCase& c = GetParam();
    const CurveImage curve{ConstantSet::kPlausible};
    curve.BuildFrom({.samples = Triangle(15), .upper = c.upper ? std::bit_cast<float>(*c.upper) : 9000.0f});
    if (c.upper) {
        ASSERT_EQ(curve.Record().Word(kUpperLimit), *c.upper);
    }
    if (c.lower) curve.image.Write<uint32_t>(kPair + kLowerLimit, *c.lower);
    CurveRecord expected = curve.Record();
    OracleEvaluate(expected, curve.constants, c.n);
    curve.Evaluate(c.n);
    const CurveRecord r = curve.Record();
    EXPECT_EQ(r.F(kMovedPeak), c.moved_peak);
    EXPECT_EQ(r, expected) << Differences(expected, r);
}

constexpr uint32_t kQuietNaN = 0x7FC00000u;
constexpr uint32_t kMinusNaN = 0xFFC12345u;
constexpr uint32_t kSignallingNaN = 0x7F812345u;

INSTANTIATE_TEST_SUITE_P(
    Limits, CurveMovedPeakNaNLimit,
    testing::Values(NaNLimitCase{"ANaNUpperLimitLetsThePeakPastIt", {}, kQuietNaN, 100000, 308000.0f},
                    NaNLimitCase{"ASignallingNaNUpperLimitLetsThePeakPastIt", {}, kSignallingNaN, 100000, 308000.0f},
                    // fma(16, 500, s(3 x 2^31)) rounded to single.
                    NaNLimitCase{"ANaNUpperLimitLetsTheLargestCountThrough", {}, kQuietNaN,
                                 std::numeric_limits<int32_t>::max(), 6442459136.0f},
                    NaNLimitCase{"ANaNUpperLimitLeavesTheLowerLimit", {}, kQuietNaN, -3000, 1000.0f},
                    NaNLimitCase{"ANaNLowerLimitLetsThePeakBelowIt", kQuietNaN, {}, -3000, -1000.0f},
                    NaNLimitCase{"ANaNLowerLimitLeavesTheUpperLimit", kMinusNaN, {}, 400, 9000.0f},
                    NaNLimitCase{"TwoNaNLimitsLeaveThePeakUnclamped", kMinusNaN, kSignallingNaN, -100000,
                                 -292000.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a step the moved points are table A's own points: table B is table
// A, row for row.
TEST(CurveEvaluateNoStep, TableBIsTableAWithAllSamplesMeasured) {
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        SCOPED_TRACE(SetName(set));
        const CurveImage curve{set};
        curve.BuildFrom({.samples = Triangle(15), .upper = 9000.0f});
        curve.Evaluate(0);
        const CurveRecord r = curve.Record();
        ASSERT_EQ(r.S(kSampleCount), 32);
        for (uint32_t j = 0; j < kRows; ++j) {
            EXPECT_EQ(r.Word(RowB(j) + kPosition), r.Word(RowA(j) + kPosition)) << j;
            EXPECT_EQ(r.Word(RowB(j) + kValue), r.Word(RowA(j) + kValue)) << j;
            EXPECT_EQ(r.Word(RowB(j) + kProduct), r.Word(RowA(j) + kProduct)) << j;
        }
    }
}

// A step moves the values along: one step up (3 of the 500 between samples)
// moves the peak a little to the right, so at the old peak's position the
// curve is still rising and lies below the peak value.
TEST(CurveEvaluateShift, AStepUpLowersTheValueAtTheOldPeak) {
    const CurveImage curve{ConstantSet::kPlausible};
    curve.BuildFrom({.samples = Triangle(15), .upper = 9000.0f});
    curve.Evaluate(100);  // the peak to 8300
    const CurveRecord r = curve.Record();
    EXPECT_LT(r.F(RowB(15) + kValue), r.F(RowA(15) + kValue));
    EXPECT_GT(r.F(RowB(16) + kValue), r.F(RowA(16) + kValue));
    EXPECT_EQ(r.F(RowB(0) + kValue), r.F(RowA(0) + kValue));  // point 0 stays at P1
}

// Rows k to 31 of table B are not the evaluation's: they keep what they held.
TEST(CurveEvaluateRows, RowsFromTheSampleCountKeepTheirContents) {
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        SCOPED_TRACE(SetName(set));
        const CurveImage curve{set};
        curve.BuildFrom({.samples = Missing(Triangle(15), {4, 18, 25}), .upper = 9000.0f});
        ASSERT_EQ(curve.Record().S(kSampleCount), 29);
        for (uint32_t j = 0; j < kRows; ++j)
            for (uint32_t field = 0; field < kRowSize; field += 4)
                curve.image.Write<uint32_t>(kPair + RowB(j) + field, 0xA5A50000u + 16 * j + field);
        curve.Evaluate(-2);
        const CurveRecord r = curve.Record();
        for (uint32_t j = 0; j < kRows; ++j) {
            SCOPED_TRACE(j);
            const bool rewritten = j < 29;
            EXPECT_EQ(r.Word(RowB(j) + kPosition) == 0xA5A50000u + 16 * j, !rewritten);
            EXPECT_EQ(r.Word(RowB(j) + kFiller), 0xA5A50000u + 16 * j + kFiller);
            if (!rewritten) {
                EXPECT_EQ(r.Word(RowB(j) + kValue), 0xA5A50000u + 16 * j + kValue);
                EXPECT_EQ(r.Word(RowB(j) + kProduct), 0xA5A50000u + 16 * j + kProduct);
            }
        }
    }
}

// Evaluate writes table B's first k rows, +1052 to +1060 and its own frame
// below r1, nothing else; table A and the fields before +1052 stay.
TEST(CurveEvaluateRows, WritesOnlyTableBTheResultsAndItsFrame) {
    const CurveImage curve{ConstantSet::kScrambled};
    curve.BuildFrom({.samples = Triangle(15), .upper = 9000.0f});
    const test_support::GuestImage before = curve.image.Clone();
    const PPCContext ctx = curve.Run(sub_820CE1D8, kPair, 7);
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    const auto changed = test_support::ChangedAddresses(before, curve.image, 16, [&](uint32_t address) {
        const bool table_b = address >= kPair + kTableB && address < kPair + kPeakIndex;
        const bool results = address >= kPair + kMovedPeak && address < kPair + kRecordSize;
        const bool frame = address < r1 && address >= r1 - 352;
        return !table_b && !results && !frame;
    });
    for (const uint32_t address : changed) ADD_FAILURE() << std::hex << "wrote 0x" << address;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace curve_test
