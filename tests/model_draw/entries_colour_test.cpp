// The colour conversion (hue, saturation and value to a colour row) against
// a host model written from the title's rule, on both title-word sets: every
// sector, the hue just below each boundary, hue 0, scaled hues between -1
// and 0 and at -1, one at 2^31 and NaN, the grey of saturation K34, and a
// seeded sweep whose fused brackets a plain multiply and subtract would miss;
// the words around the row keep their canary. Then the rotation-only
// matrix: the transposed 3x3 of a rotation with a translation row, word for
// word, in an identity.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/model_part.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::physics::ConstantSet;
using test_support::physics::TitleK;

constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};
const char* SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "plausible" : "scrambled"; }

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
float Float(uint32_t w) { return std::bit_cast<float>(w); }

constexpr uint32_t kIn = test_support::kScratch;
constexpr uint32_t kOut = test_support::kScratch + 0x100;
constexpr uint32_t kCanary = 0xA5C3E1F7u;

// ---------------------------------------------------------------------------
// The host model.

struct Words {
    float kh, k30, k34;
};
Words WordsOf(ConstantSet set) {
    return {TitleK(colour::kHueScale, set), TitleK(model_part::k::kOne, set), TitleK(model_part::k::kZero, set)};
}

// The scaled hue's integer part: toward zero, saturating; a NaN the lowest.
int32_t Truncated(float x) {
    if (std::isnan(x)) return std::numeric_limits<int32_t>::min();
    if (x >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (x < -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(x);
}
// b - a x c computed exactly and rounded once, as the negated fused
// multiply-subtract gives it: -(a x c - b), so an exact zero is -0.
float OneMinusProduct(float a, float c, float b) {
    const float r = std::fmaf(a, c, -b);
    return std::isnan(r) ? r : -r;
}

struct Conversion {
    int32_t sector;
    std::optional<std::array<uint32_t, 4>> row;  // none: nothing written
    bool grey = false;                            // three words only
};

Conversion Convert(const Words& w, float h, float s, uint32_t v_word) {
    const float v = Float(v_word);
    if (s == w.k34) return {0, std::array<uint32_t, 4>{v_word, v_word, v_word, kCanary}, true};
    const float hs = h * w.kh;
    const int32_t i = Truncated(hs);
    const int32_t sector = i % 6;
    const float f = hs - static_cast<float>(sector);
    const float p = (w.k30 - s) * v;
    const float q = OneMinusProduct(s, f, w.k30) * v;
    const float t = OneMinusProduct(s, w.k30 - f, w.k30) * v;
    const auto row = [&](float r, float g, float b) {
        return std::array<uint32_t, 4>{Bits(r), Bits(g), Bits(b), Bits(w.k30)};
    };
    switch (sector) {
        case 0: return {sector, row(v, t, p)};
        case 1: return {sector, row(q, v, p)};
        case 2: return {sector, row(p, v, t)};
        case 3: return {sector, row(p, q, v)};
        case 4: return {sector, row(t, p, v)};
        case 5: return {sector, row(v, p, q)};
        default: return {sector, std::nullopt};
    }
}

// ---------------------------------------------------------------------------

struct Unpacked {
    std::array<uint32_t, 4> row;
    bool around_kept;  // the 16 words before and after the row keep their canary
};

Unpacked Unpack(const GuestImage& image, float h, float s, uint32_t v_word, uint32_t out = kOut) {
    image.Write<uint32_t>(kIn + 0, Bits(h));
    image.Write<uint32_t>(kIn + 4, Bits(s));
    image.Write<uint32_t>(kIn + 8, v_word);
    for (uint32_t k = 0; k < 12; ++k) image.Write<uint32_t>(out - 16 + 4 * k, kCanary);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = 0xDEAD000000000000ull | out;
    ctx.r4 = 0xBEEF000000000000ull | kIn;
    sub_820D0D60(ctx, image.base());
    Unpacked run{};
    for (uint32_t k = 0; k < 4; ++k) run.row[k] = image.Read<uint32_t>(out + 4 * k);
    run.around_kept = true;
    for (uint32_t k = 0; k < 4; ++k) {
        run.around_kept &= image.Read<uint32_t>(out - 16 + 4 * k) == kCanary;
        if (out + 16 != 0) run.around_kept &= image.Read<uint32_t>(out + 16 + 4 * k) == kCanary;
    }
    return run;
}

// The hue nearest `from` (stepping toward `toward`) whose scaled hue passes
// `holds`.
template <class Holds>
float HueWhere(float from, float toward, float kh, Holds holds) {
    float h = from;
    for (int k = 0; k < 64 && !holds(h * kh); ++k) h = std::nextafter(h, toward);
    EXPECT_TRUE(holds(h * kh)) << "no hue found near " << from;
    return h;
}

struct HueCase {
    std::string name;
    float h;
    int32_t sector;  // the case's meaning, checked against the model
    bool written;
};

std::vector<HueCase> HueCases(const Words& w) {
    const float kh = w.kh;
    std::vector<HueCase> cases;
    cases.push_back({"hue 0", 0.0f, 0, true});
    for (int32_t k = 0; k < 6; ++k)
        cases.push_back({"the middle of sector " + std::to_string(k), (static_cast<float>(k) + 0.5f) / kh, k, true});
    for (int32_t k = 1; k < 6; ++k) {
        const float b = static_cast<float>(k);
        cases.push_back({"just below the boundary of sector " + std::to_string(k),
                         HueWhere(b / kh, 0.0f, kh, [b](float hs) { return hs < b; }), k - 1, true});
    }
    cases.push_back({"a scaled hue of -0.5 is sector 0",
                     HueWhere(-0.5f / kh, 0.0f, kh, [](float hs) { return hs > -1.0f && hs < 0.0f; }), 0, true});
    cases.push_back({"a scaled hue of -1 writes nothing",
                     HueWhere(-1.0f / kh, -1e30f, kh, [](float hs) { return hs <= -1.0f; }), -1, false});
    cases.push_back({"a scaled hue of 2^31 saturates to sector 1",
                     HueWhere(2147483648.0f / kh, 1e30f, kh, [](float hs) { return hs >= 2147483648.0f; }), 1, true});
    cases.push_back({"a NaN hue is sector -2 and writes nothing", std::numeric_limits<float>::quiet_NaN(), -2, false});
    return cases;
}

TEST(UnpackBytes, EverySectorAndEveryEdgeHueMatchesTheModel) {
    for (const ConstantSet set : kSets) {
        GuestImage image;
        test_support::physics::WriteTitleConstants(image, set);
        const Words w = WordsOf(set);
        for (const float s : {0.25f, 0.8125f, w.k30}) {
            ASSERT_NE(s, w.k34);
            for (const HueCase& c : HueCases(w)) {
                const uint32_t v = Bits(0.6875f);
                const Conversion want = Convert(w, c.h, s, v);
                const std::string what = c.name + ", s " + std::to_string(s) + " (" + SetName(set) + ")";
                EXPECT_EQ(want.sector, c.sector) << what << ": the case lost its meaning";
                EXPECT_EQ(want.row.has_value(), c.written) << what;
                const Unpacked got = Unpack(image, c.h, s, v);
                EXPECT_EQ(got.row, want.row.value_or(std::array<uint32_t, 4>{kCanary, kCanary, kCanary, kCanary}))
                    << what;
                EXPECT_TRUE(got.around_kept) << what;
            }
        }
    }
}

// Hue 0 with saturation K30: f = 0 and t's bracket an exact zero, which the
// negated fused step gives as -0 (so t is -0 for a positive value).
TEST(UnpackBytes, HueZeroAtFullSaturationGivesTheNegatedFusedZero) {
    for (const ConstantSet set : kSets) {
        GuestImage image;
        test_support::physics::WriteTitleConstants(image, set);
        const Words w = WordsOf(set);
        const float v = 0.5f;
        const Unpacked got = Unpack(image, 0.0f, w.k30, Bits(v));
        const Conversion want = Convert(w, 0.0f, w.k30, Bits(v));
        EXPECT_EQ(got.row, *want.row) << SetName(set);
        if (set == ConstantSet::kPlausible) {
            EXPECT_EQ(got.row[0], Bits(v));
            EXPECT_EQ(got.row[1], Bits(-0.0f)) << "t";
            EXPECT_EQ(got.row[2], Bits(0.0f)) << "p";
        }
    }
}

// Saturation equal to K34 (in the plausible set a -0 too): the value's word
// three times as stored (a signalling NaN stays), the fourth word unwritten.
TEST(UnpackBytes, AGreyWritesTheValueThreeTimesAndNotTheFourthWord) {
    for (const ConstantSet set : kSets) {
        GuestImage image;
        test_support::physics::WriteTitleConstants(image, set);
        const Words w = WordsOf(set);
        std::vector<float> greys{w.k34};
        if (w.k34 == 0.0f) greys.push_back(-w.k34);
        for (const float s : greys) {
            for (const uint32_t v : {Bits(0.75f), 0x7FA00001u, Bits(-0.0f)}) {
                const Unpacked got = Unpack(image, 2.5f / w.kh, s, v);
                EXPECT_EQ(got.row, (std::array<uint32_t, 4>{v, v, v, kCanary})) << SetName(set) << " v 0x" << std::hex << v;
                EXPECT_TRUE(got.around_kept);
            }
        }
    }
}

// A seeded sweep of hues, saturations and values, on both sets: the fused
// brackets round once, so a product rounded before the subtraction shows.
TEST(UnpackBytes, ASeededSweepMatchesTheModelBitForBit) {
    for (const ConstantSet set : kSets) {
        GuestImage image;
        test_support::physics::WriteTitleConstants(image, set);
        const Words w = WordsOf(set);
        std::mt19937 rng(0xC0105u);
        // Scaled hues from -0.6 to 6.6: every sector and a little beyond.
        std::uniform_real_distribution<float> scaled(-0.6f, 6.6f), unit(0.0f, 1.25f);
        int separated = 0;  // cases whose q or t a plain multiply and subtract gives otherwise
        for (int k = 0; k < 4000; ++k) {
            const float h = scaled(rng) / w.kh, s = unit(rng), v = unit(rng);
            const Conversion want = Convert(w, h, s, Bits(v));
            const Unpacked got = Unpack(image, h, s, Bits(v));
            ASSERT_EQ(got.row, want.row.value_or(std::array<uint32_t, 4>{kCanary, kCanary, kCanary, kCanary}))
                << SetName(set) << " h " << h << " s " << s << " v " << v;
            const float hs = h * w.kh;
            const float f = hs - static_cast<float>(Truncated(hs) % 6);
            separated += OneMinusProduct(s, f, w.k30) != w.k30 - s * f;
        }
        EXPECT_GT(separated, 100) << SetName(set) << ": the sweep does not tell fused from plain";
    }
}

TEST(UnpackBytes, ARowEndingAtTheTopOfTheWindow) {
    GuestImage image;
    test_support::physics::WriteTitleConstants(image, ConstantSet::kScrambled);
    const Words w = WordsOf(ConstantSet::kScrambled);
    const float h = 3.5f / w.kh;
    const Unpacked got = Unpack(image, h, 0.5f, Bits(0.25f), 0xFFFFFFF0u);
    EXPECT_EQ(got.row, *Convert(w, h, 0.5f, Bits(0.25f)).row);
    EXPECT_TRUE(got.around_kept);
}

// ---------------------------------------------------------------------------
// CopyBlock.

using Matrix = std::array<float, 16>;

void WriteMatrix(const GuestImage& image, uint32_t at, const Matrix& m) {
    for (uint32_t k = 0; k < 16; ++k) image.Write<uint32_t>(at + 4 * k, Bits(m[k]));
}
std::array<uint32_t, 16> ReadWords(const GuestImage& image, uint32_t at) {
    std::array<uint32_t, 16> w{};
    for (uint32_t k = 0; k < 16; ++k) w[k] = image.Read<uint32_t>(at + 4 * k);
    return w;
}

// The expected words: identity's, the 3x3 the source's transpose.
std::array<uint32_t, 16> Transposed(const std::array<uint32_t, 16>& src) {
    std::array<uint32_t, 16> d{};
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c) d[4 * r + c] = r == c ? Bits(1.0f) : Bits(0.0f);
    for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t c = 0; c < 3; ++c) d[4 * r + c] = src[4 * c + r];
    return d;
}

void RunCopyBlock(const GuestImage& image, uint32_t dest, uint32_t src) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = 0xDEAD000000000000ull | dest;
    ctx.r4 = 0xBEEF000000000000ull | src;
    sub_820D1CB0(ctx, image.base());
}

// A rotation about two axes with a translation row and a non-zero fourth
// column: the destination is its inverse rotation with a zero translation.
TEST(CopyBlock, ARotationWithATranslationRowBecomesItsInverseRotation) {
    GuestImage image;
    const float a = 0.7f, b = -1.3f;
    const float ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    // Rows: Ry(a) x Rx(b), then the translation; the fourth column not 0/1.
    const Matrix src{ca,  sa * sb, -sa * cb, 0.25f,  //
                     0.f, cb,      sb,       -0.5f,  //
                     sa,  -ca * sb, ca * cb, 0.125f,  //
                     12.5f, -7.0f,  3.25f,   2.0f};
    constexpr uint32_t kSrc = kIn, kDest = kOut;
    WriteMatrix(image, kSrc, src);
    for (uint32_t k = 0; k < 32; ++k) image.Write<uint32_t>(kDest - 32 + 4 * k, kCanary);
    RunCopyBlock(image, kDest, kSrc);
    const auto got = ReadWords(image, kDest);
    EXPECT_EQ(got, Transposed(ReadWords(image, kSrc)));
    // Its meaning: source 3x3 times destination 3x3 is the identity.
    for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t c = 0; c < 3; ++c) {
            float sum = 0;
            for (uint32_t k = 0; k < 3; ++k) sum += src[4 * r + k] * Float(got[4 * k + c]);
            EXPECT_NEAR(sum, r == c ? 1.0f : 0.0f, 1e-5f) << r << "," << c;
        }
    for (uint32_t k = 0; k < 8; ++k) {
        EXPECT_EQ(image.Read<uint32_t>(kDest - 32 + 4 * k), kCanary);
        EXPECT_EQ(image.Read<uint32_t>(kDest + 64 + 4 * k), kCanary);
    }
    EXPECT_EQ(ReadWords(image, kSrc)[12], Bits(12.5f)) << "the source is left as it was";
}

// The words are copied as they are (a signalling NaN, -0, a denormal), to a
// destination ending at 2^32.
TEST(CopyBlock, CopiesWordsAsTheyAreUpToTheTopOfTheWindow) {
    GuestImage image;
    std::array<uint32_t, 16> words{};
    for (uint32_t k = 0; k < 16; ++k) words[k] = 0x3E000000u + 0x1111u * k;
    words[1] = 0x7FA00001u;  // signalling NaN
    words[4] = 0x80000000u;  // -0
    words[10] = 0x00000001u; // the smallest denormal
    for (uint32_t k = 0; k < 16; ++k) image.Write<uint32_t>(kIn + 4 * k, words[k]);
    RunCopyBlock(image, 0xFFFFFFC0u, kIn);
    EXPECT_EQ(ReadWords(image, 0xFFFFFFC0u), Transposed(words));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
