// The native forms of the slot table helpers (slot_table.h).
#include "race_overlays/slot_table.h"

#include "base/log.h"
#include "race_overlays/guest_words.h"
#include "race_overlays/once_lines.h"
#include "records/car_overlays.h"

namespace race_overlays {
namespace {

namespace task = car_overlays::task;

uint32_t SlotWord(const uint8_t* base, uint32_t record, uint32_t n) { return Word(base, record + task::Slot(n)); }

}  // namespace

void RaceOverlaysClear(uint8_t* base, uint32_t record) {
    for (uint32_t n = 0; n < task::kSlots; ++n) SetWord(base, record + task::Slot(n), 0);
    guest::LogRunning(once::kRaceOverlaysClear);
}

uint32_t ShareTextures(uint8_t* base, uint32_t record) {
    uint32_t object = 0;
    bool reported = false;
    for (uint32_t n = 1; n < task::kSlots; ++n) {
        object = SlotWord(base, record, n);
        if (object == 0) continue;
        const uint32_t first = SlotWord(base, record, 0);
        // qel-fix: with no object in slot 0 the title reads the texture word
        // from guest page 0 and hands it on; nothing is shared instead.
        if (first == 0) {
            if (!reported) ReportShareWithoutSlotZero(record);
            reported = true;
            continue;
        }
        SetWord(base, object + car_overlays::kTextureTable, Word(base, first + car_overlays::kTextureTable));
    }
    guest::LogRunning(once::kShareTextures);
    return object;
}

uint32_t SlotOf(uint32_t n) {
    guest::LogRunning(once::kSlotOf);
    return n <= task::slots::kLastSlot ? n : 0;
}

void ReportShareWithoutSlotZero(uint32_t record) {
    base::Log(base::LogLevel::kError,
              "RaceOverlays::ShareTextures: the slot table at 0x{:08X} has no object in slot 0; no textures are "
              "shared",
              record);
}

}  // namespace race_overlays
