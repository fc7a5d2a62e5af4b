// The trackside mode over a built route with the built route ranges: the
// activation sets the zones up as ranges, and a car driving along the route
// is followed from zone to zone, each tick's stretch and t found from the
// ranges' progress; the ranges' translated and native forms give the same
// words.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "race_cameras/trackside_mode_world.h"
#include "records/race_cameras.h"
#include "records/trackside_cameras.h"
#include "support/route_files.h"
#include "support/route_load.h"
#include "support/scoped_switch.h"
#include "track_zones/flags.h"

namespace {
namespace QEL_TEST_UNIT {

namespace rc = race_cameras;
namespace tc = trackside_cameras;
using namespace race_cameras_test;
namespace course = test_support::course;

uint32_t B(float v) { return std::bit_cast<uint32_t>(v); }

// Six sections of 4 points in a row; zone 0 over sections 0 to 2, zone 1 over
// 2 to 4, zone 2 over 4 and 5. Each zone's file: stretches of 4 points.
struct RouteWorld : TracksideModeWorld {
    RouteWorld() : TracksideModeWorld(ConstantSet::kScrambled, false) {
        course::LoadRoute(image, course::StraightChain(6, 4).Build(), course::Form::kTranslated);
        SetZones({{0, 2}, {2, 4}, {4, 5}});
        fakes.BindBody(rc::fn::kChaseActivate);
        fraction = 0.25f;
        SetCarRoutePosition(0, 0);
        Activate();
        LoadFile(0, 0, {{0, 4}, {4, 8}, {8, 12}}, 0);
        LoadFile(1, 1, {{0, 4}, {4, 8}, {8, 12}}, 10);
        LoadFile(2, 2, {{0, 4}, {4, 8}}, 20);
    }
};

struct Tick {
    uint32_t zone, shot;
    float t;
    std::vector<uint32_t> viewport;
};

std::vector<Tick> Drive(bool native) {
    test_support::ScopedSwitch zones(FLAGS_native_track_zones_storage_(), native);
    RouteWorld w;
    std::vector<Tick> ticks;
    for (int16_t section = 0; section < 6; ++section) {
        for (uint16_t point = 0; point < 4; ++point) {
            w.SetCarRoutePosition(section, point);
            const size_t before = w.ShotCalls().size();
            w.Tick();
            const auto shots = w.ShotCalls();
            Tick t{w.Read<uint32_t>(w.Object(tc::kCurrentZone)), 0, 0.0f, {}};
            if (shots.size() > before) {
                t.shot = shots[before].shot;
                t.t = shots[before].t;
            }
            for (uint32_t at = 1600; at < 1664; at += 4) t.viewport.push_back(w.Read<uint32_t>(kViewports[0] + at));
            for (uint32_t at = 1840; at < 1856; at += 4) t.viewport.push_back(w.Read<uint32_t>(kViewports[0] + at));
            ticks.push_back(t);
        }
    }
    return ticks;
}

TEST(TracksideModeRoute, FollowsTheCarFromZoneToZone) {
    const std::vector<Tick> ticks = Drive(false);
    ASSERT_EQ(ticks.size(), 24u);
    RouteWorld w;
    for (uint32_t i = 0; i < ticks.size(); ++i) {
        SCOPED_TRACE("route point " + std::to_string(i));
        // The zone is kept while it holds the car: zone 0 up to the end of
        // section 2, zone 1 to the end of section 4, then zone 2.
        const uint32_t zone = i < 12 ? 0 : i < 20 ? 1 : 2;
        const uint32_t start = zone == 0 ? 0 : zone == 1 ? 8 : 16;  // the zone's first route point
        const uint32_t p = i - start;
        const uint32_t stretch = p / 4;
        EXPECT_EQ(ticks[i].zone, zone);
        EXPECT_EQ(ticks[i].shot, 10 * zone + stretch);
        const float t = static_cast<float>(p - 4 * stretch) / 4.0f + 0.25f / 4.0f;
        EXPECT_EQ(B(ticks[i].t), B(std::min(std::max(t, w.K(rc::k::kZero)), w.K(rc::k::kOne))));
    }
}

TEST(TracksideModeRoute, NativeRangesGiveTheSameTicks) {
    const std::vector<Tick> translated = Drive(false);
    const std::vector<Tick> native = Drive(true);
    ASSERT_EQ(translated.size(), native.size());
    for (size_t i = 0; i < translated.size(); ++i) {
        EXPECT_EQ(translated[i].zone, native[i].zone) << i;
        EXPECT_EQ(translated[i].shot, native[i].shot) << i;
        EXPECT_EQ(B(translated[i].t), B(native[i].t)) << i;
        EXPECT_EQ(translated[i].viewport, native[i].viewport) << i;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
