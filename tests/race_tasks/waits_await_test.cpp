// The two ticks that wait on overlay slot 0: the fade's end (states 8 and 36,
// then the shut-down, 49, to state 37) and the fully black screen (state 32,
// then 44 and state 3).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "waits_fixture.h"

namespace waits_test {
namespace {
namespace QEL_TEST_UNIT {

struct FadeCase {
    const char* name;
    uint32_t state;
    uint32_t alpha, fall, rise;
    std::vector<uint32_t> delivered;  // from the tick on
    uint32_t next_state;
};

void PrintTo(const FadeCase& c, std::ostream* os) { *os << c.name; }

class AwaitFade : public testing::TestWithParam<FadeCase> {};

TEST_P(AwaitFade, PostsOnlyOnceTheFadeHasEnded) {
    const FadeCase& c = GetParam();
    WaitsModule rules;
    rules.SetState(c.state);
    rules.SetFade(c.alpha, c.fall, c.rise);

    rules.Tick();

    EXPECT_EQ(rules.posted, c.delivered);
    EXPECT_EQ(rules.State(), c.next_state);
    EXPECT_TRUE(rules.callee_calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    RulesWaits, AwaitFade,
    testing::Values(FadeCase{"State8WithBothCountersAtZeroShutsDown", 8, 255, 0, 0, {0, 49}, 37},
                    FadeCase{"State36WithBothCountersAtZeroShutsDown", 36, 255, 0, 0, {0, 49}, 37},
                    FadeCase{"State36WhileTheFallCounterRunsWaits", 36, 255, 1, 0, {0}, 36},
                    FadeCase{"State36WhileTheRiseCounterRunsWaits", 36, 255, 0, 1, {0}, 36},
                    FadeCase{"State8WhileTheRiseCounterRunsWaits", 8, 10, 0, 7, {0}, 8},
                    FadeCase{"State32OnABlackScreenStartsOverInState3", 32, 255, 0, 0, {0, 44}, 3},
                    FadeCase{"State32StillFadingButBlackStartsOverInState3", 32, 255, 3, 0, {0, 44}, 3},
                    FadeCase{"State32OnAnAlmostBlackScreenWaits", 32, 254, 0, 0, {0}, 32},
                    FadeCase{"State32OnAClearScreenWaits", 32, 0, 0, 0, {0}, 32}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace waits_test
