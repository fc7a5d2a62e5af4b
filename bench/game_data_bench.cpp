// Game-data path lookups beside a plain host stat of the same file: the
// exact-case hit (one stat), the case-folded lookup from the cache, and the
// case-folded lookup that scans directories (the cache emptied by a new root).
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game_data/paths.h"
#include "game_data/root.h"

namespace {

namespace fs = std::filesystem;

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

void BM_HostStat(benchmark::State& state) {
    const std::string path = (TheTree().root / "Sound" / "File99.BIN").string();
    struct stat info;
    for (auto _ : state) benchmark::DoNotOptimize(::stat(path.c_str(), &info));
}
BENCHMARK(BM_HostStat);

void BM_FindExactCase(benchmark::State& state) {
    game_data::SetRoot(TheTree().root);
    for (auto _ : state) benchmark::DoNotOptimize(game_data::Find("Sound\\File99.BIN"));
}
BENCHMARK(BM_FindExactCase);

void BM_FindFoldedCached(benchmark::State& state) {
    game_data::SetRoot(TheTree().root);
    game_data::Find("sound\\file99.bin");
    for (auto _ : state) benchmark::DoNotOptimize(game_data::Find("sound\\file99.bin"));
}
BENCHMARK(BM_FindFoldedCached);

constexpr int kFreshRoots = 2000;

void BM_FindFoldedUncached(benchmark::State& state) {
    // Each pass looks up under a root of its own (a link to the same tree),
    // so no cache entry applies and the two folders are scanned.
    const fs::path links = TheTree().root.string() + "_links";
    fs::create_directories(links);
    for (int i = 0; i < kFreshRoots; ++i) {
        std::error_code ignored;
        fs::create_directory_symlink(TheTree().root, links / std::to_string(i), ignored);
    }
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        game_data::SetRoot(links / std::to_string(next++));
        state.ResumeTiming();
        benchmark::DoNotOptimize(game_data::Find("sound\\file99.bin"));
    }
    std::error_code ignored;
    fs::remove_all(links, ignored);
}
BENCHMARK(BM_FindFoldedUncached)->Iterations(kFreshRoots);

}  // namespace
