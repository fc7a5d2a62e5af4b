// The driver's lane and clamped route position from its car's track position.
#include "ai_drivers/frames.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/reading.h"
#include "ai_drivers/records.h"
#include "car_physics/guest_singles.h"
#include "track_route/lanes.h"
#include "track_route/route_index.h"
#include "vehicle_accessors/vehicle_members.h"

namespace ai_drivers {

// void AiDriver::UpdateLane(AiDriver* d); frame = r1 - 128. The clamped
// position goes through the frame's word +80, where the translated function
// has the route write it.
void UpdateLane(uint8_t* base, uint32_t d, uint32_t frame) {
    using namespace car_physics::guest_singles;
    LogRunning(kUpdateLaneLabel);
    constexpr uint32_t kRoutePosition = 4, kPoint = 16;
    const uint32_t pos = vehicle_accessors::VehicleIdentity(Word(base, d + driver::kVehicle));
    const uint32_t lane = track_route::LaneAt(base, kRouteWord, pos + kPoint, pos + kRoutePosition);
    const uint32_t clamped = frame + frames::kWord80;
    track_route::ClampPosition(base, clamped, Word(base, pos + kRoutePosition));
    guest::store_be<uint16_t>(base, d + driver::kLane, static_cast<uint16_t>(lane));
    PutWord(base, d + driver::kRouteSection, Word(base, clamped));
}

}  // namespace ai_drivers
