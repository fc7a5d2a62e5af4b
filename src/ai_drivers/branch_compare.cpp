// Which of two successor sections a driver prefers where the route forks:
// kinds that always lose, the branch ids reserved for flagged cars, the
// preferred section list of the driver's path mode, then the mask list.
#include "ai_drivers/branches.h"
#include "ai_drivers/records.h"
#include "car_physics/guest_singles.h"
#include "guest/byte_order.h"

namespace ai_drivers {
namespace {

using namespace car_physics::guest_singles;

constexpr uint32_t kSectionKind = 2;  // u8, low nibble
constexpr uint32_t kBranchId = 3;     // u8

int16_t Half(uint8_t* base, uint32_t address) { return guest::load_be<int16_t>(base, address); }

// Kinds 1 to 4 lose every comparison.
bool Losing(uint8_t* base, uint32_t section) { return static_cast<uint32_t>((Byte(base, section + kSectionKind) & 0x0F) - 1) <= 3; }

bool Reserved(uint32_t id) { return id == 7 || id == 8; }

bool Admits(uint32_t mask, uint32_t id) { return (id & kBranchIdNever) == 0 && ((mask >> (id & 0x1F)) & 1) != 0; }

}  // namespace

// int AiPath::CompareBranches(const RouteSection* a, const RouteSection* b,
//                             const RoutePosition* pa, const RoutePosition* pb,
//                             const BranchMaskList* masks)
int32_t CompareBranches(uint8_t* base, uint32_t path, uint32_t a, uint32_t b, uint32_t position_a,
                        uint32_t position_b, uint32_t masks) {
    LogRunning(kCompareBranchesLabel);
    if (Losing(base, b)) return -1;
    if (Losing(base, a)) return 1;

    const uint32_t d = Word(base, path + path::kOwner);
    const uint32_t v = Word(base, d + driver::kVehicle);
    if (v == 0 || (Word(base, v + vehicle::kFlagWord) & 0x04) == 0) {
        if (Reserved(Byte(base, b + kBranchId))) return -1;
        if (Reserved(Byte(base, a + kBranchId))) return 1;
    }

    // The preferred sections of path modes 4 and 5. A list that names
    // neither section leaves m at its length, and the mask walk below then
    // starts at the mask list's entry m: a list holds at most three masks,
    // so from m = 4 on the walk reads the lists after it (and on into the
    // preferred section lists), as the title does.
    uint32_t m = 0;
    const uint32_t record = Word(base, d + driver::kParams);
    if (record != 0) {
        const int16_t mode = Half(base, record + params::kPathMode);
        if (mode == 4 || mode == 5) {
            const uint32_t list = PreferredSections(base, record + params::kBranchKind, record + params::kPreferredSide);
            if (list != 0 && Half(base, list) >= 0) {
                const int16_t section_a = Half(base, position_a);
                const int16_t section_b = Half(base, position_b);
                for (;; ++m) {
                    const int16_t section = Half(base, list + 2 * m);
                    if (section < 0) break;
                    if (section == section_a) return -1;
                    if (section == section_b) return 1;
                }
            }
        }
    }

    if (masks == 0) return 0;
    const uint32_t id_a = Byte(base, a + kBranchId), id_b = Byte(base, b + kBranchId);
    for (uint32_t at = masks + 4 * m;; at += 4) {
        const uint32_t mask = Word(base, at);
        if (mask == 0) return 0;
        if (Admits(mask, id_a)) return Admits(mask, id_b) ? 0 : -1;
        if (Admits(mask, id_b)) return 1;
    }
}

}  // namespace ai_drivers
