// The screen object's ordered maps: the 1,440 ring points of the set-up
// filed into a fresh UvMap, each through a temporary column as the set-up
// files them, translated against native on a fresh heap each run; and the
// standard library's rand, 720 calls (one fan jitter's worth), in both forms;
// the set-up's rings, BuildRings natively against translated; and one draw of
// a running object in the ring phase (720 SetRingUv and 1,440 FindRingUv
// calls, 2,160 pairs of tree searches) and in the fan phase (720 rand calls),
// translated against the tests' host model.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "c_runtime/rand_functions.h"
#include "command_list/list_record.h"
#include "draw_model.h"
#include "qel_pch.h"
#include "records/screen_objects.h"
#include "screen_objects/uv_trees.h"
#include "support/fresh_heap.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace {

namespace so = screen_objects;

constexpr uint32_t kMap = test_support::kScratch + 0x100;
constexpr uint32_t kColumn = test_support::kScratch + 0x200;
constexpr uint32_t kEntry = test_support::kScratch + 0x300;
constexpr uint32_t kPair = test_support::kScratch + 0x340;
constexpr uint32_t kOut = test_support::kScratch + 0x400;

struct Point {
    double qx, qy;
    float u, v;
};

// The ring points' keys: 20 rings of 36 spokes, inner and outer, on a
// 1024 x 576 view, quantised to quarter pixels.
std::vector<Point> RingPoints() {
    std::vector<Point> points;
    for (int m = 0; m < 20; ++m)
        for (int t = 0; t < 360; t += 10)
            for (float r : {0.025f * static_cast<float>(m), 0.025f * static_cast<float>(m + 1)}) {
                const float u = std::fma(std::cos(t * 0.017453292f), r, 0.5f);
                const float v = std::fma(std::sin(t * 0.017453292f), r, 0.5f);
                points.push_back({std::floor(u * 1024.0 * 4.0 + 0.5) * 0.25, std::floor(v * 576.0 * 4.0 + 0.5) * 0.25,
                                  u, v});
            }
    return points;
}

void WriteEntry(uint8_t* base, const Point& p) {
    guest::store_be<uint64_t>(base, kEntry, std::bit_cast<uint64_t>(p.qy));
    guest::store_be<uint32_t>(base, kEntry + 8, std::bit_cast<uint32_t>(p.u));
    guest::store_be<uint32_t>(base, kEntry + 12, std::bit_cast<uint32_t>(p.v));
    guest::store_be<uint64_t>(base, kPair, std::bit_cast<uint64_t>(p.qx));
}

void CopyColumnWords(uint8_t* base) {
    for (uint32_t k = 0; k < so::container::kSize; k += 4)
        guest::store_be<uint32_t>(base, kPair + 8 + k, guest::load_be<uint32_t>(base, kColumn + k));
}

void FileTranslated(uint8_t* base, const std::vector<Point>& points) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kMap;
    __imp__sub_82130198(ctx, base);
    for (const Point& p : points) {
        WriteEntry(base, p);
        ctx = test_support::MakeContext();
        ctx.r3 = kColumn;
        __imp__sub_82130140(ctx, base);
        ctx = test_support::MakeContext();
        ctx.r3 = kOut, ctx.r4 = kColumn, ctx.r5 = kEntry;
        __imp__sub_82131CB8(ctx, base);
        CopyColumnWords(base);
        ctx = test_support::MakeContext();
        ctx.r3 = kOut, ctx.r4 = kMap, ctx.r5 = kPair;
        __imp__sub_821321F8(ctx, base);
        ctx = test_support::MakeContext();
        ctx.r3 = kColumn;
        __imp__sub_82131EE0(ctx, base);
    }
    ctx = test_support::MakeContext();
    ctx.r3 = kMap;
    __imp__sub_82132F58(ctx, base);
}

void FileNatively(uint8_t* base, const std::vector<Point>& points) {
    so::MapConstruct(base, kMap);
    for (const Point& p : points) {
        WriteEntry(base, p);
        so::ColumnConstruct(base, kColumn);
        so::ColumnInsertUnique(base, kColumn, kEntry);
        CopyColumnWords(base);
        so::MapInsertUnique(base, kMap, kPair);
        so::ColumnDestroy(base, kColumn);
    }
    so::MapDestroy(base, kMap);
}

template <void (*File)(uint8_t*, const std::vector<Point>&)>
void RingPointMap(benchmark::State& state) {
    test_support::GuestImage image;
    test_support::FreshHeap heap(image);
    const std::vector<Point> points = RingPoints();
    for (auto _ : state) {
        heap.Over(image);
        File(image.base(), points);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(RingPointMap<FileTranslated>)->Name("RingPointMap/Translated");
BENCHMARK(RingPointMap<FileNatively>)->Name("RingPointMap/Native");

void RandTranslated(benchmark::State& state) {
    test_support::GuestImage image;
    PPCContext ctx = test_support::MakeContext();
    for (auto _ : state) {
        for (int i = 0; i < 720; ++i) __imp__sub_825A9BB8(ctx, image.base());
        benchmark::DoNotOptimize(ctx.r3);
    }
    state.SetItemsProcessed(state.iterations() * 720);
}
BENCHMARK(RandTranslated)->Name("Rand720/Translated");

void RandNative(benchmark::State& state) {
    uint32_t sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < 720; ++i) sum += c_runtime::Rand();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 720);
}
BENCHMARK(RandNative)->Name("Rand720/Native");

// The set-up's 1,440 ring vertices and their map, on an empty map each run.
template <bool kNative>
void BuildRings(benchmark::State& state) {
    test_support::GuestImage image;
    test_support::FreshHeap heap(image);
    constexpr uint32_t kObject = test_support::kScratch + 0x100000;
    constexpr uint32_t kHead = test_support::kScratch + 0x6000;
    test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kPlausible);
    for (auto _ : state) {
        heap.Over(image);
        image.Write<uint32_t>(kObject + so::object::kWidth, 1024);
        image.Write<uint32_t>(kObject + so::object::kHeight, 576);
        image.Write<uint32_t>(kObject + so::object::kRingCount, 0);
        image.Write<uint32_t>(kObject + so::object::kMapHead, kHead);
        image.Write<uint32_t>(kObject + so::object::kMapSize, 0);
        for (uint32_t link : {so::node::kLeft, so::node::kParent, so::node::kRight}) image.Write<uint32_t>(kHead + link, kHead);
        image.Write<uint8_t>(kHead + so::map_node::kColour, so::node::kBlack);
        image.Write<uint8_t>(kHead + so::map_node::kMarker, 1);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kObject;
        (kNative ? sub_821329B8 : __imp__sub_821329B8)(ctx, image.base());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1440);
}
BENCHMARK(BuildRings<false>)->Name("BuildRings/Translated");
BENCHMARK(BuildRings<true>)->Name("BuildRings/Native");

// One draw of a running object, in the ring phase (phase 0, not wrapping) or
// the fan phase at full (its counter past the ramp-in), on the list reset
// before each draw; translated, or the tests' host model on the same image.
template <bool kRingPhase, bool kModel>
void Draw(benchmark::State& state) {
    namespace o = so::object;
    screen_objects_test::DrawWorld world(test_support::physics::ConstantSet::kPlausible);
    const test_support::GuestImage& image = world.image();
    constexpr uint32_t kObject = screen_objects_test::kDrawObject;
    world.SetView(0, 0, 0, 1024, 576);
    world.SetUpObject(kObject, 1024, 576, 0, 0, 0, 599);
    const uint32_t storage = image.Read<uint32_t>(test_support::camera::kRecordingList + command_list::kWriteBase);
    uint32_t seed = 1;
    for (auto _ : state) {
        world.world().SetUsed(0);
        world.world().SetWriteBase(storage);
        image.Write<uint8_t>(kObject + o::kRunning, 1);
        image.Write<uint8_t>(kObject + o::kSpeedUpdated, 1);
        image.Write<uint8_t>(kObject + o::kRingPhaseOver, kRingPhase ? 0 : 1);
        image.Write<uint32_t>(kObject + o::kRingPhase, 0);
        image.Write<uint32_t>(kObject + o::kFanCounter, 1000);
        if (kModel) {
            seed = world.Model(image, kObject, seed).seed;
        } else {
            PPCContext ctx = test_support::MakeContext();
            ctx.r3 = kObject;
            sub_82130978(ctx, image.base());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Draw<true, false>)->Name("DrawRingPhase/Translated");
BENCHMARK(Draw<true, true>)->Name("DrawRingPhase/HostModel");
BENCHMARK(Draw<false, false>)->Name("DrawFanPhase/Translated");
BENCHMARK(Draw<false, true>)->Name("DrawFanPhase/HostModel");

}  // namespace
