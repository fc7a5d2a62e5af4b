// The car overlays' sprites: LightSprite::Record per camera pass (translated,
// its list handed to a recording stand-in of WorldSprites::RecordIfShown)
// against the host model of the same arithmetic, and RandomRange per call
// (translated) against the host model, and each particle emitter shape per
// call (translated, with the emitter's matrix) against the host model of the
// same arithmetic. The translations run through their bodies, so that none
// pays for a switch.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "emitter_shape_model.h"
#include "light_sprite_model.h"
#include "qel_pch.h"
#include "records/emitter_shapes.h"
#include "records/overlay_sprites.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace {

namespace os = overlay_sprites;
namespace ls = overlay_sprites::light_sprite;

constexpr uint32_t kSprite = 0x40100000u;
constexpr uint32_t kParams = 0x40101000u;
constexpr uint32_t kDescription = 0x40101100u;
constexpr uint32_t kPosition = 0x40101200u;
constexpr uint32_t kTextures = 0x40101300u;
constexpr uint32_t kPasses = 4;

struct World {
    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    race_overlays_sprites_test::SpriteModel model{image};
    PPCContext ctx = test_support::MakeContext();
    uint8_t* base() { return image.base(); }

    World() {
        test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kPlausible);
        fakes.BindBody(os::fn::kRecordIfShown);
        for (uint32_t i = 0; i < 9; ++i) image.Write<uint32_t>(kTextures + 4 * i, 0x7E000000u + i);
        image.Write<uint32_t>(kParams, 40);
        image.Write<float>(kParams + 4, 2.5f);
        image.Write<float>(kParams + 8, 200.0f);
        image.Write<uint32_t>(kParams + 12, 8);
        image.Write<uint32_t>(kDescription + 8, kParams);
        image.Write<float>(kPosition, 3.0f);
        image.Write<float>(kPosition + 4, 1.0f);
        image.Write<float>(kPosition + 8, -40.0f);
        image.Write<float>(kPosition + 12, 1.0f);
        const float kDirections[kPasses][3] = {
            {0.1f, -0.2f, -0.97f}, {-0.6f, 0.3f, -0.74f}, {0.0f, -0.05f, -1.5f}, {0.31f, 0.9f, -0.2f}};
        for (uint32_t n = 0; n < kPasses; ++n)
            for (uint32_t k = 0; k < 3; ++k) {
                image.Write<float>(os::camera::Pass(n) + os::camera::kEye + 4 * k, 0.5f * k);
                image.Write<float>(os::camera::Pass(n) + os::camera::kDirection + 4 * k, kDirections[n][k]);
            }
        model.Construct(kSprite);
        model.Init(kSprite, kDescription);
        model.SetTextures(kSprite, kTextures);
        model.Show(kSprite, kPosition);
    }
};

World& TheWorld() {
    static World world;
    return world;
}

void RecordPerPassTranslated(benchmark::State& state) {
    World& w = TheWorld();
    uint32_t n = 0;
    for (auto _ : state) {
        w.ctx.r3 = kSprite;
        w.ctx.r4 = n;
        __imp__sub_8211EC18(w.ctx, w.base());
        n = (n + 1) % kPasses;
    }
    state.SetItemsProcessed(state.iterations());
}
void RecordPerPassModel(benchmark::State& state) {
    World& w = TheWorld();
    uint32_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.model.Record(kSprite, n));
        n = (n + 1) % kPasses;
    }
    state.SetItemsProcessed(state.iterations());
}

void RandomRangeTranslated(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        w.ctx.f1 = -2.5;
        w.ctx.f2 = 7.75;
        __imp__sub_8211F118(w.ctx, w.base());
        benchmark::DoNotOptimize(w.ctx.f1);
    }
    state.SetItemsProcessed(state.iterations());
}
void RandomRangeModel(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) benchmark::DoNotOptimize(w.model.RandomRange(-2.5f, 7.75f));
    state.SetItemsProcessed(state.iterations());
}

// The emitter shapes: matrix, parameters, position and velocity, the
// position put back before each call.
namespace es = emitter_shapes;
using race_overlays_sprites_test::Shape;
using race_overlays_sprites_test::ShapeArgs;
struct ShapeRow {
    const char* name;
    Shape shape;
    PPCFunc* translated;
};
const ShapeRow kShapes[] = {
    {"Point", Shape::kPoint, &__imp__sub_82127300},
    {"CubeEdges", Shape::kCubeEdges, &__imp__sub_82127600},
    {"CubeFaces", Shape::kCubeFaces, &__imp__sub_82127788},
    {"CubeVolume", Shape::kCubeVolume, &__imp__sub_82127908},
    {"SphereSurface", Shape::kSphereSurface, &__imp__sub_821279E8},
    {"SphereVolume", Shape::kSphereVolume, &__imp__sub_82127B90},
    {"SquareEdges", Shape::kSquareEdges, &__imp__sub_82127D50},
    {"SquareArea", Shape::kSquareArea, &__imp__sub_82127E78},
    {"Circle", Shape::kCircle, &__imp__sub_82127F68},
    {"Disc", Shape::kDisc, &__imp__sub_82128070},
};
constexpr ShapeArgs kShapeArgs{0x40102000u, 0x40102040u, 0x40102080u, 0x40102090u, 0};

void WriteEmitter(const test_support::GuestImage& image) {
    const float m[16] = {0.8f, 0.0f, -0.6f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.6f, 0.0f, 0.8f, 0.0f, 4.0f, 0.5f, -2.0f, 1.0f};
    for (uint32_t k = 0; k < 16; ++k) image.Write<float>(kShapeArgs.matrix + 4 * k, m[k]);
    const float p[5] = {30.0f, 10.0f, 5.0f, 2.0f, 1.5f};
    for (uint32_t k = 0; k < 5; ++k) image.Write<float>(kShapeArgs.params + 20 + 4 * k, p[k]);
}
void PutPositionBack(const test_support::GuestImage& image) {
    for (uint32_t k = 0; k < 4; ++k) image.Write<float>(kShapeArgs.position + 4 * k, 1.0f + k);
}

void ShapeTranslated(benchmark::State& state) {
    World& w = TheWorld();
    const ShapeRow& row = kShapes[state.range(0)];
    WriteEmitter(w.image);
    for (auto _ : state) {
        PutPositionBack(w.image);
        w.ctx.r3 = kShapeArgs.matrix;
        w.ctx.r4 = kShapeArgs.params;
        w.ctx.r5 = kShapeArgs.position;
        w.ctx.r6 = kShapeArgs.velocity;
        w.ctx.r7 = kShapeArgs.local;
        row.translated(w.ctx, w.base());
        benchmark::ClobberMemory();
    }
    state.SetLabel(row.name);
    state.SetItemsProcessed(state.iterations());
}
void ShapeModel(benchmark::State& state) {
    World& w = TheWorld();
    const ShapeRow& row = kShapes[state.range(0)];
    WriteEmitter(w.image);
    const race_overlays_sprites_test::ShapeModel model(w.image);
    for (auto _ : state) {
        PutPositionBack(w.image);
        model.Run(row.shape, kShapeArgs);
        benchmark::ClobberMemory();
    }
    state.SetLabel(row.name);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(RecordPerPassTranslated);
BENCHMARK(RecordPerPassModel);
BENCHMARK(RandomRangeTranslated);
BENCHMARK(RandomRangeModel);
BENCHMARK(ShapeTranslated)->DenseRange(0, 9);
BENCHMARK(ShapeModel)->DenseRange(0, 9);

}  // namespace
