// The front buffer's size as the front-buffer resolve records it: from the
// texture's fetch constant, 1 x 1 without a texture.
#pragma once

#include <cstdint>

#include "graphics/renderer_layout/extent.h"

namespace native {

// The texture object's fetch constant words 1 and 2.
inline constexpr uint32_t kTextureFetchWord1 = 32;  // bits 0-5 the format
inline constexpr uint32_t kTextureFetchWord2 = 36;  // bits 0-12 width - 1, 13-25 height - 1

Extent FrontBufferSize(const uint8_t* base, uint32_t texture);
uint32_t FrontBufferFormat(const uint8_t* base, uint32_t texture);

}  // namespace native
