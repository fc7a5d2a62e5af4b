// A model sprite recorded through the whole chain: the translated
// ModelSprite::Record keeps the pass index and rebuilds the rows, its kind's
// real builder hands the quad to the real WorldSprites::RecordIfShown, and
// RecordSingle records it into the command list as one chunk submitted at
// the pass's layer.
#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "world_fixture.h"

namespace race_overlays_world_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ms = ::overlay_sprites::model_sprite;
namespace cam = ::overlay_sprites::camera;

constexpr uint32_t kModelSprite = 0x40290000u;
constexpr uint32_t kHandleWord = 0x40291000u;
constexpr uint32_t kHandle = 0x7E00BEEFu;

using ModelSpriteRecordChain = WorldTest;

struct PassCase {
    uint32_t pass, layer;
};

TEST_P(ModelSpriteRecordChain, APulseRecordedForAPassLandsAtItsLayer) {
    for (const PassCase& c : {PassCase{2, 491}, PassCase{0, 270}, PassCase{3, 53}}) {
        SCOPED_TRACE(c.pass);
        ResetList();
        submitted_.clear();
        // A shown pulse of one quad (sub-mode 9), texture slot 0 naming the
        // handle word, in front of the pass's eye.
        for (uint32_t k = 0; k < ms::kRecordSize; k += 4) image_.Write<uint32_t>(kModelSprite + k, 0x5E000000u + k);
        image_.Write<uint32_t>(kModelSprite + ms::kShown, 1);
        image_.Write<uint32_t>(kModelSprite + ms::kKind, 6);
        image_.Write<uint32_t>(kModelSprite + ms::kSubMode, 9);
        image_.Write<uint32_t>(kModelSprite + ms::kTextureIndex, 0);
        image_.Write<uint32_t>(kModelSprite + ms::Texture(0), kHandleWord);
        image_.Write<uint32_t>(kHandleWord, kHandle);
        image_.Write<float>(kModelSprite + ms::kRadius, 1.5f);
        const float position[4] = {2.0f, 1.0f, 30.0f, 1.0f};
        for (uint32_t e = 0; e < 4; ++e) image_.Write<float>(kModelSprite + ms::kPosition + 4 * e, position[e]);
        const float eye[3] = {0.0f, 1.5f, -4.0f}, direction[3] = {0.1f, -0.05f, 1.0f};
        for (uint32_t e = 0; e < 3; ++e) {
            image_.Write<float>(cam::Pass(c.pass) + cam::kEye + 4 * e, eye[e]);
            image_.Write<float>(cam::Pass(c.pass) + cam::kDirection + 4 * e, direction[e]);
        }

        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kModelSprite;
        ctx.r4 = c.pass;
        sub_821225D8(ctx, image_.base());

        EXPECT_EQ(image_.Read<uint32_t>(kModelSprite + ms::kPassIndex), c.pass);
        EXPECT_NE(image_.Read<uint32_t>(kModelSprite + ms::kRow0), 0x5E000000u + ms::kRow0) << "the rows rebuilt";
        ASSERT_EQ(submitted_.size(), 1u) << "one chunk for the pulse's one quad";
        EXPECT_EQ(submitted_[0].layer, c.layer);
        EXPECT_EQ(submitted_[0].head, kBuffer);
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, ModelSpriteRecordChain,
                         testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_overlays_world_test
