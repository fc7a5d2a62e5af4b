// The course's collision world: its set-up with the track's hooks and the
// twelve surface settings, its reset for a restart, whether the cars push
// each other this tick, and the per-tick step that writes each racer's
// contact flags into its vehicle. The set-up and the step are translated
// only; the reset and the push test also run natively here.
#pragma once

#include <cstdint>

namespace track_collision {

namespace course_world {
// The hooks the set-up installs: the wall hook (0x826C2D78), the ground hook
// (0x826C2D7C) and the world's ground callback (world +8).
inline constexpr uint32_t kWallHits = 0x820FF1B0u;
inline constexpr uint32_t kGroundHits = 0x820FEBD0u;
inline constexpr uint32_t kGroundCallback = 0x820FEAB0u;
// CollisionWorld::Create's capacities and the hit buffer's records.
inline constexpr uint32_t kObjects = 50;
inline constexpr uint32_t kPairs = 1000;
inline constexpr uint32_t kContacts = 100;
inline constexpr uint32_t kHitRecords = 32;
// The three hit kinds whose surfaces the track sets.
inline constexpr uint32_t kWallKind = 0x01000000u;
inline constexpr uint32_t kOpenKind = 0x02000000u;
inline constexpr uint32_t kNoGroundKind = 0x04000000u;
// Title words read on every use: the zero and one of the constant page, the
// wall's and the missing ground's SetA values, and the world's step.
inline constexpr uint32_t kZeroWord = 0x82000A34u;
inline constexpr uint32_t kOneWord = 0x82000A30u;
inline constexpr uint32_t kWallSurfaceWord = 0x82001BE4u;
inline constexpr uint32_t kNoGroundSurfaceWord = 0x82002968u;
inline constexpr uint32_t kStepWord = 0x8260327Cu;
}  // namespace course_world

// The race data's car entries (from RaceData +48): 93 entries of 3,936 bytes
// fit before the entry count word.
namespace car_entries {
inline constexpr uint32_t kRaceDataWord = 0x826C5B2Cu;
inline constexpr uint32_t kFirst = 48;
inline constexpr uint32_t kSize = 3936;
inline constexpr uint32_t kCount = 366048;  // from the first entry
inline constexpr uint32_t kFlags = 3888;
inline constexpr uint32_t kNoPush = 0x8u;  // the cars do not push each other
inline constexpr uint32_t kFit = 93;
}  // namespace car_entries

// The race object's racer slots (pointer at 0x826D82F4 +2308, one word per
// slot) and their 28-byte entries.
namespace racer_slots {
inline constexpr uint32_t kSlots = 2308;
inline constexpr uint32_t kFlags = 0;
inline constexpr uint32_t kHasVehicle = 0x40u;
inline constexpr uint32_t kVehicleNumber = 20;
inline constexpr uint32_t kVehicles = 7;  // the vehicle table's records
}  // namespace racer_slots

// The vehicle's words the contact step reads and writes.
namespace vehicle_contacts {
inline constexpr uint32_t kCollisionObject = 340;  // its +240 is the first contact
inline constexpr uint32_t kStill = 348;             // 0: counted by the counter at kCounter
inline constexpr uint32_t kFlags = 6152;
inline constexpr uint32_t kLastRun = 6232;
inline constexpr uint32_t kStrength = 6236;
inline constexpr uint32_t kCounter = 6240;
inline constexpr uint32_t kWithObject = 1;
inline constexpr uint32_t kWithoutObject = 2;
inline constexpr uint32_t kLongRun = 4;
inline constexpr int32_t kLongRunTicks = 10;
}  // namespace vehicle_contacts

// sub_820FEAF8 TrackCollision::ResetWorld(r3 course object, not read) -> r3
// CollisionWorld::Reset's result: the world reset, then the twelve surface
// settings of the set-up. It calls the car physics' natives of the reset and
// the setters directly (the same words as their translated forms).
uint32_t TrackCollisionResetWorld(uint8_t* base);

// sub_820FEFF8 Racers::CarsCollide(r3 first car entry) -> r3 1 when the cars
// push each other this tick, 0 when not.
uint32_t RacersCarsCollide(uint8_t* base, uint32_t entries);

// The error lines of the contact step's and the push test's mends, shared by
// their translated forms: each kind is logged once per process.
enum class ContactSkip : uint8_t {
    kEmptySlot,          // a racer slot without an entry
    kNoVehicleFlag,      // an entry without the 0x40 flag
    kVehicleNumber,      // a vehicle number of 7 or more
    kNoVehicle,          // Vehicle::Get answered 0 (no vehicle table)
    kNoCollisionObject,  // a vehicle without a collision object
    kCount
};
void ReportContactSkip(ContactSkip kind, uint32_t slot, uint32_t value);
// The car entry count past the 93 entries that fit.
void ReportCarEntryCount(uint32_t count);
// For tests: every line is logged again when it next comes.
void ResetContactReportsForTest();

}  // namespace track_collision
