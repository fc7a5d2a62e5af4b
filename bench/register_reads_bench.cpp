// The renderer's draw-time register read, in one run: an idle read (nothing
// marked), a read with one block's registers marked (block 2200, 12 words by
// register marks), and a read with all 349 shadowed words marked through the
// device's dirty words. Each iteration marks what it reads, so the marking is
// timed with the read.
#include <benchmark/benchmark.h>

#include <memory>

#include "kivo/guest_memory.h"
#include "native/register_reader.h"

namespace {

constexpr uint32_t kDevice = 0x40010000u;

struct Setup {
    std::unique_ptr<kivo::memory::GuestWindow> window = kivo::memory::GuestWindow::Create();
    kivo::graphics::RegisterFile registers;

    Setup() {
        native::ResetRegisterMarks();
        native::ReadRegisters(window->base(), kDevice, registers);  // takes the start's marks
    }
};

void BM_IdleRead(benchmark::State& state) {
    Setup setup;
    for (auto _ : state) {
        native::ReadRegisters(setup.window->base(), kDevice, setup.registers);
        benchmark::DoNotOptimize(setup.registers.values.data());
    }
}
BENCHMARK(BM_IdleRead);

void BM_OneBlockMarked(benchmark::State& state) {
    Setup setup;
    for (auto _ : state) {
        native::AddRegisterMarks(0x2200, 0xFFF0000000000000ull);
        native::ReadRegisters(setup.window->base(), kDevice, setup.registers);
        benchmark::DoNotOptimize(setup.registers.values.data());
    }
}
BENCHMARK(BM_OneBlockMarked);

void BM_All349WordsMarked(benchmark::State& state) {
    Setup setup;
    for (auto _ : state) {
        native::MarkDeviceDirty(native::kDeviceMarkMasks[0], native::kDeviceMarkMasks[1],
                                native::kDeviceMarkMasks[2]);
        native::ReadRegisters(setup.window->base(), kDevice, setup.registers);
        benchmark::DoNotOptimize(setup.registers.values.data());
    }
    state.counters["words"] = benchmark::Counter(349.0 * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_All349WordsMarked);

}  // namespace
