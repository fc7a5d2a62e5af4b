// ExtraRacers::PickCarCode: the code at the counter's place in the 42-step
// pattern of the road kind, pattern B on road kinds 7, 8, 13 and 14.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "kivo/ppc_context.h"
#include "qel_pch.h"
#include "support/racers_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;

struct PickCase {
    const char* name;
    // Signed, because counters below zero are valid input and have expected codes of their own.
    int32_t counter;
    uint8_t road_kind;
    uint32_t code;
};

class PickCarCode : public ::testing::TestWithParam<PickCase> {};

TEST_P(PickCarCode, ReadsThePatternOfTheRoadKind) {
    const PickCase& c = GetParam();
    GuestImage image = racers::MakeRacersImage();
    const uint32_t r1 = kStackTop - 0x100;
    PPCContext ctx = MakeContext(r1);
    // A counter of -5 enters the register as 0xFFFFFFFB and must be read as signed, giving
    // position 37 and code 8. Read as unsigned, it would leave remainder 41 and give code 1.
    ctx.r3 = static_cast<uint32_t>(c.counter);
    ctx.r4 = c.road_kind;
    sub_82171070(ctx, image.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.code);
    // The stack pointer has to come back as it went in, or the caller's frame would be lost.
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), r1);
}

// The road kind cases share counter 10, where pattern A holds 7 and pattern B holds 12, so the
// code alone shows which pattern was read. Kinds 6 and 9 sit just outside the pair 7 and 8. The
// extreme counters check the remainder: INT_MIN leaves -2, which becomes position 40, and INT_MAX
// leaves 1. Negating INT_MIN to get there would overflow.
INSTANTIATE_TEST_SUITE_P(
    Extra, PickCarCode,
    ::testing::Values(PickCase{"position_0_of_pattern_a", 0, 0, 0}, PickCase{"position_1_of_pattern_a", 1, 0, 7},
                      PickCase{"the_last_position_of_pattern_a", 41, 0, 1},
                      PickCase{"counter_42_starts_pattern_a_again", 42, 0, 0},
                      PickCase{"counter_85_is_position_1", 85, 0, 7},
                      PickCase{"road_kind_6_takes_pattern_a", 10, 6, 7},
                      PickCase{"road_kind_7_takes_pattern_b", 10, 7, 12},
                      PickCase{"road_kind_8_takes_pattern_b", 10, 8, 12},
                      PickCase{"road_kind_13_takes_pattern_b", 10, 13, 12},
                      PickCase{"road_kind_14_takes_pattern_b", 10, 14, 12},
                      PickCase{"road_kind_9_takes_pattern_a", 10, 9, 7},
                      PickCase{"the_only_15_of_pattern_b", 22, 7, 15},
                      PickCase{"the_last_position_of_pattern_b", 41, 13, 4},
                      // A negative counter counts back from the pattern's end.
                      PickCase{"counter_minus_5_is_position_37", -5, 0, 8},
                      PickCase{"counter_minus_1_is_the_last_of_pattern_b", -1, 7, 4},
                      PickCase{"counter_minus_42_is_position_0", -42, 0, 0},
                      PickCase{"the_most_negative_counter_is_position_40", INT_MIN, 0, 7},
                      PickCase{"the_largest_counter_is_position_1", INT_MAX, 14, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
