// The camera passes' surfaces and render targets natively: the 13 render
// targets handed out by index and made again under the device lock, each
// pass's colour and depth surfaces taken or created by its pass number, and
// their release. Each native takes the guest memory base first and 32-bit
// guest addresses, and makes every guest call (the device's, the video
// output's, the title's) through its record of callbacks (cameras/calls.h).
// No device result is checked, as the title checks none.
#pragma once

#include <cstdint>

#include "cameras/calls.h"
#include "kivo/ppc_context.h"

namespace cameras {

// sub_8209F7A8 CameraPasses::RenderTarget(r3 index) -> r3: the texture word
// of the index (target 1 by the mode word: 0 flat, 1 cube, else none), 0
// above 12.
uint32_t RenderTarget(const uint8_t* base, uint32_t index);

// sub_8209FBF0 CameraPasses::MakeRenderTarget(r3 index), with its index-0
// chunk sub_8209FC7C. `frame` is the adapter's 112-byte guest frame; the
// locked device is kept in its word +80 until the unlock clears it.
void MakeRenderTarget(uint8_t* base, uint32_t frame, uint32_t index, const DeviceCalls& calls);

// sub_820A2F40 CameraPass::SetUpSurfaces(r3 pass), with its passes 0-2
// chunk sub_820A2F94. `frame` is the adapter's 544-byte guest frame: the
// device at +80, the depth surface's parameter record at +120, the colour
// surface's at +440.
void SetUpSurfaces(uint8_t* base, uint32_t frame, uint32_t pass, const SurfaceCalls& calls);

// The release of one surface word: `field` is the pass's +576 or +580.
using SurfaceRelease = CallbackRef<void(uint32_t surface, uint32_t field)>;

// sub_820A0C40 CameraPass::ReleaseSurfaces(r3 pass): for passes 3, 4 and
// 10-20 each non-zero surface word released and cleared; true when the pass
// owns its surfaces (false: nothing was touched).
bool ReleaseSurfaces(uint8_t* base, uint32_t pass, SurfaceRelease release);

}  // namespace cameras

namespace hooks {

// sub_8209FBF0 CameraPasses::MakeRenderTarget(r3 index): a 112-byte frame,
// LR 0x8209FC20; r3 = the video output afterwards. Declines (false, nothing
// touched) unless native_video_output, native_graphics_resources and
// native_heap are set and the thread does not keep the title's own heap.
bool CameraPassesMakeRenderTarget(PPCContext& ctx, uint8_t* base);

// sub_820A2F40 CameraPass::SetUpSurfaces(r3 pass): a 544-byte frame, LR
// 0x820A2F48; r3 as the last guest call left it. Declines as
// CameraPassesMakeRenderTarget does.
bool CameraPassSetUpSurfaces(PPCContext& ctx, uint8_t* base);

// sub_820A0C40 CameraPass::ReleaseSurfaces(r3 pass): a 112-byte frame, LR
// 0x820A0C8C; r3 = the pass for a pass that owns no surfaces, else 0, or
// what Resource::Release left when the depth surface was released last.
void CameraPassReleaseSurfaces(PPCContext& ctx, uint8_t* base);

// sub_8209F7A8 CameraPasses::RenderTarget as a draw step: skipped (r3 keeps
// the index) when --debug_hide lists it, else bracketed by the per-frame
// state watch under "draw step part", natively while native_cameras is set.
void RenderTargetStep(PPCContext& ctx, uint8_t* base);

}  // namespace hooks
