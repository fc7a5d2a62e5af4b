// The GPU registers the draw-state utilities read, by register number, and
// the clearing of a register file.
#pragma once

#include <bit>
#include <cstdint>

#include "native/rariv_register_file.h"

namespace native::draw_state {

using kivo::graphics::RegisterFile;

// A register that holds a float, by its bits.
inline float FloatOf(const RegisterFile& registers, uint32_t reg) { return std::bit_cast<float>(registers[reg]); }

// Colour target 0 to 3 information (bits 16-19: the colour format).
inline constexpr uint32_t kColorInfo[4] = {0x2001, 0x2003, 0x2004, 0x2005};
inline constexpr uint32_t kDepthInfo = 0x2002;       // bit 16: 24-bit float depth
inline constexpr uint32_t kWindowOffset = 0x2080;    // x bits 0-14, y bits 16-30, signed
inline constexpr uint32_t kColorWriteMask = 0x2104;  // 4 bits a target
inline constexpr uint32_t kViewportXScale = 0x210F;  // then x offset, y scale, y offset, z scale, z offset
inline constexpr uint32_t kViewportXOffset = 0x2110;
inline constexpr uint32_t kViewportYScale = 0x2111;
inline constexpr uint32_t kViewportYOffset = 0x2112;
inline constexpr uint32_t kViewportZScale = 0x2113;
inline constexpr uint32_t kViewportZOffset = 0x2114;
inline constexpr uint32_t kDepthControl = 0x2200;
inline constexpr uint32_t kClipControl = 0x2204;
inline constexpr uint32_t kPolygonMode = 0x2205;
inline constexpr uint32_t kViewportEnables = 0x2206;
inline constexpr uint32_t kEdramMode = 0x2208;
inline constexpr uint32_t kVertexControl = 0x2302;
inline constexpr uint32_t kFrontOffsetScale = 0x2380;  // then front offset, back scale, back offset
inline constexpr uint32_t kFrontOffset = 0x2381;
inline constexpr uint32_t kBackOffsetScale = 0x2382;
inline constexpr uint32_t kBackOffset = 0x2383;

// Clip control bits.
inline constexpr uint32_t kClipDisabled = 1u << 16;
inline constexpr uint32_t kDepthClipZeroToOne = 1u << 19;

// Polygon mode bits.
inline constexpr uint32_t kCullFront = 1u << 0;
inline constexpr uint32_t kCullBack = 1u << 1;
inline constexpr uint32_t kFrontOffsetEnable = 1u << 11;
inline constexpr uint32_t kBackOffsetEnable = 1u << 12;
inline constexpr uint32_t kPointLineOffsetEnable = 1u << 13;
inline constexpr uint32_t kWindowOffsetEnable = 1u << 16;

// EDRAM modes (bits 0-2 of kEdramMode).
inline constexpr uint32_t kEdramColorDepth = 4;
inline constexpr uint32_t kEdramDepthOnly = 5;

// Sets every word of the file to 0.
void ClearRegisterFile(RegisterFile& registers);

}  // namespace native::draw_state
