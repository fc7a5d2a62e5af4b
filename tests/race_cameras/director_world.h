// The director's world: the race cameras' world with a race object, racer
// entries and vehicles behind Vehicle::Get, the drivers' data items behind
// DataTables::Item, a current stage in the race data's stage list, and
// recording fakes at the director's callees that other parts build or test:
// the camera animations' load, release and clear,
// the in-race screen's two calls, the resource package's constructor, the
// lens function
// (answering kZoom) and player 0's action mapper (slot 12 answering from
// `actions`).
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "race_cameras/race_cameras_world.h"
#include "records/race_cameras.h"

namespace race_cameras_test::director {

inline constexpr uint32_t kSequence = kTask + race_cameras::kDirector;
inline constexpr uint32_t kRaceObject = 0x49500000u;
inline constexpr uint32_t kRacerEntries = 0x49510000u;  // 28 bytes apart
inline constexpr uint32_t kVehicleTable = 0x49600000u;  // 6,272-byte vehicles
inline constexpr uint32_t kItems = 0x49800000u;         // 3,008-byte data items
inline constexpr uint32_t kMapper = 0x49900000u;        // player 0's action mapper
inline constexpr uint32_t kMapperTable = 0x49900100u;
inline constexpr uint32_t kMapperSlotFake = 0x82F81200u;
inline constexpr uint32_t kPlayerPad = 2;               // player 0's pad
inline constexpr float kZoom = 1.6875f;

inline constexpr uint32_t VehicleAt(uint32_t index) { return kVehicleTable + 6272 * index; }
inline constexpr uint32_t RacerEntry(uint32_t i) { return kRacerEntries + 28 * i; }

// One racer of the stage: its racer id (car entry), whether the car entry
// counts (flag 0x2), its driver number, the race entry's vehicle index
// (none: no race entry names it), whether that vehicle is marked (0x400),
// and the driver item's fallback byte and kind.
struct Racer {
    uint32_t id;
    int32_t driver;
    bool counted = true;
    int32_t vehicle_index = -1;  // -1: not among the race entries
    bool marked = false;
    uint8_t fallback = 0x7E;
    uint16_t kind = 0;
};

class DirectorWorld : public RaceCamerasWorld {
public:
    explicit DirectorWorld(ConstantSet constants = ConstantSet::kScrambled);

    // Writes the current stage (index 3 of the stage list) with these racers
    // in its slots (count given, or the number of racers), their car entries,
    // race entries (in order, after `empty_entries` entries of 0) and items.
    void SetStage(const std::vector<Racer>& racers, int32_t count = -1, uint32_t empty_entries = 0,
                  int32_t race_count = -1) const;

    // Runs RaceCameras::Direct with viewport 0 and vehicle 0.
    PPCContext Direct() const;

    // The actions player 0's mapper reports as triggered.
    std::set<uint32_t> actions;
};

// The lists as their rules say, host side, for laying out a test's shots and
// reading back the director's: link a node at position p, the i-th payload's
// address, the count, an insert.
namespace lists {
void Reset(const GuestImage& image, uint32_t list);
void Link(const GuestImage& image, uint32_t list, int16_t p);
uint32_t PayloadAt(const GuestImage& image, uint32_t list, uint32_t index, uint32_t size);
uint32_t Count(const GuestImage& image, uint32_t list);
void Insert(const GuestImage& image, uint32_t list, uint32_t source, int16_t p, uint32_t size);
}  // namespace lists

}  // namespace race_cameras_test::director
