// The race object (363,592 bytes, its address in the word at guest
// 0x826D82F4, 0 while no race runs): the racer entries, the extra-car table,
// the active racers, the vehicle slot words, the choice's counters and the
// per-section lists. Shared by the racers' translated functions, their
// natives and the race flow.
#pragma once

#include <cstdint>

namespace race_object {

inline constexpr uint32_t kPointer = 0x826D82F4u;
inline constexpr uint32_t kSize = 363592;

inline constexpr uint32_t kWord0 = 0;
inline constexpr uint32_t kEntries = 4;               // 80 racer entries of 28 bytes
inline constexpr uint32_t kEntryCount = 80;
inline constexpr uint32_t kMainEntryCount = 77;       // entries 0..76; 77..79 the extra entries
inline constexpr uint32_t kExtraEntries = 2160;       // entry 77
inline constexpr uint32_t kExtraEntryCount = 3;
inline constexpr uint32_t kExtraCars = 2244;          // 16 s32 car entry indices, -1 at creation
inline constexpr uint32_t kExtraCarCount = 16;
inline constexpr uint32_t kActive = 2308;             // 7 u32 racer entry addresses
inline constexpr uint32_t kSlots = 2336;              // 7 s32 vehicle slot words
inline constexpr uint32_t kVehicleCount = 7;
inline constexpr uint32_t kRacerCount = 2364;         // Race::RacerCount
inline constexpr uint32_t kMainCount = 2368;          // main entries in use
inline constexpr uint32_t kActiveMain = 2372;         // main entries among the active racers
inline constexpr uint32_t kActiveExtra = 2376;        // extra entries among the active racers
inline constexpr uint32_t kExtraLimit = 2380;         // most extra racers at once
inline constexpr uint32_t kExtraCarWords = 2384;      // words in use in the extra-car table
inline constexpr uint32_t kSpawnTimer = 2388;         // ticks
inline constexpr uint32_t kSectionLists = 2392;       // 300 lists of 300 words
inline constexpr uint32_t kSectionCount = 300;
inline constexpr uint32_t kSectionListSize = 1200;
inline constexpr uint32_t kSectionListCounts = 362392;  // 300 u32

// The vehicle slot word: -1 build afresh, 0 free (rebuild in place), > 0 in use.
inline constexpr int32_t kSlotBuild = -1;
inline constexpr int32_t kSlotFree = 0;
inline constexpr int32_t kSlotGiven = 1;
inline constexpr int32_t kSlotWrapAbove = 216000;   // a counted slot passing this becomes kSlotWrapTo
inline constexpr int32_t kSlotWrapTo = 60;

static_assert(kEntries + kEntryCount * 28 == kExtraCars);
static_assert(kExtraCars + 4 * kExtraCarCount == kActive);
static_assert(kSectionLists + kSectionCount * kSectionListSize == kSectionListCounts);
static_assert(kSectionListCounts + 4 * kSectionCount == kSize);

}  // namespace race_object

// RacerEntry (28 bytes).
namespace racer_entry {
inline constexpr uint32_t kSize = 28;
inline constexpr uint32_t kFlags = 0;
inline constexpr uint32_t kCode = 4;          // an extra entry's car code; -1 (main) or 0 (extra) at creation
inline constexpr uint32_t kSection = 8;       // s16 route section, -1 at creation
inline constexpr uint32_t kSlice = 10;        // s16 slice, -1 at creation
inline constexpr uint32_t kProgress = 12;     // f32 progress without a vehicle, K34 at creation
inline constexpr uint32_t kPatternCounter = 16;
inline constexpr uint32_t kVehicle = 20;      // s32 vehicle index 0..6, -1 for none
inline constexpr uint32_t kCarEntry = 24;     // s32 race data car entry index, -1 for none

// Flag bits.
inline constexpr uint32_t kFar = 0x1;         // Race::FarRacersAround considers it
inline constexpr uint32_t kExtra = 0x2;       // an extra entry ActiveRacers::Place spawned
inline constexpr uint32_t kFollowed = 0x4;    // the centre of the choice; chosen first
inline constexpr uint32_t kChosenFirst = 0x8;
inline constexpr uint32_t kFromCarEntry = 0x10;  // placed from the car entry's position; fixed rank key
inline constexpr uint32_t kExcludedA = 0x20;  // never holds a vehicle
inline constexpr uint32_t kHasVehicle = 0x40;
inline constexpr uint32_t kExcludedB = 0x80;  // never holds a vehicle
inline constexpr uint32_t kSetUp = 0x200;
inline constexpr uint32_t kFixedRank = 0x400;  // the same fixed rank key as kFromCarEntry
}  // namespace racer_entry
