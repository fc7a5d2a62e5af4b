// The car overlays' sprites: LightSprite::Record per camera pass (translated,
// its list handed to a recording stand-in of WorldSprites::RecordIfShown)
// against the host model of the same arithmetic, and RandomRange per call
// (translated) against the host model. The translations run through their
// bodies, so that none pays for a switch.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "light_sprite_model.h"
#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace {

namespace os = overlay_sprites;
namespace ls = overlay_sprites::light_sprite;

// These are guest addresses inside the image, not host pointers, so they are only usable through
// its Read and Write or as register values.
constexpr uint32_t kSprite = 0x40100000u;
constexpr uint32_t kParams = 0x40101000u;
constexpr uint32_t kDescription = 0x40101100u;
constexpr uint32_t kPosition = 0x40101200u;
constexpr uint32_t kTextures = 0x40101300u;
constexpr uint32_t kPasses = 4;

// The image must stay the first member: members are built in declaration order, and the fakes and
// the model are both constructed from it.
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
        // Init receives only the description, so the parameters are reached through this word,
        // which has to be in place before the Init below.
        image.Write<uint32_t>(kDescription + 8, kParams);
        image.Write<float>(kPosition, 3.0f);
        image.Write<float>(kPosition + 4, 1.0f);
        image.Write<float>(kPosition + 8, -40.0f);
        image.Write<float>(kPosition + 12, 1.0f);
        const float kDirections[kPasses][3] = {
            {0.1f, -0.2f, -0.97f}, {-0.6f, 0.3f, -0.74f}, {0.0f, -0.05f, -1.5f}, {0.31f, 0.9f, -0.2f}};
        for (uint32_t n = 0; n < kPasses; ++n)
            for (uint32_t k = 0; k < 3; ++k) {
                // The eye is (0, 0.5, 1) in each pass, so passes differ only in direction; the
                // third direction has a length of about 1.5, the others about 1.
                image.Write<float>(os::camera::Pass(n) + os::camera::kEye + 4 * k, 0.5f * k);
                image.Write<float>(os::camera::Pass(n) + os::camera::kDirection + 4 * k, kDirections[n][k]);
            }
        // The model writes the sprite into the guest image, and the translated benchmark records
        // that same sprite, so both forms start from one state.
        model.Construct(kSprite);
        model.Init(kSprite, kDescription);
        model.SetTextures(kSprite, kTextures);
        model.Show(kSprite, kPosition);
    }
};

// Built once, on the first call, which each benchmark makes before its timed loop, so the setup is
// not measured.
World& TheWorld() {
    static World world;
    return world;
}

void RecordPerPassTranslated(benchmark::State& state) {
    World& w = TheWorld();
    uint32_t n = 0;
    for (auto _ : state) {
        // Argument registers are volatile across a call, so both are loaded again each iteration.
        w.ctx.r3 = kSprite;
        w.ctx.r4 = n;
        __imp__sub_8211EC18(w.ctx, w.base());
        // Passes run 0, 1, 2, 3, 0, so the reported time averages over the four directions.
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
        // f1 carries the lower bound in and the result out; without this reload the next call
        // would take the previous result as its bound.
        w.ctx.f1 = -2.5;
        w.ctx.f2 = 7.75;
        __imp__sub_8211F118(w.ctx, w.base());
        benchmark::DoNotOptimize(w.ctx.f1);
    }
    state.SetItemsProcessed(state.iterations());
}
void RandomRangeModel(benchmark::State& state) {
    World& w = TheWorld();
    // Both bounds are exact in float and double, so the two forms get equal inputs.
    for (auto _ : state) benchmark::DoNotOptimize(w.model.RandomRange(-2.5f, 7.75f));
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(RecordPerPassTranslated);
BENCHMARK(RecordPerPassModel);
BENCHMARK(RandomRangeTranslated);
BENCHMARK(RandomRangeModel);

}  // namespace
