// The trackside cameras' work in one run (bench_support::RunPaired). Each
// case has its own section below, with its world, its two sides and its
// registration.
//
// CurveEvaluate/2, /8, /32: CameraCurve::Evaluate (translated) of a linear
// curve of 2, 8 or 32 keys in guest memory, at 1024 values of t spread over
// [0, 1] each round, so that the segment search runs on average over half
// the keys; against a host reference of the same evaluation on a host array
// of the keys (the end key, v = end time x t, the segment search stopping at
// the end key, the linear segment's fused step). "native" in the counters is
// the translated code, "host" the host reference. The counters give the time
// per evaluation and the keys searched per evaluation.
//
// TracksideModeTick: TracksideCameras::Update (translated) once per tick on a
// title-sized zone table (30 zones of ten sections each on a route of 294
// sections, set up by the mode's activation, with the course's branch rows),
// the followed car driving one route point a tick from the route's start to
// its end, as a share of the 33.3 ms logic tick. Each zone's file, built
// with the tests' zone-file builder and fixed up by the translated fix-up,
// holds 176 stretches of four points, each with a shot of its own (constants
// and curves, car and route weights); a slot the mode asks to load takes its
// zone's fixed-up file at once (a copy of its bytes: the archive's read is
// not part of the tick), so the ticks find their stretch, evaluate its shot
// with the translated TracksideCamera::Update and look ahead. The route
// ranges' Update, ProgressOf and Test run as built: "native" in the counters
// is the tick with native_track_zones on, "host" the same tick with it off
// (their translations); the route's point fraction answers a constant.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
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
#include "support/title_constants.h"
#include "support/zone_files.h"
#include "track_zones/flags.h"

namespace {

namespace tc = trackside_cameras;

constexpr int kRounds = 7;
constexpr uint32_t kStack = test_support::kStackTop - 0x100;

// ---------------------------------------------------------------------------
// CameraCurve::Evaluate.

constexpr uint32_t kCurve = 0x46000000u;
constexpr int64_t kEvaluationsPerRound = 1024;

struct HostKey {
    float time, arriving, leaving;
    uint32_t interpolation;
};

// Key k at time k (k^2 / n so that the segments differ in length), values
// going up and down; the last key ends the curve.
std::vector<HostKey> CurveKeys(int n) {
    std::vector<HostKey> keys;
    for (int k = 0; k < n; ++k) {
        const float x = static_cast<float>(k);
        keys.push_back({x + x * x / static_cast<float>(n), 1.0f + 0.5f * x, 2.0f - 0.25f * x,
                        k + 1 == n ? tc::key::interpolation::kLast : tc::key::interpolation::kLinear});
    }
    return keys;
}

float TAt(int64_t i) { return static_cast<float>(i) / static_cast<float>(kEvaluationsPerRound - 1); }

struct CurveWorld {
    explicit CurveWorld(int n) : keys(CurveKeys(n)) {
        test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kPlausible);
        uint32_t at = kCurve;
        for (const HostKey& key : keys) {
            image.Write<uint32_t>(at + tc::key::kTime, std::bit_cast<uint32_t>(key.time));
            image.Write<uint32_t>(at + tc::key::kArriving, std::bit_cast<uint32_t>(key.arriving));
            image.Write<uint32_t>(at + tc::key::kLeaving, std::bit_cast<uint32_t>(key.leaving));
            image.Write<uint32_t>(at + tc::key::kInterpolation, key.interpolation);
            at += tc::key::kSize;
        }
        one = std::bit_cast<float>(image.Read<uint32_t>(0x82000A30u));
    }
    test_support::GuestImage image;
    std::vector<HostKey> keys;
    float one = 1.0f;
};

struct TranslatedCurve {
    CurveWorld& world;
    int64_t operator()() {
        PPCContext ctx = test_support::MakeContext(kStack);
        float sum = 0;
        for (int64_t i = 0; i < kEvaluationsPerRound; ++i) {
            ctx.r1 = kStack;
            ctx.r4 = kCurve;
            ctx.f1 = TAt(i);
            ctx.lr = 0x82F00010u;
            __imp__sub_820AC060(ctx, world.image.base());
            sum += static_cast<float>(ctx.f1);
        }
        benchmark::DoNotOptimize(sum);
        return kEvaluationsPerRound;
    }
};

struct HostCurve {
    CurveWorld& world;
    int64_t operator()() {
        const std::vector<HostKey>& keys = world.keys;
        size_t end = 1;
        if (keys[1].interpolation != tc::key::interpolation::kLast) {
            end = 2;
            while (keys[end].interpolation != tc::key::interpolation::kLast) ++end;
        }
        float sum = 0;
        for (int64_t i = 0; i < kEvaluationsPerRound; ++i) {
            const float v = keys[end].time * TAt(i);
            size_t b = 1;
            while (v > keys[b].time && b != end) ++b;
            const HostKey& a = keys[b - 1];
            const float u = (v - a.time) / (keys[b].time - a.time);
            sum += std::fma(u, keys[b].arriving, (world.one - u) * a.leaving);
            benchmark::DoNotOptimize(sum);
        }
        return kEvaluationsPerRound;
    }
};

void CurveEvaluate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CurveWorld world(n);
    TranslatedCurve translated{world};
    HostCurve host{world};
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, translated, host);
    bench_support::Report(state, times);
    state.counters["keys"] = n;
}

BENCHMARK(CurveEvaluate)->Arg(2)->Arg(8)->Arg(32)->Iterations(1)->Unit(benchmark::kNanosecond);

// ---------------------------------------------------------------------------
// TracksideCameras::Update per tick.

namespace rc = race_cameras;
namespace course = test_support::course;
namespace zf = test_support::zone_files;
using race_cameras_test::TracksideModeWorld;

constexpr double kTickBudgetNs = 1e9 / 30.0;  // one logic tick, 33.3 ms
constexpr uint32_t kZoneCount = 30;
constexpr uint32_t kStretches = 176;  // four points each, past the longest zone's 702 points

// Stretch k: points [4k, 4k + 4), its own shot k. The shots vary with k:
// the eye at constants eased towards the route at a curve's index, the
// target on the car, the roll a cubic curve, the zoom a constant.
zf::ZoneFile ModeZoneFile() {
    zf::ZoneFile file;
    file.keys = {{0, 0, 0.5f, 0, 0, 1}, {0.5f, 2, 2, 0, 0, 1}, {1, 3.5f, 3.5f, 0, 0, 3},
                 {0, 0, 0.1f, 0, -0.5f, 2}, {1, -0.1f, 0, 0.5f, 0, 3}};
    for (uint32_t k = 0; k < kStretches; ++k) {
        file.sets.push_back({.start = 4 * k, .end = 4 * k + 4, .shot_count = 1, .first_shot = k});
        zf::Shot shot;
        const float x = static_cast<float>(k);
        shot.roll = zf::Param::Curve(3);
        shot.zoom = zf::Param::Constant(1.0f + x / 256.0f);
        shot.eye.base = {zf::Param::Constant(6.0f - x / 16.0f), zf::Param::Constant(3.0f),
                         zf::Param::Constant(x)};
        shot.eye.route_weight = zf::Param::Constant(0.75f);
        shot.eye.route_offset = {zf::Param::Constant(4.0f), zf::Param::Constant(2.5f), zf::Param::Constant(0.0f)};
        shot.eye.route_index = zf::Param::Curve(0);
        shot.target.car_weight = zf::Param::Constant(1.0f);
        shot.target.car_offset = {zf::Param::Constant(0.0f), zf::Param::Curve(0), zf::Param::Constant(1.5f)};
        file.shots.push_back(shot);
    }
    return file;
}

// The world: the route, the zones, the car at the route's start; the slots'
// loads complete at once with the file fixed up for the slot's place. The
// guest's bound bodies are the process's, so one world serves both sides.
struct ModeWorld {
    TracksideModeWorld w{test_support::physics::ConstantSet::kPlausible, false, false};
    course::RouteBuilder route = course::LargeRoute();
    std::vector<std::pair<int16_t, uint16_t>> drive;  // every route point in order
    zf::ZoneFile file = ModeZoneFile();
    std::vector<std::vector<uint8_t>> fixed;  // the file fixed up at slot k's place
    uint64_t loads = 0;

    ModeWorld() {
        course::LoadRoute(w.image, route.Build(), course::Form::kTranslated);
        std::vector<race_cameras_test::ZoneEnds> zones;
        for (uint16_t k = 0; k < kZoneCount; ++k)
            zones.push_back({static_cast<uint16_t>(9 * k), static_cast<uint16_t>(9 * k + 9)});
        w.SetZones(zones);
        for (int16_t s = 0; s < static_cast<int16_t>(route.sections.size()); ++s)
            for (uint16_t p = 0; p < static_cast<uint16_t>(route.sections[s].SliceCount()); ++p) drive.emplace_back(s, p);
        const std::vector<uint8_t> bytes = zf::Build(file);
        for (uint32_t k = 0; k < tc::kSlotCount; ++k) {
            const uint32_t at = race_cameras_test::kFiles + race_cameras_test::kFileSpan * k;
            w.image.WriteBytes(at, bytes);
            for (uint32_t set = 0; set < kStretches; ++set) {
                PPCContext ctx = test_support::MakeContext(kStack);
                ctx.lr = 0x82F00010u;
                ctx.r3 = at + zf::SetAt(file, set);
                ctx.r4 = at + zf::ShotTable(file);
                ctx.r5 = at + zf::KeyTable(file);
                __imp__sub_820AC000(ctx, w.base());  // TracksideCameraSet::Fixup
            }
            fixed.emplace_back(w.base() + at, w.base() + at + bytes.size());
        }
        w.fakes.BindBody(tc::fn::kLoadZone, [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t slot = static_cast<uint32_t>(ctx.r3);
            const uint32_t k = (slot - w.Slot(0)) / tc::slot::kSize;
            const uint32_t at = race_cameras_test::kFiles + race_cameras_test::kFileSpan * k;
            std::memcpy(base + at, fixed[k].data(), fixed[k].size());
            const uint32_t sets = at + tc::file::kSets;
            guest::store_be<uint32_t>(base, slot + tc::slot::kBuffer, at);
            guest::store_be<uint32_t>(base, slot + tc::slot::kFirstSet, sets);
            guest::store_be<uint32_t>(base, slot + tc::slot::kLastSet, sets + tc::set::kSize * (kStretches - 1));
            guest::store_be<uint32_t>(base, slot + tc::slot::kZone, static_cast<uint32_t>(ctx.r4));
            guest::store_be<uint32_t>(base, slot + tc::slot::kState, tc::slot::state::kLoaded);
            ++loads;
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
    state.counters["eye_moved"] = world.w.Read<uint32_t>(eye) != eye_before;
    state.counters["loads_per_round"] = static_cast<double>(world.loads) / (2.0 * (kRounds + 1));
    state.counters["native_zones_tick_share"] = times.native.median_ns / kTickBudgetNs;
    state.counters["translated_zones_tick_share"] = times.host.median_ns / kTickBudgetNs;
}

}  // namespace

BENCHMARK(TracksideModeTick)->Iterations(1)->Unit(benchmark::kMicrosecond);
