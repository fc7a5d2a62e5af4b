// The particle lists: one tick of list B (an emission at a moving point and
// the Update) and of list C (the emission, the position and the Update over
// a chain) with full rings, translated against the host model of the same
// arithmetic, and both Draws of full rings per pass (translated, the list
// handed to a recording stand-in of WorldSprites::RecordListIfShown) against
// the host model. The translations run through their bodies and the natives
// are called directly (the emission has no adapter), so that none pays for
// a switch. And the car's two particle steps with their eight lists' ticks
// a logic tick, one car of the overlay image with every point present,
// through the overrides with the switch off (translated) and on (native),
// and as the host models compose it (the effect steps' model handing its
// calls to the lists' model; the model points and the behind-the-camera
// test answered from the image).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "particle_model.h"
#include "particle_steps_world.h"
#include "qel_pch.h"
#include "race_overlays/particle_lists.h"
#include "race_overlays/particle_updates.h"
#include "records/overlay_sprites.h"
#include "records/particle_lists.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/overlay_image.h"
#include "support/scoped_switch.h"
#include "race_overlays/flags.h"
#include "records/model_part.h"
#include "support/title_constants.h"

namespace {

namespace pl = particle_lists;
namespace pp = particle_lists::params;

constexpr uint32_t kListB = 0x40200000u;
constexpr uint32_t kListC = 0x40210000u;
constexpr uint32_t kDescription = 0x40220000u;
constexpr uint32_t kPosition = 0x40220100u;
constexpr uint32_t kTexture = 0x40220200u;

struct World {
    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    particle_lists_test::ParticleModel model{image};
    PPCContext ctx = test_support::MakeContext();
    uint8_t* base() { return image.base(); }
    float x = 0.0f;

    void Call(PPCFunc* f, uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0, double f1 = 0.0) {
        ctx.r3 = r3;
        ctx.r4 = r4;
        ctx.r5 = r5;
        ctx.f1 = f1;
        f(ctx, base());
    }
    void Move() {
        x += 0.75f;
        if (x > 400.0f) x = 0.0f;
        image.Write<float>(kPosition, x);
        image.Write<float>(kPosition + 4, 0.5f);
        image.Write<float>(kPosition + 8, -0.5f * x);
        image.Write<float>(kPosition + 12, 1.0f);
    }

    World() {
        test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kPlausible);
        fakes.Bind(pl::fn::kSpriteListReset);
        fakes.BindBody(pl::fn::kRecordListIfShown);
        image.Write<uint32_t>(kTexture, 0x7E001100u);
        for (const auto& [at, life] : {std::pair{pp::kListB, 40u}, std::pair{pp::kListC, 60u}}) {
            image.Write<uint32_t>(at + pp::kLife, life);
            image.Write<float>(at + pp::kSize, 0.75f);
            image.Write<float>(at + pp::kAlpha, 180.0f);
            image.Write<uint32_t>(at + pp::kFade, 8);
        }
        image.Write<uint32_t>(kDescription, 1);
        image.Write<uint32_t>(kDescription + 4, pp::kListB);
        image.Write<uint32_t>(kDescription + 8, pp::kListC);
        image.Write<uint32_t>(pl::b::kClassTable + 4 * pl::slots::kReset, pl::fn::kBReset);
        image.Write<uint32_t>(pl::c::kClassTable + 4 * pl::slots::kReset, pl::fn::kCReset);
        image.PlaceInLookupTable(pl::fn::kBReset, &__imp__sub_8212BA98);
        image.PlaceInLookupTable(pl::fn::kCReset, &__imp__sub_8212C0E8);
        for (uint32_t n = 0; n < 4; ++n) {
            const uint32_t v = pl::kCameraPasses + pl::kCameraPassSize * n + pl::kCameraVector;
            image.Write<float>(v, 0.2f * n - 0.3f);
            image.Write<float>(v + 4, -0.25f);
            image.Write<float>(v + 8, 0.9f);
        }
        Call(&__imp__sub_8212BFE8, kListB);
        Call(&__imp__sub_8212B3A8, kListB, kDescription, pl::b::kEntryCount);
        image.Write<uint32_t>(kListB + pl::b::kTexture, kTexture);
        Call(&__imp__sub_8212CAF8, kListC);
        Call(&__imp__sub_8212C0C0, kListC, kDescription, pl::c::kEntryCount);
        image.Write<uint32_t>(kListC + pl::c::kTexture, kTexture);
        // Full rings.
        for (uint32_t t = 0; t < 25; ++t) {
            Move();
            Call(&__imp__sub_8212B4A8, kListB, kPosition, 0, 1.0);
            Call(&__imp__sub_8212BA70, kListB, kPosition);
            Call(&__imp__sub_8212C1C0, kListC, kPosition);
            Call(&__imp__sub_8212C6A8, kListC, kPosition, 0, 30.0);
        }
    }
};

World& TheWorld() {
    static World world;
    return world;
}

void ListBTickTranslated(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        w.Move();
        w.Call(&__imp__sub_8212B4A8, kListB, kPosition, 0, 1.0);
        w.Call(&__imp__sub_8212BA70, kListB, kPosition);
        w.Call(&__imp__sub_8212B748, kListB);
    }
    state.SetItemsProcessed(state.iterations());
}
void ListBTickNative(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        w.Move();
        benchmark::DoNotOptimize(race_overlays::ParticlesBEmit(w.base(), kListB, kPosition, 1.0));
        race_overlays::ParticlesBSetPosition(w.base(), kListB, kPosition);
        benchmark::DoNotOptimize(race_overlays::ParticlesBUpdate(w.base(), kListB));
    }
    state.SetItemsProcessed(state.iterations());
}
void ListBTickModel(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        w.Move();
        benchmark::DoNotOptimize(w.model.BEmit(kListB, kPosition, 1.0));
        w.model.BSetPosition(kListB, kPosition);
        w.model.BUpdate(kListB);
    }
    state.SetItemsProcessed(state.iterations());
}

void ListCTickTranslated(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        w.Move();
        w.Call(&__imp__sub_8212C1C0, kListC, kPosition);
        w.Call(&__imp__sub_8212C6A8, kListC, kPosition, 0, 30.0);
        w.Call(&__imp__sub_8212C2F0, kListC);
    }
    state.SetItemsProcessed(state.iterations());
}
void ListCTickNative(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        w.Move();
        race_overlays::ParticlesCEmit(w.base(), kListC, kPosition);
        race_overlays::ParticlesCSetPosition(w.base(), kListC, kPosition, 30.0);
        benchmark::DoNotOptimize(race_overlays::ParticlesCUpdate(w.base(), kListC));
    }
    state.SetItemsProcessed(state.iterations());
}
void ListCTickModel(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        w.Move();
        w.model.CEmit(kListC, kPosition);
        w.model.CSetPosition(kListC, kPosition, 30.0);
        w.model.CUpdate(kListC);
    }
    state.SetItemsProcessed(state.iterations());
}

void DrawsTranslated(benchmark::State& state) {
    World& w = TheWorld();
    uint32_t n = 0;
    for (auto _ : state) {
        w.Call(&__imp__sub_8212BB20, kListB, n);
        w.Call(&__imp__sub_8212C6D0, kListC, n);
        n = (n + 1) % 4;
    }
    state.SetItemsProcessed(state.iterations());
}
void DrawsModel(benchmark::State& state) {
    World& w = TheWorld();
    uint32_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.model.BDraw(kListB, n));
        benchmark::DoNotOptimize(w.model.CDraw(kListC, n));
        n = (n + 1) % 4;
    }
    state.SetItemsProcessed(state.iterations());
}

// The car of the particle steps' world, its model's points all present.
struct StepsWorld {
    test_support::GuestImage image = test_support::overlay_image::MakeOverlayImage(
        {test_support::physics::ConstantSet::kPlausible});
    PPCContext ctx = test_support::MakeContext();
    StepsWorld() {
        particle_steps_world::SetUp(image);
        race_overlays_natives_test::Seeded g{3};
        particle_steps_world::Vary(image, g, 0);
        for (const uint32_t p : {4u, 5u, 6u, 7u, 14u, 15u, 16u, 17u})
            image.Write<uint32_t>(particle_steps_world::PartOf(p) + model_part::kModel, 1);
    }
};

void Steps(benchmark::State& state, bool native) {
    static StepsWorld world;
    test_support::ScopedSwitch form{FLAGS_native_race_overlays_storage_(), native};
    for (auto _ : state) {
        world.ctx.r3 = test_support::overlay_image::kOverlayObject;
        particle_steps_world::Tick(world.ctx, world.image.base());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
void ParticleStepsTranslated(benchmark::State& state) { Steps(state, false); }
void ParticleStepsNative(benchmark::State& state) { Steps(state, true); }

void ParticleStepsModel(benchmark::State& state) {
    static StepsWorld world;
    static const test_support::GuestImage image = world.image.Clone();
    const uint32_t r1 = static_cast<uint32_t>(world.ctx.r1);
    for (auto _ : state) {
        particle_steps_world::ModelTick(image, r1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(ParticleStepsTranslated);
BENCHMARK(ParticleStepsNative);
BENCHMARK(ParticleStepsModel);
BENCHMARK(ListBTickTranslated);
BENCHMARK(ListBTickNative);
BENCHMARK(ListBTickModel);
BENCHMARK(ListCTickTranslated);
BENCHMARK(ListCTickNative);
BENCHMARK(ListCTickModel);
BENCHMARK(DrawsTranslated);
BENCHMARK(DrawsModel);
