// The test a claiming routine makes on a claim's answer: a claimed index
// passes whatever garbage the register's upper half carries, a refused
// claim (-1) stops the routine, and each pool and kind writes its error
// line for its first refusal only.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kivo/ppc_context.h"
#include "pool_claims.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using pool_claims::Pool;

struct AnswerCase {
    const char* name;
    uint64_t r3;
    bool claimed;
};

class ClaimAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ClaimAnswer, PassesOnlyAClaimedIndex) {
    pool_claims::ResetForTesting();
    PPCContext ctx{};
    ctx.r3 = GetParam().r3;
    EXPECT_EQ(pool_claims::Claimed(ctx, Pool::kA, 0, "Claimer"), GetParam().claimed);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ClaimAnswer,
    ::testing::Values(AnswerCase{"IndexZero", 0, true}, AnswerCase{"IndexSix", 6, true},
                      AnswerCase{"IndexWithUpperHalfGarbage", 0xDEADBEEF00000002ull, true},
                      AnswerCase{"LargestIndex", 0x7FFFFFFFu, true},
                      AnswerCase{"MinusOneSignExtended", 0xFFFFFFFFFFFFFFFFull, false},
                      AnswerCase{"MinusOneInTheLowerHalfOnly", 0x00000000FFFFFFFFull, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClaimRefusal, WritesOneErrorLinePerPoolAndKind) {
    pool_claims::ResetForTesting();
    test_support::LogFileCapture log;
    PPCContext ctx{};
    ctx.r3 = ~0ull;
    for (int round = 0; round < 3; ++round) {
        EXPECT_FALSE(pool_claims::Claimed(ctx, Pool::kA, 0, "First"));
        EXPECT_FALSE(pool_claims::Claimed(ctx, Pool::kA, 4, "Second"));
        EXPECT_FALSE(pool_claims::Claimed(ctx, Pool::kB, 0, "Third"));
    }
    // A claim that succeeds writes nothing and does not rearm its kind.
    ctx.r3 = 1;
    EXPECT_TRUE(pool_claims::Claimed(ctx, Pool::kA, 0, "First"));
    ctx.r3 = ~0ull;
    EXPECT_FALSE(pool_claims::Claimed(ctx, Pool::kA, 0, "First"));
    const std::string text = log.Text();
    EXPECT_EQ(test_support::Occurrences(text, "no free"), 3u) << text;
    EXPECT_EQ(test_support::Occurrences(text, "First: pool A has no free object of kind 0;"), 1u) << text;
    EXPECT_EQ(test_support::Occurrences(text, "Second: pool A has no free object of kind 4;"), 1u) << text;
    EXPECT_EQ(test_support::Occurrences(text, "Third: pool B has no free record of kind 0;"), 1u) << text;
    EXPECT_NE(text.find("[error]"), std::string::npos) << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
