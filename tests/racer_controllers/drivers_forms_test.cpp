// The racer-group drivers' natives against their translated forms, with the
// real callees underneath (the control primitives, the player update and its
// pad read, the translated AI drive over the fake AI driver and the fake
// pads): each form on its own copy of one race flow image from the same
// context, every byte of guest memory (the car inputs, the queue, the race
// words, the stack below r1), r3, f1, the flush bits and the kept registers
// compared. Masked: the translated frames' LR words and saved registers, and
// the back chains the natives do not write (all but DriveByAi's, the pad
// overlay's and the pad reads').
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "drivers_fixture.h"
#include "flow_frame_masks.h"
#include "racer_controllers/racer_loop.h"
#include "records/race_data.h"
#include "support/differential.h"
#include "support/race_image.h"

namespace drivers_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tf = test_support::race_flow;
namespace race = test_support::race;
namespace rf = ::race_flow;
namespace rd = ::race_data;
using test_support::ScratchMask;
using test_support::physics::ConstantSet;

constexpr uint32_t kFirst = rf::vehicle::kFirstPlayer;
constexpr uint32_t kSecond = rf::vehicle::kSecondPlayer;
constexpr uint32_t kRacing = rf::racer_entry::kRacing;
constexpr uint32_t kHeld = rf::racer_entry::kHeld;
constexpr uint32_t kHeldRacer = 0x400;  // car entry flags: the player's input is cleared, the pad not read

constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x800;
constexpr uint32_t kStaleDepth = 0x1000;

// ---- The translated frames' words the natives do not write ----

// The driver's frame, with DriveByAi and, for the players, the pad overlay
// (AllByAi) or the player update under it, whatever the race's cars.
ScratchMask DriverMask(Driver driver) {
    ScratchMask mask;
    const unsigned saved = driver == Driver::kAllByAi               ? frame_masks::kAllByAiSaved
                           : driver == Driver::kPlayersAndAi        ? frame_masks::kPlayersAndAiSaved
                           : driver == Driver::kPlayersAndAiNoPause ? frame_masks::kPlayersAndAiNoPauseSaved
                                                                    : frame_masks::kPlayersAndHeldAiSaved;
    frame_masks::AddGroupDriver(mask, kEntryR1, saved,
                                {.ai_cars = true, .players = true, .pad_overlay = driver == Driver::kAllByAi});
    return mask;
}

// ---- The races ----

struct Car {
    uint32_t vehicle_flags = 0;
    uint32_t entry_flags = 0;
    bool pad_unplugged = false;  // the pad of the car's player (pad n = player n)
    bool held = false;           // car entry flag 0x400
};

struct FormsCase {
    const char* name;
    std::vector<Car> cars;                      // slots 0, 1, ...: vehicle 6 - slot, car entry = slot
    std::optional<uint32_t> count;              // the racer count, when not the number of cars
    std::optional<uint32_t> count_after_first;  // what the first AI drive leaves in it
    uint32_t race_flags = 0;
};

void PrintTo(const FormsCase& c, std::ostream* os) { *os << c.name; }

uint32_t VehicleOfSlot(uint32_t slot) { return 6 - slot; }

const Car kAi{};
const Car kAiRacing{.entry_flags = kRacing};
const Car kAiRacingHeld{.entry_flags = kRacing | kHeld};
const Car kAiHeld{.entry_flags = kHeld};
const Car kFirstCar{.vehicle_flags = kFirst, .entry_flags = kRacing};
const Car kSecondCar{.vehicle_flags = kSecond, .entry_flags = kHeld};
const Car kBothBits{.vehicle_flags = kFirst | kSecond};

const FormsCase kFormsCases[] = {
    {"NoRacers", {kAi, kFirstCar, kSecondCar}, 0},
    {"ANegativeCount", {kAi, kFirstCar}, 0xFFFFFFF9u},
    {"OneAiCar", {kAiRacing}},
    {"OneFirstPlayersCar", {kFirstCar}},
    {"SevenCarsPlayersAndAiMixed", {kAiRacing, kSecondCar, kAi, kFirstCar, kAiRacingHeld, kAiHeld, kBothBits}},
    {"SevenCarsTheSecondPlayerFirst", {kSecondCar, kAiHeld, kAiRacing, kFirstCar, kAi, kAiRacing, kAiRacingHeld}},
    {"TheFirstPlayersPadUnpluggedBeforeTheSecond",
     {kAi, {.vehicle_flags = kFirst, .pad_unplugged = true}, {.vehicle_flags = kSecond, .pad_unplugged = true}}},
    {"TheSecondPlayersPadUnpluggedBeforeTheFirst",
     {{.vehicle_flags = kSecond, .pad_unplugged = true}, kAiRacing, {.vehicle_flags = kFirst, .pad_unplugged = true}}},
    {"HeldPlayersAndAi", {{.vehicle_flags = kFirst, .held = true}, kAiRacing, {.vehicle_flags = kSecond, .held = true}}},
    // The first player's first update asks for the pause (its pad is
    // unplugged), its second (held) does not: the second player may pause,
    // and its unplugged pad posts its own pause.
    {"APausingFirstThenAHeldFirstLetTheSecondPause",
     {{.vehicle_flags = kFirst, .pad_unplugged = true},
      {.vehicle_flags = kFirst, .held = true},
      {.vehicle_flags = kSecond, .pad_unplugged = true}}},
    {"ACountRaisedByTheFirstDrive", {kAiRacing, kFirstCar, kAiHeld, kSecondCar}, 1, 4},
    {"ACountLoweredByTheFirstDrive", {kAiRacing, kFirstCar, kAiHeld, kSecondCar}, 4, 1},
    {"AiControlSuspended", {kAiRacing, kFirstCar, kSecondCar}, {}, {}, rf::race_bits::kControlOff},
    {"RecordingWhileTheyDrive", {kFirstCar, kAiRacing, kSecondCar}, {}, {}, rf::race_bits::kRecord},
};

// The words each pad's mapper answers: a pattern of the pad, action and
// slot, so that both forms see the same reads and the inputs tell them apart.
uint32_t PadWord(uint32_t pad, uint32_t action, uint32_t slot) {
    if (slot == rf::mapper_slot::kAnalogRaw) return 0x1357u * (action + 1) ^ (pad << 12);
    return ((pad + action + slot / 8) % 3) == 0 ? 1u : 0u;
}
double PadFloat(uint32_t pad, uint32_t action) { return 0.125 * ((action + pad) % 9) - 0.5; }

GuestImage FormsImage(const FormsCase& c, ConstantSet constants) {
    tf::RaceFlowOptions options{.constants = constants, .race_flags = c.race_flags};
    for (uint32_t slot = 0; slot < c.cars.size(); ++slot)
        options.racers.push_back({.vehicle = VehicleOfSlot(slot),
                                  .car_entry = slot,
                                  .entry_flags = c.cars[slot].entry_flags,
                                  .vehicle_flags = c.cars[slot].vehicle_flags});
    GuestImage image = tf::MakeRaceFlowImage(options);
    for (uint32_t slot = 0; slot < c.cars.size(); ++slot) {
        const Car& car = c.cars[slot];
        const uint32_t player_bits = car.vehicle_flags & (kFirst | kSecond);
        image.Write<uint32_t>(race::CarEntry(slot) + rd::car_entry::kFlags, player_bits | (car.held ? kHeldRacer : 0));
        image.Write<uint32_t>(race::CarEntry(slot) + rd::car_entry::kWord3892, slot % 2);
        image.Write<uint8_t>(tf::Vehicle(VehicleOfSlot(slot)) + rf::vehicle::kStarted, 1);
    }
    if (c.count) tf::SetRacerCount(image, *c.count);
    // The stack the frames open on holds stale words, never 0, so that a
    // word one form writes and the other does not shows.
    for (uint32_t address = kEntryR1 - kStaleDepth; address < kEntryR1; address += 4)
        image.Write<uint32_t>(address, 0x5EED0001u | (address & 0xFFFEu));
    return image;
}

class Forms : public ::testing::TestWithParam<std::tuple<Driver, FormsCase, ConstantSet>> {};

TEST_P(Forms, TheNativeLeavesTheTranslatedWords) {
    const auto& [driver, c, constants] = GetParam();
    const GuestImage image = FormsImage(c, constants);
    FakeCallees fakes(image);
    tf::FakeAi ai(fakes);
    tf::FakePads pads(fakes, image, PadWord, PadFloat);
    for (uint32_t slot = 0; slot < c.cars.size(); ++slot) {
        if (!c.cars[slot].pad_unplugged) continue;
        const uint32_t pad = c.cars[slot].vehicle_flags & kFirst ? 0 : 1;
        pads.SetConnected(pad, false);
    }
    if (c.count_after_first) {
        // Slot 0's car is an AI car, driven once in each form.
        ai.OnDrive([&](uint8_t* base, const tf::FakeAi::Drive& drive) {
            if (drive.vehicle == VehicleOfSlot(0))
                guest::store_be<uint32_t>(base, tf::kRaceObject + rf::race_object::kRacerCount, *c.count_after_first);
        });
    }
    PPCContext ctx = DriverContext();
    ctx.r1 = kEntryR1;
    ctx.lr = race::kReturnAddress;
    // The module's and the queue's registers with garbage above their low words.
    ctx.r3 |= 0xFFFFFFFF00000000ull;
    ctx.r4 |= 0x8000000100000000ull;
    for (unsigned r = 14; r <= 31; ++r) ctx.gpr(r) = 0xC0DE000000000000ull | (r << 8);
    racer_controllers::testing::ForgetReportedVehicles();
    const auto outcome = test_support::RunTwoForms(
        image, ctx, [&](PPCContext& context, uint8_t* base) { Info(driver).translated(context, base); },
        [&](PPCContext& context, uint8_t* base) { RunNative(driver, context, base); }, DriverMask(driver));
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.r3, 1u);
    EXPECT_EQ(outcome.translated.r3, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, Forms,
    ::testing::Combine(::testing::Values(Driver::kAllByAi, Driver::kPlayersAndHeldAi, Driver::kPlayersAndAi,
                                         Driver::kPlayersAndAiNoPause),
                       ::testing::ValuesIn(kFormsCases),
                       ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
    [](const auto& info) {
        const std::string driver = Info(std::get<0>(info.param)).name;
        return driver.substr(driver.find("::") + 2) + "_" + std::get<1>(info.param).name +
               (std::get<2>(info.param) == ConstantSet::kPlausible ? "_Plausible" : "_Scrambled");
    });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace drivers_test
