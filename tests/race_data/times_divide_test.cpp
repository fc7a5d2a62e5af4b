// The guest's signed word division, plain and guarded by the divide check:
// quotients toward zero from the low words, 0 for a zero divisor and for
// 0x80000000 by -1, and the check's trap reported through the trap handler
// (its "cpu" line) for a zero divisor only.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "ppc_int_ops.h"
#include "support/category_lines.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

struct Division {
    const char* name;
    uint64_t dividend, divisor;
    uint64_t quotient;
    bool traps;
};

class GuardedDivision : public testing::TestWithParam<Division> {};

TEST_P(GuardedDivision, GivesTheQuotientAndTrapsOnAZeroDivisorOnly) {
    const Division& d = GetParam();
    const test_support::GuestImage image;
    const test_support::CategoryLines lines("cpu");
    PPCContext ctx = test_support::MakeContext();
    const PPCContext before = ctx;
    EXPECT_EQ(ppc_ops::DivwChecked(ctx, image.base(), d.dividend, d.divisor), d.quotient) << std::hex;
    if (d.traps)
        EXPECT_EQ(lines.Texts(), std::vector<std::string>{"tw/td trap hit (type 0)"});
    else
        EXPECT_TRUE(lines.Texts().empty());
    EXPECT_EQ(std::memcmp(&before, &ctx, sizeof(ctx)), 0) << "the check changes no register";
    EXPECT_EQ(ppc_ops::Divw(d.dividend, d.divisor), d.quotient) << "the plain division gives the same quotient";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GuardedDivision,
    testing::Values(
        Division{"SevenByTwoIsThree", 7, 2, 3, false},
        Division{"SevenByMinusTwoIsMinusThreeSignExtended", 7, 0xFFFFFFFEu, 0xFFFFFFFFFFFFFFFDull, false},
        Division{"MinusSevenByTwoTruncatesTowardZero", 0xFFFFFFF9u, 2, 0xFFFFFFFFFFFFFFFDull, false},
        Division{"OnlyTheLowWordsAreDivided", 0xDEADBEEF00000064ull, 0x1234567800000005ull, 20, false},
        Division{"AZeroDivisorTrapsAndGivesZero", 100, 0, 0, true},
        Division{"ADivisorWhoseLowWordIsZeroTraps", 100, 0xFFFFFFFF00000000ull, 0, true},
        Division{"ZeroByZeroTrapsAndGivesZero", 0, 0, 0, true},
        Division{"TheLowestWordByMinusOneGivesZeroWithoutATrap", 0x80000000u, 0xFFFFFFFFu, 0, false},
        Division{"TheLowestWordByOneIsItself", 0x80000000u, 1, 0xFFFFFFFF80000000ull, false},
        Division{"TheLargestWordByMinusOneIsItsNegation", 0x7FFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFF80000001ull, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
