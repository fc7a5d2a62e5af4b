#include "whole_car_fixture.h"

#include <cmath>
#include <memory>
#include <random>
#include <utility>

#include "car_physics/car_data_layout.h"
#include "car_physics/collision_world.h"
#include "car_physics/flags.h"
#include "car_physics/ground_query.h"
#include "car_physics/rigid_body.h"
#include "car_physics/tires.h"
#include "car_physics/steering.h"
#include "car_physics/vehicle_record.h"
#include "body_callees.h"
#include "gearbox_fixture.h"
#include "steering_fixture.h"
#include "guest/byte_order.h"
#include "qel_pch.h"

namespace whole_car {
namespace {

namespace v = car_physics::vehicle_record;
namespace gq = car_physics::ground_query;
using test_support::FakeCallees;

constexpr uint32_t kBlocks = test_support::kScratch + 0x20000;   // the fake allocator's blocks, 0x1000 apart
constexpr uint32_t kObjects = test_support::kScratch + 0x30000;  // the fake world's objects, 0x400 apart
constexpr uint32_t kShapeVtable = test_support::kScratch + 0x38000;
constexpr uint32_t kWorld = test_support::kScratch + 0x3C000;
// An address past the title's code that the function table still covers:
// the ground callback's entry.
constexpr uint32_t kGroundCallback = 0x825FC2B8u;

using namespace body_callees;

// The ground: a plane rising gently along x, y = slope * x, or level.
constexpr float kSlope = 0.03125f;
float slope = kSlope;

// ---------------------------------------------------------------- the switch

std::mt19937 schedule;
Form form = Form::kTranslated;
uint64_t runs = 0, native_runs = 0;
std::vector<uint32_t> entered;
void (*hook)() = nullptr;

template <uint32_t Address, PPCFunc* Entry>
void SwitchedEntry(PPCContext& ctx, uint8_t* base) {
    entered.push_back(Address);
    bool native = form == Form::kNative;
    if (form == Form::kSeeded) native = (schedule() & 1) != 0;
    ++runs;
    native_runs += native ? 1 : 0;
    if (form != Form::kAsFound) FLAGS_native_car_physics_storage_().set(native);
    if (hook != nullptr) hook();
    Entry(ctx, base);
}

struct Placed {
    uint32_t address;
    PPCFunc* entry;
};

#define QEL_SUB_STEP(X) Placed{0x##X##u, &SwitchedEntry<0x##X##u, &sub_##X>}
// Every sub-step the step calls after its opening. All are built: none
// is answered by a fake.
const Placed kPlaced[] = {
    QEL_SUB_STEP(820B13C8),  // Vehicle::SyncFromBody
    QEL_SUB_STEP(820B4420),  // Vehicle::UpdateWheelContacts
    QEL_SUB_STEP(820B6328),  // Vehicle::UpdateSuspension
    QEL_SUB_STEP(820B1790),  // Vehicle::TractionControl
    QEL_SUB_STEP(820B6430),  // Vehicle::ShiftGears
    QEL_SUB_STEP(820B18B8),  // Vehicle::UpdateSteering
    QEL_SUB_STEP(820B1B00),  // Vehicle::UpdateWheelAxes
    QEL_SUB_STEP(820AFBD8),  // Vehicle::SuspensionTorques
    QEL_SUB_STEP(820AFD30),  // Vehicle::WheelLoads
    QEL_SUB_STEP(820B1FB8),  // Vehicle::UpdateTireGrip
    QEL_SUB_STEP(820B2100),  // Vehicle::UpdateTorqueSplit
    QEL_SUB_STEP(820B22D8),  // Vehicle::UpdateEngineTorque
    QEL_SUB_STEP(820B24A8),  // Vehicle::UpdateTurbo
    QEL_SUB_STEP(820B2808),  // Vehicle::UpdateAtRest
    QEL_SUB_STEP(820B0718),  // Vehicle::AntiLock
    QEL_SUB_STEP(820B0838),  // Vehicle::BrakeTorques
    QEL_SUB_STEP(820B3F80),  // Vehicle::UpdateTireForces
    QEL_SUB_STEP(820B0908),  // Vehicle::AccumulateTireForces
    QEL_SUB_STEP(820B2748),  // Vehicle::RollingResistance
    QEL_SUB_STEP(820B4778),  // Vehicle::UpdateDrivetrain
    QEL_SUB_STEP(820B2A48),  // Vehicle::UpdateAero
    QEL_SUB_STEP(820B2CC0),  // Vehicle::ApplyForces
    QEL_SUB_STEP(820B35C8),  // Vehicle::UpdateBrakeHeat
    QEL_SUB_STEP(820B3788),  // Vehicle::UpdateBackfire
    QEL_SUB_STEP(820B39C8),  // Vehicle::UpdateTireWear
    QEL_SUB_STEP(820AFDA8),  // Vehicle::TurnWheels
    QEL_SUB_STEP(820AFE90),  // Vehicle::UprightIfOverturned
};
#undef QEL_SUB_STEP

// ---------------------------------------------------------------- the ground

float LoadF(uint8_t* base, uint32_t at) { return guest::load_be<float>(base, at); }
void StoreF(uint8_t* base, uint32_t at, float value) { guest::store_be<float>(base, at, value); }

// The world's ground callback (r3 query, r4 point, r5 contact record): the
// point's height above the plane, the plane's normal in both copies, surface
// kind 0 and the record given; r3 = 1, a hit.
void FlatGround(PPCContext& ctx, uint8_t* base) {
    const uint32_t query = static_cast<uint32_t>(ctx.r3), point = static_cast<uint32_t>(ctx.r4);
    const float x = LoadF(base, point), y = LoadF(base, point + 4);
    const float length = std::sqrt(1.0f + slope * slope);
    const float normal[4] = {-slope / length, 1.0f / length, 0.0f, 0.0f};
    StoreF(base, query + gq::kClearance, (y - slope * x) / length);
    for (uint32_t lane = 0; lane < 4; ++lane) {
        StoreF(base, query + gq::kNormal + 4 * lane, normal[lane]);
        StoreF(base, query + gq::kNormalCopy + 4 * lane, normal[lane]);
    }
    guest::store_be<uint32_t>(base, query + gq::kSurfaceKind, 0);
    guest::store_be<uint32_t>(base, query + gq::kRecord, static_cast<uint32_t>(ctx.r5));
    ctx.r3 = 1;
}

// The collision world's and the allocator's side of the body set-up.
void BindOutsideTheCar(const GuestImage& image, FakeCallees& fakes) {
    auto blocks = std::make_shared<uint32_t>(0), objects = std::make_shared<uint32_t>(0);
    fakes.BindBody(kOperatorNew, [blocks](PPCContext& ctx, uint8_t*) { ctx.r3 = kBlocks + 0x1000 * (*blocks)++; });
    fakes.BindBody(kBoxShape, [](PPCContext& ctx, uint8_t* base) {
        guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3), kShapeVtable);
    });
    fakes.BindBody(kAddObject, [objects](PPCContext& ctx, uint8_t* base) {
        const uint32_t object = kObjects + 0x400 * (*objects)++;
        guest::store_be<uint32_t>(base, object + 16, static_cast<uint32_t>(ctx.r3));
        guest::store_be<uint32_t>(base, object + 20, static_cast<uint32_t>(ctx.r4));
        guest::store_be<uint32_t>(base, object + 244, static_cast<uint32_t>(ctx.r5));
        ctx.r3 = object;
    });
    fakes.BindBody(kAddGroups, [](PPCContext& ctx, uint8_t* base) {
        const uint32_t at = static_cast<uint32_t>(ctx.r3) + 248;
        guest::store_be<uint32_t>(base, at, guest::load_be<uint32_t>(base, at) | static_cast<uint32_t>(ctx.r4));
    });
    fakes.BindBody(kRemoveGroups, [](PPCContext& ctx, uint8_t* base) {
        const uint32_t at = static_cast<uint32_t>(ctx.r3) + 248;
        guest::store_be<uint32_t>(base, at, guest::load_be<uint32_t>(base, at) & ~static_cast<uint32_t>(ctx.r4));
    });
    fakes.BindBody(kRemoveObject);
    fakes.BindBody(kFree);
    fakes.BindBody(kEmptyDestructor);
    fakes.BindBody(kSetWord48, [](PPCContext& ctx, uint8_t* base) {
        guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + 48,
                                  guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r4)));
    });
    fakes.Bind(kShapeDestructor);
    image.Write<uint32_t>(kShapeVtable, kShapeDestructor);
}

}  // namespace

void UseForm(Form chosen, uint32_t seed) {
    form = chosen;
    schedule.seed(seed);
    runs = native_runs = 0;
    entered.clear();
}
void SetSubStepHook(void (*chosen)()) { hook = chosen; }
const std::vector<uint32_t>& EnteredSubSteps() { return entered; }
void NoteEntered(uint32_t word) { entered.push_back(word); }
uint64_t SubStepRuns() { return runs; }
uint64_t NativeSubStepRuns() { return native_runs; }

uint32_t BodyOf(uint8_t* base, uint32_t vehicle) { return guest::load_be<uint32_t>(base, vehicle + v::kBody); }

bool BodyIsFinite(uint8_t* base, uint32_t body, uint32_t lanes) {
    namespace rb = car_physics::rigid_body;
    for (const uint32_t field : {rb::kCenterOfMassPosition, rb::kVelocity, rb::kMomentum, rb::kAngularMomentum,
                                 rb::kOrientationQuaternion, rb::kPosition})
        for (uint32_t lane = 0; lane < lanes; ++lane)
            if (!std::isfinite(LoadF(base, body + field + 4 * lane))) return false;
    return true;
}

void ExpectNoDifferences(const test_support::DifferentialOutcome& outcome, const std::string& what) {
    const std::string prefix = what.empty() ? "" : what + ": ";
    for (size_t i = 0; i < outcome.differences.size() && i < 20; ++i) ADD_FAILURE() << prefix << outcome.differences[i];
    EXPECT_TRUE(outcome.differences.empty()) << prefix << outcome.differences.size() << " differences";
}

void ExpectFormsAgree(const GuestImage& image, const std::function<void(uint8_t*)>& drive, Form other, uint32_t seed,
                      const std::string& what) {
    const auto in = [&drive](Form chosen, uint32_t chosen_seed) {
        return [&drive, chosen, chosen_seed](PPCContext&, uint8_t* base) {
            UseForm(chosen, chosen_seed);
            drive(base);
        };
    };
    const test_support::ScratchMask below_entry{{{kEntryR1 - kStackBelowEntry, kStackBelowEntry}}};
    ExpectNoDifferences(test_support::RunTwoForms(image, test_support::MakeContext(kEntryR1), in(Form::kTranslated, 0),
                                                  in(other, seed), below_entry),
                        what);
}

std::vector<uint32_t> PlacedSubSteps() {
    std::vector<uint32_t> out;
    for (const Placed& placed : kPlaced) out.push_back(placed.address);
    return out;
}

void InstallGround(const GuestImage& image, uint32_t world, Ground ground) {
    slope = ground == Ground::kFlat ? 0.0f : kSlope;
    image.Write<uint32_t>(world + car_physics::world::kCallback, kGroundCallback);
    image.PlaceInLookupTable(kGroundCallback, &FlatGround);
}

void PlaceSubSteps(const GuestImage& image) {
    for (const Placed& placed : kPlaced) image.PlaceInLookupTable(placed.address, placed.entry);
}

void BuildCarAt(const GuestImage& image, uint32_t vehicle, const test_cars::Car& car, ConstantSet set,
                uint32_t substep_count, uint32_t stack_r1) {
    const uint32_t car_data = vehicle + v::kPhysicsSize;
    double f1 = 0;
    car_physics::VehicleConstruct(image.base(), vehicle, stack_r1 - car_physics::kVehicleConstructFrame, &f1);
    test_cars::BuildCarData(image, car_data, car, stack_r1);
    // The title words of the gearbox, then those of the engine and the
    // drivetrain, the tyres, the steering and the brakes. The title reads
    // some of its pooled words under more than one meaning (0x82001FBC is the
    // gearbox's slip limit and the steering's wheel-1 weight, 0x82002208 the
    // shift word and the knee slope, 0x82002A7C and 0x82002A80 the gear
    // box's CVT words and the engine's): each suite's set gives such a word
    // its own value, and here the last write stands, the same for every form.
    gearbox_fixture::WriteGearboxConstants(image, set);
    test_cars::WriteSpeedLimit(image, set);
    test_cars::WriteEngineConstants(image, set);
    test_cars::WriteTyres(image, set, car_data);
    // The steering's moment arm is the front tyres' peak friction word,
    // which WriteTyres gives: the steering's words leave it as it is, since
    // a smaller arm would take the front tyres' grip with it.
    steering_fixture::WriteSteering(image, set, car_data);
    test_cars::WriteBrakeHeat(image, set, car_data);
    // The gearbox's set gives the quaternions' 2 a value of its own: the
    // words the car physics needs exact are written last.
    test_cars::WriteExactWords(image, set);
    // The body set-up, translated, as the vehicle build calls it.
    UseForm(Form::kTranslated);
    PPCContext ctx = test_support::MakeContext(stack_r1);
    ctx.r3 = vehicle;
    ctx.r4 = car_data;
    ctx.r5 = 1;
    ctx.r6 = 7;
    sub_820B5670(ctx, image.base());
    image.Write<uint32_t>(vehicle + v::kSubstepCount, substep_count);
}

void BuildWholeCar(const GuestImage& image, FakeCallees& fakes, const test_cars::Car& car, ConstantSet set,
                   uint32_t substep_count, Ground ground) {
    test_cars::WriteCarConstants(image, set, substep_count);
    BindOutsideTheCar(image, fakes);
    image.Write<uint32_t>(car_physics::world::kWorldGlobal, kWorld);
    InstallGround(image, kWorld, ground);
    image.Write<uint32_t>(kVehicleTable, kVehicle);
    PlaceSubSteps(image);
    BuildCarAt(image, kVehicle, car, set, substep_count, kEntryR1);
}

void StepCarAt(uint8_t* base, uint32_t vehicle, const Controls& controls, double dt) {
    // The pedals through the title's own setters, which hold each in [K34,
    // K30]: the gearbox, the engine and the at-rest check compare a pedal
    // with the zero word, so a released pedal is that word, not a literal 0.
    for (const auto& [setter, value] : {std::pair{&sub_820B3E68, controls.throttle}, {&sub_820B3E08, controls.brake},
                                        {&sub_820B3E38, controls.handbrake}}) {
        PPCContext pedal = test_support::MakeContext(kEntryR1);
        pedal.r3 = vehicle;
        pedal.f1 = value;
        setter(pedal, base);
    }
    StoreF(base, vehicle + v::kSteering, controls.steering);
    guest::store_be<uint8_t>(base, vehicle + v::kSteeringSet, 1);
    if (controls.shift_up) guest::store_be<uint8_t>(base, vehicle + v::kShiftUpRequest, 1);
    if (controls.shift_down) guest::store_be<uint8_t>(base, vehicle + v::kShiftDownRequest, 1);
    PPCContext ctx = test_support::MakeContext(kEntryR1);
    ctx.r3 = vehicle;
    ctx.f1 = dt;
    sub_820B6498(ctx, base);
}

void StepCar(uint8_t* base, const Controls& controls, double dt) { StepCarAt(base, kVehicle, controls, dt); }

std::vector<Controls> ScriptedDrive(int steps) {
    std::vector<Controls> out;
    for (int i = 0; i < steps; ++i) {
        Controls c{};
        const int phase = i % 300;
        if (phase < 90) {  // pulling away, shifting up twice
            c.throttle = phase < 10 ? 0.1f * static_cast<float>(phase) : 1.0f;
            c.shift_up = phase == 30 || phase == 60;
        } else if (phase < 150) {  // a steering sweep on part throttle
            c.throttle = 0.6f;
            c.steering = std::sin(static_cast<float>(phase - 90) * 0.2f);
        } else if (phase < 200) {  // braking hard, the handbrake at the end
            c.brake = 0.9f;
            c.handbrake = phase >= 185 ? 1.0f : 0.0f;
            c.steering = 0.25f;
            c.shift_down = phase == 160 || phase == 175;
        } else {  // a turn from standstill, then into reverse
            c.throttle = phase < 250 ? 0.5f : 0.0f;
            c.brake = phase >= 250 ? 0.7f : 0.0f;
            c.steering = -0.6f;
            c.shift_down = phase == 255;
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace whole_car
