// A model sprite's burst quad through the real chain: the translated
// ModelSprite::RecordBurst20 hands its frame's list to
// WorldSprites::RecordIfShown, which records it through RecordSingle into
// the command list as one closed chunk, submitted at the pass's layer; the
// chunk is the host writer's for the list the builder left in its frame.
#include <bit>
#include <cstdint>
#include <vector>

#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "world_fixture.h"

namespace race_overlays_world_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ms = ::overlay_sprites::model_sprite;
namespace bd = ::overlay_sprites::model_sprite::builders;
namespace sl = ::overlay_sprites::sprite_list;
namespace wv = ::overlay_sprites::world_sprites::vertex;

constexpr uint32_t kModelSprite = 0x40280000u;
constexpr uint32_t kHandleWord = 0x40281000u;
constexpr uint32_t kHandle = 0x7E00ABCDu;
constexpr uint32_t kVertexSlot = 21;  // the first vertex slot of a single sprite's chunk

using ModelSpriteChunk = WorldTest;

TEST_P(ModelSpriteChunk, ABurstQuadLandsInAChunkThroughTheRealRecorder) {
    // A shown burst of one quad for pass 2, its rows, position, top points
    // and colour unlike one another; texture slot 3 names the handle word.
    for (uint32_t k = 0; k < ms::kRecordSize; k += 4) image_.Write<uint32_t>(kModelSprite + k, 0x5D000000u + k);
    image_.Write<uint32_t>(kModelSprite + ms::kShown, 1);
    image_.Write<uint32_t>(kModelSprite + ms::kKind, 2);
    image_.Write<uint32_t>(kModelSprite + ms::kSubMode, 9);
    image_.Write<uint32_t>(kModelSprite + ms::kPassIndex, kPassNumber);
    image_.Write<uint32_t>(kModelSprite + ms::kUvVariant, 1);
    image_.Write<uint32_t>(kModelSprite + ms::kTextureIndex, 3);
    image_.Write<uint32_t>(kModelSprite + ms::Texture(3), kHandleWord);
    image_.Write<uint32_t>(kHandleWord, kHandle);
    const float row0[4] = {0.7071f, 0.0f, -0.7071f, 0.0f}, row1[4] = {0.05f, 1.1f, 0.05f, 0.0f};
    const float position[4] = {12.5f, 3.25f, -40.75f, 1.0f};
    for (uint32_t e = 0; e < 4; ++e) {
        image_.Write<float>(kModelSprite + ms::kRow0 + 4 * e, row0[e]);
        image_.Write<float>(kModelSprite + ms::kRow1 + 4 * e, row1[e]);
        image_.Write<float>(kModelSprite + ms::kPosition + 4 * e, position[e]);
        image_.Write<float>(kModelSprite + ms::Point(2) + 4 * e, 0.125f * (e + 1));
        image_.Write<float>(kModelSprite + ms::Point(3) + 4 * e, -0.25f * (e + 1));
    }
    const uint32_t colour[4] = {0xAB0000C1u, 0x000012D2u, 0x7F0000E3u, 0x010000F4u};
    for (uint32_t e = 0; e < 4; ++e) image_.Write<uint32_t>(kModelSprite + ms::kRed + 4 * e, colour[e]);
    Snapshot();

    PPCContext ctx = test_support::MakeContext();
    const uint32_t list = static_cast<uint32_t>(ctx.r1) - bd::kBurstFrame + bd::kList;
    ctx.r3 = kModelSprite;
    __imp__sub_82120008(ctx, image_.base());

    // The model: the host writer's chunk of the list the builder left in
    // its frame.
    for (uint32_t k = 0; k < sl::kRecordSize; k += 4) model_.Write<uint32_t>(list + k, image_.Read<uint32_t>(list + k));
    const Submission want = WriteSingleChunk(model_, kCommandList, list, kPass, kLayer);
    EXPECT_EQ(Differences(), std::vector<uint32_t>{}) << "one chunk of the burst's list, and the list's fields";
    ASSERT_EQ(submitted_.size(), 1u);
    EXPECT_EQ(submitted_[0].head, kBuffer);
    EXPECT_EQ(submitted_[0].layer, kLayer) << "pass 2's layer";
    EXPECT_EQ(submitted_[0].depth_bits, want.depth_bits);

    // What reached the chunk is the burst's quad: its texture, the blend
    // the builders choose, the corners bit for bit, the sprite's colour
    // packed from the low bytes.
    EXPECT_EQ(image_.Read<uint32_t>(list + sl::kTexture), kHandle);
    EXPECT_EQ(image_.Read<uint32_t>(list + sl::kBlend), sl::kBuilderBlend);
    for (uint32_t c = 0; c < sl::kCornerCount; ++c) {
        const uint32_t vertex = kBuffer + 16 * kVertexSlot + wv::kSize * c;
        for (uint32_t e = 0; e < 3; ++e)
            EXPECT_EQ(image_.Read<uint32_t>(vertex + 4 * e), image_.Read<uint32_t>(list + sl::Corner(c) + 4 * e)) << c;
        EXPECT_EQ(image_.Read<uint32_t>(vertex + wv::kColour), 0xF4C1D2E3u) << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, ModelSpriteChunk, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_overlays_world_test
