// The zone block natively: a zone's update and query, the block's
// construction, its update and query over the zone list, its release, and
// the follower's vehicle.
#include <fmt/format.h>

#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "base/title_end.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "memory/crt_allocators.h"
#include "memory/override_support.h"
#include "track_collision/once_a_second.h"
#include "track_route/route_position.h"
#include "track_zones/guest_words.h"
#include "track_zones/route_ranges.h"
#include "track_zones/zone_record.h"
#include "track_zones/zones.h"
#include "vehicle_accessors/vehicle_members.h"

namespace track_zones {
namespace {

namespace ll = link_list;

// The race object's racer entries: a word per slot at +2308, 0 for none;
// an entry's flags (0x40: the racer has a vehicle) and vehicle number.
constexpr uint32_t kRaceWord = 0x826D82F4u;
constexpr uint32_t kRacerEntries = 2308;
constexpr uint32_t kEntryFlags = 0, kEntryVehicle = 20;
constexpr uint32_t kHasVehicle = 0x40;
// A vehicle's track position record holds the car's route position at +4.
constexpr uint32_t kTrackRoutePosition = 4;
constexpr uint32_t kRangeCapacity = 16, kZoneCapacity = 128;
// TrackZones::Update's frame, and the stack copy Zone::Update's translated
// form leaves in r3 for a zone of no ranges, below that frame.
constexpr uint32_t kUpdateFrame = 112;
constexpr uint32_t kUpdateCopy = 240;
constexpr uint32_t kUpdateReturn = 0x8228BDA4u;

uint16_t Count(const uint8_t* base, uint32_t list, uint32_t capacity) {
    return guest::load_be<uint16_t>(base, list + ll::Count(capacity));
}

// A word of the zone's class record.
uint32_t ClassWord(const uint8_t* base, uint32_t zone, uint32_t field) {
    return Word(base, Word(base, zone + zone::kKind) + field);
}

// The HUD asks every tick: the line at most once a second.
track_collision::OnceASecond g_place_limiter;

}  // namespace

uint32_t ZoneAt(const uint8_t* base, uint32_t block, uint32_t i) {
    const uint32_t list = block + zone_block::kZones;
    return Word(base,
                list + ll::Items(kZoneCapacity) + 4u * static_cast<uint32_t>(int32_t{ListEntryItem(base, list, kZoneCapacity, i)}));
}

uint32_t RacersVehicle(uint8_t* base, uint32_t slot) {
    QEL_LOG_ONCE("sub_820C9718 Racers::Vehicle");
    const uint32_t entry = Word(base, Word(base, kRaceWord) + kRacerEntries + 4u * slot);
    if (entry == 0 || (Word(base, entry + kEntryFlags) & kHasVehicle) == 0) return 0;
    return vehicle_accessors::VehicleGet(base, Word(base, entry + kEntryVehicle));
}

int32_t ZoneUpdate(uint8_t* base, uint32_t zone) {
    QEL_LOG_ONCE("sub_8228BC80 Zone::Update");
    const uint32_t vehicle = Word(base, zone + zone::kVehicle);
    // qel-fix: the title reads the car's route position from the vehicle
    // the zone was made with, also when there was none (its track record
    // then lies at guest 5232); a zone without a vehicle sets `inside` to 0
    // and answers 0 without reading.
    if (vehicle == 0) {
        SetWord(base, zone + zone::kInside, 0);
        return 0;
    }
    const uint32_t record = vehicle_accessors::VehicleIdentity(vehicle);
    const Position position = track_route::ZoneWord(track_route::ReadPosition(base, record + kTrackRoutePosition));
    SetWord(base, zone + zone::kInside, 0);
    const uint32_t ranges = zone + zone::kRanges;
    if (Count(base, ranges, kRangeCapacity) == 0) return -1;
    for (uint32_t i = 0; i < Count(base, ranges, kRangeCapacity); ++i) {
        const auto item = static_cast<uint32_t>(int32_t{ListEntryItem(base, ranges, kRangeCapacity, i)});
        if (RangeUpdate(base, ranges + ll::Items(kRangeCapacity) + route_range::kSize * item, position) == 1) {
            SetWord(base, zone + zone::kInside, 1);
            return 1;
        }
    }
    return 0;
}

uint32_t ZoneIsInside(uint8_t* base, uint32_t zone) {
    QEL_LOG_ONCE("sub_8228B4F8 Zone::IsInside");
    return Word(base, zone + zone::kInside);
}

void ZoneBlockConstruct(uint8_t* base, uint32_t block) {
    QEL_LOG_ONCE("sub_8228B608 TrackZones::TrackZones");
    for (uint32_t k = 0; k < kZoneCount; ++k)
        SetWord(base, block + zone_block::kFirstZone + zone::kSize * k + zone::kKind,
                kClassRecords + zone_class::kSize * k);
}

uint32_t OwnerUpdate(uint8_t* base, uint32_t block, uint32_t sp, const OwnerCalls& owner, LastUpdate* last) {
    QEL_LOG_ONCE("sub_8228BD30 TrackZones::Update");
    LastUpdate ran = LastUpdate::kNone;
    // qel-fix: the title walks the zone list of whatever block it is given,
    // at guest 0 when there is none; a block of 0 answers 0 and writes
    // nothing.
    if (block == 0) {
        if (last != nullptr) *last = ran;
        return 0;
    }
    uint32_t answer = block;
    for (uint32_t i = 0; i < Count(base, block + zone_block::kZones, kZoneCapacity); ++i) {
        const uint32_t zone = ZoneAt(base, block, i);
        const uint32_t update = ClassWord(base, zone, zone_class::kUpdate);
        if (update == kZoneUpdateAddress) {
            const int32_t inside = ZoneUpdate(base, zone);
            answer = inside == -1 ? sp - kUpdateCopy : static_cast<uint32_t>(inside);
            ran = LastUpdate::kNative;
        } else {
            answer = owner.call_zone(owner.context, update, zone, 0, false, sp - kUpdateFrame, kUpdateReturn);
            ran = LastUpdate::kGuest;
        }
    }
    if (last != nullptr) *last = ran;
    return answer;
}

uint32_t OwnerIsInside(uint8_t* base, uint32_t block, uint32_t k, uint32_t sp, uint32_t return_address,
                       const OwnerCalls& owner) {
    QEL_LOG_ONCE("sub_8228BDD0 TrackZones::IsInside");
    // qel-fix: the title follows the list k entries on whatever k and block
    // it is given; past the last entry that reaches the word before the list
    // (next = -1) and calls through a class record of garbage. A block of 0
    // or a k outside 0 to the zone count - 1 answers 0, the latter with one
    // error line.
    if (block == 0) return 0;
    const uint16_t count = Count(base, block + zone_block::kZones, kZoneCapacity);
    if (k >= count) {
        ReportZonePlace(block, k, count);
        return 0;
    }
    const uint32_t zone = ZoneAt(base, block, k);
    const uint32_t is_inside = ClassWord(base, zone, zone_class::kIsInside);
    if (is_inside == kZoneIsInsideAddress) return ZoneIsInside(base, zone);
    return owner.call_zone(owner.context, is_inside, zone, 0, false, sp, return_address);
}

bool OwnerDestroy(uint8_t* base, uint32_t* result) {
    QEL_LOG_ONCE("sub_8228B500 TrackZones::Destroy");
    if (!memory::CrtHeapActive()) return false;
    const uint32_t block = Word(base, kBlockWord);
    if (block == 0) {
        *result = 0;
        return true;
    }
    // A block the native heap did not make is freed by the title's own
    // function, through the translated Destroy.
    if (!memory::OwnedByNativeHeap(block) || !memory::IsHeapBlock(block)) return false;
    memory::crt::OperatorDelete(block);
    SetWord(base, kBlockWord, 0);
    *result = block;
    return true;
}

void ReportZonePlace(uint32_t block, uint32_t k, uint32_t count) {
    if (!g_place_limiter.Allow()) return;
    base::WriteLogLine(base::LogLevel::kError, "qel",
                       fmt::format("TrackZones::IsInside: zone {} asked of the block at 0x{:08X}, which has {} "
                                   "zones; answered 0",
                                   static_cast<int32_t>(k), block, count));
}

void EndForNoZoneBlock() {
    base::EndTitle(1, fmt::format("TrackZones::Create: no memory for the zone block ({} bytes)", zone_block::kSize));
}

}  // namespace track_zones
