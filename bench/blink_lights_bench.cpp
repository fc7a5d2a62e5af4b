// The blink lights' lamp values, translated, against the host model of the
// same formulas (tests/blink_lights/lamp_model.h), in one run
// (bench_support::RunPaired: rounds taken in turns, the ratio computed in
// this run; "native" in the counters is the translated code, "host" the
// model). Every frame a car's row draws in modes 4 to 6 call the row value
// eleven times per group, and the single-lamp draws call the single value
// once per group.
//
// RowValue: kCallsPerRound calls of BlinkGroup::RowValue (0x820DC5C8) for the
// eleven lamps of a row (N = 11) at timers walking through four periods.
// SingleValue: kCallsPerRound calls of BlinkGroup::SingleValue (0x820DC4B0)
// at the same timers. Both run on the scrambled title words in the race
// scene (the second scale); both sides are checked to agree, word for word,
// before the timing. The figures are nanoseconds per call.
//
// Draw: kDrawsPerRound calls of BlinkLights::Draw (0x820DDE58) on a record
// with all three groups' rows in mode 4 (the draw tests' world,
// tests/blink_lights/draw_fixture.h): the draw block's copy, the blink
// pass's view, the timer step (as built, behind its override), the draw
// mode's inversions and 33 row values with their entry writes; the entry
// writes (ModelDraw::SetEntryValue) keep the value in a host array and the
// part draws (ModelPart::Draw, not built) do nothing. The host side copies
// the same block and view, steps the same timers, takes each group's phase
// and sweep and computes the same 33 values. The figure is nanoseconds per
// draw; the timers are set back before each round on both sides.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "blink_lights/draw_fixture.h"
#include "blink_lights/lamp_model.h"
#include "qel_pch.h"
#include "records/blink_lights.h"
#include "records/camera_pass.h"
#include "records/car_model.h"
#include "support/guest_image.h"
#include "support/paired.h"
#include "support/race_image.h"
#include "support/stand_in.h"
#include "support/title_constants.h"

// The draw's entry writes, kept by the Draw case.
QEL_TEST_STAND_IN(820D1C00)

namespace {

namespace model = blink_lamp_model;
namespace bk = blink_lights_k;
using test_support::physics::ConstantSet;

constexpr int kRounds = 30;
constexpr int64_t kCallsPerRound = 4096;
constexpr uint32_t kScene = 0x49010000u;
constexpr float kA = 0.25f, kB = 0.5f;

// The title words, a race scene and race data whose word +32 selects the
// second scale.
struct World {
    World() {
        test_support::physics::WriteTitleConstants(image, ConstantSet::kScrambled);
        image.Write<uint32_t>(bk::kSceneGlobal, kScene);
        image.Write<uint32_t>(kScene + blink_scene::kMode, blink_scene::kRaceMode);
        image.Write<uint32_t>(bk::kRaceData, test_support::race::kRaceData);
        image.Write<uint32_t>(test_support::race::RaceField(blink_race_data::kWord32), blink_race_data::kSecondScale);
        k = model::ReadConstants(image);
        scale = k.scale2;
        // A period of about 40 frames for either formula.
        row_c = static_cast<float>((40.5 - k.d2) / k.d1);
        single_c = (40.5f - k.k2) / k.k1;
    }

    // The host reads the scale's words as the routines do, on every call.
    float HostScale() const {
        return model::ScaleFor(
            k, static_cast<int32_t>(image.Read<uint32_t>(kScene + blink_scene::kMode)),
            static_cast<int32_t>(image.Read<uint32_t>(test_support::race::RaceField(blink_race_data::kWord32))));
    }

    // One context for every call, as a caller's: the routines are leaves that
    // leave r1 as they found it.
    float Row(int64_t t, int32_t lamp) {
        ctx.r3 = static_cast<uint64_t>(t);
        ctx.r7 = 11;
        ctx.r8 = static_cast<uint32_t>(lamp);
        ctx.f3 = row_c;
        sub_820DC5C8(ctx, image.base());
        return static_cast<float>(ctx.f1);
    }
    float Single(int64_t t) {
        ctx.r3 = static_cast<uint64_t>(t);
        ctx.f1 = kA;
        ctx.f2 = kB;
        ctx.f3 = single_c;
        sub_820DC4B0(ctx, image.base());
        return static_cast<float>(ctx.f1);
    }

    test_support::GuestImage image;
    PPCContext ctx = test_support::MakeContext();
    model::Constants k{};
    float scale = 0, row_c = 0, single_c = 0;
};

int64_t TimerOf(int64_t call) { return call / 11 % 160; }
int32_t LampOf(int64_t call) { return static_cast<int32_t>(call % 11); }

void Require(bool agrees, const char* what) {
    if (agrees) return;
    std::fprintf(stderr, "blink lights benchmark: %s disagrees with the host model\n", what);
    std::abort();
}

void BM_RowValue(benchmark::State& state) {
    World world;
    for (int64_t call = 0; call < kCallsPerRound; ++call)
        Require(model::SameValue(world.Row(TimerOf(call), LampOf(call)),
                                 model::RowValue(world.k, world.scale, TimerOf(call), 11, LampOf(call), world.row_c).v),
                "RowValue");
    float sink = 0;
    const auto translated = [&] {
        for (int64_t call = 0; call < kCallsPerRound; ++call) sink += world.Row(TimerOf(call), LampOf(call));
        return kCallsPerRound;
    };
    const auto host = [&] {
        for (int64_t call = 0; call < kCallsPerRound; ++call) {
            sink += model::RowValue(world.k, world.HostScale(), TimerOf(call), 11, LampOf(call), world.row_c).v;
        }
        return kCallsPerRound;
    };
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, translated, host);
    bench_support::Report(state, times);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_RowValue)->Iterations(1);

void BM_SingleValue(benchmark::State& state) {
    World world;
    for (int64_t call = 0; call < kCallsPerRound; ++call)
        Require(model::SameValue(world.Single(TimerOf(call)),
                                 model::SingleValue(world.k, world.scale, TimerOf(call), kA, kB, world.single_c).v),
                "SingleValue");
    float sink = 0;
    const auto translated = [&] {
        for (int64_t call = 0; call < kCallsPerRound; ++call) sink += world.Single(TimerOf(call));
        return kCallsPerRound;
    };
    const auto host = [&] {
        for (int64_t call = 0; call < kCallsPerRound; ++call) {
            sink += model::SingleValue(world.k, world.HostScale(), TimerOf(call), kA, kB, world.single_c).v;
        }
        return kCallsPerRound;
    };
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, translated, host);
    bench_support::Report(state, times);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_SingleValue)->Iterations(1);

constexpr int64_t kDrawsPerRound = 256;
constexpr float kRowC[3] = {1.5f, 0.75f, 2.25f};

struct DrawBench {
    DrawBench() : w(ConstantSet::kScrambled) {
        k = model::ReadConstants(w.image);
        for (uint32_t e = 0; e < 3; ++e) w.SetEntry(e, 4, 0.25f, 0.5f, kRowC[e]);
        h_turn = w.image.Read<float>(bk::kTurn);
        w.fakes.BindBody(blink_lights_fn::kSetEntryValue,
                         [this](PPCContext& ctx, uint8_t*) { values[written++ % 33] = static_cast<float>(ctx.f1); });
        w.fakes.BindBody(blink_lights_fn::kPartDraw, [](PPCContext&, uint8_t*) {});
        scale = k.scale;  // the fixture's race data word +32 is not 2
        for (uint32_t e = 0; e < 3; ++e) start.entry[e] = static_cast<int64_t>(w.Timer(e));
        start.frame = static_cast<int64_t>(w.image.Read<uint64_t>(w.Record() + blink_lights::kFrameTimer));
    }
    void Reset() {
        for (uint32_t e = 0; e < 3; ++e) w.SetTimer(e, static_cast<uint64_t>(start.entry[e]));
        w.image.Write<uint64_t>(w.Record() + blink_lights::kFrameTimer, static_cast<uint64_t>(start.frame));
        host_timers = start;
        written = 0;
    }
    void DrawTranslated() { w.Run(&sub_820DDE58, {w.Record(), blink_draw_fixture::kDrawBlock}); }
    void DrawHost() {
        std::memcpy(host_block, w.image.base() + blink_draw_fixture::kDrawBlock, sizeof host_block);
        std::memcpy(host_view,
                    w.image.base() + camera_pass::Pass(blink_draw_fixture::kBlinkPass) + camera_pass::kViewProjection,
                    sizeof host_view);
        const model::Entry entries[3] = {{4, kRowC[0]}, {4, kRowC[1]}, {4, kRowC[2]}};
        model::Step(k, host_timers, entries);
        for (uint32_t g = 0; g < 3; ++g) {
            const int64_t t = host_timers.entry[g];
            const int64_t n = model::TruncateWord(std::fmaf(kRowC[g], k.k1, k.k2));
            const bool up = model::PhaseOf(t, n).p < h_turn;
            for (int32_t lamp = 0; lamp < 11; ++lamp)
                host_values[11 * g + lamp] = model::RowValue(k, scale, t, 11, up ? lamp + 1 : 10 - lamp, kRowC[g]).v;
        }
    }
    bool Agrees() {
        Reset();
        for (int i = 0; i < 40; ++i) {
            written = 0;
            DrawTranslated();
            DrawHost();
            if (written != 33) return false;
            for (uint32_t e = 0; e < 3; ++e)
                if (static_cast<int64_t>(w.Timer(e)) != host_timers.entry[e]) return false;
            for (int v = 0; v < 33; ++v)
                if (!model::SameValue(values[v], host_values[v])) return false;
        }
        return true;
    }

    blink_draw_fixture::DrawWorld w;
    model::Constants k{};
    model::Timers start, host_timers;
    float scale = 0, h_turn = 0;
    float values[33] = {}, host_values[33] = {};
    uint8_t host_block[car_draw_block::kSize] = {};
    uint8_t host_view[64] = {};
    uint32_t written = 0;
};

void BM_Draw(benchmark::State& state) {
    DrawBench bench;
    Require(bench.Agrees(), "Draw");
    const auto translated = [&] {
        for (int64_t d = 0; d < kDrawsPerRound; ++d) bench.DrawTranslated();
        return kDrawsPerRound;
    };
    const auto host = [&] {
        for (int64_t d = 0; d < kDrawsPerRound; ++d) bench.DrawHost();
        benchmark::DoNotOptimize(bench.host_values);
        return kDrawsPerRound;
    };
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, translated, host, [&] { bench.Reset(); });
    bench_support::Report(state, times);
    state.counters["row_values_per_draw"] = 33;
}
BENCHMARK(BM_Draw)->Iterations(1);

}  // namespace
