// The driver against the local player's car (the gap and who passed whom
// this tick), the stuck detector, and whether the driver is free to be
// counted stuck.
#include <algorithm>

#include "ai_drivers/guest_globals.h"
#include "ai_drivers/reading.h"
#include "ai_drivers/records.h"
#include "car_physics/guest_singles.h"
#include "guest/truncate_to_integer.h"
#include "ppc_float_ops.h"
#include "track_collision/race_racer_count.h"
#include "vehicle_accessors/vehicle_members.h"

namespace ai_drivers {
namespace {

using namespace car_physics::guest_singles;

constexpr uint32_t kZero = 0x82000A34u;
constexpr uint32_t kStuckSpeed = 0x82008034u;  // below it a free car may be stuck
constexpr uint32_t kStuckCount = 0x82008238u;  // the counter that makes it stuck
constexpr uint32_t kSlowSpeed = 0x820029D0u;   // below it the counter grows

uint16_t Half(uint8_t* base, uint32_t address) { return guest::load_be<uint16_t>(base, address); }
void PutHalf(uint8_t* base, uint32_t address, uint16_t value) { guest::store_be<uint16_t>(base, address, value); }

// The speed truncated toward zero to a word, of which the counter takes the
// low half.
int16_t Truncated(double speed) { return static_cast<int16_t>(guest::TruncateToInt32(speed)); }

void SetStuck(uint8_t* base, uint32_t d, bool stuck) {
    const uint32_t flags = Word(base, d + driver::kFlags);
    PutWord(base, d + driver::kFlags, stuck ? flags | driver::kStuck : flags & ~driver::kStuck);
}

}  // namespace

// uint32_t AiDriver::IsFree(const AiDriver* d)
uint32_t IsFree(uint8_t* base, uint32_t d) {
    LogRunning(kIsFreeLabel);
    const uint32_t v = Word(base, d + driver::kVehicle);
    if (v == 0) return 0;
    if ((Word(base, v + vehicle::kFlagWord) & vehicle::kLocalPlayerBits) != 0 &&
        (Word(base, d + driver::kFlags) & driver::kLatched) == 0)
        return 0;
    const auto state = static_cast<int32_t>(Word(base, d + driver::kState));
    return state == 0 || state == 6 ? 1 : 0;
}

// void AiDriver::UpdateAgainstPlayer(AiDriver* d)
uint32_t UpdateAgainstPlayer(uint8_t* base, uint32_t d) {
    LogRunning(kUpdateAgainstPlayerLabel);
    PutSingle(base, d + driver::kGapToPlayer, Single(base, kZero));
    PutHalf(base, d + driver::kPassedByPlayer, 0);
    PutHalf(base, d + driver::kPassedPlayer, 0);

    const uint32_t count = track_collision::RaceRacerCount(base);
    uint32_t last = count;  // what the latest call answered
    // qel-fix: the title walks as many racer entries as the race object's
    // count says, past the seven active slots for a larger count; the walk
    // stops at the seventh.
    const int32_t racers = std::min(static_cast<int32_t>(count), static_cast<int32_t>(race::kActiveSlots));
    for (int32_t i = 0; i < racers; ++i) {
        const uint32_t race = Word(base, kRaceObjectWord);
        const uint32_t entry = Word(base, race + race::kEntries + 4u * static_cast<uint32_t>(i));
        const auto slot = static_cast<int32_t>(Word(base, entry + race::kEntrySlot));
        if (slot < 0 || static_cast<uint32_t>(slot) == Word(base, d + driver::kSlot)) continue;
        const uint32_t v = vehicle_accessors::VehicleGet(base, static_cast<uint32_t>(slot));
        last = v;
        if ((Word(base, v + vehicle::kFlagWord) & vehicle::kLocalPlayerBits) == 0) continue;
        const uint32_t other = d + driver::kOthers + other::kSize * static_cast<uint32_t>(slot);
        if (base[other + other::kBothMarked] == 1) {
            const uint16_t relation = Half(base, other + other::kRelationFlags);
            if (relation & 0x0002) PutHalf(base, d + driver::kPassedByPlayer, Half(base, d + driver::kPassedByPlayer) + 1);
            if (relation & 0x0004) PutHalf(base, d + driver::kPassedPlayer, Half(base, d + driver::kPassedPlayer) + 1);
        }
        PutSingle(base, d + driver::kGapToPlayer, Single(base, other + other::kGap));
        break;  // the first local player's car in race order
    }

    // The stuck detector.
    const double speed = Single(base, d + driver::kSpeedKmh);
    const auto n = static_cast<int16_t>(Half(base, d + driver::kStuckCount));
    bool free = false;
    if (speed < Single(base, kStuckSpeed)) {
        last = IsFree(base, d);
        free = last == 1;
    }
    if (!free) {
        PutHalf(base, d + driver::kStuckCount, 0);
        SetStuck(base, d, false);
    } else if (Word(base, d + driver::kFlags) & driver::kStuck) {
        const auto left = static_cast<int16_t>(n - Truncated(speed));
        if (left >= 1) {
            PutHalf(base, d + driver::kStuckCount, static_cast<uint16_t>(left));
        } else {
            PutHalf(base, d + driver::kStuckCount, 0);
            SetStuck(base, d, false);
        }
    } else if (ppc_ops::Frsp(static_cast<double>(n)) >= Single(base, kStuckCount)) {
        SetStuck(base, d, true);
    } else if (speed < Single(base, kSlowSpeed)) {
        const double shortfall = ppc_ops::Fsubs(speed, Single(base, kSlowSpeed));
        PutHalf(base, d + driver::kStuckCount, static_cast<uint16_t>(n - Truncated(shortfall)));
    }
    return last;
}

}  // namespace ai_drivers
