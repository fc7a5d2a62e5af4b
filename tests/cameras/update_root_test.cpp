// The update's reciprocal root: 1/sqrt(l) rounded once to single, against
// values worked out exactly, and against an exact midpoint test over a
// sample of two binades (l * 4 halves the result, so these stand for all).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "cameras/pass_update_steps.h"

namespace {
namespace QEL_TEST_UNIT {

struct RootRow {
    const char* name;
    uint32_t l, exact;
    uint32_t of_rounded_root;  // what 1 / f32(sqrt(l)) gives
};

const RootRow kRoots[] = {
    {"OneGivesOne", 0x3F800000u, 0x3F800000u, 0x3F800000u},
    {"FourGivesAHalf", 0x40800000u, 0x3F000000u, 0x3F000000u},
    {"TheUpdatesOracleDirection", 0x40D6C4DAu, 0x3EC5A204u, 0x3EC5A205u},
    {"JustAboveOne", 0x3F800001u, 0x3F7FFFFFu, 0x3F800000u},
    {"JustBelowFour", 0x407FFFFFu, 0x3F000000u, 0x3F000001u},
    {"TheLargestSingle", 0x7F7FFFFFu, 0x1F800000u, 0x1F800001u},
    {"TheSmallestNormal", 0x00800000u, 0x5F000000u, 0x5F000000u},
};

class ReciprocalRootValues : public testing::TestWithParam<RootRow> {};

TEST_P(ReciprocalRootValues, RoundTheExactQuotientOnce) {
    const RootRow& row = GetParam();
    const float l = std::bit_cast<float>(row.l);
    EXPECT_EQ(std::bit_cast<uint32_t>(cameras::ReciprocalRoot(l)), row.exact);
    // The other reading, for the record: the rows where it differs are the
    // ones this reading is pinned by.
    EXPECT_EQ(std::bit_cast<uint32_t>(1.0f / std::sqrt(l)), row.of_rounded_root);
}

INSTANTIATE_TEST_SUITE_P(Values, ReciprocalRootValues, testing::ValuesIn(kRoots),
                         [](const testing::TestParamInfo<RootRow>& info) { return info.param.name; });

TEST(ReciprocalRoot, ZerosInfinitiesAndNaNs) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(cameras::ReciprocalRoot(0.0f), inf);
    EXPECT_EQ(cameras::ReciprocalRoot(-0.0f), -inf);
    EXPECT_EQ(cameras::ReciprocalRoot(1e-40f), inf) << "a denormal is read as zero";
    EXPECT_EQ(std::bit_cast<uint32_t>(cameras::ReciprocalRoot(inf)), 0u);
    EXPECT_EQ(std::bit_cast<uint32_t>(cameras::ReciprocalRoot(std::bit_cast<float>(0x7FC12345u))), 0x7FC12345u);
    EXPECT_TRUE(std::isnan(cameras::ReciprocalRoot(-2.0f)));
}

// m * m * l against 1 for a midpoint m between two singles (at most 26
// significant bits) and a positive normal l, in integers: -1, 0 or 1.
int SquareTimesAgainstOne(double m, float l) {
    const uint64_t m_bits = std::bit_cast<uint64_t>(m);
    uint64_t mm = (m_bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    int me = static_cast<int>((m_bits >> 52) & 0x7FF) - 1075;
    while ((mm & 1) == 0) mm >>= 1, ++me;
    const uint32_t l_bits = std::bit_cast<uint32_t>(l);
    const uint64_t lm = (l_bits & 0x7FFFFFu) | 0x800000u;
    const int le = static_cast<int>((l_bits >> 23) & 0xFF) - 150;
    const unsigned __int128 p = static_cast<unsigned __int128>(mm * mm) * lm;
    const int e = 2 * me + le;
    if (e >= 0) return 1;
    const unsigned __int128 one = static_cast<unsigned __int128>(1) << -e;
    return p < one ? -1 : (p == one ? 0 : 1);
}

TEST(ReciprocalRoot, LiesWithinHalfAStepOfTheExactValue) {
    for (uint32_t bits = 0x3F800000u; bits < 0x40800000u; bits += 97) {
        const float l = std::bit_cast<float>(bits);
        const float r = cameras::ReciprocalRoot(l);
        const float above = std::nextafter(r, 2.0f * r), below = std::nextafter(r, 0.0f);
        const bool even = (std::bit_cast<uint32_t>(r) & 1u) == 0;
        // 1/sqrt(l) <= the upper midpoint: m * m * l >= 1 (a tie only for an even r).
        const int upper = SquareTimesAgainstOne((static_cast<double>(r) + above) / 2, l);
        const int lower = SquareTimesAgainstOne((static_cast<double>(r) + below) / 2, l);
        ASSERT_TRUE(upper > 0 || (upper == 0 && even)) << std::hex << bits;
        ASSERT_TRUE(lower < 0 || (lower == 0 && even)) << std::hex << bits;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
