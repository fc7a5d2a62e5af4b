// The device's colour render targets and depth-stencil surface: binding them,
// the surface registers, the multisample register, the default viewport and
// scissor they bring, and the predicated-tiling flag.
#pragma once

#include <cstdint>

namespace graphics::device_state {

// Surface header words the binding reads (offsets from the surface).
inline constexpr uint32_t kSurfaceInfoWord = 0x18;    // register 0x2000's value; bits 16-17 the sample count
inline constexpr uint32_t kSurfaceColorWord = 0x1C;   // colour or depth information; bits 16-19 a colour format
inline constexpr uint32_t kSurfaceDepthWord = 0x20;   // register 0x2203's value for a depth surface

// The title's default viewport (24 bytes) and scissor rectangle (16 bytes).
inline constexpr uint32_t kDefaultViewport = 0x82013600u;
inline constexpr uint32_t kDefaultScissorRect = 0x82013618u;

// Bits of the tiling flags byte (kTilingFlag) and of the two depth bytes.
inline constexpr uint8_t kTilingActive = 0x02;
inline constexpr uint8_t kTilingDisabled = 0x08;
inline constexpr uint8_t kTilingAlways = 0x10;
inline constexpr uint8_t kTilingWhenRecorded = 0x20;
inline constexpr uint8_t kDepthSurfaceBit = 0x40;  // in kDepthFlag0 and kDepthFlag1
inline constexpr uint32_t kTilingByte0 = 0x2E59;   // both 0 lets tiling run without kDepthFlag1's bit
inline constexpr uint32_t kTilingByte1 = 0x2E9B;

// Device::SetRenderTarget_External (0x822A4340): runs SetRenderTarget.
void SetRenderTargetExternal(uint8_t* base, uint32_t device, uint32_t index, uint32_t surface);
// Device::SetRenderTarget (0x822A3D30): binds colour target `index`.
void SetRenderTarget(uint8_t* base, uint32_t device, uint32_t index, uint32_t surface);
// Device::SetDepthStencilSurface (0x822A4060).
void SetDepthStencilSurface(uint8_t* base, uint32_t device, uint32_t surface);
// Device::SetSurfaceInfo (0x822A3C88): registers 0x2000 and 0x2301 from the
// surface, then the default scissor rectangle and viewport.
void SetSurfaceInfo(uint8_t* base, uint32_t device, uint32_t surface);
// Recomputes the predicated-tiling bit of the tiling flags byte.
void UpdatePredicatedTiling(uint8_t* base, uint32_t device);
// sub_8229B7D8: bits 12-13 of the register 0xF01 image = value & 3.
void SetRegisterF01Bits(uint8_t* base, uint32_t device, uint32_t value);

// True when tiling may use the recorded targets: the flags byte says always,
// or says when recorded and every target and the depth surface is 0 or its
// recorded copy.
bool TilingTargetsMatch(const uint8_t* base, uint32_t device, uint8_t flags);

}  // namespace graphics::device_state
