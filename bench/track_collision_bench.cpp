// The ground height in one run: the native form against the translated form
// and against the same plane equation on host floats (bench_support::RunPaired
// twice per case, rounds taken in turns, the ratios from this run's times).
//
// What is timed: kCallsPerRound calls of TrackMesh::GroundHeight on one
// course mesh built with the tests' mesh builder and relocated in place, for
// three points: over a triangle, over a bent quad, and over a kind-4 polygon
// whose replacement lies in the same slice. The host side evaluates the
// polygon's plane (or the quad's two planes) from host copies of its
// vertices, with the lift, the lowering and the window test.
#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <array>
#include <cmath>
#include <utility>

#include "guest/byte_order.h"
#include "qel_pch.h"
#include "support/course_files.h"
#include "support/guest_memory.h"
#include "support/paired.h"
#include "track_collision/ground_height.h"

namespace {

namespace tc = test_support::course;

constexpr uint32_t kMeshRecord = 0x826C5B1Cu;
constexpr uint32_t kFile = 0x41000000u;
constexpr uint32_t kPoint = 0x40000000u, kCell = 0x40000010u, kColour = 0x40000020u, kNormal = 0x40000030u;
constexpr uint32_t kStack = 0x7000FF00u;
constexpr int kRounds = 5;
constexpr int64_t kCallsPerRound = 100000;

// The plausible title words the ground height reads.
void WriteTitleWords(uint8_t* b) {
    const std::pair<uint32_t, float> words[] = {
        {0x82000A30u, 1.0f},  {0x82000A34u, 0.0f},  {0x82001BE0u, 1.0f},     {0x82001BE4u, 0.5f},
        {0x82002A08u, 0.0625f}, {0x82002A0Cu, 3.0f}, {0x82002FB0u, 0.25f},  {0x82006820u, 1.0f / 256},
        {0x820029D8u, 0.001f}};
    for (const auto& [address, value] : words) guest::store_be<float>(b, address, value);
    const int32_t offsets[] = {-1, 1, -2, 2};
    for (uint32_t k = 0; k < 4; ++k) guest::store_be<int32_t>(b, 0x8200680Cu + 4 * k, offsets[k]);
}

// One section, three slices along z of side 4: slice 0 two triangles on the
// plane y = 1 + x/8 + z/16, slice 1 a bent quad, slice 2 a kind-4 triangle
// over a kind-1 triangle.
tc::MeshBuilder Course() {
    tc::MeshBuilder mesh;
    tc::MeshSection& s = mesh.Add();
    auto y = [](float x, float z) { return 1.0f + x / 8 + z / 16; };
    for (int row = 0; row <= 3; ++row) {
        const float z = 4.0f * row;
        s.points.push_back({-2, z});
        s.points.push_back({2, z});
        s.vertices.push_back({-2, y(-2, z), z});
        s.vertices.push_back({2, y(2, z) + (row == 2 ? 1.5f : 0.0f), z});
        s.colours.push_back(0x1234);
        s.colours.push_back(0x4321);
    }
    s.polygons = {{.vertex = {0, 1, 3, 0xFFFF}},   {.vertex = {0, 3, 2, 0xFFFF}},
                  {.vertex = {2, 3, 5, 4}, .flags = 1},
                  {.vertex = {4, 5, 7, 0xFFFF}, .kind = 4}, {.vertex = {4, 5, 7, 0xFFFF}, .kind = 1}};
    s.slices = {{.polygon_count = 2, .first_polygon = 0, .corners = {0, 1, 3, 2}},
                {.polygon_count = 1, .first_polygon = 2, .corners = {2, 3, 5, 4}},
                {.polygon_count = 2, .first_polygon = 3, .corners = {4, 5, 7, 6}}};
    return mesh;
}

uint8_t* Base() {
    static uint8_t* base = [] {
        uint8_t* b = bench_support::GuestMemory();
        WriteTitleWords(b);
        const tc::CourseFile file = Course().Build();
        for (uint32_t k = 0; k < file.size(); ++k) b[kFile + k] = file.bytes[k];
        // Relocated as the completion leaves it: the table's and each section's offsets become addresses.
        const uint32_t table = guest::load_be<uint32_t>(b, kFile + 4) + kFile;
        guest::store_be<uint32_t>(b, kFile + 4, table);
        for (uint32_t k = 0; k < guest::load_be<uint32_t>(b, kFile); ++k)
            guest::store_be<uint32_t>(b, table + 4 * k, guest::load_be<uint32_t>(b, table + 4 * k) + kFile);
        guest::store_be<uint32_t>(b, kMeshRecord + 4, kFile);
        guest::store_be<uint32_t>(b, kMeshRecord + 8, 2);
        return b;
    }();
    return base;
}

struct Probe {
    float x, y, z;
    int16_t slice;
};
void Place(uint8_t* b, const Probe& p) {
    guest::store_be<float>(b, kPoint, p.x);
    guest::store_be<float>(b, kPoint + 4, p.y);
    guest::store_be<float>(b, kPoint + 8, p.z);
    guest::store_be<int16_t>(b, kCell, 0);
    guest::store_be<int16_t>(b, kCell + 2, p.slice);
}

struct GuestSide {
    bool native;
    Probe probe;
    PPCContext ctx{};

    int64_t operator()() {
        uint8_t* b = Base();
        ctx.fp_control = 0x1F80;
        _mm_setcsr(ctx.fp_control);
        for (int64_t i = 0; i < kCallsPerRound; ++i) {
            Place(b, probe);
            if (native) {
                ctx.r3 = static_cast<uint64_t>(track_collision::TrackMeshGroundHeight(
                    b, kMeshRecord, kPoint, kCell, kColour, kNormal, kStack - track_collision::kGroundHeightFrame));
            } else {
                ctx.r1 = kStack, ctx.r3 = kMeshRecord, ctx.r4 = kPoint, ctx.r5 = kCell, ctx.r6 = kColour, ctx.r7 = kNormal;
                __imp__sub_820F7AA0(ctx, b);
            }
            benchmark::DoNotOptimize(ctx.r3);
            benchmark::ClobberMemory();
        }
        return kCallsPerRound;
    }
};

// The plane through three host vertices, its height over (x, z).
struct V3 {
    float x, y, z;
};
float PlaneHeight(const V3& a, const V3& b, const V3& c, float x, float z) {
    const V3 e{b.x - a.x, b.y - a.y, b.z - a.z}, f{c.x - b.x, c.y - b.y, c.z - b.z};
    V3 n{f.y * e.z - e.y * f.z, f.z * e.x - e.z * f.x, f.x * e.y - e.x * f.y};
    const float inv = 1.0f / std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    n = {n.x * inv, n.y * inv, n.z * inv};
    return a.y + ((a.z - z) * (n.z / n.y) + (n.x / n.y) * (a.x - x));
}

struct HostSide {
    V3 a, b, c, d;
    bool bent, lowered;
    Probe probe;
    float y_out = 0;

    int64_t operator()() {
        for (int64_t i = 0; i < kCallsPerRound; ++i) {
            benchmark::DoNotOptimize(probe);
            float h;
            if (bent) {
                const float y1 = PlaneHeight(a, b, c, probe.x, probe.z);
                const float y2 = PlaneHeight(a, b, d, probe.x, probe.z);
                h = (y1 + y2) * 0.5f;
            } else {
                h = PlaneHeight(a, b, c, probe.x, probe.z);
            }
            h += 0.0625f;
            if (lowered) h -= 0.25f;
            y_out = std::fabs(probe.y - h) < 3.0f ? h : probe.y;
            benchmark::DoNotOptimize(y_out);
        }
        return kCallsPerRound;
    }
};

V3 VertexOf(const tc::MeshBuilder& mesh, int v) {
    const tc::MeshVertex& m = mesh.sections[0].vertices[v];
    return {m.x, m.y, m.z};
}

void GroundHeight(benchmark::State& state, Probe probe, std::array<int, 4> corners, bool bent) {
    const tc::MeshBuilder mesh = Course();
    GuestSide native{true, probe}, translated{false, probe};
    HostSide host{VertexOf(mesh, corners[0]), VertexOf(mesh, corners[1]), VertexOf(mesh, corners[2]),
                  VertexOf(mesh, corners[3]), bent, false, probe};
    bench_support::PairedTimes against_translated, against_host;
    for (auto _ : state) {
        against_translated = bench_support::RunPaired(kRounds, native, translated);
        against_host = bench_support::RunPaired(kRounds, native, host);
    }
    state.counters["native_ns"] = against_translated.native.median_ns;
    state.counters["translated_ns"] = against_translated.host.median_ns;
    state.counters["host_ns"] = against_host.host.median_ns;
    state.counters["ratio_translated"] = against_translated.RatioOfMedians();
    state.counters["ratio_translated_min"] = against_translated.RatioOfMinima();
    state.counters["ratio_host"] = against_host.RatioOfMedians();
    state.counters["ratio_host_min"] = against_host.RatioOfMinima();
}

void Triangle(benchmark::State& state) { GroundHeight(state, {1.0f, 1.5f, 1.0f, 0}, {0, 1, 3, 3}, false); }
void BentQuad(benchmark::State& state) { GroundHeight(state, {1.0f, 2.0f, 5.0f, 1}, {2, 3, 5, 4}, true); }
void KindFourReplacement(benchmark::State& state) {
    GroundHeight(state, {1.0f, 2.0f, 9.0f, 2}, {4, 5, 7, 7}, false);
}

}  // namespace

BENCHMARK(Triangle)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BentQuad)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(KindFourReplacement)->Iterations(1)->Unit(benchmark::kMillisecond);
