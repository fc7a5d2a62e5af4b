// The pause menu's settings block and the in-race dialog's three records.
// The settings block (160 bytes, its address at 0x826D84D4) holds the nine
// option values three times over (in force, edited, defaults) beside the
// menu's own words; save slot 0's option area holds the same values as four
// switch words, two level bytes and three adjustment bytes. The dialog's
// question list, screen switch record and status live at 0x826D84F4..FC.
#pragma once

#include <atomic>
#include <cstdint>

#include <fmt/format.h>

#include "base/log.h"

namespace race_dialog {

namespace settings {
inline constexpr uint32_t kPointer = 0x826D84D4u;  // the block's address
inline constexpr uint32_t kSize = 160;
// In force: four switches, two levels, three adjustments, one word each.
inline constexpr uint32_t kSwitches = 0, kSwitchCount = 4;
inline constexpr uint32_t kLevels = 16, kLevelCount = 2;
inline constexpr uint32_t kAdjustments = 24, kAdjustmentCount = 3;
inline constexpr uint32_t kEdited = 36;    // the same nine words, being edited
inline constexpr uint32_t kDefaults = 72;  // the same nine words: 1, 15, 0
inline constexpr uint32_t kColumnBytes = 36;
inline constexpr uint32_t kDefaultSwitch = 1, kDefaultLevel = 15, kDefaultAdjustment = 0;
}  // namespace settings

// Save slot 0's option area, from the start of the slot's block.
namespace options {
inline constexpr uint32_t kSwitches = 129116;     // four words
inline constexpr uint32_t kLevels = 129144;       // two bytes
inline constexpr uint32_t kAdjustments = 129152;  // the first player's three bytes
}  // namespace options

namespace fn {
inline constexpr uint32_t kStoreSettings = 0x8220D6A0u;
inline constexpr uint32_t kStoreEditedDisplay = 0x8220D740u;
inline constexpr uint32_t kStoreEditedAudioLevels = 0x8220D7A0u;
inline constexpr uint32_t kStoreSettingsForRace = 0x8220D890u;  // listed as PauseMenu::Close
inline constexpr uint32_t kSaveDataOf = 0x82105620u;
inline constexpr uint32_t kCreate = 0x82217D70u;
inline constexpr uint32_t kVirtualAlloc = 0x82295398u;
inline constexpr uint32_t kListClear = 0x8220BA98u;  // MenuList::Clear (record, screen), the menu framework's
}  // namespace fn

// The bounds the values are held to where they are used. The save keeps
// whatever bytes a load brought in and a store writes back what it was
// given; a level that indexes or reaches a sound setter, an adjustment that
// steers, or a switch read as on/off is bounded at its use, and the first
// value out of range of each kind is reported once.
namespace bounds {
inline constexpr int32_t kLevelMin = 0, kLevelMax = 15;
inline constexpr int32_t kAdjustmentMin = -10, kAdjustmentMax = 10;
inline constexpr const char* kLevelLine = "pause settings: audio level {} out of 0..15 in the save; using {}";
inline constexpr const char* kAdjustmentLine = "pause settings: adjustment {} out of -10..10 in the save; using {}";
inline constexpr const char* kSwitchLine = "pause settings: display switch {:#x} in the save is not 0 or 1; using {}";

inline int32_t Clamp(int32_t value, int32_t low, int32_t high) {
    return value < low ? low : value > high ? high : value;
}

inline void ReportOnce(std::atomic<bool>& reported, const char* line, int64_t was, int32_t now) {
    if (!reported.exchange(true, std::memory_order_relaxed)) base::Log(base::LogLevel::kWarning, fmt::runtime(line), was, now);
}

inline std::atomic<bool> g_level_reported{false}, g_adjustment_reported{false}, g_switch_reported{false};

// qel-fix: a loaded save can hold any level byte; a level past 0..15 would
// index past the level bar and reach the sound setters as it is.
inline int32_t Level(int32_t stored) {
    const int32_t used = Clamp(stored, kLevelMin, kLevelMax);
    if (used != stored) ReportOnce(g_level_reported, kLevelLine, stored, used);
    return used;
}

// qel-fix: a loaded save can hold any adjustment byte; the pad reading
// expects -10..10.
inline int32_t Adjustment(int32_t stored) {
    const int32_t used = Clamp(stored, kAdjustmentMin, kAdjustmentMax);
    if (used != stored) ReportOnce(g_adjustment_reported, kAdjustmentLine, stored, used);
    return used;
}

// qel-fix: a switch word of a loaded save may hold any value; it is read as
// on for any non-zero word.
inline uint32_t Switch(uint32_t stored) {
    const uint32_t used = stored != 0 ? 1u : 0u;
    if (used != stored) ReportOnce(g_switch_reported, kSwitchLine, stored, static_cast<int32_t>(used));
    return used;
}
}  // namespace bounds

namespace dialog {
inline constexpr uint32_t kList = 0x826D84F4u, kSwitch = 0x826D84F8u, kStatus = 0x826D84FCu;
inline constexpr uint32_t kListSize = 72, kSwitchSize = 28, kStatusSize = 40;
inline constexpr uint32_t kListPadSlot = 60, kListItems = 68;
// DialogStatus words.
inline constexpr uint32_t kResult = 0, kReplayId = 4, kOverwrite = 8, kMessage = 12, kLayout = 16, kNextLayout = 20,
                          kFrames = 24, kStartItem = 28, kOpen = 32, kCloseRequest = 36;
inline constexpr uint32_t kCommit = 0x1000u, kReadWrite = 4;
inline constexpr const char* kRefusedLine = "race dialog: no memory for the {} ({} bytes); ending the program";
}  // namespace dialog

}  // namespace race_dialog
