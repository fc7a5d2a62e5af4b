#include "ai_drivers/flags.h"
#include "drive_fixture.h"

#include <gtest/gtest.h>

#include "ai_drivers/drive.h"
#include "ai_drivers/corner_steer.h"
#include "ai_drivers/frames.h"
#include "ai_drivers/pace.h"
#include "ai_drivers/pedals.h"
#include "ai_drivers/speed.h"
#include "ai_drivers/steering.h"
#include "ai_drivers/path.h"
#include "ai_drivers/path_calls.h"
#include "ai_drivers/reading.h"
#include "c_runtime/flags.h"
#include "guest/fp_mode.h"
#include "guest/truncate_to_integer.h"
#include "path_fixture.h"
#include "qel_pch.h"
#include "reset_fixture.h"
#include "support/ai_route.h"
#include "support/ai_setup.h"
#include "support/physics_fixture.h"
#include "support/route_files.h"
#include "support/scoped_switch.h"

namespace ai_drivers_drive_test {
namespace {

namespace df = ai_drivers::drive_frames;
namespace fr = ai_drivers::frames;
namespace phys = test_support::physics;
using test_support::ScopedSwitch;
using test_support::ScratchMask;

// Another suite's mask of a call entered at kEntryR1, moved `depth` down.
void AddMoved(ScratchMask& mask, const ScratchMask& at_entry, uint32_t depth) {
    for (const auto& range : at_entry.ranges) mask.ranges.push_back({range.address - depth, range.length});
}

// A kept frame: its back chain, its LR word and the `saved` bytes of
// register saves below that; every other word of it is compared.
void Saves(ScratchMask& mask, uint32_t depth, uint32_t size, uint32_t saved) {
    phys::AddFrameWords(mask, kEntryR1, {depth, size, saved});
}

// The drive's callees below its stack pointer S = entry_r1 - depth: the
// steering (target, controller, corner steering), the target speed with
// the pace states and corner limits, and the pedals.
void AddDriveTree(ScratchMask& mask, uint32_t depth) {
    namespace sf = ai_drivers::steer_frames;
    namespace vf = ai_drivers::speed_frames;
    namespace cf = ai_drivers::corner_steer_frames;
    namespace pf = ai_drivers::pace_frames;
    Saves(mask, depth, df::kDrive, df::kDriveSaved);
    const uint32_t in = depth + df::kDrive;
    Saves(mask, in, sf::kSteerToTarget, sf::kSteerToTargetSaved);
    Saves(mask, in, vf::kUpdateSpeed, vf::kUpdateSpeedSaved);
    Saves(mask, in, sf::kUpdateSteering, sf::kUpdateSteeringSaved);
    Saves(mask, in, ai_drivers::pedal_frames::kUpdatePedals, ai_drivers::pedal_frames::kUpdatePedalsSaved);
    // UpdateTargetSpeed, the pace state below it, LimitForCorner and its limits.
    const uint32_t target = in + vf::kUpdateSpeed;
    Saves(mask, target, vf::kUpdateTargetSpeed, vf::kUpdateTargetSpeedSaved);
    const uint32_t state = target + vf::kUpdateTargetSpeed;
    Saves(mask, state, pf::kUpdateState, pf::kUpdateStateSaved);
    Saves(mask, state + pf::kUpdateState, pf::kStateStep, pf::kStateStepSaved);
    Saves(mask, state + pf::kUpdateState, pf::kUpdateState3, pf::kUpdateState3Saved);
    // LimitForCorner runs inside UpdateTargetSpeed's frame, beside the pace
    // state; LimitSpeedBlend below it and LimitSpeed below that.
    Saves(mask, state, vf::kLimitForCorner, vf::kLimitForCornerSaved);
    const uint32_t corner = state + vf::kLimitForCorner;
    Saves(mask, corner, vf::kLimitSpeedBlend, vf::kLimitSpeedBlendSaved);
    Saves(mask, corner + vf::kLimitSpeedBlend, vf::kLimitSpeed, vf::kLimitSpeedSaved);
    // The corner steering below UpdateSteering's frame (UpdateSteerInput opens none).
    const uint32_t steer = in + sf::kUpdateSteering;
    Saves(mask, steer, cf::kSteerIntoCorner, 0);
    Saves(mask, steer + cf::kSteerIntoCorner, cf::kSteerAtCornerPoint, cf::kSteerAtCornerPointSaved);
    // SteerOutOfCorner from UpdateSteerInput, SteerIntoCorner and
    // SteerAtCornerPoint: its saves lie below its room word; SteerByRoom below it.
    for (const uint32_t out : {steer, steer + cf::kSteerIntoCorner, steer + cf::kSteerIntoCorner + cf::kSteerAtCornerPoint}) {
        Saves(mask, out, cf::kSteerOutOfCorner, 0);
        const uint32_t caller_r1 = kEntryR1 - out;
        mask.ranges.push_back({caller_r1 - cf::kSteerOutOfCornerSavesBelow - 8, cf::kSteerOutOfCornerSaved});
        Saves(mask, out + cf::kSteerOutOfCorner, cf::kSteerByRoom, 0);
    }
}

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr float kFixedTargetKmh = 100.0f;
constexpr float kSpeedCapBKmh = 250.0f;

}  // namespace

DriveWorld::DriveWorld(const DriveOptions& options) : ai_(options.set) {
    image().PlaceInLookupTable(ai_drivers::kNormalizeByBranch, &sub_8213C908);
    image().PlaceInLookupTable(ai_drivers::kNormalizeByLane, &sub_8213B428);
    ai::PlaceRoute(image(), test_support::course::StraightChain(3, 16));
    ai_.PlaceDriverTable();
    ai_.PlaceRaceData();
    ai_.PlaceCarInputs();
    ai_.PlaceDataTables();
    // A throttle skill (the set-up's skill value 1) of 90: the throttle limit
    // caps the throttle there.
    ai_.PlaceParams(0, {.skill_values = {520, 90, -80, 80, 3, 2, 1}});
    ai_.PlaceRaceRules();
    // A car the pedals drive: on the road's centre line heading along it,
    // the wheels straight, no yaw, at 36 km/h below the fixed target speed
    // set below, so the throttle demand stays above zero and the throttle
    // output rises tick by tick. The negative steering lock is the negated
    // range, as the steering divides a negative sum by the record's copy.
    ai::CarValues car;
    car.section = 0;
    car.slice = 3;
    const uint32_t slice = ai::SliceAddress(image(), 0, 3);
    car.heading_x = Float(slice + 44);
    car.heading_z = Float(slice + 48);
    car.position = {Float(slice + 0), Float(slice + 4), Float(slice + 8), 1.0f};
    car.speed = 10.0f;
    car.yaw_rate = 0.0f;
    car.steer_angle = 0.0f;
    car.steer_range_316 = -car.steer_range_316;
    ai_.PlaceCar(kSlot, car);
    ai_.PlaceRace(std::vector<ai::RacerValues>{{ai_drivers::race::kStartGroupBit, static_cast<int32_t>(kSlot)}});
    PPCContext ctx = ai::AiImage::Context();
    const auto words = ai::PlaceSetupWords(image(), static_cast<int32_t>(kSlot), 0, options.start_mode);
    ai::RunSetup(ctx, base(), ai::Form::kNative, words);
    SetWord(driver() + dr::kVehicle, vehicle());
    SetFloat(driver() + dr::kFixedTargetSpeed, kFixedTargetKmh);
    for (int tick = 0; tick < options.warm_ticks; ++tick) Tick(options.start_mode);
    if (!options.vehicle_table) {
        SetWord(ai_drivers::kVehicleTableWord, 0);
        SetWord(driver() + dr::kVehicle, 0);
    }
    // The stack below the entry r1 holds a pattern of its own, so that a
    // word one form writes and the other does not shows.
    uint32_t state = 0x5EEDu;
    for (uint32_t at = kEntryR1 - 0x2000u; at < kEntryR1; at += 4) {
        state = state * 1103515245u + 12345u;
        SetWord(at, state | 0x100u);
    }
}

// The driver's update step as the tick runs it for a car on the route: the
// car read, the lane, the car against its own slice.
void DriveWorld::Tick(uint32_t start_mode) const {
    ai_drivers::ReadCar(base(), driver());
    ai_drivers::UpdateLane(base(), driver(), kEntryR1 - ai_drivers::frames::kUpdateLane);
    ai_drivers::ReadVehicleOwnSlice(base(), driver());
    // The read sets speedCapB to K(0x82001FC0), 2 km/h in the shared sets,
    // above which the pedals give no throttle: a race's cap instead.
    SetFloat(driver() + dr::kSpeedCapB, kSpeedCapBKmh);
    PPCContext ctx = DriveCarContext(start_mode);
    ScopedSwitch on(FLAGS_native_ai_drivers_storage_(), true);
    sub_8215F678(ctx, base());
}

PPCContext DriveWorld::DriveCarContext(uint32_t start_mode) const {
    PPCContext ctx = ai::AiImage::Context();
    ctx.r1 = kEntryR1;
    ctx.r3 = kUpperGarbage | input();
    ctx.r4 = kUpperGarbage | kSlot;
    ctx.r5 = kUpperGarbage | start_mode;
    ctx.f1 = kEntryF1;
    guest::SetFlushMode(ctx);
    return ctx;
}

PPCContext DriveWorld::DriveContext() const {
    PPCContext ctx = DriveCarContext(0);
    ctx.r3 = driver();
    ctx.r4 = input();
    ctx.r5 = 0;
    return ctx;
}

PPCContext DriveWorld::IdleContext() const {
    PPCContext ctx = DriveCarContext(0);
    ctx.r3 = kUpperGarbage | driver();
    return ctx;
}

ScratchMask DriveCarFrames() {
    ScratchMask mask;
    Saves(mask, 0, fr::kDriveCar, df::kDriveCarSaved);
    Saves(mask, fr::kDriveCar, df::kDriverUpdate, df::kDriverUpdateSaved);
    const uint32_t update = fr::kDriveCar + df::kDriverUpdate;
    ai_drivers_reset_test::AddCallFrames(mask, update, ai_drivers_reset_test::Call::kResetControl);
    ai_drivers_reset_test::AddCallFrames(mask, update, ai_drivers_reset_test::Call::kStartRace);
    AddMoved(mask, ai_drivers_path_test::CallFrames(ai_drivers_path_test::Call::kUpdate), update);
    AddDriveTree(mask, update);
    return mask;
}

ScratchMask DriveCarFramesWithoutPathTree() {
    ScratchMask mask;
    Saves(mask, 0, fr::kDriveCar, df::kDriveCarSaved);
    Saves(mask, fr::kDriveCar, df::kDriverUpdate, df::kDriverUpdateSaved);
    const uint32_t update = fr::kDriveCar + df::kDriverUpdate;
    Saves(mask, update, ai_drivers::path_frames::kUpdate.size, 8 * ai_drivers::path_frames::kUpdate.saved);
    AddDriveTree(mask, update);
    return mask;
}

ScratchMask DriveFrames() {
    ScratchMask mask;
    AddDriveTree(mask, 0);
    return mask;
}

ScratchMask IdleFrames() {
    ScratchMask mask;
    Saves(mask, 0, fr::kUpdateIdle, df::kUpdateIdleSaved);
    ai_drivers_reset_test::AddCallFrames(mask, fr::kUpdateIdle, ai_drivers_reset_test::Call::kResetToMode0);
    AddMoved(mask, ai_drivers_path_test::CallFrames(ai_drivers_path_test::Call::kUpdate), fr::kUpdateIdle);
    return mask;
}

test_support::DifferentialOutcome DriveCarForms(const test_support::GuestImage& image, const PPCContext& ctx,
                                                const ScratchMask& mask) {
    ScopedSwitch copies(FLAGS_native_memcpy_storage_(), true);
    return test_support::RunBothForms(image, ctx, &sub_8215F678, FLAGS_native_ai_drivers_storage_(), mask);
}

test_support::DifferentialOutcome DriveForms(const test_support::GuestImage& image, const PPCContext& ctx) {
    ScopedSwitch copies(FLAGS_native_memcpy_storage_(), true);
    return test_support::RunTwoForms(
        image, ctx,
        [](PPCContext& c, uint8_t* base) {
            ScopedSwitch off(FLAGS_native_ai_drivers_storage_(), false);
            sub_8213B058(c, base);
        },
        [](PPCContext& c, uint8_t* base) {
            ScopedSwitch on(FLAGS_native_ai_drivers_storage_(), true);
            guest::ClearFlushMode(c);
            double f1 = c.f1;
            ai_drivers::Drive(base, Low(c.r3), Low(c.r4), Low(c.r1) - df::kDrive, &f1);
            c.f1 = f1;
            c.r3 = c.r4;  // the translated Drive leaves the input in r3
        },
        DriveFrames());
}

test_support::DifferentialOutcome IdleForms(const test_support::GuestImage& image, const PPCContext& ctx) {
    ScopedSwitch copies(FLAGS_native_memcpy_storage_(), true);
    return test_support::RunBothForms(image, ctx, &sub_821399A8, FLAGS_native_ai_drivers_storage_(), IdleFrames());
}

void ExpectNoDifferences(const test_support::DifferentialOutcome& outcome) {
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

uint16_t FieldOf(float product) {
    return static_cast<uint16_t>(static_cast<uint32_t>(guest::TruncateToInt32(product)));
}

}  // namespace ai_drivers_drive_test
