// The drivers' tick: AiDrivers::UpdateAll runs every driver's update step
// (the translated step its record names: ObserveFirst, then Observe) in race
// order and compares every pair of racers, the lower slot first. An override
// (adapters.h); the steps themselves run translated only.
#pragma once

#include <cstdint>

#include "ai_drivers/guest_globals.h"
#include "ai_drivers/once_labels.h"
#include "ai_drivers/path_calls.h"

namespace ai_drivers {

QEL_AI_LABEL(kUpdateAllLabel, "sub_82139628 AiDrivers::UpdateAll")

// The translated steps a record's update word names are kObserveFirst and
// kObserve (guest_globals.h); the progress flags' writer that Observe calls
// for a local player's car (r3 = the path, its owner at path + 0) is here.
inline constexpr uint32_t kUpdateProgressFlags = 0x8213C248u;
// ProgressConditions::Instance: r3 = the word at 0x826C6078.
inline constexpr uint32_t kProgressConditionsInstance = 0x821434E8u;

// The translated frames of the tick (only back chains, saved LRs and saved
// registers besides the comparisons' slot word):
// - UpdateAll 176 (frames::kUpdateAll): r29 to r31 and f31, the other slot's
//   word of each comparison at frame + 80;
// - ObserveFirst and Observe 96: r31;
// - UpdateProgressFlags 112: r30, r31; ProgressConditions::Instance is a
//   leaf.
namespace tick_frames {
inline constexpr uint32_t kUpdateAllSaved = 32;  // r29 to r31, f31
inline constexpr uint32_t kStep = 96;            // ObserveFirst and Observe
inline constexpr uint32_t kStepSaved = 8;        // r31
inline constexpr uint32_t kProgressFlags = 112;
inline constexpr uint32_t kProgressFlagsSaved = 16;  // r30, r31
inline constexpr uint32_t kOtherSlotWord = 80;
}  // namespace tick_frames

// sub_82139628 void AiDrivers::UpdateAll(); frame = r1 - 176 (the other
// slot's word of each comparison at frame + 80). Each step runs through
// `call` with `context`; returns the r3 the translated form leaves: the
// racer count (zero-extended) when it returns early, else what the last step
// or comparison left. Both forms give f1 back as it came (a rule of this
// project: the steps and the comparisons leave f1 as their last callee set
// it, which differs between the forms), so the native restores the
// context's f1 when `context` is given.
uint64_t UpdateAll(uint8_t* base, uint32_t frame, DriverUpdateCall call, const guest::GuestEnv* context);

}  // namespace ai_drivers
