// The collision world's ground hook for a car's box: the lowest of the box's
// four bottom corners against the ground under the matching wheel, at most
// one hit into the world's hit buffer.
//
// Precondition of TrackCollisionGroundHits: the caller clears the flush bits
// of the context's floating-point image (guest::ClearFlushMode) first, as the
// hook's override does.
#pragma once

#include <cstdint>

namespace track_collision {

// The hook's frame (r1 - 384) and the words it keeps there: the corner order
// table at +80..+95 (u32 0, 2, 1, 3) and the chosen corner's ground answer at
// +224..+279, whose w lanes (+252, +268) it sets first. Ground's frame lies
// kGroundFrame below it.
inline constexpr uint32_t kGroundHitsFrame = 384;
inline constexpr uint32_t kGroundHitsOrder = 80;
inline constexpr uint32_t kGroundHitsAnswer = 224;
inline constexpr uint32_t kGroundHitsCorners = 4;
inline constexpr uint32_t kGroundHitsOrderTable[kGroundHitsCorners] = {0, 2, 1, 3};

// Title words: the depth's base (an accepted hit's depth is it minus the
// clearance); the threshold of both hit tests is the zero word 0x82000A34.
inline constexpr uint32_t kGroundDepthBaseWord = 0x8200222Cu;

// sub_820FEBD0 TrackCollision::GroundHits(r3 first free hit record, r4 the
// box of a shape's current placement) -> r3 hits written. Declines, writing
// nothing, for a shape whose first word is not the box's (the translated body
// answers then); otherwise true with the hit count (0 or 1) in `count`. With
// the course's files not both ready it writes nothing and counts 0. `frame`
// is r1 - kGroundHitsFrame.
bool TrackCollisionGroundHits(uint8_t* base, uint32_t hits, uint32_t shape, uint32_t frame, uint32_t* count);

// The hook's body for a box, without the course files' state test: the hit
// count (0 or 1).
uint32_t TrackCollisionGroundHitsOfBox(uint8_t* base, uint32_t hits, uint32_t shape, uint32_t frame);

}  // namespace track_collision
