// Dropping the path entries the car has passed, natively: deciding whether
// the car has left its head entry (and, while it is still on it, recording
// the car's route position and lane in the driver record), dropping passed
// entries at most five a tick, resetting a path the car has lost, keeping the
// path's section list in step with the car and re-projecting the car onto
// the new head. None of these has an override: the native path update calls
// them, and the tests call them against their translated twins
// (ai_drop_guest.h).
//
// Natives that stand in for a translated function with a frame take that
// frame's address (the guest stack pointer on entry less the frame's size,
// below) and write its scratch words at the translated offsets.
#pragma once

#include <cstdint>

#include "ai_drivers/once_labels.h"

namespace ai_drivers {

// The frames of the translated functions: size and the general registers
// saved from r31 down (at -16, -24 ... below the caller's r1). WithinRoadAt
// and DropPassedSections are leaves without a frame.
namespace drop_frames {
struct Frame {
    uint32_t size;
    uint32_t saved;
};
// AiPath::DropPassed: path, position, the entry count on entry, the drops of
// this call. Its word +80 holds the dropped count (s16), -1 in both halves
// from entry; AdvanceCorners takes its address.
inline constexpr Frame kDropPassed{128, 4};
// AiPath::LeftEntry: path, position, entry, driver, the entry's lane. Its
// word +80 holds the car's lateral offset (f32), whose address WithinRoadAt
// takes.
inline constexpr Frame kLeftEntry{160, 5};
// AiPath::KeepBranch: path, the entry's route position, the car's, the point.
inline constexpr Frame kKeepBranch{128, 4};
inline constexpr uint32_t kDroppedWord = 80;
inline constexpr uint32_t kOffsetWord = 80;
// TrackRoute::LocateAt opens 112 bytes below its caller's r1; its scratch
// lies there.
inline constexpr uint32_t kLocateAtFrame = 112;
}  // namespace drop_frames

// The return addresses of the translated calls, inside their callers.
// DropPassed reaches AiPath::Reset by a tail branch, which keeps its caller's
// LR, so there is none for it.
namespace drop_returns {
inline constexpr uint32_t kDropFirstLeft = 0x8213E8B4u;
inline constexpr uint32_t kDropNextLeft = 0x8213E978u;
inline constexpr uint32_t kDropAdvanceCorners = 0x8213E9A4u;
inline constexpr uint32_t kDropSections = 0x8213E9ACu;
inline constexpr uint32_t kLeftKeepBranch = 0x8213EB38u;
inline constexpr uint32_t kLeftWithinRoad = 0x8213EB4Cu;
inline constexpr uint32_t kLeftLaneAt = 0x8213EB70u;
inline constexpr uint32_t kKeepMasks = 0x8213EC28u;
inline constexpr uint32_t kKeepCompare = 0x8213EC64u;
inline constexpr uint32_t kKeepLocate = 0x8213EC88u;
}  // namespace drop_returns

QEL_AI_LABEL(kDropPassedLabel, "AiPath::DropPassed")
QEL_AI_LABEL(kLeftEntryLabel, "AiPath::LeftEntry")
QEL_AI_LABEL(kKeepBranchLabel, "AiPath::KeepBranch")
QEL_AI_LABEL(kWithinRoadAtLabel, "AiPath::WithinRoadAt")
QEL_AI_LABEL(kDropPassedSectionsLabel, "AiPath::DropPassedSections")

// void AiPath::DropPassed(AiPath* path, const Vector* position); frame =
// r1 - 128 (LeftEntry's frame lies 160 below it). Returns the low word of the
// r3 the translated form leaves: 0 when the car is still on the head entry
// (nothing dropped, or entries dropped and the car on the new head), the
// owner word after a reset, and the path (the translated form keeps the
// caller's whole r3 then) when it returns before the first test or after
// the re-projection.
uint32_t DropPassed(uint8_t* base, uint32_t path, uint32_t position, uint32_t frame);
// int AiPath::LeftEntry(AiPath* path, const Vector* position, AiPathEntry*
// entry): 1 when the car has left the entry, else 0 (and the driver's route
// position and lane follow the entry). Carries KeepBranch and WithinRoadAt;
// frame = r1 - 160, KeepBranch's frame 128 below it.
uint32_t LeftEntry(uint8_t* base, uint32_t path, uint32_t position, uint32_t entry, uint32_t frame);
// int AiPath::KeepBranch(AiPath* path, const RoutePosition* entry, const
// RoutePosition* car, const Vector* position): 1 when the entry's branch is
// preferred, 0 when the car's is, else what TrackRoute::LocateAt answers for
// the point at the car's position (its outcode: 0 on the slice). frame =
// r1 - 128.
uint32_t KeepBranch(uint8_t* base, uint32_t path, uint32_t entry_position, uint32_t car_position, uint32_t position,
                    uint32_t frame);
// int AiPath::WithinRoadAt(AiPath* path, const float* offset): 1 when the
// offset lies within the road and verges of the entry one car reach ahead,
// else 0 (0 too when there is no such entry).
uint32_t WithinRoadAt(uint8_t* base, uint32_t path, uint32_t offset_address);
// void AiPath::DropPassedSections(AiPath* path): the section list starts at
// the car's section; the translated leaf keeps r3.
void DropPassedSections(uint8_t* base, uint32_t path);

}  // namespace ai_drivers
