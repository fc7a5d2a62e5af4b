// The start groups' first-call lines: each label once however often its
// work runs (the set-ups call their state steps for every member, the
// settling test its per-driver test), and none while the switch keeps the
// translated forms.
#include <gtest/gtest.h>

#include <string>

#include "groups_fixture.h"
#include "support/once_log_child.h"

namespace ai_drivers_groups_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr const char* kLogVariable = "QEL_GROUPS_ONCE_LOG";
constexpr const char* kLabels[] = {"sub_8213A000 AiDrivers::StartGroup", "sub_8213A8B0 AiDrivers::StartRanked",
                                   "sub_8213ADF8 AiDrivers::AllSettled", "AiDriver::IsSettled",
                                   "AiDriver::SetState2or3",             "AiDriver::SetState4",
                                   "AiDriver::SetStateFromList"};

// Both set-ups over a race with three members and one racer outside the
// group, then the settling test, twice each.
void EveryCallTwice(bool native) {
    const GroupWorld world;
    world.Race({{kMember, 2}, {kMember, 3}, {0, 4}, {kMember, 6}});
    for (int k = 0; k < 2; ++k) {
        for (const Call call : {Call::kStartGroup, Call::kStartRanked, Call::kAllSettled}) {
            PPCContext ctx = world.Context();
            RunForm(call, native, ctx, world.base());
        }
    }
}

TEST(GroupsOnceLog, EachLabelOnce) {
    const std::string log = test_support::LogOfAChild(kLogVariable, "groups-once", [] { EveryCallTwice(true); });
    const auto counts = test_support::NativeLabelCounts(log);
    for (const char* label : kLabels) {
        const auto found = counts.find(label);
        EXPECT_TRUE(found != counts.end() && found->second == 1) << label << " in:\n" << log;
    }
}

TEST(GroupsOnceLog, SwitchOffLogsNoGroupLine) {
    const std::string log = test_support::LogOfAChild(kLogVariable, "groups-once-off", [] { EveryCallTwice(false); });
    const auto counts = test_support::NativeLabelCounts(log);
    for (const char* label : kLabels) EXPECT_EQ(counts.count(label), 0u) << label << " in:\n" << log;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_groups_test
