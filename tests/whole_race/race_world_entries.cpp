// The race data of the race world's seven cars (race_world.h).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "car_physics/car_data_layout.h"
#include "car_specs/car_record.h"
#include "car_specs/records.h"
#include "hooks/race_setup_table.h"
#include "qel_pch.h"
#include "race_world.h"
#include "seven_car_race.h"
#include "records/action_mapper.h"
#include "records/race_data.h"
#include "records/race_flow.h"
#include "records/race_scene_car_slots.h"
#include "records/race_tasks.h"
#include "support/car_refresh_fixture.h"
#include "support/guest_image.h"
#include "support/physics_fixture.h"
#include "support/title_constants.h"
#include "support/race_course_tables.h"
#include "support/race_entries_world.h"
#include "support/route_files.h"
#include "gearbox_fixture.h"
#include "steering_fixture.h"
#include "test_cars.h"

namespace whole_race_test {
namespace {

namespace cr = test_support::car_refresh;

constexpr uint32_t kCarModels = 9;  // the tables' CarSpec records, one a model

// Where the car data takes each field of a car parameter record from: the
// resolved block's word r is the record's word at ParameterWordOf(r) (block 2
// first, then block 1, then engine stage 0's record), and the two axles'
// springs, dampers and wheels come from the tires of sets 0 and 1.
uint32_t ParameterWordOf(uint32_t r) {
    namespace rs = car_specs::resolved;
    namespace cs = car_specs::car_spec;
    const uint32_t at = rs::kStart + r;
    if (at < rs::kSpecBlock2 + rs::kSpecBlock2Size) return cs::kBlock2 + (at - rs::kSpecBlock2);
    if (at >= rs::kSpecBlock1 && at < rs::kSpecBlock1 + rs::kSpecBlock1Size) return at - rs::kSpecBlock1;
    if (at >= rs::kEngineStage && at < rs::kEngineStage + rs::kEngineStageSize)
        return cs::kEngineStages + (at - rs::kEngineStage);
    ADD_FAILURE() << "resolved +" << r << " is not a car parameter word";
    return 0;
}

}  // namespace

void WriteCarWordsTheWorldLacks(const test_support::GuestImage& image, ConstantSet set) {
    constexpr uint32_t kCarData = 0x40000000u;  // the scratch car data the tyres' writer also fills
    test_support::GuestImage cars;
    test_cars::WriteCarConstants(cars, set);
    gearbox_fixture::WriteGearboxConstants(cars, set);
    test_cars::WriteSpeedLimit(cars, set);
    test_cars::WriteEngineConstants(cars, set);
    test_cars::WriteTyres(cars, set, kCarData);
    steering_fixture::WriteTitleWords(cars, set);
    for (const auto& [from, to] : {std::pair{0x82000000u, 0x82010000u}, std::pair{0x82600000u, 0x82640000u}}) {
        for (uint32_t at = from; at < to; at += 4) {
            const uint32_t word = cars.Read<uint32_t>(at);
            if (word != 0 && image.Read<uint32_t>(at) == 0) image.Write<uint32_t>(at, word);
        }
    }
    // The cars live on the car set's one, zero, zero vector and quaternion 2
    // over the title words the world already holds (the scrambled set's are
    // no values a body can be integrated with).
    test_cars::WriteExactWords(image, set);
}

void WritePlausibleCarParameters(const test_support::GuestImage& image, uint32_t record, const test_cars::Car& car,
                           float mass_step) {
    namespace cs = car_specs::car_spec;
    const auto k = [&image](uint32_t address) { return image.Read<float>(address); };
    const auto put = [&](uint32_t r, float value) { image.Write<float>(record + ParameterWordOf(r), value); };
    const auto word = [&](uint32_t r, uint32_t value) { image.Write<uint32_t>(record + ParameterWordOf(r), value); };
    const float one = k(test_support::physics::kOneWord), zero = k(test_support::physics::kZeroWord);
    const float angle = k(car_physics::car_data_constants::kAngleScale);
    const float aero = k(car_physics::car_data_constants::kAeroScale);
    // The body: its mass, the wheelbase and the two tracks the axles' anchors
    // are placed from, the inertia factors, dimensions and centre of mass.
    put(884, car.body_mass + mass_step);
    put(888, car.front.wheel_center[0] - car.rear.wheel_center[0]);
    put(892, 2.0f * car.front.wheel_center[2]);
    put(896, 2.0f * car.rear.wheel_center[2]);
    put(948, zero);
    for (uint32_t i = 0; i < 3; ++i) {
        put(368 + 4 * i, car.inertia_factors[i]);
        put(384 + 4 * i, car.dimensions[i]);
        put(400 + 4 * i, car.com_offset[i]);
        put(416 + 4 * i, car.vector_1760[i]);
        put(432 + 4 * i, car.vector_1776[i]);
    }
    // Brakes and steering, as the unit conversion takes them (rates and
    // speeds as their reciprocals, the lock in degrees).
    put(660, 0.25f);
    put(620, car.front_brake_scale);
    put(636, car.rear_brake_scale);
    put(624, car.front_antilock_allowance);
    put(640, car.rear_antilock_allowance);
    put(664, car.handbrake_scale);
    put(616, zero);
    put(632, zero);
    // The brakes' hottest temperature and their fade's start.
    put(648, 650.0f);
    put(652, 400.0f);
    // The car's outer sizes in millimetres (width, height, length), which the
    // race cameras size their views from: the chase view's eye sits 3 m plus
    // half the width behind the car. Each model a few millimetres apart, so
    // a size copied from the wrong car shows.
    const uint32_t step_mm = static_cast<uint32_t>(mass_step);
    word(76, 1780u + step_mm);
    word(80, 1320u + step_mm);
    word(84, 4450u + step_mm);
    word(708, car.drive_layout);
    word(712, 0);  // gearbox row 0
    put(716, car.front_torque_share);
    for (uint32_t i = 0; i < 8; ++i) put(676 + 4 * i, zero);
    put(668, zero);
    put(672, car.brake_balance);
    put(968, one);
    put(972, one);
    put(980, 0.6f / angle);
    put(976, 20.0f);
    put(656, zero);
    // The axles: angles in degrees, the ride and lock values.
    for (const auto& [a, in] : {std::pair{0u, car.front}, std::pair{1u, car.rear}}) {
        const uint32_t camber = a == 0 ? 448 : 512, gain = a == 0 ? 456 : 520, stops = a == 0 ? 504 : 568;
        const uint32_t friction = a == 0 ? 460 : 524, roll = a == 0 ? 500 : 564, lock = a == 0 ? 488 : 552;
        put(camber, in.camber / angle);
        put(camber + 4, zero);
        put(gain, zero);
        put(stops, in.bump_stop_start);
        put(stops + 4, in.droop_limit);
        put(friction, a == 0 ? 1.15f : 1.05f);  // the tyres' peak friction
        for (uint32_t i = 1; i < 3; ++i) put(friction + 4 * i, zero);
        put(roll, in.roll_center_height);
        for (uint32_t i = 0; i < 3; ++i) put(lock + 4 * i, zero);
    }
    // The springs, dampers and anti-roll bars; the aerodynamic factors.
    put(576, car.front_spring);
    put(580, car.front_bump);
    put(584, car.front_rebound);
    put(592, car.front_anti_roll);
    put(588, car.front.wheel_center[1]);
    put(596, car.rear_spring);
    put(600, car.rear_bump);
    put(604, car.rear_rebound);
    put(612, car.rear_anti_roll);
    put(608, car.rear.wheel_center[1]);
    put(924, car.drag_factor);
    put(920, zero);
    put(912, zero / aero);
    put(916, zero / aero);
    put(928, car.value_1792);
    put(932, car.value_1796);
    for (uint32_t i = 0; i < 3; ++i) put(936 + 4 * i, zero);
    put(956, car.value_1832);
    put(960, car.mass_factor_1836);
    put(964, car.mass_factor_1840);
    // The gearbox and the engine: speeds in rpm, the torque curve, the
    // pedal rate's reciprocal.
    const test_cars::Gearing& g = car.gearing;
    word(720, car.gear_count);
    for (uint32_t i = 0; i < 9; ++i) {
        put(736 + 4 * i, g.ratios[i]);
        put(772 + 4 * i, zero);
        put(808 + 4 * i, g.efficiencies[i]);
        put(844 + 4 * i, g.shift_durations[i]);
    }
    put(776, car.engine.extra_rotating_inertia);
    put(724, g.final_drive);
    put(728, g.shaft_inertia_factor);
    put(732, g.efficiency_scale);
    put(908, 0.5f);
    put(952, car.engine.idle_rpm);
    put(1004, car.engine.max_rpm);
    put(1008, zero);
    put(1012, car.engine.top_rpm);
    // The curve as a share of the engine's peak torque and the peak as its
    // scale (the torque the step takes is the scale times the curve): the
    // engine's pulses, which take the curve without its scale, then stay a
    // shake of tens of newtons.
    const float peak = car.engine.curve_peak;
    put(1016, peak);
    for (uint32_t i = 0; i < 32; ++i) put(1020 + 4 * i, test_cars::TorquePoint(car.engine, i) / peak);
    put(1148, car.engine.engine_inertia);
    put(1152, car.engine.torque_factor);
    put(1156, car.engine.engine_braking);
    put(1160, car.engine.engine_inertia_2);
    for (const uint32_t r : {1164u, 1184u}) word(r, 0);  // no turbo, no anti-lag
    put(1168, one);
    for (const uint32_t r : {1172u, 1176u, 1180u, 1188u}) put(r, zero);
    // A stock car: the choices Car::SetModel takes from the record
    // are none (no upgrade level, set-up step, value row or tuning index;
    // tire choice 0 of group 0).
    for (uint32_t at = 772; at <= 792; at += 4) image.Write<uint32_t>(record + at, 0);
    for (const uint32_t at : {632u, 636u, 800u, 804u, 808u, 884u, 888u, 892u, 896u}) image.Write<uint32_t>(record + at, 0);
    for (uint32_t at = 812; at < 872; at += 4) image.Write<uint32_t>(record + at, 0);
    for (uint32_t at = 900; at < 940; at += 4) image.Write<uint32_t>(record + at, 0);
    // Every tire of both sets: spring and damper over their ratios, the
    // wheel's radius, width and mass, the tyre values and the load.
    for (uint32_t set = 0; set < 2; ++set) {
        const test_cars::Axle& in = set == 0 ? car.front : car.rear;
        const float spring = set == 0 ? car.front_spring : car.rear_spring;
        const float damper = set == 0 ? car.front_bump : car.rear_bump;
        for (uint32_t t = 0; t < cs::kTireCount; ++t) {
            const uint32_t tire = record + (set == 0 ? cs::kTireSet0 : cs::kTireSet1) + cs::kTireSize * t;
            const float words[17] = {spring, one, zero, zero, damper, one, zero, zero, in.radius, in.tire_width,
                                     in.wheel_mass, in.tire_values[0], in.tire_values[1], in.tire_values[2],
                                     in.tire_values[3], in.tire_load_factor, in.tire_load_scale};
            for (uint32_t i = 0; i < 17; ++i) image.Write<float>(tire + (i < 8 ? 8 + 4 * i : 44 + 4 * (i - 8)), words[i]);
        }
    }
}


float EntriesRingRadius() {
    const test_support::course::Point3 c = test_support::course::Ring(kEntriesSections, kEntriesSlices).sections[0].slices[0].centre;
    return std::hypot(c.x, c.z);
}

std::vector<PlannedCar> SevenCars(ConstantSet set) {
    const uint32_t shift = set == ConstantSet::kScrambled ? 2 : 0;
    std::vector<PlannedCar> cars;
    for (uint32_t i = 0; i < 7; ++i)
        cars.push_back({(i + shift) % kCarModels, i == 0 ? Driver::kPlayer : Driver::kAi, 0.5f + 0.25f * static_cast<float>(i)});
    return cars;
}

void SetUpRaceEntries(RaceStartWorld& race, const std::vector<PlannedCar>& cars, uint32_t scratch) {
    SetUpRaceEntries(race, cars, scratch, RaceShape{});
}

void SetUpRaceEntries(RaceStartWorld& race, const std::vector<PlannedCar>& cars, uint32_t scratch,
                      const RaceShape& shape) {
    namespace course = test_support::course;
    const test_support::GuestImage& image = race.world_.image_;
    // The tables' placement writes the title's constants again (the same
    // set), so it comes before the course entries that lie among them.
    const test_support::car_tables::Tables tables = cr::MakeTables(kCarModels, kCarModels);
    cr::PlaceLoaded(image, tables, race.constants_, kEntriesParams, kEntriesTables);
    test_support::physics::WriteCarSetUpWords(image, race.constants_);
    WriteCarWordsTheWorldLacks(image, race.constants_);
    test_support::race_entries::WriteSurfaceTables(image, race.constants_);
    test_support::race_entries::WriteDriverWords(image);
    test_support::race_entries::WriteNarrowPhaseTables(image);
    // Each model a saloon of its own mass, the odd ones karts.
    for (uint32_t m = 0; m < kCarModels; ++m)
        WritePlausibleCarParameters(image, cr::SpecAddress(tables, m, kEntriesTables), m % 2 == 0 ? test_cars::kSaloon : test_cars::kKart,
                              10.0f * static_cast<float>(m));
    test_support::physics::WriteGearboxTable(image, race.constants_, kEntriesGearboxes);
    // The set-up keys whose start lies on section 0 (8 to 10) race on course
    // 3: a fourth course entry beside the world's three, its route long
    // enough for the grid.
    std::vector<course::CourseIds> courses(kCourses.begin(), kCourses.end());
    courses.push_back(kEntriesCourse);
    test_support::race_course_tables::WriteCourses(race.world_, courses, race.scenery_);
    // The course: a closed ring of sections, and its ground with mesh slice
    // j of section i under route slice j of section i, 16 m wide, so that
    // the road (8 m) lies on it with room on either side.
    race.archive_.Add(kEntriesCourse.mesh_id,
                      course::FlatMeshUnder(course::Ring(kEntriesSections, kEntriesSlices), 16.0f).Build());
    race.archive_.Add(kEntriesCourse.route_id, test_support::race_entries::TurnsOfRing(kEntriesSections, kEntriesSlices, shape.laps).Build());
    hooks::BuildRaceSetupTable(race.world_.base());
    if (shape.laps > 1) test_support::race_entries::WriteLapsSetUp(image, kEntriesSetUpKey, kEntriesSections, shape.laps);
    // The race data through the title's functions, each called on a fresh
    // context as RaceWorld::Call makes it, with f1 besides.
    const auto call = [&race](PPCFunc* function, std::initializer_list<uint64_t> arguments, double f1) {
        PPCContext ctx = test_support::MakeContext();
        int reg = 3;
        for (const uint64_t argument : arguments) ctx.gpr(reg++) = argument;
        ctx.f1 = f1;
        ctx.lr = test_support::race::kReturnAddress;
        function(ctx, race.world_.base());
    };
    test_support::race_entries::SetUpRaceData(image, call, cars,
                                              {.data = race.world_.RaceData(0),
                                               .set_up_key = kEntriesSetUpKey,
                                               .course_index = race.W(race.world_.RaceData(kCourseIndex)),
                                               .scratch = scratch,
                                               .stage_racers = shape.stage_racers,
                                               .stage_type = shape.stage_type});
}

void ConnectIdlePads(RaceStartWorld& race) {
    test_support::race_entries::ConnectIdlePads(
        race.world_.image_,
        [&race](const std::string& name, test_support::race_entries::FakeBehaviour behaviour) {
            return race.world_.NewFake(name, std::move(behaviour));
        },
        kIdlePads);
}

void AnswerTheScene(RaceStartWorld& race, std::vector<uint32_t>& answered,
                    test_support::race_world::RaceWorld::DelegateHook also) {
    namespace sd = race_scene_data;
    constexpr uint32_t kSceneLoaded = 0x8215D528u, kCarModelUpdate = 0x820DA318u;
    const uint32_t scene = race.world_.At(race_tasks::kRaceScene);
    race.world_.FakeBody(kCarModelUpdate, "CarModel::Update", [](PPCContext& ctx, uint8_t*) {
        const uint32_t model = static_cast<uint32_t>(ctx.r3);
        ctx.r3 = model - kSceneCarModels < 0x100u * sd::kCarSlotCount ? 1 : 0;
    });
    auto built = std::make_shared<bool>(false);
    race.world_.OnDelegate([&race, &answered, also, scene, built](uint32_t handler, uint32_t object, PPCContext& ctx,
                                                                  uint8_t* base) {
        *built = *built || (object == scene && handler == kSceneLoaded);
        if (!*built || object != scene || handler == 0) return also ? also(handler, object, ctx, base) : false;
        answered.push_back(handler);
        if (handler == kSceneLoaded) {
            const uint32_t data = race.W(sd::kPointer);
            for (uint32_t v = 0; v < sd::kCarSlotCount; ++v) {
                race.world_.Write<uint32_t>(data + sd::CarSlot(v) + sd::car_slot::kModel, SceneCarModel(v));
                race.world_.Write<uint32_t>(data + sd::CarSlot(v) + sd::car_slot::kPoolIndex, v);
            }
        }
        return true;
    });
}

}  // namespace whole_race_test

#include "support/stand_in.h"

QEL_TEST_STAND_IN(820DA318)  // CarModel::Update

QEL_TEST_STAND_IN(8209D038)  // OverlayQuads::Set
QEL_TEST_STAND_IN(8209D0C8)  // OverlayQuads::SetToColor
