// The race cameras' per-tick work in one run (bench_support::MeasurePair;
// "native" in the counters is the translated code, "host" a host float
// reference), each as a share of the 33.3 ms logic tick.
//
// CamerasTick/0, /1, /2: one logic tick of the cameras task
// (RaceCameras::Update through the frame pacing's override, as the logic
// pass runs it) with the chase, fixed or car-sized view active, on the
// cameras suite's world (the race image, the viewports, a car turning a
// little every tick; the player's car input idle, so no view changes), each
// against the same host float reference of the chase view's arithmetic on
// host arrays: the follow step (the car's axis before
// and now, the smoothing weight, the blended and normalised quaternion, the
// rotated eye offset, the car's frame moved to its mid-point, the eye and
// the target), the speed shake (two draws of the title's generator, the
// target moved along the view's right and up axes) and the dolly (the
// accumulator's step and clamps, the eye moved along the view).
//
// StageViewTick/0 and /1: one logic tick of the cameras task with the stage
// view (mode 3) active, showing a car (its shown ticks kept below the last,
// so that it is shown on every tick) or swinging round the followed car (the
// ticks since the swing began cycling over the swing's course), the car
// moving every tick; each against a host float reference of the same pose
// arithmetic: the car's matrix from its orientation and place, the eye and
// target offsets placed by it and the two vectors copied (a car shown), or
// t, the three weights, the eye offset on the curve and both points placed
// by the matrix (the swing).
//
// DirectorTick: one logic tick of the cameras task with the director (mode
// 5) active: CameraSequence::Tick playing one shot on the followed car with
// four fade events (two starting their overlay fades within each 60-frame
// stretch, all four counting), the shot's frame and the events' frames
// cycling over 60 frames, the car moving every tick. The director's
// activation is not built yet, so the sequence is laid by hand; the camera
// animation's sample stands in as a body answering a pose that moves with
// the frame, and the animation's length keeps the shot playing. Against a
// host float reference of the same pose arithmetic: the sampled pose's z
// scaled and x and z exchanged, eye and target placed by the car's matrix,
// the roll scaled, the four events' starts and counts.
#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "debug/draw_steps.h"
#include "guest/byte_order.h"
#include "qel_pch.h"
#include "race_cameras/race_cameras_world.h"
#include "records/camera_animations.h"
#include "records/exit_list.h"
#include "records/race_cameras.h"
#include "support/guest_image.h"
#include "support/paired.h"

namespace {

namespace rc = race_cameras;
namespace sv = race_cameras::stage_view;
namespace sl = small_lists;
namespace sq = race_cameras::sequence;
namespace shot = race_cameras::shot;
namespace fade = race_cameras::fade;
namespace ch = race_cameras::chase;
namespace cw = race_cameras::chase::words;
using race_cameras_test::RaceCamerasWorld;
using race_cameras_test::VehicleState;

constexpr int kRounds = 7;
constexpr int64_t kTicksPerRound = 2000;
constexpr double kTickBudgetNs = 1e9 / 30.0;  // one logic tick, 33.3 ms
constexpr uint32_t kStack = test_support::kStackTop - 0x100;

constexpr uint32_t kObject = race_cameras_test::kTask + rc::kChaseView;
constexpr uint32_t kViewport = race_cameras_test::kViewports[0];

// The car of tick i: turning about y a little more each tick, its speed
// going up and down around 80 km/h.
VehicleState CarOf(int64_t tick) {
    VehicleState car = race_cameras_test::DefaultVehicle(0);
    const float angle = 0.01f * static_cast<float>(tick % 600);
    car.quaternion[0] = 0.0f;
    car.quaternion[1] = std::sin(angle / 2);
    car.quaternion[2] = 0.0f;
    car.quaternion[3] = std::cos(angle / 2);
    car.speed = 22.0f + static_cast<float>(tick % 7) * 0.5f;
    return car;
}

// The world with view mode `mode` (0, 1 or 2) activated on viewport 0 for
// car 0 and current: the view's update in slot 0 of its class table, the
// task's current mode and viewport 0's request both the mode.
struct CamerasWorld {
    RaceCamerasWorld world{test_support::physics::ConstantSet::kPlausible};
    explicit CamerasWorld(uint32_t mode) {
        exit_list::ResetForTesting();
        for (uint32_t at : {ch::kGuard, ch::kDolly, ch::kLastSpeed, ch::kShakeGuard}) world.Write<uint32_t>(at, 0);
        world.Write<uint32_t>(kObject + ch::kPitchPreset, 2);
        world.Write<uint32_t>(kObject + ch::kLookBack, 0);
        world.Write<float>(kViewport + rc::view::kNearDenominator, 1.0f);
        world.Write<float>(kViewport + rc::view::kNearNumerator, 0.5f);
        world.PointSlot(rc::class_table::kChase, rc::class_table::kUpdateSlot, rc::fn::kChaseUpdate, &sub_82154808);
        world.PointSlot(rc::class_table::kFixed, rc::class_table::kUpdateSlot, rc::fn::kFixedUpdate, &sub_82153A50);
        world.PointSlot(rc::class_table::kCarSized, rc::class_table::kUpdateSlot, rc::fn::kCarSizedUpdate,
                        &sub_82153E58);
        PPCFunc* const activations[3] = {&sub_82154548, &sub_82154A48, &sub_82154D38};
        const uint32_t object = race_cameras_test::kTask + rc::kModes[mode].object;
        PPCContext ctx = test_support::MakeContext(kStack);
        ctx.r3 = object;
        ctx.r4 = kViewport;
        ctx.r5 = race_cameras_test::kVehicles[0];
        activations[mode](ctx, world.base());
        // The task's words: the player in slot 0 with an idle car input, no
        // trackside view in the cycle, the mode current and requested.
        world.Write<uint32_t>(race_cameras_test::kTask + rc::kPlayerSlot, 0);
        const uint32_t input = world.Read<uint32_t>(rc::global::kCarInputTable);
        for (uint32_t k = 0; k < rc::car_input::kSize; k += 4) world.Write<uint32_t>(input + k, 0);
        world.Write<uint32_t>(world.Read<uint32_t>(rc::global::kRaceData) + rc::race::kStageFlags, 0);
        world.Write<uint32_t>(race_cameras_test::kTask + rc::kCurrentMode, mode);
        world.Write<uint32_t>(kViewport + rc::view::kRequestedMode, mode);
        world.Write<uint32_t>(race_cameras_test::kTask + rc::kActive0, object);
        world.Write<uint32_t>(race_cameras_test::kTask + rc::kActive1, 0);
        world.SetSplitScreen(false);
    }
};

// The translated tick: the car moved (and the world's phase held, where it
// has one), then the cameras task's update.
template <class World>
struct Translated {
    World& w;
    int64_t tick = 0;
    int64_t operator()() {
        uint8_t* base = w.world.base();
        PPCContext ctx = test_support::MakeContext(kStack);
        for (int64_t i = 0; i < kTicksPerRound; ++i, ++tick) {
            w.world.WriteVehicle(0, CarOf(tick));
            if constexpr (requires { w.Hold(tick); }) w.Hold(tick);
            ctx.r1 = kStack;
            ctx.r3 = race_cameras_test::kTask;
            sub_821594B8(ctx, base);  // RaceCameras::Update
            benchmark::ClobberMemory();
        }
        return kTicksPerRound;
    }
};

// The chase view's arithmetic in host floats.
using V = std::array<float, 3>;
using Q = std::array<float, 4>;
using M = std::array<float, 9>;  // the rotation part, row-major

V Add(V a, V b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
V Sub(V a, V b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V Scale(V a, float s) { return {a[0] * s, a[1] * s, a[2] * s}; }
float Dot(V a, V b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V Cross(V a, V b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
V Unit(V a) {
    const float d = Dot(a, a);
    return d == 0.0f ? a : Scale(a, 1.0f / std::sqrt(d));
}
M Rotation(Q q) {
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    const float s = 2.0f / (x * x + y * y + z * z + w * w);
    return {1 - (y * y + z * z) * s, (x * y + w * z) * s,     (x * z - w * y) * s,
            (x * y - w * z) * s,     1 - (z * z + x * x) * s, (y * z + w * x) * s,
            (x * z + w * y) * s,     (y * z - w * x) * s,     1 - (x * x + y * y) * s};
}
V Times(V v, const M& m) {
    return {v[0] * m[0] + v[1] * m[3] + v[2] * m[6], v[0] * m[1] + v[1] * m[4] + v[2] * m[7],
            v[0] * m[2] + v[1] * m[5] + v[2] * m[8]};
}
V Rotate(Q q, V v) {
    const V u = {q[0], q[1], q[2]};
    const float w = q[3];
    return Add(Add(Scale(v, w * w - Dot(u, u)), Scale(u, 2.0f * Dot(u, v))), Scale(Cross(u, v), 2.0f * w));
}

struct Reference {
    CamerasWorld& w;
    int64_t tick = 0;
    // The view's state as its activation left it.
    Q previous{0, 0, 0, 1};
    M previous_matrix = Rotation({0, 0, 0, 1});
    V eye{}, target{};
    float acc = 0, last_speed = 0;
    uint32_t seed = 0x1234567u;
    V pivot{}, eye_offset{}, target_offset{};

    explicit Reference(CamerasWorld& world) : w(world) {
        uint8_t* base = w.world.base();
        auto v3 = [&](uint32_t at) {
            return V{guest::load_be<float>(base, at), guest::load_be<float>(base, at + 4),
                     guest::load_be<float>(base, at + 8)};
        };
        pivot = v3(kViewport + rc::view::kVector1664);
        eye_offset = v3(kViewport + rc::view::kVector1680);
        target_offset = v3(kViewport + rc::view::kVector1696);
    }

    int64_t operator()() {
        uint8_t* base = w.world.base();
        auto K = [&](uint32_t word) { return guest::load_be<float>(base, word); };
        const float k = K(cw::kFollowRate);
        for (int64_t i = 0; i < kTicksPerRound; ++i, ++tick) {
            const VehicleState car = CarOf(tick);
            // Follow.
            const Q current = {car.quaternion[0], car.quaternion[1], car.quaternion[2], car.quaternion[3]};
            const M matrix = Rotation(current);
            const V before = {previous_matrix[0], previous_matrix[1], previous_matrix[2]};
            const V now = {matrix[0], matrix[1], matrix[2]};
            const float d = Dot(before, now);
            float t = (d < 0.0f ? K(cw::kTurnedWeight) : 1.0f) * k;
            t = std::min(t, K(cw::kFollowLimit));
            Q q;
            for (int c = 0; c < 4; ++c) q[c] = (1.0f - t) * previous[c] + t * current[c];
            const float n = 1.0f / std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
            for (float& c : q) c *= n;
            const V mid = Scale(Add(V{car.wheel_a[0], car.wheel_a[1], car.wheel_a[2]},
                                    V{car.wheel_b[0], car.wheel_b[1], car.wheel_b[2]}),
                                0.5f);
            const V o = Rotate(q, Sub(eye_offset, pivot));
            eye = Add(Add(Times(pivot, matrix), mid), o);
            target = Add(Times(target_offset, matrix), mid);
            previous = q;
            previous_matrix = matrix;
            // Shake.
            const float v = car.speed * K(0x820029E0u);
            float amount = std::clamp((v - K(cw::kShakeSpeed)) * K(cw::kShakeSpeedScale), 0.0f, 1.0f);
            float draws[2];
            for (float& draw : draws) {
                seed = seed * 1103515245u + 12345u;
                draw = K(cw::kShakeScale) * static_cast<float>(((seed >> 16) & 0x7FFFu) % 100);
            }
            V f = Sub(target, eye);
            const V right = Unit(Cross(f, {0, 1, 0}));
            const V up = Unit(Cross(right, f));
            target = Add(Add(target, Scale(right, draws[0] * amount)), Scale(up, draws[1] * amount));
            // Dolly.
            const float delta = v - last_speed;
            last_speed = v;
            float g = delta < K(cw::kDollySlowing)  ? acc + K(cw::kDollyStep)
                      : delta > K(cw::kFollowLimit) ? acc - K(cw::kDollyStep)
                                                    : acc;
            const float step = std::clamp(g * K(cw::kDollySlowing), K(cw::kDollyStepLow), K(cw::kDollyStepHigh));
            acc = std::clamp(step + g, K(cw::kDollyLow), K(cw::kDollyHigh));
            f = Unit(Sub(target, eye));
            eye = Add(eye, Scale(f, acc));
            benchmark::DoNotOptimize(eye);
            benchmark::DoNotOptimize(target);
            benchmark::ClobberMemory();
        }
        return kTicksPerRound;
    }
};

// The reference reads the chase view's offsets; in the other modes it runs
// on a chase world of its own.
void CamerasTick(benchmark::State& state) {
    const auto mode = static_cast<uint32_t>(state.range(0));
    CamerasWorld world(mode);
    CamerasWorld chase(rc::mode::kChase);
    Translated<CamerasWorld> translated{world};
    Reference reference{chase};
    // The work is the view's: the eye viewport 0 is drawn from moves.
    const uint32_t eye_before = world.world.Read<uint32_t>(kViewport + rc::view::kEye);
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, translated, reference);
    bench_support::Report(state, times);
    state.counters["eye_moved"] = world.world.Read<uint32_t>(kViewport + rc::view::kEye) != eye_before ? 1 : 0;
    state.counters["mode_kept"] = world.world.Read<uint32_t>(race_cameras_test::kTask + rc::kCurrentMode) == mode;
    state.counters["native_tick_share"] = times.native.median_ns / kTickBudgetNs;
    state.counters["host_tick_share"] = times.host.median_ns / kTickBudgetNs;
}

// ---------------------------------------------------------------------------
// The stage view.

constexpr uint32_t kStageObject = race_cameras_test::kTask + rc::kStageView;
constexpr uint32_t kCarTemporary = 0x4A600000u;
constexpr int32_t kSwingTicks = 60;

enum class StagePhase { kCarShown = 0, kSwing = 1 };

// Mode 3 activated by hand (the activation's stage walk is the tests'): the
// object reset by its constructor, car 0 made into the one listed car (its
// view block written by MakeCar) and followed, the mode current.
struct StageWorld {
    RaceCamerasWorld world{test_support::physics::ConstantSet::kPlausible};
    StagePhase phase;
    explicit StageWorld(StagePhase p) : phase(p) {
        world.Write<uint32_t>(sv::kGuard, 0);
        world.Write<uint32_t>(sv::kOverlayAlpha, 0);
        // The words the shared set leaves out: the eye's base, the swing's
        // rate (a 60-tick swing) and the angle.
        world.Write<float>(sv::words::kEyeBase, 0.5f);
        world.Write<float>(sv::words::kSwingRate, 1.0f / 60.0f);
        world.Write<double>(sv::words::kAngle, 0.35);
        world.PointSlot(rc::class_table::kStageView, rc::class_table::kUpdateSlot, rc::fn::kStageViewUpdate,
                        &sub_82155E58);
        uint8_t* base = world.base();
        PPCContext ctx = test_support::MakeContext(kStack);
        ctx.r3 = kStageObject;
        sub_82155D90(ctx, base);  // StageView::StageView
        world.Write<uint32_t>(kStageObject + rc::object::kVehicle, race_cameras_test::kVehicles[0]);
        world.Write<uint32_t>(kStageObject + rc::object::kViewport, kViewport);
        world.Write<uint32_t>(kStageObject + sv::kState, p == StagePhase::kCarShown ? sv::kShowing : sv::kSwinging);
        ctx = test_support::MakeContext(kStack);
        ctx.r3 = kCarTemporary;
        ctx.r4 = kViewport;
        ctx.r5 = race_cameras_test::kVehicles[0];
        sub_82154108(ctx, base);  // StageView::MakeCar
        ctx = test_support::MakeContext(kStack);
        ctx.r3 = kStageObject + sv::kCars;
        ctx.r4 = kCarTemporary;
        ctx.r5 = 0;
        sub_82154458(ctx, base);  // CarList::Insert
        world.Write<uint32_t>(sv::kSwingStart, 0);
        world.Write<uint32_t>(race_cameras_test::kTask + rc::kPlayerSlot, 0);
        const uint32_t input = world.Read<uint32_t>(rc::global::kCarInputTable);
        for (uint32_t k = 0; k < rc::car_input::kSize; k += 4) world.Write<uint32_t>(input + k, 0);
        world.Write<uint32_t>(world.Read<uint32_t>(rc::global::kRaceData) + rc::race::kStageFlags, 0);
        world.Write<uint32_t>(race_cameras_test::kTask + rc::kCurrentMode, rc::mode::kStageView);
        world.Write<uint32_t>(kViewport + rc::view::kRequestedMode, rc::mode::kStageView);
        world.Write<uint32_t>(race_cameras_test::kTask + rc::kActive0, kStageObject);
        world.Write<uint32_t>(race_cameras_test::kTask + rc::kActive1, 0);
        world.SetSplitScreen(false);
    }
    // Keeps the phase: a car shown below its last tick, or the swing at n.
    void Hold(int64_t tick) const {
        if (phase == StagePhase::kCarShown) {
            world.Write<uint32_t>(kStageObject + sv::kCarPayloads + rc::stage_car::kTicks,
                                  static_cast<uint32_t>(tick % sv::kShowTicks));
        } else {
            world.Write<uint32_t>(kStageObject + sv::kState, sv::kSwinging);
            world.Write<uint32_t>(kStageObject + sv::kTicks, static_cast<uint32_t>(tick % kSwingTicks));
        }
    }
};

using V4 = std::array<float, 4>;
using M4 = std::array<float, 16>;
V4 Place(const V4& v, const M4& m) {
    V4 out;
    for (int j = 0; j < 4; ++j) out[j] = v[0] * m[j] + v[1] * m[4 + j] + v[2] * m[8 + j] + v[3] * m[12 + j];
    return out;
}

// The car's matrix as the title keeps it: its orientation's rows, then its
// position.
M4 CarMatrix(const VehicleState& car) {
    const M r = Rotation({car.quaternion[0], car.quaternion[1], car.quaternion[2], car.quaternion[3]});
    return {r[0], r[1], r[2], 0, r[3], r[4], r[5], 0, r[6], r[7], r[8], 0,
            car.position[0], car.position[1], car.position[2], 1};
}

struct StageReference {
    StageWorld& w;
    int64_t tick = 0;
    V4 eye_offset{}, target_offset{}, up{}, fourth{};
    float sizes[3]{}, sine = 0, cosine = 0;

    explicit StageReference(StageWorld& world) : w(world) {
        uint8_t* base = w.world.base();
        auto v4 = [&](uint32_t at) {
            return V4{guest::load_be<float>(base, at), guest::load_be<float>(base, at + 4),
                      guest::load_be<float>(base, at + 8), guest::load_be<float>(base, at + 12)};
        };
        eye_offset = v4(kViewport + rc::view::kVector1680);
        target_offset = v4(kViewport + rc::view::kVector1696);
        up = v4(kViewport + rc::view::kVector1712);
        fourth = v4(kViewport + rc::view::kVector1744);
        const uint32_t record = w.world.CarRecord(0);
        sizes[0] = static_cast<float>(guest::load_be<uint32_t>(base, record + rc::vehicle::kCarWidth));
        sizes[1] = static_cast<float>(guest::load_be<uint32_t>(base, record + rc::vehicle::kCarHeight));
        sizes[2] = static_cast<float>(guest::load_be<uint32_t>(base, record + rc::vehicle::kCarLength));
        const double angle = guest::load_be<double>(base, sv::words::kAngle);
        sine = static_cast<float>(std::sin(angle));
        cosine = static_cast<float>(std::cos(angle));
    }

    int64_t operator()() {
        uint8_t* base = w.world.base();
        auto K = [&](uint32_t word) { return guest::load_be<float>(base, word); };
        V4 shown_up{}, shown_fourth{};
        for (int64_t i = 0; i < kTicksPerRound; ++i, ++tick) {
            const VehicleState car = CarOf(tick);
            const M4 m = CarMatrix(car);
            V4 eye, target;
            if (w.phase == StagePhase::kCarShown) {
                eye = Place(eye_offset, m);
                target = Place(target_offset, m);
                shown_up = up;
                shown_fourth = fourth;
            } else {
                const float s = K(sv::words::kCarScale);
                const float t =
                    std::clamp(K(sv::words::kSwingRate) * static_cast<float>(tick % kSwingTicks), 0.0f, 1.0f);
                const float x = sizes[0] * s + K(sv::words::kEyeBase);
                const float z = sizes[2] * s + K(sv::words::kSwingBack);
                const float h = s * sizes[1];
                const float big_y = sine * x + h, big_x = cosine * x;
                const float u = 1.0f - t, w0 = u * u, w1 = K(sv::words::kTwo) * (u * t), w2 = t * t;
                const V4 v = {w0 * big_x - big_x * w2 - big_x * w1, (w1 + w2 + w0) * big_y, -z * w1 - w0 * z, 1.0f};
                eye = Place(v, m);
                target = Place({0.0f, h, 0.0f, 1.0f}, m);
            }
            benchmark::DoNotOptimize(eye);
            benchmark::DoNotOptimize(target);
            benchmark::DoNotOptimize(shown_up);
            benchmark::DoNotOptimize(shown_fourth);
            benchmark::ClobberMemory();
        }
        return kTicksPerRound;
    }
};

void StageViewTick(benchmark::State& state) {
    const auto phase = static_cast<StagePhase>(state.range(0));
    StageWorld world(phase);
    StageWorld reference_world(phase);
    Translated<StageWorld> translated{world};
    StageReference reference{reference_world};
    const uint32_t eye_before = world.world.Read<uint32_t>(kViewport + rc::view::kEye);
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, translated, reference);
    bench_support::Report(state, times);
    state.counters["eye_moved"] = world.world.Read<uint32_t>(kViewport + rc::view::kEye) != eye_before ? 1 : 0;
    state.counters["phase_kept"] = world.world.Read<uint32_t>(kStageObject + sv::kState) ==
                                   (phase == StagePhase::kCarShown ? sv::kShowing : sv::kSwinging);
    state.counters["native_tick_share"] = times.native.median_ns / kTickBudgetNs;
    state.counters["host_tick_share"] = times.host.median_ns / kTickBudgetNs;
}

// ---------------------------------------------------------------------------
// The director.

constexpr uint32_t kSequence = race_cameras_test::kTask + rc::kDirector;
constexpr uint32_t kShot = kSequence + sq::kShotPayloads;  // slot 0
constexpr uint32_t kCameraSample = 0x82150960u;            // CameraAnims::Sample
constexpr uint32_t kCameraLength = 0x82150A98u;            // CameraAnims::Length
constexpr int64_t kShotFrames = 60;
constexpr uint32_t kFadeWords[4][8] = {
    {5, 20, fade::kSet, 255, 255, 255, 0, 0},
    {10, 40, fade::kToColour, 0, 0, 0, 0, 0},
    {30, 45, fade::kSet, 255, 255, 255, 0, 0},
    {50, 58, fade::kToColour, 0, 0, 0, 0, 0},
};

// The pose the stand-in answers for frame f: target, eye, roll, zoom.
struct ShotPose {
    V4 target, eye;
    float roll, zoom;
};
ShotPose PoseAt(uint32_t frame) {
    const float f = static_cast<float>(frame);
    return {{0.25f * f, 1.0f, 4.0f - 0.05f * f, 1.0f},
            {-3.0f + 0.1f * f, 2.0f + 0.01f * f, -6.0f, 1.0f},
            0.002f * f,
            1.25f + 0.001f * f};
}

// An empty 16-node list with `n` nodes used in order.
void LayList(const test_support::GuestImage& image, uint32_t list, uint32_t n) {
    for (uint32_t i = 0; i < 16; ++i) {
        const bool used = i < n;
        const uint32_t next = used ? (i + 1 < n ? i + 1 : 0xFFFFu) : (i + 1 < 16 ? i + 1 : 0xFFFFu);
        image.Write<uint16_t>(list + 4 * i, static_cast<uint16_t>(next));
        image.Write<uint16_t>(list + 4 * i + 2, static_cast<uint16_t>(i));
    }
    image.Write<uint16_t>(list + sl::list16::kFreeHead, static_cast<uint16_t>(n < 16 ? n : 0xFFFFu));
    image.Write<uint16_t>(list + sl::list16::kFreeHead + 2, 0xFFFFu);
    image.Write<uint16_t>(list + sl::list16::kUsedHead, static_cast<uint16_t>(n > 0 ? 0 : 0xFFFFu));
    image.Write<uint16_t>(list + sl::list16::kUsedHead + 2, 0xFFFFu);
    image.Write<uint16_t>(list + sl::list16::kCount, static_cast<uint16_t>(n));
}

struct DirectorWorld {
    RaceCamerasWorld world{test_support::physics::ConstantSet::kPlausible};
    DirectorWorld() {
        world.PointSlot(rc::class_table::kDirector, rc::class_table::kUpdateSlot, rc::fn::kSequenceTick, &sub_821561F8);
        world.fakes.BindBody(kCameraSample, [](PPCContext& ctx, uint8_t* base) {
            const uint32_t out = static_cast<uint32_t>(ctx.r3);
            const ShotPose p = PoseAt(static_cast<uint32_t>(ctx.r5));
            for (uint32_t k = 0; k < 4; ++k) guest::store_be<float>(base, out + 4 * k, p.target[k]);
            for (uint32_t k = 0; k < 4; ++k) guest::store_be<float>(base, out + 16 + 4 * k, p.eye[k]);
            guest::store_be<float>(base, out + 32, p.roll);
            guest::store_be<float>(base, out + 36, p.zoom);
            ctx.r3 = 1;
        });
        world.fakes.BindBody(kCameraLength, [](PPCContext& ctx, uint8_t*) { ctx.f1 = 1e9; });
        world.fakes.BindBody(rc::fn::kStopNamedInMovie);
        world.Write<float>(kViewport + rc::view::kNearDenominator, 1.0f);
        world.Write<float>(kViewport + rc::view::kNearNumerator, 0.5f);
        world.Write<uint32_t>(kSequence + rc::object::kVehicle, race_cameras_test::kVehicles[0]);
        world.Write<uint32_t>(kSequence + rc::object::kViewport, kViewport);
        world.Write<uint32_t>(kSequence + sq::kScene, 8);
        world.Write<uint32_t>(kSequence + sq::kTicks, 0);
        world.Write<uint32_t>(kSequence + sq::kPlaying, 0);
        world.Write<uint32_t>(kSequence + sq::kHold, 0);
        world.Write<uint32_t>(kSequence + sq::kScreenFlags, sq::kScreenSkipsTick | sq::kScreenWithShots);
        LayList(world.image, kSequence + sq::kShots, 1);
        world.Write<uint32_t>(kShot + shot::kKind, 0);
        world.Write<uint32_t>(kShot + shot::kAnimation, shot::kFirstAnimation);
        world.Write<uint32_t>(kShot + shot::kVehicle, race_cameras_test::kVehicles[0]);
        world.Write<uint32_t>(kShot + shot::kFrame, 0);
        world.Write<uint32_t>(kShot + shot::kFlags, shot::flag::kNew);
        LayList(world.image, kShot + shot::kFades, 4);
        for (uint32_t e = 0; e < 4; ++e)
            for (uint32_t k = 0; k < 8; ++k)
                world.Write<uint32_t>(kShot + shot::kFadePayloads + fade::kSize * e + 4 * k, kFadeWords[e][k]);
        world.Write<uint32_t>(race_cameras_test::kTask + rc::kPlayerSlot, 0);
        const uint32_t input = world.Read<uint32_t>(rc::global::kCarInputTable);
        for (uint32_t k = 0; k < rc::car_input::kSize; k += 4) world.Write<uint32_t>(input + k, 0);
        world.Write<uint32_t>(world.Read<uint32_t>(rc::global::kRaceData) + rc::race::kStageFlags, 0);
        world.Write<uint32_t>(race_cameras_test::kTask + rc::kCurrentMode, rc::mode::kDirector);
        world.Write<uint32_t>(kViewport + rc::view::kRequestedMode, rc::mode::kDirector);
        world.Write<uint32_t>(race_cameras_test::kTask + rc::kActive0, kSequence);
        world.Write<uint32_t>(race_cameras_test::kTask + rc::kActive1, 0);
        world.SetSplitScreen(false);
    }
    // The shot's frame and the events' frames over the 60-frame stretch.
    void Hold(int64_t tick) const {
        const auto frame = static_cast<uint32_t>(tick % kShotFrames);
        world.Write<uint32_t>(kShot + shot::kFrame, frame);
        for (uint32_t e = 0; e < 4; ++e)
            world.Write<uint32_t>(kShot + shot::kFadePayloads + fade::kSize * e + 24, frame);
    }
};

struct DirectorReference {
    DirectorWorld& w;
    int64_t tick = 0;
    int64_t operator()() {
        uint8_t* base = w.world.base();
        auto K = [&](uint32_t word) { return guest::load_be<float>(base, word); };
        uint32_t started = 0;
        for (int64_t i = 0; i < kTicksPerRound; ++i, ++tick) {
            const VehicleState car = CarOf(tick);
            const M4 m = CarMatrix(car);
            const auto frame = static_cast<uint32_t>(tick % kShotFrames);
            ShotPose p = PoseAt(frame);
            const float scale = K(rc::sequence_words::kAxisScale);
            for (V4* v : {&p.target, &p.eye}) {
                (*v)[2] *= scale;
                std::swap((*v)[0], (*v)[2]);
            }
            const V4 eye = Place(p.eye, m), target = Place(p.target, m);
            const float roll = K(rc::sequence_words::kRollScale) * p.roll;
            uint32_t current[4];
            for (uint32_t e = 0; e < 4; ++e) {
                current[e] = frame;
                if (current[e] == kFadeWords[e][0]) started += kFadeWords[e][1] - kFadeWords[e][0];
                if (static_cast<int32_t>(kFadeWords[e][1]) > static_cast<int32_t>(current[e])) ++current[e];
            }
            benchmark::DoNotOptimize(eye);
            benchmark::DoNotOptimize(target);
            benchmark::DoNotOptimize(roll);
            benchmark::DoNotOptimize(p.zoom);
            benchmark::DoNotOptimize(current);
            benchmark::DoNotOptimize(started);
            benchmark::ClobberMemory();
        }
        return kTicksPerRound;
    }
};

void DirectorTick(benchmark::State& state) {
    DirectorWorld world;
    DirectorWorld reference_world;
    Translated<DirectorWorld> translated{world};
    DirectorReference reference{reference_world};
    const uint32_t eye_before = world.world.Read<uint32_t>(kViewport + rc::view::kEye);
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, translated, reference);
    bench_support::Report(state, times);
    state.counters["eye_moved"] = world.world.Read<uint32_t>(kViewport + rc::view::kEye) != eye_before ? 1 : 0;
    state.counters["shot_playing"] = (world.world.Read<uint32_t>(kShot + shot::kFlags) & shot::flag::kSampled) != 0 &&
                                     world.world.Read<uint32_t>(kSequence + sq::kPlaying) == 0;
    state.counters["native_tick_share"] = times.native.median_ns / kTickBudgetNs;
    state.counters["host_tick_share"] = times.host.median_ns / kTickBudgetNs;
}

}  // namespace

BENCHMARK(CamerasTick)
    ->Arg(rc::mode::kChase)
    ->Arg(rc::mode::kFixed)
    ->Arg(rc::mode::kCarSized)
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(StageViewTick)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(DirectorTick)->Iterations(1)->Unit(benchmark::kMicrosecond);
