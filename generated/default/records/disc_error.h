// The disc error path's guest records: the error screen object, the thread
// record its error path starts, and the calls the screen's thread makes.
#pragma once

#include <cstdint>

namespace disc_error {

// The error screen object (8 bytes used): its table (slot 1 the thread body)
// and the game component, or 0 outside the game systems' life.
inline constexpr uint32_t kScreen = 0x82600340u;
inline constexpr uint32_t kScreenTable = 0;
inline constexpr uint32_t kScreenComponent = 4;
inline constexpr uint32_t kScreenSize = 8;
static_assert(kScreenComponent + 4 == kScreenSize);

// How the thread reaches the video output: the component's slot 7, then the
// answer's slot 3.
inline constexpr uint32_t kComponentSlotVideo = 7;
inline constexpr uint32_t kVideoSlotOutput = 3;

// ShowError's frame: the engine thread record (20 bytes) at r1 + 80, the
// hardware thread and priority index words at r1 + 104 and r1 + 108.
inline constexpr uint32_t kShowErrorFrame = 128;
inline constexpr uint32_t kThreadRecord = 80;
inline constexpr uint32_t kThreadRecordSize = 20;
inline constexpr uint32_t kHardwareThreadWord = 104;
inline constexpr uint32_t kPriorityWord = 108;
static_assert(kThreadRecord + kThreadRecordSize <= kHardwareThreadWord);

// The platform's calls, by their import thunks.
inline constexpr uint32_t kShowDirtyDiscErrorUi = 0x825DB5A4u;
inline constexpr uint32_t kLoaderLaunchTitle = 0x825DB634u;

// Device::Clear and the black frame it clears: no rectangles, flags 0x3F
// (every target, depth and stencil), opaque black, depth the title's float
// word at 0x82000A34.
inline constexpr uint32_t kDeviceClear = 0x822A04F8u;
inline constexpr uint32_t kClearFlags = 0x3F;
inline constexpr uint32_t kClearColour = 0xFF000000u;
inline constexpr uint32_t kClearDepth = 0x82000A34u;
inline constexpr uint32_t kPresentInterval = 1;

}  // namespace disc_error
