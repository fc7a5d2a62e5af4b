// The long race on real cars: the six computer-driven cars and the human's of
// the whole races drive the winding loop as the seven whole cars of the
// seven-car world (each car's vehicle step with every sub-step, its body, box
// and collision object in the title's collision world, on the flat ground
// without the wall). The drivers' vehicle table is the world's, each car
// stands at its start on the loop, and after each tick's calls every car is
// stepped by the controls its CarInput holds (an automatic gearbox shifting
// at the engine's speed), then its track position takes its body's origin
// and follows the route. Both runs are compared after every call as in the
// whole races; the cars' steps run natively in both, the same in each. Over
// the race every computer-driven car keeps to the road and goes four laps
// round the loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ai_drivers/guest_globals.h"
#include "ai_drivers/records.h"
#include "car_physics/rigid_body.h"
#include "car_physics/vehicle_record.h"
#include "qel_pch.h"
#include "race_world.h"
#include "seven_cars_world.h"
#include "support/ai_kinematic.h"
#include "support/ai_route.h"
#include "track_route/route_index.h"

namespace ai_drivers_road_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace ai_drivers_race_test;
namespace cv = car_physics::vehicle_record;
namespace rb = car_physics::rigid_body;

// Fifteen pieces of 300 ticks: 4,500 ticks, in which the slowest car goes
// round more than four times.
constexpr int kPieces = 15;
constexpr int kPieceTicks = 300;
constexpr int kLapSlices = ai::kWindingSections * ai::kWindingSlices;
constexpr int kLaps = 4;
// The road is 8 m wide. The real cars run wide of it by up to about a metre
// in the tight bends (a bend of some 20 m radius taken at 40 km/h); a car
// that missed a bend would be tens of metres out.
constexpr float kRoadBound = 6.0f;
// The automatic gearbox: up above this fraction of the engine's top speed,
// down below the other (never below first).
constexpr float kShiftUpAt = 0.8f, kShiftDownAt = 0.3f;

const std::vector<int> kOrder = {3, 0, 5, 1, 4, 6, 2};

std::vector<RaceCar> SevenCars() {
    std::vector<RaceCar> cars;
    for (int slot = 0; slot < 7; ++slot)
        cars.push_back({.slot = slot,
                        .section = slot,
                        .slice = 2 + slot % 3,
                        .across = slot % 2 == 0 ? 1.0f : -1.0f,
                        .speed = 0.0f,
                        .target_kmh = 50.0f + 4.0f * static_cast<float>(slot),
                        .human = slot == 4});
    return cars;
}

bool Flipping(int tick, int call) {
    if (tick < 20) return false;
    if (tick < 60) return true;
    if (tick >= 240 && tick < 270) return true;
    return (tick / 7 + call) % 3 != 0;
}

float Field(uint8_t* base, uint32_t at) {
    return static_cast<float>(guest::load_be<int16_t>(base, at)) / 32767.0f;
}

int RouteIndex(const test_support::GuestImage& image, int slot) {
    const uint32_t tp = VehicleOf(image, slot) + ai_drivers::vehicle::kTrackPosition;
    return track_route::ToIndex(image.base(), image.Read<uint32_t>(tp + 4));
}

// How far each car has gone round the loop since the start (route index
// steps forward less those back) and the farthest its point got from the
// centre line over the piece.
struct Progress {
    explicit Progress(const test_support::GuestImage& image) {
        total = track_route::ToIndex(image.base(),
                                     static_cast<uint32_t>(image.Read<int32_t>(ai::RouteAddress(image))) << 16);
        for (int slot = 0; slot < 7; ++slot) index[slot] = RouteIndex(image, slot);
    }
    void After(const test_support::GuestImage& image, bool in_piece) {
        for (int slot = 0; slot < 7; ++slot) {
            const int now = RouteIndex(image, slot);
            int step = (now - index[slot] + total) % total;
            if (step > total / 2) step -= total;
            slices[slot] += step;
            index[slot] = now;
            if (in_piece) widest[slot] = std::max(widest[slot], std::fabs(PlaceOf(image, slot).across));
        }
    }
    int total = 0;
    std::array<int, 7> index{}, slices{};
    std::array<float, 7> widest{};
};

// The controls car i's CarInput asks for in one step of the tick.
whole_car::Controls ControlsOf(uint8_t* base, uint32_t car, uint32_t step) {
    const uint32_t input = ai::AiImage::CarInput(car);
    const uint32_t vehicle = seven_cars::Vehicle(car);
    whole_car::Controls c{};
    c.throttle = std::max(Field(base, input + 4), 0.0f);
    c.brake = std::max(Field(base, input + 6), 0.0f);
    c.steering = Field(base, input + 8);
    if (step % seven_cars::kStepsPerTick == 0) {
        const float engine = guest::load_be<float>(base, vehicle + cv::kEngineSpeed);
        const int32_t gear = guest::load_be<int32_t>(base, vehicle + cv::kGear);
        c.shift_up = gear <= 0 || engine > kShiftUpAt;
        c.shift_down = gear > 1 && engine < kShiftDownAt;
    }
    return c;
}

// Every car stepped for one tick, then each track position moved to its
// body's origin and along the route.
void MoveRealCars(const test_support::GuestImage& image) {
    uint8_t* base = image.base();
    const auto native = [] { return collision_test::Switches{true, true, true}; };
    seven_cars::SevenCarsWorld::Tick(base, 0, native,
                                     [base](uint32_t car, uint32_t step) { return ControlsOf(base, car, step); });
    for (uint32_t i = 0; i < seven_cars::kCarCount; ++i) {
        const uint32_t vehicle = seven_cars::Vehicle(i);
        const uint32_t body = seven_cars::BodyOf(base, i);
        const uint32_t tp = vehicle + ai_drivers::vehicle::kTrackPosition;
        for (uint32_t lane = 0; lane < 3; ++lane)
            image.Write<float>(tp + 16 + 4 * lane, image.Read<float>(body + rb::kMatrix + 48 + 4 * lane));
        ai::FollowRoute(image, vehicle, image.Read<float>(tp + 16), image.Read<float>(tp + 24));
    }
}

class RoadRace : public seven_cars::SevenCarsWorld, public ::testing::WithParamInterface<int> {
protected:
    RoadRace() {
        whole_car::UseForm(whole_car::Form::kNative);
        // The loop lies round the origin, far past the world's wall: the
        // course has the ground alone.
        fakes_.Bind(seven_cars::kWallQuery, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
        const ai::CorneredRoute route = ai::WindingLoop();
        for (const RaceCar& car : SevenCars()) {
            const auto& s = route.route.sections[static_cast<size_t>(car.section)].slices[static_cast<size_t>(car.slice)];
            PlaceAt(static_cast<uint32_t>(car.slot), s.centre.x + car.across * s.side_x,
                    s.centre.z + car.across * s.side_z, std::atan2(s.ahead_x, s.ahead_z));
        }
    }
    ~RoadRace() override { whole_car::UseForm(whole_car::Form::kTranslated); }

    // Races piece `piece`, comparing every call.
    void RacePiece(int piece);

    whole_car::KeepSwitch keep_physics_;
};

void RoadRace::RacePiece(int piece) {
    const int first = piece * kPieceTicks;
    RaceWorld world(ai::WindingLoop(), SevenCars(), kOrder, image_.Clone(), &MoveRealCars);
    const std::vector<Call> calls = world.Calls();
    Progress progress(world.image());
    // The race to the piece's first tick, all translated, on the world's image.
    for (int tick = 0; tick < first; ++tick) {
        for (size_t c = 0; c < calls.size(); ++c)
            world.Run(world.image(), calls[c], false, static_cast<uint32_t>(tick * 16) + static_cast<uint32_t>(c));
        world.Move(world.image());
        progress.After(world.image(), false);
    }
    const std::array<int, 7> at_start = progress.slices;
    const test_support::GuestImage reference = world.image().Clone();
    const test_support::GuestImage scheduled = world.image().Clone();
    int native_calls = 0;
    for (int tick = first; tick < first + kPieceTicks; ++tick) {
        for (size_t c = 0; c < calls.size(); ++c) {
            const bool native = Flipping(tick, static_cast<int>(c));
            native_calls += native ? 1 : 0;
            const uint32_t seed = static_cast<uint32_t>(tick * 16) + static_cast<uint32_t>(c);
            const CallResult expected = world.Run(reference, calls[c], false, seed);
            const CallResult got = world.Run(scheduled, calls[c], native, seed);
            const auto differences = Differences(reference, scheduled, FramesOf(calls[c].kind));
            ASSERT_TRUE(expected.r3 == got.r3 && expected.f1 == got.f1 && expected.flush == got.flush &&
                        differences.empty())
                << "tick " << tick << ", call " << c << " (slot " << calls[c].slot
                << "): the runs differ (translated / scheduled): r3 " << std::hex << expected.r3 << " / " << got.r3
                << ", f1 " << expected.f1 << " / " << got.f1 << ", flush " << expected.flush << " / " << got.flush
                << std::dec << Describe(reference, scheduled, differences);
        }
        world.Move(reference);
        world.Move(scheduled);
        progress.After(reference, true);
    }
    EXPECT_GT(native_calls, 0);
    const bool last = piece + 1 == kPieces;
    for (const RaceCar& car : world.cars()) {
        if (car.human) continue;
        EXPECT_LT(progress.widest[car.slot], kRoadBound) << "car " << car.slot << " left the road";
        // Each piece goes on round the loop (half a section or more, the
        // start from standing too); by the end of the last the car has gone
        // four laps.
        EXPECT_GE(progress.slices[car.slot] - at_start[car.slot], ai::kWindingSlices / 2)
            << "car " << car.slot << " stopped";
        if (last) {
            EXPECT_GE(progress.slices[car.slot], kLaps * kLapSlices)
                << "car " << car.slot << " went " << progress.slices[car.slot] << " slices";
        }
    }
}

TEST_P(RoadRace, EveryCallAgreesAndEveryCarKeepsToTheRoad) { RacePiece(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Pieces, RoadRace, ::testing::Range(0, kPieces),
                         [](const auto& info) { return "Ticks" + std::to_string(info.param * kPieceTicks); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_road_test
