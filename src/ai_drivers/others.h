// The other cars: every pair of racers compared once a tick (the gap along the
// route, how fast it closes, whether the cars overlap, when they meet, who
// passed whom), and each driver's choice of the cars to react to on its path.
// None of these has an override: they run inside the natives of the table
// update and the path update, and tests call them directly against their
// translated twins (generated/default/ai_others_guest.h).
//
// A native that passes a value on by address writes it into the frame of the
// translated function it stands in for, at the same offset, and takes that
// frame's address (the caller's r1 less the frame's size).
#pragma once

#include <cstdint>

#include "ai_drivers/once_labels.h"

namespace ai_drivers {

QEL_AI_LABEL(kCompareWithLabel, "AiDriver::CompareWith")
QEL_AI_LABEL(kOtherUpdateLabel, "AiOther::Update")
QEL_AI_LABEL(kOtherUpdateFlagsLabel, "AiOther::UpdateFlags")
QEL_AI_LABEL(kOtherMirrorLabel, "AiOther::Mirror")
QEL_AI_LABEL(kOtherUpdateTimerLabel, "AiOther::UpdateTimer")
QEL_AI_LABEL(kReactToOthersLabel, "AiDriver::ReactToOthers")
QEL_AI_LABEL(kKeepsGapFromLabel, "AiDriver::KeepsGapFrom")
QEL_AI_LABEL(kPlanReactionLabel, "AiOther::PlanReaction")

// The translated frames. CompareWith keeps the gap at +80 and the overlap at
// +84 for AiOther::Update and UpdateTimer; ReactToOthers the speed step at
// +80 for PlanReaction and the other car's slot at +84 for KeepsGapFrom.
// Update, UpdateFlags, UpdateTimer and PlanReaction are leaves without a
// frame. `...Saved` is the bytes of saved registers below the LR word.
namespace others_frames {
inline constexpr uint32_t kCompareWith = 144;  // r27 to r31
inline constexpr uint32_t kCompareWithSaved = 40;
inline constexpr uint32_t kReactToOthers = 160;  // r24 to r31
inline constexpr uint32_t kReactToOthersSaved = 64;
inline constexpr uint32_t kMirror = 96;  // r30, r31
inline constexpr uint32_t kMirrorSaved = 16;
inline constexpr uint32_t kKeepsGapFrom = 96;  // r30, r31
inline constexpr uint32_t kKeepsGapFromSaved = 16;
inline constexpr uint32_t kGapWord = 80;        // CompareWith: the gap
inline constexpr uint32_t kOverlapWord = 84;    // CompareWith: the overlap
inline constexpr uint32_t kSpeedStepWord = 80;  // ReactToOthers: the speed step
inline constexpr uint32_t kSlotWord = 84;       // ReactToOthers: the other car's slot
}  // namespace others_frames

// The return addresses the translated forms put in LR for their calls, one per
// call. These functions have no guest address in this build, so the values are
// chosen once, in the AI code between AiPath::BranchMasksFor and the corner
// joins, each inside a span of its own per calling function: they name the
// caller to whatever a callee does with LR, and nothing reads more into them.
namespace others_returns {
inline constexpr uint32_t kMirrorUpdateFlags = 0x8213D64Cu;  // AiOther::Mirror
inline constexpr uint32_t kCompareOf = 0x8213D724u;          // AiDriver::CompareWith
inline constexpr uint32_t kCompareIdentityA = 0x8213D784u;
inline constexpr uint32_t kCompareIdentityB = 0x8213D790u;
inline constexpr uint32_t kCompareDistance = 0x8213D7A4u;
inline constexpr uint32_t kCompareUpdate = 0x8213D810u;
inline constexpr uint32_t kCompareMirror = 0x8213D828u;
inline constexpr uint32_t kCompareTimerA = 0x8213D850u;
inline constexpr uint32_t kCompareTimerB = 0x8213D864u;
inline constexpr uint32_t kKeepsGapOf = 0x8213D8F4u;       // AiDriver::KeepsGapFrom
inline constexpr uint32_t kReactRacerCount = 0x8213DAC8u;  // AiDriver::ReactToOthers
inline constexpr uint32_t kReactKeepsGap = 0x8213DB3Cu;
inline constexpr uint32_t kReactPlanReaction = 0x8213DC10u;
}  // namespace others_returns

// The pass timer's value when a close car behind signals in the same lane.
inline constexpr uint16_t kPassTimerStart = 120;

// AiDriver::CompareWith(r3 driver A, r4 address of B's slot): A's record of B
// and, mirrored, B's of A; frame = r1 - others_frames::kCompareWith. Returns
// the r3 the translated function leaves: the last AiOther record it wrote
// (B's record of A, or the record it cleared).
uint32_t CompareWith(uint8_t* base, uint32_t a, uint32_t slot_address, uint32_t frame);
// AiOther::Update(r3 record, r4 address of the new gap, r5 of the overlap).
void UpdateOther(uint8_t* base, uint32_t record, uint32_t gap_address, uint32_t overlap_address);
// AiOther::UpdateFlags(r3 record): the relation history.
void UpdateOtherFlags(uint8_t* base, uint32_t record);
// AiOther::Mirror(r3 destination, r4 source, r5 address of the source
// driver's speed).
void MirrorOther(uint8_t* base, uint32_t to, uint32_t from, uint32_t speed_address);
// AiOther::UpdateTimer(r3 record, r4 address of the other car's slot, r5
// address of the overlap).
void UpdateOtherTimer(uint8_t* base, uint32_t record, uint32_t slot_address, uint32_t overlap_address);
// AiDriver::ReactToOthers(r3 driver, r4 address of the entry limit): the
// reaction list; frame = r1 - others_frames::kReactToOthers. Returns the r3
// the translated function leaves: what its last call answered (the racer
// count when it called nothing else).
uint32_t ReactToOthers(uint8_t* base, uint32_t a, uint32_t limit_address, uint32_t frame);
// AiDriver::KeepsGapFrom(r3 driver, r4 address of the other car's slot): 1
// react by plan, 0 not.
uint32_t KeepsGapFrom(uint8_t* base, uint32_t a, uint32_t slot_address);
// AiOther::PlanReaction(r3 record, r4 skill block, r5 address of the speed
// step, r6 own mark, r7 vehicle mark).
void PlanReaction(uint8_t* base, uint32_t record, uint32_t skill, uint32_t step_address, uint32_t own_mark,
                  uint32_t vehicle_mark);

}  // namespace ai_drivers
