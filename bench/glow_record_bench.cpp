// Glow::Record per recording in one run, the ways taking turns round by
// round: the translated record (a four-line two-pass star at 1280 x 720)
// with the recording helpers as the program has them (natively behind
// native_post_effects), and a host writer that stores the same words (the
// list's, the vertex store's and the glow's, taken from one recording) with
// plain big-endian stores. The main targets' recording and the shader
// tables are the glow record tests' fakes. Counters: nanoseconds per
// recording (medians) of each way, and host allocations per recording of
// the translated way, counted by the replaced global operator new.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/log.h"
#include "command_list/list_record.h"
#include "glow_record_world.h"
#include "guest/byte_order.h"
#include "qel_pch.h"
#include "records/glow.h"
#include "records/post_effects.h"
#include "support/host_allocations.h"

namespace {

namespace cl = command_list;
namespace fx = post_effects::effect;
namespace gr = glow_record_test;
namespace cam = test_support::camera;

constexpr int kRounds = 7;
constexpr int64_t kRecordings = 2'000;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The list from its first slot and the glow's vertex store empty.
void Rewind(const test_support::GuestImage& image) {
    image.Write<uint32_t>(cam::kRecordingList + cl::kUsed, 0);
    image.Write<uint32_t>(cam::kRecordingList + cl::kWriteBase, cam::kRecordingStorage);
    image.Write<uint32_t>(cam::kRecordingList + cl::kWritePointer, cam::kRecordingStorage);
    image.Write<uint32_t>(gr::kGlow + fx::kVerticesUsed, 0);
}

// The words one recording changes in the list's buffer and the glow.
std::vector<std::pair<uint32_t, uint32_t>> WordsOf(gr::GlowWorld& glow) {
    const auto& image = glow.image();
    Rewind(image);
    const test_support::GuestImage before = image.Clone();
    glow.Record();
    std::vector<std::pair<uint32_t, uint32_t>> words;
    const auto scan = [&](uint32_t from, uint32_t bytes) {
        for (uint32_t a = from; a < from + bytes; a += 4)
            if (image.Read<uint32_t>(a) != before.Read<uint32_t>(a)) words.emplace_back(a, image.Read<uint32_t>(a));
    };
    scan(cam::kRecordingStorage, gr::kBufferSlots * cl::kSlotSize);
    scan(gr::kGlow, post_effects::glow::kSize);
    return words;
}

template <class Round>
double TimeRound(const test_support::GuestImage& image, Round&& round) {
    const auto start = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < kRecordings; ++i) {
        Rewind(image);
        round();
    }
    const auto end = std::chrono::steady_clock::now();
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count()) /
           static_cast<double>(kRecordings);
}

void BM_GlowRecord_TranslatedAgainstHostWriter(benchmark::State& state) {
    static const bool quiet = [] {
        base::StartLogFile("/dev/null", "info");
        return true;
    }();
    benchmark::DoNotOptimize(quiet);
    gr::GlowWorld glow(gr::ConstantSet::kPlausible, /*fake_helpers=*/false);
    glow.Write(gr::GlowSetup{});
    const auto& image = glow.image();
    uint8_t* base = image.base();
    for (auto _ : state) {
        const auto words = WordsOf(glow);
        std::vector<double> translated, host;
        uint64_t allocations = 0;
        for (int r = 0; r < kRounds; ++r) {
            const uint64_t before = bench_support::HostAllocations();
            translated.push_back(TimeRound(image, [&] { glow.Record(); }));
            allocations += bench_support::HostAllocations() - before;
            host.push_back(TimeRound(image, [&] {
                for (const auto& [at, word] : words) guest::store_be<uint32_t>(base, at, word);
                benchmark::ClobberMemory();
            }));
        }
        state.counters["record_translated_ns"] = Median(translated);
        state.counters["record_host_writer_ns"] = Median(host);
        state.counters["words_per_recording"] = static_cast<double>(words.size());
        state.counters["host_allocations_per_recording"] =
            static_cast<double>(allocations) / static_cast<double>(kRounds * kRecordings);
    }
}
BENCHMARK(BM_GlowRecord_TranslatedAgainstHostWriter)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
