// The resolve command's records (command 25): 68 big-endian bytes each, one
// after another, and what a resolve takes from one. Also the destination
// texture's fetch constant as the resolves hand it to the texture cache.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "graphics/texture_cache/texture_fetch.h"

namespace native {

inline constexpr uint32_t kResolvePresence = 0;
inline constexpr uint32_t kResolveFlags = 4;
inline constexpr uint32_t kResolveRect = 8;          // x1, y1, x2, y2, signed; x2 and y2 exclusive
inline constexpr uint32_t kResolveDestination = 24;  // the destination texture object
inline constexpr uint32_t kResolvePoint = 28;        // x, y, signed
inline constexpr uint32_t kResolveLevel = 36;
inline constexpr uint32_t kResolveSlice = 40;  // slice or face
inline constexpr uint32_t kResolveColor = 44;  // four unsigned bytes
inline constexpr uint32_t kResolveDepth = 48;  // f32
inline constexpr uint32_t kResolveStencil = 52;
inline constexpr uint32_t kResolveUnread = 56;  // 12 bytes
inline constexpr uint32_t kResolveRecordSize = 68;
static_assert(kResolveUnread + 12 == kResolveRecordSize);

// Presence bits.
inline constexpr uint32_t kResolveHasRect = 0x1;
inline constexpr uint32_t kResolveHasDestination = 0x2;
inline constexpr uint32_t kResolveHasPoint = 0x4;
inline constexpr uint32_t kResolveHasColor = 0x8;

// Resolve flags.
inline constexpr uint32_t kResolveTargetIndex = 0x3;  // the colour source's render target
inline constexpr uint32_t kResolveFromDepth = 0x4;
inline constexpr uint32_t kResolveClearColor = 0x100;
inline constexpr uint32_t kResolveClearDepth = 0x200;
inline constexpr uint32_t kResolveUnknownFlags = 0x3FFFCF8;
inline constexpr uint32_t kResolveBiasShift = 26;  // bits 26-31: a signed exponent bias

// The fetch constant's place in a texture object.
inline constexpr uint32_t kTextureObjectFetch = 28;

struct ResolveRequest {
    uint32_t flags = 0;
    std::optional<std::array<int32_t, 4>> rect;
    uint32_t destination = 0;  // 0: none
    std::optional<std::array<int32_t, 2>> point;
    bool level_or_slice = false;   // a destination level or slice other than 0
    std::array<float, 4> color{};  // each byte / 255 in the record's order; zero when absent
    float clear_depth = 0.0f;
    uint32_t clear_stencil = 0;
};

// Record `index` of the array at `records` (addresses wrap at 2^32).
ResolveRequest ReadResolveRecord(const uint8_t* base, uint32_t records, uint32_t index);

// A base-address word of a fetch constant (words 1 and 5) in physical form:
// bits 29-31 cleared, one page further on from the 0xE0000000 view up.
uint32_t PhysicalFetchWord(uint32_t word);

// The six fetch words of the texture object at `texture`, words 1 and 5 in
// physical form.
TextureFetch ReadDestinationFetch(const uint8_t* base, uint32_t texture);

// 2 to the power of the flags' exponent bias (-32 to 31).
float ResolveBiasScale(uint32_t flags);

}  // namespace native
