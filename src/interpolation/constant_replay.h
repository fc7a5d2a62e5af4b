// The render thread's replay of shader constant uploads (render command 7).
// A render-only pass records the same uploads as the logic pass before it;
// before the title's executor hands one to the device, the upload's floats in
// guest memory are rewritten with blended values (vertex constant matrices
// the logic pass published as products, the per-object extras c4-c8, and the
// per-object pixel constants), the executor runs, and every word rewritten is
// put back, so the list stays exactly as recorded.
//
// Render thread only. The current-object state lives in ReplayCameras
// (replay_frame_start.h); the pixel constants are blended by the
// PixelConstantBlender (pixel_constants.h).
#pragma once

#include <cstdint>
#include <functional>

#include "interpolation/interpolation_math.h"

namespace interpolation {

// The fields of an upload's flags word.
constexpr uint32_t UploadShader(uint32_t flags) { return flags >> 24; }  // 0 vertex, 1 pixel
constexpr uint32_t UploadKind(uint32_t flags) { return (flags >> 16) & 0xFFu; }  // 1 float constants
constexpr uint32_t UploadFirstRegister(uint32_t flags) { return (flags >> 8) & 0xFFu; }
constexpr uint32_t UploadCount(uint32_t flags) { return flags & 0xFFu; }
constexpr bool IsVertexUpload(uint32_t flags) { return flags < 0x01000000u; }
constexpr bool IsPixelFloatUpload(uint32_t flags) { return (flags & 0xFFFF0000u) == 0x01010000u; }

// The race overlays' draw handler, whose products' uploads are noted in
// ReplayCameras::overlayUploads.
inline constexpr uint32_t kOverlaysDrawHandler = 0x8215E150u;
// A c8 closer than this (metres) to the tick's camera position is taken to
// be that camera's position and replaced by the blended camera's.
inline constexpr float kCameraPositionMatch = 0.05f;

// 16 big-endian floats at a guest address (wrapping at 2^32), and back.
Matrix LoadMatrix(const uint8_t* base, uint32_t address);
void StoreMatrix(uint8_t* base, uint32_t address, const Matrix& matrix);

// One upload of `UploadCount(flags)` registers at guest `data`: rewrites it
// as described above, runs `apply` (the title's executor, with the register
// context unchanged), and writes back every word it rewrote. Called for every
// command 7 of every replayed list, on logic and render-only frames alike.
void BlendState_ReplayConstants(uint8_t* base, uint32_t data, uint32_t flags, const std::function<void()>& apply);

}  // namespace interpolation
