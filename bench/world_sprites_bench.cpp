// The world-space sprite recorders: WorldSprites::RecordSingle and
// WorldSprites::RecordList with 0, 100 and 500 quads (translated, through
// their bodies) against the world-space sprite tests' host writer of the
// same chunk, and the same calls through frame pacing's overrides on a
// render-only pass with blending on. Each call records into a list rewound
// to its buffer's start; items are sprites for the single sprite and quads
// for the lists (a list of none counts one).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "chunk_writer.h"
#include "command_list/list_record.h"
#include "frame_pacing/pass_facts.h"
#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace {

namespace cl = command_list;
namespace ws = overlay_sprites::world_sprites;
namespace wl = overlay_sprites::world_sprites::list;
namespace sl = overlay_sprites::sprite_list;
using race_overlays_world_test::WriteListChunk;
using race_overlays_world_test::WriteSingleChunk;

// Times the two sprite recorders on one shared guest memory image, which World lays out once and
// TheWorld hands to every benchmark. Guest code is entered through Call, which rewinds the command
// list and loads the registers; the host writers rewind and fill the same list directly. Quad
// count and pass mode outlive a benchmark, so the list benchmarks write their own count and the
// render-only ones put logic mode back after their loop.
constexpr uint32_t kCommandList = 0x40200000u, kBuffer = 0x40400000u, kSlots = 6000;
constexpr uint32_t kQueue = 0x40210000u, kQueueTable = 0x40210100u, kSubmit = 0x82F82000u;
constexpr uint32_t kSprite = 0x40220000u, kList = 0x40240000u;
constexpr uint32_t kPass = 0x826BAC00u + 592u * 2, kLayer = 491;

struct World {
    test_support::GuestImage image;
    // Must stay below image: members are built in declaration order, and the fakes are built from
    // it.
    test_support::FakeCallees fakes{image};
    PPCContext ctx = test_support::MakeContext();
    uint8_t* base() { return image.base(); }

    World() {
        test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kPlausible);
        // Guest code reaches the submit call through a chain: the target word holds kQueue, whose
        // first word holds kQueueTable, whose submit slot holds kSubmit, the address the fake is
        // bound to.
        image.Write<uint32_t>(ws::targets::kQueue, kQueue);
        image.Write<uint32_t>(ws::targets::kList, kCommandList);
        image.Write<uint32_t>(kQueue, kQueueTable);
        image.Write<uint32_t>(kQueueTable + 4 * ws::fn::kQueueSubmitSlot, kSubmit);
        fakes.Bind(kSubmit);
        image.Write<uint32_t>(kCommandList + cl::kVtable, cl::kClassTable);
        image.Write<uint32_t>(kCommandList + cl::kCapacity, kSlots);
        image.Write<uint32_t>(kCommandList + cl::kStorage, kBuffer);
        image.Write<uint32_t>(kCommandList + cl::kBuffer0Base, kBuffer);
        for (uint32_t e = 0; e < 16; ++e) {
            // The sixteen floats climb from -1.6875 to 3.9375 in steps of 0.375 and step over zero
            // (-0.1875 is followed by 0.1875), so none of them is zero.
            image.Write<float>(kPass + 144 + 4 * e, 0.375f * (e + 1) - 2.0625f);
            // Indices 0, 5, 10 and 15 are the diagonal, so both records begin with an identity
            // matrix.
            image.Write<float>(kSprite + 4 * e, e % 5 == 0 ? 1.0f : 0.0f);
            image.Write<float>(kList + 4 * e, e % 5 == 0 ? 1.0f : 0.0f);
        }
        image.Write<uint32_t>(kSprite + sl::kBlend, 2);
        image.Write<uint32_t>(kSprite + sl::kCull, 1);
        image.Write<uint32_t>(kSprite + sl::kTexture, 0x7E00C0DEu);
        image.Write<uint32_t>(kList + wl::kBlend, 2);
        image.Write<uint32_t>(kList + wl::kTexture, 0x7E00BEEFu);
        Move(0.0f);
        // Fills every quad up to kMostQuads, so a benchmark changes size by writing kCount alone;
        // a larger count would reach quads not set here. The mirror and cell pair repeats every 12
        // quads.
        for (uint32_t i = 0; i < wl::kMostQuads; ++i) {
            image.Write<uint32_t>(kList + wl::Mirror(i), i % 4);
            image.Write<uint32_t>(kList + wl::Cell(i), i % 3);
            for (uint32_t k = 0; k < 4; ++k)
                for (uint32_t e = 0; e < 16; e += 4) image.Write<uint32_t>(kList + wl::Colour(i, k) + e, 0x80u + e);
        }
        frame_pacing::GameMessages_SetInRace(true);
    }
    // Every corner moved to `at`: the sprites the logic passes write.
    void Move(float at) {
        for (uint32_t k = 0; k < 4; ++k)
            for (uint32_t e = 0; e < 4; ++e) {
                image.Write<float>(kSprite + sl::Corner(k) + 4 * e, e == 3 ? 1.0f : at + k + 0.5f * e);
                // With at 0.25, quad 100 has 3.25 in the first three components of corner 2: 0.25
                // + 1 + 2.
                for (uint32_t i = 0; i < wl::kMostQuads; ++i)
                    image.Write<float>(kList + wl::Corner(i, k) + 4 * e, e == 3 ? 1.0f : at + 0.01f * i + k);
            }
    }
    // Without this, repeated calls would pile up records towards the 6000-slot capacity. It runs
    // inside every timed loop, so its few stores weigh on all variants alike.
    void Rewind() {
        image.Write<uint32_t>(kCommandList + cl::kUsed, 0);
        for (uint32_t field : {cl::kWriteBase, cl::kWritePointer}) image.Write<uint32_t>(kCommandList + field, kBuffer);
    }
    void Call(PPCFunc* f, uint32_t record) {
        Rewind();
        ctx.r3 = record;
        ctx.r4 = kPass;
        ctx.r5 = kLayer;
        ctx.lr = 0x8211EF9Cu;
        f(ctx, base());
    }
};

World& TheWorld() {
    // Built on the first call, which comes before a timing loop, and kept for the whole run, so
    // setup is not timed and repeated runs reuse it.
    static World world;
    return world;
}

// Two logic passes a tick apart (the corners moved), then render-only.
void RenderOnly(World& w, uint32_t quads) {
    // Written before the logic passes so that they record the same number of quads as the timed
    // calls.
    w.image.Write<uint32_t>(kList + wl::kCount, quads);
    frame_pacing::GameMessages_SetRenderOnlyPass(false);
    for (const float at : {0.0f, 0.25f}) {
        w.Move(at);
        // Both calls use the plain names, not the __imp__ bodies, so the two passes go through the
        // same overrides that are timed later.
        w.Call(&sub_821281A8, kSprite);
        w.Call(&sub_82128750, kList);
        frame_pacing::GameMessages_OnPassFinished();
    }
    frame_pacing::GameMessages_SetRenderOnlyPass(true);
}
void LogicOnly() { frame_pacing::GameMessages_SetRenderOnlyPass(false); }

void SingleTranslated(benchmark::State& state) {
    World& w = TheWorld();
    LogicOnly();
    // The __imp__ name enters the translated body directly and bypasses the override.
    for (auto _ : state) w.Call(&__imp__sub_821281A8, kSprite);
    state.SetItemsProcessed(state.iterations());
}
void SingleHostWriter(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        w.Rewind();
        benchmark::DoNotOptimize(WriteSingleChunk(w.image, kCommandList, kSprite, kPass, kLayer));
    }
    state.SetItemsProcessed(state.iterations());
}
void SingleRenderOnlyOverride(benchmark::State& state) {
    World& w = TheWorld();
    // The single sprite needs no quads, so the list is recorded empty in the two logic passes.
    RenderOnly(w, 0);
    for (auto _ : state) w.Call(&sub_821281A8, kSprite);
    LogicOnly();
    state.SetItemsProcessed(state.iterations());
}

void ListTranslated(benchmark::State& state) {
    World& w = TheWorld();
    LogicOnly();
    const auto quads = static_cast<uint32_t>(state.range(0));
    w.image.Write<uint32_t>(kList + wl::kCount, quads);
    for (auto _ : state) w.Call(&__imp__sub_82128750, kList);
    // 1000 iterations of 100 quads count as 100000 items; the floor of one keeps the empty list
    // from reporting none.
    state.SetItemsProcessed(state.iterations() * std::max<uint32_t>(quads, 1));
}
void ListHostWriter(benchmark::State& state) {
    World& w = TheWorld();
    const auto quads = static_cast<uint32_t>(state.range(0));
    w.image.Write<uint32_t>(kList + wl::kCount, quads);
    for (auto _ : state) {
        w.Rewind();
        benchmark::DoNotOptimize(WriteListChunk(w.image, kCommandList, kList, kPass, kLayer));
    }
    state.SetItemsProcessed(state.iterations() * std::max<uint32_t>(quads, 1));
}
void ListRenderOnlyOverride(benchmark::State& state) {
    World& w = TheWorld();
    const auto quads = static_cast<uint32_t>(state.range(0));
    RenderOnly(w, quads);
    for (auto _ : state) w.Call(&sub_82128750, kList);
    LogicOnly();
    state.SetItemsProcessed(state.iterations() * std::max<uint32_t>(quads, 1));
}

}  // namespace

BENCHMARK(SingleTranslated);
BENCHMARK(SingleHostWriter);
BENCHMARK(SingleRenderOnlyOverride);
BENCHMARK(ListTranslated)->Arg(0)->Arg(100)->Arg(500);
BENCHMARK(ListHostWriter)->Arg(0)->Arg(100)->Arg(500);
BENCHMARK(ListRenderOnlyOverride)->Arg(0)->Arg(100)->Arg(500);
