// AiDriver::Setup natively: the AI driver of a vehicle record reset, its
// driving parameters loaded from a data-table item, and the driver started
// for the race or put into held control. The translated form shares the
// frame and the line of an item index past the data tables here.
#pragma once

#include <cstdint>

#include "ai_drivers/frames.h"
#include "guest/once_log.h"

namespace racer_controllers {

QEL_ONCE_LABEL(kSetupLabel, "sub_82170FF8 AiDriver::Setup")

// The translated AiDriver::Setup's frame (LR, r31 to r29 saved; the vehicle
// index copied to +80 for AiDriver::Of). Its StartRace and ResetControl open
// their frames below it, at r1 - kSetupScratch.
inline constexpr uint32_t kSetupFrame = 128;
inline constexpr uint32_t kSetupIndexCopy = 80;
inline constexpr uint32_t kSetupScratch = kSetupFrame + ai_drivers::frames::kStartRace;  // 240
static_assert(ai_drivers::frames::kStartRace == ai_drivers::frames::kResetControl);

// The driver record's skill block: what ResetControl leaves in r3.
inline constexpr uint32_t kDriverSkill = 6048;

// sub_82170FF8 void AiDriver::Setup(const int32_t* vehicle_index, const
// int32_t* item_index, const uint32_t* mode); r1 = the caller's stack
// pointer. Reads the three words through their guest addresses, resets
// driver D of the vehicle index, sets its parameters from data-table item
// `item_index` (none when negative or past the table), then StartRace for
// mode 0, else ResetControl, on r1 - kSetupScratch. Returns the r3 the
// translated function leaves: D for mode 0, D + 6,048 otherwise.
uint32_t Setup(uint8_t* base, uint32_t vehicle_word, uint32_t item_word, uint32_t mode_word, uint32_t r1);

// True when a non-negative item index names an item of the data tables
// (below data_tables::kLoadedItemCount). Both forms ask it before
// DataTables::Item.
bool ItemIndexInTable(int32_t index);
// The warning both forms write for an index at or past the item count
// (every time: a car entry's racer id is set once per race).
void ReportItemPastTable(int32_t index);

}  // namespace racer_controllers
