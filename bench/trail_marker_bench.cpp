// The tyre-mark trail: one logic tick of a car's trail step with its four
// trails and their four Updates (every wheel sliding on marking ground, the
// contacts moving, rings at their steady length), native against
// translated against the host models (the step's of
// tests/car_overlays_effect_steps, the trail's of tests/trail_marker) on
// the overlay image; and Trail::Draw of a ring of 499 live points per
// camera pass, translated (the lists handed to a counting stand-in of
// WorldSprites::RecordListIfShown) against the trail's host model. The
// translations run through their bodies with the switch off, so that their
// callees are translated too. Counters: nanoseconds a tick (a pass), the
// share of the 33.3 ms logic tick seven cars' steps take, and points laid a
// tick (quads recorded a pass).
#include <benchmark/benchmark.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "effect_steps_model.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "race_overlays/flags.h"
#include "records/car_overlays.h"
#include "records/car_overlays_effect_steps.h"
#include "records/overlay_sprites.h"
#include "records/overlay_views.h"
#include "records/trail_marker.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/overlay_image.h"
#include "support/scoped_switch.h"
#include "trail_model.h"

namespace {

namespace tr = trail_marker::trail;
namespace tfn = trail_marker::fn;
namespace co = car_overlays;
namespace es = car_overlays::effect_steps;
namespace veh = overlay_views::vehicle;
namespace oi = test_support::overlay_image;
namespace model = car_overlays_effect_model;

constexpr double kTickNs = 1e9 / 30.0;
constexpr uint32_t kCar = oi::kOverlayObject;
constexpr uint32_t kOwnView = 2;
// The four stepped trails take 0x4B000000 to 0x4B03FFFF, so wheel 3's trail starts at 0x4B030000
// and the drawn trail follows directly at 0x4B040000. A trail must fit in 0x10000 bytes or it runs
// into its neighbour.
constexpr uint32_t kTrails = 0x4B000000u;  // trail i at + 0x10000 i
constexpr uint32_t kDrawTrail = 0x4B040000u;
constexpr uint32_t kParams = 0x4B100000u;
constexpr uint32_t kTrailSettings = 0x4B100100u;
constexpr uint32_t kLongSettings = 0x4B100180u;  // the drawn ring's: its points outlive the run
constexpr uint32_t kWheelRecords = 0x4B100200u;
constexpr uint32_t kTextures = 0x4B100400u;
// Scratch for one point of four words. The trail's host model takes a point by its guest address,
// so values held on the host are first written here, in the model's image.
constexpr uint32_t kModelPoint = 0x4B100500u;
constexpr uint32_t kDrawPoint = 0x4B100600u;

// Counts over the whole process and is not reset, so a reader takes the difference between two
// readings.
uint64_t g_recorded = 0;

// Two guest memories: the native and translated code work on image, the host models on
// model_image, which starts as a copy of it. Neither side sees the other's trails, but Move keeps
// the contacts equal in both.
struct World {
    test_support::GuestImage image = oi::MakeOverlayImage({test_support::physics::ConstantSet::kPlausible});
    test_support::GuestImage model_image;
    test_support::FakeCallees fakes{image};
    PPCContext ctx = test_support::MakeContext();
    model::Answers answers;
    float x = 0.0f;

    uint32_t Vehicle() const { return oi::Vehicle(kOwnView); }
    uint32_t Contact(uint32_t w) const { return Vehicle() + veh::kContacts + veh::kContactSize * w; }
    // Sets only r3 and r4. Other arguments, such as r5 to r8, f1 and f2, must be put in ctx before
    // the call, and whatever a callee leaves there stays for the next one.
    void Call(PPCFunc* f, uint64_t r3, uint64_t r4 = 0) {
        ctx.r3 = r3;
        ctx.r4 = r4;
        f(ctx, image.base());
    }
    // The contacts a step further along, in both images.
    void Move() {
        // Half steps up to 2000.5, then back to 0, which keeps the coordinates bounded however
        // many iterations run. The wrap is a single jump of 2000.5 in one tick.
        x = x > 2000.0f ? 0.0f : x + 0.5f;
        for (uint32_t w = 0; w < 4; ++w)
            for (test_support::GuestImage* i : {&image, &model_image}) {
                // The wheels are set slightly apart, so no two contacts coincide: at x = 10 wheel
                // 3 stands at 10.375, 0.1875 and -1.49.
                i->Write<float>(Contact(w) + veh::kContactPoint + 0, x + 0.125f * w);
                i->Write<float>(Contact(w) + veh::kContactPoint + 4, 0.0625f * w);
                i->Write<float>(Contact(w) + veh::kContactPoint + 8, (w < 2 ? 1.25f : -1.5f) + 0.001f * x);
            }
    }

    World() {
        // Held for the whole constructor, because the setup below already runs translated bodies
        // to build the trails.
        test_support::ScopedSwitch off(FLAGS_native_race_overlays_storage_(), false);
        fakes.BindBody(tfn::kRecordListIfShown, [](PPCContext&, uint8_t*) { ++g_recorded; });
        // The two settings records differ only in their first word, 60 here against 100000 for the
        // drawn ring.
        image.Write<uint32_t>(kTrailSettings + 0, 60);
        image.Write<float>(kTrailSettings + 8, 40.0f);
        image.Write<uint32_t>(kTrailSettings + 12, 20);
        image.Write<uint32_t>(kLongSettings + 0, 100000);
        image.Write<float>(kLongSettings + 8, 40.0f);
        image.Write<uint32_t>(kLongSettings + 12, 20);
        image.Write<float>(kParams + es::params::kTrailSlip, 0.5f);
        // The mark window is opened from 0 to the largest signed 32-bit value.
        image.Write<uint32_t>(kParams + es::params::kFirstMarkTick, 0);
        image.Write<uint32_t>(kParams + es::params::kLastMarkTick, 0x7FFFFFFFu);
        image.Write<uint32_t>(kCar + co::kOwnView, kOwnView);
        image.Write<uint32_t>(kCar + co::kParameters, kParams);
        image.Write<uint32_t>(kCar + co::kCameraMode, 0);
        image.Write<uint32_t>(kTextures, 0x7E0000A5u);
        // Makes a trail ready in a fixed order: the first call gets the bare memory, then the
        // capacity, settings and textures are written, and the second call runs with those fields
        // in place.
        const auto place = [&](uint32_t trail, uint32_t settings) {
            Call(&__imp__sub_8212A140, trail);
            image.Write<uint32_t>(trail + tr::kCapacity, tr::kSlotCount);
            image.Write<uint32_t>(trail + tr::kSettings, settings);
            image.Write<uint32_t>(trail + tr::kTextures, kTextures);
            Call(&__imp__sub_82129498, trail);
        };
        for (uint32_t w = 0; w < 4; ++w) {
            place(kTrails + 0x10000u * w, kTrailSettings);
            image.Write<uint32_t>(kCar + es::Trail(w), kTrails + 0x10000u * w);
            // Cleared so that the first step finds no earlier point on any wheel. The model's step
            // reads a zero added word as the start of a new mark.
            for (const uint32_t word : {es::kSlipTicks, es::kDustCount, es::kAddedLast})
                image.Write<uint32_t>(kCar + es::WheelWord(w, word), 0);
            const uint32_t block = Vehicle() + veh::kWheelStride * w;
            // Each wheel's pointer leads to a record of its own, 0x40 bytes apart. The float at
            // offset 52 ends at 56 and so stays inside its record.
            image.Write<uint32_t>(Vehicle() + 2160 + 4 * w, kWheelRecords + 0x40u * w);
            image.Write<float>(kWheelRecords + 0x40u * w + 52, 0.3f);
            // k takes 0, 4 and 8, the three floats of a vector: the one at 480 becomes (0, 0, 0),
            // at 544 (0, 0, 1) and at 560 (1, 0, 0).
            for (uint32_t k = 0; k < 12; k += 4) {
                image.Write<float>(block + 480 + k, 0.0f);
                image.Write<float>(block + 544 + k, k == 8 ? 1.0f : 0.0f);
                image.Write<float>(block + 560 + k, k == 0 ? 1.0f : 0.0f);
            }
            image.Write<uint8_t>(Vehicle() + veh::kOnGround + veh::kWheelStride * w, 1);
            image.Write<uint16_t>(Contact(w) + veh::kSurfaceKind, 0);
            image.Write<float>(Vehicle() + veh::kSpin + veh::kWheelStride * w, 60.0f);
        }
        // The drawn ring: 499 points a tick apart, the camera behind them.
        place(kDrawTrail, kLongSettings);
        // The points run along x from 0 to 249 and swing sideways by up to 2. One wave takes about
        // 126 points (2 pi / 0.05), so the ring holds almost four of them and the ribbon is not a
        // straight line.
        for (uint32_t n = 0; n < 499; ++n) {
            image.Write<float>(kDrawPoint + 0, 0.5f * n);
            image.Write<float>(kDrawPoint + 4, 0.0f);
            image.Write<float>(kDrawPoint + 8, 2.0f * std::sin(0.05f * n));
            image.Write<float>(kDrawPoint + 12, 1.0f);
            // Two floats packed in one register: the high word is 0.0f and the low word
            // 0x3F800000, which is 1.0f. With r6 as zero this matches the 0.0f, 1.0f, 0.0f that
            // the model's AddPoint gets in TrailStepModel.
            ctx.r5 = 0x000000003F800000ull;
            ctx.r6 = 0;
            // Only the first point starts a mark; the other 498 continue it, so the ring is one
            // unbroken run.
            ctx.r7 = n == 0 ? es::kStartsMark : es::kContinuesMark;
            ctx.r8 = 1;
            ctx.f1 = 120.0;
            ctx.f2 = 0.25;
            Call(&__imp__sub_82129598, kDrawTrail, kDrawPoint);
            Call(&__imp__sub_821299D8, kDrawTrail, kDrawPoint);
            // One Update after each point spaces the points a tick apart. Adding them all before a
            // single Update would give them the same age.
            Call(&__imp__sub_821292E8, kDrawTrail);
        }
        // All four passes get the same camera, since the draw benchmarks cycle through passes 0 to
        // 3. The eye is at (-50, 3, 3) looking along +x, towards the ring's start at x = 0.
        for (uint32_t n = 0; n < 4; ++n) {
            const uint32_t pass = overlay_sprites::camera::Pass(n);
            for (uint32_t k = 0; k < 12; k += 4) {
                image.Write<float>(pass + overlay_sprites::camera::kEye + k, k == 0 ? -50.0f : 3.0f);
                image.Write<float>(pass + overlay_sprites::camera::kDirection + k, k == 0 ? 1.0f : 0.0f);
            }
        }
        // The copy comes after all guest setup, so the models start from the same trails and draw
        // the same ring. Anything written to image after this line must be written to model_image
        // too, as Move does.
        model_image = image.Clone();
        // Constant answers stand in for what the step's model asks of its surroundings. add_point
        // is left out here because it needs a trail model, which TrailStepModel supplies.
        answers.slip = [](uint32_t, uint32_t, float) { return 6.0f; };
        answers.has_point = [](uint32_t, uint32_t) { return true; };
        answers.point = [](uint32_t, uint32_t) { return model::Words4{}; };
        answers.behind_camera = [](const model::Words4&) { return 0u; };
    }
};

World& TheWorld() {
    // Built on first use and kept for the process, so repeated runs of a benchmark do not pay for
    // the setup again. Trails, contacts and x carry over from one benchmark to the next.
    static World world;
    return world;
}

double NsPerIteration(const benchmark::State& state, std::chrono::steady_clock::time_point start) {
    // The clock is read first, so the arithmetic below is not timed. The figure is wall time over
    // the whole loop, including Move and the counting of points.
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) /
           static_cast<double>(state.iterations());
}

void TickCounters(benchmark::State& state, std::chrono::steady_clock::time_point start, uint64_t laid) {
    const double ns = NsPerIteration(state, start);
    state.counters["ns_per_tick"] = ns;
    // For example, a step of 10000 ns gives 70000 / 33333333, about 0.0021 of the tick.
    state.counters["seven_cars_share"] = 7 * ns / kTickNs;
    state.counters["points_per_tick"] = static_cast<double>(laid) / static_cast<double>(state.iterations());
}

// Reads what the latest step left in the wheels' added words, so it has to run once after each
// step, before the next one overwrites them.
uint32_t PointsLaid(const test_support::GuestImage& image) {
    uint32_t laid = 0;
    for (uint32_t w = 0; w < 4; ++w) laid += image.Read<uint32_t>(kCar + es::WheelWord(w, es::kAddedLast));
    return laid;
}

// The step and the four Updates, through the overrides with the switch on
// (native) or through the translated bodies with it off.
template <bool kNative>
void TrailStep(benchmark::State& state) {
    // The world is fetched before the clock starts, which keeps its construction out of the
    // measured time.
    World& w = TheWorld();
    test_support::ScopedSwitch flag(FLAGS_native_race_overlays_storage_(), kNative);
    PPCFunc* const step = kNative ? &sub_82124EE0 : &__imp__sub_82124EE0;
    PPCFunc* const update = kNative ? &sub_821292E8 : &__imp__sub_821292E8;
    uint64_t laid = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Move writes both images in the native, translated and model loops alike, so its cost
        // weighs equally on all three.
        w.Move();
        w.Call(step, kCar);
        for (uint32_t wheel = 0; wheel < 4; ++wheel) w.Call(update, kTrails + 0x10000u * wheel);
        laid += PointsLaid(w.image);
        benchmark::ClobberMemory();
    }
    TickCounters(state, start, laid);
}

// The step's host model, its AddPoint answered by the trail's host model
// (the run word from the wheel's added word), then the last positions and
// the four Updates.
void TrailStepModel(benchmark::State& state) {
    World& w = TheWorld();
    const trail_marker_test::TrailModel trails(w.model_image);
    // A copy, because the lambda below refers to locals of this function; stored in the shared
    // world it would outlive them.
    model::Answers answers = w.answers;
    answers.add_point = [&](uint32_t trail, const model::Words4& p) {
        for (uint32_t k = 0; k < 4; ++k) w.model_image.Write<uint32_t>(kModelPoint + 4 * k, p[k]);
        // Recovers the wheel from the trail's address: 0x4B020000 less kTrails, divided by
        // 0x10000, is wheel 2.
        const uint32_t wheel = (trail - kTrails) / 0x10000u;
        const uint32_t mode =
            w.model_image.Read<uint32_t>(kCar + es::WheelWord(wheel, es::kAddedLast)) != 0 ? 2u : 1u;
        return trails.AddPoint(trail, kModelPoint, 0.0f, 1.0f, 0.0f, mode, 1, 120.0, 0.25) ? 1u : 0u;
    };
    const model::EffectStepsModel step(w.model_image, answers);
    const uint32_t r1 = test_support::kStackTop - 0x100;
    uint64_t laid = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        w.Move();
        for (const model::OpCall& call : step.UpdateTrails(kCar, r1)) {
            // AddPoint has already been answered through add_point while the step ran. The last
            // positions come back only as listed calls, so they are applied here, before the
            // Updates.
            if (call.callee != es::fn::kTrailSetLastPosition) continue;
            for (uint32_t k = 0; k < 4; ++k) w.model_image.Write<uint32_t>(kModelPoint + 4 * k, call.data[k]);
            trails.SetLastPosition(static_cast<uint32_t>(call.r3), kModelPoint);
        }
        for (uint32_t wheel = 0; wheel < 4; ++wheel) trails.Update(kTrails + 0x10000u * wheel);
        laid += PointsLaid(w.model_image);
        benchmark::ClobberMemory();
    }
    TickCounters(state, start, laid);
}

void DrawTranslated(benchmark::State& state) {
    World& w = TheWorld();
    test_support::ScopedSwitch off(FLAGS_native_race_overlays_storage_(), false);
    uint32_t n = 0;
    // Earlier runs have already raised the count, so only the growth from here on belongs to this
    // run.
    const uint64_t recorded = g_recorded;
    for (auto _ : state) {
        w.Call(&__imp__sub_82129A08, kDrawTrail, n);
        n = (n + 1) % 4;
    }
    state.counters["lists_per_pass"] =
        static_cast<double>(g_recorded - recorded) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}

void DrawModel(benchmark::State& state) {
    World& w = TheWorld();
    const trail_marker_test::TrailModel trails(w.model_image);
    uint32_t n = 0;
    size_t quads = 0;
    for (auto _ : state) {
        const trail_marker_test::ModelDraw draw = trails.Draw(kDrawTrail, n);
        // Ribbon and wedges are counted together. This is a number of quads, while DrawTranslated
        // counts recorded lists, so the two counters are not comparable.
        quads += draw.ribbon.quads.size() + draw.wedges.quads.size();
        benchmark::DoNotOptimize(draw);
        n = (n + 1) % 4;
    }
    state.counters["quads_per_pass"] = static_cast<double>(quads) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(TrailStep<false>)->Name("TrailStepTranslated");
// Works on the same image as the translated run and picks up the trails in whatever state that run
// left them.
BENCHMARK(TrailStep<true>)->Name("TrailStepNative");
BENCHMARK(TrailStepModel);
BENCHMARK(DrawTranslated);
BENCHMARK(DrawModel);
