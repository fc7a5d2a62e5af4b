// The library camera: Camera::Update, Camera::SetViewportSize and the angle
// reduction with the series, each native against translated against a host
// floor in one run (bench_support::RunPaired twice, native first on both
// pairs: the native side's figure is the median of its two pairings' rounds).
//
// What is timed: kCallsPerRound calls of the override sub_<X> (native_cameras
// on, then off) on the same camera; the floor does the same work in plain
// host floats (sinf, cosf and tanf of the same angles, the matrices in
// floats) with nothing of the guest's rounding or flushing. BuildProjection
// has no override: its native cameras::BuildProjection against its
// translated body, both called directly. The reduction
// with the series has no override: its native is cameras::ReduceAngle and
// cameras::SinCosSeries, its translated side BuildProjection's translated
// form (the reduction and the series of the half angle, then the matrix's
// divisions and stores: an upper bound of the translated steps).
//
// CameraPass::Update through frame pacing's override (the native installed;
// native_cameras on, then off for the translated update) on the tests'
// recording world: pass 0, the full look-at with its viewport recording into
// the world's list (the recorder's own form on each side), and pass 12, whose
// update refreshes the projection only. The floor builds the same matrices in host
// floats: the look-at, the projection and their product for pass 0, the
// projection for pass 12.
//
// The pass loops, CameraPasses::RecordBegins then RecordEnds through their
// overrides, once per frame over a recording world (support/camera_recording.h:
// the render owner, one command list and a layer queue whose Submit records)
// with the race's single-view set of passes enabled and with its split-screen
// set: native_cameras on against off, and on with log_slot_callers set (the
// adapters then leave every pass to the translated recorders). The list's
// words are put back before each frame so that it never fills. Each side also
// reports the host allocations of one frame, counted by this binary's global
// operator new after a frame of warming up: natively there are none.
//
// Viewport::UpdateEntries and CameraPass::FromViewport per call, through
// their overrides, native_cameras on against off, with the allocations of a
// call: UpdateEntries on a viewport of seeded values, FromViewport copying
// entry 0 of viewport 0 into pass 4 of a recording world and running the
// pass update that follows.
#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <new>

#include "cameras/flags.h"
#include "cameras/library_camera.h"
#include "command_list/list_record.h"
#include "interpolation/flags.h"
#include "guest/byte_order.h"
#include "kivo/guest_memory.h"
#include "qel_pch.h"
#include "records/library_camera.h"
#include "records/viewport.h"
#include "support/camera_image.h"
#include "support/camera_recording.h"
#include "support/host_allocations.h"
#include "support/paired.h"

namespace {

namespace lc = library_camera;

constexpr uint32_t kStackTop = 0x70000000u, kCamera = 0x40000000u;

void StoreF(uint8_t* base, uint32_t address, float value) { guest::store_be<float>(base, address, value); }

struct Image {
    std::unique_ptr<kivo::memory::GuestWindow> window = kivo::memory::GuestWindow::Create();
    Image() {
        uint8_t* base = window->base();
        StoreF(base, lc::words::kOne, 1.0f);
        StoreF(base, lc::words::kZero, 0.0f);
        double factorial = 1.0;
        for (uint32_t p = 0; p < 24; ++p) {
            if (p > 0) factorial *= p;
            const float term = static_cast<float>(((p / 2) % 2 == 0 ? 1.0 : -1.0) / factorial);
            StoreF(base, (p % 2 == 0 ? lc::words::kEvenSeries : lc::words::kOddSeries) + 4 * (p / 2), term);
        }
        StoreF(base, lc::words::kReductionScale, static_cast<float>(1.0 / (2 * M_PI)));
        StoreF(base, lc::words::kReductionStep, static_cast<float>(2 * M_PI));
        StoreF(base, lc::words::kHalf, 0.5f);
        StoreF(base, lc::words::kFieldOfViewScale, static_cast<float>(M_PI / 180));
        const float position[4] = {12.5f, -3.25f, 140.0f, 1.0f}, angles[4] = {0.375f, -1.25f, 0.0625f, 1.0f};
        for (uint32_t k = 0; k < 4; ++k) {
            StoreF(base, kCamera + lc::kPosition + 4 * k, position[k]);
            StoreF(base, kCamera + lc::kAngles + 4 * k, angles[k]);
        }
        StoreF(base, kCamera + lc::kFieldOfView, 0.87266463f);
        StoreF(base, kCamera + lc::kViewportWidth, 1280.0f);
        StoreF(base, kCamera + lc::kViewportHeight, 720.0f);
        StoreF(base, kCamera + lc::kNear, 0.5f);
        StoreF(base, kCamera + lc::kFar, 2000.0f);
    }
};

Image& TheImage() {
    static Image image;
    return image;
}

constexpr int kRounds = 5;
constexpr int64_t kCallsPerRound = 20000;

// One side: the override called kCallsPerRound times with the switch set.
struct OverrideSide {
    PPCFunc* fn;
    bool native;
    uint64_t r4, r5;
    PPCContext ctx{};

    int64_t operator()() {
        uint8_t* base = TheImage().window->base();
        FLAGS_native_cameras_storage_().set(native);
        _mm_setcsr(ctx.fp_control);
        for (int64_t i = 0; i < kCallsPerRound; ++i) {
            ctx.r1 = kStackTop;
            ctx.r3 = kCamera, ctx.r4 = r4, ctx.r5 = r5;
            fn(ctx, base);
            benchmark::ClobberMemory();
        }
        FLAGS_native_cameras_storage_().set(true);
        return kCallsPerRound;
    }
};

// The host floor's camera: the same matrices in plain floats.
struct HostCamera {
    float view[16], projection[16], view_projection[16], focal;
};

void HostProjection(float fov, float width, float height, float near_plane, float far_plane, float p[16]) {
    const float y = 1.0f / std::tan(fov * 0.5f);
    const float q = near_plane / (near_plane - far_plane);
    for (int k = 0; k < 16; ++k) p[k] = 0.0f;
    p[0] = y / (width / height), p[5] = y, p[10] = q, p[11] = 1.0f, p[14] = -far_plane * q;
}

void HostMultiply(const float a[16], const float b[16], float out[16]) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a[4 * i + k] * b[4 * k + j];
            out[4 * i + j] = sum;
        }
}

void HostUpdate(const float position[4], const float angles[4], HostCamera& camera) {
    const float cy = std::cos(-angles[1]), sy = std::sin(-angles[1]);
    const float cx = std::cos(-angles[0]), sx = std::sin(-angles[0]);
    const float cz = std::cos(-angles[2]), sz = std::sin(-angles[2]);
    const float ry[16] = {cy, 0, -sy, 0, 0, 1, 0, 0, sy, 0, cy, 0, 0, 0, 0, 1};
    const float rx[16] = {1, 0, 0, 0, 0, cx, sx, 0, 0, -sx, cx, 0, 0, 0, 0, 1};
    const float rz[16] = {cz, sz, 0, 0, -sz, cz, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float t[16], r[16];
    HostMultiply(ry, rx, t);
    HostMultiply(t, rz, r);
    for (int j = 0; j < 3; ++j)
        r[12 + j] = -(r[j] * position[0] + r[4 + j] * position[1] + r[8 + j] * position[2] + r[12 + j] * position[3]);
    for (int k = 0; k < 16; ++k) camera.view[k] = r[k];
    HostProjection(0.87266463f, 1280.0f, 720.0f, 0.5f, 2000.0f, camera.projection);
    HostMultiply(camera.view, camera.projection, camera.view_projection);
    camera.focal = 360.0f / std::tan(0.87266463f * 0.5f);
}

template <class Work>
struct HostSide {
    Work work;
    int64_t operator()() {
        for (int64_t i = 0; i < kCallsPerRound; ++i) {
            work();
            benchmark::ClobberMemory();
        }
        return kCallsPerRound;
    }
};

// Native against translated, then native against the floor, in one run.
template <class Native, class Translated, class Floor>
void MeasureThree(benchmark::State& state, Native native, Translated translated, Floor floor) {
    bench_support::PairedTimes against_translated, against_floor;
    for (auto _ : state) {
        against_translated = bench_support::RunPaired(kRounds, native, translated);
        against_floor = bench_support::RunPaired(kRounds, native, floor);
    }
    state.counters["native_ns"] = against_translated.native.median_ns;
    state.counters["translated_ns"] = against_translated.host.median_ns;
    state.counters["floor_ns"] = against_floor.host.median_ns;
    state.counters["ratio_translated"] = against_translated.RatioOfMedians();
    state.counters["ratio_floor"] = against_floor.RatioOfMedians();
}

void BM_Update(benchmark::State& state) {
    OverrideSide native{&sub_82593568, true, 0, 0}, translated{&sub_82593568, false, 0, 0};
    native.ctx.fp_control = translated.ctx.fp_control = 0x1F80;
    const float position[4] = {12.5f, -3.25f, 140.0f, 1.0f}, angles[4] = {0.375f, -1.25f, 0.0625f, 1.0f};
    HostCamera host{};
    auto floor = HostSide{[&] {
        HostUpdate(position, angles, host);
        benchmark::DoNotOptimize(host);
    }};
    MeasureThree(state, native, translated, floor);
}

void BM_SetViewportSize(benchmark::State& state) {
    OverrideSide native{&sub_82593500, true, 1280, 720}, translated{&sub_82593500, false, 1280, 720};
    native.ctx.fp_control = translated.ctx.fp_control = 0x1F80;
    float p[16];
    volatile uint32_t width = 1280, height = 720;
    auto floor = HostSide{[&] {
        HostProjection(0.87266463f, static_cast<float>(width), static_cast<float>(height), 0.5f, 2000.0f, p);
        benchmark::DoNotOptimize(p);
    }};
    MeasureThree(state, native, translated, floor);
}

// The reduction with the series of one angle: natively; translated through
// BuildProjection's translated form, which is the reduction, the series and
// the matrix's five divisions and stores; the floor sinf and cosf of the
// remainder.
void BM_ReduceAngleWithTheSeries(benchmark::State& state) {
    volatile float angle = 7.25f;
    auto native = HostSide{[&] {
        const uint8_t* base = TheImage().window->base();
        const cameras::SeriesValues series = cameras::SinCosSeries(base, cameras::ReduceAngle(base, angle));
        benchmark::DoNotOptimize(series);
    }};
    PPCContext ctx{};
    ctx.fp_control = 0x1F80;
    auto translated = HostSide{[&] {
        ctx.r1 = kStackTop;
        ctx.r3 = kCamera, ctx.r4 = kCamera + lc::kFieldOfView, ctx.r5 = kCamera + lc::kAspect;
        ctx.r6 = kCamera + lc::kFar, ctx.r7 = kCamera + lc::kNear;
        __imp__sub_825932E8(ctx, TheImage().window->base());
    }};
    auto floor = HostSide{[&] {
        const float r = std::remainder(static_cast<float>(angle), static_cast<float>(2 * M_PI));
        float s = std::sin(r), c = std::cos(r);
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(c);
    }};
    MeasureThree(state, native, translated, floor);
}

// The projection like for like: cameras::BuildProjection against the
// translated __imp__sub_825932E8 on the same camera and operands (the
// camera's own words), the floor the same matrix in host floats.
void BM_BuildProjection(benchmark::State& state) {
    auto native = HostSide{[&] {
        cameras::BuildProjection(TheImage().window->base(), kCamera, kCamera + lc::kFieldOfView, kCamera + lc::kAspect,
                                 kCamera + lc::kFar, kCamera + lc::kNear);
    }};
    PPCContext ctx{};
    ctx.fp_control = 0x1F80;
    auto translated = HostSide{[&] {
        ctx.r1 = kStackTop;
        ctx.r3 = kCamera, ctx.r4 = kCamera + lc::kFieldOfView, ctx.r5 = kCamera + lc::kAspect;
        ctx.r6 = kCamera + lc::kFar, ctx.r7 = kCamera + lc::kNear;
        __imp__sub_825932E8(ctx, TheImage().window->base());
    }};
    float p[16];
    volatile float fov = 0.87266463f;
    auto floor = HostSide{[&] {
        HostProjection(fov, 1280.0f, 720.0f, 0.5f, 2000.0f, p);
        benchmark::DoNotOptimize(p);
    }};
    MeasureThree(state, native, translated, floor);
}

// One camera pass of a recording world (support/camera_recording.h),
// constructed and given a view. Pass 0's update records its viewport into
// the world's list, whose words are put back before each call so that it
// never fills.
class PassImage {
public:
    explicit PassImage(uint32_t n) : pass_(camera_pass::Pass(n)) {
        const test_support::GuestImage& image = world_.image();
        image.PlaceInLookupTable(library_camera::fn::kSetViewportSize, &sub_82593500);
        image.PlaceInLookupTable(library_camera::fn::kSetFieldOfView, &sub_82593278);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = pass_;
        sub_82593908(ctx, image.base());  // Camera::Camera
        const float eye[4] = {12.5f, 3.25f, -40.0f, 1.0f}, target[4] = {0.5f, 1.0f, 30.0f, 1.0f};
        const float up[4] = {0.0f, 1.0f, 0.0f, 0.0f};
        for (uint32_t k = 0; k < 4; ++k) {
            image.Write<float>(pass_ + camera_pass::kEye + 4 * k, eye[k]);
            image.Write<float>(pass_ + camera_pass::kTarget + 4 * k, target[k]);
            image.Write<float>(pass_ + camera_pass::kUp + 4 * k, up[k]);
        }
        image.Write<float>(pass_ + camera_pass::kRoll, 0.125f);
        image.Write<int32_t>(pass_ + camera_pass::kViewportWidth, 1280);
        image.Write<int32_t>(pass_ + camera_pass::kViewportHeight, 720);
        image.Write<uint32_t>(pass_ + camera_pass::kNumber, n);
        for (uint32_t k = 0; k < kListWords; ++k) list_[k] = image.Read<uint32_t>(world_.list() + 4 * k);
    }
    void Update() {
        uint8_t* base = world_.base();
        for (uint32_t k = 0; k < kListWords; ++k) guest::store_be<uint32_t>(base, world_.list() + 4 * k, list_[k]);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = pass_;
        sub_820A3978(ctx, base);  // frame pacing's override
    }

private:
    static constexpr uint32_t kListWords = command_list::kRecordSize / 4;
    test_support::camera::RecordingWorld world_;
    uint32_t pass_;
    uint32_t list_[kListWords];
};

struct PassSide {
    PassImage* pass;
    bool native;
    int64_t operator()() {
        FLAGS_native_cameras_storage_().set(native);
        for (int64_t i = 0; i < kCallsPerRound; ++i) {
            pass->Update();
            benchmark::ClobberMemory();
        }
        FLAGS_native_cameras_storage_().set(true);
        return kCallsPerRound;
    }
};

void HostLookAt(const float eye[3], const float target[3], float view[16]) {
    float d[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    const float l = 1.0f / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (float& c : d) c *= l;
    float r[3] = {d[2], 0.0f, -d[0]};
    const float m = 1.0f / std::sqrt(r[0] * r[0] + r[2] * r[2]);
    for (float& c : r) c *= m;
    const float v[3] = {d[1] * r[2] - d[2] * r[1], d[2] * r[0] - d[0] * r[2], d[0] * r[1] - d[1] * r[0]};
    const float rows[16] = {r[0], v[0], d[0], 0, r[1], v[1], d[1], 0, r[2], v[2], d[2], 0,
                            -(eye[0] * r[0] + eye[1] * r[1] + eye[2] * r[2]),
                            -(eye[0] * v[0] + eye[1] * v[1] + eye[2] * v[2]),
                            -(eye[0] * d[0] + eye[1] * d[1] + eye[2] * d[2]), 1};
    for (int k = 0; k < 16; ++k) view[k] = rows[k];
}

void BM_CameraPassUpdate(benchmark::State& state) {
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    PassImage pass(n);
    PassSide native{&pass, true}, translated{&pass, false};
    HostCamera host{};
    volatile float eye_x = 12.5f;
    auto floor = HostSide{[&] {
        HostProjection(0.87266463f, 1280.0f, 720.0f, 0.5f, 2000.0f, host.projection);
        if (n != 12) {
            const float eye[3] = {eye_x, 3.25f, -40.0f}, target[3] = {0.5f, 1.0f, 30.0f};
            HostLookAt(eye, target, host.view);
            HostMultiply(host.view, host.projection, host.view_projection);
        }
        benchmark::DoNotOptimize(host);
    }};
    MeasureThree(state, native, translated, floor);
}

// --- the pass loops ------------------------------------------------------------

constexpr int64_t kFramesPerRound = 2000;

// A recording world with the given passes enabled (each numbered as its
// place in the array), the list's words kept to be put back every frame.
class LoopsWorld {
public:
    explicit LoopsWorld(std::initializer_list<uint32_t> enabled) {
        for (uint32_t n = 0; n < camera_pass::kCount; ++n) {
            world_.SetPassWord(n, camera_pass::kEnabled, 0);
            world_.SetPassWord(n, camera_pass::kNumber, n);
        }
        for (uint32_t n : enabled) world_.SetPassWord(n, camera_pass::kEnabled, 1);
        for (uint32_t k = 0; k < kListWords; ++k) list_[k] = world_.image().Read<uint32_t>(world_.list() + 4 * k);
    }

    void Frame() {
        uint8_t* base = world_.base();
        for (uint32_t k = 0; k < kListWords; ++k) guest::store_be<uint32_t>(base, world_.list() + 4 * k, list_[k]);
        guest::store_be<uint32_t>(base, command_list::kOpenChunkCount, 0);
        PPCContext ctx = world_.Context();
        sub_8209F8A0(ctx, base);  // CameraPasses::RecordBegins
        sub_8209F900(ctx, base);  // CameraPasses::RecordEnds
    }

private:
    static constexpr uint32_t kListWords = command_list::kRecordSize / 4;
    test_support::camera::RecordingWorld world_;
    uint32_t list_[kListWords];
};

struct LoopsSide {
    LoopsWorld* world;
    bool native, diagnostics;
    int64_t operator()() {
        FLAGS_native_cameras_storage_().set(native);
        FLAGS_log_slot_callers_storage_().set(diagnostics);
        for (int64_t i = 0; i < kFramesPerRound; ++i) {
            world->Frame();
            benchmark::ClobberMemory();
        }
        FLAGS_log_slot_callers_storage_().set(false);
        FLAGS_native_cameras_storage_().set(true);
        return kFramesPerRound;
    }
    // The host allocations of one frame after one of warming up.
    double AllocationsPerFrame() {
        FLAGS_native_cameras_storage_().set(native);
        FLAGS_log_slot_callers_storage_().set(diagnostics);
        world->Frame();
        constexpr int kFrames = 16;
        const uint64_t before = bench_support::HostAllocations();
        for (int i = 0; i < kFrames; ++i) world->Frame();
        const uint64_t made = bench_support::HostAllocations() - before;
        FLAGS_log_slot_callers_storage_().set(false);
        FLAGS_native_cameras_storage_().set(true);
        return static_cast<double>(made) / kFrames;
    }
};

// Native against translated, then native against native under the
// diagnostics (which hands every pass to the translated recorders), per
// frame.
void BM_PassLoops(benchmark::State& state) {
    LoopsWorld world = state.range(0) == 0 ? LoopsWorld({0, 3, 4, 10, 11, 12, 19, 20})
                                           : LoopsWorld({1, 2, 4, 13, 14, 15, 16, 17, 18, 20});
    LoopsSide native{&world, true, false}, translated{&world, false, false}, diagnostics{&world, true, true};
    bench_support::PairedTimes against_translated, against_diagnostics;
    for (auto _ : state) {
        against_translated = bench_support::RunPaired(kRounds, native, translated);
        against_diagnostics = bench_support::RunPaired(kRounds, native, diagnostics);
    }
    state.counters["native_ns"] = against_translated.native.median_ns;
    state.counters["translated_ns"] = against_translated.host.median_ns;
    state.counters["diagnostics_ns"] = against_diagnostics.host.median_ns;
    state.counters["ratio_translated"] = against_translated.RatioOfMedians();
    state.counters["native_allocs_per_frame"] = native.AllocationsPerFrame();
    state.counters["translated_allocs_per_frame"] = translated.AllocationsPerFrame();
    state.counters["diagnostics_allocs_per_frame"] = diagnostics.AllocationsPerFrame();
}

// --- the viewports -------------------------------------------------------------

constexpr uint32_t kViewportTable = 0x46000000u, kViewport0 = 0x46001000u, kViewport1 = 0x46002000u;

// A recording world with two viewports of seeded values in the table.
class ViewportWorld {
public:
    ViewportWorld() {
        const test_support::GuestImage& image = world_.image();
        image.Write<uint32_t>(viewport::kTableWord, kViewportTable);
        image.Write<uint32_t>(kViewportTable + viewport::TableEntry(0), kViewport0);
        image.Write<uint32_t>(kViewportTable + viewport::TableEntry(1), kViewport1);
        image.Write<uint32_t>(kViewportTable + viewport::TableEntry(2), 0);
        uint32_t seed = 12345;
        for (uint32_t v : {kViewport0, kViewport1}) {
            for (uint32_t at = 0; at < viewport::kRecordSize; at += 4) {
                seed = seed * 1664525u + 1013904223u;
                image.Write<float>(v + at, static_cast<float>(seed >> 8) / 16777216.0f * 600.0f - 300.0f);
            }
            image.Write<float>(v + viewport::kOverheadScale, 480.0f);
            image.Write<uint32_t>(v + viewport::kViewKind, 0);
        }
        image.PlaceInLookupTable(library_camera::fn::kSetViewportSize, &sub_82593500);
        image.PlaceInLookupTable(library_camera::fn::kSetFieldOfView, &sub_82593278);
        PPCContext ctx = world_.Context(camera_pass::Pass(4));
        sub_82593908(ctx, world_.base());  // Camera::Camera
        world_.SetPassWord(4, camera_pass::kNumber, 4);
        image.Write<int32_t>(camera_pass::Pass(4) + camera_pass::kViewportHeight, 720);
        image.Write<int32_t>(camera_pass::Pass(4) + camera_pass::kViewportWidth, 1280);
    }
    void UpdateEntries() {
        PPCContext ctx = world_.Context(kViewport0);
        sub_820AA550(ctx, world_.base());  // Viewport::UpdateEntries
    }
    void FromViewport() {
        PPCContext ctx = world_.Context(camera_pass::Pass(4), 0, 0);
        sub_820AA4A8(ctx, world_.base());  // CameraPass::FromViewport
    }

private:
    test_support::camera::RecordingWorld world_;
};

template <void (ViewportWorld::*Call)()>
struct ViewportSide {
    ViewportWorld* world;
    bool native;
    int64_t operator()() {
        FLAGS_native_cameras_storage_().set(native);
        for (int64_t i = 0; i < kCallsPerRound; ++i) {
            (world->*Call)();
            benchmark::ClobberMemory();
        }
        FLAGS_native_cameras_storage_().set(true);
        return kCallsPerRound;
    }
    double AllocationsPerCall() {
        FLAGS_native_cameras_storage_().set(native);
        (world->*Call)();
        constexpr int kCalls = 16;
        const uint64_t before = bench_support::HostAllocations();
        for (int i = 0; i < kCalls; ++i) (world->*Call)();
        const uint64_t made = bench_support::HostAllocations() - before;
        FLAGS_native_cameras_storage_().set(true);
        return static_cast<double>(made) / kCalls;
    }
};

template <void (ViewportWorld::*Call)()>
void MeasureViewportCall(benchmark::State& state) {
    ViewportWorld world;
    ViewportSide<Call> native{&world, true}, translated{&world, false};
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, native, translated);
    state.counters["native_ns"] = times.native.median_ns;
    state.counters["translated_ns"] = times.host.median_ns;
    state.counters["ratio_translated"] = times.RatioOfMedians();
    state.counters["native_allocs_per_call"] = native.AllocationsPerCall();
    state.counters["translated_allocs_per_call"] = translated.AllocationsPerCall();
}

void BM_ViewportUpdateEntries(benchmark::State& state) { MeasureViewportCall<&ViewportWorld::UpdateEntries>(state); }
void BM_CameraPassFromViewport(benchmark::State& state) { MeasureViewportCall<&ViewportWorld::FromViewport>(state); }

BENCHMARK(BM_Update)->Iterations(1)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_CameraPassUpdate)->ArgName("pass")->Arg(0)->Arg(12)->Iterations(1)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_SetViewportSize)->Iterations(1)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_BuildProjection)->Iterations(1)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_ReduceAngleWithTheSeries)->Iterations(1)->Unit(benchmark::kNanosecond);
// 0: the race's single view, 1: its split screen.
BENCHMARK(BM_PassLoops)->ArgName("split")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_ViewportUpdateEntries)->Iterations(1)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_CameraPassFromViewport)->Iterations(1)->Unit(benchmark::kNanosecond);

}  // namespace
