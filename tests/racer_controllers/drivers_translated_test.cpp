// The translated racer-group drivers against recording fakes of their
// callees: which callee each racer goes to with which arguments, the pause
// permission of the player drivers, the racer count asked again after every
// racer, and the frame the callees run on.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "drivers_fixture.h"

namespace drivers_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tf = test_support::race_flow;
namespace mo = ::race_flow::module;

// A car may carry both player bits. The cases expect such a car to go to its callee as the first
// player's, with kFirstNumber, under the pad overlay and the player update alike.
constexpr uint32_t kFirst = ::race_flow::vehicle::kFirstPlayer;
constexpr uint32_t kSecond = ::race_flow::vehicle::kSecondPlayer;
// Three hold rules meet in the cases below. kAllByAiRacing and kPlayersAndAi release an AI car
// only with kRacing set and kHeld clear; kPlayersAndAiNoPause holds by kHeld alone, so entry flags
// of 0 give hold 1 in the former and 0 in the latter; kAllByAi and kPlayersAndHeldAi hold AI cars
// whatever the flags.
constexpr uint32_t kRacing = ::race_flow::racer_entry::kRacing;
constexpr uint32_t kHeld = ::race_flow::racer_entry::kHeld;
// The module's local player numbers, told apart from slot and vehicle numbers.
constexpr uint32_t kFirstNumber = 0x21;
constexpr uint32_t kSecondNumber = 0x32;
constexpr uint32_t kQueue = tf::kQueue;

// What one run leaves behind: the calls in the order they were made, and the register contexts on
// both sides of the driver, so that a test can check both the arguments passed on and what the
// driver restored.
struct DriverRun {
    GuestImage image;
    std::vector<CalleeCall> calls;
    PPCContext before;
    PPCContext after;
};

// Runs the translated driver on the race of `options` with the callees faked.
DriverRun RunTranslated(Driver driver, const tf::RaceFlowOptions& options,
                  const std::function<void(RecordedCallees&, const GuestImage&)>& setup = {}) {
    DriverRun run{tf::MakeRaceFlowImage(options), {}, DriverContext(), {}};
    // Written after the image is built and before the driver runs, so these numbers replace
    // whatever the image builder put there and are the ones the expected calls name.
    run.image.Write<uint32_t>(tf::kModule + mo::kFirstPlayer, kFirstNumber);
    run.image.Write<uint32_t>(tf::kModule + mo::kSecondPlayer, kSecondNumber);
    FakeCallees fakes(run.image);
    RecordedCallees callees(fakes);
    // The setup hook comes after the recorder is in place and before the driver starts, so it can
    // change both the fakes' answers and the guest memory. The references it receives are to
    // locals of this function: a callback it stores may use them during the run, not later.
    if (setup) setup(callees, run.image);
    // The registers the driver keeps for its caller hold values it must put back.
    for (unsigned r = 14; r <= 31; ++r) run.before.gpr(r) = 0xC0DE000000000000ull | (r << 8) | r;
    // The driver works on a copy, which keeps `before` as the reference. The pattern differs per
    // register (r14 holds 0xC0DE000000000E0E, r31 0xC0DE000000001F1F), so a swapped restore shows,
    // and its upper half is set, so a restore of only the low 32 bits shows too.
    run.after = run.before;
    Info(driver).translated(run.after, run.image.base());
    run.calls = callees.calls;
    return run;
}

// Who drives each car and with what.
struct DriveCase {
    const char* name;
    Driver driver;
    // In slot order, which is also the order of the expected calls: one call per racer, none
    // skipped or merged.
    std::vector<Racer> racers;
    std::vector<CalleeCall> calls;
};

// In the expected calls, the second argument of AiCall is the hold flag, PadCall takes queue,
// vehicle and player number, and PlayerCall takes car entry, vehicle, player number, queue and
// pause permission. The cases give car entry and vehicle different values where both are passed,
// such as entry 4 with vehicle 1, so an exchange of the two fails.
std::vector<DriveCase> DriveCases() {
    return {
        {"AllByAiLaysThePadOverEachPlayersCarWithItsPlayerNumber",
         Driver::kAllByAi,
         {{.vehicle = 3, .car_entry = 0, .entry_flags = kRacing},
          {.vehicle = 1, .car_entry = 1, .vehicle_flags = kFirst},
          {.vehicle = 5, .car_entry = 2, .vehicle_flags = kSecond},
          {.vehicle = 2, .car_entry = 3, .vehicle_flags = kFirst | kSecond}},
         {AiCall(3, 1), PadCall(kQueue, 1, kFirstNumber), PadCall(kQueue, 5, kSecondNumber),
          PadCall(kQueue, 2, kFirstNumber)}},
        {"AllByAiHoldsEveryAiCarWhateverItsEntryFlags",
         Driver::kAllByAi,
         {{.vehicle = 0, .entry_flags = kRacing}, {.vehicle = 6, .car_entry = 1, .entry_flags = kHeld}},
         {AiCall(0, 1), AiCall(6, 1)}},
        {"AllByAiRacingTreatsPlayersAsAiAndHoldsByEntryFlags",
         Driver::kAllByAiRacing,
         {{.vehicle = 1, .entry_flags = kRacing, .vehicle_flags = kFirst},
          {.vehicle = 3, .car_entry = 1, .entry_flags = kRacing | kHeld},
          {.vehicle = 5, .car_entry = 2, .entry_flags = 0, .vehicle_flags = kSecond},
          {.vehicle = 4, .car_entry = 3, .entry_flags = kHeld}},
         {AiCall(1, 0), AiCall(3, 1), AiCall(5, 1), AiCall(4, 1)}},
        {"AllByAiRacingHandsTheWholeVehicleWordOn",
         Driver::kAllByAiRacing,
         {{.vehicle = 0x00010102u, .entry_flags = kRacing | 0x20}},
         {AiCall(0x00010102u, 0)}},
        {"PlayersAndHeldAiHoldsAiCarsAndUpdatesPlayersWithTheirCarEntries",
         Driver::kPlayersAndHeldAi,
         {{.vehicle = 3, .car_entry = 0, .entry_flags = kRacing},
          {.vehicle = 1, .car_entry = 4, .vehicle_flags = kFirst},
          {.vehicle = 5, .car_entry = 6, .vehicle_flags = kSecond}},
         {AiCall(3, 1), PlayerCall(4, 1, kFirstNumber, kQueue, 1), PlayerCall(6, 5, kSecondNumber, kQueue, 1)}},
        {"PlayersAndAiHoldsAiCarsByEntryFlags",
         Driver::kPlayersAndAi,
         {{.vehicle = 0, .entry_flags = 0},
          {.vehicle = 1, .car_entry = 1, .entry_flags = kRacing},
          {.vehicle = 2, .car_entry = 2, .entry_flags = kHeld},
          {.vehicle = 3, .car_entry = 3, .entry_flags = kRacing | kHeld},
          {.vehicle = 4, .car_entry = 4, .entry_flags = ~(kRacing | kHeld)}},
         {AiCall(0, 1), AiCall(1, 0), AiCall(2, 1), AiCall(3, 1), AiCall(4, 1)}},
        {"PlayersAndAiCountsACarWithBothBitsAsTheFirstPlayers",
         Driver::kPlayersAndAi,
         {{.vehicle = 2, .car_entry = 5, .vehicle_flags = kFirst | kSecond | 0x4}},
         {PlayerCall(5, 2, kFirstNumber, kQueue, 1)}},
        {"PlayersAndAiNoPauseHoldsAiCarsOnlyByTheHeldFlag",
         Driver::kPlayersAndAiNoPause,
         {{.vehicle = 0, .entry_flags = 0},
          {.vehicle = 1, .car_entry = 1, .entry_flags = kRacing},
          {.vehicle = 2, .car_entry = 2, .entry_flags = kHeld},
          {.vehicle = 3, .car_entry = 3, .entry_flags = kRacing | kHeld}},
         {AiCall(0, 0), AiCall(1, 0), AiCall(2, 1), AiCall(3, 1)}},
        {"PlayersAndAiNoPauseGivesNeitherPlayerThePause",
         Driver::kPlayersAndAiNoPause,
         {{.vehicle = 5, .car_entry = 2, .vehicle_flags = kSecond},
          {.vehicle = 1, .car_entry = 3, .vehicle_flags = kFirst}},
         {PlayerCall(2, 5, kSecondNumber, kQueue, 0), PlayerCall(3, 1, kFirstNumber, kQueue, 0)}},
    };
}

class EachCar : public ::testing::TestWithParam<DriveCase> {};

// Beyond the calls themselves, this checks the calling convention. A callee must be entered with
// r1 exactly one driver frame below the caller's, since the callees' own frames are laid out from
// there; the cast is needed because guest addresses are the low 32 bits of the register.
TEST_P(EachCar, GoesToItsCalleeOnTheDriversFrame) {
    const DriveCase& c = GetParam();
    DriverRun run = RunTranslated(c.driver, {.racers = c.racers});
    EXPECT_EQ(run.calls, c.calls);
    for (const CalleeCall& call : run.calls)
        EXPECT_EQ(call.r1, static_cast<uint32_t>(run.before.r1) - Info(c.driver).frame) << call;
    // The driver's own answer is 1 whatever its callees returned, and its caller gets r1 and r14
    // to r31 back with all 64 bits intact.
    EXPECT_EQ(run.after.r3, 1u);
    EXPECT_EQ(run.after.r1, run.before.r1);
    for (unsigned r = 14; r <= 31; ++r) EXPECT_EQ(run.after.gpr(r), run.before.gpr(r)) << "r" << r;
}

INSTANTIATE_TEST_SUITE_P(Drivers, EachCar, ::testing::ValuesIn(DriveCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The pause permission of the player drivers: the first player always, the
// second unless the last first-player update of the pass asked for a pause.
enum class Seat { kFirst, kSecond };

// The three vectors run in parallel: element k belongs to the k-th player car and its update, so
// they must have equal lengths.
struct PauseCase {
    std::string name;
    Driver driver;
    std::vector<Seat> seats;             // the players' cars in slot order
    // Full 64-bit register values, because the cases need a result whose low word is zero while
    // its upper word is not.
    std::vector<uint64_t> results;       // what each player update answers
    std::vector<uint32_t> permissions;   // what each was given
};

// Seven shapes for each of the two drivers that grant a pause, plus one case for the driver that
// never does, make 15. For results {1, 0, 0} over first, first, second, the second update of the
// first player replaces the 1 with 0, so the second player gets permission 1. Only the low 32 bits
// decide: 0x80000000 withholds the permission, 0xFFFFFFFF00000000 does not.
std::vector<PauseCase> PauseCases() {
    std::vector<PauseCase> cases;
    struct Shape {
        const char* name;
        std::vector<Seat> seats;
        std::vector<uint64_t> results;
        std::vector<uint32_t> permissions;
    };
    const std::vector<Shape> shapes = {
        {"ASecondPlayerInAnEarlierSlotThanTheFirstMayPause", {Seat::kSecond, Seat::kFirst}, {0, 1}, {1, 1}},
        {"ASecondPlayerAfterAFirstWhoPausedMayNot", {Seat::kFirst, Seat::kSecond}, {1, 0}, {1, 0}},
        {"ASecondPlayerAfterAFirstWhoDidNotPauseMay", {Seat::kFirst, Seat::kSecond}, {0, 0}, {1, 1}},
        {"OnlyTheLastFirstPlayerUpdateCounts", {Seat::kFirst, Seat::kFirst, Seat::kSecond}, {1, 0, 0}, {1, 1, 1}},
        {"ASecondPlayersOwnPauseDoesNotStopTheNextSecond", {Seat::kSecond, Seat::kSecond}, {1, 0}, {1, 1}},
        {"AnyNonZeroResultOfTheFirstCountsAsAPause", {Seat::kFirst, Seat::kSecond}, {0x80000000u, 0}, {1, 0}},
        {"AResultWithOnlyUpperBitsCountsAsNone", {Seat::kFirst, Seat::kSecond}, {0xFFFFFFFF00000000ull, 0}, {1, 1}},
    };
    // The prefix keeps the names distinct when both drivers share a shape, as GoogleTest requires
    // unique names within a suite.
    for (const auto& [driver, prefix] : {std::pair{Driver::kPlayersAndHeldAi, "HeldAi"},
                                         std::pair{Driver::kPlayersAndAi, "PlayersAndAi"}}) {
        for (const Shape& shape : shapes) {
            cases.push_back({std::string(prefix) + "_" + shape.name, driver, shape.seats, shape.results,
                             shape.permissions});
        }
    }
    cases.push_back({"NoPause_NeitherPlayerMayPauseWhateverTheFirstAnswers", Driver::kPlayersAndAiNoPause,
                     {Seat::kFirst, Seat::kSecond, Seat::kFirst}, {1, 0, 0}, {0, 0, 0}});
    return cases;
}

class PausePermission : public ::testing::TestWithParam<PauseCase> {};

TEST_P(PausePermission, FollowsTheFirstPlayersLastUpdate) {
    const PauseCase& c = GetParam();
    std::vector<Racer> racers;
    for (uint32_t n = 0; n < c.seats.size(); ++n)
        racers.push_back({.vehicle = n, .car_entry = n, .vehicle_flags = c.seats[n] == Seat::kFirst ? kFirst : kSecond});
    // The answers are set before the driver starts, since the permission of a later car depends on
    // what an earlier update returned.
    const DriverRun run = RunTranslated(c.driver, {.racers = racers},
                                  [&](RecordedCallees& callees, const GuestImage&) { callees.update_results = c.results; });
    // Fatal, like the callee check in the loop: the indexing below needs equal sizes, and the
    // fifth argument is the permission only in a player update.
    ASSERT_EQ(run.calls.size(), c.permissions.size());
    for (size_t k = 0; k < run.calls.size(); ++k) {
        ASSERT_EQ(run.calls[k].callee, kPlayerUpdate);
        EXPECT_EQ(run.calls[k].args[4], c.permissions[k]) << "player update " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, PausePermission, ::testing::ValuesIn(PauseCases()),
                         [](const auto& info) { return info.param.name; });

// The racer count, asked before the first racer and after every racer.
struct CountCase {
    const char* name;
    uint32_t count;
    // Empty leaves the count alone for the whole run.
    std::optional<uint32_t> count_after_first;  // what the first callee leaves
    size_t racers_driven;
};

// The count is taken as signed, so 0xFFFFFFFF is -1 and drives nobody. Raised from 1 to 3 during
// the first call, it gives three racers; lowered from 5 to 1, it ends the loop after one, because
// slot 1 is no longer below the count.
const CountCase kCountCases[] = {
    {"NoRacersRunsNothing", 0, {}, 0},
    {"ANegativeCountRunsNothing", 0xFFFFFFFFu, {}, 0},
    {"TheSignBitAloneIsNegative", 0x80000000u, {}, 0},
    {"OneRacer", 1, {}, 1},
    {"SevenRacers", 7, {}, 7},
    {"ACountRaisedByTheFirstCalleeIsHonoured", 1, 3, 3},
    {"ACountLoweredByTheFirstCalleeEndsTheLoop", 5, 1, 1},
};

class RacerCount : public ::testing::TestWithParam<std::tuple<Driver, CountCase>> {};

TEST_P(RacerCount, IsAskedAgainAfterEveryRacer) {
    const auto& [driver, c] = GetParam();
    std::vector<Racer> racers;
    // Seven racers are laid out whatever the case's count, so a raised count finds valid entries.
    // None has a player bit, so all of them go to the AI callee, whose first argument is the
    // vehicle, here equal to the slot.
    for (uint32_t n = 0; n < 7; ++n) racers.push_back({.vehicle = n, .car_entry = n, .entry_flags = kRacing});
    const DriverRun run = RunTranslated(driver, {.racers = racers}, [&](RecordedCallees& callees, const GuestImage& image) {
        // Replaces the count that the image took from the seven racers.
        tf::SetRacerCount(image, c.count);
        // The hook runs after each callee, and the size test confines the change to the first.
        // `next` is copied into the closure, while the recorder and image are captured by
        // reference and outlive the driver's run.
        callees.after_each = [&callees, &image, next = c.count_after_first](uint8_t*) {
            if (next && callees.calls.size() == 1) tf::SetRacerCount(image, *next);
        };
    });
    ASSERT_EQ(run.calls.size(), c.racers_driven);
    for (size_t k = 0; k < run.calls.size(); ++k) EXPECT_EQ(run.calls[k].args[0], k) << "racer " << k;
    // Holds for the cases that drive nobody as well.
    EXPECT_EQ(run.after.r3, 1u);
}

INSTANTIATE_TEST_SUITE_P(Drivers, RacerCount,
                         ::testing::Combine(::testing::Values(Driver::kAllByAi, Driver::kAllByAiRacing,
                                                              Driver::kPlayersAndHeldAi, Driver::kPlayersAndAi,
                                                              Driver::kPlayersAndAiNoPause),
                                            ::testing::ValuesIn(kCountCases)),
                         [](const auto& info) {
                             // Skips the "RaceFlow::" qualifier by advancing the pointer, because
                             // colons are not allowed in a test name. This relies on the driver
                             // names starting with that prefix.
                             const char* driver = Info(std::get<0>(info.param)).name + std::string("RaceFlow::").size();
                             return std::string(driver) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace drivers_test
