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
inline constexpr uint32_t kRingWord = 0x34C8;            // the segment size in bytes
// The command rings' bookkeeping (Device::CreateRingBuffers).
inline constexpr uint32_t kWritePosition = 0x28;          // where the next packet word goes
inline constexpr uint32_t kSegmentEnd = 0x2C;             // the end of the current segment
inline constexpr uint32_t kSegmentLimit = 0x30;           // the last position a packet may start at
inline constexpr uint32_t kSegmentReserve = 0x40;         // bytes kept at a segment's end for its closing packets
inline constexpr uint32_t kPrimaryWritePosition = 0x2A44;
inline constexpr uint32_t kProgressBlock = 0x2A10;        // 0x60 bytes
inline constexpr uint32_t kProgressBlockSize = 0x60;
inline constexpr uint32_t kInterruptRecord = 0x2A14;      // 0x20 bytes
inline constexpr uint32_t kInterruptRecordSize = 0x20;
inline constexpr uint32_t kOwnedPrimaryRing = 0x347C;     // allocated here, 0 when the caller's
inline constexpr uint32_t kOwnedSecondaryRing = 0x3480;
inline constexpr uint32_t kRingPrimary = 0x34B8;          // the primary ring's start
inline constexpr uint32_t kRingPrimarySize = 0x34BC;
inline constexpr uint32_t kRingStart = 0x34C0;            // the secondary ring's start and end
inline constexpr uint32_t kRingEnd = 0x34C4;
inline constexpr uint32_t kSegmentCount = 0x34CC;
inline constexpr uint32_t kSegmentStart = 0x34D0;         // the current segment's start
inline constexpr uint32_t kSegmentIndex = 0x34D4;
inline constexpr uint32_t kRingWordsEnd = 0x34E4;         // +0x34D8 to here cleared
inline constexpr uint32_t kRingEndMarker = 0x0BADF00Du;   // the secondary ring's last word
// Device::Initialize.
inline constexpr uint32_t kCriticalSectionA = 0x34EC;
inline constexpr uint32_t kCriticalSectionB = 0x3508;
inline constexpr uint32_t kModeWord = 0x3B3C;
inline constexpr uint32_t kModeWordValue = 0x00040000u;
inline constexpr uint32_t kVideoWordA = 0x4E28;           // both 0xFFFFFFFF
inline constexpr uint32_t kVideoWordB = 0x4E2C;
inline constexpr uint32_t kTimerFrequency = 0x4E48;       // f32 50,000,000.0
inline constexpr uint32_t kTimerPeriod = 0x4E4C;          // f32 its reciprocal
inline constexpr uint32_t kTimerFrequencyBits = 0x4C3EBC20u;
inline constexpr uint32_t kTimerPeriodBits = 0x32ABCC77u;
inline constexpr uint8_t kInitialisedBit = 1u << 3;       // in kFlags3A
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

// The title's words Device::Initialize reads: the address of the word that
// keeps the current device, and the debug-print switch.
inline constexpr uint32_t kCurrentDeviceWordAddress = 0x820007B0u;
inline constexpr uint32_t kDebugPrintSwitch = 0x829537BCu;

// Device::Initialize (0x822AD298): 1, or 0 when a step fails.
uint32_t Initialize(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t presentation);
// Device::CreateRingBuffers (0x8229F280): 0, or 0x8007000E when a buffer is refused.
uint32_t CreateRingBuffers(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t ring_parameters);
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
