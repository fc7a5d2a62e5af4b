// The save status queries: their guest addresses, the player-to-pad words,
// the save buffers block, the system save's strings and sizes, and the
// answers they share.
#pragma once

#include <cstdint>

namespace save_status {

inline constexpr uint32_t kAllocBuffers = 0x8228F6B0u;
inline constexpr uint32_t kSlotOfPad = 0x8228F780u;
inline constexpr uint32_t kPlayerName = 0x8228F7D0u;
inline constexpr uint32_t kFreeReplayEntries = 0x8228F7E8u;
inline constexpr uint32_t kFreeBuffers = 0x8228F8F8u;
inline constexpr uint32_t kCall4 = 0x8228F9B0u;
inline constexpr uint32_t kDeviceState = 0x8228F9E8u;
inline constexpr uint32_t kCall44 = 0x8228FA20u;
inline constexpr uint32_t kCall48 = 0x8228FA58u;
inline constexpr uint32_t kCall8 = 0x8228FA90u;
inline constexpr uint32_t kCall32 = 0x8228FAC8u;
inline constexpr uint32_t kSaveSystemData = 0x8228FB00u;
inline constexpr uint32_t kLoadSystemData = 0x8228FBC0u;
inline constexpr uint32_t kCheckRoom = 0x8228FC50u;
inline constexpr uint32_t kFindSystemSave = 0x8228FD50u;
inline constexpr uint32_t kCheckRoomForImage = 0x82290040u;

// The pad (0-3) of players 0-3.
inline constexpr uint32_t kPlayerPads = 0x826BABA4u;

// The save buffers block, 24 bytes, its address at 0x828161F0 (0 absent).
namespace buffers {
inline constexpr uint32_t kPointer = 0x828161F0u;
inline constexpr uint32_t kSize = 24;
inline constexpr uint32_t kLoad = 0;        // the system save's load buffer
inline constexpr uint32_t kImage = 4;       // one save image
inline constexpr uint32_t kDescriptor = 8;  // one replay descriptor
inline constexpr uint32_t kDescriptors = 12;
inline constexpr uint32_t kNames = 16;
inline constexpr uint32_t kCount = 20;
inline constexpr uint32_t kLoadBytes = 129400, kImageBytes = 1296624, kDescriptorBytes = 36;
}  // namespace buffers

// The platform's page allocation and release, and their words.
inline constexpr uint32_t kVirtualAlloc = 0x82295398u;
inline constexpr uint32_t kVirtualFree = 0x82295330u;
inline constexpr uint32_t kCommit = 0x1000, kReadWrite = 4, kRelease = 0x8000;

// What the system save uses.
inline constexpr uint32_t kSaveDataOf = 0x82105620u;
inline constexpr uint32_t kUpdatePlayTime = 0x82112838u;
inline constexpr uint32_t kLocalTime = 0x822968B8u;
inline constexpr uint32_t kSwprintf = 0x8210A490u;
inline constexpr uint32_t kUserName = 0x82295020u;
inline constexpr uint32_t kUserNameCharacters = 16;
inline constexpr uint32_t kDisplayFormat = 0x82011EDCu;   // wide
inline constexpr uint32_t kDisplayTitle = 0x82011F0Cu;    // wide
inline constexpr uint32_t kLoadDisplayName = 0x82011F20u;  // wide
inline constexpr uint32_t kDisplayUnits = 256;             // the display name's stack buffer
// The local time record's 16-bit fields.
namespace time {
inline constexpr uint32_t kSize = 16;
inline constexpr uint32_t kYear = 0, kMonth = 2, kDay = 6, kHour = 8, kMinute = 10;
}  // namespace time

// The answers.
namespace answer {
inline constexpr uint32_t kRoom = 0, kAlreadySaved = 1, kNoRoom = 2;
inline constexpr uint32_t kResultWaits = 3, kNotReady = 4;
inline constexpr uint32_t kNotFound = 3, kFoundGood = 7, kFoundDamaged = 8;
}  // namespace answer
inline constexpr uint32_t kResultState = 2, kReadyState = 3;

}  // namespace save_status
