// The pace natives' first-call lines: each label once however often its work
// runs (the state steps call the picks on every call), and none of them while
// the switch keeps the translated forms.
#include <gtest/gtest.h>

#include <string>

#include "pace_fixture.h"
#include "support/once_log_child.h"

namespace pace_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr const char* kLogVariable = "QEL_PACE_ONCE_LOG";
constexpr const char* kLabels[] = {"AiDriver::PickTarget",   "AiDriver::PickTargetBehind", "AiDriver::UpdateState",
                                   "AiDriver::UpdateState2", "AiDriver::UpdateState3",     "AiDriver::UpdateState4",
                                   "AiDriver::UpdateState5", "AiDriver::UpdateState6"};

// Every state through the dispatch, twice, with a car ahead in state 6.
void EveryStateTwice(bool native) {
    const PaceImage image(ConstantSet::kPlausible);
    image.SetMask(1u << 4);
    image.SetGap(4, -3.0f);
    image.SetOther(4, 50.0f, 6);
    for (int k = 0; k < 2; ++k) {
        for (const int32_t state : {2, 3, 4, 5, 6}) {
            image.SetState(state);
            image.SetTargetIndex(-1);
            PPCContext ctx = image.Entry();
            if (native) RunNative(Step::kUpdateState, ctx, image.image().base());
            else RunTranslated(Step::kUpdateState, ctx, image.image().base());
        }
    }
}

TEST(PaceOnceLog, EachLabelOnce) {
    const std::string log = test_support::LogOfAChild(kLogVariable, "pace-once", [] { EveryStateTwice(true); });
    const auto counts = test_support::NativeLabelCounts(log);
    for (const char* label : kLabels) {
        const auto found = counts.find(label);
        EXPECT_TRUE(found != counts.end() && found->second == 1) << label << " in:\n" << log;
    }
}

TEST(PaceOnceLog, SwitchOffLogsNoPaceLine) {
    const std::string log = test_support::LogOfAChild(kLogVariable, "pace-once-off", [] { EveryStateTwice(false); });
    const auto counts = test_support::NativeLabelCounts(log);
    for (const char* label : kLabels) EXPECT_EQ(counts.count(label), 0u) << label << " in:\n" << log;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace pace_test
