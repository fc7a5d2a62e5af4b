// The native form of the style-2 reset of a sprite record, which the scene
// drawing prepares its sprites with.
#pragma once

#include <cstdint>

namespace race_overlays {

// sub_82123A00 Sprite::ResetStyle2(sprite): ONE into the four rows' w, then
// the identity as literals over the 64 bytes at the record's address with
// its low four bits clear; hidden 0, blend 0, cull 2; ONE into corner 0's
// and corner 1's w. Nothing else is written.
void SpriteResetStyle2(uint8_t* base, uint32_t sprite);

}  // namespace race_overlays
