// The car overlays' light-sprite step, natively, with the light sprite's
// show and placement inside it: the same guest words as the translated
// CarOverlays::UpdateLightSprites, on that function's own frame.
#pragma once

#include <cstdint>

namespace race_overlays {

// sub_8211EAA0 LightSprite::Show(sprite, point): the point's four words, shown,
// the template's T1, T2 and T0 (+244, +248, +252), texture index 0, one
// rand whose low two bits pick the variant, the colour 255, 255, 255 and
// T2 toward zero as the fourth channel (a NaN gives 0x80000000).
void LightSpriteShow(uint8_t* base, uint32_t sprite, uint32_t point);
// sub_8211EBE0 LightSprite::SetPosition(sprite, point): the point's four
// words while the sprite is shown; nothing otherwise.
void LightSpriteSetPosition(uint8_t* base, uint32_t sprite, uint32_t point);

// What the translated step leaves in the registers it does not keep: r3
// (the last present point's light sprite, or 0 when point 7 is missing)
// and the mode (the vector unit's after the last present point's transform).
struct LightStepEnd {
    uint32_t r3;
    bool vector_mode;
};

// sub_821251C0 CarOverlays::UpdateLightSprites(r3 this) on the translated
// function's frame `scratch` (the caller's r1 - 256): ONE at +92, then for
// the model points 4 to 7 that the model has, the body's matrix at +112,
// the point at +96, copied to +80 with its x less the float at 0x82001FBC
// and transformed by the matrix inside the draw-step aid (left out when
// hidden), the light shown while the vehicle's byte +2504 is set and
// placed; the vehicle's word +2252, read first, into +720 last. Called in
// the scalar mode.
LightStepEnd UpdateLightSprites(uint8_t* base, uint32_t car_overlays, uint32_t scratch);

}  // namespace race_overlays
