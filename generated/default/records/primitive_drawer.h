// The primitive drawer's record, its program-wide shader table, the title
// image's data it is built from, and the clear-values record.
#pragma once

#include <cstdint>

namespace primitive_drawer {

// PrimitiveDrawer (8 bytes).
inline constexpr uint32_t kVtable = 0;
inline constexpr uint32_t kCell = 4;  // a 4-byte block whose word is the declaration
inline constexpr uint32_t kDrawerSize = 8;
inline constexpr uint32_t kCellSize = 4;
inline constexpr uint32_t kTable = 0x820721D4u;  // the class's table in the title's image
static_assert(kCell + 4 == kDrawerSize);

// Shader entries {source address, source length, created shader}.
inline constexpr uint32_t kEntrySource = 0;
inline constexpr uint32_t kEntryLength = 4;
inline constexpr uint32_t kEntryShader = 8;
inline constexpr uint32_t kEntrySize = 12;
inline constexpr uint32_t kVertexShaders = 2;
inline constexpr uint32_t kPixelShaders = 5;
inline constexpr uint32_t kVertexEntries = 0x82970F2Cu;
inline constexpr uint32_t kPixelEntries = 0x82970F44u;
inline constexpr uint32_t kVertexShaderWords = kVertexEntries + kEntryShader;
inline constexpr uint32_t kPixelShaderWords = kPixelEntries + kEntryShader;
static_assert(kVertexEntries + kVertexShaders * kEntrySize == kPixelEntries);
static_assert(kVertexShaderWords == 0x82970F34u && kPixelShaderWords == 0x82970F4Cu);

// Strings and the element array of the title's image.
inline constexpr uint32_t kFunctionName = 0x82001BCCu;
inline constexpr uint32_t kVertexProfile = 0x82001BD4u;
inline constexpr uint32_t kPixelProfile = 0x82001BC4u;
inline constexpr uint32_t kElementArray = 0x8266B2ECu;

// Inline draws.
inline constexpr uint32_t kStride = 24;
inline constexpr uint32_t kIndexFormat16 = 1;
inline constexpr uint32_t kIndexFormat32 = 6;

// The drawer's table slots the replay calls.
inline constexpr uint32_t kSetShadersSlot = 2;
inline constexpr uint32_t kDrawSlot = 3;
inline constexpr uint32_t kDrawIndexedSlot = 4;

// ClearValues (12 bytes): the clear depth, then two zero words.
inline constexpr uint32_t kClearDepth = 0;
inline constexpr uint32_t kClearSecond = 4;
inline constexpr uint32_t kClearThird = 8;
inline constexpr uint32_t kClearValuesSize = 12;
inline constexpr uint32_t kClearDepthWord = 0x82000A34u;  // a float of the title's image
static_assert(kClearThird + 4 == kClearValuesSize);

// PtrVector: the most elements an array may have.
inline constexpr uint32_t kMostElements = 0x3FFFFFFFu;

}  // namespace primitive_drawer
