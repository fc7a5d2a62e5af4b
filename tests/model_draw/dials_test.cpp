// The cockpit dials' curves and the small lookups against a host model
// written from their description, on both title-word sets: the range curve's
// segments, selectors and ends, the curve pair's two curves in both modes
// with their fused interpolations, a NaN input taking each chain's last
// branch, the table lookups' addresses, the two membership tests, and the
// two code tables over 0 to 64 against a second transcription kept here.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "qel_pch.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::MakeContext;
using test_support::physics::ConstantSet;
using test_support::physics::TitleK;
using test_support::physics::WriteTitleConstants;

// Most tests run on both sets, so an expected value has to follow the constants in the image
// rather than one fixed choice of them.
constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};
const char* SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "plausible" : "scrambled"; }

constexpr uint32_t kZeroWord = 0x82000A34u;   // C0
constexpr uint32_t kDialScale = 0x82002948u;  // the dial scale

// Spaced so that the records never overlap: the range takes 16 bytes, the pair 48, and the source
// is used up to +720.
constexpr uint32_t kRange = 0x40000000u;
constexpr uint32_t kPair = 0x40000100u;
constexpr uint32_t kSource = 0x40001000u;
constexpr uint32_t kMode = 0x40002000u;
constexpr uint32_t kOut1 = 0x40002010u, kOut2 = 0x40002020u;

// Comparing bit patterns is stricter than comparing floats: it tells -0 from +0 and allows no
// rounding difference.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One guest image loaded with one constant set. C0 and Scale look their values up by that same
// set, so the model and the guest code work from the same constants.
struct Dials {
    explicit Dials(ConstantSet set) : set(set) { WriteTitleConstants(image, set); }
    void F(uint32_t address, float v) const { image.Write<uint32_t>(address, Bits(v)); }
    float ReadF(uint32_t address) const { return std::bit_cast<float>(image.Read<uint32_t>(address)); }
    float C0() const { return TitleK(kZeroWord, set); }
    float Scale() const { return TitleK(kDialScale, set); }

    ConstantSet set;
    GuestImage image;
};

// ---------------------------------------------------------------------------
// CockpitDials::ComputeValue, the model: R2 below R0, R3 beyond R1, else
// (R3 - R2) x ((e - R0) / (R1 - R0)); times the scale.
float ModelValue(float r0, float r1, float r2, float r3, float e, float scale) {
    // The model for a non-null range. With R0 = -10, R1 = 10, R2 = 3, R3 = 7.5 and e = -2.5, u is
    // 7.5 / 20 = 0.375 and v is 4.5 x 0.375 = 1.6875, before the scale.
    float v;
    // The comparisons are written so that a NaN fails both and reaches the interpolation. Negating
    // them, as in !(e >= r0), would send a NaN to the first branch instead.
    if (r0 > e) {
        v = r2;
    } else if (e > r1) {
        v = r3;
    } else {
        // Each step rounds to single precision on its own. The tests compare bits, so regrouping
        // the arithmetic, say multiplying before dividing, could break the match.
        const float d = e - r0, span = r3 - r2, width = r1 - r0;
        const float u = d / width;
        v = span * u;
    }
    return v * scale;
}

struct Range {
    float r0, r1, r2, r3;
};
void WriteRange(const Dials& d, const Range& r) {
    d.F(kRange + 0, r.r0);
    d.F(kRange + 4, r.r1);
    d.F(kRange + 8, r.r2);
    d.F(kRange + 12, r.r3);
}
// The source's four selectable inputs, each distinct.
constexpr uint32_t kSelectable[4] = {704, 712, 716, 720};

// The range and the selected input must already be in the image. The selector is sign-extended to
// fill the 64-bit register, so -1 arrives as all ones.
float CallValue(const Dials& d, uint32_t range, int32_t selector) {
    PPCContext ctx = MakeContext();
    ctx.r3 = range;
    ctx.r4 = static_cast<uint64_t>(static_cast<int64_t>(selector));
    ctx.r5 = kSource;
    sub_820D3688(ctx, d.image.base());
    return static_cast<float>(ctx.f1);
}

// The model is bypassed here: a zero range address returns C0 itself, whereas every ModelValue
// result is multiplied by the scale.
TEST(DialValue, NoRangeGivesTheZeroWordUnscaled) {
    for (const ConstantSet set : kSets) {
        Dials d(set);
        EXPECT_EQ(Bits(CallValue(d, 0, 0)), Bits(d.C0())) << SetName(set);
    }
}

// Each selector reads its own input; the others (and 4, -1) read C0.
TEST(DialValue, TheSelectorPicksTheInput) {
    for (const ConstantSet set : kSets) {
        Dials d(set);
        const Range r{-10.0f, 10.0f, 3.0f, 7.5f};
        WriteRange(d, r);
        // All four lie strictly between -10 and 10, so each takes the interpolating branch and
        // gives its own value before scaling. An input outside the range would be flattened to R2
        // or R3 and hide which offset was read.
        const float inputs[4] = {-2.5f, 1.25f, 4.75f, 8.0f};
        for (uint32_t k = 0; k < 4; ++k) d.F(kSource + kSelectable[k], inputs[k]);
        d.F(kSource + 708, 9.5f);  // between the selectable inputs: read by no selector
        struct Case {
            int32_t selector;
            float e;
        };
        // Selectors outside 0 to 3, on either side, fall back to C0 as the input; the range and
        // the scale still apply to it.
        const Case cases[] = {{0, inputs[0]}, {1, inputs[1]}, {2, inputs[2]}, {3, inputs[3]},
                              {4, d.C0()},    {-1, d.C0()},   {1000, d.C0()}};
        for (const Case& c : cases) {
            const float want = ModelValue(r.r0, r.r1, r.r2, r.r3, c.e, d.Scale());
            EXPECT_EQ(Bits(CallValue(d, kRange, c.selector)), Bits(want)) << SetName(set) << " selector " << c.selector;
        }
    }
}

// The segments: below R0 R2, beyond R1 R3, R0 itself 0 (R2 is not added),
// R1 itself R3 - R2, inner points, a NaN input the middle branch.
TEST(DialValue, SegmentsAndEnds) {
    // The points next to 1.5 and 6.25 are the neighbouring floats on either side, so a strict
    // comparison turned into a non-strict one shows up at the ends.
    const Range r{1.5f, 6.25f, 2.0f, 9.0f};
    const float es[] = {-100.0f, 1.4999999f, 1.5f, 1.5000001f, 2.7f, 4.0f, 6.2499995f, 6.25f, 6.2500005f, 1e30f};
    for (const ConstantSet set : kSets) {
        Dials d(set);
        WriteRange(d, r);
        for (const float e : es) {
            d.F(kSource + kSelectable[2], e);
            const float want = ModelValue(r.r0, r.r1, r.r2, r.r3, e, d.Scale());
            EXPECT_EQ(Bits(CallValue(d, kRange, 2)), Bits(want)) << SetName(set) << " e " << e;
        }
        d.F(kSource + kSelectable[2], r.r0);
        // Float equality, unlike the bit comparison above, accepts a zero of either sign.
        EXPECT_EQ(CallValue(d, kRange, 2), 0.0f * d.Scale()) << "e = R0 gives 0 x scale, not R2 x scale";
        d.F(kSource + kSelectable[2], r.r1);
        // At R1 the quotient is exactly 1, which leaves the span, 9 - 2 = 7, times the scale. R3
        // itself is reached only beyond R1.
        EXPECT_EQ(CallValue(d, kRange, 2), (r.r3 - r.r2) * d.Scale());
        d.F(kSource + kSelectable[2], kNaN);
        // Checked with isnan because the bits of a NaN result are not part of what the model
        // promises.
        EXPECT_TRUE(std::isnan(CallValue(d, kRange, 2))) << "a NaN input takes the interpolating branch";
    }
}

TEST(DialValue, MatchesTheModelOverASeededSweep) {
    // The fixed seed repeats the same cases on each run with a given standard library, so the
    // printed case number is enough to find a failure again. The generator is not reseeded between
    // sets, so the second set gets new cases.
    std::mt19937 rng(1107);
    std::uniform_real_distribution<float> v(-50.0f, 50.0f);
    for (const ConstantSet set : kSets) {
        Dials d(set);
        for (int n = 0; n < 500; ++n) {
            Range r{v(rng), v(rng), v(rng), v(rng)};
            // Keeps R0 at or below R1. The input is drawn from the same interval as the ends, so
            // the sweep reaches all three segments.
            if (r.r0 > r.r1) std::swap(r.r0, r.r1);
            WriteRange(d, r);
            const float e = v(rng);
            d.F(kSource + kSelectable[0], e);
            const float want = ModelValue(r.r0, r.r1, r.r2, r.r3, e, d.Scale());
            ASSERT_EQ(Bits(CallValue(d, kRange, 0)), Bits(want)) << SetName(set) << " case " << n;
        }
    }
}

// ---------------------------------------------------------------------------
// CockpitDials::ComputeValues2, the model. Each interpolation is one fused
// multiply-add rounded once to single precision (fmaf).
struct Pair {
    // a and b are the first curve's breakpoints, one couple per mode, while both modes share out_a
    // and out_b. The second curve is three points, (x0, y0) to (x2, y2), and ignores the mode.
    float a0, b0, a1, b1, out_a, out_b;
    float x0, y0, x1, y1, x2, y2;
};
struct Outputs {
    float o1, o2;
};
Outputs ModelPair(const Pair& p, float x, float y, uint32_t mode, float c0) {
    // Any non-zero mode selects the second couple, not just 1.
    const float a = mode == 0 ? p.a0 : p.a1, b = mode == 0 ? p.b0 : p.b1;
    Outputs o{};
    // The order matters: the x < a line is reached only by inputs not below C0. An x equal to a or
    // b goes to the interpolation, and so does a NaN, which fails all three comparisons.
    if (c0 > x) {
        o.o1 = c0;
    } else if (x > b) {
        o.o1 = p.out_b;
    } else if (x < a) {
        o.o1 = (x / a) * p.out_a;
    } else {
        // With kCurves, mode 0 and x = 5, the fraction is 3 / 6 = 0.5, so the result is about 0.3
        // + 0.6 x 0.5 = 0.6. The subtractions and the division round first; only the multiply and
        // add are fused.
        o.o1 = std::fmaf(p.out_b - p.out_a, (x - a) / (b - a), p.out_a);
    }
    if (p.x0 > y) {
        o.o2 = p.y0;
    } else if (y > p.x2) {
        o.o2 = p.y2;
    } else if (y < p.x1) {
        // For y = -3 on kCurves: 1.5 x (1 / 5) - 1, about -0.7. A y equal to x1 belongs to the
        // next segment, where the fraction is 0 and the result is y1.
        o.o2 = std::fmaf(p.y1 - p.y0, (y - p.x0) / (p.x1 - p.x0), p.y0);
    } else {
        o.o2 = std::fmaf(p.y2 - p.y1, (y - p.x1) / (p.x2 - p.x1), p.y1);
    }
    return o;
}

// The array order is the guest record's layout, twelve consecutive words, with out_a at +16 and x0
// at +24. Reordering it changes which word the guest reads for each field.
void WritePair(const Dials& d, uint32_t at, const Pair& p) {
    const float words[12] = {p.a0, p.b0, p.a1, p.b1, p.out_a, p.out_b, p.x0, p.y0, p.x1, p.y1, p.x2, p.y2};
    for (uint32_t k = 0; k < 12; ++k) d.F(at + 4 * k, words[k]);
}

// Writes the two inputs at +696 and +700 of the source and passes the mode by address, not by
// value. The pair must be written beforehand.
Outputs CallPair(const Dials& d, uint32_t pair, uint32_t source, float x, float y, uint32_t mode) {
    d.F(source + 696, x);
    d.F(source + 700, y);
    d.image.Write<uint32_t>(kMode, mode);
    // Both outputs start as a marker, so a path that fails to store one returns the marker's bits
    // instead of a value left by an earlier call.
    d.image.Write<uint32_t>(kOut1, 0xDEADBEEFu);
    d.image.Write<uint32_t>(kOut2, 0xDEADBEEFu);
    PPCContext ctx = MakeContext();
    ctx.r3 = pair;
    ctx.r4 = source;
    ctx.r5 = kMode;
    ctx.r6 = kOut1;
    ctx.r7 = kOut2;
    sub_820D3740(ctx, d.image.base());
    return {d.ReadF(kOut1), d.ReadF(kOut2)};
}

const Pair kCurves{2.0f, 8.0f, 3.0f, 12.0f, 0.3f, 0.9f, -4.0f, -1.0f, 1.0f, 0.5f, 6.0f, 2.0f};

// Every branch of both chains in both modes, against the model.
TEST(DialPair, EveryBranchInBothModes) {
    // The points sit on and around the breakpoints of both modes: 2 and 8 for mode 0, 3 and 12 for
    // mode 1.
    const float xs[] = {-1.0f, 0.0f, 0.5f, 1.9999999f, 2.0f, 2.5f, 3.0f, 5.0f, 7.9999995f, 8.0f, 10.0f, 12.0f, 13.0f};
    const float ys[] = {-5.0f, -4.0f, -3.0f, 0.9999999f, 1.0f, 3.3f, 6.0f, 6.0000005f, 50.0f};
    for (const ConstantSet set : kSets) {
        Dials d(set);
        WritePair(d, kPair, kCurves);
        // The last mode has only the top bit set: non-zero, yet negative as a signed word, so it
        // tells a test for non-zero from a test for positive.
        for (const uint32_t mode : {0u, 1u, 0x80000000u}) {
            for (size_t k = 0; k < std::size(xs); ++k) {
                // The inputs are paired, not crossed. In the model the first output depends on x
                // and the second on y, so 13 pairs cover every listed value of both.
                const float x = xs[k], y = ys[k % std::size(ys)];
                const Outputs want = ModelPair(kCurves, x, y, mode, d.C0());
                const Outputs got = CallPair(d, kPair, kSource, x, y, mode);
                EXPECT_EQ(Bits(got.o1), Bits(want.o1)) << SetName(set) << " mode " << mode << " x " << x;
                EXPECT_EQ(Bits(got.o2), Bits(want.o2)) << SetName(set) << " mode " << mode << " y " << y;
            }
        }
    }
}

// Below a, the line from the origin; at a, P+16 from both segments.
TEST(DialPair, BelowTheFirstBreakpointTheLineFromTheOrigin) {
    Dials d(ConstantSet::kPlausible);  // C0 = 0
    WritePair(d, kPair, kCurves);
    EXPECT_EQ(CallPair(d, kPair, kSource, 1.0f, 0.0f, 0).o1, (1.0f / 2.0f) * 0.3f);
    // At x = a the interpolation's fraction is 0, so it returns out_a, the same value the line
    // from the origin reaches there.
    EXPECT_EQ(CallPair(d, kPair, kSource, 2.0f, 0.0f, 0).o1, 0.3f);
    // In mode 0 the same x would lie past the breakpoint and give about 0.3 + 0.6 / 6 = 0.4, so
    // this also shows that the mode selects a.
    EXPECT_EQ(CallPair(d, kPair, kSource, 3.0f, 0.0f, 1).o1, 0.3f) << "mode 1's a";
    EXPECT_EQ(CallPair(d, kPair, kSource, 0.0f, 0.0f, 0).o1, 0.0f);
}

// Values whose fused interpolation differs from a rounded product and sum:
// the guest gives the fused one in all three interpolations.
TEST(DialPair, InterpolationsAreFused) {
    std::mt19937 rng(4242);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Dials d(ConstantSet::kPlausible);
    // Counts, for each interpolation, the cases where the plain expression and the fused one
    // differ in bits. Without such cases the comparisons above could not tell the two apart.
    int separated[3] = {0, 0, 0};
    for (int n = 0; n < 4000; ++n) {
        Pair p = kCurves;
        p.out_a = unit(rng);
        p.out_b = 1.0f + unit(rng);
        p.y0 = unit(rng);
        p.y1 = 1.0f + unit(rng);
        p.y2 = 2.0f + unit(rng);
        WritePair(d, kPair, p);
        // x runs from 2 to 8 and y from -4 to 6, the breakpoints kCurves keeps in mode 0, so the
        // draws stay within the interpolated segments.
        const float x = 2.0f + 6.0f * unit(rng);
        const float y = -4.0f + 10.0f * unit(rng);
        const Outputs want = ModelPair(p, x, y, 0, 0.0f);
        const Outputs got = CallPair(d, kPair, kSource, x, y, 0);
        ASSERT_EQ(Bits(got.o1), Bits(want.o1)) << n;
        ASSERT_EQ(Bits(got.o2), Bits(want.o2)) << n;
        // 2 and 6 are a0 and b0 - a0 of kCurves, so changing those breakpoints means changing this
        // line too. The expression has to stay unfused: a build that contracts it into one
        // multiply-add leaves the counters at zero, and the final check fails.
        const float unfused1 = p.out_a + (p.out_b - p.out_a) * ((x - 2.0f) / 6.0f);
        if (Bits(unfused1) != Bits(want.o1)) ++separated[0];
        if (y >= p.x0 && y < p.x1 && Bits(p.y0 + (p.y1 - p.y0) * ((y - p.x0) / (p.x1 - p.x0))) != Bits(want.o2))
            ++separated[1];
        if (y >= p.x1 && y <= p.x2 && Bits(p.y1 + (p.y2 - p.y1) * ((y - p.x1) / (p.x2 - p.x1))) != Bits(want.o2))
            ++separated[2];
    }
    for (int k = 0; k < 3; ++k) EXPECT_GT(separated[k], 0) << "no case separated fused from unfused in interpolation " << k;
}

TEST(DialPair, ANaNInputTakesEachChainsLastBranch) {
    for (const ConstantSet set : kSets) {
        Dials d(set);
        WritePair(d, kPair, kCurves);
        // Every comparison with a NaN is false, so both chains run to their final else, and the
        // multiply-add carries the NaN into the output.
        const Outputs got = CallPair(d, kPair, kSource, kNaN, kNaN, 0);
        EXPECT_TRUE(std::isnan(got.o1)) << SetName(set) << ": the first curve's interpolation";
        EXPECT_TRUE(std::isnan(got.o2)) << SetName(set) << ": the second curve's second segment";
    }
}

// A curve pair record whose last word ends at 2^32, and a gauge source
// whose +700 does.
TEST(DialPair, RecordsEndingAtTheTopOfTheWindow) {
    constexpr uint32_t kTopPair = 0xFFFFFFD0u;    // 48 bytes
    constexpr uint32_t kTopSource = 0xFFFFFD40u;  // +700 is the last word
    // The sums wrap to 0 in 32 bits, which proves that each record's last byte is the last one
    // below 2^32.
    static_assert(kTopPair + 48 == 0 && kTopSource + 704 == 0);
    // Two images are needed: the top source's inputs at +696 and +700 occupy the same addresses as
    // the top pair's last two words, x2 and y2, so in one image each call would overwrite the
    // curve.
    Dials top_pair(ConstantSet::kScrambled), top_source(ConstantSet::kScrambled);
    WritePair(top_pair, kTopPair, kCurves);
    WritePair(top_source, kPair, kCurves);
    for (const float y : {-5.0f, 0.5f, 3.3f, 7.0f}) {  // the second curve reads the pair's last words
        const Outputs want = ModelPair(kCurves, 5.0f, y, 0, top_pair.C0());
        const Outputs got = CallPair(top_pair, kTopPair, kSource, 5.0f, y, 0);
        EXPECT_EQ(Bits(got.o1), Bits(want.o1));
        EXPECT_EQ(Bits(got.o2), Bits(want.o2)) << y;
        const Outputs from_top_source = CallPair(top_source, kPair, kTopSource, 5.0f, y, 0);
        EXPECT_EQ(Bits(from_top_source.o1), Bits(want.o1)) << y;
        EXPECT_EQ(Bits(from_top_source.o2), Bits(want.o2)) << y;
    }
}

// ---------------------------------------------------------------------------
// The lookups.

TEST(DialLookups, LookupPairCopiesTheEntryOfRowAndColumn) {
    Dials d(ConstantSet::kPlausible);
    constexpr uint32_t kTable = 0x82601A00u;
    // Each word holds its own offset from the table's start, so a copied value tells where it came
    // from.
    for (uint32_t k = 0; k < 64 * 6; k += 4) d.image.Write<uint32_t>(kTable + k, 0xA0000000u + k);
    constexpr uint32_t kDestination = 0x40003000u;
    // Rows are 64 bytes and entries 16, so a row has four columns. Row 5, column 2 starts at 320 +
    // 32 = 352, and its first word is 0xA0000160.
    for (const auto& [row, column] : {std::pair{0u, 0u}, {0u, 3u}, {2u, 1u}, {5u, 2u}}) {
        PPCContext ctx = MakeContext();
        ctx.r3 = kDestination;
        ctx.r4 = row;
        ctx.r5 = column;
        sub_820D35D0(ctx, d.image.base());
        for (uint32_t k = 0; k < 16; k += 4)
            EXPECT_EQ(d.image.Read<uint32_t>(kDestination + k), 0xA0000000u + 64 * row + 16 * column + k)
                << row << "," << column;
        // Nothing in the test writes this word, so it stays 0 unless the copy runs past four
        // words.
        EXPECT_EQ(d.image.Read<uint32_t>(kDestination + 16), 0u) << "16 bytes only";
    }
}

// Makes a new image for each call, so these functions cannot depend on memory left by an earlier
// one. The result is the low word of r3.
uint32_t CallR3(PPCFunc* f, uint64_t r3, uint64_t r4 = 0) {
    GuestImage image;
    PPCContext ctx = MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    f(ctx, image.base());
    return static_cast<uint32_t>(ctx.r3);
}
// Sign-extends, as a 32-bit signed argument sits in a 64-bit register: -1 becomes all ones.
uint64_t Reg(int32_t v) { return static_cast<uint64_t>(static_cast<int64_t>(v)); }

TEST(DialLookups, TableAddresses) {
    struct Case {
        int32_t a, b;
        uint32_t want;
    };
    // The expected address is 0x82003600 + 32 x a, plus 16 when b is above 2. For a = 5, b = 100
    // that is 0x82003600 + 0xA0 + 0x10 = 0x820036B0. The negative values of b pin the comparison
    // as signed: unsigned, they would pick the second half.
    const Case halves[] = {{0, 2, 0x82003600u},  {0, 3, 0x82003610u},  {0, -1, 0x82003600u}, {5, 2, 0x820036A0u},
                           {5, 100, 0x820036B0u}, {1, 0x7FFFFFFF, 0x82003630u}, {1, INT32_MIN, 0x82003620u}};
    for (const Case& c : halves)
        EXPECT_EQ(CallR3(&sub_820D3658, Reg(c.a), Reg(c.b)), c.want) << c.a << ", " << c.b;
    EXPECT_EQ(CallR3(&sub_820D3728, 0), 0x82003680u);
    // Entries are 48 bytes apart, so index 3 lands 144 bytes in.
    EXPECT_EQ(CallR3(&sub_820D3728, 3), 0x82003680u + 144u);
    EXPECT_EQ(CallR3(&sub_820D3728, Reg(-1)), 0x82003680u - 48u) << "the index is not checked";
}

TEST(DialLookups, MembershipTests) {
    for (int32_t n = -2; n <= 64; ++n) {
        const bool special = n == 36 || n == 26 || n == 28 || n == 33 || n == 1;
        const bool end = n == 10 || n == 37;
        EXPECT_EQ(CallR3(&sub_820D3600, Reg(n)), special ? 1u : 0u) << n;
        EXPECT_EQ(CallR3(&sub_820D3638, Reg(n)), end ? 1u : 0u) << n;
    }
    // The low word is 0x24, or 36, a member of the first set. A comparison over all 64 bits would
    // miss it because of the ones above.
    EXPECT_EQ(CallR3(&sub_820D3600, 0xFFFFFFFF00000024ull), 1u) << "the low word is the number";
}

// The second transcription of the two code tables, from their description.
int32_t IndexOf(int32_t n) {
    // The results cover 168 to 188 once each, but not in order: 27 to 35 run from 170 to 178, 36
    // to 40 jump ahead to 184 to 188, and 41 to 44 return to 180 to 183.
    switch (n) {
        case 18: return 179;
        case 24: return 168;
        case 25: return 169;
        case 27: return 170;
        case 28: return 171;
        case 29: return 172;
        case 30: return 173;
        case 31: return 174;
        case 32: return 175;
        case 33: return 176;
        case 34: return 177;
        case 35: return 178;
        case 36: return 184;
        case 37: return 185;
        case 38: return 186;
        case 39: return 187;
        case 40: return 188;
        case 41: return 180;
        case 42: return 181;
        case 43: return 182;
        case 44: return 183;
        default: return -1;  // 19 to 23, 26, and below 18 or above 44
    }
}
// Only 38 has two different halves, so it is the one case that would reveal the two output
// addresses being swapped.
std::pair<int32_t, int32_t> PairOf(int32_t n) {
    switch (n) {
        case 18: case 35: return {-18, -18};
        case 19: case 20: case 21: case 22: return {0, 0};
        case 23: return {18, 18};
        case 24: case 31: return {16, 16};
        case 25: return {13, 13};
        case 26: return {42, 42};
        case 27: return {25, 25};
        case 28: return {61, 61};
        case 29: return {20, 20};
        case 30: return {24, 24};
        case 32: return {40, 40};
        case 33: return {39, 39};
        case 34: case 42: return {4, 4};
        case 36: return {15, 15};
        case 37: return {56, 56};
        case 38: return {28, 11};
        case 39: return {46, 46};
        case 40: return {63, 63};
        case 41: return {8, 8};
        case 43: return {52, 52};
        case 44: return {53, 53};
        default: return {-232, -232};
    }
}

TEST(DialCodes, BothTablesAgreeWithTheSecondTranscription) {
    GuestImage image;
    constexpr uint32_t kFirst = 0x40000000u, kSecond = 0x40000010u;
    std::vector<int32_t> numbers;
    for (int32_t n = 0; n <= 64; ++n) numbers.push_back(n);
    // Values far outside both tables, including the integer extremes, must reach the defaults: -1
    // for the index and -232 twice for the pair.
    for (const int32_t n : {-1, -18, INT32_MIN, INT32_MAX, 1000}) numbers.push_back(n);
    for (const int32_t n : numbers) {
        PPCContext ctx = MakeContext();
        // The two functions take the number in different registers, CodeToIndex in r4 and CodePair
        // in r3, so the unused one is filled with junk here.
        ctx.r3 = 0xBAD0BAD0u;  // not read
        ctx.r4 = Reg(n);
        sub_820D3CF8(ctx, image.base());
        EXPECT_EQ(static_cast<int32_t>(ctx.r3), IndexOf(n)) << "CodeToIndex " << n;

        // Marked afresh for every number. Several neighbours share a pair, such as 19 to 22, and a
        // skipped store would otherwise pass on the previous result.
        image.Write<uint32_t>(kFirst, 0x11111111u);
        image.Write<uint32_t>(kSecond, 0x22222222u);
        ctx = MakeContext();
        ctx.r3 = Reg(n);
        ctx.r4 = kFirst;
        ctx.r5 = kSecond;
        sub_820D39D8(ctx, image.base());
        const auto [first, second] = PairOf(n);
        EXPECT_EQ(static_cast<int32_t>(image.Read<uint32_t>(kFirst)), first) << "CodePair " << n;
        EXPECT_EQ(static_cast<int32_t>(image.Read<uint32_t>(kSecond)), second) << "CodePair " << n;
    }
}

// The number in r3 has no effect: 44 would give 53 twice in CodePair, yet both words become
// 0xFFFFFFEE, which is -18.
TEST(DialCodes, StoreMinus18PairWritesBothWords) {
    GuestImage image;
    PPCContext ctx = MakeContext();
    ctx.r3 = 44;  // not read
    ctx.r4 = 0x40000000u;
    ctx.r5 = 0x40000008u;
    sub_820D3A14(ctx, image.base());
    EXPECT_EQ(image.Read<uint32_t>(0x40000000u), 0xFFFFFFEEu);
    EXPECT_EQ(image.Read<uint32_t>(0x40000008u), 0xFFFFFFEEu);
    // The outputs are 8 bytes apart, so this word between them shows that each store is one word
    // wide.
    EXPECT_EQ(image.Read<uint32_t>(0x40000004u), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
