// The racer snapshots: a RacerSnapshots object (38,928 bytes) holds the race
// object's racer bookkeeping and one 5,232-byte RacerSnapshot block per
// vehicle slot; the input recording store holds the start and the resume
// object, the save image one more. These are stored formats: the layouts are
// kept byte for byte. The field tables of a block's sections are with the
// snapshot block's code.
#pragma once

#include <cstdint>

// A RacerSnapshot block: four sections, each the mirror of one live record.
namespace racer_snapshot {
inline constexpr uint32_t kSize = 5232;
inline constexpr uint32_t kTrack = 0;       // TrackSnapshot: vehicle words and the five track positions
inline constexpr uint32_t kBody = 608;      // BodySnapshot (528 bytes): the rigid body at its own offsets
inline constexpr uint32_t kVehicle = 1136;  // VehicleSnapshot (2,944 bytes)
inline constexpr uint32_t kCollision = 4080;  // CollisionSnapshot (1,152 bytes)
inline constexpr uint32_t kHoldsRacer = 0;  // u32: the vehicle's +6,148 when saved; 0 = an empty block
inline constexpr uint32_t kWrittenBytes = 4627;  // what Save and Copy write of the 5,232
}  // namespace racer_snapshot

namespace racer_snapshots {
inline constexpr uint32_t kSize = 38928;
// The header: the race object's racer bookkeeping.
inline constexpr uint32_t kEntries = 0;       // 80 racer entries of 28 bytes: race +4..+2,243
inline constexpr uint32_t kSlotWords = 2240;  // 7 vehicle slot words: race +2,336..+2,363
inline constexpr uint32_t kCounts = 2268;     // 5 words: race +2,364..+2,383
inline constexpr uint32_t kSpawnTimer = 2288; // race +2,388
inline constexpr uint32_t kWord2292 = 2292;   // 0 from SaveAll, copied by Copy, restored by nothing
inline constexpr uint32_t kHeaderCopyBytes = 2292;  // Copy's one run: +0..+2,291
// The blocks.
inline constexpr uint32_t kBlocks = 2304;
inline constexpr uint32_t kBlockCount = 7;
inline constexpr uint32_t kBlockSize = racer_snapshot::kSize;

// The header's counts, as the race object holds them (race +2,364..+2,383).
namespace counts {
inline constexpr uint32_t kRacerCount = 0;   // active racers
inline constexpr uint32_t kMainCount = 4;    // main entries in use
inline constexpr uint32_t kActiveMain = 8;
inline constexpr uint32_t kActiveExtra = 12;
inline constexpr uint32_t kExtraLimit = 16;
}  // namespace counts

constexpr uint32_t Block(uint32_t object, uint32_t slot) { return object + kBlocks + kBlockSize * slot; }

static_assert(kBlocks + kBlockCount * kBlockSize == kSize);
static_assert(kCounts + 20 == kSpawnTimer);
}  // namespace racer_snapshots

// The input recording store (2,237,888 bytes, its address at 0x826C5B4C):
// the two input recordings, the start and the resume snapshots and the
// restores' done word.
namespace input_store {
inline constexpr uint32_t kPointer = 0x826C5B4Cu;
inline constexpr uint32_t kSize = 2237888;
inline constexpr uint32_t kRecording0 = 0;
inline constexpr uint32_t kRecording1 = 1080004;
inline constexpr uint32_t kPosition0 = 1080000;  // recording 0's entry count / play-back position
inline constexpr uint32_t kPosition1 = 2160004;
inline constexpr uint32_t kStart = 2160016;      // the start snapshot
inline constexpr uint32_t kResume = 2198944;     // the resume snapshot
inline constexpr uint32_t kRestored = 2237872;   // 0 at creation, 1 after either restore
static_assert(kResume + racer_snapshots::kSize == kRestored);
}  // namespace input_store

// The replay checkpoints: where a fresh placement on the route finds the
// car's route position (the vehicle's own fields are in records/vehicle.h),
// and the race data's flag bits their callers (the race rules) set and clear.
namespace replay_checkpoints {
inline constexpr uint32_t kTrackPositionRoute = 4;   // Vehicle::Identity + 4: the {section, slice} word
// Race data +367,332.
inline constexpr uint32_t kFlagRecord = 0x20u;
inline constexpr uint32_t kFlagPlayBack = 0x40u;
inline constexpr uint32_t kFlagPlaybackStarted = 0x80u;
inline constexpr uint32_t kFlagPlayerControlOff = 0x100u;
inline constexpr uint32_t kFlagsClearedAtPlayback = 0x2000u | 0x4000u;
inline constexpr uint32_t kOriginNoResume = 5;  // race data +670,448: a playback start takes no resume snapshot
}  // namespace replay_checkpoints
