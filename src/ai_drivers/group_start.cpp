// The race start groups, natively: the per-driver state steps and the two
// set-ups that hand them out (a loose group and a ranked grid).
#include "ai_drivers/branches.h"
#include "ai_drivers/frames.h"
#include "ai_drivers/groups.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/records.h"
#include "ai_drivers/reset_steps.h"
#include "ai_drivers/reset_words.h"
#include "ai_drivers/resets.h"
#include "car_physics/guest_singles.h"
#include "track_collision/race_racer_count.h"

namespace ai_drivers {
namespace {

using reset_words::SetHalf;
using reset_words::SetWord;
using reset_words::Word;
using car_physics::guest_singles::Single;
namespace dr = driver;
namespace gf = group_frames;

// Tested against a racer entry's flags word. StartGroup skips entries without it, while
// StartRanked gives them state 4.
constexpr uint32_t kMember = race::kStartGroupBit;  // 0x10
// Either bit marks a member. StartGroup leaves a marked member out of the target mask and does not
// change its state, but still counts it for the branch kind and hands it that kind. StartRanked
// does not test these bits.
constexpr uint32_t kMarked = 0x04 | 0x08;
constexpr uint32_t kBestGapStart = 0x8200895Cu;     // K: the running best gap's start
constexpr uint32_t kNoKind = 0xFFFFFFFFu;
constexpr uint32_t kLocalPlayerBits = 0x01 | 0x80;  // the flag word's low byte

// The race object holds entry addresses, not the entries themselves: racer 2's address is the word
// at +2316 (2308 + 4 * 2).
uint32_t RacerEntry(uint8_t* base, uint32_t race_object, int32_t racer) {
    return Word(base, race_object + race::kEntries + 4 * static_cast<uint32_t>(racer));
}

// The slot must not be negative and the table word must not be 0. Nothing is tested here; both
// set-ups return early without a table and skip negative slots.
uint32_t DriverOfSlot(uint8_t* base, int32_t slot) {
    return Word(base, kDriverTableWord) + kDriverSize * static_cast<uint32_t>(slot);
}

// slw: a shift count with bit 0x20 set gives 0.
uint32_t SlotBit(uint32_t slot) { return (slot & 0x20) != 0 ? 0u : 1u << (slot & 0x1F); }

// qel-fix: the race keeps seven active slots; the title's loops ran over the
// whole racer count and read entries past them. The count is clamped to 7.
int32_t ActiveRacers(uint32_t count) {
    // The count is read as signed, so one with its top bit set comes back negative and a loop over
    // it runs no pass. A count of 9 gives 7.
    const int32_t n = static_cast<int32_t>(count);
    return n > static_cast<int32_t>(race::kActiveSlots) ? static_cast<int32_t>(race::kActiveSlots) : n;
}

// The group's branch kind handed to a member: its path is reset when the
// kind changes. Returns r3 as the translated step leaves it (`left` when the
// kind already matches).
uint32_t TakeGroupKind(uint8_t* base, uint32_t d, uint32_t kind_address, uint32_t left) {
    // The kind is read through its address because LeaderBranchKind works on that frame word. The
    // new kind is stored before the path reset, so the reset runs with it already in place.
    const uint32_t kind = Word(base, kind_address);
    if (Word(base, d + dr::kPath + path::kGroupBranchKind) == kind) return left;
    SetWord(base, d + dr::kPath + path::kGroupBranchKind, kind);
    return reset_steps::ResetPath(base, d + dr::kPath);
}

// A local player's car; a member without a vehicle reads a flag word of 0.
bool LocalPlayersCar(uint8_t* base, uint32_t slot) {
    const uint32_t vehicle = Word(base, DriverOfSlot(base, static_cast<int32_t>(slot)) + dr::kVehicle);
    // qel-fix: the title read the flag word at vehicle + 6148 without testing
    // the vehicle, so a member without one read guest word 6148. A missing
    // vehicle's flag word reads as 0 (not a local player's car).
    if (vehicle == 0) return false;
    return (Word(base, vehicle + vehicle::kFlagWord) & kLocalPlayerBits) != 0;
}

// The exchange sort of the ranked grid: local players' cars first, then by
// decreasing gap to the local player's car; equal gaps and NaNs swap.
void RankMembers(uint8_t* base, uint32_t list, int32_t count) {
    // Only the slot numbers in the list move, not the driver records. With gaps 5, 9, 7 for slots
    // 0, 1, 2 the list goes 0 1 2, then 1 0 2, then 1 2 0. Three equal gaps end in reversed order,
    // since each comparison swaps.
    for (int32_t i = 0; i < count - 1; ++i) {
        for (int32_t j = i + 1; j < count; ++j) {
            const uint32_t at_i = list + 4 * static_cast<uint32_t>(i);
            const uint32_t at_j = list + 4 * static_cast<uint32_t>(j);
            // Both words are read again on each pass, because an earlier swap may have changed the
            // one at i.
            const uint32_t a = Word(base, at_i);
            const uint32_t b = Word(base, at_j);
            // A local player's car at i keeps its place whatever b is, so several local cars are
            // not ordered among themselves by gap.
            if (LocalPlayersCar(base, a)) continue;
            // A local player's car at j moves ahead of a computer car without its gap being looked
            // at.
            if (!LocalPlayersCar(base, b)) {
                const double gap_a = Single(base, DriverOfSlot(base, static_cast<int32_t>(a)) + dr::kGapToPlayer);
                const double gap_b = Single(base, DriverOfSlot(base, static_cast<int32_t>(b)) + dr::kGapToPlayer);
                // Written as "skip when greater" so that equal and NaN gaps fall through to the
                // swap. Turning it into "swap when less" would change the order of ties.
                if (gap_a > gap_b) continue;
            }
            SetWord(base, at_i, b);
            SetWord(base, at_j, a);
        }
    }
}

}  // namespace

// The mask and the selector arrive as addresses of words in the caller's frame, so the caller must
// have stored them before the call.
uint32_t SetState2or3(uint8_t* base, uint32_t d, uint32_t mask_address, uint32_t selector_address, uint32_t frame) {
    LogRunning(kSetState2or3Label);
    // ResetControl latches the driver and puts the path in lane mode but leaves the pace plan,
    // hence the separate ClearPlan after it.
    ResetControl(base, d, frame - frames::kResetControl);
    reset_steps::ClearPlan(base, d);
    const uint32_t selector = Word(base, selector_address);
    const uint32_t left = reset_steps::ResetPath(base, d + dr::kPath);
    // The copy must come before the new state is written. It records the state as the resets above
    // leave it, which need not be the one the driver had on entry.
    SetWord(base, d + dr::kPreviousState, Word(base, d + dr::kState));
    SetWord(base, d + dr::kState, selector != 0 ? 3 : 2);
    // Only the low 16 bits are kept, so a slot numbered 16 or above would drop out of the mask.
    SetHalf(base, d + dr::kTargetMask, static_cast<uint16_t>(Word(base, mask_address)));
    return left;
}

// StartRanked uses this for racers outside the start group; their target mask is then the whole
// group's.
uint32_t SetState4(uint8_t* base, uint32_t d, uint32_t mask_address, uint32_t frame) {
    LogRunning(kSetState4Label);
    ResetControl(base, d, frame - frames::kResetControl);
    reset_steps::ClearPlan(base, d);
    const uint32_t left = reset_steps::ResetPath(base, d + dr::kPath);
    SetWord(base, d + dr::kPreviousState, Word(base, d + dr::kState));
    SetWord(base, d + dr::kState, 4);
    SetHalf(base, d + dr::kTargetMask, static_cast<uint16_t>(Word(base, mask_address)));
    return left;
}

uint32_t SetStateFromList(uint8_t* base, uint32_t d, uint32_t mask_address, uint32_t count_address, uint32_t list,
                          uint32_t frame) {
    LogRunning(kSetStateFromListLabel);
    ResetControl(base, d, frame - frames::kResetControl);
    const uint32_t cleared = reset_steps::ClearPlan(base, d);
    const int32_t count = static_cast<int32_t>(Word(base, count_address));
    // With no second member there is nobody to target, so the path is not reset and no mask is
    // written here.
    if (count <= 1) return cleared;  // handed over with state 0
    // Both members of a pair get state 3 and the whole mask, their own bit included. The list is
    // not read, which is why StartRanked need not sort it.
    if (count == 2) {
        const uint32_t left = reset_steps::ResetPath(base, d + dr::kPath);
        SetWord(base, d + dr::kPreviousState, Word(base, d + dr::kState));
        SetWord(base, d + dr::kState, 3);
        SetHalf(base, d + dr::kTargetMask, static_cast<uint16_t>(Word(base, mask_address)));
        return left;
    }
    // The driver's rank is its position in the list, found by slot number; a slot that is not
    // listed gets no state.
    const uint32_t slot = Word(base, d + dr::kSlot);
    int32_t m = 0;
    while (m < count && Word(base, list + 4 * static_cast<uint32_t>(m)) != slot) ++m;
    if (m >= count) return cleared;
    const auto at = [&](int32_t k) { return Word(base, list + 4 * static_cast<uint32_t>(k)); };
    // The first two target each other and the rest target the member two ranks ahead. For the list
    // 4 1 6 2, slot 4 targets 1, slot 1 targets 4, slot 6 targets 4 and slot 2 targets 1, with
    // states 3, 3, 2, 2.
    const uint32_t target = m == 0 ? at(1) : m == 1 ? at(0) : at(m - 2);
    const uint32_t state = m < 2 ? 3 : 2;
    const uint32_t left = reset_steps::ResetPath(base, d + dr::kPath);
    // The mask holds the single target here, not the group: target slot 4 gives 0x10.
    SetHalf(base, d + dr::kTargetMask, static_cast<uint16_t>(SlotBit(target)));
    const uint32_t before = Word(base, d + dr::kState);
    SetWord(base, d + dr::kState, state);
    SetWord(base, d + dr::kPreviousState, before);
    return left;
}

// sub_8213A000 AiDrivers::StartGroup(), frame F = r1 - 160.
uint32_t StartGroup(uint8_t* base, uint32_t frame) {
    LogRunning(kStartGroupLabel);
    const uint32_t count = track_collision::RaceRacerCount(base);
    // The frame words are set before the early return, so they hold their starting values even
    // when there is nothing to do.
    SetWord(base, frame + gf::kGroupGap, Word(base, kBestGapStart));
    SetWord(base, frame + gf::kGroupMask, 0);
    SetWord(base, frame + gf::kGroupKind, kNoKind);
    if (Word(base, kDriverTableWord) == 0 || static_cast<int32_t>(count) <= 0) return count;
    const int32_t racers = ActiveRacers(count);
    const uint32_t race_object = Word(base, kRaceObjectWord);
    uint32_t left = count;
    // Two passes are needed: the mask and the best kind are complete only after every member has
    // been seen, and a single pass would hand early members a partial result. Unmarked members in
    // slots 0 and 3 with a marked one in slot 5 give 0x09.
    uint32_t mask = 0;
    for (int32_t i = 0; i < racers; ++i) {
        const uint32_t entry = RacerEntry(base, race_object, i);
        const uint32_t flags = Word(base, entry + race::kEntryFlags);
        if ((flags & kMember) == 0) continue;
        const int32_t slot = static_cast<int32_t>(Word(base, entry + race::kEntrySlot));
        if (slot < 0) continue;
        if ((flags & kMarked) == 0) mask |= SlotBit(static_cast<uint32_t>(slot));
        left = LeaderBranchKind(base, DriverOfSlot(base, slot) + dr::kPath, frame + gf::kGroupKind,
                                frame + gf::kGroupGap);
    }
    SetWord(base, frame + gf::kGroupMask, mask);
    // The step gets a frame below this one, because the steps write scratch words into their
    // frames and would otherwise overwrite the mask, kind and gap kept here.
    const uint32_t step_frame = frame - gf::kSetState2or3.size;
    for (int32_t i = 0; i < racers; ++i) {
        const uint32_t entry = RacerEntry(base, race_object, i);
        const uint32_t flags = Word(base, entry + race::kEntryFlags);
        if ((flags & kMember) == 0) continue;
        const int32_t slot = static_cast<int32_t>(Word(base, entry + race::kEntrySlot));
        if (slot < 0) continue;
        const uint32_t d = DriverOfSlot(base, slot);
        left = d;
        if ((flags & kMarked) == 0) {
            // A selector of 0 makes SetState2or3 choose state 2.
            SetWord(base, frame + gf::kGroupSelector, 0);
            left = SetState2or3(base, d, frame + gf::kGroupMask, frame + gf::kGroupSelector, step_frame);
        }
        // This follows SetState2or3, so the kind is compared as that step's path reset leaves it;
        // a differing kind resets the path a second time.
        left = TakeGroupKind(base, d, frame + gf::kGroupKind, left);
    }
    return left;
}

// sub_8213A8B0 AiDrivers::StartRanked(), frame F = r1 - 224.
uint32_t StartRanked(uint8_t* base, uint32_t frame) {
    LogRunning(kStartRankedLabel);
    const uint32_t count = track_collision::RaceRacerCount(base);
    SetWord(base, frame + gf::kRankedGap, Word(base, kBestGapStart));
    SetWord(base, frame + gf::kGroupMask, 0);
    SetWord(base, frame + gf::kRankedCount, 0);
    SetWord(base, frame + gf::kRankedKind, kNoKind);
    if (Word(base, kDriverTableWord) == 0 || static_cast<int32_t>(count) <= 0) return count;
    const int32_t racers = ActiveRacers(count);
    const uint32_t race_object = Word(base, kRaceObjectWord);
    const uint32_t list = frame + gf::kRankedList;
    uint32_t left = count;
    uint32_t mask = 0;
    int32_t members = 0;
    for (int32_t i = 0; i < racers; ++i) {
        const uint32_t entry = RacerEntry(base, race_object, i);
        if ((Word(base, entry + race::kEntryFlags) & kMember) == 0) continue;
        const int32_t slot = static_cast<int32_t>(Word(base, entry + race::kEntrySlot));
        if (slot < 0) continue;
        mask |= SlotBit(static_cast<uint32_t>(slot));
        left = LeaderBranchKind(base, DriverOfSlot(base, slot) + dr::kPath, frame + gf::kRankedKind,
                                frame + gf::kRankedGap);
        // Slots are listed in race entry order until the sort. With at most seven racers the list
        // ends by frame + 124, inside the 224-byte frame.
        SetWord(base, list + 4 * static_cast<uint32_t>(members), static_cast<uint32_t>(slot));
        ++members;
    }
    // The count and the mask must be in the frame before the second pass, as the steps read both
    // through their addresses.
    SetWord(base, frame + gf::kRankedCount, static_cast<uint32_t>(members));
    SetWord(base, frame + gf::kGroupMask, mask);
    // Below three members SetStateFromList does not consult the list, so the order has no effect.
    if (members >= 3) RankMembers(base, list, members);
    // This pass runs in race entry order, not rank order; each member finds its own rank in the
    // sorted list.
    for (int32_t i = 0; i < racers; ++i) {
        const uint32_t entry = RacerEntry(base, race_object, i);
        const uint32_t flags = Word(base, entry + race::kEntryFlags);
        // The slot is read ahead of the member test because racers outside the group are handed a
        // state too.
        const int32_t slot = static_cast<int32_t>(Word(base, entry + race::kEntrySlot));
        if (slot < 0) continue;
        const uint32_t d = DriverOfSlot(base, slot);
        if ((flags & kMember) == 0) {
            // A racer outside the group does not take the group's branch kind. If the group is
            // empty, the mask it gets is 0.
            left = SetState4(base, d, frame + gf::kGroupMask, frame - gf::kSetState4.size);
            continue;
        }
        left = SetStateFromList(base, d, frame + gf::kGroupMask, frame + gf::kRankedCount, list,
                                frame - gf::kSetStateFromList.size);
        left = TakeGroupKind(base, d, frame + gf::kRankedKind, left);
    }
    return left;
}

}  // namespace ai_drivers
