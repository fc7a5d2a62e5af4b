// The sprite helpers and the title's random range: ScreenRect::Record
// natively (its adapter, the render-target object a stand-in) against the
// translation against the tests' host writer of the same 24 slots;
// SpriteList::Reset2000 natively against translated; RandomRange natively
// against translated. The translations run through their bodies, so that
// none pays for a switch. Each recording starts from the same list words.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "command_list/list_record.h"
#include "qel_pch.h"
#include "race_overlays/random_range.h"
#include "records/overlay_sprites.h"
#include "screen_rect_writer.h"
#include "sprites/flags.h"
#include "sprites/resets.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace {

namespace cl = command_list;
namespace os = overlay_sprites;
namespace wl = overlay_sprites::world_sprites::list;
using namespace sprites_test;

constexpr uint32_t kSpriteList = 0x40300000u;
// One recording takes 24 slots, so 40 leave space to spare. Recordings do not add up, because
// Rewind runs before each of them.
constexpr uint32_t kRoom = 40;

struct World {
    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    PPCContext ctx = test_support::MakeContext();
    uint8_t* base() { return image.base(); }

    World() {
        test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kPlausible);
        image.Write<uint32_t>(os::world_sprites::targets::kQueue, kTargets);
        image.Write<uint32_t>(os::world_sprites::targets::kList, kList);
        image.Write<uint32_t>(kTargets, kTargetsTable);
        image.Write<uint32_t>(kTargetsTable + 4 * os::screen_rect::kSubmitSlot, kSubmitFake);
        fakes.Bind(kSubmitFake);
        ResetList(image, kList, kBuffer, kUsedBefore, kRoom);
        WriteRect(image, kRect, PlainRect(1));
    }
    // The list's words as before a recording.
    void Rewind() {
        // The used count and the five pointers must agree: a slot is 16 bytes, so a used count of
        // 3 would put all five at kBuffer + 48. If they were not put back, each recording would
        // start further along and the room would run out.
        image.Write<uint32_t>(kList + cl::kUsed, kUsedBefore);
        for (uint32_t field : {cl::kWriteBase, cl::kChunkStart, cl::kChunkEnd, cl::kWritePointer, cl::kChunkOrigin})
            image.Write<uint32_t>(kList + field, kBuffer + 16 * kUsedBefore);
    }
};

World& TheWorld() {
    static World world;
    return world;
}

void ScreenRectNative(benchmark::State& state) {
    World& w = TheWorld();
    // sub_82128E70 goes through the switch, so it has to be on for the native to run. The
    // translated benchmark calls the __imp__ body and does not depend on it.
    FLAGS_native_sprites_storage_().set(true);
    for (auto _ : state) {
        // Rewinding is inside the timed loop here and in the two benchmarks below, so it adds the
        // same work to all three.
        w.Rewind();
        w.ctx.r3 = kRect;
        sub_82128E70(w.ctx, w.base());
        // Makes the compiler treat the guest memory as read, so the recorded words are really
        // stored in every iteration.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
void ScreenRectTranslated(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        w.Rewind();
        w.ctx.r3 = kRect;
        __imp__sub_82128E70(w.ctx, w.base());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
void ScreenRectHostWriter(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        w.Rewind();
        // Writes from the rectangle straight into the list, with no guest registers or submit call
        // set up here.
        WriteRecordingModel(w.image, kList, kRect);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void Reset2000Native(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        // The corner count is an explicit argument here, while the translated form receives only
        // the list's address.
        sprites::ResetSprites(w.base(), kSpriteList, wl::kCornerCount);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
void Reset2000Translated(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        w.ctx.r3 = kSpriteList;
        __imp__sub_821298C0(w.ctx, w.base());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void RandomRangeNative(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) benchmark::DoNotOptimize(race_overlays::RandomRange(w.base(), -2.5, 7.75, 0));
    state.SetItemsProcessed(state.iterations());
}
void RandomRangeTranslated(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        // f1 carries both the lower bound in and the result out, so it must be loaded again before
        // every call; otherwise the previous random number would become the next lower bound.
        w.ctx.f1 = -2.5;
        w.ctx.f2 = 7.75;
        __imp__sub_8211F118(w.ctx, w.base());
        benchmark::DoNotOptimize(w.ctx.f1);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(ScreenRectNative);
BENCHMARK(ScreenRectTranslated);
BENCHMARK(ScreenRectHostWriter);
BENCHMARK(Reset2000Native);
BENCHMARK(Reset2000Translated);
BENCHMARK(RandomRangeNative);
BENCHMARK(RandomRangeTranslated);

}  // namespace
