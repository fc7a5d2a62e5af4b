// The steering natives' first-call lines: each label once however often its
// work runs (SteerToTarget and UpdateSteering call IsSlow each time), and
// none of them while the switch keeps the translated forms.
#include <gtest/gtest.h>

#include <string>

#include "steer_fixture.h"
#include "support/once_log_child.h"

namespace steer_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr const char* kLogVariable = "QEL_STEER_ONCE_LOG";
constexpr const char* kLabels[] = {"AiDriver::SteerToTarget",   "AiPath::TargetPoint",     "AiPath::IsSlow",
                                   "AiDriver::UpdateSteering",  "AiDriver::UpdateSteerInput",
                                   "AiDriver::AccumulateSteer", "Angle::Wrap"};

void SteerTwice(bool native) {
    const SteerImage steer(ConstantSet::kPlausible);
    steer.SetPath(80, 0);
    for (int k = 0; k < 2; ++k) {
        for (Fn fn : {Fn::kSteerToTarget, Fn::kUpdateSteering}) {
            PPCContext ctx = steer.Entry(fn);
            if (native) RunNative(fn, ctx, steer.image().base());
            else RunTranslated(fn, ctx, steer.image().base());
        }
    }
}

TEST(SteerOnceLog, EachLabelOnce) {
    const std::string log = test_support::LogOfAChild(kLogVariable, "steer-once", [] { SteerTwice(true); });
    const auto counts = test_support::NativeLabelCounts(log);
    for (const char* label : kLabels) {
        const auto found = counts.find(label);
        EXPECT_TRUE(found != counts.end() && found->second == 1) << label << " in:\n" << log;
    }
}

TEST(SteerOnceLog, SwitchOffLogsNoSteeringLine) {
    const std::string log = test_support::LogOfAChild(kLogVariable, "steer-once-off", [] { SteerTwice(false); });
    const auto counts = test_support::NativeLabelCounts(log);
    for (const char* label : kLabels) EXPECT_EQ(counts.count(label), 0u) << label << " in:\n" << log;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace steer_test
