// The device set-up patches: the title's device creation, frame buffers,
// display mode, swap and the movie renderer's set-up on the host, in the
// title's order with its values, without the kernel's video calls and with
// the fixed 1280 x 720 answers where the kernel's went. They always replace
// the guest functions (no switch of their own); inner calls go native where
// their area's switches allow.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace graphics::video_output {

// Device words the patches write.
namespace setup {
inline constexpr uint32_t kPresentationCopy = 0x3384;    // 124 bytes
inline constexpr uint32_t kFrontBufferFormat = 0x33C4;   // inside the copy
inline constexpr uint32_t kDepthSurface = 0x3470;
inline constexpr uint32_t kFrontBufferTexture = 0x3474;
inline constexpr uint32_t kBackBufferSurface = 0x3478;
inline constexpr uint32_t kFrontBufferHeader = 0x3484;   // 52 bytes
inline constexpr uint32_t kFrontBufferHeaderSize = 52;
inline constexpr uint32_t kFenceAtSwap = 0x34E4;
inline constexpr uint32_t kFenceBeforeSwap = 0x34E8;
inline constexpr uint32_t kSwapWords = 0x3400;           // 14 words
inline constexpr uint32_t kSwapWordCount = 14;
inline constexpr uint32_t kRingWord = 0x34C8;
inline constexpr uint32_t kDisplayWidth = 0x4E14;
inline constexpr uint32_t kDisplayHeight = 0x4E18;
inline constexpr uint32_t kDisplayWidth2 = 0x4E1C;
inline constexpr uint32_t kDisplayWord = 0x4E20;
inline constexpr uint32_t kFlags39 = 0x2A39;  // bit 4: apply the display mode at the next swap; bit 5
inline constexpr uint32_t kFlags3A = 0x2A3A;  // bit 5: clear the swap words
inline constexpr uint32_t kFlags3B = 0x2A3B;  // bit 7
inline constexpr uint8_t kApplyModeBit = 1u << 4;
inline constexpr uint8_t kSwapBusyBit = 1u << 5;
inline constexpr uint8_t kClearSwapWordsBit = 1u << 5;
inline constexpr uint8_t kFlags3BBit = 1u << 7;
}  // namespace setup

// VideoOutput::CreateDevice (0x8258D568): r3 = vo, r6 = the requested
// presentation interval; the device or 0.
uint32_t CreateDevice(PPCContext& ctx, uint8_t* base, uint32_t video_output, uint32_t requested_interval);
// Device::CreateFrameBuffers (0x822ACE00): 1, or 0 when a buffer is refused.
uint32_t CreateFrameBuffers(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t presentation);
// Device::ApplyDisplayMode (0x822AD0B0).
void ApplyDisplayMode(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t presentation, uint32_t apply);
// Device::Swap (0x822A08A0): r5 is not read.
void Swap(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t front_buffer);
// MovieRenderer::Create (0x82482B18): the renderer's result, or 0x8007000E.
uint32_t CreateMovieRenderer(PPCContext& ctx, uint8_t* base, uint32_t renderer);

}  // namespace graphics::video_output
