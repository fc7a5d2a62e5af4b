// Game-data path lookups beside a plain host stat of the same file, in one
// run (bench_support::MeasurePair: the two sides take turns round by round
// and the ratio comes from this run): the exact-case hit (one stat), the
// case-folded lookup from the cache, and the case-folded lookup that scans
// directories (under a root the cache has not seen).
//
// Counters: native_ns and host_ns (medians) per lookup, ratio (native over
// host, of the medians), ratio_min (of the fastest rounds).
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game_data/paths.h"
#include "game_data/root.h"
#include "support/paired.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 5;
constexpr int kLookupsPerRound = 10000;

// A folder tree like the title's: a few folders with a hundred files each.
struct Tree {
    fs::path root = fs::temp_directory_path() / ("qel_game_data_bench_" + std::to_string(getpid()));
    Tree() {
        for (const char* folder : {"Data", "Movie", "Sound", "Font"})
            for (int i = 0; i < 100; ++i) {
                fs::create_directories(root / folder);
                std::ofstream(root / folder / ("File" + std::to_string(i) + ".BIN")) << "x";
            }
    }
    ~Tree() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

Tree& TheTree() {
    static Tree tree;
    return tree;
}

// The host side of every pair: stat of the file's real path.
int64_t HostStats(const std::string& path, int count) {
    struct stat info;
    for (int i = 0; i < count; ++i) benchmark::DoNotOptimize(::stat(path.c_str(), &info));
    return count;
}

void BM_FindExactCase(benchmark::State& state) {
    game_data::SetRoot(TheTree().root);
    const std::string path = (TheTree().root / "Sound" / "File99.BIN").string();
    if (!game_data::Find("Sound\\File99.BIN")) state.SkipWithError("not found");
    bench_support::MeasurePair(
        state, kRounds,
        [] {
            for (int i = 0; i < kLookupsPerRound; ++i) benchmark::DoNotOptimize(game_data::Find("Sound\\File99.BIN"));
            return int64_t{kLookupsPerRound};
        },
        [&] { return HostStats(path, kLookupsPerRound); });
}
BENCHMARK(BM_FindExactCase)->Iterations(1);

void BM_FindFoldedCached(benchmark::State& state) {
    game_data::SetRoot(TheTree().root);
    const std::string path = (TheTree().root / "Sound" / "File99.BIN").string();
    if (!game_data::Find("sound\\file99.bin")) state.SkipWithError("not found");
    bench_support::MeasurePair(
        state, kRounds,
        [] {
            for (int i = 0; i < kLookupsPerRound; ++i) benchmark::DoNotOptimize(game_data::Find("sound\\file99.bin"));
            return int64_t{kLookupsPerRound};
        },
        [&] { return HostStats(path, kLookupsPerRound); });
}
BENCHMARK(BM_FindFoldedCached)->Iterations(1);

constexpr int kUncachedPerRound = 200;

void BM_FindFoldedUncached(benchmark::State& state) {
    // Each lookup is made under a root of its own (a link to the same tree),
    // so no cache entry applies and the two folders are scanned; setting the
    // root, a path stored under a lock, is part of the native side's time.
    // The host side stats the file's real path under the same links.
    const fs::path links = TheTree().root.string() + "_links";
    fs::create_directories(links);
    const int count = (kRounds + 1) * kUncachedPerRound;
    std::vector<fs::path> roots;
    std::vector<std::string> host_paths;
    for (int i = 0; i < count; ++i) {
        std::error_code ignored;
        roots.push_back(links / std::to_string(i));
        fs::create_directory_symlink(TheTree().root, roots.back(), ignored);
        host_paths.push_back((roots.back() / "Sound" / "File99.BIN").string());
    }
    int next_native = 0, next_host = 0;
    bench_support::MeasurePair(
        state, kRounds,
        [&] {
            for (int i = 0; i < kUncachedPerRound; ++i) {
                game_data::SetRoot(roots[next_native++ % count]);
                benchmark::DoNotOptimize(game_data::Find("sound\\file99.bin"));
            }
            return int64_t{kUncachedPerRound};
        },
        [&] {
            struct stat info;
            for (int i = 0; i < kUncachedPerRound; ++i)
                benchmark::DoNotOptimize(::stat(host_paths[next_host++ % count].c_str(), &info));
            return int64_t{kUncachedPerRound};
        });
    game_data::SetRoot(TheTree().root);
    std::error_code ignored;
    fs::remove_all(links, ignored);
}
BENCHMARK(BM_FindFoldedUncached)->Iterations(1);

}  // namespace
