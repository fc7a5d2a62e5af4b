// The steering: the target point at a speed-dependent look-ahead along the
// path and the angles to it (SteerToTarget), and the controller that turns
// those angles into the steering output (UpdateSteering). No override: the
// native drive sequence calls these, and tests call each against its
// translated twin (generated/default/ai_steer_guest.h).
#pragma once

#include <cstdint>

#include "ai_drivers/once_labels.h"

namespace ai_drivers {

QEL_AI_LABEL(kSteerToTargetLabel, "AiDriver::SteerToTarget")
QEL_AI_LABEL(kTargetPointLabel, "AiPath::TargetPoint")
QEL_AI_LABEL(kIsSlowLabel, "AiPath::IsSlow")
QEL_AI_LABEL(kUpdateSteeringLabel, "AiDriver::UpdateSteering")
QEL_AI_LABEL(kUpdateSteerInputLabel, "AiDriver::UpdateSteerInput")
QEL_AI_LABEL(kAccumulateSteerLabel, "AiDriver::AccumulateSteer")

// The translated frames. UpdateSteerInput opens none: it branches to the
// accumulation it chooses, so the corner steering runs on UpdateSteering's
// frame (the corner steering's frames below it are in corner_steer.h).
// IsSlow, TargetPoint and AccumulateSteer are leaves. The translated frames
// hold nothing but their saves, in the usual layout below the LR word:
// SteerToTarget r31 and r30 at its caller's r1 - 16 and - 24, f31 and f30 at
// - 32 and - 40 (32 bytes); UpdateSteering r31 at - 16 (8 bytes). The natives
// write no frame word of their own.
namespace steer_frames {
inline constexpr uint32_t kSteerToTarget = 128;
inline constexpr uint32_t kSteerToTargetSaved = 32;
inline constexpr uint32_t kUpdateSteering = 112;
inline constexpr uint32_t kUpdateSteeringSaved = 8;
inline constexpr uint32_t kUpdateSteerInput = 0;
}  // namespace steer_frames

// The largest look-ahead index.
inline constexpr int32_t kLastLookAheadIndex = 78;

// uint32_t AiDriver::SteerToTarget(AiDriver* d): 1 with the target point,
// angles and steering demand written, 0 when the path holds no target point.
// frame = the caller's r1 - steer_frames::kSteerToTarget.
uint32_t SteerToTarget(uint8_t* base, uint32_t driver, uint32_t frame);
// uint32_t AiPath::TargetPoint(AiPath* path, Vector* out, float distance).
uint32_t TargetPoint(uint8_t* base, uint32_t path, uint32_t out, float distance);
// uint32_t AiPath::IsSlow(const AiPath* path).
uint32_t IsSlow(uint8_t* base, uint32_t path);
// void AiDriver::UpdateSteering(AiDriver* d); frame = the caller's r1 -
// steer_frames::kUpdateSteering (the corner steering opens its frames below).
void UpdateSteering(uint8_t* base, uint32_t driver, uint32_t frame);
// void AiDriver::UpdateSteerInput(AiDriver* d); frame = the r1 it runs on
// (UpdateSteering's frame: it opens none of its own).
void UpdateSteerInput(uint8_t* base, uint32_t driver, uint32_t frame);
// void AiDriver::AccumulateSteer(AiDriver* d).
void AccumulateSteer(uint8_t* base, uint32_t driver);

}  // namespace ai_drivers
