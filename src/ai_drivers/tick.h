// The drivers' tick: AiDrivers::UpdateAll runs every driver's update step
// (the translated step its record names: ObserveFirst, then Observe) in race
// order and compares every pair of racers, the lower slot first. An override
// (adapters.h); the steps themselves run translated only.
#pragma once

#include <cstdint>

#include "ai_drivers/once_labels.h"
#include "ai_drivers/path_calls.h"

namespace ai_drivers {

QEL_AI_LABEL(kUpdateAllLabel, "sub_82139628 AiDrivers::UpdateAll")

// The translated steps a record's update word names, and the progress flags'
// writer that Observe calls for a local player's car.
inline constexpr uint32_t kObserveFirst = 0x8213A1B8u;
inline constexpr uint32_t kObserve = 0x821398C0u;
inline constexpr uint32_t kUpdateProgressFlags = 0x8213C248u;

// sub_82139628 void AiDrivers::UpdateAll(); frame = r1 - 176 (the other
// slot's word of each comparison at frame + 80). Each step runs through
// `call` with `context`; returns the r3 the translated form leaves.
uint64_t UpdateAll(uint8_t* base, uint32_t frame, DriverUpdateCall call, const guest::GuestEnv* context);

}  // namespace ai_drivers
