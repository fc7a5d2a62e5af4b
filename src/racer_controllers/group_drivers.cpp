#include "racer_controllers/group_drivers.h"

#include "guest/byte_order.h"
#include "racer_controllers/player_update.h"
#include "racer_controllers/racer_control.h"
#include "racer_controllers/racer_loop.h"
#include "records/race_flow.h"
#include "vehicle_accessors/vehicle_members.h"

namespace racer_controllers {
namespace {

namespace re = race_flow::racer_entry;
namespace ve = race_flow::vehicle;
namespace mo = race_flow::module;

// Who drives a racer's car, by its vehicle's flag word; a car with both
// player bits is the first player's.
enum class Driver { kFirstPlayer, kSecondPlayer, kAi };

// One racer as the group drivers read it.
struct RacerCar {
    uint32_t vehicle;      // entry +20, handed on whole
    uint32_t car_entry;    // entry +24
    uint32_t entry_flags;  // entry +0
    Driver driver;
};

// Reads slot `entry`'s racer. False, with the error line, when its vehicle
// record is missing.
// qel-fix: without a vehicle table Vehicle::Get gives 0 and the title read
// the flags at guest 6148 (its callees then read and marked guest 2249);
// the racer is skipped instead, as the translated drivers do.
bool ReadRacer(uint8_t* base, uint32_t entry, const char* function, RacerCar& car) {
    car.vehicle = guest::load_be<uint32_t>(base, entry + re::kVehicle);
    car.car_entry = guest::load_be<uint32_t>(base, entry + re::kCarEntry);
    car.entry_flags = guest::load_be<uint32_t>(base, entry + re::kFlags);
    const uint32_t vehicle = vehicle_accessors::VehicleGet(base, car.vehicle);
    if (vehicle == 0) {
        ReportNoVehicle(function, car.vehicle);
        return false;
    }
    const uint32_t flags = guest::load_be<uint32_t>(base, vehicle + ve::kFlags);
    car.driver = (flags & ve::kFirstPlayer) != 0    ? Driver::kFirstPlayer
                 : (flags & ve::kSecondPlayer) != 0 ? Driver::kSecondPlayer
                                                    : Driver::kAi;
    return true;
}

uint32_t PlayerNumber(uint8_t* base, uint32_t module, Driver driver) {
    return guest::load_be<uint32_t>(base, module + (driver == Driver::kFirstPlayer ? mo::kFirstPlayer
                                                                                    : mo::kSecondPlayer));
}

// The AI cars' hold in each driver.
enum class AiHold {
    kHeld,        // 1
    kEntryFlags,  // 0 while the entry races (0x10) and is not held (0x4000), else 1
    kHeldFlag,    // 1 while the entry has 0x4000, else 0
};

uint32_t HoldOf(AiHold rule, uint32_t entry_flags) {
    switch (rule) {
        case AiHold::kHeld: return 1;
        case AiHold::kEntryFlags: return (entry_flags & re::kRacing) != 0 && (entry_flags & re::kHeld) == 0 ? 0 : 1;
        case AiHold::kHeldFlag: return (entry_flags & re::kHeld) != 0 ? 1 : 0;
    }
    return 1;
}

// The players' pause permission: the first player always and the second
// unless the last first-player update of this pass asked for the pause, or
// never.
enum class Pause { kFirstThenSecondUnlessPaused, kNever };

// The three Players drivers: players through the player update, AI cars
// through DriveByAi, both on the frame r1 - 144.
uint32_t PlayersWithAi(uint8_t* base, uint32_t module, uint32_t queue, uint32_t r1, const Calls& calls,
                       const char* function, Pause pause, AiHold hold) {
    const uint32_t frame = r1 - race_flow::frame::kGroupDriver;
    uint32_t first_result = 0;  // the last first-player update's result
    ForEachRacer(base, [&](uint32_t, uint32_t entry) {
        RacerCar car;
        if (!ReadRacer(base, entry, function, car)) return;
        if (car.driver == Driver::kAi) {
            uint64_t unused_r3 = 0;
            DriveByAi(base, car.vehicle, HoldOf(hold, car.entry_flags), frame, calls, &unused_r3);
            return;
        }
        uint32_t may_pause = 0;
        if (pause == Pause::kFirstThenSecondUnlessPaused)
            may_pause = car.driver == Driver::kFirstPlayer || first_result == 0 ? 1 : 0;
        const uint32_t result = PlayerUpdate(base, car.car_entry, car.vehicle, PlayerNumber(base, module, car.driver),
                                             queue, may_pause, frame, calls);
        if (car.driver == Driver::kFirstPlayer) first_result = result;
    });
    return 1;
}

}  // namespace

uint32_t AllByAi(uint8_t* base, uint32_t module, uint32_t r1, const Calls& calls) {
    guest::LogRunning(kAllByAiLabel);
    const uint32_t frame = r1 - race_flow::frame::kGroupDriver;
    ForEachRacer(base, [&](uint32_t, uint32_t entry) {
        RacerCar car;
        if (!ReadRacer(base, entry, "RaceFlow::AllByAi", car)) return;
        if (car.driver == Driver::kAi) {
            uint64_t unused_r3 = 0;
            DriveByAi(base, car.vehicle, 1, frame, calls, &unused_r3);
            return;
        }
        guest::LogRunning(kDriveByAiWithPadLabel);
        DriveByAiWithPad(base, car.vehicle, 1, PlayerNumber(base, module, car.driver), frame, calls);
    });
    return 1;
}

uint32_t PlayersAndHeldAi(uint8_t* base, uint32_t module, uint32_t queue, uint32_t r1, const Calls& calls) {
    guest::LogRunning(kPlayersAndHeldAiLabel);
    return PlayersWithAi(base, module, queue, r1, calls, "RaceFlow::PlayersAndHeldAi",
                         Pause::kFirstThenSecondUnlessPaused, AiHold::kHeld);
}

uint32_t PlayersAndAi(uint8_t* base, uint32_t module, uint32_t queue, uint32_t r1, const Calls& calls) {
    guest::LogRunning(kPlayersAndAiLabel);
    return PlayersWithAi(base, module, queue, r1, calls, "RaceFlow::PlayersAndAi",
                         Pause::kFirstThenSecondUnlessPaused, AiHold::kEntryFlags);
}

uint32_t PlayersAndAiNoPause(uint8_t* base, uint32_t module, uint32_t queue, uint32_t r1, const Calls& calls) {
    guest::LogRunning(kPlayersAndAiNoPauseLabel);
    return PlayersWithAi(base, module, queue, r1, calls, "RaceFlow::PlayersAndAiNoPause", Pause::kNever,
                         AiHold::kHeldFlag);
}

}  // namespace racer_controllers
