// The library's indexed draw in exclusive mode: the renderer draws from the
// register shadow, so the draw's packet writing is skipped and only the
// device's bookkeeping is left as the library would have left it.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace native {

// The device's word at +0x2D40: the boolean and loop constants' state.
inline constexpr uint32_t kConstantState = 0x2D40;
inline constexpr uint32_t kPixelShader = 0x3090;
inline constexpr uint32_t kShaderObjectLoaded = 8;  // cleared before a shader load
inline constexpr uint32_t kShaderLoad = 0x822AED18u;
inline constexpr uint32_t kPredicatedDrawBit = 2;   // of the flags byte at +0x2A38

// r3 = the device; the rest as the library's indexed draw takes them.
void DrawPackets_IndexedDraw(PPCContext& ctx, uint8_t* base);

}  // namespace native
