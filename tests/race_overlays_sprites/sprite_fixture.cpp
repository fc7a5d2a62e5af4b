/*
 * Builds the guest memory the light sprite suites run on and keeps it in two copies. The
 * constructor fills one image and clones it at the end; from then on translated functions work on
 * image_ and the host model on model_image_. The helpers that write inputs therefore write both
 * images, and a value put into one alone would appear as a false difference. Build takes a sprite
 * through its set-up on both sides, and the Expect methods compare the two copies byte for byte.
 */
#include "sprite_fixture.h"

#include "qel_pch.h"
#include "support/first_difference.h"
#include "support/run_from.h"

namespace race_overlays_sprites_test {
namespace {

namespace os = ::overlay_sprites;
namespace ls = ::overlay_sprites::light_sprite;
namespace lp = ::overlay_sprites::light_sprite::params;

}  // namespace

// Members are built in declaration order, so model_image_ already exists when model_ takes it, but
// its contents arrive only with the assignment that ends this constructor.
SpriteTest::SpriteTest() : set_(GetParam()), model_(model_image_) {
    test_support::physics::WriteTitleConstants(image_, set_);
    // The class table: the title's slots, and words that no call should use
    // between them.
    for (uint32_t slot = 0; slot < 8; ++slot) image_.Write<uint32_t>(ls::kClassTable + 4 * slot, 0x7D000000u + slot);
    // Five of the eight filler words are replaced. Slots 1, 2 and 5 keep theirs, so a call through
    // slot 5 would go to 0x7D000005.
    image_.Write<uint32_t>(ls::kClassTable + os::slots::Word(os::slots::kDestructor), 0x8211F0C0u);
    image_.Write<uint32_t>(ls::kClassTable + os::slots::Word(os::slots::kReset), 0x8211E9F0u);
    image_.Write<uint32_t>(ls::kClassTable + os::slots::Word(os::slots::kUpdate), 0x8211E8C0u);
    image_.Write<uint32_t>(ls::kClassTable + os::slots::Word(os::slots::kInit), 0x8211E8A8u);
    image_.Write<uint32_t>(ls::kClassTable + os::slots::Word(os::slots::kRecord), 0x8211EC18u);
    // The class table holds guest addresses, and an indirect call needs a host function for each.
    // An address changed above must change here too.
    image_.PlaceInLookupTable(0x8211F0C0u, &sub_8211F0C0);
    image_.PlaceInLookupTable(0x8211E9F0u, &sub_8211E9F0);
    image_.PlaceInLookupTable(0x8211E8C0u, &sub_8211E8C0);
    image_.PlaceInLookupTable(0x8211E8A8u, &sub_8211E8A8);
    image_.PlaceInLookupTable(0x8211EC18u, &sub_8211EC18);
    // The camera passes: a pattern, so that a read of another pass shows.
    for (uint32_t n = 0; n < os::camera::kPassCount; ++n)
        for (uint32_t k = 0; k < 12; k += 4) {
            // For example, pass 1's eye has y = 1000 + 10 + 4 = 1014, and pass 0's direction is
            // -0.25, 0.25, 0.75.
            image_.Write<float>(os::camera::Pass(n) + os::camera::kEye + k, 1000.0f + 10.0f * n + k);
            image_.Write<float>(os::camera::Pass(n) + os::camera::kDirection + k, -0.25f * (n + 1) + 0.125f * k);
        }
    // The words past the ninth are bait: 0x7E0009A9, the handle at index 9, turning up in a sprite
    // means the copy ran too far.
    for (uint32_t i = 0; i < kTextureWords; ++i) image_.Write<uint32_t>(kTextureTable + 4 * i, TextureHandle(i));
    // The sprite's bytes a pattern of their address, so that a stray write shows.
    for (uint32_t k = 0; k < ls::kRecordSize; k += 4) image_.Write<uint32_t>(kSprite + k, 0x5A000000u + k);
    image_.Write<uint32_t>(kDescription, 0x11111111u);
    image_.Write<uint32_t>(kDescription + 4, 0x22222222u);
    image_.Write<uint32_t>(kDescription + os::description::kParams, kParams);
    image_.Write<uint32_t>(os::random::kState, 0x2468ACE1u);
    // This must stay last, since anything written to image_ after it would be missing from the
    // model's copy.
    model_image_ = image_.Clone();
}

void SpriteTest::WriteParams(const LightParams& p) const {
    for (const GuestImage* image : {&image_, &model_image_}) {
        image->Write<uint32_t>(kParams + lp::kLifetime, p.lifetime);
        image->Write<float>(kParams + lp::kSize, p.size);
        image->Write<float>(kParams + lp::kAlpha, p.alpha);
        image->Write<uint32_t>(kParams + lp::kFade, p.fade);
    }
}

void SpriteTest::WritePass(uint32_t n, const float (&eye)[3], const float (&direction)[3]) const {
    for (const GuestImage* image : {&image_, &model_image_})
        for (uint32_t k = 0; k < 3; ++k) {
            image->Write<float>(os::camera::Pass(n) + os::camera::kEye + 4 * k, eye[k]);
            image->Write<float>(os::camera::Pass(n) + os::camera::kDirection + 4 * k, direction[k]);
        }
}

// Handed records are appended in call order. The list is copied byte by byte during the call,
// because the guest may reuse that memory once the call returns.
void SpriteTest::BindRecorder() {
    fakes_.BindBody(os::fn::kRecordIfShown, [this](PPCContext& ctx, uint8_t*) {
        Handed h;
        const uint32_t list = static_cast<uint32_t>(ctx.r3);
        for (uint32_t k = 0; k < os::sprite_list::kRecordSize; ++k) h.list.push_back(image_.Read<uint8_t>(list + k));
        h.pass = static_cast<uint32_t>(ctx.r4);
        h.layer = static_cast<uint32_t>(ctx.r5);
        h.lr = static_cast<uint32_t>(ctx.lr);
        handed_.push_back(std::move(h));
    });
}

void SpriteTest::WritePosition(float x, float y, float z, float w) const {
    for (const GuestImage* image : {&image_, &model_image_}) {
        image->Write<float>(kPositionIn, x);
        image->Write<float>(kPositionIn + 4, y);
        image->Write<float>(kPositionIn + 8, z);
        image->Write<float>(kPositionIn + 12, w);
    }
}

PPCContext SpriteTest::Run(PPCFunc* function, uint64_t r3, uint64_t r4, uint64_t r5) const {
    return test_support::RunFrom(function, image_, r3, r4, r5);
}

// Construction comes first, then Init, then the textures, in the same order on both sides. Nothing
// is compared here, so a test that relies on the result should call ExpectSpriteSame.
void SpriteTest::Build(uint32_t sprite) {
    Run(sub_8211F060, sprite);
    Run(sub_8211E8A8, sprite, kDescription, 1);
    Run(sub_8211E9C8, sprite, kTextureTable);
    model_.Construct(sprite);
    model_.Init(sprite, kDescription);
    model_.SetTextures(sprite, kTextureTable);
}

// Reports only the first difference in the range, and without ending the test, so later
// comparisons still run.
void SpriteTest::ExpectSame(uint32_t at, uint32_t size, const std::string& what) const {
    const std::string difference = test_support::FirstDifference(image_, model_image_, at, size);
    if (!difference.empty()) ADD_FAILURE() << what << ": " << difference << ", the model's second";
}

void SpriteTest::ExpectSpriteSame(const std::string& what, uint32_t sprite) const {
    ExpectSame(sprite, ls::kRecordSize, what + " (sprite)");
    // The random state is compared as well: one draw too many or too few may leave the sprite's
    // bytes equal and only show up in a later call.
    ExpectSame(os::random::kState, 4, what + " (random state)");
}

}  // namespace race_overlays_sprites_test
