#include "racer_controllers/setup.h"

#include "ai_drivers/resets.h"
#include "ai_drivers/table.h"
#include "base/log.h"
#include "data_tables/accessors.h"
#include "guest/byte_order.h"
#include "records/data_tables.h"

namespace racer_controllers {

bool ItemIndexInTable(int32_t index) {
    return index >= 0 && static_cast<uint32_t>(index) < data_tables::kLoadedItemCount;
}

void ReportItemPastTable(int32_t index) {
    base::Log(base::LogLevel::kWarning,
              "racers: AiDriver::Setup got data-table item index {}, not below the item count {}; the driver's "
              "parameters are set from no item",
              index, data_tables::kLoadedItemCount);
}

uint32_t Setup(uint8_t* base, uint32_t vehicle_word, uint32_t item_word, uint32_t mode_word, uint32_t r1) {
    guest::LogRunning(kSetupLabel);
    const uint32_t driver = ai_drivers::OfIndex(base, guest::load_be<uint32_t>(base, vehicle_word));
    ai_drivers::ResetDriver(base, driver);
    const int32_t item = static_cast<int32_t>(guest::load_be<uint32_t>(base, item_word));
    uint32_t params = 0;
    // qel-fix: the title hands any non-negative index to DataTables::Item,
    // and SetParams then reads 3,008 bytes wherever that address falls; an
    // index at or past the table's item count is taken as no item, with a
    // warning.
    if (ItemIndexInTable(item)) params = data_tables::Item(base, static_cast<uint32_t>(item));
    else if (item >= 0) ReportItemPastTable(item);
    ai_drivers::SetParams(base, driver, params);
    const uint32_t scratch = r1 - kSetupScratch;
    if (guest::load_be<uint32_t>(base, mode_word) == 0) {
        ai_drivers::StartRace(base, driver, scratch);
        // StartRace ends in the pace plan's clear, which leaves the driver, or
        // the owner word of its path when it resets the path. The reset above
        // made the driver its path's owner and set both branch kinds to -1,
        // and nothing before the clear sets a kind again, so the clear keeps
        // the path and r3 is the driver whatever the path held on entry.
        return driver;
    }
    ai_drivers::ResetControl(base, driver, scratch);
    return driver + kDriverSkill;
}

}  // namespace racer_controllers
