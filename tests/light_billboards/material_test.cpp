// BillboardMaterial::Init and SetLights in both forms: the words each writes,
// the bytes it leaves, and the registers the translated bodies set and the
// native path leaves alone.
#include <string>

#include "billboard_world.h"
#include "sprites/flags.h"
#include "support/differential.h"
#include "support/scoped_switch.h"

namespace light_billboards_test {
namespace {
namespace QEL_TEST_UNIT {

class Material : public BillboardWorld, public testing::WithParamInterface<bool> {
protected:
    Material() {
        // Every word gets a value derived from its offset, so an untouched one can be recognised.
        // The fill runs 8 bytes past the material's size, where a write beyond the end would show.
        for (uint32_t at = 0; at < lb::kMaterialSize + 8; at += 4) image_.Write<uint32_t>(kMaterial + at, 0xC0DE0000u + at);
    }
    PPCContext Run(PPCFunc* function, uint64_t count = 0, uint64_t lights = 0) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kMaterial;
        ctx.r4 = count;
        ctx.r5 = lights;
        // r10, r11 and the summary-overflow bit get recognisable values, so a test can tell
        // whether the function set a register or left it alone.
        ctx.r10 = 0x1010;
        ctx.r11 = 0x1111;
        ctx.xer_so = 1;
        function(ctx, image_.base());
        return ctx;
    }
    test_support::ScopedSwitch native_{FLAGS_native_billboards_storage_(), GetParam()};
};

TEST_P(Material, InitSetsItsSevenWordsAndLeavesTwentyToThirtyOne) {
    Run(&sub_8209F5A0);
    EXPECT_EQ(image_.Read<uint32_t>(kMaterial + lb::kKind), 1u);
    EXPECT_EQ(image_.Read<uint32_t>(kMaterial + lb::kDepthMode), 1u);
    for (const uint32_t field : {lb::kReserved8, lb::kTexture, lb::kReserved16, lb::kLightCount, lb::kLights}) {
        EXPECT_EQ(image_.Read<uint32_t>(kMaterial + field), 0u) << "+" << field;
    }
    // 20 to 28 lie between the written fields, 40 and 44 behind the last one.
    for (const uint32_t at : {20u, 24u, 28u, 40u, 44u}) {
        EXPECT_EQ(image_.Read<uint32_t>(kMaterial + at), 0xC0DE0000u + at) << "+" << at << " untouched";
    }
}

TEST_P(Material, SetLightsWithACountTakesCountAndLights) {
    Run(&sub_8209F5A0);
    // The upper half of the count register is filled with ones to show that the low word alone
    // counts: 3 is stored.
    Run(&sub_8209F5C8, 0xFFFFFFFF00000003ull, 0x4000A000u);
    EXPECT_EQ(image_.Read<uint32_t>(kMaterial + lb::kLightCount), 3u);
    EXPECT_EQ(image_.Read<uint32_t>(kMaterial + lb::kLights), 0x4000A000u);
}

TEST_P(Material, SetLightsWithCountZeroKeepsWhatInitLeft) {
    Run(&sub_8209F5A0);
    // As a 64-bit value this count is not zero, but its low word is. The lights address is then
    // not stored either, though one is passed.
    Run(&sub_8209F5C8, 0xFFFFFFFF00000000ull, 0x4000A000u);
    EXPECT_EQ(image_.Read<uint32_t>(kMaterial + lb::kLightCount), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kMaterial + lb::kLights), 0u);
}

TEST_P(Material, TheRegistersAreTheTranslatedBodysOrUntouched) {
    const PPCContext init = Run(&sub_8209F5A0);
    // Count 0 makes the translated body's comparison come out equal, which sets cr6.eq; the native
    // path leaves it at 0.
    const PPCContext set = Run(&sub_8209F5C8, 0, 0x4000A000u);
    if (GetParam()) {
        EXPECT_EQ(init.r10, 0x1010u);
        EXPECT_EQ(init.r11, 0x1111u);
        EXPECT_EQ(set.cr6.eq, 0);
    } else {
        EXPECT_EQ(init.r10, 1u);
        EXPECT_EQ(init.r11, 0u);
        EXPECT_EQ(set.cr6.eq, 1);
        EXPECT_EQ(set.cr6.so, 1) << "the summary-overflow bit copied";
    }
}

INSTANTIATE_TEST_SUITE_P(MaterialSwitch, Material, testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Native" : "Translated"); });

// Uses the plain world without a switch of its own, because the comparison is given the flag and
// runs both forms itself.
TEST_F(BillboardWorld, BothMaterialFormsWriteTheSameWords) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kMaterial;
    EXPECT_SAME_FORMS(image_, ctx, &sub_8209F5A0, FLAGS_native_billboards_storage_());
    // Zero, one, the largest low word, and 2^32, whose low word is 0 and which must therefore act
    // like count zero in both forms.
    for (const uint64_t count : {0ull, 1ull, 0xFFFFFFFFull, 0x100000000ull}) {
        ctx.r4 = count;
        ctx.r5 = 0x4000B000u;
        EXPECT_SAME_FORMS(image_, ctx, &sub_8209F5C8, FLAGS_native_billboards_storage_());
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace light_billboards_test
