// AiDriver::Setup's once-line, in a freshly started child: with the switch
// on the native names its function once however often it runs; with the
// switch off the translated Setup runs and the line never appears.
#include <gtest/gtest.h>

#include <string>

#include "ai_drivers/reset_fixture.h"
#include "qel_pch.h"
#include "racer_controllers/flags.h"
#include "racer_controllers/setup.h"
#include "support/ai_setup.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"

namespace racer_controllers_setup_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rt = ai_drivers_reset_test;

std::string LogOfSetups(const char* stem, bool native) {
    return test_support::LogOfAChild("QEL_SETUP_ONCE_LOG", stem, [native] {
        const test_support::ScopedSwitch form(FLAGS_native_racer_controllers_storage_(), native);
        const rt::ResetWorld world;
        for (const uint32_t mode : {0u, 1u, 0u}) {
            const auto words = test_support::ai::PlaceSetupWords(world.image(), rt::kAiSlot, -1, mode);
            PPCContext ctx = test_support::ai::AiImage::Context();
            ctx.r3 = words.slot;
            ctx.r4 = words.item;
            ctx.r5 = words.start_mode;
            sub_82170FF8(ctx, world.base());
        }
    });
}

TEST(SetupOnceLines, TheNativeNamesItsFunctionOnce) {
    const std::string text = LogOfSetups("qel-setup-once", true);
    EXPECT_EQ(test_support::NativeLabelCounts(text)[racer_controllers::kSetupLabel.label], 1) << text;
}

TEST(SetupOnceLines, TheTranslatedSetupWritesNoLine) {
    const std::string text = LogOfSetups("qel-setup-once-off", false);
    EXPECT_EQ(test_support::NativeLabelCounts(text).count(racer_controllers::kSetupLabel.label), 0u) << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace racer_controllers_setup_test
