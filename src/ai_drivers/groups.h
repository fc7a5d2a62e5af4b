// The race start groups and the settling test: the race tasks line the
// computer drivers up in a loose group (StartGroup) or a ranked grid
// (StartRanked), each member with a pace state over a mask of target cars
// and the group's branch kind, and then wait until AllSettled answers 1.
#pragma once

#include <cstdint>

#include "ai_drivers/once_labels.h"

namespace ai_drivers {

// sub_8213A000 AiDrivers::StartGroup(), frame = r1 - 160: frame + 80 the
// group mask, + 84 the best branch kind, + 88 the best gap, + 92 the state
// selector. Returns the r3 the translated function leaves (group_frames).
uint32_t StartGroup(uint8_t* base, uint32_t frame);
// sub_8213A8B0 AiDrivers::StartRanked(), frame = r1 - 224: frame + 80 the
// group mask, + 84 the member count, + 88 the best branch kind, + 92 the best
// gap, + 96 on the member slots in rank order.
uint32_t StartRanked(uint8_t* base, uint32_t frame);
// sub_8213ADF8 AiDrivers::AllSettled(), frame = r1 - 6320: each member's
// record is copied to frame + 80 and tested there. True when it did the work
// (*result then holds 1 or 0); false, before any write, when a copy could not
// be made as one plain host copy.
bool AllSettled(uint8_t* base, uint32_t frame, uint32_t* result);

// The per-driver steps, as the natives above chain them; each returns the r3
// its translated form leaves. `frame` is the step's own frame (the caller's
// frame less the step's size).
// AiDriver::SetState2or3(d, mask address, selector address).
uint32_t SetState2or3(uint8_t* base, uint32_t driver, uint32_t mask_address, uint32_t selector_address,
                      uint32_t frame);
// AiDriver::SetState4(d, mask address).
uint32_t SetState4(uint8_t* base, uint32_t driver, uint32_t mask_address, uint32_t frame);
// AiDriver::SetStateFromList(d, mask address, count address, list).
uint32_t SetStateFromList(uint8_t* base, uint32_t driver, uint32_t mask_address, uint32_t count_address,
                          uint32_t list, uint32_t frame);
// AiDriver::IsSettled(d) -> 1 or 0.
uint32_t IsSettled(uint8_t* base, uint32_t driver);

// The translated frames: size and the general and floating-point registers
// saved below the LR word (r31 down, then f31 down).
namespace group_frames {
struct Frame {
    uint32_t size;
    uint32_t gprs;
    uint32_t fprs = 0;
};
inline constexpr Frame kStartGroup{160, 6};      // racer, count, race object, mask, driver, flags
inline constexpr Frame kStartRanked{224, 7};     // racer, count, race object, mask, count, i, j
inline constexpr Frame kAllSettled{6320, 4, 1};  // racer, count, race object, members; f31 the lowest speed
inline constexpr Frame kSetState2or3{112, 3};    // driver, mask address, selector address
inline constexpr Frame kSetState4{112, 2};       // driver, mask address
inline constexpr Frame kSetStateFromList{112, 4};  // driver, mask address, count address, list
inline constexpr Frame kIsSettled{96, 1};        // driver

// The words of the frames.
inline constexpr uint32_t kGroupMask = 80;      // both set-ups
inline constexpr uint32_t kGroupKind = 84;      // StartGroup
inline constexpr uint32_t kGroupGap = 88;
inline constexpr uint32_t kGroupSelector = 92;
inline constexpr uint32_t kRankedCount = 84;    // StartRanked
inline constexpr uint32_t kRankedKind = 88;
inline constexpr uint32_t kRankedGap = 92;
inline constexpr uint32_t kRankedList = 96;
inline constexpr uint32_t kSettledCopy = 80;    // AllSettled: the record's copy
}  // namespace group_frames

// The r3 each leaves (the natives return its low word; the set-ups' results
// carry no meaning):
// - StartGroup: the racer count as Race::RacerCount answered it when there
//   is no table, no racer or no member; else what the last member's step
//   left: the path's owner word when its path was reset last, else what
//   SetState2or3 left, or the driver itself for a marked member whose branch
//   kind already matches.
// - StartRanked: the racer count when there is no table or no racer entry
//   naming a slot; else what the last such racer's step left: the owner
//   word when its path was reset last, else what SetStateFromList or
//   SetState4 left.
// - SetState2or3, SetState4: the path's owner word (AiPath::Reset last).
// - SetStateFromList: the owner word when it set a state, else what
//   AiDriver::ClearPlan left.

QEL_AI_LABEL(kStartGroupLabel, "sub_8213A000 AiDrivers::StartGroup")
QEL_AI_LABEL(kStartRankedLabel, "sub_8213A8B0 AiDrivers::StartRanked")
QEL_AI_LABEL(kAllSettledLabel, "sub_8213ADF8 AiDrivers::AllSettled")
QEL_AI_LABEL(kIsSettledLabel, "AiDriver::IsSettled")
QEL_AI_LABEL(kSetState2or3Label, "AiDriver::SetState2or3")
QEL_AI_LABEL(kSetState4Label, "AiDriver::SetState4")
QEL_AI_LABEL(kSetStateFromListLabel, "AiDriver::SetStateFromList")

}  // namespace ai_drivers
