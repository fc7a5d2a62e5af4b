// Where a point lies against one slice of the route, natively: on it, ahead
// of it, behind it, or beside it within the shoulder or beyond. Each takes
// the guest address of its guest function's frame (`scratch`) and writes the
// frame words that function writes there; native callers run with the flush
// bits clear.
#pragma once

#include <cstdint>

namespace track_route {

// sub_820FAE78 TrackRoute::AlongSlice: 0 on the slice along the route, 1
// ahead, 2 behind; off the slice it writes the neighbouring position at
// scratch + 80 (section) and + 82 (offset + 1). No override.
uint32_t AlongSlice(uint8_t* base, uint32_t route, uint32_t point, uint32_t position, uint32_t slice,
                    uint32_t scratch);

// sub_820FB030 TrackRoute::LocateShoulder: the outcode 0 to 6 of the point
// against slice `slice` of the position at `position`; AlongSlice's frame is
// scratch - 128. No override.
uint32_t LocateShoulder(uint8_t* base, uint32_t route, uint32_t point, uint32_t position, uint32_t slice,
                        uint32_t scratch);

// sub_820FB888 TrackRoute::LocateAt: LocateShoulder against the position's
// own slice; `scratch` is that LocateShoulder's frame (the adapter's r1 - 112).
uint32_t LocateAt(uint8_t* base, uint32_t route, uint32_t point, uint32_t position, uint32_t scratch);

// sub_820FB1B8 TrackRoute::OnSlice: 1 when the point lies on the position's
// slice (and the fit score stored at `score` unless it is 0), else 0. It
// carries sub_820FAF88 TrackRoute::Locate, whose frame is scratch - 112.
uint32_t OnSlice(uint8_t* base, uint32_t route, uint32_t point, uint32_t position, uint32_t score,
                 uint32_t scratch);

}  // namespace track_route
