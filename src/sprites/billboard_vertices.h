// The light glows' billboard quads: four vertices per light that passes its
// brightness, distance and facing tests, written into the current half of the
// vertex ring, and the vertex declaration and inline draw commands that draw
// them. The command slots are reserved through the slot allocator only; the
// builder never holds the command list.
#pragma once

#include <cstdint>

#include "sprites/slot_allocator.h"

namespace sprites {

// sub_8209C6E0 Billboards::BuildVertices(r3 view, r4 list, r5 material) -> r3
// the vertices drawn. The list is reached only through `slots`. Called with
// flush-to-zero and denormals-are-zero clear (the scalar mode); the distance
// and facing tests run with both set, and the mode is as it was on return.
uint32_t BuildBillboardVertices(uint8_t* base, uint32_t view, uint32_t material, const SlotAllocator& slots);

// The colour word of a light: each component converted toward zero to a
// 64-bit integer as the guest's conversion gives it, cut to its low 32 bits,
// packed ((G | R << 8 | A << 16) << 8) | B.
uint32_t PackBillboardColour(float red, float green, float blue, float alpha);

}  // namespace sprites
