// The ground under a wheel's probe point, from its track position: the
// track's answer to the collision world's ground callback.
//
// Precondition of TrackCollisionGround: the caller clears the flush bits of
// the context's floating-point image (guest::ClearFlushMode) first, as the
// callback's override does.
#pragma once

#include <cstdint>

namespace track_collision {

// The answer record (56 bytes in the caller's frame; +4..+15 never written).
namespace ground_hit {
inline constexpr uint32_t kClearance = 0;  // f32: probe y above the ground
inline constexpr uint32_t kNormal = 16;    // vec4: x, y, z written, w the caller's
inline constexpr uint32_t kVector = 32;    // vec4: the 16 bytes at +16
inline constexpr uint32_t kKind = 48;      // u32: the ground kind, kNoGroundKind without ground
inline constexpr uint32_t kPosition = 52;  // u32: the track position used, or 0
inline constexpr uint32_t kNoGroundKind = 0x04000000u;
// The callback's answer keeps bit 31 and bits 0-23 of the kind.
inline constexpr uint32_t kCallbackKindMask = 0x80FFFFFFu;
}  // namespace ground_hit

// The fields of a track position the ground query reads and writes.
namespace track_position {
inline constexpr uint32_t kPoint = 16;       // f32 x, y, z: the last ground point
inline constexpr uint32_t kNormal = 48;      // f32 x, y, z: the ground's normal
inline constexpr uint32_t kGroundKind = 80;  // u16: the low half of the last ground kind
}  // namespace track_position

// The frames of the translated forms: Ground's lies 144 below its caller's,
// with the probe's copy (its y lifted) at +80..+95; the ground height's lies
// kGroundHeightFrame below Ground's. The callback's frame is r1 - 96.
inline constexpr uint32_t kGroundFrame = 144;
inline constexpr uint32_t kGroundProbe = 80;
inline constexpr uint32_t kGroundCallbackFrame = 96;

// Title words read on every use.
inline constexpr uint32_t kProbeLiftWord = 0x82001BE4u;    // added to the probe's y before the ground height
inline constexpr uint32_t kRaisedGroundWord = 0x82002A08u; // raises the ground of kinds 4 and 20
inline constexpr uint32_t kNoGroundClearanceWord = 0x82000A34u;
inline constexpr uint32_t kNoGroundNormalWord = 0x82638280u;  // vec4

// sub_820FE8F8 TrackCollision::Ground(r3 hit, r4 probe point, r5 track
// position or 0): fills the answer; updates the position's point and ground
// kind. `frame` is the caller's frame - kGroundFrame. Returns 1.
uint32_t TrackCollisionGround(uint8_t* base, uint32_t hit, uint32_t point, uint32_t position, uint32_t frame);

// sub_820FEAB0 TrackCollision::GroundCallback(r3 hit, r4 probe point, r5
// track position or 0): Ground, then bits 24-30 of the kind cleared. With the
// course's files not both ready it answers as with no track position and
// warns. `frame` is r1 - kGroundCallbackFrame. Returns 1.
uint32_t TrackCollisionGroundCallback(uint8_t* base, uint32_t hit, uint32_t point, uint32_t position, uint32_t frame);

}  // namespace track_collision
