// The branch kinds taken from other cars: the start group's kind, from the
// branch of the group member with the greatest gap to the player, and the
// kind that a driving AI takes each tick from the branch the first local
// player's car is on.
#include <algorithm>

#include "ai_drivers/branches.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/records.h"
#include "ai_drivers/reset_steps.h"
#include "car_physics/guest_singles.h"
#include "guest/byte_order.h"
#include "track_collision/race_racer_count.h"
#include "vehicle_accessors/vehicle_members.h"

namespace ai_drivers {
namespace {

using namespace car_physics::guest_singles;

constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr uint32_t kPlayerGapLimit = 0x82008D40u;  // beyond it the driver stops following the player's branch
constexpr uint32_t kRouteSectionTable = 12;
constexpr uint32_t kBranchId = 3;     // RouteSection u8
constexpr uint32_t kPositionSection = 4;  // TrackPosition s16

int16_t Half(uint8_t* base, uint32_t address) { return guest::load_be<int16_t>(base, address); }

uint32_t SetUpFlags(uint8_t* base) { return Word(base, Word(base, kRaceDataWord) + race_data::kSetUpFlags); }

// The branch id of the route section `section` (not negative).
uint32_t BranchIdOf(uint8_t* base, int16_t section) {
    const uint32_t table = Word(base, Word(base, kRouteWord) + kRouteSectionTable);
    const uint32_t record = Word(base, table + 4u * static_cast<uint32_t>(static_cast<int32_t>(section)));
    return Byte(base, record + kBranchId);
}

}  // namespace

uint32_t KindForBranch(uint32_t flags, uint32_t id) {
    switch (id) {
        case 1:
        case 5:
            return 5;
        case 2:
        case 6:
            return 4;
        case 3:
        case 8:
        case 13:
            return (flags & 0x08) ? 7 : kNone;
        case 4:
        case 7:
        case 14:
            return (flags & 0x04) ? 6 : kNone;
        case 11:
            return (flags & 0x10) ? 2 : kNone;
        case 12:
            return (flags & 0x20) ? 3 : kNone;
        default:
            return kNone;
    }
}

// void AiPath::LeaderBranchKind(int* kind, float* gap)
uint32_t LeaderBranchKind(uint8_t* base, uint32_t path, uint32_t kind_address, uint32_t gap_address) {
    LogRunning(kLeaderBranchKindLabel);
    const uint32_t flags = SetUpFlags(base);
    if ((flags & kBranchSetUpFlags) == 0) return path;
    const uint32_t d = Word(base, path + path::kOwner);
    const uint32_t v = Word(base, d + driver::kVehicle);
    if (v == 0) return 0;
    if (Word(base, kind_address) != kNone && !(Single(base, d + driver::kGapToPlayer) > Single(base, gap_address)))
        return v;
    const uint32_t position = vehicle_accessors::VehicleIdentity(v);
    const int16_t section = Half(base, position + kPositionSection);
    if (section < 0) return position;
    // The leader's step differs from KindForBranch in one place only: it
    // leaves the running best alone where that gives no kind.
    const uint32_t kind = KindForBranch(flags, BranchIdOf(base, section));
    if (kind == kNone) return position;
    PutWord(base, kind_address, kind);
    MoveWord(base, gap_address, d + driver::kGapToPlayer);
    return position;
}

// void AiPath::FollowLeaderBranch()
uint32_t FollowLeaderBranch(uint8_t* base, uint32_t path) {
    LogRunning(kFollowLeaderBranchLabel);
    uint32_t kind = kNone;
    uint32_t last = path;  // what r3 holds
    const uint32_t d = Word(base, path + path::kOwner);
    const uint32_t record = Word(base, d + driver::kParams);
    const uint32_t flags = SetUpFlags(base);
    bool look = (Word(base, d + driver::kFlags) & driver::kDriving) != 0 && record != 0 &&
                (flags & kBranchSetUpFlags) != 0;
    if (look) {
        const int16_t mode = Half(base, record + params::kPathMode);
        look = mode != 4 && mode != 5 && !(Single(base, d + driver::kGapToPlayer) > Single(base, kPlayerGapLimit));
    }
    if (look) {
        last = track_collision::RaceRacerCount(base);
        // qel-fix: the title walks as many racer entries as the race
        // object's count says, past the seven active slots for a larger
        // count; the walk stops at the seventh.
        const int32_t racers = std::min(static_cast<int32_t>(last), static_cast<int32_t>(race::kActiveSlots));
        for (int32_t i = 0; i < racers; ++i) {
            const uint32_t race = Word(base, kRaceObjectWord);
            const uint32_t entry = Word(base, race + race::kEntries + 4u * static_cast<uint32_t>(i));
            const auto slot = static_cast<int32_t>(Word(base, entry + race::kEntrySlot));
            if (slot < 0) continue;
            const uint32_t v = vehicle_accessors::VehicleGet(base, static_cast<uint32_t>(slot));
            last = v;
            if (v == 0 || (Word(base, v + vehicle::kFlagWord) & vehicle::kLocalPlayerBits) == 0) continue;
            const uint32_t position = vehicle_accessors::VehicleIdentity(v);
            last = position;
            const int16_t section = Half(base, position + kPositionSection);
            if (section >= 0) kind = KindForBranch(flags, BranchIdOf(base, section));
            break;  // the first local player's car decides
        }
    }
    if (Word(base, path + path::kLeaderBranchKind) == kind) return last;
    PutWord(base, path + path::kLeaderBranchKind, kind);
    return reset_steps::ResetPath(base, path);
}

}  // namespace ai_drivers
