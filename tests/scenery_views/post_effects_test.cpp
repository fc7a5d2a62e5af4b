// PostEffects::Get in both forms: effect n is the word at 0x826C5D80 + 4 n,
// the index taken as the guest takes it (the address wraps at 2^32), and
// the two forms agree word for word and register for register.
#include <gtest/gtest.h>

#include "post_effects/flags.h"
#include "qel_pch.h"
#include "records/scenery_views.h"
#include "support/differential.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kTable = scenery_views::post_effects::kTable;

struct GetCase {
    const char* name;
    uint32_t n;
    uint32_t address;  // where the effect word lies
};

class PostEffectsGet : public ::testing::TestWithParam<GetCase> {};

TEST_P(PostEffectsGet, ReadsTheTableWordInBothForms) {
    const GetCase& c = GetParam();
    test_support::GuestImage image;
    image.Write<uint32_t>(c.address, 0x4D0E0000u + c.n);
    for (bool native : {false, true}) {
        test_support::ScopedSwitch form(FLAGS_native_post_effects_storage_(), native);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = 0xABCD000000000000ull | c.n;  // the upper half is not the index's
        sub_82133AE8(ctx, image.base());
        EXPECT_EQ(ctx.r3, 0x4D0E0000u + c.n) << (native ? "native" : "translated");
    }
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = c.n;
    EXPECT_SAME_FORMS(image, ctx, &sub_82133AE8, FLAGS_native_post_effects_storage_());
}

INSTANTIATE_TEST_SUITE_P(Cases, PostEffectsGet,
                         ::testing::Values(GetCase{"EffectZero", 0, kTable}, GetCase{"GlowEffect11", 11, kTable + 44},
                                           // 0x826C5D80 + 4 n wraps to the window's bottom
                                           GetCase{"IndexWrappingPastTheTop", 0x1F64E8A0u, 0x00000000u},
                                           GetCase{"LastWordOfTheWindow", 0x1F64E89Fu, 0xFFFFFFFCu}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PostEffectsGet, AnAbsentEffectIsZero) {
    test_support::GuestImage image;
    image.Write<uint32_t>(kTable + 28, 0);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = 7;
    sub_82133AE8(ctx, image.base());
    EXPECT_EQ(ctx.r3, 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
