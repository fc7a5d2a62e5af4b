// The native forms of the model sprite's construction, kind-table lookup,
// texture slots, reset and hidden placement. Each writes the guest words its
// translated function writes; none leaves a frame behind. Guest addresses
// are formed in 32 bits, as the guest forms them.
#pragma once

#include <cstdint>

namespace race_overlays {

// sub_82122880 ModelSprite::ModelSprite(sprite): the Overlay base, the class
// table, ONE in the w words of the seven vectors and the ten points.
void ModelSpriteConstruct(uint8_t* base, uint32_t sprite);
// sub_8211F300 ModelSprite::Entry(sprite, kind, index): word `index` of the
// kind's nine-word table, 0 for an index above 8 (unsigned). The sprite is
// not read, so the row hands on the kind and the index only.
uint32_t ModelSpriteEntry(uint8_t* base, uint32_t kind, uint32_t index);
// sub_8211F408 ModelSprite::SetTextures(sprite, table): slot i = table + 4 i.
void ModelSpriteSetTextures(uint8_t* base, uint32_t sprite, uint32_t table);
// sub_8211F430 ModelSprite::Reset(sprite).
void ModelSpriteReset(uint8_t* base, uint32_t sprite);
// sub_82121560 ModelSprite::PlaceHidden(sprite, position): the four words,
// kind 0; shown stays.
void ModelSpritePlaceHidden(uint8_t* base, uint32_t sprite, uint32_t position);

}  // namespace race_overlays
