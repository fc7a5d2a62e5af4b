// The trackside mode's world: the race cameras' world with the trackside
// object (its four slots built, every other word a pattern), a zone table of
// the test's choosing in the title's table and count words, loaded zone files
// written as the slots hold them after the fix-up (sets with their first
// shot's address), and the mode's callees as recording fakes whose answers a
// test scripts: which zones' ranges hold the car, the car's progress through
// a zone, the route ranges' test at a position (or the built route ranges
// run), the route's point fraction,
// and the shot evaluation, which writes a view made from the shot's number
// and t. The slots' loads and resets (not built here) record and move the
// slot's words as the slot would.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "race_cameras/race_cameras_world.h"
#include "records/trackside_cameras.h"

namespace race_cameras_test {

inline constexpr uint32_t kTrackside = kTask + trackside_cameras::kInRaceCameras;
inline constexpr uint32_t kZoneRecords = 0x49400000u;  // 12 bytes per zone
inline constexpr uint32_t kFiles = 0x49500000u;        // slot k's file at kFiles + kFileSpan k
inline constexpr uint32_t kFileSpan = 0x10000u;
inline constexpr uint32_t kShots = 0x49600000u;        // the shots the sets name, 216 bytes apart

// The built callees of the mode the tests script or record.
inline constexpr uint32_t kRangeInit = 0x820FE058u;      // RouteRange::Init(r3 range, r4 the two ends)
inline constexpr uint32_t kAddBranch = 0x820FE8C8u;      // RouteRange::AddBranch(r3 range, r4 section)
inline constexpr uint32_t kRangeUpdate = 0x820FE878u;    // RouteRange::Update(r3 range, r4 position) -> r3
inline constexpr uint32_t kRangeProgress = 0x820FE830u;  // RouteRange::ProgressOf(r3 range, r4 position) -> r3
inline constexpr uint32_t kRangeTest = 0x820FE6F8u;      // RouteRange::Test(r3 range, r4 position) -> r3
inline constexpr uint32_t kPointFraction = 0x820F9B48u;  // TrackRoute::PointFraction(r3 position, r4 target) -> f1

struct ZoneEnds {
    uint16_t start_section = 0, end_section = 0;
};

struct Stretch {
    uint32_t start = 0, end = 0;
};

// The view the shot fake writes for shot number s at t.
struct FakeView {
    float eye[3], target[3], roll, zoom;
};
FakeView FakeViewOf(uint32_t shot, float t);

class TracksideModeWorld : public RaceCamerasWorld {
public:
    // `scripted_ranges`: RouteRange::Update, ProgressOf and Test answer from
    // the scripted words below; else the built route ranges run.
    // `fake_shots`: the shot evaluation writes FakeViewOf's view; else the
    // built TracksideCamera::Update runs on the shots the sets name.
    explicit TracksideModeWorld(ConstantSet constants = ConstantSet::kScrambled, bool scripted_ranges = true,
                                bool fake_shots = true);

    uint32_t Object(uint32_t offset = 0) const { return kTrackside + offset; }
    uint32_t Slot(uint32_t k, uint32_t offset = 0) const;
    uint32_t Zone(uint32_t k) const;
    float K(uint32_t word) const { return Read<float>(word); }

    // The title's zone table and count (and the object's count) for these zones.
    void SetZones(const std::vector<ZoneEnds>& zones) const;
    void SetZoneCount(uint32_t count) const;
    // Slot k loaded with zone `zone`'s file of these stretches: set i's first
    // shot is shot number first_shot + i (at kShots + 216 (first_shot + i)).
    void LoadFile(uint32_t k, uint32_t zone, const std::vector<Stretch>& stretches, uint32_t first_shot = 0) const;
    void SetSlot(uint32_t k, uint32_t zone, uint32_t state) const;
    // The car's route position (its vehicle's track position word, which the
    // camera target copies to the object's +260).
    void SetCarRoutePosition(int16_t section, uint16_t point) const;

    // The scripted answers.
    std::set<uint32_t> hits;                                   // zones whose range holds the car
    int32_t progress = 0;                                       // ProgressOf's answer
    float fraction = 0.0f;                                      // PointFraction's answer
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> tests;    // {zone, position word} -> Test's answer (else 0)
    std::vector<std::pair<uint32_t, uint32_t>> tested;         // Test's calls: {zone, position word} at entry

    // Runs the mode's update, activation or preload.
    void Tick() const;
    PPCContext Activate() const;
    void Preload(uint32_t position_address) const;

    // The zones RouteRange::Update was asked about, in order.
    std::vector<uint32_t> UpdatedZones() const;
    // The slot loads (slot number, zone) in order.
    std::vector<std::pair<uint32_t, uint32_t>> Loads() const;
    // The shot evaluations: {shot number, view, range's zone, car frame, t}.
    struct ShotCall {
        uint32_t shot, view, zone, frame;
        float t;
    };
    std::vector<ShotCall> ShotCalls() const;
    uint32_t ShotNumber(uint32_t address) const { return (address - kShots) / trackside_cameras::shot::kSize; }

private:
    uint32_t ZoneOf(uint32_t range) const;
};

}  // namespace race_cameras_test
