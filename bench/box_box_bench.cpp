// The box-box narrow phase per pair, native form against translated form in
// one run (bench_support::MeasurePair: rounds taken in turns, the ratio
// computed in this run; "host" in the counters is the translated form).
//
// What is timed: kCallsPerRound searches on one pair of car-sized boxes, the
// first moving into the second over the tick. Separation: Query::Separated
// with an empty face cache each call, so that the full test runs and builds
// the four blocks with their corners (collision::QuerySeparated against the
// translated sub_820BD508). Impact: Query::FindImpact over those blocks
// (collision::QueryFindImpact against the translated sub_820BCE80 with
// native_collision off, the table reaching the translated BoxBox::FindImpact).
// Pair solve: CollisionPair::Solve on two objects holding those boxes, each
// pushed out of the other and exchanging impulses (collision::
// CollisionPairSolve against the translated sub_820BBE30 with
// native_collision off), the objects, bodies, placed boxes and the contact
// pool restored before every call so that each call solves the same pair.
// The vector routines are native on both sides.
#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "collision/box_box.h"
#include "collision/flags.h"
#include "collision/pair_solve.h"
#include "guest/byte_order.h"
#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "support/guest_memory.h"
#include "support/paired.h"

namespace {

constexpr uint32_t kLocalA = 0x40000000u, kLocalB = 0x40000200u;
constexpr uint32_t kPlaced[4] = {0x40000400u, 0x40000600u, 0x40000800u, 0x40000A00u};  // A prev, cur, B prev, cur
constexpr uint32_t kRecordA = 0x40000C00u, kRecordB = 0x40000C80u, kQuery = 0x40000D00u;
constexpr uint32_t kBlocks = 0x40001000u, kFaces = 0x40001800u, kMatrices = 0x40001900u;
constexpr uint32_t kA = 0x40001A00u, kB = 0x40001A10u;
constexpr uint32_t kObjects[2] = {0x40002000u, 0x40002200u}, kBodies[2] = {0x40002400u, 0x40002800u};
constexpr uint32_t kWorld = 0x40002C00u, kPool = 0x40002D00u, kPair = 0x40003800u;
constexpr uint32_t kSolveState = 0x40000400u, kSolveStateEnd = 0x40003900u;  // what one solve changes
constexpr uint32_t kKind = 0x82FF0010u;
constexpr uint32_t kStack = 0x7000FF00u;
constexpr int kRounds = 5;
constexpr int64_t kCallsPerRound = 20000;

void BoxKind(PPCContext& ctx, uint8_t*) { ctx.r3 = 2; }

PPCContext Context() {
    PPCContext ctx{};
    ctx.fp_control = 0x1F80;
    ctx.r1 = kStack;
    return ctx;
}

uint8_t* Base() {
    static uint8_t* base = [] {
        uint8_t* b = bench_support::GuestMemory();
        const std::pair<uint32_t, float> constants[] = {{0x82000A30u, 1.0f}, {0x82000A34u, 0.0f},
                                                        {0x82001BE0u, -1.0f}, {0x82001BE4u, 0.5f},
                                                        {0x820021E8u, 2.0f}, {0x82002B90u, 1.0f}};
        for (const auto& [address, value] : constants) guest::store_be<float>(b, address, value);
        const std::pair<uint32_t, PPCFunc*> slots[] = {{4, &BoxKind}, {12, &sub_820B9ED0}, {14, &sub_820B9EE8}};
        for (const auto& [slot, fn] : slots) {
            const uint32_t address = slot == 4 ? kKind : 0x82FF0100u + 16 * slot;
            guest::store_be<uint32_t>(b, 0x82002B30u + 4 * slot, address);
            kivo::runtime::BindFunction(address, fn);
        }
        guest::store_be<uint32_t>(b, collision::kBoxBoxImpactWord, collision::kBoxBoxFindImpact);
        kivo::runtime::BindFunction(collision::kBoxBoxFindImpact, &sub_820BF038);
        // A car-sized box; the placements: A from 6 m behind B to 1.5 m into it,
        // a little turned; B still.
        const float a[4] = {-0.9f, -0.7f, -2.2f, 0.0f}, c[4] = {0.9f, 0.7f, 2.2f, 0.0f};
        for (uint32_t k = 0; k < 4; ++k) {
            guest::store_be<float>(b, kA + 4 * k, a[k]);
            guest::store_be<float>(b, kB + 4 * k, c[k]);
        }
        const float m[3][16] = {{0.8f, 0.0f, -0.6f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.6f, 0.0f, 0.8f, 0.0f, 120.0f,
                                 3.0f, -46.0f, 1.0f},
                                {0.8f, 0.0f, -0.6f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.6f, 0.0f, 0.8f, 0.0f, 120.0f,
                                 3.1f, -41.5f, 1.0f},
                                {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 120.5f,
                                 3.0f, -38.0f, 1.0f}};
        for (uint32_t i = 0; i < 3; ++i)
            for (uint32_t k = 0; k < 16; ++k) guest::store_be<float>(b, kMatrices + 64 * i + 4 * k, m[i][k]);
        PPCContext ctx = Context();
        for (uint32_t box : {kLocalA, kLocalB, kPlaced[0], kPlaced[1], kPlaced[2], kPlaced[3]}) {
            ctx.r1 = kStack, ctx.r3 = box, ctx.r4 = kA, ctx.r5 = kB;
            sub_820BB188(ctx, b);
        }
        const uint32_t matrix_of[4] = {0, 1, 2, 2};
        for (uint32_t n = 0; n < 4; ++n) {
            ctx.r1 = kStack, ctx.r3 = kPlaced[n], ctx.r4 = kMatrices + 64 * matrix_of[n];
            ctx.r5 = n < 2 ? kLocalA : kLocalB;
            sub_820B9C40(ctx, b);
        }
        const uint32_t records[2][4] = {{kRecordA, kLocalA, kPlaced[0], kPlaced[1]},
                                        {kRecordB, kLocalB, kPlaced[2], kPlaced[3]}};
        for (const auto& r : records)
            for (uint32_t k = 0; k < 3; ++k) guest::store_be<uint32_t>(b, r[0] + 4 * k, r[k + 1]);
        // The pair solve's objects, bodies, world and the push-out search.
        const std::pair<uint32_t, float> solve_constants[] = {{0x8200222Cu, 0.001f}, {0x82600E84u, 0.5f},
                                                              {0x82002A90u, 1000.0f}, {0x82002B94u, 4096.0f}};
        for (const auto& [address, value] : solve_constants) guest::store_be<float>(b, address, value);
        guest::store_be<double>(b, 0x82002B98u, -0.75);
        const std::pair<uint32_t, PPCFunc*> push_slots[] = {{16, &sub_820B9F00}, {17, &sub_820B9F98}, {18, &sub_820B9FB0}};
        for (const auto& [slot, fn] : push_slots) {
            guest::store_be<uint32_t>(b, 0x82002B30u + 4 * slot, 0x82FF0100u + 16 * slot);
            kivo::runtime::BindFunction(0x82FF0100u + 16 * slot, fn);
        }
        guest::store_be<uint32_t>(b, collision::kBoxBoxPushOutWord, collision::kBoxBoxFindPushOut);
        kivo::runtime::BindFunction(collision::kBoxBoxFindPushOut, &sub_820BFB28);
        guest::store_be<uint32_t>(b, 0x826C2D88u, kWorld);
        guest::store_be<uint32_t>(b, kWorld + 44, 32);
        guest::store_be<uint32_t>(b, kWorld + 48, kPool);
        for (uint32_t side = 0; side < 2; ++side) {
            const uint32_t o = kObjects[side], body = kBodies[side];
            const uint32_t words[][2] = {{16, body}, {20, side == 0 ? kLocalA : kLocalB},
                                         {32, side == 0 ? kLocalA : kLocalB}, {36, kPlaced[2 * side]},
                                         {40, kPlaced[2 * side + 1]}, {244, 1u << side}, {256, 2u >> side},
                                         {260, 2u >> side}};
            for (const auto& [offset, value] : words) guest::store_be<uint32_t>(b, o + offset, value);
            for (uint32_t k = 0; k < 3; ++k) guest::store_be<float>(b, o + 208 + 4 * k, 1.0f);
            guest::store_be<float>(b, body + 4, side == 0 ? 1250.0f : 1400.0f);
            guest::store_be<float>(b, body + 8, side == 0 ? 1.0f / 1250.0f : 1.0f / 1400.0f);
            for (uint32_t k = 0; k < 4; ++k) guest::store_be<float>(b, body + 288 + 20 * k, 1.0f);
        }
        guest::store_be<uint32_t>(b, kPair + 16, kObjects[0]);
        guest::store_be<uint32_t>(b, kPair + 20, kObjects[1]);
        guest::store_be<uint32_t>(b, kQuery + 0, kRecordA);
        guest::store_be<uint32_t>(b, kQuery + 4, kRecordB);
        for (uint32_t n = 0; n < 4; ++n)
            guest::store_be<uint32_t>(b, kQuery + 8 + 4 * n, kBlocks + collision::kBlockSize * n);
        return b;
    }();
    return base;
}

struct SeparationSide {
    bool native;
    PPCContext ctx = Context();

    int64_t operator()() {
        uint8_t* base = Base();
        FLAGS_native_collision_storage_().set(native);
        _mm_setcsr(ctx.fp_control);
        for (int64_t i = 0; i < kCallsPerRound; ++i) {
            guest::store_be<uint32_t>(base, kFaces, 0);
            if (native) {
                uint32_t result = 0;
                collision::QuerySeparated(base, kQuery, kFaces, kStack - collision::kQuerySeparatedFrame, &result);
                benchmark::DoNotOptimize(result);
            } else {
                ctx.r1 = kStack, ctx.r3 = kQuery, ctx.r4 = kFaces;
                sub_820BD508(ctx, base);
                benchmark::DoNotOptimize(ctx.r3);
            }
            benchmark::ClobberMemory();
        }
        FLAGS_native_collision_storage_().set(true);
        return kCallsPerRound;
    }
};

struct ImpactSide {
    bool native;
    PPCContext ctx = Context();

    int64_t operator()() {
        uint8_t* base = Base();
        uint32_t separated = 1;
        guest::store_be<uint32_t>(base, kFaces, 0);
        collision::QuerySeparated(base, kQuery, kFaces, kStack - collision::kQuerySeparatedFrame, &separated);
        if (separated != 0) {
            // A layout that leaves the boxes apart builds no blocks, and the
            // search would time a walk over nothing.
            std::fprintf(stderr, "box-box benchmark: the boxes are separated, so the impact search has no blocks\n");
            std::abort();
        }
        FLAGS_native_collision_storage_().set(native);
        _mm_setcsr(ctx.fp_control);
        for (int64_t i = 0; i < kCallsPerRound; ++i) {
            if (native) {
                uint32_t found = 0;
                collision::QueryFindImpact(base, kQuery, &found);
                benchmark::DoNotOptimize(found);
            } else {
                ctx.r1 = kStack, ctx.r3 = kQuery;
                sub_820BCE80(ctx, base);
                benchmark::DoNotOptimize(ctx.r3);
            }
            benchmark::ClobberMemory();
        }
        FLAGS_native_collision_storage_().set(true);
        return kCallsPerRound;
    }
};

struct PairSolveSide {
    bool native;
    PPCContext ctx = Context();

    int64_t operator()() {
        uint8_t* base = Base();
        static const std::vector<uint8_t> saved(base + kSolveState, base + kSolveStateEnd);
        FLAGS_native_collision_storage_().set(native);
        _mm_setcsr(ctx.fp_control);
        for (int64_t i = 0; i < kCallsPerRound / 10; ++i) {
            std::memcpy(base + kSolveState, saved.data(), saved.size());
            if (native) {
                uint32_t result = 0;
                collision::CollisionPairSolve(base, kPair, kStack - collision::kSolveFrame, &result);
                benchmark::DoNotOptimize(result);
            } else {
                ctx.r1 = kStack, ctx.r3 = kPair;
                sub_820BBE30(ctx, base);
                benchmark::DoNotOptimize(ctx.r3);
            }
            benchmark::ClobberMemory();
        }
        FLAGS_native_collision_storage_().set(true);
        return kCallsPerRound / 10;
    }
};

void BM_BoxBoxSeparation_NativeAgainstTranslated(benchmark::State& state) {
    SeparationSide native{true}, translated{false};
    bench_support::MeasurePair(state, kRounds, native, translated);
}
BENCHMARK(BM_BoxBoxSeparation_NativeAgainstTranslated)->Iterations(1);

void BM_BoxBoxImpact_NativeAgainstTranslated(benchmark::State& state) {
    ImpactSide native{true}, translated{false};
    bench_support::MeasurePair(state, kRounds, native, translated);
}
BENCHMARK(BM_BoxBoxImpact_NativeAgainstTranslated)->Iterations(1);

void BM_PairSolve_NativeAgainstTranslated(benchmark::State& state) {
    PairSolveSide native{true}, translated{false};
    bench_support::MeasurePair(state, kRounds, native, translated);
}
BENCHMARK(BM_PairSolve_NativeAgainstTranslated)->Iterations(1);

}  // namespace
