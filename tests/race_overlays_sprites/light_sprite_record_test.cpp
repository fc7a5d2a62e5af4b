// The light sprite's record for one camera pass, run translated against the
// host model on both title-word sets: the four-corner list handed to
// WorldSprites::RecordIfShown (a recording fake) with the pass record and
// the pass's layer, the half-axis rows it leaves in the sprite, the camera
// plane, a view direction without length, the mirrorings, a texture index
// past the nine slots, and a sprite ending at the top of the guest window.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "sprite_fixture.h"

namespace race_overlays_sprites_test {
namespace {
namespace QEL_TEST_UNIT {

namespace os = ::overlay_sprites;
namespace ls = ::overlay_sprites::light_sprite;
namespace sl = ::overlay_sprites::sprite_list;

constexpr uint32_t kTopSprite = 0u - ls::kRecordSize;  // its 288 bytes end at 2^32

class LightSpriteRecord : public SpriteTest {
protected:
    LightSpriteRecord() { BindRecorder(); }

    // A shown sprite at a position, with an alpha that fades.
    void ShowAt(uint32_t sprite, float x, float y, float z) {
        WriteParams({6, 2.75f, 180.0f, 4});
        Build(sprite);
        WritePosition(x, y, z, 1.0f);
        Run(sub_8211EAA0, sprite, kPositionIn);
        model_.Show(sprite, kPositionIn);
    }

    // One record through the class table's slot 7, as the recording pass
    // calls it, against the model's: the list handed on (but +76 .. +79,
    // which nothing writes), the pass record, the layer, the sprite.
    void RecordBoth(uint32_t sprite, uint32_t pass, const std::string& what) {
        const size_t before = handed_.size();
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = sprite;
        ctx.r4 = pass;
        ctx.ctr = image_.Read<uint32_t>(ls::kClassTable + os::slots::Word(os::slots::kRecord));
        ::guest::CallIndirect(ctx, image_.base(), static_cast<uint32_t>(ctx.ctr));
        const auto want = model_.Record(sprite, pass);
        ExpectSpriteSame(what, sprite);
        ASSERT_EQ(handed_.size() - before, want ? 1u : 0u) << what;
        if (!want) return;
        const Handed& got = handed_.back();
        EXPECT_EQ(got.pass, os::camera::Pass(pass)) << what;
        EXPECT_EQ(got.layer, want->layer) << what;
        EXPECT_EQ(got.lr, os::sites::kRecordIfShown) << what;
        for (uint32_t k = 0; k < sl::kRecordSize; k += 4) {
            if (k == sl::kCull + 4) continue;
            uint32_t a = 0, b = 0;
            std::memcpy(&a, got.list.data() + k, 4);
            std::memcpy(&b, want->list.data() + k, 4);
            EXPECT_EQ(__builtin_bswap32(a), __builtin_bswap32(b)) << what << ": list +" << k;
        }
    }

    uint32_t ListWord(uint32_t offset) const {
        uint32_t a = 0;
        std::memcpy(&a, handed_.back().list.data() + offset, 4);
        return __builtin_bswap32(a);
    }
    float ListFloat(uint32_t offset) const { return std::bit_cast<float>(ListWord(offset)); }
};

TEST_P(LightSpriteRecord, PassesZeroTwoThreeAndOthersAgainstTheModel) {
    ShowAt(kSprite, 3.5f, 1.25f, -40.0f);
    const float kEye[3] = {0.5f, 2.0f, 10.0f};
    const float kDirections[][3] = {
        {0.1f, -0.2f, -0.97f}, {-0.6f, 0.3f, -0.74f}, {0.0f, -0.05f, -1.5f}, {0.31f, 0.9f, -0.2f},
    };
    const uint32_t kPasses[] = {0, 2, 3, 7};
    const uint32_t kLayers[] = {270, 491, 53, 270};
    for (size_t i = 0; i < 4; ++i) {
        WritePass(kPasses[i], kEye, kDirections[i]);
        RecordBoth(kSprite, kPasses[i], "pass " + std::to_string(kPasses[i]));
        EXPECT_EQ(handed_.back().layer, kLayers[i]);
        // A tick between passes: the alpha and the texture move on.
        Run(sub_8211E8C0, kSprite);
        model_.Update(kSprite);
    }
}

TEST_P(LightSpriteRecord, TheListFacesTheCameraAtTheSpritesSize) {
    if (set_ != ConstantSet::kPlausible) GTEST_SKIP() << "a meaning check: ONE, ZERO and the factor as named";
    ShowAt(kSprite, 0.0f, 0.0f, -10.0f);
    WritePass(1, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
    RecordBoth(kSprite, 1, "facing");
    // Looking down -z: the horizontal half-axis along x, the vertical along
    // y, each 2.75 long; corner 0 at the position minus half of each.
    EXPECT_FLOAT_EQ(std::fabs(image_.Read<float>(kSprite + ls::kRow0)), 2.75f);
    EXPECT_FLOAT_EQ(std::fabs(image_.Read<float>(kSprite + ls::kRow1 + 4)), 2.75f);
    EXPECT_EQ(ListWord(sl::kBlend), 2u);
    EXPECT_EQ(ListWord(sl::kTexture), TextureHandle(0));
    EXPECT_EQ(ListWord(sl::Colour(3) + 12), 180u);
    EXPECT_FLOAT_EQ(ListFloat(sl::Corner(3) + 8), -10.0f);
    EXPECT_FLOAT_EQ(ListFloat(sl::Corner(3)) - ListFloat(sl::Corner(0)),
                    image_.Read<float>(kSprite + ls::kRow0) + image_.Read<float>(kSprite + ls::kRow1));
}

TEST_P(LightSpriteRecord, AHiddenSpriteRecordsNothing) {
    WriteParams({6, 2.75f, 180.0f, 4});
    Build();
    WritePass(0, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
    RecordBoth(kSprite, 0, "hidden");
    EXPECT_TRUE(handed_.empty());
}

struct PlaneCase {
    const char* name;
    int step;  // the light's z: ZERO, one float step below it, or a NaN x
    bool recorded;
};

TEST_P(LightSpriteRecord, TheCameraPlane) {
    // Eye at the origin looking along +z with the z component exactly 1:
    // D.V is the light's z, so a light at z = ZERO lies on the plane.
    const float zero = image_.Read<float>(os::kZeroWord);
    const PlaneCase kCases[] = {
        {"level", 0, true}, {"just behind", -1, false}, {"just in front", 1, true}, {"NaN product", 2, true}};
    for (const PlaneCase& c : kCases) {
        SCOPED_TRACE(c.name);
        float z = zero, x = 0.5f;
        if (c.step == -1) z = std::nextafter(zero, -1.0f);
        if (c.step == 1) z = std::nextafter(zero, 1.0f);
        if (c.step == 2) x = std::numeric_limits<float>::quiet_NaN();
        ShowAt(kSprite, x, 0.25f, z);
        WritePass(4, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        const size_t before = handed_.size();
        RecordBoth(kSprite, 4, c.name);
        EXPECT_EQ(handed_.size() - before, c.recorded ? 1u : 0u);
    }
}

TEST_P(LightSpriteRecord, AViewDirectionWithoutLengthKeepsTheEarlierRows) {
    ShowAt(kSprite, 3.0f, -1.0f, -20.0f);
    WritePass(0, {0.0f, 0.0f, 0.0f}, {0.2f, 0.1f, -0.9f});
    RecordBoth(kSprite, 0, "first pass");
    uint32_t rows[8];
    for (uint32_t k = 0; k < 8; ++k) rows[k] = image_.Read<uint32_t>(kSprite + ls::kRow0 + 4 * k);
    WritePass(5, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    RecordBoth(kSprite, 5, "no length");
    for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(image_.Read<uint32_t>(kSprite + ls::kRow0 + 4 * k), rows[k]) << k;
}

TEST_P(LightSpriteRecord, EveryMirroringAndTheResetsVariant) {
    ShowAt(kSprite, 1.0f, 2.0f, -30.0f);
    WritePass(0, {0.0f, 0.0f, 0.0f}, {0.0f, 0.3f, -0.8f});
    const float one = image_.Read<float>(os::kOneWord), zero = image_.Read<float>(os::kZeroWord);
    struct Rect {
        uint32_t variant;
        float u0, v0, u1, v1;
    };
    const Rect kRects[] = {{0, zero, zero, one, one}, {1, one, zero, zero, one}, {2, one, one, zero, zero},
                           {3, zero, one, one, zero}, {4, zero, zero, one, one}, {0x80000001u, zero, zero, one, one}};
    for (const Rect& r : kRects) {
        SCOPED_TRACE(r.variant);
        for (const GuestImage* image : {&image_, &model_image_}) image->Write<uint32_t>(kSprite + ls::kUvVariant, r.variant);
        RecordBoth(kSprite, 0, "variant");
        EXPECT_EQ(ListFloat(sl::kRect + 0), r.u0);
        EXPECT_EQ(ListFloat(sl::kRect + 4), r.v0);
        EXPECT_EQ(ListFloat(sl::kRect + 8), r.u1);
        EXPECT_EQ(ListFloat(sl::kRect + 12), r.v1);
    }
}

TEST_P(LightSpriteRecord, ALifetimeAboveNineReadsPastTheSlots) {
    // Index 9 names the word after the nine slots: the parameter record's
    // pointer, whose first word (the lifetime) is drawn as the texture.
    WriteParams({12, 2.0f, 100.0f, 0});
    Build();
    WritePosition(0.0f, 0.0f, -5.0f, 1.0f);
    Run(sub_8211EAA0, kSprite, kPositionIn);
    model_.Show(kSprite, kPositionIn);
    for (int tick = 0; tick < 10; ++tick) {
        Run(sub_8211E8C0, kSprite);
        model_.Update(kSprite);
    }
    ASSERT_EQ(image_.Read<uint32_t>(kSprite + ls::kTextureIndex), 9u);
    WritePass(0, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
    RecordBoth(kSprite, 0, "index 9");
    EXPECT_EQ(ListWord(sl::kTexture), 12u);
}

TEST_P(LightSpriteRecord, ASpriteEndingAtTheTopOfTheWindow) {
    for (uint32_t k = 0; k < ls::kRecordSize; k += 4)
        for (const GuestImage* image : {&image_, &model_image_}) image->Write<uint32_t>(kTopSprite + k, 0x6B000000u + k);
    ShowAt(kTopSprite, -2.0f, 0.5f, -12.0f);
    ExpectSpriteSame("shown", kTopSprite);
    EXPECT_EQ(image_.Read<uint32_t>(0xFFFFFFFCu), image_.Read<uint32_t>(os::kOneWord)) << "the last vector's w";
    Run(sub_8211E8C0, kTopSprite);
    model_.Update(kTopSprite);
    ExpectSpriteSame("updated", kTopSprite);
    WritePass(3, {1.0f, 1.0f, 1.0f}, {-0.1f, 0.0f, -0.7f});
    RecordBoth(kTopSprite, 3, "recorded");
    Run(sub_8211E9F0, kTopSprite);
    model_.Reset(kTopSprite);
    ExpectSpriteSame("reset", kTopSprite);
    EXPECT_EQ(image_.Read<uint32_t>(kTopSprite + ls::kUvVariant), 4u);
}

TEST_P(LightSpriteRecord, TheListResetWritesOnlyItsWords) {
    constexpr uint32_t kList = 0x40102000u;
    for (uint32_t k = 0; k < sl::kRecordSize; k += 4) image_.Write<uint32_t>(kList + k, 0x3C000000u + k);
    Run(sub_8211EB60, kList);
    const uint32_t one = image_.Read<uint32_t>(os::kOneWord);
    for (uint32_t k = 0; k < sl::kRecordSize; k += 4) {
        uint32_t want = 0x3C000000u + k;
        if (k < 64) want = (k / 16 == (k % 16) / 4) ? 0x3F800000u : 0u;
        if (k == sl::kHidden || k == sl::kBlend || k == sl::kCull) want = 0;
        if (k >= sl::kCorners && k < sl::kColours && k % 16 == 12) want = one;
        EXPECT_EQ(image_.Read<uint32_t>(kList + k), want) << "+" << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, LightSpriteRecord,
                         testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_overlays_sprites_test
