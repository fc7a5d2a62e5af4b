// The vector library's edge cases, each checked on both forms: the switch is
// set off and on in turn and each result must be the exact expected words.
#include <bit>
#include <cmath>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "vector_library/overrides.h"
#include "vector_library/vector_fixture.h"
#include "vector_library/vector_routines.h"
#include "vehicle_accessors/flags.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;

constexpr uint32_t kA = kScratch, kB = kScratch + 0x40, kOut = kScratch + 0x80;
constexpr uint32_t kNaNBits = 0x7FC00000u;

bool IsNaN(uint32_t bits) { return (bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0; }

// Runs fn with the switch at each value on a clone of `image`; calls check
// with the clone and the context left.
template <class Check>
void OnBothForms(const GuestImage& image, PPCContext ctx, PPCFunc* fn, Check check) {
    auto& flag = FLAGS_native_vector_library_storage_();
    const bool saved = flag.get();
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        flag.set(native);
        GuestImage run = image.Clone();
        PPCContext c = ctx;
        fn(c, run.base());
        check(run, c);
    }
    flag.set(saved);
}

class VectorEdges : public testing::Test {
protected:
    VectorEdges() { WriteConstants(image_, kTitleConstants); }
    PPCContext Call(uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0, double f1 = 0.0) {
        PPCContext ctx = MakeContext();
        ctx.r3 = r3, ctx.r4 = r4, ctx.r5 = r5, ctx.f1 = f1;
        return ctx;
    }
    GuestImage image_;
};

TEST_F(VectorEdges, NormalizingTheZeroVectorGivesNaNLanesAndALengthOfZero) {
    WriteSlot(image_, kA, {0.0f, 0.0f, 0.0f, 7.0f});
    OnBothForms(image_, Call(kOut, kA), &sub_822941B0, [](const GuestImage& run, const PPCContext& c) {
        const auto out = ReadWords(run, kOut);
        EXPECT_TRUE(IsNaN(out[0]) && IsNaN(out[1]) && IsNaN(out[2]));
        EXPECT_EQ(out[3], 0x3F800000u);
        EXPECT_EQ(std::bit_cast<uint64_t>(c.f1), 0u);
    });
}

TEST_F(VectorEdges, NormalizingThreeFourZeroGivesTheNearestFloatsAndLengthFive) {
    WriteSlot(image_, kA, {3.0f, 4.0f, 0.0f, NAN});
    OnBothForms(image_, Call(kOut, kA), &sub_822941B0, [](const GuestImage& run, const PPCContext& c) {
        EXPECT_EQ(ReadWords(run, kOut), Words({0.6f, 0.8f, 0.0f, 1.0f}));
        EXPECT_EQ(c.f1, 5.0);
    });
}

TEST_F(VectorEdges, TheDotReadsADenormalAsZeroWhileTheSumKeepsIt) {
    const float denormal = 1e-39f;
    WriteSlot(image_, kA, {denormal, 0.0f, 0.0f, 0.0f});
    WriteSlot(image_, kB, {1.0f, 0.0f, 0.0f, 0.0f});
    OnBothForms(image_, Call(kA, kB), &sub_82294170,
                [](const GuestImage&, const PPCContext& c) { EXPECT_EQ(std::bit_cast<uint64_t>(c.f1), 0u); });
    WriteSlot(image_, kB, {0.0f, 0.0f, 0.0f, 0.0f});
    OnBothForms(image_, Call(kOut, kA, kB), &sub_82294028, [&](const GuestImage& run, const PPCContext&) {
        EXPECT_EQ(run.Read<float>(kOut), denormal);
    });
}

TEST_F(VectorEdges, TheDotOfNegativeZerosIsPlusZero) {
    WriteSlot(image_, kA, {-0.0f, -0.0f, -0.0f, NAN});
    WriteSlot(image_, kB, {1.0f, 1.0f, 1.0f, NAN});
    for (PPCFunc* dot : {&sub_82294170, &sub_82294608}) {
        OnBothForms(image_, Call(kA, kB), dot,
                    [](const GuestImage&, const PPCContext& c) { EXPECT_EQ(std::bit_cast<uint64_t>(c.f1), 0u); });
    }
}

TEST_F(VectorEdges, TheDotSumsZWithPlusZeroFirstThenYAndXTogether) {
    // Summing z, y, x in turn gives (1 + 2^-24) + 2^-24 = 1; the title's
    // tree gives (+0 + 1) + (2^-24 + 2^-24) = 1 + 2^-23.
    WriteSlot(image_, kA, {std::ldexp(1.0f, -24), std::ldexp(1.0f, -24), 1.0f, 0.0f});
    WriteSlot(image_, kB, {1.0f, 1.0f, 1.0f, 0.0f});
    OnBothForms(image_, Call(kA, kB), &sub_82294170, [](const GuestImage&, const PPCContext& c) {
        EXPECT_EQ(c.f1, static_cast<double>(std::bit_cast<float>(0x3F800001u)));
    });
}

// Dots within the flush mode's reach: steps whose plain result is a denormal
// or just rounds up to the smallest normal come out as zero, an exact
// smallest normal stays; and operands of 2^-51, the least whose steps it
// cannot reach. (m = 2^-126, the smallest normal.)
struct FlushCase {
    const char* name;
    std::array<float, 4> a, b;
    uint64_t f1_bits;
};
constexpr float kMin = 0x1p-126f;
const FlushCase kFlushCases[] = {
    // y*y' + x*x' = -m + 1.5 m = m / 2, flushed; the dot is +0.
    {"products that cancel into a denormal", {0x1.8p-100f, -0x1p-100f, 0, 0}, {0x1p-26f, 0x1p-26f, 0, 0}, 0},
    // (1 - 2^-24) m = m - 2^-150: rounds up to m without flushing, to zero with it.
    {"a product just below the smallest normal", {0x1.fffffep-1f, 0, 0, 0}, {kMin, 0, 0, 0}, 0},
    {"a product exactly the smallest normal", {0x1p-63f, 0, 0, 0}, {0x1p-63f, 0, 0, 0}, 0x3810000000000000ull},
    // (+0 + 1.5 m) + (-m) = m / 2, flushed.
    {"a last sum that is a denormal", {0, -0x1p-100f, 0x1.8p-100f, 0}, {0, 0x1p-26f, 0x1p-26f, 0}, 0},
    // A denormal lane of b is read as zero, however large its partner.
    {"a denormal lane of b", {0x1p100f, 0, 0, 0}, {1e-39f, 0, 0, 0}, 0},
    // Normal operands far above m whose product is m - 2^-150, flushed.
    {"operands near 2^-63 with a product just below the smallest normal", {0x1.fffffep-64f, 0, 0, 0},
     {0x1p-63f, 0, 0, 0}, 0},
    // Operands of 2^-51 and more keep every step normal: (+0 + 0) + (-2^-102 + 1.5 2^-102) = 2^-103.
    {"operands of 2^-51 whose products cancel", {0x1.8p-51f, -0x1p-51f, 0, 0}, {0x1p-51f, 0x1p-51f, 0, 0},
     0x3980000000000000ull},
};

TEST_F(VectorEdges, TheDotFlushesEveryStepAtOrBelowTheSmallestNormal) {
    for (const FlushCase& c : kFlushCases) {
        SCOPED_TRACE(c.name);
        WriteSlot(image_, kA, c.a);
        WriteSlot(image_, kB, c.b);
        for (PPCFunc* dot : {&sub_82294170, &sub_82294608}) {
            OnBothForms(image_, Call(kA, kB), dot, [&](const GuestImage&, const PPCContext& ctx) {
                EXPECT_EQ(std::bit_cast<uint64_t>(ctx.f1), c.f1_bits);
            });
        }
        EXPECT_EQ(std::bit_cast<uint64_t>(static_cast<double>(vector_library::Vec3Dot(image_.base(), kA, kB))),
                  c.f1_bits);
    }
}

TEST_F(VectorEdges, TheDotOfVectorsRunningPastTheTopReadsTheirWrappedLanes) {
    // a's x and y are the last two words of guest memory, its z the first;
    // b starts in the last word.
    constexpr uint32_t kEndA = 0xFFFFFFF8u, kEndB = 0xFFFFFFFCu;
    for (uint32_t k = 0; k < 4; ++k) image_.Write<float>(kEndA + 4 * k, 1.0f + static_cast<float>(k));
    image_.Write<float>(kEndB, 0.5f);
    OnBothForms(image_, Call(kEndA, kEndB), &sub_82294170, [](const GuestImage& run, const PPCContext& c) {
        // a = (1, 0.5, 3) and b = (0.5, 3, 4), sharing two words: 0.5 + 1.5 + 12.
        EXPECT_EQ(c.f1, 14.0);
        EXPECT_EQ(run.Read<float>(0), 3.0f);
    });
}

TEST_F(VectorEdges, CrossW1WithOutAsAUsesTheNewXWhereCrossDoesNot) {
    WriteSlot(image_, kA, {1.0f, 2.0f, 3.0f, 0.0f});
    WriteSlot(image_, kB, {4.0f, 5.0f, 6.0f, 0.0f});
    // a x b = (-3, 6, -3). CrossW1 in place: y = a.z * b.x - x' * b.z with
    // x' = -3, z = x' * b.y - y' * b.x with y' = 30.
    OnBothForms(image_, Call(kA, kA, kB), &sub_82294108, [](const GuestImage& run, const PPCContext&) {
        EXPECT_EQ(ReadWords(run, kA), Words({-3.0f, 30.0f, -135.0f, 1.0f}));
    });
    OnBothForms(image_, Call(kA, kA, kB), &sub_82294518, [](const GuestImage& run, const PPCContext&) {
        EXPECT_EQ(ReadWords(run, kA), Words({-3.0f, 6.0f, -3.0f, 0.0f}));
    });
    OnBothForms(image_, Call(kOut, kA, kB), &sub_82294108, [](const GuestImage& run, const PPCContext&) {
        EXPECT_EQ(ReadWords(run, kOut), Words({-3.0f, 6.0f, -3.0f, 1.0f}));
    });
}

struct ScaledCase {
    const char* name;
    PPCFunc* fn;
    bool from_r5;
    bool out_is_v;
    double s;
    uint32_t w;  // the expected w word
};

class ScaledW : public VectorEdges, public testing::WithParamInterface<ScaledCase> {};

TEST_P(ScaledW, IsTheZeroJustStoredTimesSWhenOutIsV) {
    const ScaledCase& p = GetParam();
    WriteSlot(image_, kA, {1.0f, 2.0f, 3.0f, 5.0f});
    WriteSlot(image_, kB, {NAN, NAN, NAN, NAN});  // what r4 points at when it is not an argument
    const uint32_t out = p.out_is_v ? kA : kOut;
    PPCContext ctx = p.from_r5 ? Call(out, kB, kA, p.s) : Call(out, kA, 0, p.s);
    OnBothForms(image_, ctx, p.fn, [&](const GuestImage& run, const PPCContext&) {
        const auto words = ReadWords(run, out);
        EXPECT_EQ(words[0], std::bit_cast<uint32_t>(static_cast<float>(1.0 * p.s)));
        if (IsNaN(p.w)) {
            EXPECT_TRUE(IsNaN(words[3])) << std::hex << words[3];
        } else {
            EXPECT_EQ(words[3], p.w);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(
    Vec4Scaled, ScaledW,
    testing::Values(ScaledCase{"ScaledInPlaceByTwo", &sub_82294430, false, true, 2.0, 0x00000000u},
                    ScaledCase{"ScaledInPlaceByInfinity", &sub_82294430, false, true, INFINITY, kNaNBits},
                    ScaledCase{"ScaledToAThirdSlot", &sub_82294430, false, false, 2.0, 0x41200000u},
                    ScaledCase{"ScaledFromInPlaceByTwo", &sub_82294470, true, true, 2.0, 0x00000000u},
                    ScaledCase{"ScaledFromInPlaceByNaN", &sub_82294470, true, true, NAN, kNaNBits},
                    ScaledCase{"ScaledFromToAThirdSlot", &sub_82294470, true, false, 2.0, 0x41200000u}),
    [](const auto& info) { return std::string(info.param.name); });

struct WOneCase {
    const char* name;
    PPCFunc* fn;
    bool scalar;
};

class EndsWithTheOneWord : public VectorEdges, public testing::WithParamInterface<WOneCase> {};

TEST_P(EndsWithTheOneWord, WhateverTheOperandsW) {
    WriteConstants(image_, kOddConstants);  // the one word is a signalling NaN: moved raw, never converted
    WriteSlot(image_, kA, {1.0f, 2.0f, 3.0f, NAN});
    WriteSlot(image_, kB, {4.0f, 5.0f, 6.0f, -INFINITY});
    PPCContext ctx = GetParam().scalar ? Call(kOut, kA, 0, 0.5) : Call(kOut, kA, kB);
    if (GetParam().fn == &sub_82294568) ctx.r5 = kA, ctx.r6 = kB, ctx.r4 = 0;
    OnBothForms(image_, ctx, GetParam().fn, [](const GuestImage& run, const PPCContext&) {
        EXPECT_EQ(run.Read<uint32_t>(kOut + 12), kOddConstants.one);
    });
}

INSTANTIATE_TEST_SUITE_P(Vec3, EndsWithTheOneWord,
                         testing::Values(WOneCase{"Sum", &sub_822942A0, false},
                                         WOneCase{"Difference", &sub_822942E0, false},
                                         WOneCase{"AddCopy", &sub_822943C8, false},
                                         WOneCase{"SubCopy", &sub_82294360, false},
                                         WOneCase{"ScaledCopy", &sub_822944B0, true},
                                         WOneCase{"Lerp", &sub_82294568, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VectorEdges, LerpWithTZeroGivesPAndWithTOneGivesPMinusTheRoundedDifference) {
    const float p = 1.0f, q = 1e-8f;  // p - q rounds to 1, so t = 1 gives 0, not q
    WriteSlot(image_, kA, {p, -2.0f, 0.5f, 0.0f});
    WriteSlot(image_, kB, {q, 6.0f, 0.25f, 0.0f});
    PPCContext ctx = Call(kOut, kOut + 0x100, kA, 0.0);  // r4 is not an argument
    ctx.r6 = kB;
    OnBothForms(image_, ctx, &sub_82294568, [&](const GuestImage& run, const PPCContext&) {
        EXPECT_EQ(ReadWords(run, kOut), Words({p, -2.0f, 0.5f, 1.0f}));
    });
    ctx.f1 = 1.0;
    OnBothForms(image_, ctx, &sub_82294568, [&](const GuestImage& run, const PPCContext&) {
        EXPECT_EQ(ReadWords(run, kOut), Words({0.0f, 6.0f, 0.25f, 1.0f}));
    });
}

TEST_F(VectorEdges, TheLengthOfAVectorWhoseDotOverflowsIsInfinity) {
    WriteSlot(image_, kA, {1e20f, 0.0f, 0.0f, 0.0f});
    OnBothForms(image_, Call(kA), &sub_82294270,
                [](const GuestImage&, const PPCContext& c) { EXPECT_EQ(c.f1, INFINITY); });
}

TEST_F(VectorEdges, ANaNInWChangesNoVec3Result) {
    WriteSlot(image_, kA, {1.0f, -2.0f, 3.0f, 0.0f});
    WriteSlot(image_, kB, {0.5f, 4.0f, -1.0f, 0.0f});
    GuestImage with_nan = image_.Clone();
    with_nan.Write<uint32_t>(kA + 12, 0x7FC0DEADu);
    with_nan.Write<uint32_t>(kB + 12, 0xFF800001u);
    for (PPCFunc* fn : {&sub_82294028, &sub_82294068, &sub_82294108, &sub_82294518, &sub_82294200,
                        &sub_822942A0, &sub_822942E0, &sub_82294360, &sub_822943C8, &sub_82294170}) {
        const PPCContext ctx = fn == &sub_82294170 ? Call(kA, kB) : Call(kOut, kA, kB);
        std::array<uint32_t, 4> plain{}, poisoned{};
        double f1_plain = 0, f1_poisoned = 0;
        OnBothForms(image_, ctx, fn, [&](const GuestImage& run, const PPCContext& c) {
            plain = ReadWords(run, kOut), f1_plain = c.f1;
        });
        OnBothForms(with_nan, ctx, fn, [&](const GuestImage& run, const PPCContext& c) {
            poisoned = ReadWords(run, kOut), f1_poisoned = c.f1;
        });
        EXPECT_EQ(plain, poisoned);
        EXPECT_EQ(std::bit_cast<uint64_t>(f1_plain), std::bit_cast<uint64_t>(f1_poisoned));
    }
}

TEST_F(VectorEdges, EveryOverrideReturnsWithTheFlushBitsClearOnBothPaths) {
    WriteSlot(image_, kA, {1.0f, 2.0f, 3.0f, 4.0f});
    WriteSlot(image_, kB, {1.0f, 2.0f, 3.0f, 4.0f});
    for (const auto& row : vector_library::kOverrides) {
        SCOPED_TRACE(row.name);
        PPCContext ctx = Call(kOut, kA, kB, 2.0);
        ctx.r6 = kB;
        guest::SetFlushMode(ctx);
        for (const bool native : {false, true}) {
            row.flag().set(native);
            GuestImage run = image_.Clone();
            PPCContext c = ctx;
            _mm_setcsr(c.fp_control);
            (native ? row.native : row.translated)(c, run.base());
            EXPECT_EQ(c.fp_control & guest::kFlushBits, 0u) << (native ? "native" : "translated");
        }
        row.flag().set(true);
    }
    _mm_setcsr(kDefaultFpControl);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
