#include "support/ai_kinematic.h"

#include <algorithm>
#include <cmath>

#include "ai_drivers/guest_globals.h"
#include "ai_drivers/records.h"
#include "support/ai_image.h"
#include "support/ai_route.h"
#include "track_route/route_index.h"

namespace test_support::ai {
namespace {

namespace v = ai_drivers::vehicle;

constexpr uint32_t kRouteStep = 8;           // TrackRoute f32
constexpr uint32_t kSliceAlong = 44;         // RouteSlice f32 x, z
constexpr uint32_t kPositionWord = 4;        // in the track position: section, slice
constexpr uint32_t kPositionPoint = 16;      // in the track position: x, y, z, w
constexpr int kMostSteps = 8;

float Field(const GuestImage& image, uint32_t at) {
    return static_cast<float>(image.Read<int16_t>(at)) / 32767.0f;
}

// How far the point lies ahead of the centre of the slice the word names.
float Ahead(const GuestImage& image, uint32_t position, float x, float z) {
    const int16_t section = static_cast<int16_t>(position >> 16);
    const int16_t slice = static_cast<int16_t>(position & 0xFFFFu);
    const uint32_t s = SliceAddress(image, section, slice);
    return (x - image.Read<float>(s + 0)) * image.Read<float>(s + kSliceAlong) +
           (z - image.Read<float>(s + 8)) * image.Read<float>(s + kSliceAlong + 4);
}

}  // namespace

void FollowRoute(const GuestImage& image, uint32_t vehicle, float x, float z) {
    const uint32_t tp = vehicle + v::kTrackPosition;
    const uint32_t route = image.Read<uint32_t>(ai_drivers::kRouteWord);
    const float half = 0.5f * image.Read<float>(route + kRouteStep);
    const int32_t sections = image.Read<int32_t>(route);
    const int32_t total = track_route::ToIndex(image.base(), static_cast<uint32_t>(sections) << 16);
    for (int step = 0; step < kMostSteps && total > 0; ++step) {
        const uint32_t position = image.Read<uint32_t>(tp + kPositionWord);
        const float ahead = Ahead(image, position, x, z);
        int32_t delta = 0;
        if (ahead >= half) delta = 1;
        else if (ahead < -half) delta = -1;
        if (delta == 0) break;
        // One slice on along the route index, round the loop at either end.
        const int32_t index = (track_route::ToIndex(image.base(), position) + delta + total) % total;
        track_route::ClampPosition(image.base(), tp + kPositionWord,
                                   track_route::FromIndex(image.base(), static_cast<uint32_t>(index)));
    }
}

void MoveKinematicCar(const GuestImage& image, uint32_t vehicle, uint32_t input, const KinematicValues& k) {
    const float throttle = Field(image, input + 4);
    const float brake = Field(image, input + 6);
    const float steering = Field(image, input + 8);

    float speed = image.Read<float>(vehicle + v::kSpeed);
    if (!std::isfinite(speed)) speed = 0.0f;  // a speed a test injected: the car stands
    speed += k.tick * (k.acceleration * throttle - k.braking * brake - k.drag * speed);
    speed = std::clamp(speed, 0.0f, k.top_speed);
    image.Write<float>(vehicle + v::kSpeed, speed);
    // The vehicle's ground velocity in its own frame (+384 forward, +392
    // sideways, the words the steering demand weights) and its drift (+92,
    // added to the course error): all of the speed forward, the point does
    // not slide.
    image.Write<float>(vehicle + vehicle_extra::kSteerWeightSin, speed);
    image.Write<float>(vehicle + vehicle_extra::kSteerWeightCos, 0.0f);
    image.Write<float>(vehicle + v::kSteerAngle, 0.0f);

    const uint32_t body = image.Read<uint32_t>(vehicle + v::kBody);
    const float hx = image.Read<float>(body + kBodyOrientation + 0);
    const float hz = image.Read<float>(body + kBodyOrientation + 8);
    const float grip = std::min(speed / 10.0f, 1.0f);
    const float yaw = k.steer_sign * k.turn * steering * grip;
    const float heading = std::atan2(hx, hz) + k.tick * yaw;
    const float sx = std::sin(heading), cz = std::cos(heading);
    image.Write<float>(body + kBodyOrientation + 0, sx);
    image.Write<float>(body + kBodyOrientation + 8, cz);
    image.Write<float>(body + kBodyOrientation + 32, -cz);
    image.Write<float>(body + kBodyOrientation + 40, sx);
    // A turn towards +x (the heading rising) is a turn about -y.
    image.Write<float>(body + kBodyAngularVelocity + 4, k.yaw_sign * yaw);

    const uint32_t tp = vehicle + v::kTrackPosition;
    const float x = image.Read<float>(tp + kPositionPoint + 0) + k.tick * speed * sx;
    const float z = image.Read<float>(tp + kPositionPoint + 8) + k.tick * speed * cz;
    image.Write<float>(tp + kPositionPoint + 0, x);
    image.Write<float>(tp + kPositionPoint + 8, z);

    FollowRoute(image, vehicle, x, z);
}

}  // namespace test_support::ai
