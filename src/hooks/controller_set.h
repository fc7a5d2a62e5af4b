// The controller set's update as the title has it, without its poll of the
// system notification queue.
#pragma once

#include <cstdint>

namespace hooks::controller_set {

inline constexpr uint32_t kUpdate = 0x820A4610;
inline constexpr uint32_t kFrame = 144;
inline constexpr uint32_t kReturn = kUpdate + 4;

// The set.
inline constexpr uint32_t kSource = 12;       // u32: the object whose second virtual gives the reader
inline constexpr uint32_t kEntries = 44;      // u32: the first entry
inline constexpr uint32_t kEntryCount = 48;   // u32
inline constexpr uint32_t kActive = 56;       // u32: 0 skips the update
inline constexpr uint32_t kStateTable = 76;   // u32 function addresses, by state
// An entry (1,000 bytes).
inline constexpr uint32_t kEntrySize = 1000;
inline constexpr uint32_t kEntryStatus = 956;
inline constexpr uint32_t kEntryState = 988;
inline constexpr uint32_t kClearedWords[] = {36, 960, 964, 968, 972, 984, 988};
inline constexpr uint32_t kStatusConnected = 3;  // above it (unsigned) the set checks the entry
inline constexpr int32_t kCheckFailed = 4;       // at most it clears the entry

// Virtual-table slots, four bytes each.
inline constexpr uint32_t kSourceReaderSlot = 1;  // of the source object
inline constexpr uint32_t kReaderStatusSlot = 2;  // of the reader
inline constexpr uint32_t kSetCheckSlot = 7;      // of the set

}  // namespace hooks::controller_set
