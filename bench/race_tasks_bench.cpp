// The race mode's tick in the racing state, against the same tick over
// nine empty tables, in one run.
//
// The race world of the race tasks' tests (support/race_world.h) with the
// scripted race of the race mode's suite (tests/race_tasks/
// mode_race_script.h): the nine modules registered by Race::BuildTasks,
// the race rules in their racing state with every progress rule bit set and
// four racers standing at their places of the script's tick 10. One
// operation is one Race::Tick (sub_82151EF0): the update and the draw
// posted and pumped through the nine tables, the race rules' update running
// RaceRules::UpdateProgress and every check beneath it translated. The
// other side runs the same Race::Tick with every table's row count at 0, so
// the pump scans nothing and no handler runs. Reported: ns per tick of
// each (racing_ns, empty_ns, medians), their ratio (ratio, of the medians;
// ratio_min, of the fastest rounds) and the racing tick's share of the
// 33.3 ms logic tick (tick_share, 30 Hz).
//
// Both sides run translated code only; the route distance, the set-up
// entry, the transition and leaderboard steps and the other areas' modules
// are the tests' fakes, each at a fixed cost, and energy is refilled before
// every round (untimed) so that the drain never ends the race.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "mode_race_script.h"
#include "placing_fixture.h"
#include "records/message_tables.h"
#include "support/paired.h"

namespace {

constexpr int kRounds = 25;
constexpr int64_t kTicksPerRound = 200;
constexpr uint32_t kStandingTick = 10;
constexpr double kTickNs = 1.0e9 / 30.0;
constexpr uint32_t kRacingState = 23;

class BenchRace {
public:
    BenchRace() {
        race_.Place(kStandingTick);
        for (uint32_t table : race_tasks::kTaskTables) rows_.push_back(Read(CountWord(table)));
    }

    // One side: kTicksPerRound ticks with the tables full or empty.
    int64_t Run(bool rows) {
        for (size_t i = 0; i < rows_.size(); ++i)
            Write(CountWord(race_tasks::kTaskTables[i]), rows ? rows_[i] : 0u);
        for (int64_t n = 0; n < kTicksPerRound; ++n) {
            ctx_.r3 = test_support::race_world::kResult;
            ctx_.r4 = race_.world().mode();
            ctx_.lr = test_support::race::kReturnAddress;
            sub_82151EF0(ctx_, race_.world().base());
        }
        return kTicksPerRound;
    }
    // Before every round: the racing state, full energy, an empty trace.
    void Prepare() {
        if (race_.RulesState() != kRacingState) {
            std::fprintf(stderr, "race tasks benchmark: the race left its racing state (%u)\n", race_.RulesState());
            std::abort();
        }
        race_.RefillEnergy();
        race_.world().ClearTrace();
    }

private:
    uint32_t CountWord(uint32_t table) {
        return race_.world().At(table) + game_core::message_handlers::kCount;
    }
    uint32_t Read(uint32_t address) { return race_.world().Read<uint32_t>(address); }
    void Write(uint32_t address, uint32_t value) { race_.world().Write<uint32_t>(address, value); }

    mode_race::ScriptedRace race_;
    std::vector<uint32_t> rows_;
    PPCContext ctx_ = test_support::MakeContext();
};

void BM_RacingTick_AgainstEmptyTables(benchmark::State& state) {
    BenchRace race;
    bench_support::PairedTimes times;
    for (auto _ : state) {
        times = bench_support::RunPaired(
            kRounds, [&] { return race.Run(true); }, [&] { return race.Run(false); }, [&] { race.Prepare(); });
    }
    race.Prepare();  // the last round left the race racing
    state.counters["racing_ns"] = times.native.median_ns;
    state.counters["empty_ns"] = times.host.median_ns;
    state.counters["ratio"] = times.RatioOfMedians();
    state.counters["ratio_min"] = times.RatioOfMinima();
    state.counters["tick_share"] = times.native.median_ns / kTickNs;
}
BENCHMARK(BM_RacingTick_AgainstEmptyTables)->Iterations(1);

// RaceRules::UpdateRacers (sub_82165E20) placing and settling seven racers
// of the current stage, in the placing suite's world (placing_fixture.h):
// the AI drivers' update and drive, the vehicle step and the car contacts
// are that fixture's recording fakes, each a fixed small cost (the vehicle
// step checks its five input words and writes the track-position halves
// +5236/+5238). The settling side runs the placing and then the sub-steps
// of the race (30 offline, 300 in an online duel: the function chooses the
// count from the set-up origin and the stage kind); the other side runs
// the placing alone (settle 0) on the same racers. Reported: ns per call
// of each (settle_ns, place_ns, medians), the sub-step count and the
// race rules' cost per sub-step with its fakes (sub_step_ns: the
// difference of the medians over the count).
class BenchSettle : public placing_test::PlacingTest {
public:
    explicit BenchSettle(uint32_t setup_origin) {
        world_.SetSetupOrigin(setup_origin);
        std::vector<placing_test::Racer> racers(7);
        racers[0].car_flags = race_data::racer_flags::kFirstPlayer;
        SetRacers(racers);
    }
    int64_t Run(uint32_t settle, int64_t calls) {
        for (int64_t n = 0; n < calls; ++n) UpdateRacers(settle, 0);
        return calls;
    }
    // Before every round: an empty trace and no placements kept.
    void Prepare() {
        world_.ClearTrace();
        placements_.clear();
        steps_.clear();
    }
    uint32_t SubSteps() {
        Prepare();
        UpdateRacers(1, 0);
        return Calls("AiDrivers::UpdateAll");
    }
    void TestBody() override {}
};

void BM_UpdateRacers_SettleAgainstPlacing(benchmark::State& state) {
    BenchSettle race(static_cast<uint32_t>(state.range(0)));
    const uint32_t sub_steps = race.SubSteps();
    if (sub_steps != (state.range(0) == 6 ? 300u : 30u)) {
        std::fprintf(stderr, "race tasks benchmark: the settling ran %u sub-steps\n", sub_steps);
        std::abort();
    }
    const int64_t calls = sub_steps > 30 ? 4 : 20;
    bench_support::PairedTimes times;
    for (auto _ : state) {
        times = bench_support::RunPaired(
            kRounds, [&] { return race.Run(1, calls); }, [&] { return race.Run(0, 8 * calls); }, [&] { race.Prepare(); });
    }
    state.counters["settle_ns"] = times.native.median_ns;
    state.counters["place_ns"] = times.host.median_ns;
    state.counters["sub_steps"] = sub_steps;
    state.counters["sub_step_ns"] = (times.native.median_ns - times.host.median_ns) / sub_steps;
}
// Set-up origin 2: an offline race (30 sub-steps); 6: an online duel (300).
BENCHMARK(BM_UpdateRacers_SettleAgainstPlacing)->Arg(2)->Arg(6)->Iterations(1);

}  // namespace
