// Normalising a route position that carries a lane, natively: where the
// route splits, the section's lanes are shared among the links ahead and the
// link whose share holds the lane is taken; the lane is carried across.
#pragma once

#include <cstdint>

namespace track_route {

// sub_820FA210 TrackRoute::NormalizeLane: 1 when the position at `position`
// is normal on return, else 0; `lane` is the guest address of the s16 lane.
// It carries sub_820F9448 TrackRoute::StepForwardLane.
uint32_t NormalizeLane(uint8_t* base, uint32_t route, uint32_t position, uint32_t lane);

// sub_820FA350 TrackRoute::NormalizeLaneMasked: the same with the mask list
// at `masks` choosing first. It carries sub_820F9600
// TrackRoute::StepForwardLaneMasked.
uint32_t NormalizeLaneMasked(uint8_t* base, uint32_t route, uint32_t position, uint32_t lane, uint32_t masks);

}  // namespace track_route
