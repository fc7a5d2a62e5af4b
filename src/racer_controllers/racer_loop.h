// The racer loop every race flow native walks: racer slot i's entry from the
// race object's active table, the racer count asked again after every racer,
// and the lines written when a racer's vehicle or AI driver record is missing.
#pragma once

#include <cstdint>

#include "guest/byte_order.h"
#include "records/race_flow.h"
#include "track_collision/race_racer_count.h"

namespace racer_controllers {

// The RacerEntry of racer slot i.
inline uint32_t RacerEntryOf(uint8_t* base, uint32_t slot) {
    namespace ro = race_flow::race_object;
    const uint32_t race = guest::load_be<uint32_t>(base, ro::kPointer);
    return guest::load_be<uint32_t>(base, race + ro::kActiveEntries + 4u * slot);
}

// Runs body(slot, entry) for slot 0, 1, ... while the slot is below the
// racer count, which is read before the first racer and again after every
// racer (a callee may change it); a count of 0 or less runs nothing.
// Returns the count last read.
template <class Body>
int32_t ForEachRacer(uint8_t* base, Body&& body) {
    int32_t count = static_cast<int32_t>(track_collision::RaceRacerCount(base));
    for (int32_t slot = 0; slot < count;) {
        body(static_cast<uint32_t>(slot), RacerEntryOf(base, static_cast<uint32_t>(slot)));
        ++slot;
        count = static_cast<int32_t>(track_collision::RaceRacerCount(base));
    }
    return count;
}

// The error line of a racer whose vehicle record is missing (Vehicle::Get
// gave 0: no vehicle table), once per function for the run: "race flow:
// <function> found no vehicle record for vehicle index <n>; <what it does
// instead>". Both forms of the race flow's loops skip such a racer; the
// player update and the pad read go on without the record.
void ReportNoVehicle(const char* function, uint32_t vehicle_index,
                     const char* instead = "the racer is skipped");

// What the player update and the pad read do without the vehicle record.
inline constexpr const char* kUpdateWithoutVehicle = "its started byte is left alone";
inline constexpr const char* kReadPadWithoutVehicle = "the pad is read as in a forward gear, the speed not asked";

// The error line of a racer whose AI driver record is missing (AiDriver::Of
// gave 0: no AI driver table), once per function for the run: "race flow:
// <function> found no AI driver record for vehicle index <n>; its idle update
// is skipped". The pad read then leaves the idle update out.
void ReportNoAiDriver(const char* function, uint32_t vehicle_index);

namespace testing {
// Forgets which functions reported a missing vehicle or AI driver record, so
// that a test sees its line.
void ForgetReportedVehicles();
}  // namespace testing

}  // namespace racer_controllers
