// The car overlays' spark, model-sprite and marker steps as a logic tick
// runs them, for seven cars on the overlay image (plausible words): each
// car but the last (which has no model-point object) with a box of model
// points, one contact that emits a scrape burst,
// racer 357 so that its model sprites show, and the marker shown. The
// effect objects' operations and the five steps not built yet are counting
// bodies; the model sprite's placements and entry, the stage test and the
// speed are the tests' stand-ins answered by counting bodies. Against each
// translated step the host model of the same arithmetic
// (tests/car_overlays_marker_steps/marker_steps_model.h) over the same
// inputs; and CarOverlays::Update for the seven cars as a share of the
// 33.3 ms logic tick. native_race_overlays as it defaults (on).
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>

#include "guest/image_layout.h"
#include "guest/unbuilt_body.h"
#include "marker_steps_model.h"
#include "qel_pch.h"
#include "records/car_overlays.h"
#include "records/car_overlays_marker_steps.h"
#include "records/overlay_views.h"
#include "support/guest_image.h"
#include "support/overlay_image.h"
#include "support/race_image.h"

namespace {

namespace co = car_overlays;
namespace ms = car_overlays::marker_steps;
namespace ov = overlay_views;
namespace oi = test_support::overlay_image;
namespace model = marker_steps_model;
using test_support::physics::ConstantSet;

constexpr double kTickNs = 1e9 / 30.0;
constexpr uint32_t kCars = oi::kCars;  // car 6 has no model points: all of them ZERO
constexpr uint32_t kObjects = 0x4A000000u;
constexpr uint32_t kChildren = 0x4A100000u;
constexpr uint32_t kCollisions = 0x4A200000u;
constexpr uint32_t Object(uint32_t i) { return kObjects + 0x1000u * i; }
constexpr uint32_t Collision(uint32_t i) { return kCollisions + 0x200u * i; }
constexpr uint32_t ContactOf(uint32_t i) { return Collision(i) + 0x100u; }

uint64_t g_calls = 0;
void Count(PPCContext&, uint8_t*) { ++g_calls; }
void Speed(PPCContext& ctx, uint8_t*) {
    ++g_calls;
    ctx.f1 = 80.0;
}
void Entry(PPCContext& ctx, uint8_t*) { ctx.r3 = ctx.r4 != 0 && ctx.r5 != 4 ? 0x4D000000u : 0u; }
void NotInStage(PPCContext& ctx, uint8_t*) { ctx.r3 = 0; }
// The model-point objects' slot 12, as the overlay image's fake answers it,
// placed in the lookup table so that its calls cost what the title's do.
constexpr uint32_t kPointSlot = guest::kCodeBase + guest::kCodeSize + 0x100u;
static_assert(kPointSlot - guest::kCodeBase <= guest::kLookupLastOffset);
void PointSlot(PPCContext& ctx, uint8_t*) {
    ctx.r3 = oi::PointOf(static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4));
}

const model::Vec4 kBox[8] = {{-1, 0, 2, 1}, {1, 0, 2, 1}, {-1, 0, -2, 1}, {1, 0, -2, 1},
                             {1, 1.2f, -2, 1}, {-1, 1.2f, -2, 1}, {1, 0, 2, 1}, {-1, 1.2f, 2, 1}};

struct World {
    test_support::GuestImage image = oi::MakeOverlayImage({ConstantSet::kPlausible});
    PPCContext ctx = test_support::MakeContext();
    model::Constants k = model::Constants::Of(ConstantSet::kPlausible);
    model::SparksInput sparks[kCars];
    model::SpritesInput sprites[kCars];
    model::MarkerInput markers[kCars];
    uint8_t* base() { return image.base(); }
    void W(uint32_t a, uint32_t v) { image.Write<uint32_t>(a, v); }
    void F(uint32_t a, float v) { W(a, std::bit_cast<uint32_t>(v)); }
    float R(uint32_t a) { return std::bit_cast<float>(image.Read<uint32_t>(a)); }
    model::Vec4 V(uint32_t a) { return {R(a), R(a + 4), R(a + 8), R(a + 12)}; }

    World() {
        for (const uint32_t f : {ms::fn::kMarkerSet, ms::fn::kMarkerSetCameraPosition, ms::fn::kSparksEmit,
                                 ms::fn::kSparksSetPosition, ms::fn::kSparksUpdateStreak, ms::fn::kModelSpritePlace,
                                 ms::fn::kModelSpritePlaceHidden}) {
            guest::BindBody(f, &Count);
        }
        image.PlaceInLookupTable(kPointSlot, &PointSlot);
        W(oi::kModelPointClass + 4 * ov::vehicle::kModelPointSlot, kPointSlot);
        guest::BindBody(ms::fn::kModelSpriteEntry, &Entry);
        guest::BindBody(ms::fn::kRacerInCurrentStage, &NotInStage);
        guest::BindBody(ms::fn::kSpeedKmh, &Speed);
        for (const uint32_t step : co::tick::kUpdateSteps) {
            if (step != ms::fn::kUpdateSparks && step != ms::fn::kUpdateModelSprites && step != ms::fn::kUpdateMarkers)
                guest::BindBody(step, &Count);
        }
        W(oi::kViewportTable + ms::kSplitWord, 0);
        W(test_support::race::RaceField(ov::race::kRaceMode), 0);
        for (uint32_t i = 0; i < kCars; ++i) SetUpCar(i);
    }

    void SetUpCar(uint32_t i) {
        const uint32_t o = Object(i);
        for (uint32_t n = 0; n < ov::view_table::kCount; ++n) W(o + ov::view_table::Word(n), n < oi::kCars ? oi::View(n) : 0u);
        W(o + co::kOwnView, i);
        W(o + ms::kBindingPass, ov::kCameraPasses + ov::kCameraPassSize);
        for (uint32_t w = 148; w < 432; w += 4) W(o + w, kChildren + 0x40u * ((w - 148) / 4) + 0x1000u * i);
        for (const uint32_t w : {co::kCameraMode, co::kTaskWord824, co::kResetMark}) W(o + w, 0);
        W(o + co::kTaskWord820, 1);
        W(o + co::kBoundRacer, 357);
        for (uint32_t n = 0; n < 8; ++n) {
            for (int c = 0; c < 3; ++c) F(oi::PointOf(oi::ModelPoints(i), n) + 4 * c, kBox[n][c]);
        }
        const uint32_t body = oi::Body(i);
        const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10.0f * i, 2.0f, -8.0f, 1};
        for (uint32_t k = 0; k < 16; ++k) F(body + ov::rigid_body::kMatrix + 4 * k, m[k]);
        for (uint32_t k = 0; k < 3; ++k) F(body + ov::rigid_body::kPosition + 4 * k, m[12 + k]);
        F(body + ov::rigid_body::kPosition + 12, 1.0f);
        W(test_support::race::CarEntry(i) + ov::car_entry::kRacerFlags, 2);
        W(oi::Vehicle(i) + ov::vehicle::kWord340, Collision(i));
        W(Collision(i) + ms::contact::kFirst, ContactOf(i));
        const uint32_t c = ContactOf(i);
        W(c + ms::contact::kObject, 0);
        image.Write<uint8_t>(c + ms::contact::kNoObject, 1);
        const model::Vec4 p{m[12] - 3.0f, 2.1f, -7.0f, 1.0f};
        for (int k = 0; k < 4; ++k) F(c + ms::contact::kPosition + 4 * k, p[k]);
        F(c + ms::contact::kStrength, 1000.0f);
        W(c + ms::contact::kNext, 0);

        // The models' inputs: the same words.
        model::SparksInput& s = sparks[i];
        s.body = V(body + ov::rigid_body::kPosition);
        const bool points = i != oi::kNoModelPointsCar;
        for (uint32_t n = 0; n < 8; ++n) {
            s.points[n] = points ? model::Vec4{kBox[n].x, kBox[n].y, kBox[n].z, k.one}
                                 : model::Vec4{k.zero, k.zero, k.zero, k.zero};
        }
        for (uint32_t n = 0; n < 16; ++n) s.body_matrix[n] = m[n];
        s.first = model::Contact{p, 1000.0f, false};
        s.speed = 80.0f;
        model::SpritesInput& g = sprites[i];
        g.p0 = s.points[0], g.p2 = s.points[2], g.p3 = s.points[3], g.p6 = s.points[6], g.p7 = s.points[7];
        g.body = s.body_matrix;
        g.racer_id = 357;
        g.racer_flags = 2;
        g.word820 = 1;
        g.own_view = static_cast<int32_t>(i);
        g.entry = [](uint32_t kind, uint32_t index) { return kind != 0 && index != 4 ? 1u : 0u; };
        model::MarkerInput& mk = markers[i];
        mk.body = s.body;
        mk.point0 = g.p0, mk.point2 = g.p2, mk.point6 = g.p6;
        mk.racer_flags = 2;
        mk.racer_id = 357;
        mk.word820 = 1;
        mk.save = [](int32_t) { return model::SaveFlags{}; };
    }
};

World& TheWorld() {
    static World world;
    return world;
}

template <PPCFunc* kStep>
void BM_StepTranslated(benchmark::State& state) {
    World& w = TheWorld();
    g_calls = 0;
    for (auto _ : state) {
        for (uint32_t i = 0; i < kCars; ++i) {
            w.ctx.r3 = Object(i);
            kStep(w.ctx, w.base());
        }
    }
    const double per_car = 1.0 / (static_cast<double>(state.iterations()) * kCars);
    state.counters["ns_per_car"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCars,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["calls_per_car"] = static_cast<double>(g_calls) * per_car;
}

// A step's host model over the same inputs, car by car.
template <auto kModel, auto kInputs>
void BM_Model(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state)
        for (uint32_t i = 0; i < kCars; ++i) benchmark::DoNotOptimize(kModel((w.*kInputs)[i], w.k));
    state.counters["ns_per_car"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCars,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// CarOverlays::Update for the cars (the five steps not built yet counting
// bodies), as a share of the logic tick.
void BM_UpdateAllCars(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        for (uint32_t i = 0; i < kCars; ++i) {
            w.ctx.r3 = Object(i);
            __imp__sub_82126158(w.ctx, w.base());
        }
    }
    state.counters["ns_per_tick"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["tick_share"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTickNs * 1e-9,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK_TEMPLATE(BM_StepTranslated, &__imp__sub_82124728)->Name("UpdateSparks/translated");
BENCHMARK_TEMPLATE(BM_Model, &model::Sparks, &World::sparks)->Name("UpdateSparks/model");
BENCHMARK_TEMPLATE(BM_StepTranslated, &__imp__sub_82123E48)->Name("UpdateModelSprites/translated");
BENCHMARK_TEMPLATE(BM_Model, &model::Sprites, &World::sprites)->Name("UpdateModelSprites/model");
BENCHMARK_TEMPLATE(BM_StepTranslated, &__imp__sub_82123A80)->Name("UpdateMarkers/translated");
BENCHMARK_TEMPLATE(BM_Model, &model::Markers, &World::markers)->Name("UpdateMarkers/model");
BENCHMARK(BM_UpdateAllCars)->Name("CarOverlays::Update/seven cars");

}  // namespace
