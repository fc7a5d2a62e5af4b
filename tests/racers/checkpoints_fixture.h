// The race field the snapshots object and the replay checkpoints work on: the
// racers image with physical vehicles in the slots a case names (entry n
// holds vehicle slots[n], entry 0 the followed racer), the input recording
// store of the race image, and the fakes around the real flows:
//
// - Vehicle::Build and Vehicle::Rebuild scramble the vehicle record and its
//   body, collision object and shapes (every word but the pointers that link
//   them), so that only the re-seating can put a car back;
// - Vehicle::BindWheelContacts and CollisionObject::PlaceAtBody record and
//   do what they do to the records (the pointer words; the placed flag);
// - Race::ResetRacers, Racers::RebuildVehicles, ActiveRacers::Reorder and
//   the block's Save, Restore and Copy record and run the real functions.
//
// Every call lands on the racers image's one CallLog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "car_physics/vehicle_record.h"
#include "hooks/vehicle_speed.h"
#include "records/race_data.h"
#include "records/racer_snapshots.h"
#include "records/vehicle.h"
#include "support/racers_image.h"
#include "support/snapshot_map.h"

namespace checkpoints {

using namespace test_support;
using namespace test_support::racers;

// The functions the fixture wraps or fakes.
namespace fn {
inline constexpr uint32_t kBind = 0x820C1D08u;
inline constexpr uint32_t kPlaceAtBody = 0x820B7998u;
inline constexpr uint32_t kResetRacers = 0x82170668u;
inline constexpr uint32_t kRebuildVehicles = 0x82171718u;
inline constexpr uint32_t kReorder = 0x82171E50u;
inline constexpr uint32_t kBlockSave = 0x82104538u;
inline constexpr uint32_t kBlockRestore = 0x821044D8u;
inline constexpr uint32_t kBlockCopy = 0x82104BC0u;
inline constexpr uint32_t kVectorDestruct = 0x820900C0u;
inline constexpr uint32_t kEmptyDestructor = 0x82106540u;
}  // namespace fn

inline constexpr uint32_t kStore = race::kRecordings;
inline constexpr uint32_t kStart = kStore + input_store::kStart;
inline constexpr uint32_t kResume = kStore + input_store::kResume;
constexpr uint32_t Block(uint32_t object, uint32_t k) { return racer_snapshots::Block(object, k); }

// The vehicle words the flows read.
inline constexpr uint32_t kCarFlags = vehicles::record::kCarFlags;
inline constexpr uint32_t kWord6152 = vehicles::record::kReplaceAfterPlayback;
inline constexpr uint32_t kLaneSide = vehicles::record::kLaneSide;
inline constexpr uint32_t kSpeed = hooks::kVehicleSpeed;
inline constexpr uint32_t kOwnTrackPointer = car_physics::vehicle_record::kIdentityRecord;
inline constexpr uint32_t kTrackPosition = vehicles::record::kTrackPosition;
// Wheel w's pointer to its contact record, and the record in the vehicle.
constexpr uint32_t WheelContactWord(uint32_t w) {
    return car_physics::vehicle_record::Wheel(w) + car_physics::vehicle_record::wheel::kContact;
}
constexpr uint32_t WheelContact(uint32_t w) {
    return vehicles::record::kWheelContacts + vehicles::record::kContactSize * w;
}
// The fixture's mark in a collision object that PlaceAtBody placed it.
inline constexpr uint32_t kObjectPlaced = 288;

struct FieldOptions {
    ConstantSet constants = ConstantSet::kScrambled;
    std::vector<uint32_t> slots{0, 1, 2, 3};  // entry n holds vehicle slots[n]
    uint32_t car_flags = 0x100;               // each vehicle's +6,148 (never 0)
};

// Entry n (n < slots.size()) holds vehicle slots[n] and car entry n, flags
// 0x40 (0x44 for entry 0), route position (n % 3, 2 + n); slot words 1;
// the active table lists the entries in order. Each vehicle in use has its
// physical records, +6,148 = car_flags + n, +6,152 = 0, a speed of 10 + n,
// a lane float below K34, and its track position and wheels bound to it.
GuestImage MakeField(const FieldOptions& options = {});

// The fakes of the header: on one RacerFakes log.
struct FieldFakes {
    explicit FieldFakes(FakeCallees& fakes);
    RacerFakes racers;
    CallLog& log() { return racers.log; }
    std::vector<uint32_t> Sequence() const;  // the logged addresses, in order
};

// The records of vehicle v's car as the byte map names them.
uint32_t LiveRecord(const GuestImage& image, uint32_t v, snapshot_map::Live record);
uint32_t LiveSize(snapshot_map::Live record);

// Every byte of vehicle v's records that Restore writes and that differs
// between the two images (the map's restored bytes; the vehicle's pointer
// words that BindWheelContacts sets and the object's placed flag and
// current shape are left to the callers), as "record+offset" lines.
std::vector<std::string> RestoredDifferences(const GuestImage& expected, const GuestImage& actual, uint32_t v,
                                             size_t most = 8);

// The race object's words a snapshot's header holds (+4..+2,243,
// +2,336..+2,383, +2,388) that differ, as offsets; the entries' flags
// compared without `ignored_flags`.
std::vector<uint32_t> HeaderDifferences(const GuestImage& a, const GuestImage& b, uint32_t ignored_flags = 0);

// The race object's header copied into the header of the object at
// `object` by hand (the stored format, for a snapshot a test writes itself).
void WriteHeaderFromRace(const GuestImage& image, uint32_t object);

// Moves the race on: every vehicle in use gets other words in its records
// (its pointers, flags and word +6,152 kept), every entry another route position and progress, the
// counts and the spawn timer other values.
void MoveRaceOn(const GuestImage& image, const FieldOptions& options, uint32_t salt);

}  // namespace checkpoints
