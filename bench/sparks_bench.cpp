// The sparks: one tick of eight sparks objects (each object's streak update
// with the streak active, 150 random draws, then its Update) over rings kept
// full, native against translated against the host model of the same rules;
// and the draw of 200 live sparks with an active streak per pass,
// translated (the lists handed to a recording stand-in of
// WorldSprites::RecordListIfShown) against the host model. The translations
// run through their bodies and the natives directly, so that none pays for
// a switch.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "qel_pch.h"
#include "race_overlays/sparks.h"
#include "records/sparks.h"
#include "sparks_model.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace {

namespace sp = sparks;

constexpr uint32_t kObjects = 8;
constexpr uint32_t kFirstBlock = 0x40200000u;
constexpr uint32_t kDescription = 0x40300000u;
constexpr uint32_t kParams = 0x40300040u;
constexpr uint32_t kOrigin = 0x40300100u;
constexpr uint32_t kTexture = 0x40300200u;
// Blocks lie 0x8000 apart, so the eighth starts at 0x40238000 and its span ends at 0x40240000,
// still below kDescription. A larger kObjects or stride has to keep that gap.
constexpr uint32_t Block(uint32_t i) { return kFirstBlock + 0x8000u * i; }

struct World {
    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    sparks_test::SparksModel model{image};
    PPCContext ctx = test_support::MakeContext();
    uint8_t* base() { return image.base(); }
    float t = 0.0f;

    // Arguments left out are written as zero, so r4 and r5 never keep an earlier call's values.
    // Other registers are not touched; a function that reads f1, f2 or r6 upwards needs them set
    // by hand, as the spark loop in the constructor does.
    void Call(PPCFunc* f, uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0) {
        ctx.r3 = r3;
        ctx.r4 = r4;
        ctx.r5 = r5;
        f(ctx, base());
    }
    // Packs two floats into one 64-bit register, x in the upper word: High(1.0f, 0.5f) gives
    // 0x3F8000003F000000. A four-float vector therefore travels in two registers.
    static uint64_t High(float x, float y) {
        return (uint64_t{std::bit_cast<uint32_t>(x)} << 32) | std::bit_cast<uint32_t>(y);
    }
    // The anchor follows t, so every tick moves the streak: t = 2 gives {2, 0.5, -1, 1}.
    std::array<float, 4> Anchor() const { return {t, 0.5f, -0.5f * t, 1.0f}; }
    // Live sparks back to a full ring whose lives never run out.
    void Refill() {
        // Only the ring's start, its count and each entry's life and live flag are rewritten; the
        // other words of an entry stay as they are. Start and count go together: entry 0 first,
        // with all kEntryCount entries live.
        for (uint32_t i = 0; i < kObjects; ++i) {
            const uint32_t s = Block(i);
            image.Write<uint32_t>(s + sp::kFirst, 0);
            image.Write<uint32_t>(s + sp::kLive, sp::kEntryCount);
            for (uint32_t e = 0; e < sp::kEntryCount; ++e) {
                image.Write<uint32_t>(s + sp::Entry(e) + sp::entry::kLife, 1000);
                image.Write<uint32_t>(s + sp::Entry(e) + sp::entry::kLiveFlag, 1);
            }
        }
    }

    World() {
        test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kPlausible);
        fakes.Bind(sp::fn::kSpriteListReset);
        fakes.BindBody(sp::fn::kRecordListIfShown);
        image.Write<uint32_t>(kTexture, 0x7E001100u);
        image.Write<uint32_t>(kParams + 0, 1000);
        image.Write<float>(kParams + 4, 0.2f);
        image.Write<float>(kParams + 8, 220.0f);
        image.Write<uint32_t>(kParams + 12, 8);
        image.Write<uint32_t>(kDescription + sp::kDescriptorParams, kParams);
        // An indirect call needs both steps: the class table's slot yields the guest address of
        // the reset, and the lookup table turns that address into the host function to run.
        image.Write<uint32_t>(sp::kClassTable + 4 * sp::slots::kReset, sp::fn::kReset);
        image.PlaceInLookupTable(sp::fn::kReset, &__imp__sub_8212D6E0);
        // The four camera passes differ only in the vector's first component, which runs -0.3,
        // -0.1, 0.1, 0.3.
        for (uint32_t n = 0; n < 4; ++n) {
            const uint32_t v = sp::kCameraPasses + sp::kCameraPassSize * n + sp::kCameraVector;
            image.Write<float>(v, 0.2f * n - 0.3f);
            image.Write<float>(v + 4, -0.25f);
            image.Write<float>(v + 8, 0.9f);
        }
        image.Write<float>(kOrigin, 4.0f);
        image.Write<float>(kOrigin + 4, 1.0f);
        image.Write<float>(kOrigin + 8, -6.0f);
        image.Write<float>(kOrigin + 12, 1.0f);
        // Every form starts from objects made by the translated functions: three set-up calls for
        // each block, then one call per ring entry to fill it. The description, parameters and
        // class table are written before this loop.
        for (uint32_t i = 0; i < kObjects; ++i) {
            Call(&__imp__sub_8212E9A0, Block(i));
            Call(&__imp__sub_8212D6D8, Block(i), kTexture);
            Call(&__imp__sub_821292C8, Block(i), kDescription, sp::kEntryCount);
            for (uint32_t n = 0; n < sp::kEntryCount; ++n) {
                // Call covers only r3 to r5, so this function's registers are set directly, and
                // again for every spark because a call may overwrite them. r6 and r7 carry four
                // packed floats: n = 100 gives (4.0, 0.5) and (-2.0, 1.0).
                ctx.r3 = Block(i);
                ctx.r4 = kOrigin;
                ctx.f2 = (n % 3 == 0) ? 0.5 : 0.0;
                ctx.r6 = High(5.0f - 0.01f * n, 0.5f);
                ctx.r7 = High(-4.0f + 0.02f * n, 1.0f);
                __imp__sub_8212D818(ctx, base());
            }
        }
    }
};

// Built on first use and kept for the whole run, so t and the rings carry over from one benchmark
// to the next. Callers fetch it before their timed loop, which keeps the set-up out of the
// figures.
World& TheWorld() {
    static World world;
    return world;
}

// Steps of 0.25 are exact in a float, so t passes 200 on the 801st step and the rings are then
// refilled. At most 801 ticks lie between refills, fewer than the 1000 written into each life.
void Move(World& w) {
    w.t += 0.25f;
    if (w.t > 200.0f) {
        w.t = 0.0f;
        w.Refill();
    }
}

void TickTranslated(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        Move(w);
        const auto a = w.Anchor();
        for (uint32_t i = 0; i < kObjects; ++i) {
            // Registers are loaded afresh for each object, since the call before may have changed
            // them. The last argument, i % 2, splits the eight objects evenly between 0 and 1.
            w.ctx.r3 = Block(i);
            w.ctx.f1 = 90.0;
            w.ctx.r4 = World::High(a[0], a[1]);
            w.ctx.r5 = World::High(a[2], a[3]);
            w.ctx.r6 = 1;
            w.ctx.r8 = i % 2;
            __imp__sub_8212E660(w.ctx, w.base());
            w.Call(&__imp__sub_8212DDC8, Block(i));
        }
    }
    // Counts objects, eight per iteration, so the rate is per object; the draw benchmarks count
    // whole passes instead.
    state.SetItemsProcessed(state.iterations() * kObjects);
}
void TickNative(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        Move(w);
        const auto a = w.Anchor();
        // The native takes the anchor as raw float bits, converted once per tick and shared by all
        // eight objects.
        const race_overlays::SparkVec anchor{std::bit_cast<uint32_t>(a[0]), std::bit_cast<uint32_t>(a[1]),
                                             std::bit_cast<uint32_t>(a[2]), std::bit_cast<uint32_t>(a[3])};
        for (uint32_t i = 0; i < kObjects; ++i) {
            benchmark::DoNotOptimize(race_overlays::SparksUpdateStreak(w.base(), Block(i), 90.0, anchor, 1, i % 2));
            benchmark::DoNotOptimize(race_overlays::SparksUpdate(w.base(), Block(i)));
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
void TickModel(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        Move(w);
        for (uint32_t i = 0; i < kObjects; ++i) {
            w.model.UpdateStreak(Block(i), 90.0, w.Anchor(), 1, i % 2);
            w.model.Update(Block(i));
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void DrawTranslated(benchmark::State& state) {
    World& w = TheWorld();
    // Ticks run earlier may have changed the ring, so it is filled again, once and outside the
    // timed loop.
    w.Refill();
    for (auto _ : state) {
        w.ctx.r3 = Block(0);
        w.ctx.r4 = 1;
        __imp__sub_8212DFB8(w.ctx, w.base());
    }
    state.SetItemsProcessed(state.iterations());
}
void DrawModel(benchmark::State& state) {
    World& w = TheWorld();
    w.Refill();
    for (auto _ : state) benchmark::DoNotOptimize(w.model.Draw(Block(0), 1));
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(TickTranslated);
BENCHMARK(TickNative);
BENCHMARK(TickModel);
BENCHMARK(DrawTranslated);
BENCHMARK(DrawModel);
