// The target speed: a base speed from the driver's and the car's flags, the
// pace state's change, then every corner's limits (the room at its entry
// point, the off-line fraction and the three speed records). No override: the
// native drive sequence calls these, and tests call each against its
// translated twin (generated/default/ai_speed_guest.h).
#pragma once

#include <cstdint>

#include "ai_drivers/once_labels.h"

namespace ai_drivers {

QEL_AI_LABEL(kUpdateSpeedLabel, "AiDriver::UpdateSpeed")
QEL_AI_LABEL(kUpdateTargetSpeedLabel, "AiDriver::UpdateTargetSpeed")
QEL_AI_LABEL(kLimitForCornerLabel, "AiDriver::LimitForCorner")
QEL_AI_LABEL(kLimitByCurveLabel, "AiDriver::LimitByCurve")
QEL_AI_LABEL(kLimitSpeedBlendLabel, "AiDriver::LimitSpeedBlend")
QEL_AI_LABEL(kLimitSpeedLabel, "AiDriver::LimitSpeed")
QEL_AI_LABEL(kCornerFactorLabel, "AiDriver::CornerFactor")
QEL_AI_LABEL(kSpeedOverDistanceLabel, "AiDriver::SpeedOverDistance")

// The translated frames and the words they pass on by address.
// LimitByCurve, CornerFactor and SpeedOverDistance are leaves. Saved
// registers (from r31 down, below the LR word): UpdateSpeed and
// LimitSpeedBlend none; UpdateTargetSpeed r29 to r31; LimitForCorner r26 to
// r31 (the most that stays above its fraction word); LimitSpeed r29 to r31
// and f31.
namespace speed_frames {
inline constexpr uint32_t kUpdateSpeed = 112;       // the skill factor at +80
inline constexpr uint32_t kFactorWord = 80;
inline constexpr uint32_t kUpdateTargetSpeed = 128;
inline constexpr uint32_t kLimitForCorner = 144;    // the fraction at +80, the index at +84
inline constexpr uint32_t kFractionWord = 80;
inline constexpr uint32_t kIndexWord = 84;
inline constexpr uint32_t kLimitSpeedBlend = 112;   // the blended curve value at +80
inline constexpr uint32_t kCurveWord = 80;
inline constexpr uint32_t kLimitSpeed = 128;        // the distance at +80
inline constexpr uint32_t kDistanceWord = 80;
// The register saves just below each frame's LR word (8 bytes a register).
inline constexpr uint32_t kUpdateSpeedSaved = 0;
inline constexpr uint32_t kUpdateTargetSpeedSaved = 24;
inline constexpr uint32_t kLimitForCornerSaved = 48;
inline constexpr uint32_t kLimitSpeedBlendSaved = 0;
inline constexpr uint32_t kLimitSpeedSaved = 32;
}  // namespace speed_frames

// The r3 the translated forms leave: UpdateSpeed that of UpdateTargetSpeed;
// UpdateTargetSpeed that of the last LimitForCorner, else of UpdateState
// when the pace state is not 0, else the driver; LimitForCorner the corner
// when it passed the corner before any LimitByCurve ran (fewer than two path
// entries), else the driver; LimitByCurve, LimitSpeedBlend, LimitSpeed,
// CornerFactor and SpeedOverDistance the driver. The first three natives
// return that word.

// void AiDriver::UpdateSpeed(AiDriver* d); frame = the caller's r1 -
// speed_frames::kUpdateSpeed.
uint32_t UpdateSpeed(uint8_t* base, uint32_t driver, uint32_t frame);
// void AiDriver::UpdateTargetSpeed(AiDriver* d, const float* factor);
// frame = the caller's r1 - speed_frames::kUpdateTargetSpeed.
uint32_t UpdateTargetSpeed(uint8_t* base, uint32_t driver, uint32_t factor, uint32_t frame);
// void AiDriver::LimitForCorner(AiDriver* d, const float* factor, AiCorner* a);
// frame = the caller's r1 - speed_frames::kLimitForCorner. A path entry of
// negative path index is skipped.
uint32_t LimitForCorner(uint8_t* base, uint32_t driver, uint32_t factor, uint32_t corner, uint32_t frame);
// void AiDriver::LimitByCurve(AiDriver* d, const AiCorner* a, float* fraction,
// const int32_t* index, const AiPathEntry* entry).
void LimitByCurve(uint8_t* base, uint32_t driver, uint32_t corner, uint32_t fraction, uint32_t index,
                  uint32_t entry);
// void AiDriver::LimitSpeedBlend(AiDriver* d, const float* factor, const
// float* record, const float* off_line, const float* fraction, const int32_t*
// index); frame = the caller's r1 - speed_frames::kLimitSpeedBlend: the
// blended curve value at frame + 80, LimitSpeed's distance at frame - 48.
void LimitSpeedBlend(uint8_t* base, uint32_t driver, uint32_t factor, uint32_t record, uint32_t off_line,
                     uint32_t fraction, uint32_t index, uint32_t frame);
// void AiDriver::LimitSpeed(AiDriver* d, const float* factor, const float*
// curve, const float* width, const int32_t* index); frame = the caller's r1 -
// speed_frames::kLimitSpeed (the distance at frame + 80).
void LimitSpeed(uint8_t* base, uint32_t driver, uint32_t factor, uint32_t curve, uint32_t width, uint32_t index,
                uint32_t frame);
// float AiDriver::CornerFactor(const AiDriver* d, const float* curve, const float* width).
float CornerFactor(uint8_t* base, uint32_t driver, uint32_t curve, uint32_t width);
// float AiDriver::SpeedOverDistance(const AiDriver* d, const float* distance).
float SpeedOverDistance(uint8_t* base, uint32_t driver, uint32_t distance);

}  // namespace ai_drivers
