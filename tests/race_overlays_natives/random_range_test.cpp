// The title's random range, natively against the translated sub_8211F118 on
// two copies of one image (flush bits set on entry, the random state word
// compared with every other guest word; the translated frame below r1 is
// the translation's own): seeded states, a reversed range, lo = hi, NaN and
// infinite ends, a lo that is no single, and spans of a few units in the
// last place of lo. And the three states the generator leaves from 0.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "race_overlays/random_range.h"
#include "race_overlays/views.h"
#include "records/overlay_sprites.h"
#include "support/caller_context.h"
#include "support/constant_set_name.h"
#include "support/differential.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace race_overlays_natives_test {
namespace {
namespace QEL_TEST_UNIT {

namespace os = ::overlay_sprites;
using test_support::GuestImage;
using test_support::physics::ConstantSet;
using test_support::physics::SetName;

class RandomRangeNative : public testing::TestWithParam<ConstantSet> {
protected:
    RandomRangeNative() { test_support::physics::WriteTitleConstants(image_, GetParam()); }
    GuestImage image_;
};

// The translated function's frame (112 bytes below r1): the translation's own.
test_support::ScratchMask FrameOf(const PPCContext& ctx) {
    return {{{static_cast<uint32_t>(ctx.r1) - 112u, 112u}}};
}

test_support::DifferentialOutcome BothForms(const GuestImage& image, double lo, double hi) {
    PPCContext ctx = test_support::MakeContext();
    ctx.f1 = lo;
    ctx.f2 = hi;
    ctx.r3 = test_support::kHighWordGarbage;
    ctx.fp_control |= guest::kFlushBits;
    // What the function hands back is f1 and the state word: r3 (the draw)
    // and the mode are scratch of the translation, set alike on both sides.
    const auto settle = [entry = ctx](PPCContext& c) {
        c.r3 = entry.r3;
        c.fp_control = entry.fp_control;
    };
    return test_support::RunTwoForms(
        image, ctx,
        [settle](PPCContext& c, uint8_t* base) {
            sub_8211F118(c, base);
            settle(c);
        },
        [settle](PPCContext& c, uint8_t* base) {
            c.f1 = static_cast<double>(race_overlays::RandomRange(base, c.f1, c.f2, static_cast<uint32_t>(c.r1) - 112u));
            settle(c);
        },
        FrameOf(ctx));
}

TEST_P(RandomRangeNative, AgreesWithTheTranslationOverStatesAndRanges) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double kRanges[][2] = {
        {0.0, 1.0}, {-2.5, 7.75}, {10.0, -10.0}, {3.0, 3.0}, {-0.0, -0.0}, {kNaN, 1.0}, {1.0, kNaN},
        {-kInf, kInf}, {kInf, kInf}, {1e-40, 2e-40}, {3.0e7, 3.0e7 + 4.0}, {-1e30, 1e30},
        // lo not a single: passed on as the double it is.
        {0.1, 0.30000000000000004},
        // Spans of a few units in the last place of lo, where the sum rounds.
        {1.0, 1.0000001192092896}, {16777216.0, 16777218.0}, {0.33333334, 0.6666667},
    };
    const uint32_t kStates[] = {0u, 1u, 0x89ABCDEFu, 0xFFFFFFFFu, 0x13579BDFu, 0x7FFF0000u};
    for (const uint32_t state : kStates) {
        for (const auto& r : kRanges) {
            SCOPED_TRACE(testing::Message() << r[0] << " .. " << r[1] << " from 0x" << std::hex << state);
            image_.Write<uint32_t>(os::random::kState, state);
            const test_support::DifferentialOutcome both = BothForms(image_, r[0], r[1]);
            for (const std::string& d : both.differences) ADD_FAILURE() << d;
            EXPECT_EQ(std::bit_cast<uint64_t>(both.translated.f1), std::bit_cast<uint64_t>(both.native.f1));
        }
    }
}

TEST_P(RandomRangeNative, LoEqualToHiGivesLoAndStepsTheStateOnce) {
    for (const float v : {0.0f, 1.5f, -123456.75f, 1e-30f}) {
        image_.Write<uint32_t>(os::random::kState, 0x2468ACE0u);
        const float got = race_overlays::RandomRange(image_.base(), v, v, 0);
        EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(v));
        EXPECT_EQ(image_.Read<uint32_t>(os::random::kState), 0x2468ACE0u * 1103515245u + 12345u);
    }
}

TEST_P(RandomRangeNative, TheGeneratorFromZero) {
    image_.Write<uint32_t>(os::random::kState, 0);
    const uint32_t kStates[] = {0x00003039u, 0xD3DC167Eu, 0xA70427DFu};
    const uint32_t kDraws[] = {0, 21468, 9988};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(race_overlays::Rand(image_.base()), kDraws[i]);
        EXPECT_EQ(image_.Read<uint32_t>(os::random::kState), kStates[i]);
        EXPECT_EQ(image_.Read<uint8_t>(os::random::kState), kStates[i] >> 24);  // big-endian
    }
}

// With a positive scale a reversed range (a negative span) stays at or below lo.
TEST_P(RandomRangeNative, AReversedRangeStaysAtOrBelowLo) {
    const float scale = image_.Read<float>(os::random::kScale);
    if (!(scale > 0.0f)) GTEST_SKIP() << "the set's scale is not positive";
    image_.Write<uint32_t>(os::random::kState, 77);
    for (int i = 0; i < 64; ++i) EXPECT_LE(race_overlays::RandomRange(image_.base(), 5.0, -5.0, 0), 5.0f);
}

INSTANTIATE_TEST_SUITE_P(Sets, RandomRangeNative,
                         testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_overlays_natives_test
