// The corner steering natives' first-call lines: each label once however
// often its native runs, also when one runs inside another (SteerOutOfCorner
// inside SteerIntoCorner and SteerAtCornerPoint, SteerByRoom inside
// SteerOutOfCorner), and no such line from the translated forms.
#include <gtest/gtest.h>

#include <string>

#include "cornering_fixture.h"
#include "support/once_log_child.h"

namespace cornering_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr const char* kLogVariable = "QEL_CORNERING_ONCE_LOG";
constexpr const char* kLabels[] = {"AiDriver::SteerIntoCorner", "AiDriver::SteerAtCornerPoint",
                                   "AiDriver::LimitSlide", "AiDriver::SteerOutOfCorner", "AiDriver::SteerByRoom"};

// Each function twice in the given form: the corner steered at (through
// the slide limit), then steered out of with room.
void RunEachTwice(bool native) {
    for (int k = 0; k < 2; ++k) {
        for (const Call call : {Call::kSteerIntoCorner, Call::kSteerAtCornerPoint, Call::kLimitSlide,
                                Call::kSteerOutOfCorner, Call::kSteerByRoom}) {
            const CornerImage w(ConstantSet::kPlausible);
            w.image().Write<int32_t>(kArgumentWord, 1);
            (void)w.After(call, native);
        }
        const CornerImage w(ConstantSet::kPlausible);
        w.Set(Corner{.start = -3, .apex_point = 2});
        (void)w.After(Call::kSteerIntoCorner, native);
    }
}

TEST(CorneringOnceLog, EachLabelOnce) {
    const std::string log = test_support::LogOfAChild(kLogVariable, "cornering-once", [] { RunEachTwice(true); });
    const auto counts = test_support::NativeLabelCounts(log);
    for (const char* label : kLabels) {
        const auto found = counts.find(label);
        EXPECT_TRUE(found != counts.end() && found->second == 1) << label << " in:\n" << log;
    }
}

TEST(CorneringOnceLog, TranslatedFormsLogNoCornerSteeringLine) {
    const std::string log =
        test_support::LogOfAChild(kLogVariable, "cornering-once-off", [] { RunEachTwice(false); });
    const auto counts = test_support::NativeLabelCounts(log);
    for (const char* label : kLabels) EXPECT_EQ(counts.count(label), 0u) << label << " logged by a translated form";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace cornering_test
