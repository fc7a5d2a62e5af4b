// The course scenery's object pools: ObjectPools::Acquire, Find and Release
// on one pool of 16, 64 and 256 area models (the in-use list walked by
// every Find), the native layer against the translated functions against a
// host model of the same two lists, in one run (bench_support::RunPaired,
// rounds taken in turns).
//
// One round: every object acquired under its own four-byte key, each key
// found again (the latest acquired is the in-use list's head, so the walk
// grows with the pool), then every object released from the head of the
// in-use list. The counters are nanoseconds per operation (3 n per round):
// native_ns, translated_ns, host_model_ns and the two ratios.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "course_scenery/calls.h"
#include "course_scenery/flags.h"
#include "course_scenery/pools.h"
#include "guest/byte_order.h"
#include "guest/image_layout.h"
#include "qel_pch.h"
#include "records/course_scenery.h"
#include "support/guest_memory.h"
#include "support/paired.h"

namespace {

namespace cs = ::course_scenery;
namespace po = cs::pool_object;
namespace d = cs::descriptor;

constexpr uint32_t kPools = 0x40000000u, kBlock = 0x40001000u, kKeys = 0x40800000u, kClass = 0x40900000u;
constexpr uint32_t kStack = 0x7000FF00u;
constexpr uint32_t kHeader = 64, kData = 64;
constexpr int kRounds = 7;

void Place(uint8_t* base, uint32_t address, PPCFunc* f) {
    std::memcpy(base + guest::LookupSlotAddress(address), &f, sizeof(f));
}

uint8_t* Base() {
    static uint8_t* base = [] {
        uint8_t* b = bench_support::GuestMemory();
        Place(b, cs::fn::kAreaModelKey, &sub_820F1CD8);
        Place(b, cs::fn::kReset, &sub_820FB9D8);
        guest::store_be<uint32_t>(b, kClass + 4 * po::kKeySlot, cs::fn::kAreaModelKey);
        guest::store_be<uint32_t>(b, kClass + 4 * po::kResetSlot, cs::fn::kReset);
        for (uint32_t k = 0; k < 256; ++k) guest::store_be<uint32_t>(b, kKeys + 4 * k, 0x4B000000u + 977u * k);
        return b;
    }();
    return base;
}

// The pool as Init leaves it: n area models on the free list in order.
void LayOut(uint8_t* base, uint32_t n) {
    guest::store_be<uint32_t>(base, kPools + cs::pools::kCount, 1);
    guest::store_be<uint32_t>(base, kPools + cs::pools::kBlock, kBlock);
    const uint32_t first = kBlock + 64, stride = kHeader + kData;
    guest::store_be<uint32_t>(base, kBlock + d::kObjects, n);
    guest::store_be<uint32_t>(base, kBlock + d::kHeaderSize, kHeader);
    guest::store_be<uint32_t>(base, kBlock + d::kDataSize, kData);
    guest::store_be<uint32_t>(base, kBlock + d::kFirst, first);
    guest::store_be<uint32_t>(base, kBlock + d::kFreeHead, first);
    guest::store_be<uint32_t>(base, kBlock + d::kInUseHead, 0);
    for (uint32_t j = 0; j < n; ++j) {
        const uint32_t o = first + stride * j;
        guest::store_be<uint32_t>(base, o + po::kVtable, kClass);
        guest::store_be<uint32_t>(base, o + po::kData, o + kHeader);
        guest::store_be<uint32_t>(base, o + po::kCapacity, kData);
        guest::store_be<uint32_t>(base, o + po::kUsed, 0);
        guest::store_be<uint32_t>(base, o + po::kIndex, j);
        guest::store_be<uint32_t>(base, o + po::kPrevious, j == 0 ? 0 : o - stride);
        guest::store_be<uint32_t>(base, o + po::kNext, j + 1 == n ? 0 : o + stride);
        guest::store_be<uint32_t>(base, o + po::kFlags, 0);
        guest::store_be<uint32_t>(base, o + po::kExpiry, po::kNotExpiring);
    }
}

// A round through the title's functions: the overrides with the switch as
// given (Release has no adapter: its native is called as its callers call it).
struct GuestSide {
    uint32_t n;
    bool native;

    int64_t operator()() {
        uint8_t* base = Base();
        FLAGS_native_course_scenery_storage_().set(native);
        PPCContext ctx{};
        ctx.fp_control = 0x1F80;
        const guest::GuestEnv env{&ctx, base};
        const cs::Calls calls = cs::MakeCalls(&env);
        auto call = [&](PPCFunc* f, uint32_t a, uint32_t b, uint32_t c) {
            ctx.r1 = kStack, ctx.r3 = a, ctx.r4 = b, ctx.r5 = c;
            f(ctx, base);
            return static_cast<uint32_t>(ctx.r3);
        };
        uint64_t sum = 0;
        for (uint32_t k = 0; k < n; ++k) sum += call(&sub_820FBF08, kPools, 0, kKeys + 4 * k);
        for (uint32_t k = 0; k < n; ++k) sum += call(&sub_820FBE80, kPools, 0, kKeys + 4 * k);
        for (uint32_t k = 0; k < n; ++k) {
            const uint32_t head = guest::load_be<uint32_t>(base, kBlock + d::kInUseHead);
            const uint32_t j = guest::load_be<uint32_t>(base, head + po::kIndex);
            sum += native ? cs::Release(base, calls, kStack, kPools, 0, j) : call(&sub_820FC038, kPools, 0, j);
        }
        benchmark::DoNotOptimize(sum);
        FLAGS_native_course_scenery_storage_().set(true);
        return 3 * static_cast<int64_t>(n);
    }
};

// The same two lists and flags in host memory, with the same walks.
struct HostModel {
    struct Object {
        int previous = -1, next = -1;
        uint32_t flags = 0;
        uint32_t expiry = po::kNotExpiring;
        uint8_t key[4]{};
    };
    std::vector<Object> objects;
    std::vector<uint8_t> keys;
    int free_head = 0, in_use_head = -1;

    explicit HostModel(uint32_t n) : objects(n), keys(4 * n) {
        for (uint32_t k = 0; k < 4 * n; ++k) keys[k] = static_cast<uint8_t>(k * 37 + 11);
    }
    void Reset() {
        const int n = static_cast<int>(objects.size());
        for (int j = 0; j < n; ++j) objects[j] = Object{j - 1, j + 1 == n ? -1 : j + 1};
        free_head = 0, in_use_head = -1;
    }
    int Acquire(const uint8_t* key) {
        const int j = free_head;
        if (j < 0) return -1;
        Object& o = objects[j];
        o.expiry = po::kNotExpiring;
        o.flags |= po::kInUse;
        std::memcpy(o.key, key, 4);
        free_head = o.next;
        if (free_head >= 0) objects[free_head].previous = -1;
        o.next = in_use_head, o.previous = -1;
        if (in_use_head >= 0) objects[in_use_head].previous = j;
        in_use_head = j;
        return j;
    }
    int Find(const uint8_t* key) const {
        for (int j = in_use_head; j >= 0; j = objects[j].next)
            if ((objects[j].flags & po::kInUse) && std::memcmp(objects[j].key, key, 4) == 0) return j;
        return -1;
    }
    int Release(int j) {
        Object& o = objects[j];
        const int next = o.next;
        o.flags = 0, o.expiry = po::kNotExpiring;
        (o.previous >= 0 ? objects[o.previous].next : in_use_head) = next;
        if (next >= 0) objects[next].previous = o.previous;
        o.previous = -1, o.next = free_head;
        if (free_head >= 0) objects[free_head].previous = j;
        free_head = j;
        return next;
    }
    int64_t operator()() {
        Reset();
        const uint32_t n = static_cast<uint32_t>(objects.size());
        int64_t sum = 0;
        for (uint32_t k = 0; k < n; ++k) sum += Acquire(&keys[4 * k]);
        for (uint32_t k = 0; k < n; ++k) sum += Find(&keys[4 * k]);
        for (uint32_t k = 0; k < n; ++k) sum += Release(in_use_head);
        benchmark::DoNotOptimize(sum);
        return 3 * static_cast<int64_t>(n);
    }
};

void BM_AcquireFindRelease(benchmark::State& state) {
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    GuestSide native{n, true}, translated{n, false};
    HostModel model(n);
    auto prepare = [n] { LayOut(Base(), n); };
    bench_support::PairedTimes against_translated, against_model;
    for (auto _ : state) {
        against_translated = bench_support::RunPaired(kRounds, native, translated, prepare);
        against_model = bench_support::RunPaired(kRounds, native, model, prepare);
    }
    state.counters["native_ns"] = against_translated.native.median_ns;
    state.counters["translated_ns"] = against_translated.host.median_ns;
    state.counters["host_model_ns"] = against_model.host.median_ns;
    state.counters["ratio_translated"] = against_translated.RatioOfMedians();
    state.counters["ratio_host_model"] = against_model.RatioOfMedians();
}
BENCHMARK(BM_AcquireFindRelease)->Arg(16)->Arg(64)->Arg(256)->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace
