// The race flow's state machine driven through the title's message pump:
// every exit of the table (a message moves the module to its next state),
// with the control of the state it reaches then run by the tick, under
// either form of the handlers; the messages that do nothing; state 32's
// return to 3; and the end, message 50 in state 37, which destroys the car
// inputs.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "flow_fixture.h"
#include "flow_table.h"
#include "racer_controllers/flags.h"
#include "records/race_data.h"

namespace flow_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ci = ::race_data::car_input;
using test_support::ScopedSwitch;
using test_support::race_flow::Racer;

// Two players and two AI drivers, one racing and one held: the first
// player's entry is marked racing so that a control by entry flags tells it
// from one that holds every car.
const std::vector<Racer> kRacers = {
    {.vehicle = 0, .car_entry = 0, .entry_flags = 0x10, .vehicle_flags = 0x1},
    {.vehicle = 1, .car_entry = 1, .entry_flags = 0x10},
    {.vehicle = 2, .car_entry = 2, .entry_flags = 0, .vehicle_flags = 0x80},
    {.vehicle = 3, .car_entry = 3, .entry_flags = 0x4010},
};

// What a tick does in a state (a front-end race, set-up origin 1, on a
// stage of type 0: a held start): the AI drives it asks for in slot order
// as (vehicle, hold), whether it reads the pads, and whether it clears every
// car input.
using Drives = std::vector<std::pair<uint32_t, uint32_t>>;
struct Control {
    Drives drives;
    bool reads_pads = false;
    bool clears = false;
};

const Drives kAllHeld = {{0, 1}, {1, 1}, {2, 1}, {3, 1}};

Control ControlIn(uint32_t state) {
    switch (state) {
        case 5: case 8: case 11: case 17: case 20: case 30:
            return {kAllHeld};
        case 7:  // players by pad, AI cars held
            return {{{1, 1}, {3, 1}}, true};
        case 14:  // every car by its entry flags
            return {{{0, 0}, {1, 0}, {2, 1}, {3, 1}}};
        case 16:  // a held start: every car held
            return {kAllHeld};
        case 22:  // a held start: every car held, the players' pads laid over
            return {kAllHeld, true};
        case 23:  // players by pad, AI cars by their entry flags
            return {{{1, 0}, {3, 1}}, true};
        case 32:
            return {{}, false, true};
        case 34:  // the first player's car races, every other is held
            return {{{0, 0}, {1, 1}, {2, 1}, {3, 1}}};
        default:  // 3, 24, 25, 35 and 37: no control
            return {};
    }
}

Drives DrivesSince(const FlowRace& race, size_t from) {
    Drives drives;
    const auto& all = race.ai.Drives();
    for (size_t i = from; i < all.size(); ++i) drives.emplace_back(all[i].vehicle, all[i].hold);
    return drives;
}

// Runs one tick and checks it did what the state's control does.
void ExpectControl(FlowRace& race, uint32_t state) {
    const Control control = ControlIn(state);
    const size_t drives_before = race.ai.Drives().size();
    const auto inputs_before = race.Inputs();
    race.pads.ClearReads();
    race.Tick();
    EXPECT_EQ(DrivesSince(race, drives_before), control.drives);
    EXPECT_EQ(!race.pads.Reads().empty(), control.reads_pads);
    const auto inputs = race.Inputs();
    if (control.clears) {
        for (uint32_t k = 0; k < inputs.size(); ++k) {
            for (uint32_t b = 0; b < ci::kClearedBytes; ++b) EXPECT_EQ(inputs[k][b], 0) << "slot " << k << " +" << b;
            EXPECT_EQ(inputs[k][18], inputs_before[k][18]) << "slot " << k;
            EXPECT_EQ(inputs[k][19], inputs_before[k][19]) << "slot " << k;
        }
    } else if (control.drives.empty() && !control.reads_pads) {
        EXPECT_EQ(inputs, inputs_before) << "no control runs in state " << state;
    }
}

// Gives every car input a pattern of its own, so that a write shows.
void MarkInputs(FlowRace& race) {
    for (uint32_t k = 0; k < ci::kTableSlots; ++k)
        for (uint32_t b = 0; b < ci::kSize; ++b)
            race.image.Write<uint8_t>(race.InputRecord(k) + b, static_cast<uint8_t>(0x31 + 16 * k + b));
}

TEST(FlowBuild, TheFirstTickCreatesTheCarInputsAndMovesToState3) {
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        ScopedSwitch flag(FLAGS_native_racer_controllers_storage_(), native);
        FlowRace race({.racers = kRacers});
        EXPECT_EQ(race.State(), 3u);
        ASSERT_EQ(race.arena.Allocations().size(), ci::kTableSlots);
        for (uint32_t k = 0; k < ci::kTableSlots; ++k) {
            EXPECT_EQ(race.InputRecord(k), race.arena.Allocations()[k].address) << "slot " << k;
            EXPECT_EQ(race.arena.Allocations()[k].size, ci::kSize);
        }
        EXPECT_TRUE(race.ai.Drives().empty()) << "state 1's tick drives no car";
    }
}

// One exit of the table: the module in `state`, message `message` moves it
// to `next`, and the next tick runs the control of `next`.
struct Exit {
    uint32_t state, message, next;
};

std::vector<Exit> Exits() {
    std::vector<Exit> exits;
    for (const Row& row : kTable)
        if (row.message != 0) exits.push_back({row.state, row.message, row.next_state});
    return exits;
}

class TableExits : public testing::TestWithParam<Exit> {};

TEST_P(TableExits, MoveTheModuleAndTheNextTickRunsThatStatesControl) {
    const Exit& exit = GetParam();
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        ScopedSwitch flag(FLAGS_native_racer_controllers_storage_(), native);
        FlowRace race({.racers = kRacers});
        MarkInputs(race);
        SetModuleState(race.image, exit.state);
        race.Send(exit.message);
        ASSERT_EQ(race.State(), exit.next);
        if (exit.next == 35) {
            // The end: the car inputs are gone, and nothing ticks any more.
            const size_t drives = race.ai.Drives().size();
            race.Tick();
            EXPECT_EQ(race.State(), 35u);
            EXPECT_EQ(race.ai.Drives().size(), drives);
            continue;
        }
        ExpectControl(race, exit.next);
        EXPECT_EQ(race.State(), exit.next == 32 ? 3u : exit.next);
    }
}

INSTANTIATE_TEST_SUITE_P(Flow, TableExits, testing::ValuesIn(Exits()), [](const auto& info) {
    const Exit& e = info.param;
    return "State" + std::to_string(e.state) + "Message" + std::to_string(e.message) + "GoesTo" +
           std::to_string(e.next);
});

// Message 50 ends the module only in state 37; elsewhere it finds no entry.
class Message50 : public testing::TestWithParam<uint32_t> {};

TEST_P(Message50, OutsideState37DoesNothing) {
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        ScopedSwitch flag(FLAGS_native_racer_controllers_storage_(), native);
        FlowRace race({.racers = kRacers});
        MarkInputs(race);
        SetModuleState(race.image, GetParam());
        const auto inputs = race.Inputs();
        race.Send(50);
        EXPECT_EQ(race.State(), GetParam());
        EXPECT_TRUE(race.arena.Frees().empty());
        EXPECT_TRUE(race.ai.Drives().empty());
        EXPECT_EQ(race.Inputs(), inputs);
    }
}

std::vector<uint32_t> StatesBut37() {
    std::vector<uint32_t> states;
    for (const uint32_t s : kStates)
        if (s != 37) states.push_back(s);
    return states;
}

INSTANTIATE_TEST_SUITE_P(Flow, Message50, testing::ValuesIn(StatesBut37()),
                         [](const auto& info) { return "InState" + std::to_string(info.param); });

class FlowEnds : public testing::TestWithParam<bool> {
protected:
    FlowEnds() : flag_(FLAGS_native_racer_controllers_storage_(), GetParam()), race_({.racers = kRacers}) {}
    ScopedSwitch flag_;
    FlowRace race_;
};

TEST_P(FlowEnds, Message49InState3DoesNothing) {
    MarkInputs(race_);
    const auto inputs = race_.Inputs();
    race_.Send(49);
    EXPECT_EQ(race_.State(), 3u);
    race_.Tick();
    EXPECT_EQ(race_.State(), 3u);
    EXPECT_TRUE(race_.ai.Drives().empty());
    EXPECT_EQ(race_.Inputs(), inputs);
}

TEST_P(FlowEnds, State32ClearsTheCarInputsAndReturnsTo3WhereNoControlRuns) {
    MarkInputs(race_);
    SetModuleState(race_.image, 32);
    ExpectControl(race_, 32);
    EXPECT_EQ(race_.State(), 3u);
    MarkInputs(race_);
    ExpectControl(race_, 3);
    EXPECT_EQ(race_.State(), 3u);
}

TEST_P(FlowEnds, Message50InState37DestroysTheCarInputsSlotBySlot) {
    SetModuleState(race_.image, 37);
    race_.Tick();  // the empty function
    EXPECT_TRUE(race_.arena.Frees().empty());
    race_.Send(50);
    EXPECT_EQ(race_.State(), 35u);
    std::vector<uint32_t> created;
    for (const auto& allocation : race_.arena.Allocations()) created.push_back(allocation.address);
    EXPECT_EQ(race_.arena.Frees(), created);
}

// A race from the start: the pause toggles, the race to the replay and the
// replay's end, message by message through one module.
TEST_P(FlowEnds, ARaceRunsFromTheStartToItsEnd) {
    const std::pair<uint32_t, uint32_t> steps[] = {
        {5, 5}, {0, 5}, {7, 7}, {0, 7}, {29, 24}, {0, 24}, {29, 7}, {49, 37}, {0, 37}, {50, 35}, {0, 35},
    };
    for (const auto& [message, state] : steps) {
        race_.Send(message);
        EXPECT_EQ(race_.State(), state) << "after message " << message;
    }
    EXPECT_EQ(race_.arena.Frees().size(), ci::kTableSlots);
}

INSTANTIATE_TEST_SUITE_P(Flow, FlowEnds, testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Native" : "Translated"); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace flow_test
