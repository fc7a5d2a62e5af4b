// The pause-menu log (log_pause_menu): counts the action mappers' reads and
// reports them once a second, reports every read made on a render-only pass,
// and reports mapper updates that touch the menu's actions.
#pragma once

#include <cstdint>
#include <string_view>

namespace debug {

// Read slots: the mapper's table slot of the read, 0 for the update marker.
inline constexpr uint32_t kReadSlotUpdate = 0;
inline constexpr uint32_t kReadSlotAnalogOf = 5;
inline constexpr uint32_t kReadSlotHeld = 8;
inline constexpr uint32_t kReadSlotHeldBefore = 9;
inline constexpr uint32_t kReadSlotPressed = 10;
inline constexpr uint32_t kReadSlotReleased = 11;
inline constexpr uint32_t kReadSlotFired = 12;
inline constexpr uint32_t kReadSlotAnalogRaw = 14;

// "8210BE70 held" and the like; "?" for any other slot.
std::string_view ReadSlotName(uint32_t slot);

// Counts one read. The caller tests log_pause_menu first.
void NoteRead(uint8_t* base, uint32_t slot, uint32_t mapper, uint32_t action, uint32_t caller, bool non_zero,
              double value);

// After one mapper's update: reports it when the menu's actions (bits 0x3000C)
// show in the held or fired word or in the fired word from before the update,
// at most once every 2 seconds. Does nothing unless log_pause_menu is set.
void PauseMenuLog_AfterMapperUpdate(uint8_t* base, uint32_t mapper, uint32_t caller, uint32_t fired_before);

// The log's writer and clock, replaceable so that its reports can be read back.
using PauseMenuLineWriter = void (*)(std::string_view line);
using PauseMenuClock = uint64_t (*)();  // milliseconds
void PauseMenuLog_SetOutput(PauseMenuLineWriter writer, PauseMenuClock clock);  // nullptr: the defaults
void PauseMenuLog_Reset();  // forgets the counts and the report times

// One menu list update as the update's override saw it: the list and its
// caller, the selected item (first visible item plus row) and the first
// visible item before and after, the update's side step and wrapped words,
// and the list's pad mapper with its held and fired words after the update.
struct ListUpdateLine {
    uint32_t list = 0, caller = 0;
    int32_t item_before = 0, item_after = 0, scroll_before = 0, scroll_after = 0;
    int32_t side_step = 0;
    uint32_t wrapped = 0;
    uint32_t mapper = 0, held = 0, fired = 0;
};
// Writes its line ("pause menu: tick ... list ... from ...: selection a -> b
// (scroll c -> d), mapper ... held ... fired ..."), the list followed by
// " side -1", " side +1" or " wrapped" when the update gave one. The caller
// tests log_pause_menu first.
void PauseMenuLog_ListUpdate(uint8_t* base, const ListUpdateLine& line);

}  // namespace debug
