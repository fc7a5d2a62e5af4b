// The per-object lighting of the scene: the ObjectLights record its callers
// provide (ten flags, ten 64-byte matrices), the engine's light-slot arrays
// whose slots 0 and 1 it fills, the four light weights, the title's words
// it reads, and SceneLights::ForObject's frame and call sites. Big-endian;
// offsets decimal.
#pragma once

#include <cstdint>

#include "records/course_lights.h"
#include "records/scene.h"

namespace object_lights {

namespace fn {
inline constexpr uint32_t kForObject = 0x820C9170u;     // SceneLights::ForObject
inline constexpr uint32_t kForObjectEnd = 0x820C9608u;  // the function after it (Scene::Release)
inline constexpr uint32_t kVec4Transform = 0x820AB560u;
inline constexpr uint32_t kCos = 0x825A8978u;           // the runtime's cos
inline constexpr uint32_t kFromDirection = 0x82597FE0u; // Matrix::FromDirection (r3 out, r4 from, r5 to, r6 up)
}  // namespace fn

// ObjectLights (r3): ten u32 flags, then a matrix for each flagged light.
namespace record {
inline constexpr uint32_t kFlags = 0;
inline constexpr uint32_t kFlagCount = 10;
inline constexpr uint32_t kMatrices = 48;
inline constexpr uint32_t kMatrixSize = 64;
constexpr uint32_t Flag(uint32_t i) { return kFlags + 4 * i; }
constexpr uint32_t Matrix(uint32_t i) { return kMatrices + kMatrixSize * i; }
static_assert(Flag(kFlagCount) <= kMatrices && Matrix(kFlagCount) == 688);
}  // namespace record

// The scene's words the lighting reads (scene + 5248 is the light block).
namespace scene_words {
inline constexpr uint32_t kSceneGlobal = scene_core::global::kScene;        // u32 the scene, 0 for none
inline constexpr uint32_t kSceneryGlobal = course_scenery::global::kOwner;  // u32 the scenery, 0 for none
inline constexpr uint32_t kLighting = 5052;          // u32 non-zero: no light slot is written
inline constexpr uint32_t kLights = scene_core::record::kLights;
inline constexpr uint32_t kColourF1 = kLights + 96;  // four f32
inline constexpr uint32_t kColourF2 = kLights + 112;
inline constexpr uint32_t kConeS1 = kLights + scene_core::lights::kCourseCone;  // 16 bytes
inline constexpr uint32_t kSpotAngle = kConeS1 + 12;  // f32 A
inline constexpr uint32_t kVectorS2 = kLights + 256;  // 16 bytes
inline constexpr uint32_t kWeightScale = kLights + scene_core::lights::kWeightScale;  // f32 I
static_assert(kSpotAngle == 5500 && kVectorS2 == 5504 && kWeightScale == 5520);
}  // namespace scene_words

// The engine's light-slot arrays (slot i at + 16 i) and the weights.
namespace slots {
inline constexpr uint32_t kPositions = 0x8296B9E0u;
inline constexpr uint32_t kVectorsS2 = 0x8296BA60u;
inline constexpr uint32_t kFirstColours = 0x8296BAE0u;
inline constexpr uint32_t kSecondColours = 0x8296BB60u;
inline constexpr uint32_t kDirections = 0x8296BBE0u;
inline constexpr uint32_t kConesS1 = 0x8296BC60u;
inline constexpr uint32_t kSlotSize = 16;
inline constexpr uint32_t kFilled = 2;        // slots 0 and 1
inline constexpr uint32_t kWeights = 0x8265ED10u;  // four f32
inline constexpr uint32_t kWeighted = 3;      // lights 0 .. 2 have a weight
}  // namespace slots

// The title's floats the lighting reads.
namespace words {
inline constexpr uint32_t kOne = 0x82000A30u;
inline constexpr uint32_t kZero = 0x82000A34u;
inline constexpr uint32_t kSearchAngle = 0x82002A3Cu;  // the search cone's angle is A times this
inline constexpr uint32_t kMergeRadius = 0x820021F8u;  // R, and the weights' total
inline constexpr uint32_t kSquaredReach = 0x82002814u; // D2
inline constexpr uint32_t kColourScale = 0x82002200u;  // a colour word's scale
}  // namespace words

inline constexpr uint32_t kMostLights = 10;

// SceneLights::ForObject's frame: seven saved general registers (r25 ..
// r31) and five floating-point registers (f27 .. f31) below the link word;
// the point (0, 0, 0, 1) to transform at +80, the object's point P at +96,
// the cone direction N at +112, the scratch words at +128 and the ten
// result records of the search at +144.
namespace frame {
inline constexpr uint32_t kSize = 576;
inline constexpr unsigned kSavedGprs = 7;
inline constexpr unsigned kSavedFprs = 5;
inline constexpr uint32_t kOrigin = 80;
inline constexpr uint32_t kPoint = 96;
inline constexpr uint32_t kDirection = 112;
inline constexpr uint32_t kScratch = 128;
inline constexpr uint32_t kResults = 144;
static_assert(kResults + course_lights::result::kSize * kMostLights + 8 + 8 * (kSavedGprs + kSavedFprs) <= kSize);
static_assert(kSize % 16 == 0 && kOrigin % 16 == 0 && kPoint % 16 == 0 && kDirection % 16 == 0 &&
              kResults % 16 == 0);
}  // namespace frame

// The return addresses of ForObject's calls.
namespace sites {
inline constexpr uint32_t kTransform = 0x820C91F0u;
inline constexpr uint32_t kSearchCos = 0x820C9218u;
inline constexpr uint32_t kNearest = 0x820C9268u;
inline constexpr uint32_t kLightCos = 0x820C92E8u;
inline constexpr uint32_t kFromDirection = 0x820C93A4u;
static_assert(fn::kForObject < kTransform && kTransform < kSearchCos && kSearchCos < kNearest &&
              kNearest < kLightCos && kLightCos < kFromDirection && kFromDirection < fn::kForObjectEnd);
}  // namespace sites

}  // namespace object_lights
