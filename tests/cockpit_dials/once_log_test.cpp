// Each override's first native call writes its line once; the translated
// calls with the switch off write neither line (the matrix natives their
// translations call write their own).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "cockpit_dials/dials_scene.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace cockpit_dials_test;

// The calls of one child: both functions, three times each, with the switch
// as given.
std::map<std::string, int> LabelsLogged(bool native) {
    const std::string text = test_support::LogOfAChild("QEL_COCKPIT_DIALS_ONCE_LOG", "qel-cockpit-dials-once", [native] {
        test_support::ScopedSwitch setting(FLAGS_native_cockpit_dials_storage_(), native);
        PassClock clock;
        clock.LogicPass();
        DialsScene scene(ph::ConstantSet::kPlausible);
        for (int round = 0; round < 3; ++round) {
            scene.Run(&sub_820E42E8, scene.NeedlesContext());
            scene.Run(&sub_820E45A8, scene.DialsContext());
        }
    });
    return test_support::NativeLabelCounts(text);
}

TEST(CockpitDialsOnceLog, EachOverrideLogsItsLabelOnceOnItsFirstNativeCall) {
    const std::map<std::string, int> expected = {{"sub_820E42E8 CockpitDials::DrawTwoNeedles", 1},
                                                 {"sub_820E45A8 CockpitDials::DrawSevenDials", 1}};
    EXPECT_EQ(LabelsLogged(true), expected);
    const std::map<std::string, int> translated = LabelsLogged(false);
    for (const auto& [label, count] : expected) EXPECT_EQ(translated.count(label), 0u) << label;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
