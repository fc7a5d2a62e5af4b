// The steps a race world built with the real car audio task takes where the
// world holds no racers module and no car models: a race object of racers
// and the cars' bank loads completed through the task's own completion.
#pragma once

#include <cstdint>

#include "qel_pch.h"
#include "records/car_audio_task.h"
#include "records/race_object.h"
#include "support/race_world.h"

namespace car_audio_task_test {

inline constexpr uint32_t kWorldRaceObject = 0x5E000000u;
constexpr uint32_t WorldRacerEntry(uint32_t r) { return 0x5E100000u + 0x40u * r; }

// A race object with n racers, racer r driving vehicle r.
inline void SetRacers(const test_support::race_world::RaceWorld& world, uint32_t n) {
    world.Write<uint32_t>(race_object::kPointer, kWorldRaceObject);
    world.Write<uint32_t>(kWorldRaceObject + race_object::kRacerCount, n);
    for (uint32_t r = 0; r < n; ++r) {
        world.Write<uint32_t>(kWorldRaceObject + race_object::kActive + 4 * r, WorldRacerEntry(r));
        world.Write<uint32_t>(WorldRacerEntry(r) + racer_entry::kVehicle, r);
    }
}

// Both of each car's bank loads completed, as the car models' requests
// complete them.
inline void CompleteCarBanks(const test_support::race_world::RaceWorld& world) {
    namespace g = car_audio_task::g;
    for (uint32_t i = 0; i < g::kCars; ++i)
        for (int n = 0; n < 2; ++n) world.Call(&__imp__sub_82175EE0, {0, g::Word(g::kContexts, i)});
}

}  // namespace car_audio_task_test
