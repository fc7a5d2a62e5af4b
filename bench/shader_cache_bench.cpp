// A shader's first use through the shader cache, over the generated
// control-flow programs of support/control_flow_microcode.h at 16, 64 and
// 256 blocks: translated afresh with no disk file, translated afresh and
// written to the disk file (what the first run pays), and taken from the
// record an earlier run wrote (what every later run pays). Only the lookup is
// timed; making the cache and reading its file are not (the last row reports
// the file's opening beside its time). Each row is five
// repetitions in the run, reported as their mean, median and minimum.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "base/log.h"
#include "graphics/shader_cache/shader_cache.h"
#include "support/control_flow_microcode.h"

namespace {

using native::ShaderCache;
using native::ShaderStage;

// A lavapipe-like device.
const native::ShaderFeatures kFeatures{.max_storage_buffer_range = 0x8000000,
                                       .clip_distance = true,
                                       .cull_distance = true,
                                       .demote_to_helper_invocation = false};
constexpr uint32_t kRegisterCount = 4;

// The program as the title's memory holds it: big-endian words.
struct GuestProgram {
    explicit GuestProgram(uint32_t blocks) {
        const std::vector<uint32_t> words = bench_support::ControlFlowMicrocode(blocks);
        bytes.resize(words.size() * 4);
        for (size_t i = 0; i < words.size(); ++i) {
            const uint32_t swapped = __builtin_bswap32(words[i]);
            std::memcpy(bytes.data() + 4 * i, &swapped, 4);
        }
        hash = native::MicrocodeHash(bytes.data(), bytes.size());
    }
    const native::TranslatedShader* Get(ShaderCache& cache) const {
        return cache.Get(ShaderStage::kVertex, bytes.data(), bytes.size(), hash, kRegisterCount,
                         ShaderCache::Interface{});
    }
    std::vector<uint8_t> bytes;
    uint64_t hash = 0;
};

// A folder of this process's own under the temporary folder, removed at exit.
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path made =
            std::filesystem::temp_directory_path() / ("qel_bench_shader_cache_" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(Folder(), error);
        });
        return made;
    }();
    return folder;
}

// The lines of a run wait in memory until a log file is chosen, and the
// benchmarks choose none: only warnings and errors are formatted.
void QuietLog() { base::g_minimum_level.store(base::LogLevel::kWarning); }

double Seconds(std::chrono::steady_clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// Times one first use of the program in `cache`; stops the benchmark when
// the cache gives no shader.
bool TimeFirstUse(benchmark::State& state, const GuestProgram& program, ShaderCache& cache) {
    const auto started = std::chrono::steady_clock::now();
    const native::TranslatedShader* shader = program.Get(cache);
    state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - started));
    if (shader == nullptr) {
        state.SkipWithError("the program did not translate");
        return false;
    }
    benchmark::DoNotOptimize(shader->spirv.data());
    return true;
}

void BM_FirstUseTranslated(benchmark::State& state) {
    QuietLog();
    const GuestProgram program(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        ShaderCache cache(kFeatures);
        if (!TimeFirstUse(state, program, cache)) break;
    }
}

void BM_FirstUseTranslatedAndWritten(benchmark::State& state) {
    QuietLog();
    const GuestProgram program(static_cast<uint32_t>(state.range(0)));
    const std::filesystem::path path = Folder() / ("written_" + std::to_string(state.range(0)) + ".bin");
    for (auto _ : state) {
        std::error_code error;
        std::filesystem::remove(path, error);
        ShaderCache cache(kFeatures);
        cache.OpenDiskCache(path);
        if (!TimeFirstUse(state, program, cache)) break;
    }
}

void BM_FirstUseFromDisk(benchmark::State& state) {
    QuietLog();
    const GuestProgram program(static_cast<uint32_t>(state.range(0)));
    const std::filesystem::path path = Folder() / ("kept_" + std::to_string(state.range(0)) + ".bin");
    std::error_code error;
    std::filesystem::remove(path, error);
    {
        ShaderCache earlier_run(kFeatures);
        earlier_run.OpenDiskCache(path);
        if (program.Get(earlier_run) == nullptr) {
            state.SkipWithError("the program did not translate");
            return;
        }
    }
    double open_seconds = 0;
    size_t module_words = 0;
    for (auto _ : state) {
        ShaderCache cache(kFeatures);
        const auto opened = std::chrono::steady_clock::now();
        cache.OpenDiskCache(path);
        open_seconds += Seconds(std::chrono::steady_clock::now() - opened);
        const uint32_t reuses = cache.disk_reuses();
        if (!TimeFirstUse(state, program, cache)) break;
        if (cache.disk_reuses() == reuses) {
            state.SkipWithError("the record was not taken from the disk");
            break;
        }
        module_words = program.Get(cache)->spirv.size();
    }
    // Opening the file (read, parsed, each record's check matched) is not
    // in the row's time; it is reported beside it, per iteration.
    state.counters["open_ms"] = 1e3 * open_seconds / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["module_words"] = static_cast<double>(module_words);
}

double Least(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

void FirstUseRows(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(16)
        ->Arg(64)
        ->Arg(256)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", Least);
}

BENCHMARK(BM_FirstUseTranslated)->Apply(FirstUseRows);
BENCHMARK(BM_FirstUseTranslatedAndWritten)->Apply(FirstUseRows);
BENCHMARK(BM_FirstUseFromDisk)->Apply(FirstUseRows);

}  // namespace
