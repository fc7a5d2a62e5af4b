// The cockpit dials' two draws, CockpitDials::DrawTwoNeedles (0x820E42E8)
// and CockpitDials::DrawSevenDials (0x820E45A8), in one run: with
// native_cockpit_dials off (the translated functions), on (the native
// poses), and on with check_native_cockpit_dials (the native poses and the
// translated angle and pose code beside them), each against a host
// reference of the same poses in host floats (the curve formulas, sine and
// cosine, and three 4x4 products per needle: B x Rz, that x A, that x the
// car's world matrix). The rounds of the four sides are taken in turns, so
// that all see the same machine state; the figures are nanoseconds per call.
//
// Every call runs on a logic pass of its own (a new pass begins before each
// call, on every side), as a car's dials are drawn once per tick: the native
// captures the gauges and the world matrix on each call. ModelPart::Draw is
// a stand-in that counts its calls (the draws are checked to be as many as
// the needles). Before the timing the native poses are checked against the
// host reference, element by element, within the poses' tolerance.
//
// The map lookup's share: the native's two draws over 1 and over 7 cars
// (seven draw blocks, taken in turn, so each call finds another entry),
// against the same number of lookups of the per-car map alone
// (cockpit_dials::LookUpForBench, by the same draw blocks in the same
// order); the share is the lookups' time over the calls'.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cockpit_dials/cockpit_dials.h"
#include "cockpit_dials/flags.h"
#include "frame_pacing/pass_facts.h"
#include "guest/byte_order.h"
#include "guest/unbuilt_body.h"
#include "qel_pch.h"
#include "records/cockpit_panel.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

namespace {

namespace ph = test_support::physics;
namespace ns = cockpit_needle_set;
namespace ds = cockpit_dial_set;
namespace pp = cockpit_panel_params;
using test_support::GuestImage;
using test_support::kScratch;
using Matrix = std::array<float, 16>;

constexpr int kRounds = 9;
constexpr int64_t kCallsPerRound = 400;
constexpr uint32_t kPartDraw = 0x820D06F0u;
constexpr uint32_t kPass = 0x826BAC00u + 592u * 5;
constexpr uint32_t kCameraPassPresent = 588;
constexpr uint32_t kCars = 7;
// The largest difference allowed between a native pose element and the host
// reference's (both single precision, sums in another order).
constexpr float kPoseTolerance = 1e-4f;

// ---------------------------------------------------------------------------
// The scene: one panel's needle and dial sets, and up to seven cars' draw
// blocks, each with its own world matrix and gauge values.

constexpr uint32_t kNeedles = kScratch + 0x20000u, kDials = kScratch + 0x30000u, kParams = kScratch + 0x40000u;
constexpr uint32_t kTable = kScratch + 0x41000u, kCurves = kScratch + 0x42000u, kModels = kScratch + 0x50000u;
constexpr uint32_t BlockOf(uint32_t car) { return kScratch + 0x60000u + 0x1000u * car; }
constexpr uint32_t kGaugeOffsets[6] = {696, 700, 704, 712, 716, 720};
constexpr uint32_t kWorld = 16;

constexpr std::array<float, 12> kCurveTable = {1000.0f, 8000.0f, 1500.0f, 9000.0f, 0.5f,   4.25f,
                                               10.0f,   -0.375f, 100.0f,  1.125f,  300.0f, 2.875f};
constexpr std::array<float, 4> kDialCurves[7] = {{0.125f, 0.875f, -0.5f, 1.75f},   {0.15625f, 0.8125f, 0.25f, 2.5f},
                                                 {0.1875f, 0.84375f, -1.25f, 0.75f}, {0.109375f, 0.90625f, 0.375f, -1.5f},
                                                 {0.140625f, 0.78125f, 1.125f, 3.0f}, {0.171875f, 0.828125f, -0.875f, 2.25f},
                                                 {0.1171875f, 0.859375f, 0.625f, -2.0f}};
constexpr int32_t kDialKinds[7] = {0, 1, 2, 3, 0, 1, 2};

// A pivot's matrices: a small turn about Z and an offset (A), and the
// offset's inverse with a slight scale (B).
Matrix PivotA(uint32_t i) {
    const float t = 0.05f * static_cast<float>(i + 1), c = std::cos(t), s = std::sin(t);
    return {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0.1f * static_cast<float>(i), -0.2f, 0.35f, 1};
}
Matrix PivotB(uint32_t i) {
    return {1.001f, 0, 0, 0, 0, 0.999f, 0, 0, 0, 0, 1, 0, -0.1f * static_cast<float>(i), 0.2f, -0.35f, 1};
}
// Car k's world matrix: turned about the up axis and placed along the road.
Matrix CarWorld(uint32_t car) {
    const float h = 0.3f + 0.7f * static_cast<float>(car), c = std::cos(h), s = std::sin(h);
    return {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 12.5f * static_cast<float>(car), 0.5f, -40.0f, 1};
}
std::array<float, 6> CarGauges(uint32_t car) {
    const float f = static_cast<float>(car);
    return {2100.0f + 900.0f * f, 60.0f + 35.0f * f, 0.2f + 0.09f * f, 0.3f + 0.08f * f, 0.65f - 0.07f * f,
            0.45f + 0.05f * f};
}

void WriteMatrix(const GuestImage& image, uint32_t at, const Matrix& m) {
    for (uint32_t k = 0; k < 16; ++k) image.Write<float>(at + 4 * k, m[k]);
}

struct Scene {
    Scene() {
        ph::WriteTitleConstants(image, ph::ConstantSet::kPlausible);
        image.Write<uint32_t>(kPass + kCameraPassPresent, 1);
        image.Write<uint32_t>(kNeedles + ns::kParams, kParams);
        image.Write<uint32_t>(kNeedles + ns::kCurveTable, kTable);
        for (uint32_t j = 0; j < 12; ++j) image.Write<float>(kTable + 4 * j, kCurveTable[j]);
        for (uint32_t i = 0; i < 2; ++i) WritePivot(kNeedles + ns::Part(i), i);
        image.Write<uint32_t>(kDials + ds::kParams, kParams);
        image.Write<uint32_t>(kDials + ds::kKind, 2);
        for (uint32_t k = 0; k < 7; ++k) {
            WritePivot(kDials + ds::Part(k), 2 + k);
            image.Write<uint32_t>(kDials + ds::IndicatorModel(k), kModels + 0x1000u * k);
            image.Write<uint32_t>(kDials + ds::Entry(k), 0x10u + k);
            image.Write<uint32_t>(kDials + ds::Curve(k), kCurves + 16 * k);
            for (uint32_t j = 0; j < 4; ++j) image.Write<float>(kCurves + 16 * k + 4 * j, kDialCurves[k][j]);
            image.Write<uint32_t>(kParams + pp::DialPresent(k), 1);
            image.Write<uint32_t>(kParams + pp::DialKind(k), static_cast<uint32_t>(kDialKinds[k]));
        }
        for (uint32_t car = 0; car < kCars; ++car) {
            WriteMatrix(image, BlockOf(car) + kWorld, CarWorld(car));
            const auto gauges = CarGauges(car);
            for (uint32_t g = 0; g < 6; ++g) image.Write<float>(BlockOf(car) + kGaugeOffsets[g], gauges[g]);
        }
    }
    void WritePivot(uint32_t part, uint32_t i) const {
        WriteMatrix(image, part + 16, PivotA(i));
        WriteMatrix(image, part + 80, PivotB(i));
    }
    float K(uint32_t word) const { return ph::TitleK(word, ph::ConstantSet::kPlausible); }

    // One call of a dial function for a car, on a logic pass of its own.
    void Run(PPCFunc* function, uint32_t set, uint32_t car) {
        frame_pacing::GameMessages_SetRenderOnlyPass(false);
        ctx.r1 = test_support::kStackTop - 0x100;
        ctx.r3 = set;
        ctx.r4 = BlockOf(car);
        ctx.r5 = kPass;
        ctx.lr = 0x82F00010u;
        function(ctx, image.base());
    }

    GuestImage image;
    PPCContext ctx = test_support::MakeContext();
};

// ---------------------------------------------------------------------------
// The counting stand-in of ModelPart::Draw; it keeps the poses it is handed
// while `keep` is set.

uint64_t g_draws = 0;
bool g_keep = false;
std::vector<Matrix> g_poses;

void CountingDraw(PPCContext& ctx, uint8_t* base) {
    ++g_draws;
    if (!g_keep) return;
    Matrix pose;
    for (uint32_t k = 0; k < 16; ++k) pose[k] = guest::load_be<float>(base, static_cast<uint32_t>(ctx.r5) + 4 * k);
    g_poses.push_back(pose);
}

// ---------------------------------------------------------------------------
// The host reference: the curves' formulas and the needle poses in host
// floats, into a host array.

Matrix Product(const Matrix& l, const Matrix& r) {
    Matrix out;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out[4 * i + j] = (l[4 * i] * r[j] + l[4 * i + 1] * r[4 + j]) + (l[4 * i + 2] * r[8 + j] + l[4 * i + 3] * r[12 + j]);
    return out;
}

struct Host {
    Matrix a[9], b[9], world[kCars];
    std::array<float, 6> gauges[kCars];
    float zero, scale;
    Matrix poses[9];

    explicit Host(const Scene& scene) : zero(scene.K(ph::kZeroWord)), scale(scene.K(ph::camera_words::kFieldOfViewScale)) {
        for (uint32_t i = 0; i < 9; ++i) a[i] = PivotA(i), b[i] = PivotB(i);
        for (uint32_t car = 0; car < kCars; ++car) world[car] = CarWorld(car), gauges[car] = CarGauges(car);
    }
    void Pose(uint32_t i, float angle, const Matrix& w) {
        const float c = std::cos(angle), s = std::sin(angle);
        const Matrix r = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        poses[i] = Product(Product(Product(b[i], r), a[i]), w);
    }
    void TwoNeedles(uint32_t car) {
        const float g0 = gauges[car][0], g1 = gauges[car][1];
        const float lo = kCurveTable[0], hi = kCurveTable[1], na = kCurveTable[4], nb = kCurveTable[5];
        const float angle0 = g0 < zero ? zero
                             : g0 > hi ? nb
                             : g0 < lo ? (g0 / lo) * na
                                       : std::fmaf((g0 - lo) / (hi - lo), nb - na, na);
        const float e0 = kCurveTable[6], a0 = kCurveTable[7], e1 = kCurveTable[8], a1 = kCurveTable[9];
        const float e2 = kCurveTable[10], a2 = kCurveTable[11];
        const float angle1 = g1 < e0 ? a0
                             : g1 > e2 ? a2
                             : g1 < e1 ? std::fmaf((g1 - e0) / (e1 - e0), a1 - a0, a0)
                                       : std::fmaf((g1 - e1) / (e2 - e1), a2 - a1, a1);
        Pose(0, angle0, world[car]);
        Pose(1, angle1, world[car]);
    }
    void SevenDials(uint32_t car) {
        for (uint32_t k = 0; k < 7; ++k) {
            const auto& p = kDialCurves[k];
            const float v = gauges[car][2 + static_cast<uint32_t>(kDialKinds[k])];
            const float value = v < p[0] ? p[2] : v > p[1] ? p[3] : (p[3] - p[2]) * ((v - p[0]) / (p[1] - p[0]));
            Pose(2 + k, scale * value, world[car]);
        }
    }
};

// ---------------------------------------------------------------------------
// The timing: sides in turns, round by round, after one warm-up round each.

struct Side {
    const char* name;
    std::function<int64_t()> run;
    std::vector<double> per_call_ns;
};

void TimeInTurns(std::vector<Side>& sides) {
    for (Side& s : sides) s.run();
    for (int round = 0; round < kRounds; ++round) {
        for (Side& s : sides) {
            const auto start = std::chrono::steady_clock::now();
            const int64_t calls = s.run();
            const auto end = std::chrono::steady_clock::now();
            s.per_call_ns.push_back(
                static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count()) /
                static_cast<double>(calls));
        }
    }
}
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Whether the native poses of one call of each function agree with the
// host reference within the tolerance.
bool NativeAgreesWithHost(Scene& scene, Host& host) {
    g_keep = true;
    g_poses.clear();
    scene.Run(&sub_820E42E8, kNeedles, 0);
    scene.Run(&sub_820E45A8, kDials, 0);
    g_keep = false;
    host.TwoNeedles(0);
    host.SevenDials(0);
    if (g_poses.size() != 9) return false;
    for (uint32_t i = 0; i < 9; ++i)
        for (uint32_t k = 0; k < 16; ++k)
            if (!(std::fabs(g_poses[i][k] - host.poses[i][k]) <= kPoseTolerance)) return false;
    return true;
}

void Draws(benchmark::State& state) {
    const bool needles = state.range(0) == 0;
    PPCFunc* const function = needles ? &sub_820E42E8 : &sub_820E45A8;
    const uint32_t set = needles ? kNeedles : kDials;
    const uint64_t draws_per_call = needles ? 2 : 7;
    Scene scene;
    Host host(scene);
    guest::BindBody(kPartDraw, &CountingDraw);
    frame_pacing::ResetPassFactsForTesting();
    cockpit_dials::ResetForTesting();
    auto& native = FLAGS_native_cockpit_dials_storage_();
    auto& check = FLAGS_check_native_cockpit_dials_storage_();
    test_support::ScopedSwitch native_on(native, true), check_off(check, false);
    if (!NativeAgreesWithHost(scene, host)) {
        state.SkipWithError("the native poses differ from the host reference");
        guest::UnbindBody(kPartDraw);
        return;
    }
    const auto calls = [&](bool on, bool checking) {
        return [&, on, checking]() -> int64_t {
            native.set(on);
            check.set(checking);
            const uint64_t before = g_draws;
            for (int64_t i = 0; i < kCallsPerRound; ++i) scene.Run(function, set, 0);
            benchmark::ClobberMemory();
            if (g_draws - before != draws_per_call * kCallsPerRound) std::abort();
            return kCallsPerRound;
        };
    };
    volatile float sink = 0;
    std::vector<Side> sides = {
        {"translated", calls(false, false), {}},
        {"native", calls(true, false), {}},
        {"checked", calls(true, true), {}},
        {"host",
         [&]() -> int64_t {
             for (int64_t i = 0; i < kCallsPerRound; ++i) {
                 frame_pacing::GameMessages_SetRenderOnlyPass(false);
                 needles ? host.TwoNeedles(0) : host.SevenDials(0);
                 sink = sink + host.poses[needles ? 1 : 8][12];
                 benchmark::ClobberMemory();
             }
             return kCallsPerRound;
         },
         {}},
    };
    for (auto _ : state) TimeInTurns(sides);
    const double host_ns = Median(sides[3].per_call_ns);
    for (const Side& s : sides) {
        state.counters[std::string(s.name) + "_ns"] = Median(s.per_call_ns);
        state.counters[std::string(s.name) + "_min_ns"] = *std::min_element(s.per_call_ns.begin(), s.per_call_ns.end());
        if (&s != &sides[3]) state.counters[std::string(s.name) + "_ratio"] = Median(s.per_call_ns) / host_ns;
    }
    guest::UnbindBody(kPartDraw);
}

void MapShare(benchmark::State& state) {
    const uint32_t cars = static_cast<uint32_t>(state.range(0));
    Scene scene;
    guest::BindBody(kPartDraw, &CountingDraw);
    frame_pacing::ResetPassFactsForTesting();
    test_support::ScopedSwitch native_on(FLAGS_native_cockpit_dials_storage_(), true);
    test_support::ScopedSwitch check_off(FLAGS_check_native_cockpit_dials_storage_(), false);
    cockpit_dials::ResetForTesting();
    std::vector<Side> sides = {
        {"calls",
         [&]() -> int64_t {
             for (int64_t i = 0; i < kCallsPerRound; ++i) {
                 const uint32_t car = static_cast<uint32_t>(i) % cars;
                 scene.Run(&sub_820E42E8, kNeedles, car);
                 scene.Run(&sub_820E45A8, kDials, car);
             }
             benchmark::ClobberMemory();
             return 2 * kCallsPerRound;
         },
         {}},
        {"lookups",
         [&]() -> int64_t {
             for (int64_t i = 0; i < 2 * kCallsPerRound; ++i) {
                 cockpit_dials::LookUpForBench(BlockOf(static_cast<uint32_t>(i / 2) % cars));
                 benchmark::ClobberMemory();
             }
             return 2 * kCallsPerRound;
         },
         {}},
    };
    for (auto _ : state) TimeInTurns(sides);
    const double call_ns = Median(sides[0].per_call_ns), lookup_ns = Median(sides[1].per_call_ns);
    state.counters["call_ns"] = call_ns;
    state.counters["lookup_ns"] = lookup_ns;
    state.counters["lookup_share"] = lookup_ns / call_ns;
    guest::UnbindBody(kPartDraw);
}

// 0: DrawTwoNeedles, 1: DrawSevenDials.
BENCHMARK(Draws)->ArgName("seven_dials")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MapShare)->ArgName("cars")->Arg(1)->Arg(7)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
