// The route step: the spacing of consecutive route slices and of the path's
// entries, the unit of every gap and lateral step of the drivers. It is the
// f32 at +8 of the course's route record, read where it is used.
#pragma once

#include <cstdint>

#include "ai_drivers/guest_globals.h"
#include "car_physics/guest_singles.h"

namespace ai_drivers {

inline constexpr uint32_t kRouteStep = 8;  // f32 of the route record

inline double RouteStep(uint8_t* base) {
    return car_physics::guest_singles::Single(base, car_physics::guest_singles::Word(base, kRouteWord) + kRouteStep);
}

}  // namespace ai_drivers
