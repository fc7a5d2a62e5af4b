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

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/image_layout.h"
#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "support/box_scene.h"
#include "support/course_files.h"
#include "support/guest_image.h"
#include "support/guest_memory.h"
#include "support/mesh_load.h"
#include "support/paired.h"
#include "support/route_files.h"
#include "support/route_load.h"
#include "support/title_constants.h"
#include "collision/collision_shape.h"
#include "collision/shape_layout.h"
#include "collision/shapes.h"
#include "track_collision/course_files_ready.h"
#include "track_collision/flags.h"
#include "track_collision/ground_height.h"
#include "track_collision/ground_hits.h"
#include "track_collision/ground_query.h"
#include "track_collision/mesh_format.h"
#include "track_collision/race_racer_count.h"
#include "track_collision/track_position.h"
#include "track_collision/wall_query.h"
#include "track_route/flags.h"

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

// ---- The course's collision: native against translated ----
//
// Each case below builds a course with the tests' builders (a FlatMeshChain
// mesh of side-2 slices and a StraightChain route of as many sections of 20
// slices, route slice k naming mesh slice k), loads both files through their
// completions (both states 2) on the plausible title words, and times
// kCourseCalls calls of one entry point: the native called as its override's
// adapter calls it, against the translated body, with native_collision_world
// and native_track_route off during the translated rounds (so that the
// translated body's callees, the route's Follow among them, are translated
// too; the other areas' switches stay as they are on both sides). Every word
// a call moves is put back before every call, on both sides alike; after the
// run the case stops with a line unless both sides left the same result
// words, and unless the result is the one the case is named for.
namespace course_cases {

namespace tc = test_support::course;
namespace phys = test_support::physics;
namespace tp = track_collision::track_position_record;
using test_support::GuestImage;

constexpr int kSlices = 20;        // slices per section
constexpr float kSide = 2.0f;      // a slice's length and the road's width
constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100u;
constexpr int kCourseRounds = 5;
constexpr int64_t kCourseCalls = 20000;

// The records the cases lay out.
constexpr uint32_t kPosition = test_support::kScratch + 0x1000u;  // one track position
constexpr uint32_t kHit = test_support::kScratch + 0x1100u;       // a GroundHit
constexpr uint32_t kProbe = test_support::kScratch + 0x1180u;     // a probe point
constexpr uint32_t kRaceObject = test_support::kScratch + 0x2000u;

// A guest range whose bytes a case compares between the two sides.
struct Range {
    uint32_t address, length;
};

// z of the start of slice `slice` of section `section`.
float SliceZ(int section, int slice) { return static_cast<float>(section * kSlices + slice) * kSide; }

// One course in an image of its own. `edit` changes the mesh before it is
// built (walls).
std::unique_ptr<GuestImage> CourseImage(int sections, const std::function<void(tc::MeshBuilder&)>& edit = {}) {
    auto image = std::make_unique<GuestImage>();
    phys::WriteTitleConstants(*image, phys::ConstantSet::kPlausible);
    tc::MeshBuilder mesh = tc::FlatMeshChain(sections, kSlices, kSide, 0.0f);
    if (edit) edit(mesh);
    tc::LoadMesh(*image, mesh.Build(), tc::Form::kNative);
    tc::LoadRoute(*image, tc::StraightChain(sections, kSlices).Build(), tc::Form::kNative);
    return image;
}

// native_collision_world and native_track_route for one side's rounds.
class SideSwitches {
public:
    explicit SideSwitches(bool native)
        : world_(FLAGS_native_collision_world_storage_().get()), route_(FLAGS_native_track_route_storage_().get()) {
        FLAGS_native_collision_world_storage_().set(native);
        FLAGS_native_track_route_storage_().set(native);
    }
    ~SideSwitches() {
        FLAGS_native_collision_world_storage_().set(world_);
        FLAGS_native_track_route_storage_().set(route_);
    }

private:
    bool world_, route_;
};

using Reset = std::function<void(const GuestImage&)>;
using Call = std::function<void(PPCContext&, uint8_t*)>;

struct CourseSide {
    const GuestImage* image;
    bool native;
    Reset reset;
    Call call;
    std::vector<Range> result;
    bool r3_is_result;
    int64_t calls;
    std::vector<uint8_t> left;  // the result words (and r3) after the side's last call
    PPCContext ctx{};

    int64_t operator()() {
        uint8_t* b = image->base();
        SideSwitches switches(native);
        ctx.fp_control = test_support::kDefaultFpControl;
        _mm_setcsr(ctx.fp_control);
        for (int64_t i = 0; i < calls; ++i) {
            reset(*image);
            ctx.r1 = kEntryR1;
            call(ctx, b);
            benchmark::DoNotOptimize(ctx.r3);
            benchmark::ClobberMemory();
        }
        left.clear();
        for (const Range& range : result)
            for (uint32_t k = 0; k < range.length; ++k) left.push_back(b[range.address + k]);
        if (r3_is_result)
            for (int k = 0; k < 8; ++k) left.push_back(static_cast<uint8_t>(ctx.r3 >> (8 * k)));
        return calls;
    }
};

[[noreturn]] void Stop(const std::string& what) {
    std::fprintf(stderr, "track collision benchmark: %s\n", what.c_str());
    std::abort();
}

// Both sides' results equal, byte for byte.
void RequireSameResult(const std::string& name, const CourseSide& native, const CourseSide& translated) {
    if (native.left == translated.left) return;
    size_t at = 0;
    while (at < native.left.size() && native.left[at] == translated.left[at]) ++at;
    Stop(name + ": the native and translated forms left different result words (byte " + std::to_string(at) + ")");
}

struct CourseCase {
    std::string name;
    const GuestImage* image;
    Reset reset;
    Call native, translated;
    std::vector<Range> result;
    std::function<std::string(const GuestImage&)> check;  // "" when the result is the one the case expects
    int64_t calls = kCourseCalls;
    bool r3_is_result = true;  // false for a function without a result, whose r3 is what it leaves
};

// The pair's figures: native_ns, translated_ns (medians per call), ratio (of
// the medians) and ratio_min (of the fastest rounds).
bench_support::PairedTimes Measure(benchmark::State& state, const CourseCase& c) {
    CourseSide n{c.image, true, c.reset, c.native, c.result, c.r3_is_result, c.calls};
    CourseSide t{c.image, false, c.reset, c.translated, c.result, c.r3_is_result, c.calls};
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kCourseRounds, n, t);
    RequireSameResult(c.name, n, t);
    if (c.check) {
        const std::string wrong = c.check(*c.image);
        if (!wrong.empty()) Stop(c.name + ": " + wrong);
    }
    state.counters["native_ns"] = times.native.median_ns;
    state.counters["translated_ns"] = times.host.median_ns;
    state.counters["ratio"] = times.RatioOfMedians();
    state.counters["ratio_min"] = times.RatioOfMinima();
    return times;
}

// ---- Race::RacerCount ----

// Through the override as a caller reaches it, with the switch on (the
// adapter and the native) and off (the translated body).
void RacerCount(benchmark::State& state) {
    const auto image = std::make_unique<GuestImage>();
    image->Write<uint32_t>(track_collision::kRaceObjectWord, kRaceObject);
    image->Write<uint32_t>(kRaceObject + track_collision::kRaceActiveRacerCount, 7);
    const Call call = [](PPCContext& ctx, uint8_t* b) { sub_821705F8(ctx, b); };
    Measure(state, {.name = "RacerCount",
                    .image = image.get(),
                    .reset = [](const GuestImage&) {},
                    .native = call,
                    .translated = call,
                    .check = [](const GuestImage&) { return std::string(); },
                    .calls = 200000});
}

// ---- TrackCollision::GroundCallback ----

// A track position on `cell` whose point, normal and ground kind are as the
// last Update left them: the point at (x, 0, z) on the flat ground.
void WritePosition(const GuestImage& image, uint32_t at, int16_t section, int16_t slice, float x, float y, float z) {
    image.Write<int16_t>(at + tp::kSection, section);
    image.Write<int16_t>(at + tp::kSlice, slice);
    image.Write<int16_t>(at + tp::kRoute, section);
    image.Write<int16_t>(at + tp::kRoute + 2, slice);
    const float point[4] = {x, y, z, 1.0f}, normal[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    for (uint32_t k = 0; k < 4; ++k) {
        image.Write<float>(at + tp::kPoint + 4 * k, point[k]);
        image.Write<float>(at + tp::kColour + 4 * k, 0.5f);
        image.Write<float>(at + tp::kNormal + 4 * k, normal[k]);
    }
    image.Write<uint16_t>(at + tp::kGroundKind, 0);
    image.Write<uint16_t>(at + tp::kSurfaceFlags, 0);
}

// The answer record as the wheel probe hands it over: its two w lanes the
// title's zero.
void PrepareHit(const GuestImage& image, uint32_t hit) {
    image.Write<uint32_t>(hit + track_collision::ground_hit::kNormal + 12, image.Read<uint32_t>(phys::kZeroWord));
    image.Write<uint32_t>(hit + track_collision::ground_hit::kVector + 12, image.Read<uint32_t>(phys::kZeroWord));
}

void WritePoint(const GuestImage& image, uint32_t at, float x, float y, float z) {
    const float p[4] = {x, y, z, 1.0f};
    for (uint32_t k = 0; k < 4; ++k) image.Write<float>(at + 4 * k, p[k]);
}

const Call kNativeGroundCallback = [](PPCContext& ctx, uint8_t* b) {
    guest::ClearFlushMode(ctx);
    ctx.r3 = track_collision::TrackCollisionGroundCallback(b, static_cast<uint32_t>(ctx.r3),
                                                           static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5),
                                                           static_cast<uint32_t>(ctx.r1) -
                                                               track_collision::kGroundCallbackFrame);
};
const Call kTranslatedGroundCallback = [](PPCContext& ctx, uint8_t* b) { __imp__sub_820FEAB0(ctx, b); };

// A wheel's probe on section 8 of 16, slice 10, 0.3 above the ground: at
// the position's x and z (the position's stored ground, no ground height),
// or 0.4 beside it in x and z (the ground height from the position's cell).
void GroundProbe(benchmark::State& state, bool cached) {
    const auto image = CourseImage(16);
    const float x = 0.25f, z = SliceZ(8, 10) + 1.0f;
    const float px = cached ? x : x - 0.4f, pz = cached ? z : z + 0.4f;
    Measure(state,
            {.name = cached ? "GroundCallbackCached" : "GroundCallbackFresh",
             .image = image.get(),
             .reset =
                 [=](const GuestImage& im) {
                     WritePosition(im, kPosition, 8, 10, x, 0.0f, z);
                     WritePoint(im, kProbe, px, 0.3f, pz);
                     PrepareHit(im, kHit);
                 },
             .native =
                 [](PPCContext& ctx, uint8_t* b) {
                     ctx.r3 = kHit, ctx.r4 = kProbe, ctx.r5 = kPosition;
                     kNativeGroundCallback(ctx, b);
                 },
             .translated =
                 [](PPCContext& ctx, uint8_t* b) {
                     ctx.r3 = kHit, ctx.r4 = kProbe, ctx.r5 = kPosition;
                     kTranslatedGroundCallback(ctx, b);
                 },
             .result = {{kHit, 56}, {kPosition, tp::kSize}},
             .check =
                 [cached](const GuestImage& im) {
                     // 0.3 above the position's stored ground point, or above
                     // the flat ground lifted by the title's height lift.
                     const float expected = cached ? 0.3f : 0.3f - im.Read<float>(phys::course_words::kHeightLift);
                     const float clearance = im.Read<float>(kHit + track_collision::ground_hit::kClearance);
                     if (clearance != expected)
                         return "the clearance is " + std::to_string(clearance) + ", not " + std::to_string(expected);
                     if (im.Read<uint32_t>(kHit + track_collision::ground_hit::kPosition) != kPosition)
                         return std::string("the answer names no track position");
                     return std::string();
                 }});
}
void GroundCallbackCached(benchmark::State& state) { GroundProbe(state, true); }
void GroundCallbackFresh(benchmark::State& state) { GroundProbe(state, false); }


// ---- TrackPosition::Update and SearchAll ----

const Call kNativeUpdate = [](PPCContext& ctx, uint8_t* b) {
    guest::ClearFlushMode(ctx);
    track_collision::TrackPositionUpdate(b, static_cast<uint32_t>(ctx.r3),
                                         static_cast<uint32_t>(ctx.r1) - track_collision::kUpdateFrame);
};
const Call kTranslatedUpdate = [](PPCContext& ctx, uint8_t* b) { __imp__sub_820F8470(ctx, b); };

std::string CellCheck(const GuestImage& image, uint32_t position, int16_t section, int16_t slice) {
    const int16_t s = image.Read<int16_t>(position + tp::kSection), j = image.Read<int16_t>(position + tp::kSlice);
    if (s == section && j == slice) return "";
    return "the cell is (" + std::to_string(s) + ", " + std::to_string(j) + "), not (" + std::to_string(section) +
           ", " + std::to_string(slice) + ")";
}

// One Update of a position whose cell is `from` (section -1: lost) and whose
// point lies 0.25 beside the road's centre line in slice `to`, its route
// position on the point's slice; the case expects the cell `to`.
void UpdateCase(benchmark::State& state, const std::string& name, int16_t from_section, int16_t from_slice,
                int16_t to_section, int16_t to_slice, int64_t calls = kCourseCalls) {
    const int sections = static_cast<int>(state.range(0));
    const auto image = CourseImage(sections);
    const float x = 0.25f, z = SliceZ(to_section, to_slice) + 1.0f;
    Measure(state, {.name = name + "/" + std::to_string(sections),
                    .image = image.get(),
                    .reset =
                        [=](const GuestImage& im) {
                            WritePosition(im, kPosition, from_section, from_slice, x, 0.0f, z);
                            im.Write<int16_t>(kPosition + tp::kRoute, to_section);
                            im.Write<int16_t>(kPosition + tp::kRoute + 2, to_slice);
                        },
                    .native = [](PPCContext& ctx, uint8_t* b) { ctx.r3 = kPosition, kNativeUpdate(ctx, b); },
                    .translated = [](PPCContext& ctx, uint8_t* b) { ctx.r3 = kPosition, kTranslatedUpdate(ctx, b); },
                    .result = {{kPosition, tp::kSize}, {track_collision::kTriedSections, 12}},
                    .check = [=](const GuestImage& im) { return CellCheck(im, kPosition, to_section, to_slice); },
                    .calls = calls,
                    .r3_is_result = false});
}

int16_t Middle(benchmark::State& state) { return static_cast<int16_t>(state.range(0) / 2); }

// The point still in the position's slice: one slice test.
void UpdateSameSlice(benchmark::State& state) {
    UpdateCase(state, "UpdateSameSlice", Middle(state), 10, Middle(state), 10);
}
// Two slices ahead: the neighbour steps +1, -1, +2.
void UpdateTwoAhead(benchmark::State& state) {
    UpdateCase(state, "UpdateTwoAhead", Middle(state), 10, Middle(state), 12);
}
// From the section's last slice into the next section's first: the
// candidate past the end leads the cross-section search into link 0.
void UpdateAcrossALink(benchmark::State& state) {
    UpdateCase(state, "UpdateAcrossALink", Middle(state), kSlices - 1, static_cast<int16_t>(Middle(state) + 1), 0);
}
// A lost position (section -1) whose point lies in the last section: the
// linked search scans every section's box.
void UpdateLost(benchmark::State& state) {
    const auto last = static_cast<int16_t>(state.range(0) - 1);
    UpdateCase(state, "UpdateLost", -1, 0, last, 10, 2000);
}

// SearchAll, as FindCell calls it, for a point 1.25 from the centre line
// (off the road, inside the last section's widened box): every section's
// box tested, the nearest slice of the last section taken and the search
// run to its end.
void SearchAll(benchmark::State& state) {
    const int sections = static_cast<int>(state.range(0));
    const auto last = static_cast<int16_t>(sections - 1);
    const auto image = CourseImage(sections);
    const float z = SliceZ(last, 10) + 1.0f;
    constexpr uint32_t kFrame = kEntryR1 - track_collision::kSearchAllFrame;
    Measure(state,
            {.name = "SearchAll/" + std::to_string(sections),
             .image = image.get(),
             .reset = [=](const GuestImage& im) { WritePosition(im, kPosition, 0, 0, 1.25f, 0.0f, z); },
             .native =
                 [](PPCContext& ctx, uint8_t* b) {
                     ctx.r3 = static_cast<uint32_t>(
                         track_collision::TrackPositionSearchAll(b, kPosition, kPosition + tp::kPoint, kFrame, 0));
                 },
             .translated =
                 [](PPCContext& ctx, uint8_t* b) {
                     ctx.r3 = kPosition, ctx.r4 = kPosition + tp::kPoint, ctx.r5 = track_collision::mesh::kRecord;
                     __imp__sub_820F7E30(ctx, b);
                 },
             .result = {{kPosition, tp::kSize}, {kFrame + track_collision::kSearchAllBest, 4}},
             .check = [=](const GuestImage& im) { return CellCheck(im, kPosition, last, 10); },
             .calls = 2000});
}

// ---- A car's box: the wall hook and the ground hook ----

constexpr uint32_t kBoxKindFake = 0x82FF0010u;

constexpr uint32_t kWorldGlobal = 0x826C2D88u;
constexpr uint32_t kWorld = test_support::kScratch + 0x3000u;
constexpr uint32_t kHits = test_support::kScratch + 0x4000u;  // 32 records
constexpr uint32_t kHitPlaces = 32;
constexpr uint32_t kCars = test_support::kScratch + 0x10000u;  // car c's records at kCars + kCarStride * c
constexpr uint32_t kCarStride = 0x2000u;
constexpr uint32_t kCorners = test_support::kScratch + 0x8000u;

// One car's records: its collision shape record, its own box and its two
// placements, and five track positions in 96-byte slots (the body's, then
// wheel k's from slot 1).
struct Car {
    uint32_t at;
    uint32_t Shape() const { return at; }
    uint32_t OwnBox() const { return at + 0x200u; }
    uint32_t Previous() const { return at + 0x400u; }
    uint32_t Current() const { return at + 0x600u; }
    uint32_t Position(uint32_t slot) const { return at + 0x800u + 96 * slot; }
};

// The box's virtual table with the title's functions, its edge tables, the
// box title words (the reversed normals' factor -1 and the far faces' 2,
// which the box functions read where the course's plausible set has its
// own), the world's hit buffer of 32 records.
void WriteBoxWorld(const GuestImage& image) {
    bench_support::WriteBoxTitleWords(image.base());
    const auto slots = bench_support::BoxSlots(kBoxKindFake);
    for (uint32_t slot = 0; slot < std::size(slots); ++slot) {
        if (slots[slot].second == nullptr) continue;
        const uint32_t address = slots[slot].first;
        image.Write<uint32_t>(collision::kBoxVtable + 4 * slot, address);
        if (address - guest::kCodeBase <= guest::kLookupLastOffset) image.PlaceInLookupTable(address, slots[slot].second);
        kivo::runtime::BindFunction(address, slots[slot].second);
    }
    for (uint32_t k = 0, e = 0; k < 3; ++k) {
        for (uint32_t i = 0; i < 8; ++i) {
            if (i & (1u << k)) continue;
            image.Write<uint32_t>(collision::kEdgeStartTable + 4 * e, i);
            image.Write<uint32_t>(collision::kEdgeEndTable + 4 * e, i | (1u << k));
            for (uint32_t c = 0; c < 4; ++c)
                image.Write<float>(collision::kEdgeDirectionTable + 16 * e + 4 * c, c == k ? 1.0f : 0.0f);
            ++e;
        }
    }
    image.Write<uint32_t>(kWorldGlobal, kWorld);
    image.Write<uint32_t>(kWorld + 60, kHitPlaces);
    image.Write<uint32_t>(kWorld + 64, kHits);
}

// A car-sized box (half extents 0.9, 0.7, 2.2) with its centre at `c`.
void BuildBox(const GuestImage& image, uint32_t box, const float (&c)[3]) {
    const float half[3] = {0.9f, 0.7f, 2.2f};
    for (uint32_t k = 0; k < 3; ++k) {
        image.Write<float>(kCorners + 4 * k, c[k] - half[k]);
        image.Write<float>(kCorners + 16 + 4 * k, c[k] + half[k]);
    }
    image.Write<float>(kCorners + 12, 0.0f);
    image.Write<float>(kCorners + 28, 0.0f);
    collision::BoxConstruct(image.base(), box, kCorners, kCorners + 16, kEntryR1 - collision::kBoxConstructFrame);
}

// Wheel k's place beside the box's centre: under the bottom corner the
// ground hook pairs with it (the corner pairs' table 0, 1, 4, 5 in the
// hook's order 0, 2, 1, 3, on a box whose corner 0 is its upper one in
// every axis): wheels 0 and 1 on the right, 0 and 2 at the front.
constexpr float kWheelX[4] = {0.75f, 0.75f, -0.75f, -0.75f};
constexpr float kWheelZ[4] = {1.4f, -1.4f, 1.4f, -1.4f};

// The car with its rear wheels 1.8 into slice `rear` of `section` and its
// front wheels 0.6 into slice rear + 2 (2.8 apart), its current placement's
// centre at (x, y) between them, its previous one 0.15 behind in x and z;
// its wheels' and its body's track positions on their cells at the ground.
// The wall hook gathers the front wheels' slice and the two on either side
// of it, then the rear wheels' slice and the one behind (the one ahead is
// in already), so five cells, and four where the front slice is its
// section's last one and the course ends there.
struct CarPlace {
    int16_t section, rear;
    float x = 0.05f, y = 0.6f;
};

float CarZ(const CarPlace& p) { return SliceZ(p.section, p.rear) + 3.2f; }

void BuildCar(const GuestImage& image, const Car& car, const CarPlace& p) {
    const float z = CarZ(p);
    BuildBox(image, car.OwnBox(), {0.0f, 0.0f, 0.0f});
    BuildBox(image, car.Previous(), {p.x - 0.15f, p.y, z - 0.15f});
    BuildBox(image, car.Current(), {p.x, p.y, z});
    image.Write<uint32_t>(car.Shape() + collision::kRecordShape, car.OwnBox());
    image.Write<uint32_t>(car.Shape() + collision::kRecordPrevious, car.Previous());
    image.Write<uint32_t>(car.Shape() + collision::kRecordCurrent, car.Current());
    for (uint32_t k = 0; k < 4; ++k) {
        image.Write<uint32_t>(car.Previous() + collision::kBoxCacheWords + 4 * k, car.Position(1 + k));
        image.Write<uint32_t>(car.Current() + collision::kBoxCacheWords + 4 * k, car.Position(1 + k));
    }
}

// The car's five track positions as the last tick left them, their points
// where this tick's vehicle step puts them: the wheels' in their cells, the
// body's at the box's centre, one slice on from its cell (the rear slice).
void PlaceCarPositions(const GuestImage& image, const Car& car, const CarPlace& p) {
    const float z = CarZ(p);
    WritePosition(image, car.Position(0), p.section, p.rear, p.x, 0.0f, z);
    for (uint32_t k = 0; k < 4; ++k)
        WritePosition(image, car.Position(1 + k), p.section, static_cast<int16_t>(kWheelZ[k] < 0 ? p.rear : p.rear + 2),
                      p.x + kWheelX[k], 0.0f, z + kWheelZ[k]);
}

// The car at the end of a course of 16 sections, its wheels in slices 17
// and 19 of the last section.
constexpr CarPlace kCourseEndCar{15, 17};

// `count` walls in each slice from `first` to `last` of `section`, all of
// kind 0: a kerb along the road at x = 0.9 in `count` pieces (the car's
// right corners, from 0.8 to 0.95, go through it), or `count` posts across
// the road's middle (x from -0.3 to 0.3) spaced along the slice, the first
// 1.3 into it: no corner goes through a post, but a front wheels' slice's
// first post lies between the box's front faces (1.25 and 1.4 into it), so
// the box's front edge runs into it.
enum class WallShape { kKerb, kPosts };

void AddWalls(tc::MeshBuilder& mesh, int section, int first, int last, WallShape shape, int count) {
    tc::MeshSection& s = mesh.sections[static_cast<size_t>(section)];
    for (int j = first; j <= last; ++j) {
        tc::MeshSlice& slice = s.slices[static_cast<size_t>(j)];
        slice.wall_first = static_cast<uint16_t>(s.walls.size());
        slice.wall_total = static_cast<uint16_t>(count);
        const float z0 = SliceZ(section, j);
        const float step = kSide / static_cast<float>(count);
        for (int w = 0; w < count; ++w) {
            const auto v = static_cast<uint16_t>(s.vertices.size());
            if (shape == WallShape::kKerb) {
                s.vertices.push_back({0.9f, 0.5f, z0 + step * static_cast<float>(w + 1)});
                s.vertices.push_back({0.9f, 0.5f, z0 + step * static_cast<float>(w)});
            } else {
                const float z = z0 + std::fmod(1.3f + step * static_cast<float>(w), kSide);
                s.vertices.push_back({-0.3f, 0.5f, z});
                s.vertices.push_back({0.3f, 0.5f, z});
            }
            s.colours.push_back(0);
            s.colours.push_back(0);
            s.walls.push_back({.vertex = {v, static_cast<uint16_t>(v + 1)}, .kind = 0});
        }
    }
}

const Call kNativeWallHits = [](PPCContext& ctx, uint8_t* b) {
    guest::ClearFlushMode(ctx);
    uint32_t count = 0;
    if (!track_collision::TrackCollisionWallHits(b, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                                                 static_cast<uint32_t>(ctx.r1) - track_collision::kWallHitsFrame, &count))
        Stop("the native wall hook declined a box");
    ctx.r3 = count;
};
const Call kTranslatedWallHits = [](PPCContext& ctx, uint8_t* b) { __imp__sub_820FF1B0(ctx, b); };

// The query record both forms leave in the hook's frame.
constexpr uint32_t kWallQuery = kEntryR1 - track_collision::kWallHitsFrame + track_collision::kWallQueryInFrame;

std::string HitCheck(const GuestImage& image, bool posts, uint32_t expected_tested) {
    namespace wq = track_collision::wall_query;
    const int32_t count = image.Read<int32_t>(kWallQuery + wq::kHitCount);
    if (count <= 0) return "the query found no hit";
    for (int32_t k = 0; k < count && k < static_cast<int32_t>(kHitPlaces); ++k) {
        const uint32_t hit = kHits + 80 * static_cast<uint32_t>(k);
        if (image.Read<uint32_t>(hit + track_collision::collision_hit::kKind) != track_collision::collision_hit::kWallKind)
            return "hit " + std::to_string(k) + " is no wall hit";
        // A post's hits lie on it, away from the box's corners at x -0.85
        // and 0.95.
        const float x = image.Read<float>(hit + track_collision::collision_hit::kPoint);
        if (posts && !(x > -0.5f && x < 0.5f)) return "hit " + std::to_string(k) + " is no post's (x " + std::to_string(x) + ")";
    }
    const uint32_t tested = image.Read<uint32_t>(kWallQuery + wq::kTestedCount);
    if (tested != expected_tested)
        return "the query tested " + std::to_string(tested) + " walls, not " + std::to_string(expected_tested);
    return "";
}

// WallHits for the car at the end of the course: four cells (slices 16 to
// 19 of the last section) of `count` walls each.
void WallCase(benchmark::State& state, const std::string& name, WallShape shape, int count) {
    const auto image = CourseImage(16, [&](tc::MeshBuilder& mesh) { AddWalls(mesh, 15, 16, 19, shape, count); });
    WriteBoxWorld(*image);
    const Car car{kCars};
    const CarPlace place = kCourseEndCar;
    BuildCar(*image, car, place);
    PlaceCarPositions(*image, car, place);
    const auto tested = static_cast<uint32_t>(std::min(4 * count, 128));
    Measure(state, {.name = name,
                    .image = image.get(),
                    .reset = [](const GuestImage&) {},
                    .native = [](PPCContext& ctx, uint8_t* b) { ctx.r3 = kHits, ctx.r4 = kCars, kNativeWallHits(ctx, b); },
                    .translated =
                        [](PPCContext& ctx, uint8_t* b) { ctx.r3 = kHits, ctx.r4 = kCars, kTranslatedWallHits(ctx, b); },
                    .result = {{kHits, 80 * kHitPlaces}, {kCars + collision::kRecordLowerBounds, 32}},
                    .check = [=](const GuestImage& im) { return HitCheck(im, shape == WallShape::kPosts, tested); },
                    .calls = std::max<int64_t>(100, 2000 / count)});
}

void WallsThroughCorners(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    WallCase(state, "WallsThroughCorners/" + std::to_string(count), WallShape::kKerb, count);
}
void WallsOnlyAcrossEdges(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    WallCase(state, "WallsOnlyAcrossEdges/" + std::to_string(count), WallShape::kPosts, count);
}
// 40 walls a cell: 160 walls, the tested list full after 128 of them (each
// later wall is compared with all 128 and tested unrecorded).
void WallsPastAFullTestedList(benchmark::State& state) {
    WallCase(state, "WallsPastAFullTestedList", WallShape::kKerb, 40);
}

const Call kNativeGroundHits = [](PPCContext& ctx, uint8_t* b) {
    guest::ClearFlushMode(ctx);
    uint32_t count = 0;
    if (!track_collision::TrackCollisionGroundHits(b, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                                                   static_cast<uint32_t>(ctx.r1) - track_collision::kGroundHitsFrame,
                                                   &count))
        Stop("the native ground hook declined a box");
    ctx.r3 = count;
};
const Call kTranslatedGroundHits = [](PPCContext& ctx, uint8_t* b) { __imp__sub_820FEBD0(ctx, b); };

// GroundHits for the car's current box, its bottom 0.1 into the ground (one
// hit, through a fresh ground query at the first of four equal corners, from
// wheel 0's cell) or 0.5 above it (no ground query, no hit).
void GroundHitsCase(benchmark::State& state, bool sinking) {
    const auto image = CourseImage(16);
    WriteBoxWorld(*image);
    const Car car{kCars};
    const CarPlace place{kCourseEndCar.section, kCourseEndCar.rear, 0.0f, sinking ? 0.6f : 1.2f};
    BuildCar(*image, car, place);
    std::vector<Range> result{{kHits, 80}};
    for (uint32_t k = 1; k <= 4; ++k) result.push_back({car.Position(k), tp::kSize});
    Measure(state,
            {.name = sinking ? "GroundHitsSinking" : "GroundHitsAbove",
             .image = image.get(),
             .reset = [=](const GuestImage& im) { PlaceCarPositions(im, car, place); },
             .native = [=](PPCContext& ctx, uint8_t* b) { ctx.r3 = kHits, ctx.r4 = car.Current(), kNativeGroundHits(ctx, b); },
             .translated =
                 [=](PPCContext& ctx, uint8_t* b) { ctx.r3 = kHits, ctx.r4 = car.Current(), kTranslatedGroundHits(ctx, b); },
             .result = result,
             .check =
                 [=](const GuestImage& im) {
                     const float depth = im.Read<float>(kHits + track_collision::collision_hit::kDepth);
                     const bool hit = depth != im.Read<float>(phys::kZeroWord);
                     if (hit != sinking) return std::string(sinking ? "the sinking box has no hit" : "the box above the ground has a hit");
                     return std::string();
                 }});
}
void GroundHitsSinking(benchmark::State& state) { GroundHitsCase(state, true); }
void GroundHitsAbove(benchmark::State& state) { GroundHitsCase(state, false); }

// ---- One tick of seven cars ----
//
// Seven cars on a course of 16 sections, car c with its wheels in slices 9
// and 11 of section 1 + 2c, each against a kerb of 4 pieces a slice (slices
// 8 to 12, the five cells its wall hook gathers) and 0.1 into the ground.
// One call is one tick of all seven: each car's five track positions
// updated (their points where the vehicle step puts them: the body's one
// slice on, the wheels' in their slices), its four wheels probed 0.3 over
// their updated ground points (the callback's cached path), then its wall
// hook and its ground hook (into the record after its wall hits). tick_share is the native median as a share
// of a 33.3 ms tick, translated_share the translated one's.
constexpr int kTickCars = 7;

CarPlace TickCar(int c) { return {static_cast<int16_t>(1 + 2 * c), 9}; }

void OneTick(PPCContext& ctx, uint8_t* b, bool native) {
    for (int c = 0; c < kTickCars; ++c) {
        const Car car{kCars + kCarStride * static_cast<uint32_t>(c)};
        for (uint32_t slot = 0; slot < 5; ++slot) {
            ctx.r1 = kEntryR1, ctx.r3 = car.Position(slot);
            (native ? kNativeUpdate : kTranslatedUpdate)(ctx, b);
        }
        for (uint32_t k = 1; k <= 4; ++k) {
            // The probe 0.3 over the wheel's updated ground point.
            for (uint32_t lane = 0; lane < 12; lane += 4)
                guest::store_be<uint32_t>(b, kProbe + lane, guest::load_be<uint32_t>(b, car.Position(k) + tp::kPoint + lane));
            guest::store_be<float>(b, kProbe + 4, guest::load_be<float>(b, car.Position(k) + tp::kPoint + 4) + 0.3f);
            guest::store_be<uint32_t>(b, kHit + track_collision::ground_hit::kNormal + 12, guest::load_be<uint32_t>(b, phys::kZeroWord));
            guest::store_be<uint32_t>(b, kHit + track_collision::ground_hit::kVector + 12, guest::load_be<uint32_t>(b, phys::kZeroWord));
            ctx.r1 = kEntryR1, ctx.r3 = kHit, ctx.r4 = kProbe, ctx.r5 = car.Position(k);
            (native ? kNativeGroundCallback : kTranslatedGroundCallback)(ctx, b);
        }
        ctx.r1 = kEntryR1, ctx.r3 = kHits, ctx.r4 = car.Shape();
        (native ? kNativeWallHits : kTranslatedWallHits)(ctx, b);
        const uint32_t walls = static_cast<uint32_t>(ctx.r3);
        ctx.r1 = kEntryR1, ctx.r3 = kHits + 80 * std::min(walls, kHitPlaces - 1), ctx.r4 = car.Current();
        (native ? kNativeGroundHits : kTranslatedGroundHits)(ctx, b);
    }
}

void SevenCarsTick(benchmark::State& state) {
    const auto image = CourseImage(16, [](tc::MeshBuilder& mesh) {
        for (int c = 0; c < kTickCars; ++c) AddWalls(mesh, TickCar(c).section, 8, 12, WallShape::kKerb, 4);
    });
    WriteBoxWorld(*image);
    std::vector<Range> result{{kHits, 80 * kHitPlaces}};
    for (int c = 0; c < kTickCars; ++c) {
        const Car car{kCars + kCarStride * static_cast<uint32_t>(c)};
        BuildCar(*image, car, TickCar(c));
        result.push_back({car.Position(0), 5 * 96});
    }
    const auto times = Measure(
        state, {.name = "SevenCarsTick",
                .image = image.get(),
                .reset =
                    [](const GuestImage& im) {
                        for (int c = 0; c < kTickCars; ++c)
                            PlaceCarPositions(im, Car{kCars + kCarStride * static_cast<uint32_t>(c)}, TickCar(c));
                    },
                .native = [](PPCContext& ctx, uint8_t* b) { OneTick(ctx, b, true); },
                .translated = [](PPCContext& ctx, uint8_t* b) { OneTick(ctx, b, false); },
                .result = result,
                .check =
                    [](const GuestImage& im) {
                        // Every car's body one slice on, and the last car's
                        // ground hit written after its wall hits.
                        for (int c = 0; c < kTickCars; ++c) {
                            const Car car{kCars + kCarStride * static_cast<uint32_t>(c)};
                            const std::string wrong = CellCheck(im, car.Position(0), TickCar(c).section, 10);
                            if (!wrong.empty()) return "car " + std::to_string(c) + "'s body: " + wrong;
                        }
                        return std::string();
                    },
                .calls = 100,
                .r3_is_result = false});
    constexpr double kTickNs = 1.0e9 / 30.0;
    state.counters["tick_share"] = times.native.median_ns / kTickNs;
    state.counters["translated_share"] = times.host.median_ns / kTickNs;
}

}  // namespace course_cases

}  // namespace

BENCHMARK(Triangle)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BentQuad)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(KindFourReplacement)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(course_cases::RacerCount)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(course_cases::GroundCallbackCached)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(course_cases::GroundCallbackFresh)->Iterations(1)->Unit(benchmark::kMillisecond);
#define QEL_COURSE_BENCH(name) BENCHMARK(course_cases::name)->Iterations(1)->Unit(benchmark::kMillisecond)
QEL_COURSE_BENCH(UpdateSameSlice)->Arg(16)->Arg(128)->Arg(1024);
QEL_COURSE_BENCH(UpdateTwoAhead)->Arg(16)->Arg(128)->Arg(1024);
QEL_COURSE_BENCH(UpdateAcrossALink)->Arg(16)->Arg(128)->Arg(1024);
QEL_COURSE_BENCH(UpdateLost)->Arg(16)->Arg(128)->Arg(1024);
QEL_COURSE_BENCH(SearchAll)->Arg(16)->Arg(128)->Arg(1024);
QEL_COURSE_BENCH(GroundHitsSinking);
QEL_COURSE_BENCH(GroundHitsAbove);
QEL_COURSE_BENCH(WallsThroughCorners)->Arg(1)->Arg(4)->Arg(16);
QEL_COURSE_BENCH(WallsOnlyAcrossEdges)->Arg(1)->Arg(4)->Arg(16);
QEL_COURSE_BENCH(WallsPastAFullTestedList);
QEL_COURSE_BENCH(SevenCarsTick);
