#include "seven_cars_world.h"

#include <cmath>
#include <utility>

#include "qel_pch.h"
#include "support/title_constants.h"

namespace seven_cars {
namespace {

using namespace collision_test;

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

}  // namespace

const test_cars::Car& CarOf(uint32_t i) { return i % 2 == 0 ? kSaloon : kKart; }

// A throttle ramp to the car's own level, two shifts up, a gentle weave of
// its own phase, then braking (the handbrake on two of them) and a shift
// down.
whole_car::Controls ControlsFor(uint32_t car, uint32_t step) {
    const uint32_t tick = step / kStepsPerTick;
    const bool first = step % kStepsPerTick == 0;
    const float fcar = static_cast<float>(car);
    whole_car::Controls c{};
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

// The car data's two corner vectors taken through the body's matrix (rows 0
// to 2 its axes, row 3 its origin).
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

SevenCarsWorld::SevenCarsWorld(ph::ConstantSet set) {
    WriteRunWords(kWrap);
    test_cars::WriteCarConstants(image_, set, kSubSteps);
    // The course's world: as many objects, pairs and contacts as a
    // course makes.
    Create(image_.base(), 50, 1000, 100);
    image_.Write<uint32_t>(cw::kWallQueryGlobal, kWallQuery);
    image_.Write<uint32_t>(cw::kGroundQueryGlobal, kGroundQuery);
    whole_car::InstallGround(image_, World(), whole_car::Ground::kFlat);
    whole_car::PlaceSubSteps(image_);
    image_.Write<uint32_t>(whole_car::kVehicleTable, kVehicles);
    for (uint32_t i = 0; i < kCarCount; ++i)
        whole_car::BuildCarAt(image_, Vehicle(i), CarOf(i), set, kSubSteps);
    // The gearbox's next-gear factor (1 in its suites' set) is a word the
    // title pools with the applied forces' righting threshold, the traction
    // threshold's cut and the AI drivers' held-speed ratio: this world, which
    // the drivers also drive, holds the shared set's 0.9 for them all. At 1
    // the applied forces replaced the spin of every car on its wheels with
    // the righting one in every step (its body's y axis is never exactly
    // up), and no car could turn.
    test_support::physics::WriteTitleWord(image_, kPooledTilt, set);
    for (uint32_t i = 0; i < kCarCount; ++i) Place(i);
    BindCourse();
    image_.Write<float>(cs::kClockGlobal, kWrap - 1.0f);
}

void SevenCarsWorld::Place(uint32_t i) {
    const float angle = 2.0f * 3.14159265f * static_cast<float>(i) / kCarCount;
    const bool outward = i == 0;
    const float heading = outward ? -angle : 3.14159265f - angle;
    PlaceTurned(i, kRing * std::cos(angle), kRing * std::sin(angle), heading);
}

// The body's forward axis is its x (its matrix' row 0): a turn of `heading`
// about y takes it to (cos, 0, -sin), so a forward direction of atan2(x, z)
// is a turn of that less a quarter turn.
void SevenCarsWorld::PlaceAt(uint32_t i, float x, float z, float forward) {
    PlaceTurned(i, x, z, forward - 0.5f * 3.14159265f);
}

void SevenCarsWorld::PlaceTurned(uint32_t i, float x, float z, float heading) {
    uint8_t* base = image_.base();
    ph::WriteVec4(image_, kPlacement, {x, kStartHeight, z, 1.0f});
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

uint32_t SevenCarsWorld::CarAsked(uint32_t copy_or_record, uint8_t* base) {
    for (uint32_t i = 0; i < kCarCount; ++i) {
        const uint32_t o = ObjectOf(base, i);
        if (copy_or_record == o + cw::kObjectShapeRecord || copy_or_record == LoadW(base, o + cs::kRecordCurrent))
            return i;
    }
    ADD_FAILURE() << "the course was asked about " << copy_or_record;
    return 0;
}

void SevenCarsWorld::BindCourse() {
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

void SevenCarsWorld::Tick(uint8_t* base, uint32_t tick, const std::function<Switches()>& schedule) {
    Tick(base, tick, schedule, &ControlsFor);
}

void SevenCarsWorld::Tick(uint8_t* base, uint32_t tick, const std::function<Switches()>& schedule,
                          const ControlsSource& controls) {
    for (uint32_t k = 0; k < kStepsPerTick; ++k)
        for (uint32_t i = 0; i < kCarCount; ++i)
            With(schedule(), [&] {
                whole_car::StepCarAt(base, Vehicle(i), controls(i, tick * kStepsPerTick + k), kStepTime);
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

}  // namespace seven_cars
