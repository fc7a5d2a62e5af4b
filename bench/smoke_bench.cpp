// The tyre smoke: one tick of four smokes (a puff emitted into each, the
// last position set and the Update) with their rings kept full, the Update
// translated, native and by the host model of the same arithmetic; and the
// Draw of a smoke with 45 live puffs of 10 particles per pass (translated,
// the list handed to a recording stand-in of WorldSprites::RecordListIfShown)
// against the host model; and the car overlays' whole smoke step for one car
// with four real smokes on the overlay image, translated against native.
// The translations run through their bodies, so that none pays for a
// switch.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "qel_pch.h"
#include "race_overlays/smoke.h"
#include "race_overlays/smoke_step.h"
#include "records/car_overlays.h"
#include "records/car_overlays_effect_steps.h"
#include "records/overlay_views.h"
#include "records/overlay_sprites.h"
#include "records/particle_lists.h"
#include "records/smoke.h"
#include "smoke_model.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/overlay_image.h"
#include "support/title_constants.h"

namespace {

namespace sm = smoke;
namespace cam = overlay_sprites::camera;

constexpr uint32_t kSmokes = 0x40200000u;  // four blocks of 0x8000 + 0x80
// The four blocks end at 0x40220200, well short of the description at 0x40300000.
constexpr uint32_t kStride = 0x8080u;
constexpr uint32_t kDrawn = 0x40400000u;
constexpr uint32_t kDescription = 0x40300000u;
constexpr uint32_t kParams = 0x40300040u;
constexpr uint32_t kFrame = 0x40300100u;
constexpr uint32_t kTexture = 0x40300300u;

struct World {
    // The image comes first because the members after it are built on it, and members are
    // constructed in order of declaration.
    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    smoke_test::SmokeModel model{image};
    PPCContext ctx = test_support::MakeContext();
    uint8_t* base() { return image.base(); }
    float x = 0.0f;

    void Call(PPCFunc* f, uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0, uint64_t r6 = 0, uint64_t r7 = 0,
              double f1 = 0.0, double f2 = 0.0) {
        // Arguments left out are passed as zero. Registers not listed here keep what the previous
        // call left in the shared context.
        ctx.r3 = r3, ctx.r4 = r4, ctx.r5 = r5, ctx.r6 = r6, ctx.r7 = r7, ctx.f1 = f1, ctx.f2 = f2;
        f(ctx, base());
    }
    void Move() {
        x += 0.5f;
        // The path runs in steps of 0.5 up to 300 and then jumps back to 0, so long runs keep the
        // coordinates bounded. The third coordinate follows x: at x = 4 it is 2 - 1 = 1.
        if (x > 300.0f) x = 0.0f;
        image.Write<float>(kFrame + sm::frame::kPosition, x);
        image.Write<float>(kFrame + sm::frame::kPosition + 4, 0.5f);
        image.Write<float>(kFrame + sm::frame::kPosition + 8, 2.0f - 0.25f * x);
        image.Write<float>(kFrame + sm::frame::kPosition + 12, 1.0f);
    }
    // Both calls read the position from kFrame, so Move has to run first in a tick. The model's
    // counterpart is its Emit with the same 1, 1.0 and 240.0, then a copy of 16 bytes into kLast.
    void Emit(uint32_t s) {
        Call(&__imp__sub_8212A350, s, kFrame, 0, 0, 1, 1.0, 240.0);
        Call(&__imp__sub_8212A840, s, kFrame + sm::frame::kPosition);
    }
    // Needs the description and its parameters already in the image. The fields are written after
    // the two calls, so that the calls cannot overwrite them.
    void Build(uint32_t s) {
        Call(&__imp__sub_8212B2E8, s);
        Call(&__imp__sub_821292C8, s, kDescription, sm::kPuffCount);
        image.Write<uint32_t>(s + sm::kTexture, kTexture);
        image.Write<uint32_t>(s + sm::kMode, sm::kHidingMode);
        // Sets three floats of each region: A becomes (-1, -1, 2) and B (-1, -1, -2). The loop
        // stops before offset 12, leaving any fourth word alone.
        for (uint32_t k = 0; k < 12; k += 4) {
            image.Write<float>(s + sm::kRegionA + k, k == 8 ? 2.0f : -1.0f);
            image.Write<float>(s + sm::kRegionB + k, k == 8 ? -2.0f : -1.0f);
        }
    }

    World() {
        test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kPlausible);
        fakes.BindBody(particle_lists::fn::kRecordListIfShown);
        image.Write<uint32_t>(kTexture, 0x7E001100u);
        image.Write<uint32_t>(kParams + sm::params::kLife, 44);
        image.Write<float>(kParams + sm::params::kAlpha, 200.0f);
        image.Write<uint32_t>(kParams + sm::params::kFade, 8);
        image.Write<uint32_t>(kDescription, 1);
        image.Write<uint32_t>(kDescription + 8, kParams);
        // The reset is reached in two steps: the class table holds its guest address, and the
        // lookup table leads from that address to the host function. Both entries must be there
        // before a smoke is built or updated.
        image.Write<uint32_t>(sm::kClassTable + 4 * particle_lists::slots::kReset, sm::fn::kReset);
        image.PlaceInLookupTable(sm::fn::kReset, &__imp__sub_8212A9E0);
        // Gives the four passes different directions, with a first component of about -0.3, -0.1,
        // 0.1 and 0.3, so that drawing the passes in turn does not repeat a single view.
        for (uint32_t n = 0; n < 4; ++n) {
            const uint32_t pass = cam::Pass(n);
            image.Write<float>(pass + cam::kDirection, 0.2f * n - 0.3f);
            image.Write<float>(pass + cam::kDirection + 4, -0.25f);
            image.Write<float>(pass + cam::kDirection + 8, 0.9f);
            image.Write<float>(pass + cam::kEye + 8, -400.0f);
        }
        for (uint32_t i = 0; i < 4; ++i) Build(kSmokes + kStride * i);
        Build(kDrawn);
        // Full rings: 45 live puffs of 10 particles, all shown.
        for (uint32_t t = 0; t < 46; ++t) {
            Move();
            for (uint32_t i = 0; i < 4; ++i) Emit(kSmokes + kStride * i);
            Emit(kDrawn);
            // Only the drawn smoke is updated here, since the draw benchmarks never update it. The
            // other four get their updates in the tick benchmarks.
            Call(&__imp__sub_8212AA78, kDrawn);
        }
        // Build set the hiding mode, which stays on through the updates above; it is cleared last,
        // so the draws run with mode 0.
        image.Write<uint32_t>(kDrawn + sm::kMode, 0);
    }
};

World& TheWorld() {
    // Built once, at the first call, and then shared by the tick and draw benchmarks. They call
    // this before their timed loop, so the set-up is not measured, but the smokes and x carry over
    // from one benchmark to the next, and between repeated runs of the same one.
    static World world;
    return world;
}

void SmokeTickTranslated(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        w.Move();
        // All four emissions come before the first update, and the native and model ticks keep the
        // same order so that the three stay comparable.
        for (uint32_t i = 0; i < 4; ++i) w.Emit(kSmokes + kStride * i);
        for (uint32_t i = 0; i < 4; ++i) w.Call(&__imp__sub_8212AA78, kSmokes + kStride * i);
    }
    // One item is a whole tick of four smokes, not one smoke.
    state.SetItemsProcessed(state.iterations());
}
void SmokeTickNative(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        w.Move();
        // The emission still runs translated here; only the update is native. The gap to
        // SmokeTickTranslated is therefore due to the update alone, while SmokeTickModel replaces
        // the emission as well.
        for (uint32_t i = 0; i < 4; ++i) w.Emit(kSmokes + kStride * i);
        for (uint32_t i = 0; i < 4; ++i) {
            // The update takes r3 by address, so each call gets its own local, starting from the
            // smoke's address as in the translated call.
            uint32_t r3 = kSmokes + kStride * i;
            benchmark::DoNotOptimize(race_overlays::SmokeUpdate(w.base(), kSmokes + kStride * i, &r3));
        }
    }
    state.SetItemsProcessed(state.iterations());
}
void SmokeTickModel(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        w.Move();
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t s = kSmokes + kStride * i;
            w.model.Emit(s, kFrame, false, 1, 1.0, 240.0);
            // Copies the position as raw 32-bit words, which keeps the bits of the floats exactly.
            for (uint32_t k = 0; k < 16; k += 4)
                w.image.Write<uint32_t>(s + sm::kLast + k, w.image.Read<uint32_t>(kFrame + sm::frame::kPosition + k));
        }
        for (uint32_t i = 0; i < 4; ++i) benchmark::DoNotOptimize(w.model.Update(kSmokes + kStride * i, 0));
    }
    state.SetItemsProcessed(state.iterations());
}

void DrawTranslated(benchmark::State& state) {
    World& w = TheWorld();
    uint32_t n = 0;
    for (auto _ : state) {
        w.Call(&__imp__sub_8212ACF0, kDrawn, n);
        // Cycles through the four passes set up in World. The smoke is neither moved nor updated
        // between draws, so its puffs stay the same and the cost varies only with the pass.
        n = (n + 1) % 4;
    }
    state.SetItemsProcessed(state.iterations());
}
void DrawModel(benchmark::State& state) {
    World& w = TheWorld();
    uint32_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.model.Draw(kDrawn, n));
        // The same order of passes as in DrawTranslated, so both average over the same views.
        n = (n + 1) % 4;
    }
    state.SetItemsProcessed(state.iterations());
}

// One car on the overlay image: its own view's vehicle with four spinning
// wheels on surface kind 8, four real smokes.
struct StepWorld {
    test_support::GuestImage image =
        test_support::overlay_image::MakeOverlayImage({test_support::physics::ConstantSet::kPlausible});
    PPCContext ctx = test_support::MakeContext();
    static constexpr uint32_t kObject = test_support::overlay_image::kOverlayObject;
    static constexpr uint32_t kOwnView = 2;
    static constexpr uint32_t kBlocks = 0x4A000000u;

    void Call(PPCFunc* f, uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0) {
        // Sets three arguments only; unlike World::Call it leaves r6, r7 and the float registers
        // as they were.
        ctx.r3 = r3, ctx.r4 = r4, ctx.r5 = r5;
        f(ctx, image.base());
    }
    StepWorld() {
        namespace co = car_overlays;
        namespace es = car_overlays::effect_steps;
        namespace veh = overlay_views::vehicle;
        // This image is separate from World's, so the description, the parameters and the reset
        // entry are written again, at the same addresses and with the same values. Change both
        // places together to keep the smokes alike.
        image.Write<uint32_t>(kParams + sm::params::kLife, 44);
        image.Write<float>(kParams + sm::params::kAlpha, 200.0f);
        image.Write<uint32_t>(kParams + sm::params::kFade, 8);
        image.Write<uint32_t>(kDescription, 1);
        image.Write<uint32_t>(kDescription + 8, kParams);
        image.Write<uint32_t>(sm::kClassTable + 4 * particle_lists::slots::kReset, sm::fn::kReset);
        image.PlaceInLookupTable(sm::fn::kReset, &__imp__sub_8212A9E0);
        image.Write<uint32_t>(kObject + co::kOwnView, kOwnView);
        image.Write<uint32_t>(kObject + co::kParameters, co::kParameterBlock);
        image.Write<uint32_t>(kObject + co::kCameraMode, 0);
        // The vehicle is taken from the same index as the object's own view, so the wheel data
        // below belongs to the car that view shows.
        const uint32_t v = test_support::overlay_image::Vehicle(kOwnView);
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t s = kBlocks + 0x8000u * i;
            Call(&__imp__sub_8212B2E8, s);
            Call(&__imp__sub_821292C8, s, kDescription, sm::kPuffCount);
            // Smoke i is paired with wheel i. The ground flag and the spin step by the wheel
            // stride but the surface kind by the contact size, and the three fields are a byte, a
            // float and a halfword, so neither offsets nor widths can be interchanged.
            image.Write<uint32_t>(kObject + es::Smoke(i), s);
            image.Write<uint8_t>(v + veh::kOnGround + veh::kWheelStride * i, 1);
            image.Write<uint16_t>(v + veh::kContacts + veh::kContactSize * i + veh::kSurfaceKind, 8);
            image.Write<float>(v + veh::kSpin + veh::kWheelStride * i, 30.0f);
        }
    }
};

StepWorld& TheStepWorld() {
    // Shared by both step benchmarks, so the native one continues with the smokes as the
    // translated one left them.
    static StepWorld world;
    return world;
}

void SmokeStepTranslated(benchmark::State& state) {
    StepWorld& w = TheStepWorld();
    for (auto _ : state) {
        // Set again for each step, because r3 is overwritten by the Call below.
        w.ctx.r3 = StepWorld::kObject;
        __imp__sub_82125B60(w.ctx, w.image.base());
        for (uint32_t i = 0; i < 4; ++i) w.Call(&__imp__sub_8212AA78, StepWorld::kBlocks + 0x8000u * i);
    }
    state.SetItemsProcessed(state.iterations());
}
void SmokeStepNative(benchmark::State& state) {
    StepWorld& w = TheStepWorld();
    // The native step is handed a guest frame address, here 400 bytes below the stack pointer in
    // the context. It is worked out once, outside the timed loop.
    const uint32_t frame = static_cast<uint32_t>(w.ctx.r1) - 400;
    for (auto _ : state) {
        race_overlays::SmokeStepEnd end{};
        benchmark::DoNotOptimize(race_overlays::UpdateSmoke(w.image.base(), StepWorld::kObject, frame, &end));
        for (uint32_t i = 0; i < 4; ++i) {
            uint32_t r3 = 0;
            benchmark::DoNotOptimize(race_overlays::SmokeUpdate(w.image.base(), StepWorld::kBlocks + 0x8000u * i, &r3));
        }
    }
    // One item is the car's step together with the updates of its four smokes, as in the
    // translated version.
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

// The library runs benchmarks in the order of registration by default, so this order decides which
// one inherits the state of another. The draws are unaffected by how many ticks ran before them,
// since the ticks never emit into or update kDrawn.
BENCHMARK(SmokeStepTranslated);
BENCHMARK(SmokeStepNative);
BENCHMARK(SmokeTickTranslated);
BENCHMARK(SmokeTickNative);
BENCHMARK(SmokeTickModel);
BENCHMARK(DrawTranslated);
BENCHMARK(DrawModel);
