// The marker's natives outside its draw: construction, reset, the tick's age
// count, Set, the texture entries and the reference position. Each writes
// the guest words its translated function writes, with guest addresses
// formed in 32 bits as the guest forms them, and logs its first call.
#pragma once

#include <cstdint>

namespace race_overlays {

// sub_8212D620 Marker::Marker(marker): the Overlay base, the class table,
// ONE's word into the w of the six vectors.
void MarkerConstruct(uint8_t* base, uint32_t marker);
// sub_8212CC38 Marker::Reset(marker): the six vectors the origin, the colour
// 0 with the alpha word 1, inactive, size and alpha ZERO, age and texture
// index 0, world mode. Moves words only.
void MarkerReset(uint8_t* base, uint32_t marker);
// sub_8212CBE0 Marker::Update(marker): while active, age + 1, 0 when the sum
// is negative.
void MarkerUpdate(uint8_t* base, uint32_t marker);
// sub_8212CCE0 Marker::Set(marker, position, size input f, word, texture
// index) -> 1 (the adapter's r3): the position and the word; world mode with
// the settings' size when ZERO equals f (a NaN does not), else screen mode
// with single(-single(f a - ONE) Hs + Ls) clamped (below Ls ZERO, above Hs
// Hs); the index, 0 from 4 up; on the first set after a reset, active, the
// settings' alpha and age, the colour 255 and the alpha word. Called in the
// scalar mode.
void MarkerSet(uint8_t* base, uint32_t marker, uint32_t position, double size_input, uint32_t word, uint32_t index);
// sub_8212CC10 Marker::SetTextures(marker, first): the address of the
// texture table's first entry and the next three, 4 apart.
void MarkerSetTextures(uint8_t* base, uint32_t marker, uint32_t first);
// sub_8212CE18 Marker::SetCameraPosition(marker, position): its four words
// into the reference position.
void MarkerSetCameraPosition(uint8_t* base, uint32_t marker, uint32_t position);

}  // namespace race_overlays
