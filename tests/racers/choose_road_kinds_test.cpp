// RoadKinds::Compatible over every pair of bytes, against the rule written
// out once as a table: kinds 0 and 29 suit every road, a kind suits itself,
// kinds above 29 suit nothing else, and below them by the first kind:
// every second kind, a short list, or nothing. Only the low bytes count.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>

#include "qel_pch.h"
#include "support/guest_image.h"

namespace choose_test {
namespace {
namespace QEL_TEST_UNIT {

enum class Suits { kEvery, kListed, kNone };

struct Rule {
    Suits suits;
    std::set<uint32_t> listed;
};

// The first kind's row: which second kinds suit it besides 0, 29 and itself.
Rule RowOf(uint32_t a) {
    switch (a) {
    case 0: case 4: case 5: case 6: case 7: case 8: case 11: case 12: case 13: case 14: case 29:
        return {Suits::kEvery, {}};
    case 1: return {Suits::kListed, {3, 4, 5, 11, 12}};
    case 2: return {Suits::kListed, {3, 4, 6, 11, 12}};
    case 3: return {Suits::kListed, {1, 2, 6, 8, 13}};
    default: return {Suits::kNone, {}};  // 9, 10, 15..28 and everything above 29
    }
}

bool Expected(uint32_t a, uint32_t b) {
    if (b == 0 || b == 29 || a == b) return true;
    if (a > 29) return false;
    const Rule rule = RowOf(a);
    return rule.suits == Suits::kEvery || rule.listed.count(b) != 0;
}

uint64_t Compatible(const test_support::GuestImage& image, uint64_t a, uint64_t b) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = a;
    ctx.r4 = b;
    __imp__sub_82170860(ctx, image.base());
    return ctx.r3;
}

TEST(RoadKinds, EveryPairOfBytesAnswersAsTheRule) {
    const test_support::GuestImage image;
    int wrong = 0;
    for (uint32_t a = 0; a < 256; ++a) {
        for (uint32_t b = 0; b < 256; ++b) {
            const uint64_t got = Compatible(image, a, b);
            if (got != (Expected(a, b) ? 1u : 0u) && ++wrong <= 10) ADD_FAILURE() << "a " << a << " b " << b << ": " << got;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(RoadKinds, OnlyTheLowBytesOfTheRegistersCount) {
    const test_support::GuestImage image;
    // 0x...01 against 0x...03 is 1 suiting 3; 0x...09 against 0x...04 is none.
    EXPECT_EQ(Compatible(image, 0xFFFFFFFF12345601ull, 0x00000000ABCDEF03ull), 1u);
    EXPECT_EQ(Compatible(image, 0x0000000000000109ull, 0xFFFFFFFFFFFFFF04ull), 0u);
    // Equal low bytes with different upper bytes still count as the same kind.
    EXPECT_EQ(Compatible(image, 0x0000000000000A1Eull, 0x000000000000FF1Eull), 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace choose_test
