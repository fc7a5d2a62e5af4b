// The trackside object's world: the race cameras' world (race image, task
// record, post effect 2 with recording slots, the class tables' updates at
// recording fakes) with the trackside object inside the task record, a zone
// table of chosen resource ids, the archive faked over zone files built with
// support/zone_files.h (delivered at once, on demand or from a host thread),
// the page allocator over an arena of canary words, the trackside mode's
// update at a recording fake, and the built fix-ups run as they are, with
// the set fix-up's calls and the shots it visits recorded on the way (a
// runaway walk stops the test). With Callees::kBuilt the mode's activation
// and its update run as built and the fix-ups unrecorded (the end-to-end
// tests through the race cameras task).
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "race_cameras/race_cameras_world.h"
#include "records/trackside_cameras.h"
#include "support/camera_anim_files.h"
#include "support/scoped_switch.h"
#include "support/zone_files.h"

namespace trackside_object_test {

namespace tc = trackside_cameras;
namespace files = test_support::camera_anim_files;
namespace zf = test_support::zone_files;
using race_cameras_test::RaceCamerasWorld;
using test_support::physics::ConstantSet;
using Delivery = files::Archive::Delivery;

inline constexpr uint32_t kObject = race_cameras_test::kTask + tc::kInRaceCameras;
inline constexpr uint32_t kZoneRecords = 0x4A000000u;  // zone k's record at + 16 k
inline constexpr uint32_t kArena = 0x52000000u;
inline constexpr uint32_t kArenaSize = 0x00400000u;
inline constexpr uint32_t kModeUpdate = tc::fn::kUpdate;    // faked: TracksideCameras::Update
inline constexpr uint32_t kSetFixup = tc::fn::kSetFixup;    // recorded: TracksideCameraSet::Fixup
inline constexpr uint32_t kShotFixup = tc::fn::kShotFixup;  // recorded: TracksideCamera::Fixup
constexpr uint32_t ZoneId(uint32_t zone) { return 0x6100u + 7 * zone; }
constexpr uint32_t Slot(uint32_t k) { return kObject + tc::kSlots + tc::slot::kSize * k; }

// The set fix-up calls a world takes, and the shots one set fix-up visits,
// before the recorder throws.
inline constexpr size_t kRunawayFixups = 20000;
inline constexpr size_t kRunawayShots = 20000;

// One call of the set fix-up: its three arguments.
struct FixupCall {
    uint32_t set, shots, keys;
    bool operator==(const FixupCall&) const = default;
};

enum class Callees { kFaked, kBuilt };

class TracksideWorld {
public:
    explicit TracksideWorld(ConstantSet set = ConstantSet::kScrambled, Delivery delivery = Delivery::kAtOnce,
                            Callees callees = Callees::kFaked);

    RaceCamerasWorld cams;
    test_support::ScopedSwitch heap_off;
    files::PageArena pages;
    files::Archive archive;

    uint8_t* base() const { return cams.base(); }
    template <class T>
    T Read(uint32_t address) const {
        return cams.Read<T>(address);
    }
    template <class T>
    void Write(uint32_t address, T value) const {
        cams.Write<T>(address, value);
    }
    uint32_t SlotWord(uint32_t k, uint32_t offset) const { return Read<uint32_t>(Slot(k) + offset); }

    // The zone table with `count` zones, zone k's resource id ZoneId(k), and
    // the title's zone count word.
    void SetZones(uint32_t count) const;
    void AddZoneFile(uint32_t zone, const std::vector<uint8_t>& bytes) { archive.Add(ZoneId(zone), bytes); }

    // The translated functions, each on a fresh context; r3 after the call.
    uint32_t Construct(uint32_t object = kObject) const;
    void Tick() const;
    void Apply(uint32_t record) const;
    void LoadZone(uint32_t k, uint32_t zone) const;
    void Load(uint32_t k, uint32_t id) const;
    void Reset(uint32_t k) const;
    uint32_t Destroy(uint32_t k) const;
    uint32_t Delete(uint32_t k, uint32_t flags) const;
    void DestroySlots() const;  // the game core's destruction of the four slots

    // The set fix-up's calls, and the shots the set fix-ups visited
    // (TracksideCamera::Fixup's r3), in order.
    std::vector<FixupCall> FixupCalls() const;
    std::vector<uint32_t> FixedShots() const;

private:
    mutable std::mutex mutex_;
    std::vector<FixupCall> fixups_;
    std::vector<uint32_t> shots_;
    size_t shots_in_set_ = 0;
};

// A small valid zone file: two sets of one and two shots over three shots,
// constants and curves (curve keys 0..2 and 3..4, each ending on a last key).
zf::ZoneFile SmallFile();

}  // namespace trackside_object_test
