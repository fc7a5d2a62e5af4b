// Avoiding the other cars: every car of the driver's reaction list measured
// against the path (where it stands across it, how far the path's own line
// shifts up to the meeting entry, the room two cars need side by side), a
// side chosen for each, and the usable lateral range of the path entries
// narrowed from the driver's position up to the meeting point; while the
// driver is not yet on the chosen side of a car ahead its two speed caps of
// the tick fall. None of these has an override: they run inside the path
// update's native, and tests call them directly against their translated
// twins (generated/default/ai_avoid_guest.h).
//
// Each native takes the guest frame address of the translated function it
// stands in for (the caller's r1 less the frame's size) and writes the words
// that function keeps there: AvoidOthers its seven measure records,
// AvoidOnLeft and AvoidOnRight the boundary, the step, the running offset
// and the extension flag. Each returns the r3 its translated twin leaves.
#pragma once

#include <cstdint>

#include "ai_drivers/once_labels.h"

namespace ai_drivers {

QEL_AI_LABEL(kAvoidOthersLabel, "AiPath::AvoidOthers")
QEL_AI_LABEL(kMeasureOthersLabel, "AiPath::MeasureOthers")
QEL_AI_LABEL(kChooseSideLabel, "AiPath::ChooseSideForOther")
QEL_AI_LABEL(kAvoidByLaneLabel, "AiPath::AvoidByLane")
QEL_AI_LABEL(kAvoidOnLeftLabel, "AiPath::AvoidOnLeft")
QEL_AI_LABEL(kAvoidOnRightLabel, "AiPath::AvoidOnRight")
QEL_AI_LABEL(kBlockLeftLabel, "AiPathEntry::BlockLeft")
QEL_AI_LABEL(kBlockRightLabel, "AiPathEntry::BlockRight")
QEL_AI_LABEL(kAdjustForOtherLabel, "AiDriver::AdjustForOther")

// The translated frames. `...Gprs` and `...Fprs` are the registers each saves
// (from r31 and f31 down, below the LR word); the leaves BlockLeft,
// BlockRight and AdjustForOther open none.
namespace avoid_frames {
// AvoidOthers: the seven measure records from +80, 20 bytes apart (to +220),
// r27 to r31 saved above them (from +224).
inline constexpr uint32_t kAvoidOthers = 272;
inline constexpr unsigned kAvoidOthersGprs = 5;
inline constexpr uint32_t kRecords = 80;
inline constexpr uint32_t kRecordSize = 20;
inline constexpr uint32_t kRecordSlots = 7;
// MeasureOthers: r24 to r31 and f31 (the running sum); no words of its own.
inline constexpr uint32_t kMeasureOthers = 160;
inline constexpr unsigned kMeasureOthersGprs = 8;
inline constexpr unsigned kMeasureOthersFprs = 1;
// ChooseSideForOther and AvoidByLane: r29 to r31; no words of their own.
inline constexpr uint32_t kChooseSide = 112;
inline constexpr unsigned kChooseSideGprs = 3;
inline constexpr uint32_t kAvoidByLane = 112;
inline constexpr unsigned kAvoidByLaneGprs = 3;
// AvoidOnLeft and AvoidOnRight: the boundary Q at +80, the step s at +84, the
// running offset X at +88 (BlockLeft/BlockRight read and write the three
// through their addresses) and the extension flag at +92 (AdjustForOther's
// third argument); r26 to r31, f30 (h) and f31 (the driver's offset U) saved.
inline constexpr uint32_t kAvoidOnSide = 176;
inline constexpr unsigned kAvoidOnSideGprs = 6;
inline constexpr unsigned kAvoidOnSideFprs = 2;
inline constexpr uint32_t kBoundaryWord = 80;
inline constexpr uint32_t kStepWord = 84;
inline constexpr uint32_t kOffsetWord = 88;
inline constexpr uint32_t kFlagWord = 92;
}  // namespace avoid_frames

// The return addresses the translated callers leave in LR at each call. The
// avoidance functions have no guest address of their own, so these sit in
// 0x8213E640-0x8213E8A0: clear of every listed guest function, of the other
// cars' (0x8213D64C-0x8213DC10), the start groups' (0x8213AF80-0x8213B1A4),
// the corners' (to 0x8213E61C) and the dropping's (from 0x8213E8B4).
namespace avoid_returns {
inline constexpr uint32_t kMeasureRacerCount = 0x8213E644u;  // AiPath::MeasureOthers
inline constexpr uint32_t kMeasureOf = 0x8213E6A0u;
inline constexpr uint32_t kAvoidRacerCount = 0x8213E6D4u;  // AiPath::AvoidOthers
inline constexpr uint32_t kAvoidMeasure = 0x8213E6F0u;
inline constexpr uint32_t kAvoidChooseSide = 0x8213E720u;
inline constexpr uint32_t kAvoidBothLeft = 0x8213E738u;
inline constexpr uint32_t kAvoidBothRight = 0x8213E744u;
inline constexpr uint32_t kAvoidByLane = 0x8213E758u;
inline constexpr uint32_t kChooseRight = 0x8213E7A4u;  // AiPath::ChooseSideForOther
inline constexpr uint32_t kChooseLeft = 0x8213E7BCu;
inline constexpr uint32_t kLaneLeft = 0x8213E80Cu;  // AiPath::AvoidByLane
inline constexpr uint32_t kLaneRight = 0x8213E818u;
inline constexpr uint32_t kLeftAdjust = 0x8213E840u;  // AiPath::AvoidOnLeft
inline constexpr uint32_t kLeftBlock = 0x8213E85Cu;
inline constexpr uint32_t kRightAdjust = 0x8213E878u;  // AiPath::AvoidOnRight
inline constexpr uint32_t kRightBlock = 0x8213E894u;
}  // namespace avoid_returns

// The measure record (20 bytes), one per reaction list position.
namespace measure {
inline constexpr uint32_t kMeetEntry = 0;    // s16
inline constexpr uint32_t kNarrowTo = 2;     // s16: entries 1 .. this - 1 are narrowed
inline constexpr uint32_t kOtherOffset = 4;  // f32: the other car across the path
inline constexpr uint32_t kOwnShift = 8;     // f32: the path's shift up to the meeting entry
inline constexpr uint32_t kRoom = 12;        // f32: both cars' cross half-widths
inline constexpr uint32_t kTarget = 16;      // f32: the lateral target of AvoidOnLeft/Right
}  // namespace measure

// AiPath::AvoidOthers(r3 path), with MeasureOthers and AvoidByLane inline;
// frame = r1 - avoid_frames::kAvoidOthers. Returns the r3 the translated
// function leaves: what its last call left (see the functions below), the
// racer count when MeasureOthers looked up no car.
uint32_t AvoidOthers(uint8_t* base, uint32_t path, uint32_t frame);
// AiPath::ChooseSideForOther(r3 path, r4 record, r5 AiOther record); frame =
// r1 - avoid_frames::kChooseSide. Returns what AvoidOnLeft/Right left, the
// path when the relation chose no side.
uint32_t ChooseSideForOther(uint8_t* base, uint32_t path, uint32_t record, uint32_t other, uint32_t frame);
// AiPath::AvoidOnLeft / AvoidOnRight(r3 path, r4 record, r5 AiOther record);
// frame = r1 - avoid_frames::kAvoidOnSide. Return the last entry handed to
// BlockLeft/BlockRight, else the driver when AdjustForOther ran, else the path.
uint32_t AvoidOnLeft(uint8_t* base, uint32_t path, uint32_t record, uint32_t other, uint32_t frame);
uint32_t AvoidOnRight(uint8_t* base, uint32_t path, uint32_t record, uint32_t other, uint32_t frame);
// AiDriver::AdjustForOther(r3 driver, r4 AiOther record, r5 address of the
// extension flag word): lowers the tick's speed caps. r3 is kept (the driver).
void AdjustForOther(uint8_t* base, uint32_t driver, uint32_t other, uint32_t flag);

}  // namespace ai_drivers
