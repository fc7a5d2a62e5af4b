// The first-call lines of the path natives: each function's label once per
// process however often the tick runs, through UpdatePath's own calls and
// directly; the labels of the groups the tick reaches appear once too.
#include <gtest/gtest.h>

#include <string>

#include "ai_drivers/guest_globals.h"
#include "path_fixture.h"
#include "support/once_log_child.h"

namespace ai_drivers_path_test {
namespace {
namespace QEL_TEST_UNIT {

TEST(PathOnceLog, EachLabelOnce) {
    const std::string log = test_support::LogOfAChild("QEL_PATH_ONCE_LOG", "path-once", [] {
        for (int k = 0; k < 3; ++k) {
            const PathWorld world(test_support::course::StraightChain(3, 12), {{kSlot, 0, 1}});
            world.SetPlanMode(0, ai_drivers::kNormalizeByBranch);
            for (int tick = 0; tick < 3; ++tick) RunNativeOn(Call::kUpdate, world.image(), world.Context(world.path()));
            RunNativeOn(Call::kRefreshPoints, world.image(), world.Context(world.path()));
        }
    });
    const auto counts = test_support::NativeLabelCounts(log);
    for (const char* label : {"sub_8213F530 AiPath::Update", "AiPath::Extend", "AiPath::FindSideSection",
                              "AiPath::RefreshPoints", "AiPath::DropPassed", "AiPath::SetRanges",
                              "AiDriver::ReactToOthers", "AiPath::PlanLine",
                              "sub_8213C908 AiPath::NormalizeByBranch"}) {
        const auto found = counts.find(label);
        EXPECT_TRUE(found != counts.end() && found->second == 1) << label << " in:\n" << log;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_path_test
