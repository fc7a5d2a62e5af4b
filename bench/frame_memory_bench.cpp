// Frame memory and the engine memory pool, translated forms only (there is
// no native form to pair them with), in one run.
//
// What is timed:
// - FrameMemory::AllocVertexBuffer: one request of 256 bytes per iteration on
//   the current half, the half flipped back and emptied (two
//   FrameMemory::BeginFrame) whenever a request is refused; the vertex-buffer
//   header set-up and its base offsetting are trivial host functions bound at
//   their addresses.
// - FrameMemory::AllocMatrices: one request of 4 blocks per iteration under
//   the block lock, the half emptied the same way.
// - FrameMemory::MultiplyMatrices: 16 products per iteration.
// - EngineMemory: AllocVirtual of 4,096 bytes, Free, and two ProcessFrees per
//   iteration over the native heap (pages committed and released each time).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine_sync/primitives.h"
#include "guest/byte_order.h"
#include "kivo/guest_execution.h"
#include "kivo/memory.h"
#include "memory/native_heap.h"
#include "memory/override_support.h"
#include "qel_pch.h"
#include "records/engine_memory.h"
#include "records/frame_memory.h"

namespace {

namespace em = engine_memory;
namespace fm = frame_memory;

constexpr uint32_t kStack = 0x7000FF00u;
constexpr uint32_t kVertexArea = 0x40000000u;
constexpr uint32_t kBlockArea = 0x40800000u;
constexpr uint32_t kMatrices = 0x41000000u;
constexpr uint32_t kHeaderWord = 0x41100000u;
constexpr uint32_t kHeadNode = 0x41100010u;

void SetUpHeader(PPCContext& ctx, uint8_t* base) {
    guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r7) + 4, static_cast<uint32_t>(ctx.r6));
}
void OffsetHeader(PPCContext& ctx, uint8_t* base) {
    const uint32_t header = static_cast<uint32_t>(ctx.r3);
    guest::store_be<uint32_t>(base, header + 4,
                              guest::load_be<uint32_t>(base, header + 4) + static_cast<uint32_t>(ctx.r4));
}

uint8_t* Base() {
    static std::unique_ptr<kivo::memory::Memory> memory = [] {
        auto made = kivo::memory::Memory::Create();
        if (!made) std::abort();
        uint8_t* base = made->virtual_membase();
        memory::Free(memory::Alloc(1, 0));  // reserve the native range before any timing
        guest::store_be<uint32_t>(base, memory::kProcessHeapHandle, 1);
        engine_sync::CriticalSectionInit(base, em::kPoolLock);
        engine_sync::CriticalSectionInit(base, fm::kBlockLock);
        guest::store_be<uint32_t>(base, kHeadNode, kHeadNode);
        guest::store_be<uint32_t>(base, kHeadNode + 4, kHeadNode);
        guest::store_be<uint32_t>(base, em::kPendingHead, kHeadNode);
        guest::store_be<uint32_t>(base, em::kPendingCount, 0);
        guest::store_be<uint32_t>(base, fm::kVertexCapacity, fm::kQueueVertexBytes);
        guest::store_be<uint32_t>(base, fm::kBlockCapacity, fm::kQueueBlocks);
        for (uint32_t half = 0; half < 2; ++half) {
            guest::store_be<uint32_t>(base, fm::kVertexArea + 4 * half, kVertexArea + half * fm::kQueueVertexBytes);
            guest::store_be<uint32_t>(base, fm::kBlockArea + 4 * half, kBlockArea + half * fm::kQueueBlocks * 64);
        }
        for (uint32_t i = 0; i < 32 * 16; ++i) guest::store_be<float>(base, kMatrices + 4 * i, 0.5f + i % 7);
        kivo::runtime::BindFunction(fm::kSetUpVertexBuffer, &SetUpHeader);
        kivo::runtime::BindFunction(fm::kOffsetBase, &OffsetHeader);
        return made;
    }();
    return memory->virtual_membase();
}

PPCContext Context() {
    PPCContext ctx{};
    ctx.r1 = kStack;
    ctx.fp_control = 0x1F80;  // all exceptions masked, round to nearest
    return ctx;
}

void EmptyThisHalf(uint8_t* base, PPCContext& ctx) {
    sub_82589A78(ctx, base);
    sub_82589A78(ctx, base);
}

void BM_AllocVertexBuffer(benchmark::State& state) {
    uint8_t* base = Base();
    PPCContext ctx = Context();
    EmptyThisHalf(base, ctx);
    for (auto _ : state) {
        const uint32_t used = guest::load_be<uint32_t>(base, fm::kHeadersUsed);
        ctx.r3 = kHeaderWord;
        ctx.r4 = 256;
        sub_8258A9E8(ctx, base);
        benchmark::DoNotOptimize(ctx.r3);
        if (guest::load_be<uint32_t>(base, fm::kHeadersUsed) == used) EmptyThisHalf(base, ctx);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AllocVertexBuffer);

void BM_AllocMatrices(benchmark::State& state) {
    uint8_t* base = Base();
    PPCContext ctx = Context();
    EmptyThisHalf(base, ctx);
    for (auto _ : state) {
        ctx.r3 = 4;
        sub_82589AB0(ctx, base);
        benchmark::DoNotOptimize(ctx.r3);
        if (ctx.r3 == 0) EmptyThisHalf(base, ctx);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AllocMatrices);

void BM_MultiplyMatrices16(benchmark::State& state) {
    uint8_t* base = Base();
    PPCContext ctx = Context();
    EmptyThisHalf(base, ctx);
    for (auto _ : state) {
        ctx.r3 = kMatrices;
        ctx.r4 = kMatrices + 16 * 64;
        ctx.r5 = 16;
        sub_8258AB18(ctx, base);
        benchmark::DoNotOptimize(ctx.r3);
        if (ctx.r3 == 0) EmptyThisHalf(base, ctx);
    }
    state.SetItemsProcessed(state.iterations() * 16);
}
BENCHMARK(BM_MultiplyMatrices16);

void BM_EngineMemoryAllocFreeTwoPasses(benchmark::State& state) {
    uint8_t* base = Base();
    PPCContext ctx = Context();
    for (auto _ : state) {
        ctx.r3 = 4096;
        sub_8258DFF0(ctx, base);
        if (ctx.r3 == 0) {
            state.SkipWithError("AllocVirtual refused");
            break;
        }
        sub_8258E410(ctx, base);
        sub_8258E1D8(ctx, base);
        sub_8258E1D8(ctx, base);
    }
    if (guest::load_be<uint32_t>(base, em::kPendingCount) != 0) state.SkipWithError("blocks left pending");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EngineMemoryAllocFreeTwoPasses);

}  // namespace
