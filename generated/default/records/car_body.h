// The car body (pool-B kind 0, 3,744 bytes): its pool head, the pool-A
// kind-0 object (the body model) it claims, the 3,696-byte parameter data it
// hands that object, and the scene record it was claimed from. Big-endian;
// offsets are decimal, from the record's first byte. The functions' guest
// addresses are car_model_fn's (records/car_model.h).
//
// The blocks after "Engineers' blocks" below are kept by the engineers who
// build each part of the area; add a part's own words in its block.
#pragma once

#include <cstdint>

#include "records/car_model.h"
#include "records/model_config.h"

namespace car_body {
inline constexpr uint32_t kVtable = pool_b_head::kVtable;  // 0x82005130; the destructor ends with the base's
inline constexpr uint32_t kNode = pool_b_head::kNode;
inline constexpr uint32_t kState = pool_b_head::kState;
inline constexpr uint32_t kIndex = pool_b_head::kIndex;
inline constexpr uint32_t kObject = 24;     // u32 the pool-A kind-0 object, or 0
inline constexpr uint32_t kParams = 32;     // ModelParams, 3,696 bytes
inline constexpr uint32_t kScene = 3728;    // u32 the scene record while claimed, else 0
inline constexpr uint32_t kSize = 3744;
inline constexpr uint32_t kBodyVtable = 0x82005130u;  // slot 0 CarBody::Delete
inline constexpr uint32_t kBaseVtable = pool_b_head::kBaseVtable;
inline constexpr uint32_t kPoolAKind = 0;   // the body model's pool-A kind
inline constexpr uint32_t kObjectIndex = pool_b_head::kIndex;  // the pool-A object's index word (+20)
static_assert(kParams + ::model_params::kSize == kScene);
static_assert(kScene + 4 <= kSize && kSize == 3744);
}  // namespace car_body

// ---------------------------------------------------------------------------
// Engineers' blocks.
