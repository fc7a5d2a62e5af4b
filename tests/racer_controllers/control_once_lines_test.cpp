// The once-lines of the control primitives' natives, in a freshly started
// child: each names its guest function once however often it runs, the
// pad overlay too (AllByAi's native carries it), and HoldAll's racers name
// DriveByAi through the native it runs.
#include <gtest/gtest.h>

#include "control_forms.h"
#include "support/once_log_child.h"

namespace control_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tf = test_support::race_flow;

TEST(OnceLines, EachPrimitiveNamesItsFunctionOnce) {
    const std::string text = test_support::LogOfAChild("QEL_CONTROL_ONCE_LOG", "qel-control-once", [] {
        const GuestImage image = tf::MakeRaceFlowImage({.racers = {{.vehicle = 2}, {.vehicle = 5}}});
        FakeCallees fakes(image);
        tf::FakeAi ai(fakes);
        tf::FakePads pads(fakes, image, [](uint32_t, uint32_t, uint32_t) { return 0u; });
        for (int pass = 0; pass < 2; ++pass) {
            PPCContext ctx = EntryContext();
            WithCalls(ctx, image.base(), [&](const racer_controllers::Calls& calls) {
                racer_controllers::HoldAll(image.base(), kCallerR1, calls);
                racer_controllers::ClearAllRecords(image.base(), kCallerR1);
                racer_controllers::DriveByAiWithPad(image.base(), 1, 1, 0, kCallerR1, calls);
            });
        }
    });
    auto labels = test_support::NativeLabelCounts(text);
    EXPECT_EQ(labels["sub_8215FA10 RaceFlow::HoldAll"], 1) << text;
    EXPECT_EQ(labels["sub_8215F968 RacerControl::DriveByAi"], 1) << text;
    EXPECT_EQ(labels["sub_8215F5F0 RaceFlow::ClearAllRecords"], 1) << text;
    EXPECT_EQ(labels["sub_8215F7E8 RacerControl::DriveByAiWithPad"], 1) << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace control_test
