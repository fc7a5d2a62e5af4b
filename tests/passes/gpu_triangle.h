// The guest side of one indexed triangle for the draws on the software
// device: the title's device record with a 1280 x 720 8_8_8_8 colour target,
// the two shaders' objects and microcode, 16-bit indices 0, 1, 2, a triangle
// pointing up in the middle of clip space, and one triangle-list item of
// the indexed-draw command at kTriangleItems. The registers are the caller's
// (WriteDrawRegisters, then WriteShadowRegisters).
#pragma once

#include <cstdint>
#include <vector>

#include "support/guest_image.h"

namespace passes_test {

inline constexpr uint32_t kTriangleItems = test_support::kScratch + 0x40000u;

void WriteTriangleDraw(uint8_t* base, const std::vector<uint8_t>& vertex_microcode,
                       const std::vector<uint8_t>& pixel_microcode);

}  // namespace passes_test
