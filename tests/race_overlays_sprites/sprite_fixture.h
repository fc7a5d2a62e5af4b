// The light sprite suites' fixture: a guest image on one of the shared
// title-word sets with the light sprite's class table (slot 0 the deleting
// destructor, 3 the reset, 4 the update, 6 Init, 7 the record), a parameter
// record, a description pointing at it, a table of nine texture words, the
// random state, and a clone of the image for the host model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kivo/ppc_context.h"
#include "light_sprite_model.h"
#include "records/overlay_sprites.h"
#include "support/constant_set_name.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace race_overlays_sprites_test {

inline constexpr uint32_t kSprite = 0x40100000u;
inline constexpr uint32_t kParams = 0x40101000u;
inline constexpr uint32_t kDescription = 0x40101100u;
inline constexpr uint32_t kPositionIn = 0x40101200u;
inline constexpr uint32_t kTextureTable = 0x40101300u;  // 12 words: nine slots and three past them
inline constexpr uint32_t kTextureWords = 12;
constexpr uint32_t TextureHandle(uint32_t i) { return 0x7E0000A0u + 0x101u * i; }

using test_support::physics::SetName;

struct LightParams {
    uint32_t lifetime;
    float size, alpha;
    uint32_t fade;
};

class SpriteTest : public testing::TestWithParam<ConstantSet> {
protected:
    SpriteTest();

    // Writes the parameter record (and the description's word 2 pointing at it).
    void WriteParams(const LightParams& p) const;
    // A run of a translated function from a fresh context.
    PPCContext Run(PPCFunc* function, uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0) const;
    // A sprite constructed, given its record and textures in both images.
    void Build(uint32_t sprite = kSprite);
    // The same bytes in the translated and the model image, from `at` for `size`.
    void ExpectSame(uint32_t at, uint32_t size, const std::string& what) const;
    void ExpectSpriteSame(const std::string& what, uint32_t sprite = kSprite) const;
    void WritePosition(float x, float y, float z, float w) const;
    // Camera pass n's eye point and view direction, in both images.
    void WritePass(uint32_t n, const float (&eye)[3], const float (&direction)[3]) const;
    // Binds the recording fake of WorldSprites::RecordIfShown.
    void BindRecorder();

    // What the recording fake was handed: the list's 228 bytes, the pass
    // record, the layer and the return address.
    struct Handed {
        std::vector<uint8_t> list;
        uint32_t pass, layer, lr;
    };
    std::vector<Handed> handed_;

    ConstantSet set_;
    GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    GuestImage model_image_;
    SpriteModel model_;
};

}  // namespace race_overlays_sprites_test
