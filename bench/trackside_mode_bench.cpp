// The trackside mode's per-tick update in one run (bench_support::RunPaired),
// as a share of the 33.3 ms logic tick.
//
// TracksideModeTick: TracksideCameras::Update (translated) once per tick on a
// title-sized zone table (30 zones of ten sections each on a route of 294
// sections, set up by the mode's activation, with the course's branch rows),
// the followed car driving one route point a tick from the route's start to
// its end. Each zone's file holds 176 stretches of four points; a slot the
// mode asks to load takes its zone's file at once (the slots' loads are not
// built here), so the ticks find their stretch, evaluate its shot (a fake
// that writes the view) and look ahead. The route ranges' Update,
// ProgressOf and Test run as built: "native" in the counters is the tick with
// native_track_zones on, "host" the same tick with it off (their
// translations); the route's point fraction answers a constant. The fakes
// (the shot and the point fraction) record their calls, which the shares
// include.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "qel_pch.h"
#include "race_cameras/trackside_mode_world.h"
#include "records/race_cameras.h"
#include "records/trackside_cameras.h"
#include "support/guest_image.h"
#include "support/paired.h"
#include "support/route_files.h"
#include "support/route_load.h"
#include "support/scoped_switch.h"
#include "track_zones/flags.h"

namespace {

namespace rc = race_cameras;
namespace tc = trackside_cameras;
namespace course = test_support::course;
using race_cameras_test::TracksideModeWorld;

constexpr int kRounds = 7;
constexpr double kTickBudgetNs = 1e9 / 30.0;  // one logic tick, 33.3 ms
constexpr uint32_t kZoneCount = 30;
constexpr uint32_t kStretches = 176;  // four points each, past the longest zone's 702 points

std::vector<race_cameras_test::Stretch> ZoneFile() {
    std::vector<race_cameras_test::Stretch> file;
    for (uint32_t k = 0; k < kStretches; ++k) file.push_back({4 * k, 4 * k + 4});
    return file;
}

// The world: the route, the zones, the car at the route's start; the slots'
// loads complete at once. The guest's bound bodies are the process's, so one
// world serves both sides.
struct ModeWorld {
    TracksideModeWorld w{test_support::physics::ConstantSet::kPlausible, false};
    course::RouteBuilder route = course::LargeRoute();
    std::vector<std::pair<int16_t, uint16_t>> drive;  // every route point in order
    std::vector<race_cameras_test::Stretch> file = ZoneFile();

    ModeWorld() {
        course::LoadRoute(w.image, route.Build(), course::Form::kTranslated);
        std::vector<race_cameras_test::ZoneEnds> zones;
        for (uint16_t k = 0; k < kZoneCount; ++k)
            zones.push_back({static_cast<uint16_t>(9 * k), static_cast<uint16_t>(9 * k + 9)});
        w.SetZones(zones);
        for (int16_t s = 0; s < static_cast<int16_t>(route.sections.size()); ++s)
            for (uint16_t p = 0; p < static_cast<uint16_t>(route.sections[s].SliceCount()); ++p) drive.emplace_back(s, p);
        w.fakes.BindBody(tc::fn::kLoadZone, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t slot = (static_cast<uint32_t>(ctx.r3) - w.Slot(0)) / tc::slot::kSize;
            w.LoadFile(slot, static_cast<uint32_t>(ctx.r4), file, 0);
        });
        w.fraction = 0.5f;
    }

    // Before each round: the car back at the start, the mode activated again
    // (its ranges and slots reset).
    void Restart() {
        w.SetCarRoutePosition(drive[0].first, drive[0].second);
        w.Activate();
    }

    // One round: the car driven over the whole route, one point a tick.
    int64_t Drive(bool native) {
        test_support::ScopedSwitch zones_switch(FLAGS_native_track_zones_storage_(), native);
        for (const auto& [section, point] : drive) {
            w.SetCarRoutePosition(section, point);
            w.Tick();
        }
        benchmark::ClobberMemory();
        return static_cast<int64_t>(drive.size());
    }
};

void TracksideModeTick(benchmark::State& state) {
    ModeWorld world;
    const uint32_t eye = race_cameras_test::kViewports[0] + rc::view::kEye;
    const uint32_t eye_before = world.w.Read<uint32_t>(eye);
    bench_support::PairedTimes times;
    for (auto _ : state)
        times = bench_support::RunPaired(
            kRounds, [&] { return world.Drive(true); }, [&] { return world.Drive(false); }, [&] { world.Restart(); });
    bench_support::Report(state, times);
    const double ticks = static_cast<double>(2 * (kRounds + 1) * world.drive.size());
    state.counters["eye_moved"] = world.w.Read<uint32_t>(eye) != eye_before;
    state.counters["shots_per_tick"] = static_cast<double>(world.w.fakes.CallCount(tc::fn::kShotUpdate)) / ticks;
    state.counters["loads_per_round"] =
        static_cast<double>(world.w.fakes.CallCount(tc::fn::kLoadZone)) / (2.0 * (kRounds + 1));
    state.counters["native_zones_tick_share"] = times.native.median_ns / kTickBudgetNs;
    state.counters["translated_zones_tick_share"] = times.host.median_ns / kTickBudgetNs;
}

}  // namespace

BENCHMARK(TracksideModeTick)->Iterations(1)->Unit(benchmark::kMicrosecond);
