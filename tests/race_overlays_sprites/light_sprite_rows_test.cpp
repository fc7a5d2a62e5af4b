// The light sprite's three rows of the race overlays' switch, off and on on
// two copies of one image: construction, reset and textures leave the same
// guest memory (the translated frames below r1 aside), r3, f1 and the kept
// registers, from a context whose flush bits are set and whose argument
// registers carry garbage in their high words; a sprite ending at the top
// of the guest window among them.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "race_overlays/flags.h"
#include "records/overlay_sprites.h"
#include "sprite_fixture.h"
#include "support/differential.h"

namespace race_overlays_sprites_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ls = ::overlay_sprites::light_sprite;

constexpr uint64_t kGarbage = 0xA5C3E1F700000000ull;
constexpr uint32_t kFrames = 0x400u;
constexpr uint32_t kTopSprite = 0u - ls::kRecordSize;

class LightSpriteRows : public SpriteTest {
protected:
    void ExpectSameForms(const std::string& name, PPCFunc* function, uint32_t r3, uint32_t r4 = 0) {
        SCOPED_TRACE(name);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kGarbage | r3;
        ctx.r4 = kGarbage | r4;
        ctx.f1 = -7.25;
        ctx.fp_control |= guest::kFlushBits;
        const test_support::ScratchMask mask{{{static_cast<uint32_t>(ctx.r1) - kFrames, kFrames}}};
        const auto outcome =
            test_support::RunBothForms(image_, ctx, function, FLAGS_native_race_overlays_storage_(), mask);
        for (const std::string& difference : outcome.differences) {
            if (difference.rfind("flush bits:", 0) != 0) ADD_FAILURE() << difference;
        }
        EXPECT_EQ(outcome.native.fp_control & guest::kFlushBits, 0u) << "the rows clear the flush bits";
    }
};

TEST_P(LightSpriteRows, EachRowInBothForms) {
    for (uint32_t k = 0; k < ls::kRecordSize; k += 4) image_.Write<uint32_t>(kTopSprite + k, 0x6B000000u + k);
    for (const uint32_t sprite : {kSprite, kTopSprite}) {
        const std::string at = sprite == kSprite ? "" : " at the top";
        ExpectSameForms("LightSprite" + at, sub_8211F060, sprite);
        ExpectSameForms("Reset" + at, sub_8211E9F0, sprite);
        ExpectSameForms("SetTextures" + at, sub_8211E9C8, sprite, kTextureTable);
        // A table whose slots wrap past the top of the window.
        ExpectSameForms("SetTextures wrapping" + at, sub_8211E9C8, sprite, 0xFFFFFFF0u);
    }
}

TEST_P(LightSpriteRows, AShownSpriteResetInBothForms) {
    WriteParams({7, 3.0f, 99.5f, 3});
    Build();
    Run(sub_8211EAA0, kSprite, kPositionIn);
    Run(sub_8211E8C0, kSprite);
    ExpectSameForms("Reset of a shown sprite", sub_8211E9F0, kSprite);
}

INSTANTIATE_TEST_SUITE_P(Sets, LightSpriteRows,
                         testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_overlays_sprites_test
