// The collision world's pair walk, native form against translated form in
// one run (bench_support::MeasurePair: rounds taken in turns, the ratio
// computed in this run; "host" in the counters is the translated form).
//
// What is timed: one round brings N objects of one group into the world's
// active list and makes their pairs as AddObject does (AddPairs with the whole
// collide mask, object by object once all are in the list: it walks the
// active list and scans the pair array for each candidate, so every pair is
// made once), then takes every object out again with RemoveObject (the pair
// scan that removes the object's pairs, the last pair moved into each hole).
// N = 7 (a race's cars) and N = 50 (the course's world; 1,225 pairs in an
// array sized for them). native_car_physics is on for the native side and off
// for the translated side; the accessors are native on both. Re-linking the
// objects into the active list between rounds is plain word writes, the same
// on both sides. The figures are per whole round (all N in, all N out).
#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <cstdlib>

#include "car_physics/collision_pairs.h"
#include "car_physics/collision_world.h"
#include "car_physics/flags.h"
#include "guest/byte_order.h"
#include "qel_pch.h"
#include "support/guest_memory.h"
#include "support/paired.h"

namespace {

namespace cw = car_physics::world;
namespace cp = car_physics::pair;

constexpr uint32_t kWorld = 0x40000000u;
constexpr uint32_t kObjects = 0x40001000u;
constexpr uint32_t kPairs = 0x40010000u;
constexpr uint32_t kStack = 0x7000FF00u;
constexpr uint32_t kMaxObjects = 50;
constexpr uint32_t kPairCapacity = kMaxObjects * (kMaxObjects - 1) / 2;
constexpr int kRounds = 7;

void Put(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }

uint32_t Object(uint32_t i) { return kObjects + i * cw::kObjectSize; }

uint8_t* Base() {
    static uint8_t* base = [] {
        uint8_t* b = bench_support::GuestMemory();
        Put(b, 0x82000A34u, 0xBD000000u);  // the next check time's bits
        Put(b, cw::kWorldGlobal, kWorld);
        Put(b, kWorld + cw::kObjectCount, kMaxObjects);
        Put(b, kWorld + cw::kObjects, kObjects);
        Put(b, kWorld + cw::kPairCapacity, kPairCapacity);
        Put(b, kWorld + cw::kPairs, kPairs);
        for (uint32_t i = 0; i < kMaxObjects; ++i) {
            Put(b, Object(i) + cp::kGroups, 0x1);
            Put(b, Object(i) + cp::kCollideMask, 0xFFFFFFFFu);
            Put(b, Object(i) + cw::kObjectOwner, 0);
        }
        return b;
    }();
    return base;
}

// Objects 0 to n - 1 in the active list (n - 1 first, as n AddObjects leave
// it), the others free, no pairs.
void Enter(uint8_t* base, uint32_t n) {
    Put(base, kWorld + cw::kActiveObjects, n != 0 ? Object(n - 1) : 0);
    Put(base, kWorld + cw::kFreeObjects, n < kMaxObjects ? Object(n) : 0);
    for (uint32_t i = 0; i < kMaxObjects; ++i) {
        const bool active = i < n;
        const bool first = active ? i + 1 == n : i == n;
        const bool last = active ? i == 0 : i + 1 == kMaxObjects;
        Put(base, Object(i) + cw::kObjectNext, last ? 0 : (active ? Object(i - 1) : Object(i + 1)));
        Put(base, Object(i) + cw::kObjectPrevious, first ? 0 : (active ? Object(i + 1) : Object(i - 1)));
        Put(base, Object(i) + cp::kPairHead, 0);
    }
    Put(base, kWorld + cw::kActiveCount, n);
    Put(base, kWorld + cw::kPairCount, 0);
}

struct Side {
    bool native;
    uint32_t objects;
    PPCContext ctx{};

    int64_t operator()() {
        uint8_t* base = Base();
        FLAGS_native_car_physics_storage_().set(native);
        _mm_setcsr(ctx.fp_control);
        constexpr int kTimes = 20;
        for (int t = 0; t < kTimes; ++t) {
            Enter(base, objects);
            for (uint32_t i = 0; i < objects; ++i) {
                ctx.r1 = kStack, ctx.r3 = Object(i), ctx.r4 = 0xFFFFFFFFu;
                sub_820B94B0(ctx, base);  // CollisionWorld::AddPairs
            }
            // Every pair made once, and every one gone with its objects.
            if (guest::load_be<uint32_t>(base, kWorld + cw::kPairCount) != objects * (objects - 1) / 2) std::abort();
            for (uint32_t i = 0; i < objects; ++i) {
                ctx.r1 = kStack, ctx.r3 = Object(i);
                sub_820B9448(ctx, base);  // CollisionWorld::RemoveObject
            }
            if (guest::load_be<uint32_t>(base, kWorld + cw::kPairCount) != 0) std::abort();
            benchmark::DoNotOptimize(guest::load_be<uint32_t>(base, kWorld + cw::kPairCount));
            benchmark::ClobberMemory();
        }
        FLAGS_native_car_physics_storage_().set(true);
        return kTimes;
    }
};

void RunPair(benchmark::State& state, uint32_t objects) {
    Side native{true, objects};
    Side translated{false, objects};
    native.ctx.fp_control = translated.ctx.fp_control = 0x1F80;
    bench_support::MeasurePair(state, kRounds, native, translated);
    state.counters["objects"] = objects;
}

void BM_PairWalk7_NativeAgainstTranslated(benchmark::State& s) { RunPair(s, 7); }
BENCHMARK(BM_PairWalk7_NativeAgainstTranslated)->Iterations(1);

void BM_PairWalk50_NativeAgainstTranslated(benchmark::State& s) { RunPair(s, 50); }
BENCHMARK(BM_PairWalk50_NativeAgainstTranslated)->Iterations(1);

}  // namespace
