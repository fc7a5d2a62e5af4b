// Recording fakes of the course route's operations the rival placement
// calls, as the suite's stand-ins bind them: TrackRoute::Normalize leaves the
// position as it is, TrackRoute::ToMainRoad moves its section by 0x10 plus
// its keep argument, AiPath::BranchMasksFor answers 0xB000 plus the index
// word. Each call keeps the position it was given and its other argument.
#pragma once

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "object_fixture.h"

namespace progress_test {

inline constexpr uint32_t kRouteData = 0x40500000u;
inline constexpr uint32_t kMasksBase = 0xB000u;
inline constexpr uint16_t kMainRoadShift = 0x10;

struct RouteCall {
    uint32_t address;   // the position's address
    uint32_t position;  // its word as the call received it
    uint32_t argument;  // the masks, or ToMainRoad's keep argument
    bool operator==(const RouteCall&) const = default;
};

struct RouteFakes {
    std::vector<RouteCall> normalized, to_main_road;

    RouteFakes(ObjectWorld& w, float scale) {
        w.image().Write<uint32_t>(progress_conditions::route::kWord, kRouteData);
        w.image().Write<uint32_t>(kRouteData + progress_conditions::route::kScale, std::bit_cast<uint32_t>(scale));
        const GuestImage* image = &w.image();
        w.fakes().BindBody(progress_conditions::fn::kNormalize, [this, image](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), progress_conditions::route::kWord);
            const uint32_t at = static_cast<uint32_t>(ctx.r4);
            normalized.push_back({at, image->Read<uint32_t>(at), static_cast<uint32_t>(ctx.r5)});
        });
        w.fakes().BindBody(progress_conditions::fn::kToMainRoad, [this, image](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), progress_conditions::route::kWord);
            const uint32_t at = static_cast<uint32_t>(ctx.r4);
            to_main_road.push_back({at, image->Read<uint32_t>(at), static_cast<uint32_t>(ctx.r5)});
            image->Write<uint16_t>(at, static_cast<uint16_t>(image->Read<uint16_t>(at) + kMainRoadShift + ctx.r5));
        });
        w.fakes().BindBody(progress_conditions::fn::kBranchMasksFor, [image](PPCContext& ctx, uint8_t*) {
            ctx.r3 = kMasksBase + image->Read<uint32_t>(static_cast<uint32_t>(ctx.r3));
        });
    }
};

// A route position word.
constexpr uint32_t Position(uint16_t section, uint16_t offset) { return (uint32_t{section} << 16) | offset; }
inline uint32_t MainRoad(uint32_t position, uint32_t keep) {
    return Position(static_cast<uint16_t>((position >> 16) + kMainRoadShift + keep), static_cast<uint16_t>(position));
}
inline uint32_t Moved(uint32_t position, int32_t by) {
    return Position(static_cast<uint16_t>(position >> 16), static_cast<uint16_t>(static_cast<int32_t>(position) + by));
}

// A title length in route units: the single-precision quotient (or product
// with the unit quotient) truncated, its low 16 bits.
inline uint16_t Units(float value) {
    const double x = value;
    const int32_t whole = std::isnan(x)             ? INT32_MIN
                          : x >= 2147483648.0       ? INT32_MAX
                          : x <= -2147483649.0      ? INT32_MIN
                                                    : static_cast<int32_t>(x);
    return static_cast<uint16_t>(whole);
}

}  // namespace progress_test
