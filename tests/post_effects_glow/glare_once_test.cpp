// The glare natives' first-call lines: on, each of the three logs its label
// once over two initialisations, the star's through the glare's; off, none.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "glow_fixture.h"
#include "post_effects/flags.h"
#include "qel_pch.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"

namespace glow_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kGlare = 0x45500000u;

// The lambda's work is measured through the text it logs, reduced to a count per label. Two rounds
// are needed to tell a line logged once from one logged at every call, which would count 2.
std::map<std::string, int> LabelsOfTwoInitialisations(bool on) {
    const std::string text = test_support::LogOfAChild("QEL_GLARE_ONCE_LOG", "qel-glare-once", [on] {
        test_support::ScopedSwitch flag(FLAGS_native_post_effects_storage_(), on);
        GuestImage image = test_support::post_effects_image::MakeEffectsImage();
        for (int round = 0; round < 2; ++round) {
            PPCContext ctx = test_support::MakeContext();
            ctx.r3 = kGlare;
            sub_8212ED78(ctx, image.base());
            // Both calls share one context passed by reference, so the record's address is loaded
            // again instead of relying on what the first call left in r3.
            ctx.r3 = kGlare;
            ctx.r4 = 4;
            sub_8212EC90(ctx, image.base());
        }
    });
    return test_support::NativeLabelCounts(text);
}

TEST(GlareOnce, EachNativeLogsItsLabelOnce) {
    // The whole map is compared, so a label that is absent, counted twice or not in this list
    // fails the test.
    EXPECT_EQ(LabelsOfTwoInitialisations(true), (std::map<std::string, int>{
                                                     {"sub_8212ED78 GlareDef::GlareDef", 1},
                                                     {"sub_8212EC90 GlareDef::Init", 1},
                                                     {"sub_8212EA98 StarDef::Init", 1},
                                                 }));
}

// Empty means no label at all, not labels with a count of 0.
TEST(GlareOnce, OffNoNativeLogs) { EXPECT_TRUE(LabelsOfTwoInitialisations(false).empty()); }

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace glow_test
