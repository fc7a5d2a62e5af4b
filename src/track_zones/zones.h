// The zone block: the 70 zones a race's heads-up display keeps, each made of
// route ranges, with the car they follow; their update and queries, the
// block's life from Create to Destroy, and the follower's vehicle.
//
// The natives work on the big-endian guest records of zone_record.h and
// write the words the translated forms write. A zone's class record names
// its set-up, update and is-inside functions; a native calls its own form
// where the record names the title's, and the guest function otherwise,
// through the caller's OwnerCalls.
#pragma once

#include <cstdint>

namespace track_zones {

struct SetupCalls;  // zone_setups.h

// Runs a guest function from native code: the callback the adapters bind to
// the register context they came with. Sets r1 := sp, the link register :=
// return_address, r3, and r4 when set_r4; answers the guest r3 after the call
// and puts r1 back.
struct OwnerCalls {
    void* context;
    uint32_t (*call_zone)(void* context, uint32_t target, uint32_t r3, uint32_t r4, bool set_r4, uint32_t sp,
                          uint32_t return_address);
};

// The title's update and is-inside functions of a zone, which the natives run
// themselves.
inline constexpr uint32_t kZoneUpdateAddress = 0x8228BC80u;
inline constexpr uint32_t kZoneIsInsideAddress = 0x8228B4F8u;

// sub_820C9718 Racers::Vehicle(r3 slot): the slot's vehicle record, 0 when
// the slot has no entry or its entry no vehicle.
uint32_t RacersVehicle(uint8_t* base, uint32_t slot);

// sub_8228BC80 Zone::Update(r3 zone): 1 when a range holds the car, 0 when
// none does, -1 when the zone has no ranges (the translated form then leaves
// the address of its stack copy, r1 - 128, in r3).
int32_t ZoneUpdate(uint8_t* base, uint32_t zone);
// sub_8228B4F8 Zone::IsInside(r3 zone): the zone's `inside`.
uint32_t ZoneIsInside(uint8_t* base, uint32_t zone);

// The zone address that entry i of the block's zone list holds (the used
// chain walked from its first entry).
uint32_t ZoneAt(const uint8_t* base, uint32_t block, uint32_t i);

// sub_8228B608 TrackZones::TrackZones(r3 block): every zone's class record.
void ZoneBlockConstruct(uint8_t* base, uint32_t block);

// sub_8228E788 TrackZones::Create(): the block, its zones and their set-ups;
// false, having written nothing, unless the native heap serves this thread
// with the standard library's heap over it (the translated Create runs then).
// *result is what the last set-up answered.
bool OwnerCreate(uint8_t* base, uint32_t sp, const OwnerCalls& owner, const SetupCalls& setup, uint64_t* result);
// Which update TrackZones::Update ran last: none (no zones, or no block), a
// native one, or a guest one through call_zone (whose r3 the context keeps,
// upper half and all).
enum class LastUpdate : uint8_t { kNone, kNative, kGuest };
// sub_8228BD30 TrackZones::Update(r3 block): every zone's update in list
// order; the last one's answer, the block when it has no zones. *last, when
// given, says which kind of update gave the answer.
uint32_t OwnerUpdate(uint8_t* base, uint32_t block, uint32_t sp, const OwnerCalls& owner, LastUpdate* last = nullptr);
// sub_8228BDD0 TrackZones::IsInside(r3 block, r4 place k): zone k's answer.
uint32_t OwnerIsInside(uint8_t* base, uint32_t block, uint32_t k, uint32_t sp, uint32_t return_address,
                       const OwnerCalls& owner);
// sub_8228B500 TrackZones::Destroy(): frees the block; *result its address,
// 0 when there was none. False when the native heap does not serve this
// thread or the block is not the native heap's.
bool OwnerDestroy(uint8_t* base, uint32_t* result);

// The guards both forms share.
// "TrackZones::IsInside: zone <k> asked of the block at 0x<block>, which has
// <count> zones; answered 0", at most once a second (track_collision's
// limiters).
void ReportZonePlace(uint32_t block, uint32_t k, uint32_t count);
// Ends the title with "TrackZones::Create: no memory for the zone block
// (<size> bytes)".
[[noreturn]] void EndForNoZoneBlock();

}  // namespace track_zones
