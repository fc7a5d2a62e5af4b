// The race lights: the 1,076-byte block at RaceSceneData +30,064 with its
// three counters and eleven 96-byte light records, the title's constant words
// their set-up reads, and the guest globals the update publishes the
// directional lights to (the engine library's drawing reads them). All words
// are big-endian; the vectors are four f32 in x, y, z, w order, 16-byte
// aligned because the block is.
#pragma once

#include <cstdint>

#include "records/race_scene.h"

namespace race_lights {

inline constexpr uint32_t kBlockOffset = ::race_scene::data::kLights;  // within the RaceSceneData
inline constexpr uint32_t kBlockSize = ::race_scene::data::kLightsSize;

// The block.
namespace block {
inline constexpr uint32_t kLitCount = 0;          // u32 records of kind 1 or 2
inline constexpr uint32_t kDirectionalCount = 4;  // u32 records of kind 1
inline constexpr uint32_t kSecondKindCount = 8;   // u32 records of kind 2
inline constexpr uint32_t kRecords = ::race_scene::data::kLightRecords - kBlockOffset;  // record i at + 96 i
inline constexpr uint32_t kRecordSize = ::race_scene::data::kLightRecordSize;
inline constexpr uint32_t kRecordCount = ::race_scene::data::kLightRecordCount;
inline constexpr uint32_t kTrailingWord = 1072;   // u32 0 after set-up
inline constexpr uint32_t Record(uint32_t i) { return kRecords + kRecordSize * i; }
static_assert(Record(kRecordCount) == kTrailingWord);
static_assert(kTrailingWord + 4 == kBlockSize);
static_assert(kRecords == 16 && kRecordSize == 96 && kRecordCount == 11);
}  // namespace block

// One light record.
namespace record {
inline constexpr uint32_t kKind = 0;          // u32 kind::
inline constexpr uint32_t kDirection = 16;    // vec4
inline constexpr uint32_t kFirstColour = 32;  // vec4
inline constexpr uint32_t kSecondColour = 48; // vec4
inline constexpr uint32_t kFurther = 64;      // vec4, kind 2 only
inline constexpr uint32_t kCone = 80;         // vec4 (cos a, cos b, c0, c1), kind 2 only
inline constexpr uint32_t kVectors[5] = {kDirection, kFirstColour, kSecondColour, kFurther, kCone};
}  // namespace record

namespace kind {
inline constexpr uint32_t kNone = 0;
inline constexpr uint32_t kDirectional = 1;
inline constexpr uint32_t kSecond = 2;
}  // namespace kind

// Records 0 to 2 are directional, 3 to 10 of the second kind.
inline constexpr uint32_t kDirectionalRecords = 3;

// The title's constant words.
namespace constants {
inline constexpr uint32_t kOne = 0x82000A30u;           // f32 c1: every vector's w
inline constexpr uint32_t kZero = 0x82000A34u;          // f32 c0
inline constexpr uint32_t kNear = 0x82001FC0u;          // f32 A: a direction component
inline constexpr uint32_t kFar = 0x82009798u;           // f32 B: a direction component
inline constexpr uint32_t kDirectionalTint = 0x82001070u;  // f32 k: a directional light's first colour
inline constexpr uint32_t kSecondTint = 0x82001BE4u;    // f32 the second kind's first colour x
inline constexpr uint32_t kFurtherX = 0x82002578u;      // f32 the further vector's x
inline constexpr uint32_t kFurtherY = 0x8200222Cu;      // f32 the further vector's y
inline constexpr uint32_t kInnerAngle = 0x82002FE0u;    // f64 radians: the cone's first cosine
inline constexpr uint32_t kOuterAngle = 0x82009790u;    // f64 radians: the cone's second cosine
}  // namespace constants

// The globals the update writes.
namespace published {
inline constexpr uint32_t kFixedVector = 0x8265ED00u;     // vec4 (c0, c0, c0, c1)
inline constexpr uint32_t kDirections = 0x8296B950u;      // vec4 of directional light k at + 16 k
inline constexpr uint32_t kFirstColours = 0x8296B980u;    // vec4 at + 16 k
inline constexpr uint32_t kSecondColours = 0x8296B9B0u;   // vec4 at + 16 k
inline constexpr uint32_t kSlots = 3;                     // the arrays are 48 bytes apart
static_assert(kFirstColours - kDirections == 16 * kSlots && kSecondColours - kFirstColours == 16 * kSlots);
}  // namespace published

namespace fn {
inline constexpr uint32_t kSetUp = 0x8215CF78u;               // (r3 block)
inline constexpr uint32_t kSetUpLight = 0x8215C368u;          // (r3 record, r4 index)
inline constexpr uint32_t kUpdate = 0x8215D008u;              // (r3 block)
inline constexpr uint32_t kPublishDirectional = 0x8215C698u;  // (r3 record, r4 number)
inline constexpr uint32_t kCos = 0x825A8978u;                 // the title's cos: f1 double in and out
}  // namespace fn

}  // namespace race_lights
