// Seven whole cars ticking together in one collision world: the world made by
// the title's Create, each car's body, box and collision object made by the
// title's body set-up (so the world's AddObject, its pairs and the object's
// groups are the real ones), every sub-step of every car's vehicle step
// reaching its own entry, and the world stepped once per logic tick on a
// scripted flat course. All-translated, all-native and seeded schedules that
// flip the collision, car physics and course switches between sub-steps and
// between the calls of a tick leave the same guest words; on either set's
// words the cars, standing on a ring facing its centre, drive off under
// throttle, stand on their wheels, run into each other and drive on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "car_physics/car_data_layout.h"
#include "car_physics/drivetrain.h"
#include "car_physics/flags.h"
#include "car_physics/rigid_body.h"
#include "car_physics/vehicle_record.h"
#include "qel_pch.h"
#include "seven_cars_world.h"
#include "support/constant_set_name.h"
#include "support/differential.h"
#include "support/scoped_switch.h"

namespace seven_cars {
namespace {
namespace QEL_TEST_UNIT {

using namespace collision_test;

constexpr uint32_t kTicks = 300;
constexpr uint32_t kOneSecond = 30;  // ticks
// The vehicle's engine speed and its car data's idle speed, fractions of the
// engine's maximum.
using car_physics::car_data::kIdleEngineSpeed;
using car_physics::drivetrain::kEngineSpeed;

// The seeded draws of the switches: one per call of a tick, and one before
// every sub-step of every vehicle step.
Switches Drawn(std::mt19937& engine) {
    const uint32_t bits = engine();
    return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}
std::mt19937 sub_step_draws;
uint64_t draws = 0, native_draws = 0;
void DrawBeforeSubStep() {
    const Switches s = Drawn(sub_step_draws);
    ++draws;
    native_draws += s.car_physics ? 1 : 0;
    FLAGS_native_collision_storage_().set(s.collision);
    FLAGS_native_car_physics_storage_().set(s.car_physics);
    FLAGS_native_collision_world_storage_().set(s.course);
}

// How a run sets the switches: all off, all on, or seeded draws between the
// calls of a tick and before every sub-step.
struct Form {
    enum Kind { kTranslated, kNative, kSeeded } kind;
    uint32_t seed;
};

class SevenCars : public SevenCarsWorld {
protected:
    explicit SevenCars(ph::ConstantSet set = ph::ConstantSet::kPlausible) : SevenCarsWorld(set) {}

    // The run in one form, `ticks` ticks from the image as it stands;
    // `after_tick` sees the image after each.
    static void Run(uint8_t* base, Form form, uint32_t ticks = kTicks,
                    const std::function<void(uint32_t)>& after_tick = nullptr) {
        std::mt19937 between(form.seed);
        sub_step_draws.seed(form.seed * 7919u + 1u);
        draws = native_draws = 0;
        std::function<Switches()> schedule = [&]() { return Drawn(between); };
        if (form.kind == Form::kSeeded) {
            whole_car::UseForm(whole_car::Form::kAsFound);
            whole_car::SetSubStepHook(&DrawBeforeSubStep);
        } else {
            const bool native = form.kind == Form::kNative;
            whole_car::UseForm(native ? whole_car::Form::kNative : whole_car::Form::kTranslated);
            schedule = [native]() { return Switches{native, native, native}; };
        }
        for (uint32_t tick = 0; tick < ticks; ++tick) {
            Tick(base, tick, schedule);
            if (after_tick) after_tick(tick);
        }
        whole_car::SetSubStepHook(nullptr);
    }

    void ExpectSameWords(Form form, const char* what) {
        const auto outcome = test_support::RunTwoForms(
            image_, MakeContext(kEntryR1),
            [](PPCContext&, uint8_t* base) {
                Run(base, {Form::kTranslated, 0});
            },
            [form](PPCContext&, uint8_t* base) { Run(base, form); }, StackBelowEntry());
        whole_car::ExpectNoDifferences(outcome, what);
    }

    // Every switch the run sets is given back as the test found it.
    ScopedSwitch keep_collision_{FLAGS_native_collision_storage_(), FLAGS_native_collision_storage_().get()};
    ScopedSwitch keep_physics_{FLAGS_native_car_physics_storage_(), FLAGS_native_car_physics_storage_().get()};
    ScopedSwitch keep_course_{FLAGS_native_collision_world_storage_(), FLAGS_native_collision_world_storage_().get()};
};


// The world on either title-word set: on the scrambled one the car set's
// exact words (the one, the zero, the zero vector and the quaternions' 2)
// keep the physics sane while every other word differs.
class SevenCarsOnEachSet : public SevenCars, public testing::WithParamInterface<ph::ConstantSet> {
protected:
    SevenCarsOnEachSet() : SevenCars(GetParam()) {}
};

TEST_P(SevenCarsOnEachSet, AllNativeLeavesTheWordsOfTheAllTranslatedRun) {
    ExpectSameWords({Form::kNative, 0}, "all native");
}

TEST_F(SevenCars, SeededSwitchesBetweenSubStepsAndCallsLeaveTheSameWords) {
    for (const uint32_t seed : {51u, 8u}) {
        SCOPED_TRACE(seed);
        ExpectSameWords({Form::kSeeded, seed}, "seeded");
        // A draw before every sub-step, the car physics switch on for about
        // half of them.
        EXPECT_EQ(draws, whole_car::SubStepRuns());
        EXPECT_GT(native_draws, draws / 3);
        EXPECT_LT(native_draws, draws * 2 / 3);
    }
}

// What the run does on either set's words: the cars settle onto their
// wheels and stay there, drive off under throttle, their boxes never sink
// into the course, they run into each other (contacts between two cars'
// objects) and away, some of
// them against the wall, which holds them, and every body word the rigid
// body's check watches stays finite (in all four lanes).


TEST_P(SevenCarsOnEachSet, TheCarsDriveOffStandOnTheGroundRunIntoEachOtherAndStayFinite) {
    uint8_t* base = image_.base();
    // Where each car was after the last tick, and how far it has travelled
    // over the course.
    std::array<Vec4, kCarCount> last{};
    std::array<float, kCarCount> travelled{};
    for (uint32_t i = 0; i < kCarCount; ++i) last[i] = ph::ReadVec4(image_, BodyOf(base, i) + rb::kPosition);
    constexpr uint32_t kSettled = 10;  // ticks for the suspension to take the cars' weight
    // Car ticks on all four wheels, and on at least three (a car pressed
    // against another or held braked may lift one).
    uint32_t car_contacts = 0, car_ticks_on_wheels = 0, car_ticks_on_three = 0, settled_car_ticks = 0;
    // Each car's forward ground speed after its first second of throttle,
    // and the tick in which two cars first touched.
    std::array<float, kCarCount> after_a_second{};
    // The highest engine speed of each car under throttle, over its idle.
    std::array<float, kCarCount> revs{};
    uint32_t first_meeting = kTicks;
    Run(base, {Form::kNative, 0}, kTicks, [&](uint32_t tick) {
        for (uint32_t i = 0; i < kCarCount; ++i) {
            const uint32_t body = BodyOf(base, i);
            ASSERT_TRUE(whole_car::BodyIsFinite(base, body, 4)) << "car " << i << " after tick " << tick;
            if (tick == kOneSecond) after_a_second[i] = LoadF(base, Vehicle(i) + v::kGroundVelocity);
            if (tick < kThrottleTicks)
                revs[i] = std::max(revs[i], LoadF(base, Vehicle(i) + kEngineSpeed) /
                                                LoadF(base, Vehicle(i) + v::kPhysicsSize + kIdleEngineSpeed));
            const Vec4 now = ph::ReadVec4(image_, body + rb::kPosition);
            travelled[i] += std::hypot(now[0] - last[i][0], now[2] - last[i][2]);
            last[i] = now;
            for (uint32_t c = LoadW(base, ObjectOf(base, i) + cs::kFirstContact); c != 0; c = LoadW(base, c + 68))
                if ((LoadW(base, c + 4) & cs::kGroupBits) == 0) {  // another car's group word
                    ++car_contacts;
                    first_meeting = std::min(first_meeting, tick);
                }
            if (tick < kSettled) continue;
            ++settled_car_ticks;
            const uint32_t on_ground = LoadW(base, Vehicle(i) + v::kWheelsOnGround);
            car_ticks_on_wheels += on_ground == 4 ? 1 : 0;
            car_ticks_on_three += on_ground >= 3 ? 1 : 0;
            float lowest = LoadF(base, body + rb::kPosition + 4), eastmost = LoadF(base, body + rb::kPosition);
            for (const Vec4& corner : Corners(base, i)) {
                lowest = std::min(lowest, corner[1]);
                eastmost = std::max(eastmost, corner[0]);
            }
            EXPECT_GT(lowest, -0.05f) << "car " << i << " sank into the course at tick " << tick;
            EXPECT_LT(eastmost, kWallX + 0.25f) << "car " << i << " went through the wall at tick " << tick;
            EXPECT_LT(LoadF(base, body + rb::kPosition + 4), 0.5f)
                << "car " << i << " left the ground at tick " << tick;
        }
    });
    EXPECT_GT(car_contacts, 0u) << "no two cars met";
    // Standing at the start, each car drove off under its own throttle: it
    // was moving forwards a second in, before any two cars had met.
    EXPECT_GT(first_meeting, kOneSecond);
    // (An idling engine in gear creeps too: the throttle shows in the revs.)
    for (uint32_t i = 0; i < kCarCount; ++i) {
        EXPECT_GT(after_a_second[i], 0.5f) << "car " << i << " did not drive off under throttle";
        EXPECT_GT(revs[i], 1.1f) << "car " << i << " never revved above idle";
    }
    EXPECT_GT(wall_hits_, 0u) << "no car reached the wall";
    EXPECT_GT(car_ticks_on_wheels, settled_car_ticks * 17 / 20) << "the cars stood on their wheels too rarely";
    EXPECT_GT(car_ticks_on_three, settled_car_ticks * 49 / 50) << "the cars left the ground too often";
    for (uint32_t i = 0; i < kCarCount; ++i) EXPECT_GT(travelled[i], 2.0f) << "car " << i << " stood still";
}

INSTANTIATE_TEST_SUITE_P(TitleWords, SevenCarsOnEachSet,
                         testing::Values(ph::ConstantSet::kPlausible, ph::ConstantSet::kScrambled), ph::SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace seven_cars
