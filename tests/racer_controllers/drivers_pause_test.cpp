// The pause permission as the pads meet it, in both forms with the real
// player update: an unplugged pad asks for the pause (messages 30 then 29
// for local player 1, 29 for player 0) only with permission, and its update
// answers 1 either way, so a second player after a first whose pad is
// unplugged posts nothing in that pass, unless a later update of the first
// player (a held racer's, which reads no pad) answered 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers_fixture.h"

namespace drivers_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tf = test_support::race_flow;
namespace rf = ::race_flow;

constexpr uint32_t kFirst = rf::vehicle::kFirstPlayer;
constexpr uint32_t kSecond = rf::vehicle::kSecondPlayer;

enum class Form { kTranslated, kNative };

// A player's car: its vehicle flags (pad n = player n) and whether its car
// entry holds the racer (flag 0x400: the input cleared, the pad not read,
// the update answering 0).
struct Seat {
    Seat(uint32_t vehicle_flags, bool held = false) : vehicle_flags(vehicle_flags), held(held) {}
    uint32_t vehicle_flags;
    bool held;
};

constexpr uint32_t kHeldRacer = 0x400;

struct PauseCase {
    const char* name;
    Driver driver;
    std::vector<Seat> seats;  // the players' cars in slot order
    std::vector<uint32_t> messages;
};

const PauseCase kPauseCases[] = {
    {"TheSecondAfterAFirstWhoPausedPostsNothing", Driver::kPlayersAndHeldAi, {kFirst, kSecond}, {29}},
    {"TheSecondBeforeTheFirstPostsItsOwnPause", Driver::kPlayersAndHeldAi, {kSecond, kFirst}, {30, 29, 29}},
    {"PlayersAndAiLikewise", Driver::kPlayersAndAi, {kFirst, kSecond}, {29}},
    {"OnlyTheFirstPlayersLastUpdateCounts", Driver::kPlayersAndHeldAi, {kFirst, {kFirst, true}, kSecond}, {29, 30, 29}},
    {"OnlyTheFirstPlayersLastUpdateCountsInPlayersAndAi", Driver::kPlayersAndAi, {kFirst, {kFirst, true}, kSecond},
     {29, 30, 29}},
    {"NoPausePostsNothingForEither", Driver::kPlayersAndAiNoPause, {kSecond, kFirst}, {}},
};

class UnpluggedPads : public ::testing::TestWithParam<std::tuple<PauseCase, Form>> {};

TEST_P(UnpluggedPads, PostThePauseOnlyWithPermission) {
    const auto& [c, form] = GetParam();
    std::vector<Racer> racers;
    for (uint32_t n = 0; n < c.seats.size(); ++n)
        racers.push_back({.vehicle = 2 + n, .car_entry = n, .vehicle_flags = c.seats[n].vehicle_flags});
    const GuestImage image = tf::MakeRaceFlowImage({.racers = racers});
    for (uint32_t n = 0; n < c.seats.size(); ++n)
        image.Write<uint32_t>(test_support::race::CarEntry(n) + ::race_data::car_entry::kFlags,
                              c.seats[n].vehicle_flags | (c.seats[n].held ? kHeldRacer : 0));
    FakeCallees fakes(image);
    tf::FakeAi ai(fakes);
    tf::FakePads pads(fakes, image, [](uint32_t, uint32_t, uint32_t) { return 0u; });
    pads.SetConnected(0, false);
    pads.SetConnected(1, false);
    PPCContext ctx = DriverContext();
    if (form == Form::kTranslated) {
        Info(c.driver).translated(ctx, image.base());
    } else {
        RunNative(c.driver, ctx, image.base());
    }
    std::vector<uint32_t> ids;
    for (const tf::Message& message : tf::Queued(image)) {
        ids.push_back(message.id);
        EXPECT_EQ(message.a, 0u);
        EXPECT_EQ(message.b, 0u);
    }
    EXPECT_EQ(ids, c.messages);
}

INSTANTIATE_TEST_SUITE_P(Drivers, UnpluggedPads,
                         ::testing::Combine(::testing::ValuesIn(kPauseCases),
                                            ::testing::Values(Form::kTranslated, Form::kNative)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Form::kNative ? "_Native" : "_Translated");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace drivers_test
