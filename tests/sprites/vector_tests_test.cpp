// The pass layer, the exact vector comparison and the trail's turn side:
// both forms of CameraPassLayer and Trail::TurnSide from the same registers
// (flush bits set on entry, the turn side's vectors by value with the
// lower-addressed float in the upper half), the turn side's translation and
// the comparison's native against host models written from the title's
// rules, over signed zeros, NaN lanes, denormals (flushed in the cross term,
// not in the comparison) and a cross term exactly ZERO's word.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "guest/fp_mode.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "sprites/flags.h"
#include "sprites/vector_tests.h"
#include "sprites_fixture.h"
#include "support/differential.h"

namespace sprites_test {
namespace {
namespace QEL_TEST_UNIT {

using Vec = std::array<float, 4>;
using VectorTestsTest = SpritesTest;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kDenormal = std::numeric_limits<float>::denorm_min() * 3;
constexpr float kLeastNormal = std::numeric_limits<float>::min();

float Flushed(float x) { return std::fpclassify(x) == FP_SUBNORMAL ? std::copysign(0.0f, x) : x; }

// The turn side as the title states it.
int32_t TurnSideModel(const Vec& a, const Vec& b, float zero) {
    if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3]) return 0;
    const float p = Flushed(Flushed(a[0]) * Flushed(b[2]));
    const float q = Flushed(Flushed(a[2]) * Flushed(b[0]));
    const float n = -Flushed(p - q);
    return n > zero ? 1 : -1;
}

uint64_t Pack(float hi, float lo) {
    return uint64_t{std::bit_cast<uint32_t>(hi)} << 32 | std::bit_cast<uint32_t>(lo);
}

struct PairCase {
    const char* name;
    Vec a, b;
};

// The pairs; "the cross term is ZERO" is added per set (it needs ZERO's value).
std::vector<PairCase> Pairs(float zero) {
    std::vector<PairCase> pairs = {
        {"Identical", {1.5f, -2.0f, 3.25f, 1.0f}, {1.5f, -2.0f, 3.25f, 1.0f}},
        {"SignedZerosAreEqual", {0.0f, -0.0f, 0.0f, -0.0f}, {-0.0f, 0.0f, -0.0f, 0.0f}},
        {"NaNInTheSameLane", {1.0f, kNaN, 2.0f, 1.0f}, {1.0f, kNaN, 2.0f, 1.0f}},
        {"NaNInX", {kNaN, 0.0f, 2.0f, 1.0f}, {kNaN, 0.0f, 2.0f, 1.0f}},
        {"NaNInW", {1.0f, 0.0f, 2.0f, kNaN}, {1.0f, 0.0f, 2.0f, 1.0f}},
        {"Left", {1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}},
        {"Right", {0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}},
        {"OnlyWDiffers", {3.0f, 4.0f, 5.0f, 1.0f}, {3.0f, 4.0f, 5.0f, 0.0f}},
        {"DenormalAgainstZeroDiffers", {kDenormal, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
        {"DenormalLanesFlushInTheTerm", {kDenormal, 1.0f, -kDenormal, 0.0f}, {1.0f, 1.0f, 1.0f, 0.0f}},
        {"DenormalProductFlushes", {kLeastNormal, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -0.25f, 0.0f}},
        {"Parallel", {2.0f, 7.0f, 4.0f, 1.0f}, {1.0f, -3.0f, 2.0f, 1.0f}},
        {"Large", {3.0e38f, 0.0f, -3.0e38f, 1.0f}, {-3.0e38f, 0.0f, -3.0e38f, 1.0f}},
    };
    pairs.push_back({"TheCrossTermIsZero", {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -zero, 0.0f}});
    pairs.push_back(
        {"TheCrossTermJustAboveZero", {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -std::nextafter(zero, 1e30f), 0.0f}});
    return pairs;
}

TEST_P(VectorTestsTest, TurnSideInBothFormsAndAsTheTitleStatesIt) {
    const float zero = image_.Read<float>(0x82000A34u);
    for (const PairCase& c : Pairs(zero)) {
        SCOPED_TRACE(c.name);
        PPCContext ctx = Context(0);
        ctx.r3 = Pack(c.a[0], c.a[1]);
        ctx.r4 = Pack(c.a[2], c.a[3]);
        ctx.r5 = Pack(c.b[0], c.b[1]);
        ctx.r6 = Pack(c.b[2], c.b[3]);
        const test_support::DifferentialOutcome both =
            test_support::RunBothForms(image_, ctx, &sub_82129940, FLAGS_native_sprites_storage_());
        for (const std::string& d : both.differences) ADD_FAILURE() << d;
        const int32_t want = TurnSideModel(c.a, c.b, zero);
        EXPECT_EQ(both.translated.r3, static_cast<uint64_t>(static_cast<int64_t>(want)));
        EXPECT_EQ(sprites::TurnSide(c.a, c.b, zero), want);
    }
}

TEST_P(VectorTestsTest, PinnedTurnSides) {
    const float zero = image_.Read<float>(0x82000A34u);
    // Unequal vectors whose term is exactly ZERO: -1, the test is strictly above.
    EXPECT_EQ(sprites::TurnSide({1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -zero, 0.0f}, zero), -1);
    // NaN in the same lane: unequal, so 1 or -1, never 0.
    EXPECT_NE(sprites::TurnSide({1.0f, kNaN, 2.0f, 1.0f}, {1.0f, kNaN, 2.0f, 1.0f}, zero), 0);
    EXPECT_EQ(sprites::TurnSide({1.0f, 2.0f, 3.0f, 4.0f}, {1.0f, 2.0f, 3.0f, 4.0f}, zero), 0);
}

TEST_P(VectorTestsTest, EqualComparesTheFourLanesAsFloats) {
    constexpr uint32_t kA = 0x40230000u, kB = 0x40230010u;
    for (const PairCase& c : Pairs(0.0f)) {
        SCOPED_TRACE(c.name);
        for (uint32_t k = 0; k < 4; ++k) {
            image_.Write<float>(kA + 4 * k, c.a[k]);
            image_.Write<float>(kB + 4 * k, c.b[k]);
        }
        const bool want = c.a[0] == c.b[0] && c.a[1] == c.b[1] && c.a[2] == c.b[2] && c.a[3] == c.b[3];
        EXPECT_EQ(sprites::Equal4(image_.base(), kA, kB), want);
        EXPECT_EQ(sprites::Equal4(image_.base(), kB, kA), want);
    }
    // A vector ending at the top of the window.
    constexpr uint32_t kTop = 0xFFFFFFF0u;
    for (uint32_t k = 0; k < 4; ++k) image_.Write<float>(kTop + 4 * k, 0.5f * k);
    for (uint32_t k = 0; k < 4; ++k) image_.Write<float>(kA + 4 * k, 0.5f * k);
    EXPECT_TRUE(sprites::Equal4(image_.base(), kTop, kA));
}

// Vec4::Equal through its override, switch off and on, on two copies of one
// image, entered with the flush bits set: the translation compares in the
// scalar mode, so a denormal differs from zero in both forms. The pairs,
// each way round, then a vector ending at the top of the window.
TEST_P(VectorTestsTest, EqualInBothForms) {
    constexpr uint32_t kA = 0x40230000u, kB = 0x40230010u;
    const auto check = [&](uint32_t a, uint32_t b, uint64_t want) {
        const PPCContext ctx = Context(a, kHighWordGarbage | b);
        const test_support::DifferentialOutcome both =
            test_support::RunBothForms(image_, ctx, &sub_82123300, FLAGS_native_sprites_storage_());
        for (const std::string& d : both.differences) ADD_FAILURE() << d;
        EXPECT_EQ(both.native.r3, want);
    };
    for (const PairCase& c : Pairs(image_.Read<float>(0x82000A34u))) {
        SCOPED_TRACE(c.name);
        for (uint32_t k = 0; k < 4; ++k) {
            image_.Write<float>(kA + 4 * k, c.a[k]);
            image_.Write<float>(kB + 4 * k, c.b[k]);
        }
        const bool equal = c.a[0] == c.b[0] && c.a[1] == c.b[1] && c.a[2] == c.b[2] && c.a[3] == c.b[3];
        check(kA, kB, equal ? 1 : 0);
        check(kB, kA, equal ? 1 : 0);
    }
    constexpr uint32_t kTop = 0xFFFFFFF0u;
    for (uint32_t k = 0; k < 4; ++k) {
        image_.Write<float>(kTop + 4 * k, k == 1 ? kDenormal : 0.5f * k);
        image_.Write<float>(kA + 4 * k, k == 1 ? kDenormal : 0.5f * k);
    }
    check(kTop, kA, 1);
    image_.Write<float>(kA + 4, 0.0f);
    check(kTop, kA, 0);
}

TEST_P(VectorTestsTest, LayerForEachPassInBothForms) {
    struct {
        uint32_t pass, layer;
    } const kPasses[] = {{0, 270}, {1, 270}, {2, 491}, {3, 53}, {4, 270}, {20, 270}};
    for (const auto& p : kPasses) {
        SCOPED_TRACE(p.pass);
        const PPCContext ctx = Context(0x1234u, kHighWordGarbage | p.pass);
        const test_support::DifferentialOutcome both =
            test_support::RunBothForms(image_, ctx, &sub_82126630, FLAGS_native_sprites_storage_());
        for (const std::string& d : both.differences) ADD_FAILURE() << d;
        EXPECT_EQ(both.native.r3, p.layer);
        EXPECT_EQ(sprites::LayerFor(p.pass), p.layer);
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, VectorTestsTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace sprites_test
