// The save's stall of the main thread: a system save (129,400 bytes) and a
// replay (1,296,624 bytes) queued through SaveGame::RequestSave and carried
// by the real save-game tick 0x820A4610, tick by tick, until the slot is
// ready again, with the durable write (fsync of the file and the folder)
// against the same write with the syncs left out, in one run
// (bench_support::RunPaired: the two sides take turns).
//
// Counters: native_ns (durable) and host_ns (no sync), medians of the whole
// save over its ticks; stall_ns and stall_nosync_ns, medians of the longest
// single tick of each save (the time the main thread stalls); tick_share,
// the durable stall as a share of one 33.3 ms logic tick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "records/save_game.h"
#include "saves/save_files_testing.h"
#include "saves/save_world.h"
#include "support/guest_image.h"
#include "support/paired.h"
#include "support/temp_folder.h"
#include "support/title_constants.h"

namespace {

using namespace save_world;

constexpr double kTickNs = 1e9 / 30;
constexpr uint32_t kNames = 0x40E00000u;  // the display name, content name and save path
constexpr int kMostTicks = 100;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Queues the save on slot 0 as the title does, through RequestSave.
void QueueSave(const GuestImage& image, const std::string& content, uint32_t size) {
    for (uint32_t u = 0; u <= content.size(); ++u) {
        image.Write<uint16_t>(kNames + 2 * u, u < content.size() ? static_cast<uint8_t>(content[u]) : 0);
    }
    image.WriteText(kNames + 0x200, content);
    image.Write<uint8_t>(kNames + 0x200 + static_cast<uint32_t>(content.size()), 0);
    image.WriteText(kNames + 0x300, test_support::physics::save_words::kPlausibleSavePath);
    PPCContext ctx = test_support::MakeContext();
    image.Write<uint32_t>(static_cast<uint32_t>(ctx.r1) + sg::ArgumentWord(8), 0);  // no thumbnail
    ctx.r3 = kObject;
    ctx.r4 = 0;
    ctx.r5 = kNames;
    ctx.r6 = kNames + 0x200;
    ctx.r7 = kNames + 0x300;
    ctx.r8 = BufferOf(0);
    ctx.r9 = size;
    ctx.r10 = 0;
    sub_820A52E0(ctx, image.base());  // SaveGame::RequestSave
    if (ctx.r3 != 1) std::abort();
}

// Runs the tick until slot 0 is ready again; answers the longest tick in ns.
double TickUntilReady(const GuestImage& image) {
    double longest = 0;
    for (int k = 0; k < kMostTicks; ++k) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kObject;
        const auto start = std::chrono::steady_clock::now();
        sub_820A4610(ctx, image.base());  // SaveGame::Tick
        const auto end = std::chrono::steady_clock::now();
        longest = std::max(longest, static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count()));
        if (k > 0 && image.Read<uint32_t>(SlotAt(0) + sl::kState) == st::kStateReady) {
            if (image.Read<uint32_t>(SlotAt(0) + sl::kResult) != 0) std::abort();
            return longest;
        }
    }
    std::abort();
}

void BM_SaveStall(benchmark::State& state) {
    const auto size = static_cast<uint32_t>(state.range(0));
    GuestImage image;
    test_support::TempFolder folder("qel_saves_bench");
    MakeObject(image);
    kivo::runtime::BuildLookupTable(image.base(), qel::kImageInfo);
    FakeCallees fakes{image};
    const uint32_t pads[4] = {0, 1, 2, 3};
    BindTitleCalls(fakes, pads);
    saves::testing::UseFolder(folder.path() / "saves");
    image.Write<uint32_t>(SlotAt(0) + sl::kDevice, sg::kHostDevice);
    const std::string content = size == sg::kReplaySaveSize ? "rep0001" : test_support::physics::save_words::kPlausibleContentName;
    std::vector<uint8_t> bytes(size);
    for (uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 31);
    image.WriteBytes(BufferOf(0), bytes);

    static saves::testing::WriteCalls no_sync = saves::testing::SystemWriteCalls();
    no_sync.fsync = [](int) { return 0; };
    std::vector<double> durable_stalls, unsynced_stalls;
    auto durable = [&] {
        saves::testing::UseWriteCalls(nullptr);
        durable_stalls.push_back(TickUntilReady(image));
        return int64_t{1};
    };
    auto unsynced = [&] {
        saves::testing::UseWriteCalls(&no_sync);
        unsynced_stalls.push_back(TickUntilReady(image));
        saves::testing::UseWriteCalls(nullptr);
        return int64_t{1};
    };
    auto queue = [&] { QueueSave(image, content, size); };
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(15, durable, unsynced, queue);
    bench_support::Report(state, times);
    const double stall = Median(durable_stalls), stall_unsynced = Median(unsynced_stalls);
    state.counters["stall_ns"] = stall;
    state.counters["stall_nosync_ns"] = stall_unsynced;
    state.counters["tick_share"] = stall / kTickNs;
    saves::testing::UseFolder(std::nullopt);
}
BENCHMARK(BM_SaveStall)->Arg(sg::kSystemSaveSize)->Arg(sg::kReplaySaveSize)->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace
