// The native forms of the light sprite's construction, reset and textures.
// Each writes the guest words its translated function writes (the sprite's
// record; none of them leaves a frame behind) and logs its first call.
// Guest addresses are formed in 32 bits, as the guest forms them.
#pragma once

#include <cstdint>

#include "guest/once_log.h"

namespace race_overlays {

// sub_8211E9C8 LightSprite::SetTextures(sprite, table): slot i := table + 4 i.
void LightSpriteSetTextures(uint8_t* base, uint32_t sprite, uint32_t table);
// sub_8211E9F0 LightSprite::Reset(sprite): the six vectors (ZERO, ZERO,
// ZERO, ONE), colour 0 0 0 with alpha 1, hidden, size and alpha float ZERO,
// count and texture index 0, UV variant 4.
void LightSpriteReset(uint8_t* base, uint32_t sprite);
// sub_8211F060 LightSprite::LightSprite(sprite): the Overlay base (through
// race_overlays::OverlayConstruct), the class table, ONE in the six w words.
void LightSpriteConstruct(uint8_t* base, uint32_t sprite);

namespace once {
QEL_ONCE_LABEL(kLightSpriteSetTextures, "sub_8211E9C8 LightSprite::SetTextures")
QEL_ONCE_LABEL(kLightSpriteReset, "sub_8211E9F0 LightSprite::Reset")
QEL_ONCE_LABEL(kLightSpriteConstruct, "sub_8211F060 LightSprite::LightSprite")
inline constexpr ::guest::OnceLabel* kLightSprites[] = {
    &kLightSpriteSetTextures, &kLightSpriteReset, &kLightSpriteConstruct};
}  // namespace once

}  // namespace race_overlays
