// The car model's draw, translated, with every neighbour as built, against a
// host reference in one run (bench_support::RunPaired: rounds taken in
// turns, the ratio computed in this run; "native" in the counters is the
// translated draw, "host" the reference). The scene's draw calls it for
// every car it shows, on every frame.
//
// What is timed: CarModel::Draw (0x820DAC68) of race cars of configuration
// kind 1 on the all-neighbours scene (tests/car_models/neighbours_scene.h):
// every part bound (the model parts on the 17 slot models, blink rows on
// the three groups, the part groups in mode A or B, the panel with its
// seven dials), the culling's transforms, the blink lights, the model parts'
// set draws, the vector tables, the part groups and the panel; the drawing
// core's callees (ModelPart::Draw, the pool-A objects' routines, the scene's
// lights) are counting stand-ins. One car per round, and seven cars (one
// frame of a full field) per round. The host side makes, per car, as many
// 4x4 products (big-endian operands read from the image, the product written
// back) as the draw's Matrix::Multiply and Matrix::Copy calls, and reads as
// many 240-byte part records as the draw records parts. The figures are
// nanoseconds per car; frame_share is the seven cars' median time as a
// share of a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "car_models/neighbours_scene.h"
#include "cockpit_dials/flags.h"
#include "frame_pacing/pass_facts.h"
#include "qel_pch.h"
#include "records/car_model.h"
#include "support/matrix_hook_calls.h"
#include "support/paired.h"
#include "support/scoped_switch.h"
#include "support/stand_in.h"

// The car model's archive request (its sound slot), recorded by the scene.
QEL_TEST_STAND_IN(8209DE48)

namespace {

using car_neighbours::NeighboursScene;
using test_support::physics::ConstantSet;

constexpr int kRounds = 15;
constexpr int64_t kDrawsPerRound = 64;
constexpr double kFrameNs = 16.7e6;

// What one car's draw does, as counted on its first draw.
struct Work {
    uint64_t multiplies = 0, copies = 0;
    std::vector<uint32_t> parts;     // the part records drawn
    std::vector<uint32_t> products;  // the products' operands (a, b) and destination, from the hooks
};

struct Field {
    Field(uint32_t cars, bool groups_mode_b) : s(ConstantSet::kPlausible, 1) {
        frame_pacing::ResetPassFactsForTesting();
        for (uint32_t c = 0; c < cars; ++c) {
            models.push_back(s.Claim(1, c, groups_mode_b));
            s.Update(models.back());
            s.Place(models.back(), -10.0f - 2.0f * static_cast<float>(c));
        }
        test_support::MatrixHookCalls hooks;
        s.Draw(models[0]);
        for (const auto& call : hooks.Multiplies()) {
            ++work.multiplies;
            work.products.insert(work.products.end(), {call.a, call.b, call.out});
        }
        for (const auto& call : hooks.Copies()) {
            ++work.copies;
            work.products.insert(work.products.end(), {call.b, call.b, call.out});
        }
        for (const car_neighbours::PartDraw& d : s.Take()) work.parts.push_back(d.part);
        s.CountPartDraws();
    }

    int64_t DrawAll() {
        for (const uint32_t model : models) s.Draw(model);
        benchmark::ClobberMemory();
        return static_cast<int64_t>(models.size());
    }

    // The host reference of one car: the same number of 4x4 products over
    // the same guest operands, and of part-record reads.
    int64_t Host() {
        const uint8_t* base = s.scene.image.base();
        for (size_t k = 0; k + 2 < work.products.size(); k += 3) {
            float a[16], b[16], out[16];
            Load(base, work.products[k], a);
            Load(base, work.products[k + 1], b);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    out[4 * r + c] = (a[4 * r] * b[c] + a[4 * r + 1] * b[4 + c]) +
                                     (a[4 * r + 2] * b[8 + c] + a[4 * r + 3] * b[12 + c]);
            for (int e = 0; e < 16; ++e) scratch[e] = out[e];
        }
        uint32_t sum = 0;
        for (const uint32_t part : work.parts)
            for (uint32_t o = 0; o < 240; o += 4) sum += guest::load_be<uint32_t>(base, part + o);
        sink = sink + sum;
        benchmark::DoNotOptimize(scratch);
        return 1;
    }

    static void Load(const uint8_t* base, uint32_t at, float* m) {
        for (uint32_t e = 0; e < 16; ++e) {
            const uint32_t w = guest::load_be<uint32_t>(base, at + 4 * e);
            std::memcpy(&m[e], &w, 4);
        }
    }

    NeighboursScene s;
    std::vector<uint32_t> models;
    Work work;
    float scratch[16] = {};
    volatile uint32_t sink = 0;
};

void Measure(benchmark::State& state, uint32_t cars, bool groups_mode_b) {
    const test_support::ScopedSwitch dials(FLAGS_native_cockpit_dials_storage_(), true);
    Field field(cars, groups_mode_b);
    const auto translated = [&] {
        int64_t drawn = 0;
        for (int64_t i = 0; i < kDrawsPerRound; ++i) {
            frame_pacing::GameMessages_SetRenderOnlyPass(false);
            drawn += field.DrawAll();
        }
        return drawn;
    };
    const auto host = [&] {
        int64_t done = 0;
        for (int64_t i = 0; i < kDrawsPerRound; ++i)
            for (uint32_t c = 0; c < cars; ++c) done += field.Host();
        return done;
    };
    // Every car draws what the first did.
    field.DrawAll();
    if (field.s.part_draws != static_cast<uint64_t>(cars) * field.work.parts.size()) {
        state.SkipWithError("a car drew other parts than the first");
        return;
    }
    const uint64_t before = field.s.part_draws;
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, translated, host);
    bench_support::Report(state, times);
    state.counters["multiplies_per_car"] = static_cast<double>(field.work.multiplies);
    state.counters["copies_per_car"] = static_cast<double>(field.work.copies);
    state.counters["part_draws_per_car"] = static_cast<double>(field.work.parts.size());
    state.counters["cars"] = cars;
    state.counters["frame_share"] = times.native.median_ns * cars / kFrameNs;
    if (field.s.part_draws == before) state.SkipWithError("the draws recorded no parts");
    frame_pacing::ResetPassFactsForTesting();
}

void BM_OneCarGroupsA(benchmark::State& state) { Measure(state, 1, false); }
void BM_OneCarGroupsB(benchmark::State& state) { Measure(state, 1, true); }
void BM_SevenCarsGroupsA(benchmark::State& state) { Measure(state, 7, false); }
void BM_SevenCarsGroupsB(benchmark::State& state) { Measure(state, 7, true); }
BENCHMARK(BM_OneCarGroupsA)->Iterations(1);
BENCHMARK(BM_OneCarGroupsB)->Iterations(1);
BENCHMARK(BM_SevenCarsGroupsA)->Iterations(1);
BENCHMARK(BM_SevenCarsGroupsB)->Iterations(1);

}  // namespace
