// The pedal natives' first-call lines: each label once however often its work
// runs (UpdatePedals calls four of the others on every call), and none of
// them while the switch keeps the translated forms.
#include <gtest/gtest.h>

#include <string>

#include "pedals_fixture.h"
#include "support/once_log_child.h"

namespace pedals_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr const char* kLogVariable = "QEL_PEDALS_ONCE_LOG";
constexpr const char* kLabels[] = {"AiDriver::UpdatePedals",         "AiPath::HasKind2Ahead",
                                   "AiDriver::ThrottleForSpeed",     "AiDriver::EaseThrottleForSteer",
                                   "AiDriver::EaseThrottleForSlide", "AiDriver::LimitThrottle"};

// The pedal update and the limit, three times each, with a moving car.
void UpdateThrice(bool native) {
    const PedalImage image(ConstantSet::kPlausible);
    for (int k = 0; k < 3; ++k) {
        for (const Step step : {Step::kUpdatePedals, Step::kLimitThrottle}) {
            PPCContext ctx = image.Entry(step);
            if (native) RunNative(step, ctx, image.image().base());
            else RunTranslated(step, ctx, image.image().base());
        }
    }
}

TEST(PedalsOnceLog, EachLabelOnce) {
    const std::string log = test_support::LogOfAChild(kLogVariable, "pedals-once", [] { UpdateThrice(true); });
    const auto counts = test_support::NativeLabelCounts(log);
    for (const char* label : kLabels) {
        const auto found = counts.find(label);
        EXPECT_TRUE(found != counts.end() && found->second == 1) << label << " in:\n" << log;
    }
}

TEST(PedalsOnceLog, SwitchOffLogsNoPedalLine) {
    const std::string log = test_support::LogOfAChild(kLogVariable, "pedals-once-off", [] { UpdateThrice(false); });
    const auto counts = test_support::NativeLabelCounts(log);
    for (const char* label : kLabels) EXPECT_EQ(counts.count(label), 0u) << label << " in:\n" << log;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace pedals_test
