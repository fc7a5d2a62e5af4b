// The path's section list kept in step with the car: the sections before the
// car's are dropped from the front; a list that does not hold the car's
// section is cleared.
#include "ai_drivers/drop.h"
#include "ai_drivers/records.h"
#include "car_physics/guest_singles.h"

namespace ai_drivers {
namespace {

namespace pa = path;

int32_t Half(uint8_t* base, uint32_t address) { return guest::load_be<int16_t>(base, address); }
void PutHalf(uint8_t* base, uint32_t address, int32_t value) {
    guest::store_be<uint16_t>(base, address, static_cast<uint16_t>(value));
}
uint32_t Slot(uint32_t p, int32_t k) { return p + pa::kSections + 2u * static_cast<uint32_t>(k); }

}  // namespace

void DropPassedSections(uint8_t* base, uint32_t p) {
    LogRunning(kDropPassedSectionsLabel);
    const int32_t current = Half(base, car_physics::guest_singles::Word(base, p + pa::kOwner) + driver::kRouteSection);
    const int32_t n = Half(base, p + pa::kSectionCount);
    if (n <= 0 || Half(base, Slot(p, 0)) == current) return;
    for (int32_t m = 1; m < n; ++m) {
        if (Half(base, Slot(p, m)) != current) continue;
        for (int32_t j = 0; j < n - m; ++j) PutHalf(base, Slot(p, j), Half(base, Slot(p, j + m)));
        for (int32_t j = n - m; j < static_cast<int32_t>(pa::kSectionSlots); ++j) PutHalf(base, Slot(p, j), -1);
        PutHalf(base, p + pa::kSectionCount, n - m);
        return;
    }
    PutHalf(base, p + pa::kSectionCount, 0);
    for (int32_t j = 0; j < static_cast<int32_t>(pa::kSectionSlots); ++j) PutHalf(base, Slot(p, j), -1);
}

}  // namespace ai_drivers
