// The ground query's answer when there is nothing to ask: the collision
// world's ground callback needs a world and an installed callback word.
#pragma once

#include <cstdint>

namespace car_physics::ground_query {

// The 64-byte query record the ground callback fills.
inline constexpr uint32_t kClearance = 0;   // f32
inline constexpr uint32_t kNormal = 16;     // vec4
inline constexpr uint32_t kNormalCopy = 32; // vec4
inline constexpr uint32_t kSurfaceKind = 48;
inline constexpr uint32_t kRecord = 52;     // the contact record's address, or 0
// The title's answer without ground: this normal and this kind.
inline constexpr uint32_t kNoGroundNormal = 0x82638280u;
inline constexpr uint32_t kNoGroundKind = 4;

enum class Missing : uint8_t { kWorld, kCallback };

// Fills the query as the track's callback answers a point with no ground
// below it: with a contact record the clearance is the zero word, without
// one the point's own y; the normal (both copies) the title's no-ground
// vector, kind 4, the record's address (or 0). The contact record is not
// written. Logs once per kind of absence.
void AnswerNoGround(uint8_t* base, uint32_t query, uint32_t point, uint32_t record, Missing missing);

}  // namespace car_physics::ground_query
