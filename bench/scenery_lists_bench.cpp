// The scenery lists and the texture animations: SceneryList::Add (every key
// added, then each again, so the search from the last item grows with the
// list) and Sort over 16, 256 and 1,024 items sorted, reversed and all equal;
// ReleaseUnused over 64 objects in use; TextureAnimations::Advance over sets
// of 8, 64 and 512 animations. Native (the override with the switch on)
// against translated (off) against a host model of the same work, in one run
// (bench_support::RunPaired, rounds taken in turns). Counters: nanoseconds
// per operation, native_ns, translated_ns, host_model_ns and the two ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "course_scenery/flags.h"
#include "frame_pacing/flags.h"
#include "guest/byte_order.h"
#include "qel_pch.h"
#include "records/course_scenery.h"
#include "support/guest_memory.h"
#include "support/paired.h"

namespace {

namespace cs = ::course_scenery;
namespace l = cs::list;
namespace po = cs::pool_object;

constexpr uint32_t kScenery = 0x40000000u, kList = kScenery + cs::record::kObjectList;
// The regions are spaced so that the largest run fits: 1,024 pointers of 4 bytes take 4 KB of the
// 64 KB before kItems.
constexpr uint32_t kPointers = 0x40010000u, kItems = 0x40020000u;
constexpr uint32_t kBlock = 0x40100000u, kModel = 0x40200000u, kSet = 0x40210000u;
constexpr uint32_t kStack = 0x7000FF00u;
constexpr int kRounds = 7;

uint8_t* Base() { return bench_support::GuestMemory(); }
void Put(uint32_t at, uint32_t v) { guest::store_be<uint32_t>(Base(), at, v); }

// Every register starts at zero except the stack pointer and the scenery and list arguments.
// ReleaseGuest and SortGuest pass r3 and r4 on as set here; AddGuest and AnimationGuest load their
// arguments again before each call, because the callee works in the same registers.
PPCContext Context() {
    PPCContext ctx{};
    ctx.fp_control = 0x1F80;
    ctx.r1 = kStack;
    ctx.r3 = kScenery;
    ctx.r4 = kList;
    return ctx;
}

// Leaves the switch on afterwards, whatever it was before, and passes on the body's operation
// count, which turns a round's time into time per operation.
template <class Body>
int64_t WithSwitch(bool native, Body&& body) {
    FLAGS_native_course_scenery_storage_().set(native);
    const int64_t ops = body();
    FLAGS_native_course_scenery_storage_().set(true);
    return ops;
}

// The host side of t is the translated code and the host side of m is the model. native_ns comes
// from t alone, while ratio_host_model uses the native times measured beside the model, so it need
// not equal native_ns / host_model_ns exactly.
void Report(benchmark::State& state, const bench_support::PairedTimes& t, const bench_support::PairedTimes& m) {
    state.counters["native_ns"] = t.native.median_ns;
    state.counters["translated_ns"] = t.host.median_ns;
    state.counters["host_model_ns"] = m.host.median_ns;
    state.counters["ratio_translated"] = t.RatioOfMedians();
    state.counters["ratio_host_model"] = m.RatioOfMedians();
}

// ---- Add ----
void EmptyList(uint32_t n) {
    // Only the header is reset. A count of 0 empties the list, and old item words stay behind it.
    Put(kList + l::kKind, 4), Put(kList + l::kBound, 0), Put(kList + l::kCount, 0);
    Put(kList + l::kCapacity, n), Put(kList + l::kPointers, kPointers), Put(kList + l::kItems, kItems);
}

// Never empties the list itself, so it relies on EmptyList having run first; otherwise the first
// pass would find keys instead of adding them.
struct AddGuest {
    uint32_t n;
    bool native;
    int64_t operator()() {
        return WithSwitch(native, [&] {
            PPCContext ctx = Context();
            for (int pass = 0; pass < 2; ++pass) {
                for (uint32_t k = 0; k < n; ++k) {
                    ctx.r3 = kScenery, ctx.r4 = kList, ctx.r6 = k % 7, ctx.r7 = k, ctx.r8 = 1u << (k % 8);
                    // The second pass comes in 1 nearer, so a found item also has its distance
                    // lowered: k = 9 gives 991, then 990.
                    ctx.f1 = 1000.0 - k - pass;
                    sub_820F1888(ctx, Base());
                }
            }
            return int64_t{2} * n;
        });
    }
};

struct AddModel {
    struct Item {
        float distance;
        uint32_t flags, key;
    };
    uint32_t n;
    std::vector<Item> items;
    int64_t operator()() {
        items.clear();
        for (int pass = 0; pass < 2; ++pass) {
            for (uint32_t k = 0; k < n; ++k) {
                // k stays below 65,536, so the two parts cannot overlap and each k has its own
                // key: k = 9 gives 2 << 16 | 9 = 0x20009.
                const uint32_t key = (k % 7) << 16 | k;
                const double d = 1000.0 - k - pass;
                // In the first pass key k is compared with all k items before it; in the second it
                // is found after n - k comparisons. Together that is n * n comparisons for 2n
                // operations: 256 for n = 16, and 1,048,576 for n = 1,024.
                auto it = std::find_if(items.rbegin(), items.rend(), [&](const Item& i) { return i.key == key; });
                if (it != items.rend()) {
                    if (d < it->distance) it->distance = static_cast<float>(d);
                    it->flags |= 1u << (k % 8);
                } else if (items.size() < n) {
                    items.push_back({static_cast<float>(d), 1u << (k % 8), key});
                }
            }
        }
        benchmark::DoNotOptimize(items.data());
        return int64_t{2} * n;
    }
};

void BM_Add(benchmark::State& state) {
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    AddGuest native{n, true}, translated{n, false};
    AddModel model{n, {}};
    auto prepare = [n] { EmptyList(n); };
    bench_support::PairedTimes t, m;
    // RunPaired does the repeating, so the benchmark is registered for one iteration; more would
    // keep just the last results.
    for (auto _ : state) {
        t = bench_support::RunPaired(kRounds, native, translated, prepare);
        m = bench_support::RunPaired(kRounds, native, model, prepare);
    }
    Report(state, t, m);
}
BENCHMARK(BM_Add)->Arg(16)->Arg(256)->Arg(1024)->Iterations(1)->Unit(benchmark::kMicrosecond);

// ---- Sort ----
enum Order { kSorted = 0, kReversed = 1, kEqual = 2 };
// For n = 16 the distances are 0 to 15 sorted, 16 down to 1 reversed, or 5 throughout.
float DistanceOf(int order, uint32_t k, uint32_t n) {
    return order == kSorted ? static_cast<float>(k) : order == kReversed ? static_cast<float>(n - k) : 5.0f;
}

// Writes just the first word of each 16-byte item, its distance as float bits, and points entry k
// at item k. The count must come after EmptyList, which sets it to 0.
void FillList(uint32_t n, int order) {
    EmptyList(n);
    for (uint32_t k = 0; k < n; ++k) {
        Put(kItems + 16 * k, std::bit_cast<uint32_t>(DistanceOf(order, k, n)));
        Put(kPointers + 4 * k, kItems + 16 * k);
    }
    Put(kList + l::kCount, n);
}

struct SortGuest {
    uint32_t n;
    bool native;
    int64_t operator()() {
        return WithSwitch(native, [&] {
            PPCContext ctx = Context();
            // The bounds are inclusive, so the last index is n - 1. The sort works in place, and
            // FillList has to restore the starting order before another measurement.
            ctx.r5 = 0, ctx.r6 = n - 1;
            sub_820F1930(ctx, Base());
            return static_cast<int64_t>(n);
        });
    }
};

// Quicksort of the indices in p by their distances in d, both bounds inclusive. It recurses into
// the left part and loops on the right; an empty or single-item range returns at once.
void HostSort(std::vector<uint32_t>& p, const std::vector<float>& d, int first, int last) {
    while (first < last) {
        // The middle item splits sorted and reversed input about evenly, where an end item would
        // give quadratic time. The value is copied because the swaps move the indices.
        const float pivot = d[p[(first + last) / 2]];
        int i = first, j = last;
        for (;;) {
            while (d[p[i]] < pivot) ++i;
            while (pivot < d[p[j]]) --j;
            // Both scans stop on values equal to the pivot, which keeps them inside the range and
            // splits equal input evenly: 16 equal items take 8 swaps, ending with i = 8 and j = 7,
            // so the parts are 0 to 7 and 8 to 15. If the scans meet on one item, it is already in
            // place and belongs to neither part.
            if (i >= j) break;
            std::swap(p[i++], p[j--]);
        }
        if (first < i - 1) HostSort(p, d, first, i - 1);
        first = j + 1;
    }
}

struct SortModel {
    uint32_t n;
    int order;
    std::vector<uint32_t> p;
    std::vector<float> d;
    int64_t operator()() {
        p.resize(n), d.resize(n);
        // The last call left p sorted, so the order is rebuilt here, within the model's own
        // measured work.
        for (uint32_t k = 0; k < n; ++k) p[k] = k, d[k] = DistanceOf(order, k, n);
        HostSort(p, d, 0, static_cast<int>(n) - 1);
        benchmark::DoNotOptimize(p.data());
        return static_cast<int64_t>(n);
    }
};

void BM_Sort(benchmark::State& state) {
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    const int order = static_cast<int>(state.range(1));
    SortGuest native{n, true}, translated{n, false};
    SortModel model{n, order, {}, {}};
    auto prepare = [n, order] { FillList(n, order); };
    bench_support::PairedTimes t, m;
    for (auto _ : state) {
        t = bench_support::RunPaired(kRounds, native, translated, prepare);
        m = bench_support::RunPaired(kRounds, native, model, prepare);
    }
    Report(state, t, m);
}
BENCHMARK(BM_Sort)
    ->ArgsProduct({{16, 256, 1024}, {kSorted, kReversed, kEqual}})
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);

// ---- ReleaseUnused ----
constexpr uint32_t kObjects = 64, kStride = 128;
// One pool (kind 0) of 64 objects, all in use, loaded and visible: each pass
// makes every one not visible.
void InUsePool() {
    Put(kScenery + cs::pools::kCount, 1), Put(kScenery + cs::pools::kBlock, kBlock);
    const uint32_t first = kBlock + 64;
    Put(kBlock + cs::descriptor::kObjects, kObjects), Put(kBlock + cs::descriptor::kFirst, first);
    // Header and data sizes add up to kStride, 128; the links below step by kStride, so the three
    // values must change together.
    Put(kBlock + cs::descriptor::kHeaderSize, 64), Put(kBlock + cs::descriptor::kDataSize, 64);
    Put(kBlock + cs::descriptor::kFreeHead, 0), Put(kBlock + cs::descriptor::kInUseHead, first);
    for (uint32_t j = 0; j < kObjects; ++j) {
        const uint32_t o = first + kStride * j;
        Put(o + po::kIndex, j);
        Put(o + po::kPrevious, j == 0 ? 0 : o - kStride);
        Put(o + po::kNext, j + 1 == kObjects ? 0 : o + kStride);
        Put(o + po::kFlags, po::kVisibleInUse);
        Put(o + po::kExpiry, po::kNotExpiring);
    }
    Put(kList + l::kKind, 0);
}

// One call walks the whole pool, so the count returned is its 64 objects. The call changes their
// flags, so InUsePool must run before the next one to give it the same work.
struct ReleaseGuest {
    bool native;
    int64_t operator()() {
        return WithSwitch(native, [&] {
            PPCContext ctx = Context();
            sub_820F17C0(ctx, Base());
            return int64_t{kObjects};
        });
    }
};

struct ReleaseModel {
    std::vector<uint32_t> flags = std::vector<uint32_t>(kObjects, po::kVisibleInUse);
    std::vector<int32_t> expiry = std::vector<int32_t>(kObjects, -1);
    int64_t operator()() {
        for (uint32_t j = 0; j < kObjects; ++j) {
            uint32_t& f = flags[j];
            // Each test needs every bit of its mask. Objects start visible here, so this branch is
            // the one taken; the next two model an object left unseen, which is marked as expiring
            // with a count of 2 and then counted down to 0.
            if ((f & po::kLoadedInUse) != po::kLoadedInUse || (f & po::kVisibleInUse) == po::kVisibleInUse) {
                f &= ~po::kVisible;
            } else if ((f & po::kExpiringInUse) != po::kExpiringInUse) {
                f = (f & ~po::kShown) | po::kExpiring, expiry[j] = 2;
            } else if (expiry[j] > 0) {
                expiry[j] -= 1;
            }
        }
        // Without this refill the next call would start from objects no longer visible and could
        // take the other branches.
        std::fill(flags.begin(), flags.end(), po::kVisibleInUse);
        benchmark::DoNotOptimize(flags.data());
        return int64_t{kObjects};
    }
};

void BM_ReleaseUnused(benchmark::State& state) {
    ReleaseGuest native{true}, translated{false};
    ReleaseModel model;
    bench_support::PairedTimes t, m;
    for (auto _ : state) {
        t = bench_support::RunPaired(kRounds, native, translated, InUsePool);
        m = bench_support::RunPaired(kRounds, native, model, InUsePool);
    }
    Report(state, t, m);
}
BENCHMARK(BM_ReleaseUnused)->Iterations(1)->Unit(benchmark::kMicrosecond);

// ---- TextureAnimations::Advance ----
constexpr int kTicks = 100;
constexpr uint32_t kFrames = 4, kAnimationBytes = 16 + 12 * kFrames;

// Writes a count, a table of n offsets and then the animations. Offsets are measured from the end
// of the table: with n = 8 the table ends at kSet + 36, so animation 2, at offset 128, lies at
// kSet + 164.
void WriteSet(uint32_t n) {
    Put(kModel + 1060, kSet);
    Put(kSet, n);
    for (uint32_t i = 0; i < n; ++i) {
        Put(kSet + 4 + 4 * i, kAnimationBytes * i);
        const uint32_t a = kSet + 4 + 4 * n + kAnimationBytes * i;
        // Starting counters differ so that the animations do not all change frame on the same
        // tick. The frames begin at 0, 15, 30 and 45, and the counter wraps after 59.
        Put(a, kFrames), Put(a + 4, 0), Put(a + 8, i % 50), Put(a + 12, 59);
        for (uint32_t j = 0; j < kFrames; ++j) Put(a + 16 + 4 * j, 15 * j);
    }
}

struct AnimationGuest {
    uint32_t n;
    bool native;
    int64_t operator()() {
        return WithSwitch(native, [&] {
            // Set for both forms, so that native_course_scenery is the one switch that differs
            // between them; it stays on afterwards.
            FLAGS_per_tick_texture_animations_storage_().set(true);
            PPCContext ctx = Context();
            for (int t = 0; t < kTicks; ++t) {
                ctx.r3 = kModel;
                sub_820F11A8(ctx, Base());
            }
            return int64_t{kTicks} * n;
        });
    }
};

// Keeps just the two values that change; the frame starts, every 15 ticks, and the last count, 59,
// are constants that must match WriteSet. In 100 ticks each animation wraps once or twice.
struct AnimationModel {
    uint32_t n;
    struct Animation {
        int32_t current = 0, counter = 0;
    };
    std::vector<Animation> a;
    int64_t operator()() {
        a.assign(n, {});
        for (uint32_t i = 0; i < n; ++i) a[i].counter = static_cast<int32_t>(i % 50);
        for (int t = 0; t < kTicks; ++t) {
            for (Animation& x : a) {
                // The wrap comes before the frame step, so a counter of 60 becomes 0 and shows
                // frame 0 in the same tick.
                if (59 < x.counter) x.counter = 0, x.current = 0;
                // At most one frame is gained per tick, so a late start catches up gradually: a
                // counter starting at 49 reaches frames 1, 2 and 3 on its first three ticks. Frame
                // 3 then holds until the wrap.
                if (x.current + 1 < static_cast<int32_t>(kFrames) && x.counter >= 15 * (x.current + 1)) x.current += 1;
                x.counter += 1;
            }
        }
        benchmark::DoNotOptimize(a.data());
        return int64_t{kTicks} * n;
    }
};

void BM_TextureAnimations(benchmark::State& state) {
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    AnimationGuest native{n, true}, translated{n, false};
    AnimationModel model{n, {}};
    auto prepare = [n] { WriteSet(n); };
    bench_support::PairedTimes t, m;
    for (auto _ : state) {
        t = bench_support::RunPaired(kRounds, native, translated, prepare);
        m = bench_support::RunPaired(kRounds, native, model, prepare);
    }
    Report(state, t, m);
}
BENCHMARK(BM_TextureAnimations)->Arg(8)->Arg(64)->Arg(512)->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace
