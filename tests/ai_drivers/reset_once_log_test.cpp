// The resets' first-call lines: each function's label once per process,
// however many natives do its work (AiPath::Reset runs inside the reset, the
// mode change, the plan clear and the restart), and no AI line at all while
// the switch keeps the translated forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai_drivers/frames.h"
#include "ai_drivers/resets.h"
#include "qel_pch.h"
#include "reset_fixture.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"

namespace ai_drivers_reset_test {
namespace {
namespace QEL_TEST_UNIT {

// Each test runs the resets in a child process and counts the native labels in the log it leaves.
// The child matters because a label appears once per process, so earlier calls in the same process
// would hide it. One test drives the native forms repeatedly and wants each label exactly once;
// the other keeps the switch off and wants none.
constexpr const char* kLogVariable = "QEL_RESETS_ONCE_LOG";

void HandOverTwice(const ResetWorld& world, bool native) {
    // Both racers are outside the AI start group, so ResetAll restarts them instead of passing
    // over them.
    world.ai().PlaceRace(std::vector<ai::RacerValues>{{0, kAiSlot}, {0, 3}});
    test_support::ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), native);
    // The second round repeats every call, so a label logged per call would be counted at least
    // twice.
    for (int k = 0; k < 2; ++k) {
        for (const Call call : {Call::kReset, Call::kStartRace, Call::kResetToMode0, Call::kResetAll,
                                Call::kClearAll}) {
            PPCContext ctx = world.Context(call, kAiSlot);
            // Set again before each call, because a plan clear leaves both kinds at -1, and with
            // those the next clear would keep the path.
            world.BranchKinds(kAiSlot, 1, 1);  // the plan clear resets the path
            if (native) RunNative(call, ctx, world.base());
            else RunTranslated(call, ctx, world.base());
        }
        PPCContext ctx = world.Context(Call::kReset, kAiSlot);
        // The override picks its form by the switch, and must not log the reset's label again
        // after the direct native call.
        sub_8213AAA8(ctx, world.base());  // through the override
        ai_drivers::SetParams(world.base(), world.Driver(3), 0);
    }
}

TEST(ResetOnceLog, EachLabelOnce) {
    const std::string log = test_support::LogOfAChild(kLogVariable, "resets-once", [] {
        const ResetWorld world;
        HandOverTwice(world, true);
    });
    const auto counts = test_support::NativeLabelCounts(log);
    // Several of these, such as AiDriver::Restart and AiDriver::ResetToMode1, are not called by
    // HandOverTwice itself, so their lines must come from inside the other operations.
    for (const char* label :
         {"sub_8213AAA8 AiDriver::Reset", "AiDriver::ResetFollow", "AiDriver::ClearFollow", "AiDriver::ClearCarState",
          "AiDriver::ClearOthers", "AiDriver::ResetOthers", "AiPath::ResetFor", "AiPath::Reset",
          "AiPath::ClearCorners", "AiDriver::ClearOtherIndexes", "AiPath::SetMode", "sub_82138D00 AiDriver::SetParams",
          "AiDriver::SetFlag2", "AiDriver::SetSkill", "AiDriver::ResetToMode1", "AiDriver::ResetToMode0",
          "sub_82139580 AiDriver::ResetControl", "sub_82139DA0 AiDriver::StartRace", "AiDriver::ClearPlan",
          "AiDriver::Restart", "sub_82139750 AiDrivers::ResetAll", "sub_8213A140 AiDrivers::ClearAll"}) {
        const auto found = counts.find(label);
        EXPECT_TRUE(found != counts.end() && found->second == 1) << label << " in:\n" << log;
    }
}

TEST(ResetOnceLog, SwitchOffLogsNoResetLine) {
    const std::string log = test_support::LogOfAChild(kLogVariable, "resets-once-off", [] {
        const ResetWorld world;
        test_support::ScopedSwitch off(FLAGS_native_ai_drivers_storage_(), false);
        for (const Call call : {Call::kReset, Call::kStartRace, Call::kResetControl, Call::kResetAll,
                                Call::kClearAll}) {
            PPCContext ctx = world.Context(call, kAiSlot);
            RunTranslated(call, ctx, world.base());
        }
        PPCContext ctx = world.Context(Call::kReset, kAiSlot);
        // The override has to honour the switch too, not just the direct translated calls above.
        sub_8213AAA8(ctx, world.base());
    });
    // Matching on parts of names also catches labels missing from the list above; "AiDriver"
    // covers "AiDrivers::ResetAll" as well. Labels of other natives are allowed.
    for (const auto& [label, count] : test_support::NativeLabelCounts(log))
        EXPECT_TRUE(label.find("AiDriver") == std::string::npos && label.find("AiPath") == std::string::npos &&
                    label.find("AiSkill") == std::string::npos)
            << label << " logged with the switch off";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_reset_test
