// The first-call lines of the avoidance natives: each function's label once
// per process however often its work runs, through AvoidOthers' own calls.
#include <gtest/gtest.h>

#include <string>

#include "avoid_fixture.h"
#include "support/once_log_child.h"

namespace avoid_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr const char* kLogVariable = "QEL_AVOID_ONCE_LOG";

TEST(AvoidOnceLog, EachLabelOnce) {
    const std::string log = test_support::LogOfAChild(kLogVariable, "avoid-once", [] {
        for (int k = 0; k < 3; ++k) {
            // The first car narrowed on both sides (both ramps, the caps),
            // the second passed by side; then a lane step.
            AvoidImage both(ConstantSet::kPlausible);
            both.PlaceEntries(std::vector<EntryValues>(8, EntryValues{.low = -4, .high = 4}));
            both.PlaceOther({.slot = 1, .lateral = 0.1f, .gap = 5.0f, .meet = 3, .flags = 0x4});
            both.PlaceOther({.slot = 2, .gap = -4.0f, .relation = 1, .meet = 4, .flags = 0x1});
            both.SetList({1, 2});
            ai_drivers::AvoidOthers(both.base(), both.Path(), kAvoidFrame);
            AvoidImage lane(ConstantSet::kPlausible);
            lane.PlaceEntries(std::vector<EntryValues>(8, EntryValues{.low = -4, .high = 4}));
            lane.PlaceOther({.slot = 3, .gap = -1.0f, .relation = 1, .meet = 3, .flags = 0x10});
            lane.SetList({3});
            ai_drivers::AvoidOthers(lane.base(), lane.Path(), kAvoidFrame);
        }
    });
    const auto counts = test_support::NativeLabelCounts(log);
    for (const char* label : {"AiPath::AvoidOthers", "AiPath::MeasureOthers", "AiPath::ChooseSideForOther",
                              "AiPath::AvoidByLane", "AiPath::AvoidOnLeft", "AiPath::AvoidOnRight",
                              "AiPathEntry::BlockLeft", "AiPathEntry::BlockRight", "AiDriver::AdjustForOther"}) {
        const auto found = counts.find(label);
        EXPECT_TRUE(found != counts.end() && found->second == 1) << label << " in:\n" << log;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace avoid_test
