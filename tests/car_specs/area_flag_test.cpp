// The switch native_car_specs: registered once, a bool of category "QEL",
// default true, with its help text exactly. The text's
// --run_harnesses=car_specs names no registered flag (the checks it speaks
// of are the test suites).
#include <gtest/gtest.h>

#include "kivo/cvar.h"

namespace area_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr const char* kHelp =
    "Run the car parameter tables (docs/functions/car-specs.md: the loads' callbacks, sub_820CC248, sub_820CC0A8, "
    "sub_820C9DF0 and sub_820CBD90, and the swaps under them, CarSpec::Swap sub_820CC168 and its parts, "
    "sub_820CC1F0, sub_820CBE10, sub_820CB588 and sub_820CB658; the getters, sub_820C9E98, sub_820C9EB0, "
    "sub_820C9EE0, sub_820C9E00, sub_820C9928 and sub_820C9DD8; the aero parts' getters, sub_820CB848 to "
    "sub_820CBC90, their swaps and sub_820CBD20; Car::Refresh, sub_820C4998, with sub_820C4888, sub_820C4568 and "
    "Tire::InchUp, sub_820C46B8; Params::Init, sub_820C9960, with --native_heap) natively instead of through the "
    "translated code (same results; checked by --run_harnesses=car_specs)";

TEST(CarSpecsSwitch, IsRegisteredOnceWithItsDefaultAndHelp) {
    int found = 0;
    for (const kivo::cvar::FlagInfo& flag : kivo::cvar::ListFlags()) {
        if (flag.name != "native_car_specs") continue;
        ++found;
        EXPECT_EQ(flag.type, kivo::cvar::FlagType::kBool);
        EXPECT_EQ(flag.category, "QEL");
        EXPECT_EQ(flag.default_value, "true");
        EXPECT_EQ(flag.help, kHelp);
    }
    EXPECT_EQ(found, 1);
}

TEST(CarSpecsSwitch, HelpNamesFlagsThatExistButForTheHarnessRun) {
    bool heap = false, harnesses = false;
    for (const kivo::cvar::FlagInfo& flag : kivo::cvar::ListFlags()) {
        heap = heap || flag.name == "native_heap";
        harnesses = harnesses || flag.name == "run_harnesses";
    }
    EXPECT_TRUE(heap);
    EXPECT_FALSE(harnesses);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace area_test
