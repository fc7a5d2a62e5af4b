// The curve pair's build: table A sampled from a source, missing samples
// extrapolated and kept at K34 or above, the first largest measured value the
// peak, the step bounds from the peak's position; both source layouts; the
// peak index and the rows before the table never taken from the caller's
// stack.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "curve_fixture.h"
#include "guest/fp_mode.h"
#include "support/differential.h"

namespace curve_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::physics::ConstantSet;

struct Shape {
    const char* name;
    Samples samples;
    float upper;
    int32_t peak;   // the peak index the build leaves
    int32_t count;  // the measured samples
    float scale = 0.75f;
};

std::vector<Shape> Shapes() {
    Samples flat_top = Triangle(11);
    flat_top[10] = flat_top[12] = flat_top[11];
    Samples twin_peaks = Triangle(5);
    twin_peaks[25] = 100.0f;
    Samples cliff = Triangle(15);
    cliff[21] = 2.0f;
    cliff[22] = 0.0f;
    return {
        {"PeakInTheMiddle", Triangle(15), 9000.0f, 15, 32},
        {"PeakAtTheFirstRow", Triangle(0), 400.0f, 0, 32},
        {"PeakAtTheLastRow", Triangle(31), 1.0e6f, 31, 32},
        {"MissingSamplesOnBothSlopes", Missing(Triangle(15), {8, 26}), 9000.0f, 15, 30},
        {"AMissingSampleBelowACliffIsK34", cliff, 9000.0f, 15, 31},
        {"AnExtrapolatedValueAboveThePeakIsNoPeak", Missing(Triangle(15), {16}), 9000.0f, 15, 31},
        {"TheFirstOfAFlatTopIsThePeak", flat_top, 9000.0f, 10, 32},
        {"TheFirstOfTwinPeaksIsThePeak", twin_peaks, 9000.0f, 5, 32},
        {"MissingSampleZero", Missing(Triangle(15), {0}), 9000.0f, 15, 31},
        {"MissingSamplesZeroAndOne", Missing(Triangle(15), {0, 1}), 9000.0f, 15, 30},
        {"MissingSampleOne", Missing(Triangle(15), {1}), 9000.0f, 15, 31},
        {"EveryFourthSampleMissing", Missing(Triangle(9), {3, 7, 11, 15, 19, 23, 27, 31}), 9000.0f, 9, 24},
        // Values no single rounding keeps exact: fused and unfused steps differ.
        {"MissingSamplesOfAnInexactScale", Missing(Triangle(15), {3, 9, 10, 19, 28}), 9000.0f, 15, 27, 0.3f},
    };
}

class CurveBuild : public testing::TestWithParam<std::tuple<Shape, ConstantSet>> {};

TEST_P(CurveBuild, LeavesTheRecordTheAlgorithmGives) {
    const auto& [shape, set] = GetParam();
    const CurveImage curve{set};
    const Source source{.samples = shape.samples, .scale = shape.scale, .upper = shape.upper};
    const CurveRecord expected = curve.ExpectedBuild(source);
    curve.BuildFrom(source);
    const CurveRecord actual = curve.Record();
    EXPECT_EQ(actual, expected) << Differences(expected, actual);
    EXPECT_EQ(actual.S(kPeakIndex), shape.peak);
    EXPECT_EQ(actual.S(kSampleCount), shape.count);
    EXPECT_GE(actual.S(kLowerStep), -20);
    EXPECT_LE(actual.S(kUpperStep), 20);
    EXPECT_EQ(actual.Word(kUpperLimit), std::bit_cast<uint32_t>(shape.upper));
    EXPECT_EQ(actual.Word(kLowerLimit), curve.constants.lower_limit);
    EXPECT_EQ(actual.Word(kScale), std::bit_cast<uint32_t>(source.scale));
}

INSTANTIATE_TEST_SUITE_P(Shapes, CurveBuild,
                         testing::Combine(testing::ValuesIn(Shapes()),
                                          testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "With" +
                                    SetName(std::get<1>(info.param)) + "Words";
                         });

// Table A row by row, from the record itself: each position (i + 1) P1, a
// measured value scale x sample, a missing one fma(A[i-1], P3, -A[i-2]) but
// not below K34, each product position x value x P2, every filler K34;
// table B after the build's own evaluation without a step.
TEST(CurveBuildRows, MeasuredAndMissingRowsFollowTheirRules) {
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        SCOPED_TRACE(SetName(set));
        const CurveImage curve{set};
        const CurveConstants& k = curve.constants;
        Samples samples = Missing(Triangle(15), {8, 22});
        samples[21] = 2.0f;  // 22 lies below a cliff: its extrapolation is negative
        const Source source{.samples = samples, .scale = 0.75f};
        curve.BuildFrom(source);
        const CurveRecord r = curve.Record();
        for (uint32_t i = 0; i < kRows; ++i) {
            SCOPED_TRACE(i);
            const float position = r.F(RowA(i) + kPosition);
            EXPECT_EQ(position, static_cast<float>(i + 1) * k.step);
            EXPECT_EQ(r.Word(RowA(i) + kFiller), k.zero);
            if (i == 8 || i == 22) continue;
            EXPECT_EQ(r.F(RowA(i) + kValue), source.scale * samples[i]);
            EXPECT_EQ(r.F(RowA(i) + kProduct), (r.F(RowA(i) + kValue) * position) * k.product_scale);
        }
        const float rising = Fused(r.F(RowA(7) + kValue), k.extrapolation, -r.F(RowA(6) + kValue));
        ASSERT_GT(rising, k.Zero());
        EXPECT_EQ(r.F(RowA(8) + kValue), rising);
        EXPECT_EQ(r.F(RowA(8) + kProduct), (r.F(RowA(8) + kPosition) * rising) * k.product_scale);
        ASSERT_LT(Fused(r.F(RowA(21) + kValue), k.extrapolation, -r.F(RowA(20) + kValue)), k.Zero());
        EXPECT_EQ(r.Word(RowA(22) + kValue), k.zero);
        // Without a step table B repeats table A's first k = 30 rows, and
        // its last two keep the fill.
        ASSERT_EQ(r.S(kSampleCount), 30);
        for (uint32_t i = 0; i < kRows; ++i) {
            for (const uint32_t field : {kPosition, kValue, kProduct, kFiller}) {
                const uint32_t word = i < 30 || field == kFiller ? r.Word(RowA(i) + field) : k.zero;
                EXPECT_EQ(r.Word(RowB(i) + field), word) << "B row " << i << " +" << field;
            }
        }
    }
}

// The step bounds truncate toward zero and stay within -20 to 20 (the
// plausible words: P1 500, P4 1/128, lower limit 1000).
struct BoundsCase {
    const char* name;
    int peak;
    float upper;
    int32_t lower_step, upper_step;
};

class CurveStepBounds : public testing::TestWithParam<BoundsCase> {};

TEST_P(CurveStepBounds, ComeFromTheLimitsAndThePeakPosition) {
    const BoundsCase& c = GetParam();
    const CurveImage curve{ConstantSet::kPlausible};
    curve.BuildFrom({.samples = Triangle(c.peak), .upper = c.upper});
    EXPECT_EQ(curve.Record().S(kLowerStep), c.lower_step);
    EXPECT_EQ(curve.Record().S(kUpperStep), c.upper_step);
}

INSTANTIATE_TEST_SUITE_P(
    Peaks, CurveStepBounds,
    testing::Values(
        // (1000 - 8000) / 128 = -54.7 is raised to -20; (9000 - 8000) / 128 = 7.8.
        BoundsCase{"ALowerBoundBelowMinus20IsRaised", 15, 9000.0f, -20, 7},
        // (1000 - 1500) / 128 = -3.9 truncates to -3; an upper one far above is lowered to 20.
        BoundsCase{"ANegativeBoundTruncatesTowardZero", 2, 1.0e6f, -3, 20},
        // Peak at 500: the lower bound is +3; (400 - 500) / 128 = -0.78 gives 0.
        BoundsCase{"AnUpperLimitBelowThePeakGivesZero", 0, 400.0f, 3, 0},
        // Only the upper bound's top is clamped: (0 - 8000) / 128 = -62.5 stays -62.
        BoundsCase{"AnUpperBoundFarBelowIsKept", 15, 0.0f, -20, -62},
        // NaN gives INT32_MIN: raised to -20 below, kept as it is above.
        BoundsCase{"ANaNUpperLimitGivesTheSmallestWord", 15, std::numeric_limits<float>::quiet_NaN(), -20,
                   std::numeric_limits<int32_t>::min()}),
    [](const auto& info) { return std::string(info.param.name); });

// With no measured value above K34 the title evaluates with whatever +1024
// held: the pair lives in its callers' stack. Each build starts from 0.
class CurveAllMissing : public testing::TestWithParam<std::tuple<uint32_t, ConstantSet>> {};

TEST_P(CurveAllMissing, GivesPeakIndexZeroWhateverTheStackHeld) {
    const auto& [garbage, set] = GetParam();
    const CurveImage curve{set};
    curve.FillPairWithGarbage(garbage);
    const Source source{.samples = Samples{}};
    const CurveRecord expected = curve.ExpectedBuild(source);
    curve.BuildFrom(source);
    const CurveRecord r = curve.Record();
    EXPECT_EQ(r, expected) << Differences(expected, r);
    EXPECT_EQ(r.S(kPeakIndex), 0);
    EXPECT_EQ(r.S(kSampleCount), 0);
    for (uint32_t i = 0; i < kRows; ++i) {
        EXPECT_EQ(r.Word(RowA(i) + kValue), curve.constants.zero) << i;
        for (const uint32_t field : {kPosition, kValue, kProduct, kFiller})
            EXPECT_EQ(r.Word(RowB(i) + field), curve.constants.zero) << "B row " << i;
    }
    // P1 lies below the lower limit in both sets: the peak moves up to it.
    EXPECT_EQ(r.Word(kMovedPeak), curve.constants.lower_limit);
    EXPECT_EQ(r.Word(kBestProduct), curve.constants.zero);
    EXPECT_EQ(r.Word(kBestPosition), curve.constants.zero);
}

INSTANTIATE_TEST_SUITE_P(Garbage, CurveAllMissing,
                         testing::Combine(testing::Values(31u, 0xFFFFFFFFu, 0x40000000u, 0x7FFFFFFFu),
                                          testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const auto& info) {
                             return "PeakIndexWordWas" + std::to_string(std::get<0>(info.param)) + "With" +
                                    SetName(std::get<1>(info.param)) + "Words";
                         });

// A missing sample 0 or 1 extrapolates from rows before the table: those
// count as rows of value K34, never as the caller's stack (5000 here).
struct FirstRowsCase {
    const char* name;
    Samples samples;
};

class CurveMissingFirstSamples : public testing::TestWithParam<std::tuple<FirstRowsCase, ConstantSet>> {};

TEST_P(CurveMissingFirstSamples, ExtrapolateFromK34RowsBeforeTheTable) {
    const auto& [c, set] = GetParam();
    const CurveImage curve{set};
    const CurveConstants& k = curve.constants;
    curve.BuildFrom({.samples = c.samples});
    const CurveRecord r = curve.Record();
    const auto floor = [&](float v) { return v > k.Zero() ? v : k.Zero(); };
    const auto value = [&](uint32_t i) { return r.F(RowA(i) + kValue); };
    const float zero = k.Zero();
    if (c.samples[0] == 0.0f) {
        EXPECT_EQ(value(0), floor(Fused(zero, k.extrapolation, -zero)));
    }
    if (c.samples[1] == 0.0f) {
        EXPECT_EQ(value(1), floor(Fused(value(0), k.extrapolation, -zero)));
    }
    for (uint32_t i = 0; i < 2; ++i) EXPECT_LT(value(i), kValueBeforeTheRecord) << i;
    // The rows before the record are left as they were.
    for (uint32_t offset = 0; offset < kRowsBefore; offset += 4)
        EXPECT_EQ(curve.image.Read<float>(kPair - kRowsBefore + offset), kValueBeforeTheRecord);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, CurveMissingFirstSamples,
    testing::Combine(testing::Values(FirstRowsCase{"SampleZero", Missing(Triangle(15), {0})},
                                     FirstRowsCase{"SamplesZeroAndOne", Missing(Triangle(15), {0, 1})},
                                     FirstRowsCase{"SampleOne", Missing(Triangle(15), {1})}),
                     testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
    [](const auto& info) {
        return std::string("Missing") + std::get<0>(info.param).name + "With" + SetName(std::get<1>(info.param)) +
               "Words";
    });

// A NaN sample is not below the threshold: it is measured, its row's value
// is NaN, and it is no peak; a missing sample after it extrapolates a NaN,
// which is not above K34 and gives K34.
TEST(CurveBuildNaN, ANaNSampleIsMeasuredAndNoPeak) {
    const CurveImage curve{ConstantSet::kScrambled};
    Samples samples = Missing(Triangle(15), {10});
    samples[9] = std::numeric_limits<float>::quiet_NaN();
    curve.BuildFrom({.samples = samples});
    const CurveRecord r = curve.Record();
    EXPECT_EQ(r.S(kSampleCount), 31);
    EXPECT_TRUE(std::isnan(r.F(RowA(9) + kValue)));
    EXPECT_EQ(r.Word(RowA(10) + kValue), curve.constants.zero);
    EXPECT_EQ(r.S(kPeakIndex), 15);
}

// The same curve through either layout leaves the same record.
TEST(CurveLayouts, BothLimitsAndBothBuildsReadTheirOwnLayout) {
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        SCOPED_TRACE(SetName(set));
        const Source source{.samples = Missing(Triangle(12), {20}), .scale = 1.25f, .upper = 11000.0f};

        const CurveImage first{set};
        first.WriteSource(source, Layout::kFirst, kSource);
        first.Run(sub_820CE7D8, kPair, kSource);
        const CurveImage second{set};
        second.WriteSource(source, Layout::kSecond, kSource2);
        second.Run(sub_820CE7F0, kPair, kSource2);
        const CurveRecord expected = first.ExpectedBuild(source);
        EXPECT_EQ(first.Record(), expected) << Differences(expected, first.Record());
        EXPECT_EQ(second.Record(), first.Record()) << Differences(first.Record(), second.Record());

        // The builds alone, +1044 set beforehand: Build reads its argument's
        // +0 and +128, Build2 its +28 and +24.
        const CurveImage build{set};
        build.WriteSource(source, Layout::kFirst, kSource);
        build.image.Write<float>(kPair + kUpperLimit, source.upper);
        build.Run(sub_820CE430, kPair, kSource + 24);
        const CurveImage build2{set};
        build2.WriteSource(source, Layout::kSecond, kSource2);
        build2.image.Write<float>(kPair + kUpperLimit, source.upper);
        build2.Run(sub_820CE600, kPair, kSource2);
        EXPECT_EQ(build.Record(), first.Record()) << Differences(first.Record(), build.Record());
        EXPECT_EQ(build2.Record(), first.Record()) << Differences(first.Record(), build2.Record());
    }
}

// A build writes the record and the stack below r1 (its conversion word and
// Evaluate's frame), nothing else: not its source, not the rows before it.
TEST(CurveLayouts, ABuildWritesOnlyTheRecordAndTheStackBelowR1) {
    for (const auto& [function, layout] : {std::pair{&sub_820CE7D8, Layout::kFirst}, {&sub_820CE7F0, Layout::kSecond}}) {
        const CurveImage curve{ConstantSet::kScrambled};
        curve.WriteSource({.samples = Triangle(15)}, layout);
        const test_support::GuestImage before = curve.image.Clone();
        const PPCContext ctx = curve.Run(function, kPair, kSource);
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        const auto changed = test_support::ChangedAddresses(before, curve.image, 16, [&](uint32_t address) {
            const bool record = address >= kPair && address < kPair + kRecordSize;
            const bool stack = address < r1 && address >= r1 - 512;
            return !record && !stack;
        });
        for (const uint32_t address : changed) ADD_FAILURE() << std::hex << "wrote 0x" << address;
    }
}

// Each function leaves scalar mode: the flush bits cleared.
struct FlushCase {
    const char* name;
    PPCFunc* function;
    uint32_t r4;
};

class CurveFlushBits : public testing::TestWithParam<FlushCase> {
protected:
    ~CurveFlushBits() override { _mm_setcsr(saved_csr_); }
    unsigned saved_csr_ = _mm_getcsr();
};

TEST_P(CurveFlushBits, AreClearedOnReturn) {
    const FlushCase& c = GetParam();
    const CurveImage curve{ConstantSet::kPlausible};
    curve.BuildFrom({.samples = Triangle(15)});
    curve.WriteSource({.samples = Triangle(15)}, Layout::kFirst, kSource);
    curve.WriteSource({.samples = Triangle(15)}, Layout::kSecond, kSource2);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kPair;
    ctx.r4 = c.r4;
    ctx.fp_control |= guest::kFlushBits;
    _mm_setcsr(ctx.fp_control);
    c.function(ctx, curve.image.base());
    EXPECT_EQ(ctx.fp_control & guest::kFlushBits, 0u);
    EXPECT_EQ(_mm_getcsr() & guest::kFlushBits, 0u);
}

INSTANTIATE_TEST_SUITE_P(Functions, CurveFlushBits,
                         testing::Values(FlushCase{"Evaluate", &sub_820CE1D8, 3},
                                         FlushCase{"Build", &sub_820CE430, kSource + 24},
                                         FlushCase{"Build2", &sub_820CE600, kSource2},
                                         FlushCase{"SetUpperLimit", &sub_820CE7D8, kSource},
                                         FlushCase{"SetUpperLimit2", &sub_820CE7F0, kSource2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace curve_test
