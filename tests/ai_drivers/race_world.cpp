#include "race_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "ai_drivers/drive.h"
#include "ai_drivers/flags.h"
#include "ai_drivers/frames.h"
#include "ai_drivers/speed.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/records.h"
#include "c_runtime/flags.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "drive_fixture.h"
#include "support/ai_setup.h"
#include "support/physics_fixture.h"
#include "support/title_constants.h"
#include "support/differential.h"
#include "support/scoped_switch.h"
#include "tick_fixture.h"

PPC_FUNC(sub_82139628);  // AiDrivers::UpdateAll
PPC_FUNC(sub_8215F678);  // AiDriver::DriveCar
PPC_FUNC(sub_821399A8);  // AiDriver::UpdateIdle
PPC_FUNC(sub_8213A1B8);  // AiDriver::ObserveFirst
PPC_FUNC(sub_821398C0);  // AiDriver::Observe
PPC_FUNC(sub_8213C908);  // AiPath::NormalizeByBranch
PPC_FUNC(sub_8213B428);  // AiPath::NormalizeByLane

namespace ai_drivers_race_test {
namespace {

namespace dr = ai_drivers::driver;
namespace rfile = test_support::course::route_file;

// The human's scripted input: the throttle up to kHumanSpeed, the brake
// above kHumanBrakeSpeed, the steering towards its slice's heading and
// centre line.
constexpr int16_t kHumanThrottle = 12000, kHumanBrake = 9000;
constexpr float kHumanSpeed = 12.0f, kHumanBrakeSpeed = 15.0f;  // m/s
constexpr float kHumanHeadingGain = 2.0f, kHumanAcrossGain = 0.15f;

// Return addresses inside the racers' driving module and controllers.
constexpr uint32_t kTickReturn = 0x82185A10u;
constexpr uint32_t kDriveReturn = 0x82183C44u;
constexpr uint32_t kIdleReturn = 0x82184E1Cu;

PPCContext Entry(uint32_t r3, uint32_t r4, uint32_t r5, uint32_t lr) {
    PPCContext ctx = ai::AiImage::Context();
    ctx.r1 = kEntryR1;
    ctx.r3 = r3;
    ctx.r4 = 0xA5A5A5A500000000ull | r4;  // both forms use the low words only
    ctx.r5 = 0xA5A5A5A500000000ull | r5;
    ctx.f1 = -0.0;
    ctx.lr = lr;
    guest::SetFlushMode(ctx);
    return ctx;
}

CallResult RunOn(PPCFunc* function, PPCContext ctx, uint8_t* base, bool native) {
    test_support::ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), native);
    function(ctx, base);
    return {ctx.r3, std::bit_cast<uint64_t>(ctx.f1), ctx.fp_control & guest::kFlushBits};
}

float Wrap(float angle) {
    constexpr float kPi = std::numbers::pi_v<float>;
    while (angle > kPi) angle -= 2 * kPi;
    while (angle < -kPi) angle += 2 * kPi;
    return angle;
}

// The human's input from its car: a driver keeping to the centre line at an
// easy pace (a positive steering field lowers the heading atan2(x, z)).
void ScriptHuman(const test_support::GuestImage& image, int slot) {
    const uint32_t vehicle = VehicleOf(image, slot);
    const uint32_t input = ai::AiImage::CarInput(static_cast<uint32_t>(slot));
    const CarPlace place = PlaceOf(image, slot);
    const uint32_t s = ai::SliceAddress(image, place.section, place.slice);
    const uint32_t body = image.Read<uint32_t>(vehicle + ai_drivers::vehicle::kBody);
    const float heading = std::atan2(image.Read<float>(body + ai::kBodyOrientation + 0),
                                     image.Read<float>(body + ai::kBodyOrientation + 8));
    const float road = std::atan2(image.Read<float>(s + 44), image.Read<float>(s + 48));
    const float error = Wrap(heading - road) + kHumanAcrossGain * place.across;
    const float steering = std::clamp(kHumanHeadingGain * error, -1.0f, 1.0f);
    const float speed = image.Read<float>(vehicle + ai_drivers::vehicle::kSpeed);
    image.Write<int16_t>(input + 4, speed < kHumanSpeed ? kHumanThrottle : int16_t{0});
    image.Write<int16_t>(input + 6, speed > kHumanBrakeSpeed ? kHumanBrake : int16_t{0});
    image.Write<int16_t>(input + 8, static_cast<int16_t>(std::lround(32767.0f * steering)));
}

}  // namespace

RaceWorld::RaceWorld(const ai::CorneredRoute& route, std::vector<RaceCar> cars, std::vector<int> race_order,
                     ai::ConstantSet set)
    : ai_(set), cars_(std::move(cars)), order_(std::move(race_order)) {
    Build(route, false);
}

RaceWorld::RaceWorld(const ai::CorneredRoute& route, std::vector<RaceCar> cars, std::vector<int> race_order,
                     test_support::GuestImage cars_image, Mover mover)
    : ai_(std::move(cars_image), ai::ConstantSet::kPlausible),
      mover_(std::move(mover)),
      cars_(std::move(cars)),
      order_(std::move(race_order)) {
    Build(route, true);
}

void RaceWorld::Build(const ai::CorneredRoute& route, bool real_vehicles) {
    const test_support::GuestImage& im = ai_.image();
    test_support::physics::WriteK(im, kSpeedCapWord, kRaceSpeedCap);
    namespace words = test_support::physics::ai_words;
    test_support::physics::WriteK(im, words::kLowestSteering, words::kRaceLowestSteering);
    test_support::physics::WriteK(im, words::kSteeringFall, words::kRaceSteeringFall);
    if (real_vehicles) {
        // The real cars' world gives the words the drivers pool with the
        // vehicle step the step's values; the steering's fall the drivers
        // cannot drive by, and the yaw scale has the real body's reading
        // (see ai_words).
        test_support::physics::WriteK(im, words::kYawScale, words::kRealCarYawScale);
        test_support::physics::WriteK(im, words::kSteeringFall, -im.Read<float>(words::kSteeringRise));
    }
    im.PlaceInLookupTable(ai_drivers::kNormalizeByBranch, &sub_8213C908);
    im.PlaceInLookupTable(ai_drivers::kNormalizeByLane, &sub_8213B428);
    im.PlaceInLookupTable(0x8213A1B8u, &sub_8213A1B8);
    im.PlaceInLookupTable(0x821398C0u, &sub_821398C0);
    ai::PlaceRoute(im, route);
    ai_.PlaceDriverTable();
    ai_.PlaceRaceData();
    ai_.PlaceCarInputs();
    ai_.PlaceDataTables();
    // Two parameter records, for the even and the odd slots; skill value 1 is
    // the throttle skill, which caps the throttle (0 or below: no throttle).
    ai_.PlaceParams(0, {.driver_number = 3, .skill_values = {520, 90, -80, 80, 3, 2, 1}});
    ai_.PlaceParams(1, {.driver_number = 7, .skill_values = {480, 60, -40, 60, 2, 1, 2}});
    ai_.PlaceProgressConditions();
    ai_.PlaceRaceRules();

    for (const RaceCar& car : cars_) {
        const uint32_t s = ai::SliceAddress(im, car.section, car.slice);
        const std::array<float, 4> position = {
            im.Read<float>(s + rfile::kCentre + 0) + car.across * im.Read<float>(s + 36),
            im.Read<float>(s + rfile::kCentre + 4),
            im.Read<float>(s + rfile::kCentre + 8) + car.across * im.Read<float>(s + 40), 1.0f};
        const uint32_t flag_word = car.human ? 0x01u : 0u;  // the human's is the first local player's car
        const int32_t model = car.slot % 4;
        if (real_vehicles) {
            // The vehicle, its body, object and car data are the world's;
            // what the racers' set-up gives a car besides: its route
            // position and point, its flag word and its car entry.
            namespace veh = ai_drivers::vehicle;
            const uint32_t vehicle = VehicleOf(im, car.slot);
            im.Write<int16_t>(vehicle + veh::kTrackPosition + 4, static_cast<int16_t>(car.section));
            im.Write<int16_t>(vehicle + veh::kTrackPosition + 6, static_cast<int16_t>(car.slice));
            for (uint32_t lane = 0; lane < 4; ++lane)
                im.Write<float>(vehicle + veh::kTrackPosition + 16 + 4 * lane, position[lane]);
            im.Write<uint32_t>(vehicle + veh::kFlagWord, flag_word);
            const uint32_t entry = ai::kCarEntries + ai::kCarEntryStride * static_cast<uint32_t>(car.slot);
            for (uint32_t at = 0; at < ai::kCarEntrySize; at += 4) im.Write<uint32_t>(entry + at, 0);
            im.Write<int32_t>(entry + ai::kCarEntryModel, model);
            im.Write<uint32_t>(vehicle + veh::kCarEntry, entry);
            continue;
        }
        ai::CarValues values;
        values.section = static_cast<int16_t>(car.section);
        values.slice = static_cast<int16_t>(car.slice);
        values.speed = car.speed;
        values.heading_x = im.Read<float>(s + 44);
        values.heading_z = im.Read<float>(s + 48);
        values.yaw_rate = 0.0f;
        values.steer_angle = 0.0f;  // the wheels straight at the start
        // The lock to the negative side is the negative range, as the
        // steering divides a negative sum by the record's negated copy.
        values.steer_range_316 = -values.steer_range_316;
        values.position = position;
        values.flag_word = flag_word;
        values.model = model;
        ai_.PlaceCar(static_cast<uint32_t>(car.slot), values);
    }
    std::vector<ai::RacerValues> racers;
    for (int slot : order_) racers.push_back({ai_drivers::race::kStartGroupBit, slot});
    ai_.PlaceRace(racers);

    for (const RaceCar& car : cars_) {
        PPCContext ctx = ai::AiImage::Context();
        const auto words = ai::PlaceSetupWords(im, car.slot, car.slot % 2, car.human ? 1u : 0u);
        ai::RunSetup(ctx, ai_.base(), ai::Form::kNative, words);
        // The table was placed, not created: bind each record's vehicle as
        // AiDrivers::Create does.
        im.Write<uint32_t>(driver(car.slot) + dr::kVehicle, VehicleOf(im, car.slot));
        // The set-up leaves the fixed target speed at 0, so the drive would
        // aim at the speed floor: give each driver the pace of a race.
        im.Write<float>(driver(car.slot) + dr::kFixedTargetSpeed, car.target_kmh);
    }
}

std::vector<Call> RaceWorld::Calls() const {
    std::vector<Call> calls{{CallKind::kUpdateAll}};
    for (const int slot : order_) {
        if (slot < 0) continue;
        const bool human = std::any_of(cars_.begin(), cars_.end(),
                                       [slot](const RaceCar& c) { return c.slot == slot && c.human; });
        calls.push_back({human ? CallKind::kUpdateIdle : CallKind::kDriveCar, slot});
    }
    return calls;
}

CallResult RaceWorld::Run(const test_support::GuestImage& image, const Call& call, bool native,
                          uint32_t seed) const {
    test_support::ScopedSwitch copies(FLAGS_native_memcpy_storage_(), true);
    // A pattern no frame word equals, new for each call, so that a word one
    // form leaves and the other does not shows, and no call reads a word an
    // earlier call left there.
    uint32_t state = seed | 1u;
    for (uint32_t at = kEntryR1 - kPatternBytes; at < kEntryR1; at += 4) {
        state = state * 1103515245u + 12345u;
        image.Write<uint32_t>(at, state | 0x100u);
    }
    uint8_t* base = image.base();
    const uint32_t slot = static_cast<uint32_t>(call.slot);
    switch (call.kind) {
        case CallKind::kUpdateAll:
            return RunOn(sub_82139628, Entry(0, 0, 0, kTickReturn), base, native);
        case CallKind::kUpdateIdle:
            return RunOn(sub_821399A8, Entry(ai_.Driver(slot), 0, 0, kIdleReturn), base, native);
        case CallKind::kDriveCar:
            break;
    }
    return RunOn(sub_8215F678, Entry(ai::AiImage::CarInput(slot), slot, start_mode_, kDriveReturn), base, native);
}

void RaceWorld::Move(const test_support::GuestImage& image) const {
    for (const RaceCar& car : cars_) {
        if (car.human) ScriptHuman(image, car.slot);
        if (!mover_)
            ai::MoveKinematicCar(image, VehicleOf(image, car.slot), ai::AiImage::CarInput(static_cast<uint32_t>(car.slot)),
                                 kRaceCar);
    }
    if (mover_) mover_(image);
}

std::vector<CallResult> RaceWorld::Tick(const test_support::GuestImage& image, int tick,
                                        const Schedule& native) const {
    std::vector<CallResult> results;
    const std::vector<Call> calls = Calls();
    for (size_t c = 0; c < calls.size(); ++c)
        results.push_back(Run(image, calls[c], native(tick, static_cast<int>(c)),
                              static_cast<uint32_t>(tick * 16 + static_cast<int>(c))));
    Move(image);
    return results;
}

const test_support::ScratchMask& FramesOf(CallKind kind) {
    static const test_support::ScratchMask update_all = tick_test::UpdateAllFrames(true);
    static const test_support::ScratchMask drive_car = ai_drivers_drive_test::DriveCarFrames();
    static const test_support::ScratchMask idle = ai_drivers_drive_test::IdleFrames();
    switch (kind) {
        case CallKind::kUpdateAll: return update_all;
        case CallKind::kUpdateIdle: return idle;
        case CallKind::kDriveCar: break;
    }
    return drive_car;
}

CarPlace PlaceOf(const test_support::GuestImage& image, int slot) {
    const uint32_t tp = VehicleOf(image, slot) + ai_drivers::vehicle::kTrackPosition;
    const uint32_t position = image.Read<uint32_t>(tp + 4);
    CarPlace place{static_cast<int16_t>(position >> 16), static_cast<int16_t>(position & 0xFFFFu), 0.0f};
    const uint32_t s = ai::SliceAddress(image, place.section, place.slice);
    place.across = (image.Read<float>(tp + 16) - image.Read<float>(s + rfile::kCentre + 0)) * image.Read<float>(s + 36) +
                   (image.Read<float>(tp + 24) - image.Read<float>(s + rfile::kCentre + 8)) * image.Read<float>(s + 40);
    return place;
}

uint32_t VehicleOf(const test_support::GuestImage& image, int slot) {
    return image.Read<uint32_t>(ai_drivers::kVehicleTableWord) + ai_drivers::vehicle::kSize * static_cast<uint32_t>(slot);
}

namespace {

// The stack bytes below kEntryR1 that `frames` covers, one flag a byte: a
// call leaves hundreds of frame bytes unlike the other form's, and the long
// races look each of them up after every call.
class FrameBytes {
public:
    explicit FrameBytes(const test_support::ScratchMask& frames) : covered_(kEntryR1 - kLow, 0) {
        for (const auto& range : frames.ranges) {
            const uint64_t from = std::max<uint64_t>(range.address, kLow);
            const uint64_t to = std::min<uint64_t>(uint64_t{range.address} + range.length, kEntryR1);
            for (uint64_t at = from; at < to; ++at) covered_[at - kLow] = 1;
        }
    }
    bool Kept(uint32_t address) const { return address < kLow || address >= kEntryR1 || covered_[address - kLow] == 0; }

private:
    static constexpr uint32_t kLow = test_support::kStackTop - test_support::kStackSize;
    std::vector<uint8_t> covered_;
};

// The flags of one of FramesOf's masks, 0 for another mask.
const FrameBytes* FrameBytesOf(const test_support::ScratchMask& frames) {
    static const FrameBytes update_all(FramesOf(CallKind::kUpdateAll));
    static const FrameBytes drive_car(FramesOf(CallKind::kDriveCar));
    static const FrameBytes idle(FramesOf(CallKind::kUpdateIdle));
    if (&frames == &FramesOf(CallKind::kUpdateAll)) return &update_all;
    if (&frames == &FramesOf(CallKind::kDriveCar)) return &drive_car;
    if (&frames == &FramesOf(CallKind::kUpdateIdle)) return &idle;
    return nullptr;
}

}  // namespace

std::vector<uint32_t> Differences(const test_support::GuestImage& a, const test_support::GuestImage& b,
                                  const test_support::ScratchMask& frames, size_t most) {
    if (const FrameBytes* bytes = FrameBytesOf(frames))
        return test_support::ChangedAddresses(a, b, most, [bytes](uint32_t address) { return bytes->Kept(address); });
    return test_support::ChangedAddresses(a, b, most, [&frames](uint32_t address) {
        const bool stack = address >= test_support::kStackTop - test_support::kStackSize && address < kEntryR1;
        return !stack || !frames.Covers(address);
    });
}

std::string Describe(const test_support::GuestImage& a, const test_support::GuestImage& b,
                     const std::vector<uint32_t>& at) {
    std::string text;
    char line[96];
    for (uint32_t address : at) {
        const uint32_t word = address & ~3u;
        std::snprintf(line, sizeof line, " 0x%08" PRIX32 ": %08" PRIX32 " / %08" PRIX32, word,
                      a.Read<uint32_t>(word), b.Read<uint32_t>(word));
        text += line;
    }
    return text;
}

}  // namespace ai_drivers_race_test
