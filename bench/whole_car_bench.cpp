// Whole cars stepped by the title's vehicle step, native form against
// translated form in one run (bench_support::RunPaired: rounds taken in
// turns, each from the same saved cars, the ratio computed in this run;
// "host" in the counters is the translated form).
//
// The car is the car physics tests' whole car (tests/car_physics/
// whole_car_fixture): the saloon on the plausible constants, its record,
// rigid body and box shape set up by the body set-up, four sub-steps a step,
// every one of the 27 sub-steps real and entered through the function table,
// the ground a gentle slope answered by the world's ground callback. The
// fixture's entries set `native_car_physics` before each sub-step (on for
// the native side, off for the translated side); the vector and matrix
// routines are native on both. The car drives the fixture's scripted course
// of 300 steps (pulling away, shifting, a steering sweep, hard braking, a
// reverse turn) twice a round, so every path of a race is in the figure.
//
// Seven cars per logic tick: seven images, each a copy of the built car,
// each driving the course from its own place in it, stepped one after the
// other as a tick steps the race's cars. The collision world's own step is
// not in this figure (bench/collision_world_bench.cpp times it for seven
// boxes). tick_share is the native median as a share of a 33.3 ms tick.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "car_physics/flags.h"
#include "car_physics/rigid_body.h"
#include "car_physics/vehicle_record.h"
#include "guest/byte_order.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/paired.h"
#include "whole_car_fixture.h"

namespace {

using test_support::FakeCallees;
using test_support::GuestImage;
using whole_car::Controls;
using whole_car::Form;

constexpr int kRounds = 5;
constexpr int kCourseSteps = 300;
constexpr int kStepsPerRound = 600;  // one car: two laps of the course a round
constexpr int kTicksPerRound = 150;  // seven cars
constexpr int kCars = 7;
constexpr double kTickNs = 1.0e9 / 30.0;

// The built car, its fakes and the course, made once.
struct Garage {
    GuestImage image;
    FakeCallees fakes{image};
    std::vector<Controls> course = whole_car::ScriptedDrive(kCourseSteps);

    Garage() {
        whole_car::BuildWholeCar(image, fakes, test_cars::kSaloon, test_support::physics::ConstantSet::kPlausible);
        // Under way before the timing starts.
        whole_car::UseForm(Form::kNative);
        for (int i = 0; i < 45; ++i) whole_car::StepCar(image.base(), course[static_cast<size_t>(i)]);
    }
};

Garage& TheGarage() {
    static Garage garage;
    return garage;
}

// Cars driving the course, each a copy of the built car from its own place
// in it. Every round, of either form, starts from fresh copies at those
// places (set back outside the timing), so both forms time the same steps of
// the same drives: a round of seven cars covers half the course, and two
// forms running on from each other would each time their own half.
struct Cars {
    int count;
    std::vector<GuestImage> images;
    std::vector<int> at;

    explicit Cars(int cars) : count(cars) { SetBack(); }

    void SetBack() {
        Garage& garage = TheGarage();
        images.clear();
        at.clear();
        for (int i = 0; i < count; ++i) {
            images.push_back(garage.image.Clone());
            at.push_back(45 + 43 * i);
        }
    }

    // Whether every car's body position and momentum are still finite.
    bool Finite() const {
        namespace rb = car_physics::rigid_body;
        for (const GuestImage& image : images) {
            const uint32_t body = image.Read<uint32_t>(whole_car::kVehicle + car_physics::vehicle_record::kBody);
            for (const uint32_t field : {rb::kCenterOfMassPosition, rb::kMomentum})
                for (uint32_t lane = 0; lane < 3; ++lane)
                    if (!std::isfinite(image.Read<float>(body + field + 4 * lane))) return false;
        }
        return true;
    }

    void Tick() {
        const std::vector<Controls>& course = TheGarage().course;
        for (size_t car = 0; car < images.size(); ++car) {
            whole_car::StepCar(images[car].base(), course[static_cast<size_t>(at[car] % kCourseSteps)]);
            ++at[car];
        }
    }
};

struct Side {
    Cars* cars;
    Form form;
    int ticks;

    int64_t operator()() {
        whole_car::UseForm(form);
        for (int t = 0; t < ticks; ++t) {
            cars->Tick();
            benchmark::ClobberMemory();
        }
        whole_car::UseForm(Form::kAsFound);
        FLAGS_native_car_physics_storage_().set(true);
        return ticks;
    }
};

void RunCars(benchmark::State& state, int count, int ticks) {
    Cars cars(count);
    Side native{&cars, Form::kNative, ticks};
    Side translated{&cars, Form::kTranslated, ticks};
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, native, translated, [&cars] { cars.SetBack(); });
    bench_support::Report(state, times);
    state.counters["cars"] = count;
    // 1 when the cars came through the run with finite bodies: the figures
    // are of cars driving, not of NaN paths.
    state.counters["finite"] = cars.Finite() ? 1 : 0;
    state.counters["tick_share"] = times.native.median_ns / kTickNs;
}

// One car's whole vehicle step (native_ns and host_ns per step).
void BM_VehicleStep_NativeAgainstTranslated(benchmark::State& s) { RunCars(s, 1, kStepsPerRound); }
BENCHMARK(BM_VehicleStep_NativeAgainstTranslated)->Iterations(1);

// Seven cars per logic tick (native_ns and host_ns per tick of all seven).
void BM_SevenCarsPerTick_NativeAgainstTranslated(benchmark::State& s) { RunCars(s, kCars, kTicksPerRound); }
BENCHMARK(BM_SevenCarsPerTick_NativeAgainstTranslated)->Iterations(1);

}  // namespace
