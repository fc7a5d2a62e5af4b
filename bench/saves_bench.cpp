// The save's stall of the main thread: a system save (129,400 bytes) and a
// replay (1,296,624 bytes) written by the host content steps the save-game
// tick runs (the create, then the write), with the durable write (fsync of
// the file and the folder) against the same write with the syncs left out,
// in one run (bench_support::RunPaired: the two sides take turns).
//
// Counters: native_ns (durable) and host_ns (no sync), medians per save;
// ratio; tick_share, the durable median as a share of one 33.3 ms logic tick.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/save_game.h"
#include "saves/save_files_testing.h"
#include "support/guest_image.h"
#include "support/paired.h"
#include "support/temp_folder.h"
#include "support/title_constants.h"

namespace {

namespace sg = save_game;

constexpr uint32_t kObject = 0x40000000u, kSlot = 0x40001000u, kBuffer = 0x40100000u;
constexpr double kTickNs = 1e9 / 30;

void SaveThroughTheSteps(const test_support::GuestImage& image) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kObject;
    ctx.r4 = kSlot;
    ctx.r5 = 1;
    sub_820A4C58(ctx, image.base());  // SaveGame::OpenContent, mode 1
    ctx.r3 = kObject;
    ctx.r4 = kSlot;
    sub_820A4D68(ctx, image.base());  // SaveGame::StartWrite
    if (static_cast<int32_t>(ctx.r3) != 1) std::abort();
}

void BM_SaveStall(benchmark::State& state) {
    const auto size = static_cast<uint32_t>(state.range(0));
    test_support::GuestImage image;
    test_support::TempFolder folder("qel_saves_bench");
    test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kPlausible);
    saves::testing::UseFolder(folder.path() / "saves");
    image.Write<uint32_t>(kSlot + sg::slot::kDevice, sg::kHostDevice);
    const std::string content = size == sg::kReplaySaveSize ? "rep0001" : test_support::physics::save_words::kPlausibleContentName;
    image.WriteText(kSlot + sg::slot::kContentName, content);
    image.WriteText(kSlot + sg::slot::kSavePath, test_support::physics::save_words::kPlausibleSavePath);
    image.Write<uint32_t>(kSlot + sg::slot::kBuffer, kBuffer);
    image.Write<uint32_t>(kSlot + sg::slot::kDataSize, size);
    std::vector<uint8_t> bytes(size);
    for (uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 31);
    image.WriteBytes(kBuffer, bytes);

    static saves::testing::WriteCalls no_sync = saves::testing::SystemWriteCalls();
    no_sync.fsync = [](int) { return 0; };
    auto durable = [&] {
        saves::testing::UseWriteCalls(nullptr);
        SaveThroughTheSteps(image);
        return int64_t{1};
    };
    auto unsynced = [&] {
        saves::testing::UseWriteCalls(&no_sync);
        SaveThroughTheSteps(image);
        saves::testing::UseWriteCalls(nullptr);
        return int64_t{1};
    };
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(15, durable, unsynced);
    bench_support::Report(state, times);
    state.counters["tick_share"] = times.native.median_ns / kTickNs;
    saves::testing::UseFolder(std::nullopt);
}
BENCHMARK(BM_SaveStall)->Arg(sg::kSystemSaveSize)->Arg(sg::kReplaySaveSize)->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace
