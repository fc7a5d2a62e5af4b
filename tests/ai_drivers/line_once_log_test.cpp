// The line planning's first-call lines: each label once per process however
// often it runs (the phases, ContinueLine, ClampOffset and SpreadOffset
// inside PlanLine), and none from the translated forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line_fixture.h"
#include "support/once_log_child.h"

namespace line_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr const char* kLogVariable = "QEL_LINE_ONCE_LOG";
constexpr const char* kLabels[] = {"AiPath::PlanLine",      "AiPath::PlanCorners",  "AiPath::ApproachCorner",
                                   "AiPath::CornerToEntry", "AiPath::CornerToApex", "AiPath::CornerToExit",
                                   "AiPath::ContinueLine",  "AiPath::ClampOffset",  "AiPath::SpreadOffset",
                                   "AiPath::FollowTargets"};

// Two ticks of a corner whose approach crosses a hard limit, and mode 1.
void TwoTicks(bool native) {
    LineImage image(ConstantSet::kPlausible);
    std::vector<EntryWords> entries(30, EntryWords{.shift = 0.5f});
    entries[3].high_limit = -5.0f;
    image.SetEntries(entries, 30);
    image.SetCorners({{.start = 6}});
    for (int tick = 0; tick < 2; ++tick) {
        PPCContext ctx = image.Context();
        (native ? Native(Fn::kPlanLine) : Translated(Fn::kPlanLine))(ctx, image.image().base());
        ctx = image.Context();
        (native ? Native(Fn::kFollowTargets) : Translated(Fn::kFollowTargets))(ctx, image.image().base());
    }
}

TEST(LineOnceLog, EachLabelOnce) {
    const std::string log = test_support::LogOfAChild(kLogVariable, "line-once", [] { TwoTicks(true); });
    const auto counts = test_support::NativeLabelCounts(log);
    for (const char* label : kLabels) {
        const auto found = counts.find(label);
        EXPECT_TRUE(found != counts.end() && found->second == 1) << label << " in:\n" << log;
    }
}

TEST(LineOnceLog, TranslatedFormsLogNothing) {
    const std::string log = test_support::LogOfAChild(kLogVariable, "line-once-off", [] { TwoTicks(false); });
    const auto counts = test_support::NativeLabelCounts(log);
    for (const char* label : kLabels) EXPECT_EQ(counts.count(label), 0u) << label << " in:\n" << log;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace line_test
