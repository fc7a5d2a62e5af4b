// The points record and the racer records the race points award reads.
#pragma once

#include <cstdint>

namespace game_core {

namespace points_record {
inline constexpr uint32_t kTotal = 0;
inline constexpr uint32_t kCounted = 8;
}  // namespace points_record

namespace racer_record {
inline constexpr uint32_t kSize = 3936;
inline constexpr uint32_t kMeasureB = 788;
inline constexpr uint32_t kMeasureA = 1760;
inline constexpr uint32_t kPresent = 3920;  // 0 ends the walk
inline constexpr uint32_t kSide = 3924;
inline constexpr uint32_t kArrayCount = 303072;  // of the array
inline constexpr uint32_t kCapacity = 77;        // the records the array holds, before its count word
static_assert(kCapacity * kSize == kArrayCount);
}  // namespace racer_record

}  // namespace game_core
