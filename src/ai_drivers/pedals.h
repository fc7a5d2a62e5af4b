// The pedals: the throttle and brake demands from the target speed and the
// car's slide, the outputs moved toward them at a limited rate, and the
// throttle limit by skill and engine band. No override: the native drive
// sequence calls these, and tests call each against its translated twin
// (generated/default/ai_pedals_guest.h).
#pragma once

#include <cstdint>

#include "ai_drivers/once_labels.h"

namespace ai_drivers {

QEL_AI_LABEL(kUpdatePedalsLabel, "AiDriver::UpdatePedals")
QEL_AI_LABEL(kHasKind2AheadLabel, "AiPath::HasKind2Ahead")
QEL_AI_LABEL(kThrottleForSpeedLabel, "AiDriver::ThrottleForSpeed")
QEL_AI_LABEL(kEaseThrottleForSteerLabel, "AiDriver::EaseThrottleForSteer")
QEL_AI_LABEL(kEaseThrottleForSlideLabel, "AiDriver::EaseThrottleForSlide")
QEL_AI_LABEL(kLimitThrottleLabel, "AiDriver::LimitThrottle")

// The translated frames: UpdatePedals (112 bytes) saves r31 (the driver) and
// r30 (the corner test's answer) at the caller's r1 - 16 and - 24 below its
// LR word, and keeps the steer-eased word at +80; the others are leaves and
// write no stack word. Every translated pedal step but HasKind2Ahead leaves
// r3 = the driver.
namespace pedal_frames {
inline constexpr uint32_t kUpdatePedals = 112;
inline constexpr uint32_t kUpdatePedalsSaved = 16;
inline constexpr uint32_t kSteerEasedWord = 80;
}  // namespace pedal_frames

// void AiDriver::UpdatePedals(AiDriver* d); frame = the caller's r1 -
// pedal_frames::kUpdatePedals. A NaN throttle or brake output first restarts
// from the zero word (each on its own), then the demands and outputs.
void UpdatePedals(uint8_t* base, uint32_t driver, uint32_t frame);
// uint32_t AiPath::HasKind2Ahead(const AiPath* path): 1 at a corner of kind 2
// reached before any corner that starts ahead, else 0.
uint32_t HasKind2Ahead(uint8_t* base, uint32_t path);
void ThrottleForSpeed(uint8_t* base, uint32_t driver);
void EaseThrottleForSteer(uint8_t* base, uint32_t driver);
// steer_eased: the address of the u32 that is 1 when the steer easing ran.
void EaseThrottleForSlide(uint8_t* base, uint32_t driver, uint32_t steer_eased);
// void AiDriver::LimitThrottle(AiDriver* d). Returns the throttle output as
// it leaves it, on every path (the value as loaded when no cap applies, a
// NaN's bits included): the translated form leaves that value in f1, and so
// does the translated drive sequence, whose last float step this is. A driver
// without a vehicle reads the engine band's words at guest 2228 and 4660.
double LimitThrottle(uint8_t* base, uint32_t driver);

}  // namespace ai_drivers
