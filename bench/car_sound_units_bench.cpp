// A tick of the car sound units on seven records: CarSound::Update
// (0x82110048), translated, with its real units and pools (engine layers of
// eight voices, tyres, impacts, turbo units, the speed and input loops)
// over seven cars driven by seeded engine speed, throttle, gear, the limit
// byte and the turbo's hold, against the engine sound's host model
// (tests/car_sounds_two/engine_model.h) on the same inputs, in one run
// (bench_support::RunPaired; "native" in the counters is the translated
// tick, "host" the model). Before timing, the translated tick's calls on
// each car's eight engine voices and its engine words are checked against
// the model's for every tick of the sequence; the benchmark fails on a
// difference. The platform's voice calls are the units tests' recording
// fakes; the placement is a stand-in doing nothing. The other units run in
// the translated tick on the cars' quiet state (no slip, contact, impact or
// turbo flags); the model has the engine only, so host_ns is the engine's
// share, not the whole tick's. Counters: nanoseconds per tick of seven
// records, and tick_share, the translated tick's median as a share of the
// 33.3 ms tick.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine_model.h"
#include "qel_pch.h"
#include "support/paired.h"

namespace car_sounds_two_test {
namespace {

namespace em = engine_model;

constexpr int kRounds = 30;
constexpr int kTicks = 256;
constexpr uint32_t kCars = 7;
constexpr uint32_t kCarStride = 0x10000u;
constexpr double kTickNs = 1e9 / 30.0;

class SevenCars : public em::EngineWorld {
public:
    SevenCars() : em::EngineWorld(ConstantSet::kPlausible) {
        WriteSet(kSets, 3 * 128, em::UpperEntries());
        WriteSet(kSets + units::set::kBytes, 2 * 128, em::LowerEntries());
        const double exponent = std::bit_cast<double>((static_cast<uint64_t>(KW(w::kUpperExponent)) << 32) |
                                                      KW(w::kUpperExponent + 4));
        for (uint32_t i = 0; i < kCars; ++i) {
            BuildRecord(i == 0, RecordOf(i), CarOf(i));
            em::EngineModel& m = models[i];
            m.k = [this](uint32_t a) { return Float(a); };  // the title words as written in the image
            m.exponent = exponent;
            m.layer[1].entries = em::UpperEntries();
            m.layer[1].scale = 3 * 128;
            m.layer[0].entries = em::LowerEntries();
            m.layer[0].scale = 2 * 128;
            for (int l = 0; l < 2; ++l)
                for (uint32_t n = 0; n < 4; ++n)
                    m.layer[l].voices[n] = Voice(RecordOf(i) + (l == 0 ? rec::kLayer0Pool : rec::kLayer1Pool), n);
            m.s = Float(RecordOf(i) + rec::kEngine + cs::engine::kThrottle);
            inputs[i] = em::SeededInputs(101 + i, kTicks);
            full[i] = Float(Word(CarOf(i) + units::car::kEngineData) + units::car::kFullScale);
        }
    }
    void TestBody() override {}

    static uint32_t RecordOf(uint32_t i) { return kRecord + cs::kRecordSize * i; }
    static uint32_t CarOf(uint32_t i) { return kCar + kCarStride * i; }

    // One translated tick of the seven records on tick t's inputs.
    void TranslatedTick(int t) {
        for (uint32_t i = 0; i < kCars; ++i) {
            Drive(inputs[i][t], CarOf(i));
            Tick(RecordOf(i));
        }
    }
    // The model's tick of the seven engines.
    void HostTick(int t) {
        for (uint32_t i = 0; i < kCars; ++i)
            models[i].Tick(inputs[i][t], full[i], Float(RecordOf(i) + rec::kDoppler),
                           Float(RecordOf(i) + rec::kEngineFactor));
    }

    // Every tick of the sequence on both sides, the model taking the fakes'
    // voice states before each tick: the engine voices' calls and the
    // engine's words; the first difference, or empty. The timing runs on
    // from the state this leaves.
    std::string Check() {
        for (int t = 0; t < kTicks; ++t)
            for (uint32_t i = 0; i < kCars; ++i) {
                Drive(inputs[i][t], CarOf(i));
                models[i].states = states_;
                const std::vector<PlatformCall> calls = EngineCalls(Tick(RecordOf(i)), RecordOf(i));
                models[i].Tick(inputs[i][t], full[i], Float(RecordOf(i) + rec::kDoppler),
                               Float(RecordOf(i) + rec::kEngineFactor));
                const std::string where = "car " + std::to_string(i) + " tick " + std::to_string(t);
                if (calls != models[i].calls)
                    return where + "\n" + Describe(calls) + "--- model\n" + Describe(models[i].calls);
                if (Bits(Float(RecordOf(i) + rec::kEngine + cs::engine::kThrottle)) != Bits(models[i].s))
                    return where + ": the smoothed throttle";
                for (int l = 0; l < 2; ++l)
                    for (uint32_t n = 0; n < 6; ++n)
                        if (Bits(Float(RecordOf(i) + (l == 0 ? rec::kLayer0 : rec::kLayer1) + units::layer::kVolumes +
                                       4 * n)) != Bits(models[i].layer[l].volumes[n]))
                            return where + ": a curve volume";
            }
        return {};
    }

    std::array<em::EngineModel, kCars> models;
    std::array<std::vector<em::Inputs>, kCars> inputs;
    std::array<float, kCars> full{};
};

void BM_CarSoundUnits(benchmark::State& state) {
    SevenCars world;
    const std::string difference = world.Check();
    if (!difference.empty()) {
        state.SkipWithError(("the translated tick and the model differ: " + difference).c_str());
        return;
    }
    bench_support::PairedTimes times;
    for (auto _ : state) {
        times = bench_support::RunPaired(
            kRounds,
            [&] {
                for (int t = 0; t < kTicks; ++t) world.TranslatedTick(t);
                return int64_t{kTicks};
            },
            [&] {
                for (int t = 0; t < kTicks; ++t) world.HostTick(t);
                return int64_t{kTicks};
            });
    }
    bench_support::Report(state, times);
    state.counters["tick_share"] = times.native.median_ns / kTickNs;
}

BENCHMARK(BM_CarSoundUnits)->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace car_sounds_two_test
