// A driver's branch mask list and preferred section list: the start group's
// kind, the leader's kind, or the racer's own kind from its parameter record,
// its car and the race set-up.
#include "ai_drivers/adapters.h"
#include "ai_drivers/branches.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/records.h"
#include "car_physics/guest_singles.h"
#include "guest/fp_mode.h"
#include "guest/register_words.h"

namespace ai_drivers {
namespace {

using namespace car_physics::guest_singles;

constexpr uint32_t kNone = 0xFFFFFFFFu;

// The car models whose cars with vehicle flag 0x04 take mask kind 8.
constexpr bool SpecialModel(int32_t model) { return model == 66 || model == 67 || model == 70; }

uint32_t MaskList(uint32_t kind) { return kBranchMaskLists + kBranchMaskListSize * kind; }  // 32-bit arithmetic

uint32_t RaceData(uint8_t* base) { return Word(base, kRaceDataWord); }

}  // namespace

// int AiPath::RaceAllowsSides()
uint32_t RaceAllowsSides(uint8_t* base) {
    LogRunning(kRaceAllowsSidesLabel);
    const auto mode = static_cast<int32_t>(Word(base, RaceData(base) + race_data::kRaceMode));
    if (mode == 4 || mode == 7 || mode == 8) return 1;
    if (mode != 5) return 0;
    const uint32_t rules = Word(base, kRaceRulesWord);
    // qel-fix: the title reads the race rules record's +6100 without testing
    // the pointer, so with no record it reads the word at guest 6100; with no
    // record this reads 0 (sides not allowed).
    if (rules == 0) return 0;
    return (Word(base, rules + race_rules::kSidesWord) & ~2u) == 1 ? 1 : 0;
}

namespace {

// Inline in both the native and the adapter.
[[gnu::always_inline]] inline uint32_t MaskKindFor(uint32_t flags, uint32_t kind) {
    if ((flags & kBranchSetUpFlags) == 0 || kind > 9) return 0;
    switch (kind) {
        case 1:
        case 6:
        case 7:
            if (flags & 0x0C) return 1;
            [[fallthrough]];
        case 2:
        case 8:
            if (flags & 0x10) return 2;
            [[fallthrough]];
        case 3:
        case 9:
            return (flags & 0x20) ? 3 : 0;
        default:  // 0, 4 and 5
            return 0;
    }
}

}  // namespace

// const BranchMaskList* AiPath::BranchMasksFor(const int* kind)
uint32_t BranchMasksFor(uint8_t* base, uint32_t kind_address) {
    const uint32_t list =
        MaskList(MaskKindFor(Word(base, RaceData(base) + race_data::kSetUpFlags), Word(base, kind_address)));
    LogRunning(kBranchMasksForLabel);  // last: the first call's line costs later calls no frame
    return list;
}

// The mask lists lie at 0x82008970 and up: r3 reads 0xFFFFFFFF8200xxxx, as
// the translated function's lis/addi leave it. The first call's line last,
// after r3: then it is a jump, and the adapter needs no stack frame.
void AdaptBranchMasksFor(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    const uint32_t list =
        MaskList(MaskKindFor(Word(base, RaceData(base) + race_data::kSetUpFlags), Word(base, guest::Low(ctx.r3))));
    ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(list)));
    LogRunning(kBranchMasksForLabel);
}

// const BranchMaskList* AiPath::BranchMasks()
uint32_t BranchMasks(uint8_t* base, uint32_t path, uint32_t frame) {
    LogRunning(kBranchMasksLabel);
    const uint32_t group = Word(base, path + path::kGroupBranchKind);
    if (group != kNone) return MaskList(group);
    const uint32_t leader = Word(base, path + path::kLeaderBranchKind);
    if (leader != kNone) return MaskList(leader);

    const uint32_t d = Word(base, path + path::kOwner);
    const uint32_t record = Word(base, d + driver::kParams);
    if (record != 0) {
        const auto kind = static_cast<int8_t>(Byte(base, record + params::kBranchKind));
        PutWord(base, frame + 80, static_cast<uint32_t>(static_cast<int32_t>(kind)));
        return BranchMasksFor(base, frame + 80);
    }
    const uint32_t v = Word(base, d + driver::kVehicle);
    if (v != 0) {
        const uint32_t flags = Word(base, v + vehicle::kFlagWord);
        if ((flags & vehicle::kLocalPlayerBits) == 0) {
            if ((flags & 0x04) == 0) return MaskList(0);
            const uint32_t car = Word(base, v + vehicle::kCarEntry);
            if (car == 0) return 0;
            return SpecialModel(static_cast<int32_t>(Word(base, car + 12))) ? MaskList(8) : 0;
        }
    }
    // No vehicle, or a local player's car: the sides of the race.
    if (RaceAllowsSides(base) == 0) return MaskList(0);
    switch (static_cast<int32_t>(Word(base, RaceData(base) + race_data::kSetUpKey))) {
        case 2:
        case 3:
            return MaskList(1);
        case 4:
            return MaskList(2);
        case 5:
            return MaskList(3);
        default:
            return MaskList(0);
    }
}

// const PreferredSectionList* AiPath::PreferredSections(const s8* kind, const s8* side)
uint32_t PreferredSections(uint8_t* base, uint32_t kind_address, uint32_t side_address) {
    LogRunning(kPreferredSectionsLabel);
    const int32_t kind = static_cast<int8_t>(Byte(base, kind_address));
    const int32_t side = static_cast<int8_t>(Byte(base, side_address));
    if (static_cast<uint32_t>(kind - 4) > 5) return 0;
    const auto list = static_cast<uint32_t>(side + 2 * (kind - 4));
    return list < kPreferredSectionListCount ? kPreferredSectionLists + kPreferredSectionListSize * list : 0;
}

}  // namespace ai_drivers
