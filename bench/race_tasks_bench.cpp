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

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "mode_race_script.h"
#include "placing_fixture.h"
#include "c_runtime/flags.h"
#include "data_tables/flags.h"
#include "matrix_math/flags.h"
#include "roam_fixture.h"
#include "support/scoped_switch.h"
#include "track_collision/flags.h"
#include "vehicle_accessors/flags.h"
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
// +5236/+5238), bound here as untraced bodies doing the fixture's fixed work
// (one counter of sub-steps, no trace events), so that the cost per sub-step
// is the race rules' own and not the fixture's bookkeeping. The accessors it
// reaches run translated (native_vehicle_accessors, native_collision_world
// and native_data_tables off). The settling side runs the placing and then the sub-steps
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
        world_.fakes_.BindBody(placing_test::kUpdateAll, [this](PPCContext&, uint8_t*) { ++sub_step_; });
        world_.fakes_.BindBody(placing_test::kDriveCar, [this](PPCContext& ctx, uint8_t*) {
            for (uint32_t w = 0; w < 5; ++w)
                Write<uint32_t>(static_cast<uint32_t>(ctx.r3) + 4 * w, InputWord(sub_step_, static_cast<uint32_t>(ctx.r4), w));
        });
        world_.fakes_.BindBody(placing_test::kVehicleUpdate, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t index = static_cast<uint32_t>(ctx.r4);
            for (uint32_t w = 0; w < 5; ++w)
                input_missing_ |= Read<uint32_t>(test_support::race::CarInput(index) + 4 * w) != InputWord(sub_step_, index, w);
            const uint32_t v = static_cast<uint32_t>(ctx.r3);
            Write<uint16_t>(v + placing_test::kTrackSection, static_cast<uint16_t>(1000 + 10 * index + sub_step_));
            Write<uint16_t>(v + placing_test::kTrackSlice, static_cast<uint16_t>(2000 + sub_step_));
        });
        world_.fakes_.BindBody(placing_test::kContacts);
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
    // The sub-steps of one settling call; false if a vehicle step missed its input.
    uint32_t SubSteps() {
        Prepare();
        const uint32_t before = sub_step_;
        UpdateRacers(1, 0);
        return sub_step_ - before;
    }
    bool InputsReached() const { return !input_missing_; }
    void TestBody() override {}

private:
    test_support::ScopedSwitch accessors_{FLAGS_native_vehicle_accessors_storage_(), false};
    test_support::ScopedSwitch collision_{FLAGS_native_collision_world_storage_(), false};
    test_support::ScopedSwitch tables_{FLAGS_native_data_tables_storage_(), false};
};

void BM_UpdateRacers_SettleAgainstPlacing(benchmark::State& state) {
    BenchSettle race(static_cast<uint32_t>(state.range(0)));
    const uint32_t sub_steps = race.SubSteps();
    if (sub_steps != (state.range(0) == 6 ? 300u : 30u) || !race.InputsReached()) {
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

// RaceRules::UpdateFreeRoam (sub_82166658) on the free-roaming suite's course
// (roam_fixture.h): the player and six rivals, each within reach but beside
// the player's heading, so that every tick examines all six (Vec3::Sub,
// Vec3::Normalize, Vec3::Dot and cos each) and then asks the progress
// conditions (a fake answering -1: no race). The other side calls only the
// math library's functions the tick calls, as often, on vectors of its own:
// Quaternion::XAxis once, Vec3::Normalize seven times, Vec3::Sub and
// Vec3::Dot six times each. Both sides run translated code only
// (native_vector_library, native_matrix_math, native_vehicle_accessors for
// Vehicle::Get, Vehicle::Identity and SaveData::Of, native_collision_world
// for Race::RacerCount and native_math for cos off), save Vehicle::GetSpeedKmh
// (sub_820C0128), which is always a native hook. The route's special section
// and links, the challenge set-up, the stage reset and the set-up from an
// item are the roaming suite's fakes behind its stand-ins (bench/
// CMakeLists.txt). Reported: ns per tick
// (roam_ns), ns per set of bare vector calls (vector_ns) and the rest of the
// tick (rest_ns, the difference of the medians).
class BenchRoam {
public:
    static constexpr uint32_t kRivals = 6;
    static constexpr int64_t kTicksPerRound = 200;
    static constexpr uint32_t kVectors = 0x4C500000u;  // q, heading, a, b, difference

    BenchRoam() {
        const float reach = world_.Read<float>(roam_test::kReach);
        const float cosine = float(std::cos(std::bit_cast<double>(world_.Read<uint64_t>(roam_test::kAngle))));
        for (uint32_t k = 1; k <= kRivals; ++k) {
            const float x = 0.125f * float(k), z = (k % 2 == 0 ? 1.0f : -1.0f) * (0.5f + 0.25f * float(k));
            course_.Put(k, x, z);
            // Each rival passes the reach test and fails the angle test: the
            // tick forms every rival's dot and cosine.
            if (!(std::sqrt(x * x + z * z) < reach) || !(course_.DotOfRival(k) <= cosine)) {
                std::fprintf(stderr, "race tasks benchmark: rival %u is not within reach beside the heading\n", k);
                std::abort();
            }
        }
        const float q[4] = {0.0f, 0.0f, 0.0f, 1.0f}, a[4] = {1.5f, 0.0f, 2.0f, 1.0f}, b[4] = {0.5f, 0.0f, -1.0f, 1.0f};
        for (uint32_t lane = 0; lane < 4; ++lane) {
            world_.Write<float>(kVectors + 4 * lane, q[lane]);
            world_.Write<float>(kVectors + 32 + 4 * lane, a[lane]);
            world_.Write<float>(kVectors + 48 + 4 * lane, b[lane]);
        }
    }
    // The tick examined every rival and posted nothing.
    bool ExaminesEveryRival() {
        Prepare();
        course_.Tick();
        return course_.ChallengeItem() == 0xFFFFFFFFu && course_.world.Queued().empty() &&
               course_.world.CallsOf("EvaluateOffered").size() == 1;
    }
    int64_t Ticks() {
        for (int64_t n = 0; n < kTicksPerRound; ++n) course_.Tick();
        return kTicksPerRound;
    }
    int64_t VectorCalls() {
        uint8_t* base = world_.base();
        for (int64_t n = 0; n < kTicksPerRound; ++n) {
            Call(sub_82293DF0, kVectors + 16, kVectors);
            Call(sub_822941B0, kVectors + 16, kVectors + 16);
            for (uint32_t k = 0; k < kRivals; ++k) {
                ctx_.r5 = kVectors + 48;
                Call(sub_82294068, kVectors + 64, kVectors + 32);
                Call(sub_822941B0, kVectors + 64, kVectors + 64);
                Call(sub_82294170, kVectors + 64, kVectors + 16);
            }
        }
        benchmark::DoNotOptimize(base);
        return kTicksPerRound;
    }
    // Before every round: an empty trace and queue.
    void Prepare() {
        world_.ClearTrace();
        world_.Write<uint32_t>(world_.Messages() + game_core::game_messages::kQueuePending, 0);
    }

private:
    void Call(PPCFunc* f, uint32_t r3, uint32_t r4) {
        ctx_.r3 = r3;
        ctx_.r4 = r4;
        ctx_.lr = test_support::race::kReturnAddress;
        f(ctx_, world_.base());
    }

    test_support::ScopedSwitch vectors_{FLAGS_native_vector_library_storage_(), false};
    test_support::ScopedSwitch matrices_{FLAGS_native_matrix_math_storage_(), false};
    test_support::ScopedSwitch accessors_{FLAGS_native_vehicle_accessors_storage_(), false};
    test_support::ScopedSwitch collision_{FLAGS_native_collision_world_storage_(), false};
    test_support::ScopedSwitch math_{FLAGS_native_math_storage_(), false};
    test_support::race_world::RaceWorld world_{{.constants = test_support::physics::ConstantSet::kPlausible}};
    roam_test::RoamCourse course_{world_, 1 + kRivals};
    PPCContext ctx_ = test_support::MakeContext();
};

void BM_UpdateFreeRoam_AgainstItsVectorCalls(benchmark::State& state) {
    BenchRoam roam;
    if (!roam.ExaminesEveryRival()) {
        std::fprintf(stderr, "race tasks benchmark: the roaming tick did not examine every rival alone\n");
        std::abort();
    }
    bench_support::PairedTimes times;
    for (auto _ : state) {
        times = bench_support::RunPaired(
            kRounds, [&] { return roam.Ticks(); }, [&] { return roam.VectorCalls(); }, [&] { roam.Prepare(); });
    }
    state.counters["roam_ns"] = times.native.median_ns;
    state.counters["vector_ns"] = times.host.median_ns;
    state.counters["rest_ns"] = times.native.median_ns - times.host.median_ns;
}
BENCHMARK(BM_UpdateFreeRoam_AgainstItsVectorCalls)->Iterations(1);

}  // namespace
