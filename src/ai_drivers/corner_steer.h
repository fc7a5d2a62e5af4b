// The corner steering: steering into a corner toward one of its points and
// limiting the slide, and steering out of it by the room left on its outer
// side. The steering hands a corner of kind 2 or 3 over to these. No
// override: the native drive sequence calls these, and tests call each
// against its translated twin (generated/default/ai_corner_steer_guest.h).
#pragma once

#include <cstdint>

#include "ai_drivers/once_labels.h"

namespace ai_drivers {

QEL_AI_LABEL(kSteerIntoCornerLabel, "AiDriver::SteerIntoCorner")
QEL_AI_LABEL(kSteerAtCornerPointLabel, "AiDriver::SteerAtCornerPoint")
QEL_AI_LABEL(kLimitSlideLabel, "AiDriver::LimitSlide")
QEL_AI_LABEL(kSteerOutOfCornerLabel, "AiDriver::SteerOutOfCorner")
QEL_AI_LABEL(kSteerByRoomLabel, "AiDriver::SteerByRoom")

// The translated frames and their words passed on by address. Below the
// drive's stack pointer S (UpdateSteering 112, UpdateSteerInput none): the
// corner point index at S - 128, the corner point angle at S - 256, the slide
// flag at S - 252, and SteerOutOfCorner's room at S - 208 + 80, S - 304 + 80
// or S - 432 + 80 by its caller. LimitSlide is a leaf.
//
// The registers each translated frame saves (every frame keeps its return
// address at the caller's r1 - 8 and its back chain at +0):
// - SteerIntoCorner: none; it needs nothing after its one call.
// - SteerAtCornerPoint: r31 (driver) and r30 (corner) at the caller's r1 - 16
//   and - 24, f31 (the room) at - 32.
// - SteerOutOfCorner: r31 (driver) and r30 (corner) at the caller's r1 - 24
//   and - 32: the room word takes the slot at - 16 (+80), so the saves start
//   below it and its pad word (+84).
// - SteerByRoom: none; each of its calls is its last step before the result.
namespace corner_steer_frames {
inline constexpr uint32_t kSteerIntoCorner = 96;     // the corner point index at +80
inline constexpr uint32_t kIndexWord = 80;
inline constexpr uint32_t kSteerAtCornerPoint = 128; // the angle at +80, the slide flag at +84
inline constexpr uint32_t kAngleWord = 80;
inline constexpr uint32_t kSlideFlagWord = 84;
inline constexpr uint32_t kSteerOutOfCorner = 96;    // the room at +80
inline constexpr uint32_t kRoomWord = 80;
inline constexpr uint32_t kSteerByRoom = 96;
// The saved registers' bytes: SteerAtCornerPoint's fill the 24 bytes below
// the return address word (the caller's r1 - 32 to - 9), SteerOutOfCorner's
// the 16 bytes below its room word (the caller's r1 - 32 to - 17, the first
// save at - 24).
inline constexpr uint32_t kSteerAtCornerPointSaved = 24;
inline constexpr uint32_t kSteerOutOfCornerSaved = 16;
inline constexpr uint32_t kSteerOutOfCornerSavesBelow = 24;  // the first save's distance below the caller's r1
}  // namespace corner_steer_frames

// void AiDriver::SteerIntoCorner(AiDriver* d, AiCorner* a); frame = the
// caller's r1 - corner_steer_frames::kSteerIntoCorner.
void SteerIntoCorner(uint8_t* base, uint32_t driver, uint32_t corner, uint32_t frame);
// void AiDriver::SteerAtCornerPoint(AiDriver* d, AiCorner* a, const int32_t*
// index); frame = the caller's r1 - corner_steer_frames::kSteerAtCornerPoint.
void SteerAtCornerPoint(uint8_t* base, uint32_t driver, uint32_t corner, uint32_t index, uint32_t frame);
// void AiDriver::LimitSlide(AiDriver* d, const AiCorner* a, const uint32_t* flag).
// The title's branch behind a non-zero flag word (which could clear the
// throttle demand and request the handbrake) is left out in both forms: its
// only caller, SteerAtCornerPoint, writes 0 to the flag word just before the
// call, so it never runs; the flag word is still written 0 and not read.
void LimitSlide(uint8_t* base, uint32_t driver, uint32_t corner, uint32_t flag);
// void AiDriver::SteerOutOfCorner(AiDriver* d, const AiCorner* a), with
// SteerByRoom; stack = the caller's r1 - corner_steer_frames::kSteerOutOfCorner
// (the room at stack + 80).
void SteerOutOfCorner(uint8_t* base, uint32_t driver, uint32_t corner, uint32_t stack);
// uint32_t AiDriver::SteerByRoom(AiDriver* d, const AiCorner* a, float* room):
// 1 when the room exceeds `crossHalfWidth`; frame = the caller's r1 -
// corner_steer_frames::kSteerByRoom.
uint32_t SteerByRoom(uint8_t* base, uint32_t driver, uint32_t corner, uint32_t room, uint32_t frame);

}  // namespace ai_drivers
