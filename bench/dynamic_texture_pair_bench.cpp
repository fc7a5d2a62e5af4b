// The dynamic texture pair, translated, on a fresh native heap.
//
// Compress: DynamicTexture::Compress (0x820ED090) of a 256 x 256 linear
// 32-bit texture: a new block-compressed texture, the two level-0 locks, the
// block encoding of every pixel, the old pair freed. Each round makes the
// source texture anew (not timed). The figure is nanoseconds per texture.
//
// Update: DynamicTexture::Update (0x820ED6D0) with a 256 x 64 background and
// the twelve cells in place: both textures created, the background's rows
// and the cells' rows copied. The textures each call makes are destroyed
// after it (not timed: the callers' owners free them). The scene's image
// fetch answers from a host fake. The figure is nanoseconds per call.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "graphics_resources/resources_fixture.h"
#include "qel_pch.h"
#include "records/dynamic_texture.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/guest_image.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820C4DD8)

namespace {

namespace dt = dynamic_texture;
namespace cells = dynamic_texture_cells;

constexpr uint32_t kPair = test_support::kScratch;
constexpr uint32_t kPairB = kPair + 8;
constexpr uint32_t kScene = test_support::kScratch + 0x1000;
constexpr uint32_t kImages = 0x41000000u;  // image g at + 0x100000 g
constexpr uint32_t kStack = test_support::kStackTop - 0x400;

struct World {
    World() { resources_test::WriteFormatTable(image); }

    void Run(PPCFunc* function, std::initializer_list<uint32_t> args) {
        PPCContext ctx = test_support::MakeContext(kStack);
        uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
        size_t n = 0;
        for (const uint32_t a : args) *regs[n++] = a;
        function(ctx, image.base());
    }

    test_support::GuestImage image;
    test_support::FreshHeap heap{image};
    test_support::FakeCallees fakes{image};
};

void BM_Compress(benchmark::State& state) {
    World w;
    constexpr uint32_t kSize = 256;
    for (auto _ : state) {
        state.PauseTiming();
        w.Run(&sub_820ECF08, {dt::kFormatLinear32, kSize, kSize, kPair + dt::kHeaderWord, kPair + dt::kDataWord});
        const uint32_t data = w.image.Read<uint32_t>(kPair + dt::kDataWord);
        for (uint32_t i = 0; i < kSize * kSize; ++i) w.image.Write<uint32_t>(data + 4 * i, 0x80000000u | i * 2654435761u >> 8);
        state.ResumeTiming();
        w.Run(&sub_820ED090, {kSize, kSize, kPair + dt::kHeaderWord, kPair + dt::kDataWord});
        state.PauseTiming();
        w.Run(&sub_820ECFC8, {kPair + dt::kHeaderWord, kPair + dt::kDataWord});
        state.ResumeTiming();
    }
    state.counters["ns_per_texture"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Compress)->Unit(benchmark::kMicrosecond);

void BM_Update(benchmark::State& state) {
    World w;
    // Images: cell 0's 30 x 198, the 256 x 64 background, the wide strip of
    // sixteen 39 x 12 cells, the 12 x 10 grid of 4 x 3 cells, ten 5 x 8 cells.
    constexpr uint32_t kWidths[cells::kGroups] = {30, 256, 39 * 16, 48, 50};
    constexpr uint32_t kHeights[cells::kGroups] = {198, 64, 12, 30, 8};
    for (uint32_t g = 0; g < cells::kGroups; ++g) {
        for (uint32_t i = 0; i < kWidths[g] * kHeights[g]; ++i) w.image.Write<uint32_t>(kImages + 0x100000u * g + 4 * i, g << 24 | i);
    }
    w.image.Write<uint32_t>(cells::kScene, kScene);
    for (uint32_t k = 0; k < cells::kCells; ++k) {
        w.image.Write<uint32_t>(cells::kCellTable + cells::kCellSize * k, 8 + 18 * k);
        w.image.Write<uint32_t>(cells::kCellTable + cells::kCellSize * k + 4, 4 + 2 * k);
    }
    for (uint32_t j = 0; j < cells::kConversions; ++j) {
        w.image.Write<uint32_t>(cells::kConversionTable + cells::kConversionSize * j, 20 * (j + 1));
        w.image.Write<uint32_t>(cells::kConversionTable + cells::kConversionSize * j + 4, j);
    }
    w.fakes.BindBody(cells::kCopyTextureEntry, [&](PPCContext& ctx, uint8_t* base) {
        const uint32_t g = static_cast<uint32_t>(ctx.r4), header = static_cast<uint32_t>(ctx.r6);
        guest::store_be<uint16_t>(base, header + cells::kImageWidth, static_cast<uint16_t>(kWidths[g]));
        guest::store_be<uint16_t>(base, header + cells::kImageHeight, static_cast<uint16_t>(kHeights[g]));
        guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r7), kImages + 0x100000u * g);
    });
    for (uint32_t k = 8; k < 12; ++k) w.image.Write<uint32_t>(kStack + 80 + 4 * (k - 8), k - 3);
    for (auto _ : state) {
        PPCContext ctx = test_support::MakeContext(kStack);
        ctx.r3 = kPair + dt::kHeaderWord;
        ctx.r4 = kPair + dt::kDataWord;
        ctx.r5 = kPairB + dt::kHeaderWord;
        ctx.r6 = kPairB + dt::kDataWord;
        ctx.r7 = uint64_t{0} << 32 | 7;
        ctx.r8 = uint64_t{1} << 32 | 2;
        ctx.r9 = uint64_t{3} << 32 | 4;
        ctx.r10 = uint64_t{10} << 32 | 12;
        sub_820ED6D0(ctx, w.image.base());
        state.PauseTiming();
        w.Run(&sub_820ECFC8, {kPair + dt::kHeaderWord, kPair + dt::kDataWord});
        w.Run(&sub_820ECFC8, {kPairB + dt::kHeaderWord, kPairB + dt::kDataWord});
        state.ResumeTiming();
    }
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Update)->Unit(benchmark::kMicrosecond);

}  // namespace
