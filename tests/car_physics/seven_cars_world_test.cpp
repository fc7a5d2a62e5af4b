// Seven whole cars ticking together in one collision world: the world made by
// the title's Create, each car's body, box and collision object made by the
// title's body set-up (so the world's AddObject, its pairs and the object's
// groups are the real ones), every sub-step of every car's vehicle step
// reaching its own entry, and the world stepped once per logic tick on a
// scripted flat course. All-translated, all-native and seeded schedules that
// flip the collision, car physics and course switches between sub-steps and
// between the calls of a tick leave the same guest words; on the plausible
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

#include "car_physics/flags.h"
#include "car_physics/rigid_body.h"
#include "car_physics/vehicle_record.h"
#include "collision/world_run.h"
#include "guest/byte_order.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/scoped_switch.h"
#include "test_cars.h"
#include "whole_car_fixture.h"

namespace seven_cars {
namespace {

using namespace collision_test;
namespace v = car_physics::vehicle_record;
namespace rb = car_physics::rigid_body;
namespace cs = car_physics::step;
using whole_car::Controls;

constexpr uint32_t kCarCount = 7;
constexpr uint32_t kTicks = 300;
constexpr uint32_t kStepsPerTick = 2;  // the vehicle update steps each car twice per logic tick
constexpr double kStepTime = 1.0 / 60.0;
constexpr double kTick = 1.0 / 30.0;
constexpr uint32_t kSubSteps = 4;  // the sub-step group's passes in each step
constexpr float kWrap = 8.0f;  // the collision clock's period, crossed during the run
// The seven records, one after the other as the title's vehicle table holds them.
constexpr uint32_t kVehicles = kScratch + 0x100000u;
constexpr uint32_t kVehicleTableWord = 0x826C2E34u;
constexpr uint32_t kPlacement = kScratch + 0xF000u;  // a position and a quaternion handed to the setters
constexpr uint32_t kWallQuery = 0x82FF0100u;
constexpr uint32_t kGroundQuery = 0x82FF0110u;
// The course: the plane y = 0 and a wall at x = kWallX facing -x, which the
// first car drives into.
constexpr float kWallX = 10.0f;
// Where the cars start: standing on a ring of this radius round the origin,
// their body origins this high, facing its centre, the first car away from
// it.
constexpr float kRing = 5.0f;
constexpr float kStartHeight = 0.05f;

// The two test cars with the floor of their box raised above the wheels'
// lowest points: as the suites have them, the box reaches below the tyres,
// and a course that keeps boxes out of the ground would hold them up with
// their wheels in the air.
test_cars::Car WithFloor(test_cars::Car car, float floor) {
    car.vector_1760[1] = floor;
    return car;
}
const test_cars::Car kSaloon = WithFloor(test_cars::kSaloon, 0.15f);
const test_cars::Car kKart = WithFloor(test_cars::kKart, 0.0625f);

uint32_t Vehicle(uint32_t i) { return kVehicles + i * v::kRecordSize; }
const test_cars::Car& CarOf(uint32_t i) { return i % 2 == 0 ? kSaloon : kKart; }

float LoadF(uint8_t* base, uint32_t at) { return guest::load_be<float>(base, at); }
uint32_t LoadW(uint8_t* base, uint32_t at) { return guest::load_be<uint32_t>(base, at); }
uint32_t BodyOf(uint8_t* base, uint32_t i) { return LoadW(base, Vehicle(i) + v::kBody); }
uint32_t ObjectOf(uint8_t* base, uint32_t i) { return LoadW(base, Vehicle(i) + v::kCollisionObject); }

// The ticks with the throttle held; the brakes follow.
constexpr uint32_t kThrottleTicks = 210;
constexpr uint32_t kOneSecond = 30;  // ticks
// The vehicle's engine speed and its car data's idle speed, fractions of the
// engine's maximum.
constexpr uint32_t kEngineSpeed = 2228;
constexpr uint32_t kIdleEngineSpeed = 1628;

// Car i's controls for step `step` of the run: a throttle ramp to its own
// level, two shifts up, a gentle weave of its own phase, then braking (the
// handbrake on two of them) and a shift down.
Controls ControlsFor(uint32_t car, uint32_t step) {
    const uint32_t tick = step / kStepsPerTick;
    const bool first = step % kStepsPerTick == 0;
    const float fcar = static_cast<float>(car);
    Controls c{};
    const float full = 0.55f + 0.065f * fcar;
    if (tick < 12)
        c.throttle = full * static_cast<float>(tick) / 12.0f;
    else if (tick < kThrottleTicks)
        c.throttle = full;
    else {
        c.brake = car % 3 == 0 ? 0.85f : 0.4f;
        c.handbrake = car % 3 == 1 && tick > 250 ? 1.0f : 0.0f;
    }
    c.steering = (car % 2 == 0 ? 0.25f : -0.3f) * std::sin(0.07f * static_cast<float>(tick) + fcar);
    c.shift_up = first && (tick == 20 + car || tick == 80 + 3 * car);
    c.shift_down = first && tick == 240 && car % 2 == 0;
    return c;
}

// The corners of car i's box in the world: the car data's two corner
// vectors taken through the body's matrix (rows 0 to 2 its axes, row 3 its
// origin).
std::array<Vec4, 8> Corners(uint8_t* base, uint32_t i) {
    const uint32_t data = Vehicle(i) + v::kPhysicsSize, body = BodyOf(base, i);
    const uint32_t ends[2] = {data + 1760, data + 1776};
    std::array<Vec4, 8> out{};
    for (uint32_t k = 0; k < 8; ++k) {
        const float local[3] = {LoadF(base, ends[k & 1]), LoadF(base, ends[(k >> 1) & 1] + 4),
                                LoadF(base, ends[(k >> 2) & 1] + 8)};
        for (uint32_t lane = 0; lane < 3; ++lane) {
            float value = LoadF(base, body + rb::kMatrix + 48 + 4 * lane);
            for (uint32_t row = 0; row < 3; ++row)
                value += local[row] * LoadF(base, body + rb::kMatrix + 16 * row + 4 * lane);
            out[k][lane] = value;
        }
        out[k][3] = 1.0f;
    }
    return out;
}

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

class SevenCars : public WorldRun {
protected:
    SevenCars() {
        WriteRunWords(kWrap);
        test_cars::WriteCarConstants(image_, ph::ConstantSet::kPlausible, kSubSteps);
        // The course's world: as many objects, pairs and contacts as a
        // course makes.
        Create(image_.base(), 50, 1000, 100);
        image_.Write<uint32_t>(cw::kWallQueryGlobal, kWallQuery);
        image_.Write<uint32_t>(cw::kGroundQueryGlobal, kGroundQuery);
        whole_car::InstallGround(image_, World(), whole_car::Ground::kFlat);
        whole_car::PlaceSubSteps(image_);
        image_.Write<uint32_t>(kVehicleTableWord, kVehicles);
        for (uint32_t i = 0; i < kCarCount; ++i)
            whole_car::BuildCarAt(image_, Vehicle(i), CarOf(i), ph::ConstantSet::kPlausible, kSubSteps);
        for (uint32_t i = 0; i < kCarCount; ++i) Place(i);
        BindCourse();
        image_.Write<float>(cs::kClockGlobal, kWrap - 1.0f);
    }

    // Car i standing on the ring, turned to face its centre (the first car
    // away from it), its object placed at the body and the
    // vehicle's copies of the body refreshed, as the racers' placement
    // leaves a car.
    void Place(uint32_t i) {
        uint8_t* base = image_.base();
        const float angle = 2.0f * 3.14159265f * static_cast<float>(i) / kCarCount;
        const bool outward = i == 0;
        const float heading = outward ? -angle : 3.14159265f - angle;
        ph::WriteVec4(image_, kPlacement, {kRing * std::cos(angle), kStartHeight, kRing * std::sin(angle), 1.0f});
        ph::WriteVec4(image_, kPlacement + 16, {0.0f, std::sin(0.5f * heading), 0.0f, std::cos(0.5f * heading)});
        for (const auto& [function, point] : {std::pair{&sub_820B6710, kPlacement}, {&sub_820B71E8, kPlacement + 16}}) {
            PPCContext ctx = MakeContext(kEntryR1);
            ctx.r3 = BodyOf(base, i);
            ctx.r4 = point;
            function(ctx, base);
        }
        PPCContext place = MakeContext(kEntryR1);
        place.r3 = ObjectOf(base, i);
        sub_820B7998(place, base);
        PPCContext refresh = MakeContext(kEntryR1);
        refresh.r3 = Vehicle(i);
        sub_820B62E8(refresh, base);
    }

    // The car whose placed copy (or shape record) the course is asked about.
    static uint32_t CarAsked(uint32_t copy_or_record, uint8_t* base) {
        for (uint32_t i = 0; i < kCarCount; ++i) {
            const uint32_t o = ObjectOf(base, i);
            if (copy_or_record == o + cw::kObjectShapeRecord || copy_or_record == LoadW(base, o + cs::kRecordCurrent))
                return i;
        }
        ADD_FAILURE() << "the course was asked about " << copy_or_record;
        return 0;
    }

    // The scripted course: a hit at every corner of the car's box that lies
    // below the ground or past the wall (at most the world's hit-record
    // count), one key for each plane, as the course's queries answer.
    void BindCourse() {
        auto hits = [this](bool wall) {
            return [this, wall](PPCContext& ctx, uint8_t* base) {
                const uint32_t buffer = static_cast<uint32_t>(ctx.r3);
                const uint32_t car = CarAsked(static_cast<uint32_t>(ctx.r4), base);
                const uint32_t limit = LoadW(base, WorldOf(base) + cw::kHitRecords);
                const Vec4 normal = wall ? Vec4{-1.0f, 0.0f, 0.0f, 0.0f} : Vec4{0.0f, 1.0f, 0.0f, 0.0f};
                uint32_t n = 0;
                for (const Vec4& corner : Corners(base, car)) {
                    const float depth = wall ? corner[0] - kWallX : -corner[1];
                    if (!(depth > 0.0f) || !std::isfinite(depth) || n >= limit) continue;
                    const uint32_t r = buffer + n++ * cw::kRecordSize;
                    const Vec4 point =
                        wall ? Vec4{kWallX, corner[1], corner[2], 1.0f} : Vec4{corner[0], 0.0f, corner[2], 1.0f};
                    WriteCourseHit(base, r, point, normal, depth, wall);
                }
                if (wall) wall_hits_ += n;
                ctx.r3 = n;
            };
        };
        fakes_.Bind(kWallQuery, hits(true));
        fakes_.Bind(kGroundQuery, hits(false));
    }

    // One logic tick: every car stepped twice, each step under the
    // schedule's switches, then the world stepped and every car's copies of
    // its body refreshed.
    static void Tick(uint8_t* base, uint32_t tick, const std::function<Switches()>& schedule) {
        for (uint32_t k = 0; k < kStepsPerTick; ++k)
            for (uint32_t i = 0; i < kCarCount; ++i)
                With(schedule(), [&] {
                    whole_car::StepCarAt(base, Vehicle(i), ControlsFor(i, tick * kStepsPerTick + k), kStepTime);
                });
        With(schedule(), [&] {
            PPCContext ctx = MakeContext(kEntryR1);
            ctx.f1 = kTick;
            sub_820B92C8(ctx, base);
        });
        for (uint32_t i = 0; i < kCarCount; ++i)
            With(schedule(), [&] {
                PPCContext ctx = MakeContext(kEntryR1);
                ctx.r3 = Vehicle(i);
                sub_820B62E8(ctx, base);
            });
    }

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
        for (size_t i = 0; i < outcome.differences.size() && i < 20; ++i)
            ADD_FAILURE() << what << ": " << outcome.differences[i];
        EXPECT_TRUE(outcome.differences.empty()) << what << ": " << outcome.differences.size() << " differences";
    }

    // The hits the course's wall query answered.
    uint64_t wall_hits_ = 0;

    // Every switch the run sets is given back as the test found it.
    ScopedSwitch keep_collision_{FLAGS_native_collision_storage_(), FLAGS_native_collision_storage_().get()};
    ScopedSwitch keep_physics_{FLAGS_native_car_physics_storage_(), FLAGS_native_car_physics_storage_().get()};
    ScopedSwitch keep_course_{FLAGS_native_collision_world_storage_(), FLAGS_native_collision_world_storage_().get()};
};

TEST_F(SevenCars, AllNativeLeavesTheWordsOfTheAllTranslatedRun) { ExpectSameWords({Form::kNative, 0}, "all native"); }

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

// What the run does on the plausible words: the cars settle onto their
// wheels and stay there, drive off under throttle, their boxes never sink
// into the course, they run into each other (contacts between two cars'
// objects) and away, some of
// them against the wall, which holds them, and every body word the rigid
// body's check watches stays finite.
bool BodyIsFinite(uint8_t* base, uint32_t body) {
    for (const uint32_t field : {rb::kCenterOfMassPosition, rb::kVelocity, rb::kMomentum, rb::kAngularMomentum,
                                 rb::kOrientationQuaternion, rb::kPosition})
        for (uint32_t lane = 0; lane < 4; ++lane)
            if (!std::isfinite(LoadF(base, body + field + 4 * lane))) return false;
    return true;
}

TEST_F(SevenCars, TheCarsDriveOffStandOnTheGroundRunIntoEachOtherAndStayFinite) {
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
            ASSERT_TRUE(BodyIsFinite(base, body)) << "car " << i << " after tick " << tick;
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

}  // namespace
}  // namespace seven_cars
