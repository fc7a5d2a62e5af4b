// The race object's active racer count, as the course's collision code and
// every racer loop ask for it.
#pragma once

#include <cstdint>

namespace track_collision {

// The word that holds the race object's address (0 while no race runs), and
// the object's active racer count.
inline constexpr uint32_t kRaceObjectWord = 0x826D82F4u;
inline constexpr uint32_t kRaceActiveRacerCount = 2364;

// sub_821705F8 Race::RacerCount: the u32 at +2364 of the race object. It
// requires a race object: its callers ask only while one exists.
uint32_t RaceRacerCount(uint8_t* base);

}  // namespace track_collision
