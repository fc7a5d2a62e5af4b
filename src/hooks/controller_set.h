// The controller set's update as the title has it, without its poll of the
// system notification queue: the save-game object's tick (SaveGame::Tick),
// its entries the object's four save slots.
#pragma once

#include <cstdint>

namespace hooks::controller_set {

inline constexpr uint32_t kUpdate = 0x820A4610;
inline constexpr uint32_t kFrame = 144;
inline constexpr uint32_t kReturn = kUpdate + 4;

// The set.
inline constexpr uint32_t kSource = 12;       // u32: the players object, whose second virtual gives the player list
inline constexpr uint32_t kEntries = 44;      // u32: the first save slot
inline constexpr uint32_t kEntryCount = 48;   // u32: the number of slots, 4
inline constexpr uint32_t kActive = 56;       // u32: the notification listener handle; 0 skips the update
inline constexpr uint32_t kStateTable = 76;   // u32 function addresses: the ten state handlers, by state
// An entry (1,000 bytes).
inline constexpr uint32_t kEntrySize = 1000;
inline constexpr uint32_t kEntryStatus = 956;  // the slot's pad: 0-3, anything else no user
inline constexpr uint32_t kEntryState = 988;   // the slot's state 0-9
// The device, the select, list, save and load requests, the contents found
// and the state; the delete and acknowledge requests stay.
inline constexpr uint32_t kClearedWords[] = {36, 960, 964, 968, 972, 984, 988};
inline constexpr uint32_t kStatusConnected = 3;  // a pad above it, taken unsigned, is no user
inline constexpr int32_t kCheckFailed = 4;       // a slot in state 4 or less is reset (SaveGame::StateOf)

// Virtual-table slots, four bytes each.
inline constexpr uint32_t kSourceReaderSlot = 1;  // of the source object
inline constexpr uint32_t kReaderStatusSlot = 2;  // of the reader
inline constexpr uint32_t kSetCheckSlot = 7;      // of the set: SaveGame::StateOf

}  // namespace hooks::controller_set
