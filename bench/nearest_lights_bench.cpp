// CourseLights::Nearest, as every lit object asks it every frame: the native
// search (the override with native_nearest_lights on) against the translated
// code (off) against a host scalar loop of the same f32 steps over host
// arrays, in one run (bench_support::RunPaired, rounds taken in turns), for
// 16, 256 and 2,048 lights, max 2, 10 and 32, pass counts 1 and 3, spread
// lights and a cluster of near-duplicates. Counters: nanoseconds per search,
// native_ns, translated_ns, host_loop_ns and the two ratios.
#include <benchmark/benchmark.h>

#include <xmmintrin.h>

#include <array>
#include <bit>
#include <cstring>
#include <random>
#include <vector>

#include "guest/byte_order.h"
#include "hooks/flags.h"
#include "qel_pch.h"
#include "records/object_lights.h"
#include "support/guest_memory.h"
#include "support/paired.h"

namespace {

// Lays a course of lights out in guest memory and times searches over it, first by calling the
// search directly, then through sub_820C9170 for seven objects. BuildCourse writes the guest
// structures and returns the same lights as host arrays, so the guest code and HostLoop work on
// equal data. The guest callables pick their path with a process-wide flag that they switch back
// on before returning. Each callable answers how many calls it made, which lets a round be
// expressed as time per call.
constexpr uint32_t kScenery = 0x40000000u, kEntries = 0x40001000u, kObjects = 0x40008000u;
// The regions must not meet: entries are 272 bytes, so fifteen whole ones fit between kEntries and
// kPoint. The largest course here, 2,048 lights, needs eight.
constexpr uint32_t kPoint = 0x40002000u, kCone = 0x40002040u, kOut = 0x40003000u, kSets = 0x40100000u;
constexpr uint32_t kStack = 0x7000FF00u;
constexpr uint32_t kLightsPerGroup = 32, kGroupsPerEntry = 8;
constexpr int kRounds = 7, kSearches = 64;
// All three are exact in a float, as is the squared radius 0.5625, so narrowing them in HostLoop
// changes nothing.
constexpr double kRadius = 0.75, kLargestSquare = 400.0, kSmallestCosine = -0.25;

uint8_t* Base() { return bench_support::GuestMemory(); }
void Put(uint32_t at, uint32_t v) { guest::store_be<uint32_t>(Base(), at, v); }
void PutF(uint32_t at, float v) { guest::store_be<float>(Base(), at, v); }

// The position is held twice: as floats for the host arithmetic, and as bits in words[0] to
// words[2] for the guest copy and the result.
struct HostLight {
    float x, y, z;
    uint32_t words[8];
};

// The course: `n` lights in groups of 32, eight groups to an entry, each
// group searched `passes` times. Spread lights lie up to 30 units from the
// point; a cluster puts eight near-duplicates (within R of each other) at
// each of n / 8 places. Answers the lights in search order.
std::vector<std::vector<HostLight>> BuildCourse(uint32_t n, uint32_t passes, bool cluster) {
    // The seed depends only on the arguments, so the same arguments give the same course in each
    // run.
    std::mt19937 rng(n * 7 + passes + (cluster ? 1000 : 0));
    std::uniform_real_distribution<float> spread(-30.0f, 30.0f), jitter(-0.1f, 0.1f);
    std::vector<std::vector<HostLight>> groups;
    HostLight centre{};
    for (uint32_t i = 0; i < n; ++i) {
        if (i % kLightsPerGroup == 0) groups.emplace_back();
        HostLight l{};
        // A spread light draws a new centre every time, a cluster only at every eighth light.
        // Heights are scaled to -6 to 6, which keeps the course flat.
        if (!cluster || i % 8 == 0) centre.x = spread(rng), centre.y = spread(rng) * 0.2f, centre.z = spread(rng);
        // Two lights of a cluster differ by at most 0.2 on each axis, about 0.35 in all, which is
        // inside the merge radius of 0.75.
        l.x = centre.x + (cluster ? jitter(rng) : 0.0f);
        l.y = centre.y + (cluster ? jitter(rng) : 0.0f);
        l.z = centre.z + (cluster ? jitter(rng) : 0.0f);
        for (uint32_t w = 0; w < 8; ++w) l.words[w] = static_cast<uint32_t>(rng());
        // The position overwrites the first three random words; the other five stay random and
        // serve only as payload to copy.
        l.words[0] = std::bit_cast<uint32_t>(l.x), l.words[1] = std::bit_cast<uint32_t>(l.y);
        l.words[2] = std::bit_cast<uint32_t>(l.z);
        groups.back().push_back(l);
    }
    // Rounds up: 2,048 lights make 64 groups and 8 entries, while 16 lights make one group and
    // still need one entry.
    const uint32_t entries = (static_cast<uint32_t>(groups.size()) + kGroupsPerEntry - 1) / kGroupsPerEntry;
    Put(kScenery + 216, entries), Put(kScenery + 224, kEntries);
    for (uint32_t e = 0; e < entries; ++e) {
        const uint32_t object = kObjects + 0x100 * e, set = kSets + 0x10000 * e;
        Put(kEntries + 272 * e + 12, object), Put(object + 80, set);
        const uint32_t first = e * kGroupsPerEntry;
        const uint32_t count = std::min<uint32_t>(kGroupsPerEntry, static_cast<uint32_t>(groups.size()) - first);
        // Put stores big-endian, so swapping first leaves the count little-endian in memory; the
        // offsets below are stored the same way, while the group fields are big-endian.
        Put(set, __builtin_bswap32(count));
        // Offsets count from the start of the set and begin after the count and the offset table.
        // With eight groups the first is 36, and after a full group of 32 lights the next is 36 +
        // 76 + 48 x 32 = 1648.
        uint32_t offset = 4 + 4 * count;
        for (uint32_t g = 0; g < count; ++g) {
            Put(set + 4 + 4 * g, __builtin_bswap32(offset));
            const uint32_t group = set + offset;
            const auto& lights = groups[first + g];
            // A group holds its pass count at + 0, its light count at + 60 and its lights from +
            // 76, 48 bytes apart. Only the first 32 bytes of each light are written.
            Put(group, passes), Put(group + 60, static_cast<uint32_t>(lights.size()));
            for (uint32_t j = 0; j < lights.size(); ++j)
                for (uint32_t w = 0; w < 8; ++w) Put(group + 76 + 48 * j + 4 * w, lights[j].words[w]);
            offset += 76 + 48 * static_cast<uint32_t>(lights.size());
        }
    }
    return groups;
}

// The searched points: along a line through the course.
std::array<float, 3> PointOf(int k) { return {-25.0f + 0.8f * static_cast<float>(k), 0.5f, 3.0f}; }

struct GuestSearches {
    uint32_t max;
    bool native;
    int64_t operator()() {
        // Selects the path for all the searches of this round; the flag is set to true afterwards,
        // whatever it was before.
        FLAGS_native_nearest_lights_storage_().set(native);
        PPCContext ctx{};
        ctx.fp_control = 0x1F80;
        for (int k = 0; k < kSearches; ++k) {
            const auto p = PointOf(k);
            PutF(kPoint, p[0]), PutF(kPoint + 4, p[1]), PutF(kPoint + 8, p[2]);
            // The arguments are loaded again for every search because the call works on the same
            // context and may change them.
            ctx.r1 = kStack, ctx.r3 = kScenery, ctx.r4 = kOut, ctx.r5 = kPoint, ctx.r6 = max, ctx.r9 = kCone;
            ctx.f1 = kRadius, ctx.f2 = kLargestSquare, ctx.f3 = kSmallestCosine;
            sub_820F4128(ctx, Base());
            benchmark::DoNotOptimize(ctx.r3);
        }
        FLAGS_native_nearest_lights_storage_().set(true);
        return kSearches;
    }
};

// The same f32 steps one light at a time over host arrays, with the flush
// bits set as the guest's vector steps have them.
struct HostLoop {
    const std::vector<std::vector<HostLight>>* groups;
    uint32_t passes, max;
    struct Slot {
        float x, y, z, square;
        const HostLight* light;
    };
    // One slot more than the largest max of 32: a candidate is written at slots[count] even when
    // the list is full. A max above 32 would overrun both arrays.
    std::array<Slot, 33> slots{};
    std::array<uint32_t, 8 * 32> out{};

    uint32_t Search(const std::array<float, 3>& p) {
        // Must match the direction BM_Nearest writes at kCone, or the host and the guest would
        // search different cones.
        const float nx = 0.6f, ny = 0.0f, nz = 0.8f;
        const float rr = static_cast<float>(kRadius * kRadius), dd = static_cast<float>(kLargestSquare);
        const float kk = static_cast<float>(kSmallestCosine);
        uint32_t count = 0;
        for (const auto& group : *groups) {
            // A later pass runs against the slots already filled. A light still held lies within
            // the radius of itself, so it ends as merged and takes no second slot.
            for (uint32_t pass = 0; pass < passes; ++pass) {
                for (const HostLight& l : group) {
                    const float dx = l.x - p[0], dy = l.y - p[1], dz = l.z - p[2];
                    const float d2 = dz * dz + (dx * dx + dy * dy);
                    // A light at exactly the largest square, 400, is kept.
                    if (d2 > dd) continue;
                    // A light at the point itself has no direction; its cosine stays 0, which
                    // passes the limit of -0.25 and avoids dividing by zero.
                    float cosine = 0.0f;
                    if (d2 != 0.0f) {
                        const float y0 = 1.0f / __builtin_sqrtf(d2);
                        // One Newton step on the reciprocal square root. For d2 = 4, y0 is 0.5 and
                        // the correction 0.25 x 2 - 0.5 is 0, so y1 stays 0.5.
                        const float y1 = y0 - y0 * ((y0 * y0) * (0.5f * d2) - 0.5f);
                        cosine = (dz * y1) * nz + ((dx * y1) * nx + (dy * y1) * ny);
                    }
                    if (cosine < kk) continue;
                    const Slot c{l.x, l.y, l.z, d2, &l};
                    bool merged = false;
                    // Goes from the last slot to the first, and the first slot within the radius
                    // decides. The nearer of the two lights keeps that slot, without a new sort;
                    // either way the candidate takes no further slot.
                    for (uint32_t s = count; s-- > 0;) {
                        const float ex = c.x - slots[s].x, ey = c.y - slots[s].y, ez = c.z - slots[s].z;
                        if (ez * ez + (ex * ex + ey * ey) > rr) continue;
                        if (slots[s].square > c.square) slots[s] = c;
                        merged = true;
                        break;
                    }
                    if (merged) continue;
                    uint32_t at = count;
                    slots[at] = c;
                    // Moves the candidate forward past larger squares; on equal squares the
                    // earlier light stays ahead.
                    for (; at > 0 && slots[at - 1].square > slots[at].square; --at) std::swap(slots[at - 1], slots[at]);
                    // When full, the count stays and the last light falls out. With max 2 and
                    // squares 4 and 9, a candidate of 1 gives 1, 4, 9, and the 9 lies past the
                    // count, to be overwritten by the next candidate.
                    if (count < max) ++count;
                }
            }
        }
        for (uint32_t i = 0; i < count; ++i) std::memcpy(&out[8 * i], slots[i].light->words, 32);
        return count;
    }

    int64_t operator()() {
        const unsigned csr = _mm_getcsr();
        // Adds flush-to-zero and denormals-are-zero for this thread only; the saved value is put
        // back so that code timed afterwards keeps its own mode.
        _mm_setcsr(csr | 0x8040u);
        for (int k = 0; k < kSearches; ++k) benchmark::DoNotOptimize(Search(PointOf(k)));
        _mm_setcsr(csr);
        return kSearches;
    }
};

void BM_Nearest(benchmark::State& state) {
    const uint32_t n = static_cast<uint32_t>(state.range(0)), max = static_cast<uint32_t>(state.range(1));
    const uint32_t passes = static_cast<uint32_t>(state.range(2));
    const bool cluster = state.range(3) != 0;
    // Must outlive the host loop, which keeps a pointer to these arrays and, in its slots,
    // pointers to single lights.
    const auto groups = BuildCourse(n, passes, cluster);
    PutF(kCone, 0.6f), PutF(kCone + 4, 0.0f), PutF(kCone + 8, 0.8f), PutF(kCone + 12, 0.0f);
    GuestSearches native{max, true}, translated{max, false};
    HostLoop host{&groups, passes, max};
    bench_support::PairedTimes t, h;
    for (auto _ : state) {
        // RunPaired names its second side host, so t.host holds the translated code's times and
        // h.host the host loop's. The native side is timed in both pairs, and each ratio uses the
        // native times of its own pair.
        t = bench_support::RunPaired(kRounds, native, translated);
        h = bench_support::RunPaired(kRounds, native, host);
    }
    state.counters["native_ns"] = t.native.median_ns;
    state.counters["translated_ns"] = t.host.median_ns;
    state.counters["host_loop_ns"] = h.host.median_ns;
    state.counters["ratio_translated"] = t.RatioOfMedians();
    state.counters["ratio_host_loop"] = h.RatioOfMedians();
}
// One iteration is enough, since the rounds are repeated inside RunPaired; the counters carry the
// per-search figures.
BENCHMARK(BM_Nearest)
    ->ArgNames({"lights", "max", "passes", "cluster"})
    ->ArgsProduct({{16, 256, 2048}, {2, 10, 32}, {1, 3}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);

// ---- SceneLights::ForObject ----
namespace ol = ::object_lights;
constexpr uint32_t kScene = 0x41000000u, kObjectLights = 0x41010000u, kWorlds = 0x41020000u;
constexpr int kObjectsPerFrame = 7;

// The title's words the lighting reads (plausible values), the scene's light
// block, the globals naming the scene and the scenery, and seven objects'
// world matrices below the course's lights.
void WriteLitObjects() {
    PutF(ol::words::kOne, 1.0f), PutF(ol::words::kZero, 0.0f), PutF(ol::words::kSearchAngle, 1.0f);
    // The same radius and squared reach as the direct searches above use.
    PutF(ol::words::kMergeRadius, 0.75f), PutF(ol::words::kSquaredReach, 400.0f);
    PutF(ol::words::kColourScale, 1.0f / 255.0f);
    Put(ol::scene_words::kSceneGlobal, kScene), Put(ol::scene_words::kSceneryGlobal, kScenery);
    Put(kScene + ol::scene_words::kLighting, 0);
    for (uint32_t i = 0; i < 4; ++i) {
        PutF(kScene + ol::scene_words::kColourF1 + 4 * i, 0.5f + 0.25f * static_cast<float>(i));
        PutF(kScene + ol::scene_words::kColourF2 + 4 * i, 1.5f - 0.25f * static_cast<float>(i));
        PutF(kScene + ol::scene_words::kConeS1 + 4 * i, 0.125f * static_cast<float>(i + 1));
        PutF(kScene + ol::scene_words::kVectorS2 + 4 * i, 0.25f * static_cast<float>(i + 1));
    }
    PutF(kScene + ol::scene_words::kSpotAngle, 1.2f);
    PutF(kScene + ol::scene_words::kWeightScale, 0.8f);
    for (int k = 0; k < kObjectsPerFrame; ++k) {
        const uint32_t world = kWorlds + 64 * static_cast<uint32_t>(k);
        // Words 0, 5, 10 and 15 are 1, which makes an identity matrix. The position has to be
        // written after this loop, which would otherwise set words 12 to 14 back to 0.
        for (uint32_t w = 0; w < 16; ++w) PutF(world + 4 * w, w % 5 == 0 ? 1.0f : 0.0f);
        // The objects stand six units apart in x, from -20 to 16.
        PutF(world + 48, -20.0f + 6.0f * static_cast<float>(k)), PutF(world + 52, -5.0f), PutF(world + 56, 2.0f);
    }
}

// The calls of a round share one kObjectLights block and differ only in the world matrix passed in
// r4.
struct ForObjectCalls {
    bool native;
    int64_t operator()() {
        FLAGS_native_nearest_lights_storage_().set(native);
        PPCContext ctx{};
        ctx.fp_control = 0x1F80;
        for (int k = 0; k < kObjectsPerFrame; ++k) {
            ctx.r1 = kStack, ctx.r3 = kObjectLights, ctx.r4 = kWorlds + 64 * static_cast<uint32_t>(k), ctx.r5 = 1;
            sub_820C9170(ctx, Base());
        }
        FLAGS_native_nearest_lights_storage_().set(true);
        return kObjectsPerFrame;
    }
};

void BM_ForObject(benchmark::State& state) {
    // The returned host copy is dropped, because both sides here read the course from guest
    // memory.
    BuildCourse(static_cast<uint32_t>(state.range(0)), 1, false);
    WriteLitObjects();
    ForObjectCalls native{true}, translated{false};
    bench_support::PairedTimes t;
    for (auto _ : state) t = bench_support::RunPaired(kRounds, native, translated);
    state.counters["native_ns"] = t.native.median_ns;
    state.counters["translated_ns"] = t.host.median_ns;
    state.counters["ratio_translated"] = t.RatioOfMedians();
}
BENCHMARK(BM_ForObject)->ArgNames({"lights"})->Arg(16)->Arg(256)->Arg(2048)->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace
