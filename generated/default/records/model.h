// The engine model's record, as far as its users here read it: the track sets
// its animation samples and steps on every call.
#pragma once

#include <cstdint>

namespace model {

inline constexpr uint32_t kFloat4Tracks = 304;  // TrackSet of float4 slots
inline constexpr uint32_t kTracks32 = 364;      // TrackSet of 32-byte slots

}  // namespace model
