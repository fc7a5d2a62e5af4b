// Seven cars in one collision world, one logic tick at a time, native form
// against translated form in one run (bench_support::RunPaired: rounds taken
// in turns, the ratio computed in this run; "host" in the counters is the
// translated form).
//
// The world is the car physics tests' seven-car world (tests/car_physics/
// seven_cars_world): the world made by the title's Create and the seven cars
// (saloons and karts by turns, on the plausible constants, four sub-steps a
// step, every sub-step real and entered through the function table) made by
// the body set-up into it, standing on a ring on a flat course with a wall. A
// tick is the whole of a race's physics tick: every car's two vehicle steps,
// the world's step (placement, pairs, the course's queries, the impulses)
// and every car's refresh from its body. Native side: native_collision,
// native_car_physics and native_collision_world on; translated side: all
// three off (the vector and matrix routines native on both).
//
// The image is saved once the cars have settled on their wheels, and every
// round, of either side, starts from a fresh copy of it (made outside the
// timing) and runs the rest of the cars' script: driving off, running into
// each other and into the wall, braking. Both sides so time the same ticks of
// the same simulation; same_words is 1 when they left the same cars' words.
// tick_share is the native median as a share of a 33.3 ms tick.
//
// A binary of its own: the whole-car fixture's fakes and ground are the
// process's, and the one-car benchmark's would answer this world's set-up.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "car_physics/flags.h"
#include "car_physics/rigid_body.h"
#include "car_physics/vehicle_record.h"
#include "support/guest_image.h"
#include "support/paired.h"
#include "seven_cars_world.h"
#include "whole_car_fixture.h"

namespace {

using collision_test::Switches;
using test_support::GuestImage;
using whole_car::Form;

constexpr uint32_t kSettleTicks = 10;     // the suspension takes the cars' weight
constexpr uint32_t kTicksPerRound = 290;  // the rest of the script from there
constexpr int kRounds = 5;
constexpr double kTickNs = 1.0e9 / 30.0;

// The seven cars' world, ticked natively until the cars stand on their
// wheels: the saved image every round copies.
class Course final : public seven_cars::SevenCarsWorld {
public:
    Course() {
        whole_car::UseForm(Form::kNative);
        for (uint32_t tick = 0; tick < kSettleTicks; ++tick)
            Tick(image_.base(), tick, [] { return Switches{true, true, true}; });
        whole_car::UseForm(Form::kAsFound);
    }

private:
    void TestBody() override {}
};

// Every car's record and body, byte for byte.
std::vector<uint8_t> CarWords(uint8_t* base) {
    std::vector<uint8_t> words;
    const auto append = [&](uint32_t at, uint32_t size) { words.insert(words.end(), base + at, base + at + size); };
    for (uint32_t i = 0; i < seven_cars::kCarCount; ++i) {
        append(seven_cars::Vehicle(i), car_physics::vehicle_record::kRecordSize);
        append(seven_cars::BodyOf(base, i), car_physics::rigid_body::kSize);
    }
    return words;
}

bool CarsFinite(uint8_t* base) {
    namespace rb = car_physics::rigid_body;
    for (uint32_t i = 0; i < seven_cars::kCarCount; ++i)
        for (const uint32_t field : {rb::kCenterOfMassPosition, rb::kMomentum, rb::kAngularMomentum})
            for (uint32_t lane = 0; lane < 3; ++lane)
                if (!std::isfinite(seven_cars::LoadF(base, seven_cars::BodyOf(base, i) + field + 4 * lane)))
                    return false;
    return true;
}

// The saved world, the copy the rounds tick, and the cars' words each side
// left in its last round (taken outside the timing).
struct Run {
    Course course;
    std::optional<GuestImage> work;
    bool native_ran = false;
    std::vector<uint8_t> last_native, last_translated;

    void Keep() {
        if (work) (native_ran ? last_native : last_translated) = CarWords(work->base());
    }
    void Restore() {
        Keep();
        work.reset();
        work.emplace(course.image().Clone());
    }
};

struct Side {
    Run* run;
    bool native;

    int64_t operator()() {
        uint8_t* base = run->work->base();
        whole_car::UseForm(native ? Form::kNative : Form::kTranslated);
        const bool on = native;
        const std::function<Switches()> schedule = [on] { return Switches{on, on, on}; };
        for (uint32_t t = 0; t < kTicksPerRound; ++t) {
            seven_cars::SevenCarsWorld::Tick(base, kSettleTicks + t, schedule);
            benchmark::ClobberMemory();
        }
        whole_car::UseForm(Form::kAsFound);
        FLAGS_native_car_physics_storage_().set(true);
        run->native_ran = native;
        return kTicksPerRound;
    }
};

// One logic tick of seven cars in one world (native_ns and host_ns per tick).
void BM_SevenCarsInOneWorldPerTick_NativeAgainstTranslated(benchmark::State& state) {
    static Run run;
    Side native{&run, true};
    Side translated{&run, false};
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, native, translated, [] { run.Restore(); });
    run.Keep();
    bench_support::Report(state, times);
    state.counters["native_us"] = times.native.median_ns / 1000.0;
    state.counters["host_us"] = times.host.median_ns / 1000.0;
    state.counters["tick_share"] = times.native.median_ns / kTickNs;
    state.counters["cars"] = seven_cars::kCarCount;
    state.counters["ticks"] = kTicksPerRound;
    // 1 when the last round's cars came through with finite bodies, and when
    // both sides left the same words: the figures are of cars driving the
    // same course, not of NaN paths or of two different races.
    state.counters["finite"] = CarsFinite(run.work->base()) ? 1 : 0;
    state.counters["same_words"] = !run.last_native.empty() && run.last_native == run.last_translated ? 1 : 0;
}
BENCHMARK(BM_SevenCarsInOneWorldPerTick_NativeAgainstTranslated)->Iterations(1);

}  // namespace
