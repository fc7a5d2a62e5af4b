// The native forms of the light sprite's construction, reset and textures
// (light_sprites.h). The float words are moved as words: ONE and ZERO as
// the image holds them.
#include "race_overlays/light_sprites.h"

#include "race_overlays/guest_words.h"
#include "race_overlays/views.h"
#include "records/overlay_sprites.h"

namespace race_overlays {
namespace {

namespace os = overlay_sprites;
namespace ls = overlay_sprites::light_sprite;

}  // namespace

// The slots receive the addresses of the table's entries, not their contents: a table at 0x1000
// gives 0x1000, 0x1004 and so on.
void LightSpriteSetTextures(uint8_t* base, uint32_t sprite, uint32_t table) {
    for (uint32_t i = 0; i < ls::kTextureCount; ++i) SetWord(base, sprite + ls::Texture(i), table + 4 * i);
    guest::LogRunning(once::kLightSpriteSetTextures);
}

// The params word and the texture slots are not written, so what was bound to the sprite outlasts
// a reset.
void LightSpriteReset(uint8_t* base, uint32_t sprite) {
    const uint32_t zero = Word(base, os::kZeroWord);
    const uint32_t one = Word(base, os::kOneWord);
    for (const uint32_t v : ls::kVectors) {
        // Steps through the words before w, which are offsets 0, 4 and 8; w gets ONE afterwards.
        for (uint32_t k = 0; k < os::kW; k += 4) SetWord(base, sprite + v + k, zero);
        SetWord(base, sprite + v + os::kW, one);
    }
    SetWord(base, sprite + ls::kRed, 0);
    SetWord(base, sprite + ls::kGreen, 0);
    SetWord(base, sprite + ls::kBlue, 0);
    SetWord(base, sprite + ls::kAlpha, ls::kResetAlpha);
    SetWord(base, sprite + ls::kShown, 0);
    SetWord(base, sprite + ls::kSize, zero);
    SetWord(base, sprite + ls::kAlphaFloat, zero);
    SetWord(base, sprite + ls::kRemaining, 0);
    SetWord(base, sprite + ls::kTextureIndex, 0);
    SetWord(base, sprite + ls::kUvVariant, ls::kResetUvVariant);
    guest::LogRunning(once::kLightSpriteReset);
}

// The base constructor runs first so that this class's table word is the one left in place. Of the
// vectors only w is filled here; their other words, the colour and the shown word are set by
// LightSpriteReset.
void LightSpriteConstruct(uint8_t* base, uint32_t sprite) {
    OverlayConstruct(base, sprite);
    SetWord(base, sprite + ls::kTable, ls::kClassTable);
    const uint32_t one = Word(base, os::kOneWord);
    for (const uint32_t v : ls::kVectors) SetWord(base, sprite + v + os::kW, one);
    guest::LogRunning(once::kLightSpriteConstruct);
}

}  // namespace race_overlays
