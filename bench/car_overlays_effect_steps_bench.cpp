// The car overlays' tyre-mark, smoke and particle steps one car a tick:
// each translated step against the host model of the same arithmetic
// (tests/car_overlays_effect_steps/effect_steps_model.cpp) on the overlay
// image, the car's four wheels slipping on marking ground with after-smoke
// running, every model point present, the effect objects' operations
// counting host functions in the lookup table (the trail's two and the
// particle lists' four as bound bodies behind stand-ins; the particle steps
// run their translated bodies), the vehicle's slip and the
// model's points answered by bound bodies. Counters: nanoseconds a step a
// car, and the share of the 33.3 ms logic tick the four steps of seven cars
// take.
#include <benchmark/benchmark.h>

#include <bit>
#include <chrono>
#include <cstdint>

#include "effect_steps_model.h"
#include "guest/unbuilt_body.h"
#include "qel_pch.h"
#include "records/car_overlays.h"
#include "records/car_overlays_effect_steps.h"
#include "records/overlay_views.h"
#include "support/guest_image.h"
#include "support/overlay_image.h"
#include "support/stand_in.h"

// Vehicle::WheelSlip, Model::HasPoint and Model::PointPosition, answered by
// the bodies bound below.
QEL_TEST_STAND_IN(820C0180)
QEL_TEST_STAND_IN(820D9DB0)
QEL_TEST_STAND_IN(820DA988)
// Trail::AddPoint and Trail::SetLastPosition, which the tyre-mark step calls
// directly, and the particle lists' Emit and SetPosition, which the particle
// steps call directly: counted by the bodies bound below. Smoke::Emit,
// SetVelocity, SetRegion and SetFrame, built, likewise.
QEL_TEST_STAND_IN(82129598)
QEL_TEST_STAND_IN(821299D8)
QEL_TEST_STAND_IN(8212A350)
QEL_TEST_STAND_IN(8212A840)
QEL_TEST_STAND_IN(8212A998)
QEL_TEST_STAND_IN(8212B1B0)
QEL_TEST_STAND_IN(8212B4A8)
QEL_TEST_STAND_IN(8212BA70)
QEL_TEST_STAND_IN(8212C1C0)
QEL_TEST_STAND_IN(8212C6A8)

namespace {

namespace co = car_overlays;
namespace es = car_overlays::effect_steps;
namespace ov = overlay_views;
namespace oi = test_support::overlay_image;
namespace model = car_overlays_effect_model;

constexpr double kTickNs = 1e9 / 30.0;
constexpr uint32_t kObject = oi::kOverlayObject;
constexpr uint32_t kOwnView = 2;
constexpr uint32_t kChildBlocks = 0x4A100000u;

uint64_t g_operations = 0;
void CountOperation(PPCContext& ctx, uint8_t*) {
    ++g_operations;
    ctx.r3 = 0;  // no point added
}
void Slip(PPCContext& ctx, uint8_t*) { ctx.f1 = 0.5; }
void HasPoint(PPCContext& ctx, uint8_t*) { ctx.r3 = 1; }
void PointPosition(PPCContext& ctx, uint8_t* base) {
    for (uint32_t k = 0; k < 4; ++k) guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + 4 * k, 0x3F000000u);
}

struct World {
    test_support::GuestImage image = oi::MakeOverlayImage({test_support::physics::ConstantSet::kPlausible});
    test_support::GuestImage model_image;
    model::Answers answers;
    PPCContext ctx = test_support::MakeContext();

    World() {
        for (const uint32_t op : {es::fn::kTrailAddPoint, es::fn::kTrailSetLastPosition, es::fn::kSmokeEmit,
                                  es::fn::kSmokeSetVelocity, es::fn::kSmokeSetRegion, es::fn::kSmokeSetFrame,
                                  es::fn::kParticlesBEmit, es::fn::kParticlesBSetPosition, es::fn::kParticlesCEmit,
                                  es::fn::kParticlesCSetPosition})
            guest::BindBody(op, &CountOperation);
        guest::BindBody(ov::fn::kWheelSlip, &Slip);
        guest::BindBody(ov::fn::kHasPoint, &HasPoint);
        guest::BindBody(ov::fn::kPointPosition, &PointPosition);
        image.Write<uint32_t>(kObject + co::kOwnView, kOwnView);
        image.Write<uint32_t>(kObject + co::kParameters, co::kParameterBlock);
        image.Write<uint32_t>(kObject + co::kCameraMode, 0);
        for (uint32_t k = 0; k < co::kStepStateWords; ++k) image.Write<uint32_t>(kObject + co::kStepState + 4 * k, 0);
        for (uint32_t i = 0; i < 4; ++i) {
            for (const uint32_t word : {es::Trail(i), es::Smoke(i), es::SetB(i), es::SetC(i)})
                image.Write<uint32_t>(kObject + word, kChildBlocks + 0x40u * word);
            image.Write<uint32_t>(kObject + es::WheelWord(i, es::kDustCount), 20);
            const uint32_t v = oi::Vehicle(kOwnView);
            image.Write<uint8_t>(v + ov::vehicle::kOnGround + ov::vehicle::kWheelStride * i, 1);
            image.Write<uint16_t>(v + ov::vehicle::kContacts + ov::vehicle::kContactSize * i + ov::vehicle::kSurfaceKind, 0);
            image.Write<float>(v + ov::vehicle::kSpin + ov::vehicle::kWheelStride * i, 20.0f);
            for (uint32_t k = 0; k < 16; k += 4)
                image.Write<float>(v + ov::vehicle::kContacts + ov::vehicle::kContactSize * i + ov::vehicle::kContactPoint + k,
                                   k == 12 ? 1.0f : 0.5f * static_cast<float>(i));
        }
        for (uint32_t k = 0; k < 64; k += 4)
            image.Write<float>(oi::Body(kOwnView) + ov::rigid_body::kMatrix + k, k % 20 == 0 ? 1.0f : 0.0f);
        model_image = image.Clone();
        answers.slip = [](uint32_t, uint32_t, float) { return 0.5f; };
        answers.has_point = [](uint32_t, uint32_t) { return true; };
        answers.point = [](uint32_t, uint32_t) { return model::Words4{0x3F000000u, 0x3F000000u, 0x3F000000u, 0x3F000000u}; };
        answers.add_point = [](uint32_t, const model::Words4&) { return 0u; };
        answers.behind_camera = [](const model::Words4&) { return 0u; };
    }
};

double NsPerIteration(const benchmark::State& state, std::chrono::steady_clock::time_point start) {
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) /
           static_cast<double>(state.iterations());
}

World& TheWorld() {
    static World world;
    return world;
}

// The steps are overridden: their translated bodies.
PPCFunc* const kTranslated[] = {&__imp__sub_82124EE0, &__imp__sub_82125B60, &__imp__sub_821252D0,
                                &__imp__sub_82125798};
constexpr const char* kNames[] = {"Trails", "Smoke", "ParticlesB", "ParticlesC"};

void Translated(benchmark::State& state) {
    World& w = TheWorld();
    const auto step = static_cast<size_t>(state.range(0));
    const uint64_t operations = g_operations;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        w.ctx.r3 = kObject;
        kTranslated[step](w.ctx, w.image.base());
        benchmark::ClobberMemory();
    }
    const double ns = NsPerIteration(state, start);
    state.SetLabel(kNames[step]);
    state.counters["ns_per_car"] = ns;
    state.counters["seven_cars_share"] = 7 * ns / kTickNs;
    state.counters["operations_per_car"] =
        static_cast<double>(g_operations - operations) / static_cast<double>(state.iterations());
}

void HostModel(benchmark::State& state) {
    World& w = TheWorld();
    const auto step = static_cast<size_t>(state.range(0));
    const model::EffectStepsModel m(w.model_image, w.answers);
    const uint32_t r1 = test_support::kStackTop - 0x100;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        switch (step) {
            case 0: benchmark::DoNotOptimize(m.UpdateTrails(kObject, r1)); break;
            case 1: benchmark::DoNotOptimize(m.UpdateSmoke(kObject, r1)); break;
            case 2: benchmark::DoNotOptimize(m.UpdateParticlesB(kObject, r1)); break;
            default: benchmark::DoNotOptimize(m.UpdateParticlesC(kObject, r1)); break;
        }
        benchmark::ClobberMemory();
    }
    const double ns = NsPerIteration(state, start);
    state.SetLabel(kNames[step]);
    state.counters["ns_per_car"] = ns;
}

BENCHMARK(Translated)->DenseRange(0, 3);
BENCHMARK(HostModel)->DenseRange(0, 3);

}  // namespace
