// The target speed natives' first-call lines: each label once however many
// corners and ticks run through it (ClearCornerKind's own label with them),
// and none of them while the switch keeps the translated forms.
#include <gtest/gtest.h>

#include <string>

#include "ai_drivers/records.h"
#include "speed_fixture.h"
#include "support/once_log_child.h"

namespace speed_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr const char* kLogVariable = "QEL_SPEED_ONCE_LOG";
constexpr const char* kLabels[] = {"AiDriver::UpdateSpeed",     "AiDriver::UpdateTargetSpeed",
                                   "AiDriver::LimitForCorner",  "AiDriver::LimitByCurve",
                                   "AiDriver::LimitSpeedBlend", "AiDriver::LimitSpeed",
                                   "AiDriver::CornerFactor",    "AiDriver::SpeedOverDistance",
                                   "AiPath::ClearCornerKind"};

// Two corners whose records have positive indexes, three calls.
void ThreeTicks(bool native) {
    const SpeedImage image(ConstantSet::kPlausible);
    image.SetPath(12, 40, 0);
    image.SetCorner(0, CornerProfile{}, 2);
    image.SetCorner(1, CornerProfile{}, 6);
    image.Set(ai_drivers::driver::kLateralOffset, 2.0f);
    for (int k = 0; k < 3; ++k) {
        PPCContext ctx = image.Entry();
        if (native) {
            RunNative(Fn::kUpdateSpeed, ctx, image.image().base());
        } else {
            RunTranslated(Fn::kUpdateSpeed, ctx, image.image().base());
        }
    }
}

TEST(SpeedOnceLog, EachLabelOnce) {
    const std::string log = test_support::LogOfAChild(kLogVariable, "speed-once", [] { ThreeTicks(true); });
    const auto counts = test_support::NativeLabelCounts(log);
    for (const char* label : kLabels) {
        const auto found = counts.find(label);
        EXPECT_TRUE(found != counts.end() && found->second == 1) << label << " in:\n" << log;
    }
}

TEST(SpeedOnceLog, SwitchOffLogsNoSpeedLine) {
    const std::string log = test_support::LogOfAChild(kLogVariable, "speed-once-off", [] { ThreeTicks(false); });
    const auto counts = test_support::NativeLabelCounts(log);
    for (const char* label : kLabels) EXPECT_EQ(counts.count(label), 0u) << label << " in:\n" << log;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace speed_test
