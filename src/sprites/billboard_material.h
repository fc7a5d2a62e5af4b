// The light glows' material as the light drawing fills it on its stack for
// each light list: its set-up and its lights.
#pragma once

#include <cstdint>

namespace sprites {

// sub_8209F5A0 BillboardMaterial::Init(r3 material): kind 1, depth mode 1,
// the reserved words, texture, light count and lights 0; +20 to +31 are left.
void InitBillboardMaterial(uint8_t* base, uint32_t material);

// sub_8209F5C8 BillboardMaterial::SetLights(r3 material, r4 count, r5 lights):
// a count of 0 leaves the material as it was.
void SetBillboardLights(uint8_t* base, uint32_t material, uint32_t count, uint32_t lights);

}  // namespace sprites
