// The car overlays' light-sprite step: the words it reads and writes, its
// frame (the native runs on the same frame) and the return addresses of its
// calls.
#pragma once

#include <cstdint>

#include "records/call_sites.h"

namespace car_overlays::light_step {

// The car overlays' record: the four light sprites of the model points 4
// to 7, and where the step keeps the vehicle's word +2252.
inline constexpr uint32_t kLights = 200;  // 4 x u32
inline constexpr uint32_t kKept = 720;    // u32
inline constexpr uint32_t kFirstPoint = 4;
inline constexpr uint32_t kPoints = 4;
constexpr uint32_t LightWord(uint32_t point) { return kLights + 4 * (point - kFirstPoint); }

// The title's word taken off each point's x.
inline constexpr uint32_t kPointOffset = 0x82001FBCu;

// The frame, 256 bytes below the caller's r1: the world point, its w (ONE
// before the first point), the model point and the body's matrix; r31 the
// car overlays, r30 the view, r29 the kept word, r28 the point.
inline constexpr uint32_t kFrame = 256, kFrameSaved = 4;
inline constexpr uint32_t kWorldPoint = 80;
inline constexpr uint32_t kWorldW = 92;
inline constexpr uint32_t kModelPoint = 96;
inline constexpr uint32_t kBodyMatrix = 112;
static_assert(kBodyMatrix + 64 + 8 + 8 * kFrameSaved <= kFrame);

namespace fn {
inline constexpr uint32_t kStep = 0x821251C0u;
inline constexpr uint32_t kView = 0x82126550u;
inline constexpr uint32_t kWord2252 = 0x82126AA0u;
inline constexpr uint32_t kHasPoint = 0x82126A78u;
inline constexpr uint32_t kBodyMatrixCopy = 0x82126FF0u;
inline constexpr uint32_t kPointPosition = 0x82127140u;
inline constexpr uint32_t kTransform = 0x820AB560u;
inline constexpr uint32_t kByte2504 = 0x82126A80u;
inline constexpr uint32_t kShow = 0x8211EAA0u;
inline constexpr uint32_t kSetPosition = 0x8211EBE0u;
}  // namespace fn

// Return addresses, one per call; a point's calls return to the same sites
// on every point.
namespace sites {
inline constexpr uint32_t kView = 0x821251E4u;
inline constexpr uint32_t kWord2252 = 0x821251ECu;
inline constexpr uint32_t kHasPoint = 0x82125210u;
inline constexpr uint32_t kBodyMatrixCopy = 0x82125224u;
inline constexpr uint32_t kPointPosition = 0x82125238u;
inline constexpr uint32_t kTransform = 0x82125274u;
inline constexpr uint32_t kByte2504 = 0x8212527Cu;
inline constexpr uint32_t kShow = 0x82125294u;
inline constexpr uint32_t kSetPosition = 0x821252A4u;
}  // namespace sites
inline constexpr call_sites::Range kRange{fn::kStep, 0x821252D0u};
static_assert(call_sites::Inside(sites::kView, kRange) && call_sites::Inside(sites::kSetPosition, kRange));
static_assert(sites::kHasPoint < sites::kBodyMatrixCopy && sites::kShow < sites::kSetPosition);

}  // namespace car_overlays::light_step
