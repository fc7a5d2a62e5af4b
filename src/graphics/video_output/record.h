// The engine's video output record in guest memory, the program-wide words
// its vertical-blank count lives in, and the few device words it touches.
// Offsets in bytes; every word big-endian.
#pragma once

#include <cstdint>

namespace graphics::video_output {

namespace record {
inline constexpr uint32_t kTable = 0;                // u32: the class's table
inline constexpr uint32_t kPresentation = 16;        // 124 bytes: the device's presentation parameters
inline constexpr uint32_t kPresentationSize = 124;
inline constexpr uint32_t kDevice = 140;             // u32: the device, 0 before creation
inline constexpr uint32_t kCleared144 = 144;
inline constexpr uint32_t kCleared148 = 148;
inline constexpr uint32_t kVideoMode = 152;          // 48 bytes
inline constexpr uint32_t kVideoModeSize = 48;
inline constexpr uint32_t kSafeLeft = 208;           // i32 x 4: the title-safe rectangle
inline constexpr uint32_t kSafeTop = 212;
inline constexpr uint32_t kSafeWidth = 216;
inline constexpr uint32_t kSafeHeight = 220;
inline constexpr uint32_t kDeviceLock = 224;         // the engine's semaphore, 40 bytes
inline constexpr uint32_t kFlagBytes = 264;          // u8 x 4: 0, 0, 0, 0xFF after construction
inline constexpr uint32_t kFrontIndex = 268;         // u32: 0 or 1
inline constexpr uint32_t kFrontBuffers = 272;       // u32 x 2: the front-buffer textures
inline constexpr uint32_t kCleared280 = 280;         // u32 x 3
inline constexpr uint32_t kClearedByte292 = 292;     // u8
inline constexpr uint32_t kWidth = 296;              // u32: the back buffer's width after creation
inline constexpr uint32_t kHeight = 300;
inline constexpr uint32_t kSwapInterval = 304;       // u32: vertical blanks per present, 0 to 3
inline constexpr uint32_t kSize = 308;

inline constexpr uint32_t kClassTable = 0x8206CAF8u;
inline constexpr uint8_t kLastFlagByte = 0xFF;
}  // namespace record

static_assert(record::kPresentation + record::kPresentationSize == record::kDevice);
static_assert(record::kVideoMode + record::kVideoModeSize + 8 == record::kSafeLeft);
static_assert(record::kDeviceLock + 40 == record::kFlagBytes);
static_assert(record::kSwapInterval + 4 == record::kSize);

// The presentation parameters, from their start (+16 of the record).
namespace presentation {
inline constexpr uint32_t kWidth = 0;
inline constexpr uint32_t kHeight = 4;
inline constexpr uint32_t kBackBufferFormat = 8;
inline constexpr uint32_t kBackBufferCount = 12;
inline constexpr uint32_t kMultisampleType = 16;
inline constexpr uint32_t kSwapEffect = 24;
inline constexpr uint32_t kAutoDepthStencil = 36;
inline constexpr uint32_t kDepthStencilFormat = 40;
inline constexpr uint32_t kNoBackBuffer = 56;        // non-zero: no back buffer to create
inline constexpr uint32_t kPresentationInterval = 52;
inline constexpr uint32_t kNoFrontBuffer = 60;       // non-zero: no front buffer to create
inline constexpr uint32_t kFrontBufferFormat = 64;
inline constexpr uint32_t kDisplayWord = 68;
inline constexpr uint32_t kRingFlags = 72;           // 24 bytes of ring parameters from here
inline constexpr uint32_t kPrimaryRingSize = 76;
inline constexpr uint32_t kPrimaryRing = 80;
inline constexpr uint32_t kSecondaryRingSize = 84;
inline constexpr uint32_t kSecondaryRing = 88;
inline constexpr uint32_t kRingSegments = 92;

// The values the video output creates its device with.
inline constexpr uint32_t kScreenWidth = 1280;
inline constexpr uint32_t kScreenHeight = 720;
inline constexpr uint32_t kBackBufferFormatValue = 0x18280186u;
inline constexpr uint32_t kDepthStencilFormatValue = 0x1A220197u;
inline constexpr uint32_t kImmediateInterval = 0x80000000u;
inline constexpr uint32_t kPrimaryRingBytes = 0x10000u;
inline constexpr uint32_t kSecondaryRingBytes = 0x100000u;
inline constexpr uint32_t kRingSegmentCount = 256;
}  // namespace presentation

// Program-wide words.
inline constexpr uint32_t kVerticalBlankTotal = 0x8296BD2Cu;   // u32: every vertical blank since start-up
inline constexpr uint32_t kFrameVerticalBlanks = 0x8296BD30u;  // u32: since the last frame begin
inline constexpr uint32_t kVerticalBlankEvent = 0x8296BD34u;   // the engine's event word

// Device words this area reads or writes.
namespace device {
inline constexpr uint32_t kReferenceCount = 52;
inline constexpr uint32_t kOwnerThread = 0x2A08;      // u32: the holder's guest thread id, 0 when none
inline constexpr uint32_t kVerticalBlankCallback = 0x3B28;
}  // namespace device

// The front-buffer textures the video output creates.
inline constexpr uint32_t kFrontBufferFormat = 0x28280106u;
inline constexpr uint32_t kFrontBufferType = 3;

}  // namespace graphics::video_output
