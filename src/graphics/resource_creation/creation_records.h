// The header words that resource creation fills beyond the common resource
// header: a vertex or index buffer's data and length words, an EDRAM
// surface's words, and the surface parameters a caller may pass.
#pragma once

#include <cstdint>

#include "graphics/resources/resource_header.h"

namespace graphics {

namespace buffer_header {
inline constexpr uint32_t kData = 24;    // vertex buffer: data | 3
inline constexpr uint32_t kLength = 28;  // vertex buffer: 0x10000002 | length; index buffer: length
inline constexpr uint32_t kSize = 32;
}  // namespace buffer_header
static_assert(buffer_header::kData == resource_header::kSize);

// An EDRAM surface (a texture level shares +24 and +28 of the layout with
// surface_header::kParentTexture and kLevelAndFace).
namespace edram_surface {
inline constexpr uint32_t kSurfaceInfo = 24;
inline constexpr uint32_t kTileInfo = 28;  // bits 0-11 the base tile
inline constexpr uint32_t kHierarchicalDepth = 32;
inline constexpr uint32_t kSizeWord = 36;
inline constexpr uint32_t kFormat = 40;
inline constexpr uint32_t kEdramSize = 44;
inline constexpr uint32_t kSize = 48;
}  // namespace edram_surface
static_assert(edram_surface::kSize == surface_header::kSize);

// The three words a caller of Device::CreateSurface may pass.
namespace surface_params {
inline constexpr uint32_t kBaseTile = 0;
inline constexpr uint32_t kHierarchicalDepthBase = 4;
inline constexpr uint32_t kExponentBias = 8;
}  // namespace surface_params

inline constexpr uint32_t kCommonCreated = 1u << 20;
inline constexpr uint32_t kCommonNoCpuCache = 1u << 21;  // usage bit 2: the data bypasses the cache
inline constexpr uint32_t kCommonEdramAllocated = 1u << 31;
inline constexpr uint32_t kLockCountStep = 0x100;  // Common bits 8-11
inline constexpr uint32_t kEmptyFlush = 0xFFFF0000u;
inline constexpr uint32_t kEdramTileBytes = 5120;
inline constexpr uint32_t kEdramTiles = 2048;

}  // namespace graphics
