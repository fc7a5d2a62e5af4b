// The seven-car race (race_world.h) with its player on a virtual controller:
// the real gamepad reader, the title's Input::Update over a real input
// manager and the real action mappers feed the race's player controller in
// place of the idle pads' fakes. A script of presses (throttle, steering,
// brake) made in the line-up, the countdown and the race reaches the
// player's car input on the logic tick it is made and not before, once the
// controller drives the car (from the countdown's second tick); the AI
// drivers' cars take the same inputs as in a race with the pad left alone;
// render-only passes change no guest byte; and the natives of the input
// layer and the racer controllers write what their translated forms write.
//
// The cars stand (their vehicles' masses are not numbers), so what is pinned
// is the input record the vehicle step reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "input/virtual_pad.h"
#include "qel_pch.h"
#include "race_world.h"
#include "records/message_tables.h"
#include "records/race_data.h"
#include "records/race_flow.h"
#include "records/race_tasks.h"
#include "support/differential.h"
#include "support/race_flow_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace whole_race_test;
namespace rd = race_data;
namespace ci = race_data::car_input;
namespace rt = race_tasks;
using Bytes = std::array<uint8_t, ci::kSize>;

constexpr Sint16 kReleased = -32768;  // a trigger at rest, as SDL's controller reports it
constexpr Sint16 kFull = 32767;
constexpr uint32_t kLineUp = 21, kCountdown = 22, kRacing = 23;
constexpr uint32_t kDrivenCars = 4;        // the vehicles the start hands out
constexpr uint32_t kRacingTicks = 16;      // logic ticks run in the race

// A change of the pad made at the start of the `tick`-th logic tick of a
// race rules state (from 0).
struct Step {
    uint32_t state, tick;
    int axis;
    Sint16 value;
};
const std::vector<Step> kScript = {
    {kLineUp, 3, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kFull},          // on the throttle in the line-up
    {kCountdown, 10, SDL_CONTROLLER_AXIS_LEFTX, -32768},            // steer left
    {kCountdown, 20, SDL_CONTROLLER_AXIS_LEFTX, kFull},             // steer right
    {kCountdown, 30, SDL_CONTROLLER_AXIS_LEFTX, 0},                 // straight
    {kCountdown, 40, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kReleased},  // off the throttle
    {kCountdown, 40, SDL_CONTROLLER_AXIS_TRIGGERLEFT, kFull},       // brake
    {kCountdown, 50, SDL_CONTROLLER_AXIS_TRIGGERLEFT, kReleased},
    {kRacing, 2, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kFull},          // accelerate in the race
    {kRacing, 5, SDL_CONTROLLER_AXIS_LEFTX, kFull},                 // steer right
    {kRacing, 8, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kReleased},
    {kRacing, 8, SDL_CONTROLLER_AXIS_TRIGGERLEFT, kFull},           // brake
    {kRacing, 11, SDL_CONTROLLER_AXIS_TRIGGERLEFT, kReleased},
    {kRacing, 11, SDL_CONTROLLER_AXIS_LEFTX, 0},
};
// The logic ticks after which two render-only passes run while the pad moves
// (button A and the left stick's vertical axis, neither bound to a control): one in each state.
constexpr std::array<std::array<uint32_t, 2>, 3> kRenderOnlyAt{{{kLineUp, 5}, {kCountdown, 15}, {kRacing, 6}}};

// The pad as the script holds it.
struct Held {
    Sint16 throttle = kReleased, brake = kReleased, steer = 0;
    void Apply(const Step& step) {
        if (step.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) throttle = step.value;
        if (step.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) brake = step.value;
        if (step.axis == SDL_CONTROLLER_AXIS_LEFTX) steer = step.value;
    }
};

// One logic tick as the race left it.
struct TickRecord {
    uint32_t state, tick_in_state;
    Held held;
    std::array<Bytes, kDrivenCars> inputs;  // vehicle 0 the player's
};

// The seven-car race, its pads the real input layer, started.
struct PadRace {
    PadRace(ConstantSet set, bool native) : race(set, 1), cars(SevenCars(set)) {
        SetUpRaceEntries(race, cars, set == ConstantSet::kScrambled ? kTopEntriesScratch : kEntriesScratch);
        race.LoadText();
        race.world_.ModelFades();
        pad = std::make_unique<RacePad>(race, native);
        AnswerTheScene(race, answered);
        pad->Pad().Move(SDL_CONTROLLER_AXIS_TRIGGERLEFT, kReleased);
        pad->Pad().Move(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kReleased);
        pad->Pump();
        race.world_.SetSetupOrigin(1);
        race.world_.Call(&sub_82151D20, {race.world_.mode()});
        race.world_.Deliver(4);
    }
    Bytes Input(uint32_t v) const {
        return test_support::race_flow::InputAt(race.world_.image_, race.W(rd::kCarInputTable + 4 * v));
    }
    uint32_t Rules() const { return race.world_.State(rt::kRaceRules); }

    // Logic ticks until kRacingTicks ticks of the race have run, the script's
    // steps made (when `scripted`) at their ticks, render-only passes run at
    // kRenderOnlyAt while the pad moves (when `render_only`); a record of
    // every tick from the line-up on.
    std::vector<TickRecord> Drive(bool scripted, bool render_only) {
        std::vector<TickRecord> records;
        Held held;
        uint32_t state = Rules(), in_state = 0;
        for (uint32_t t = 0; t < 600; ++t) {
            if (Rules() != state) state = Rules(), in_state = 0;
            if (state == kRacing && in_state == kRacingTicks) break;
            for (const Step& step : kScript) {
                if (!scripted || step.state != state || step.tick != in_state) continue;
                pad->Pad().Move(step.axis, step.value);
                held.Apply(step);
            }
            pad->Pump();
            pad->LogicPass();
            if (state >= kLineUp) {
                TickRecord record{state, in_state, held, {}};
                for (uint32_t v = 0; v < kDrivenCars; ++v) record.inputs[v] = Input(v);
                records.push_back(record);
            }
            for (const auto& at : kRenderOnlyAt)
                if (render_only && at[0] == state && at[1] == in_state) RenderOnlyPassesWhileThePadMoves();
            ++in_state;
        }
        return records;
    }

    void RenderOnlyPassesWhileThePadMoves() {
        const test_support::GuestImage before = race.world_.image_.Clone();
        pad->Pad().Press(SDL_CONTROLLER_BUTTON_A, true);
        pad->Pad().Move(SDL_CONTROLLER_AXIS_LEFTY, kFull);
        pad->Pump();
        pad->RenderOnlyPass();
        pad->RenderOnlyPass();
        // Only the delivery itself may write: the two draw messages in the
        // mode's queue (its ring and counters), and the calls' stack.
        namespace gm = game_core::game_messages;
        const uint32_t queue = race.world_.Messages();
        for (const uint32_t at : test_support::ChangedAddresses(before, race.world_.image_, 4096)) {
            const bool delivery = at - (queue + gm::kQueueRing) < gm::kQueueReadCounter + 4 - gm::kQueueRing;
            const bool stack = at - (test_support::kStackTop - 0x10000) < 0x10000;
            EXPECT_TRUE(delivery || stack) << "rules state " << Rules() << ": a render-only pass wrote 0x" << std::hex
                                           << at;
        }
        pad->Pad().Press(SDL_CONTROLLER_BUTTON_A, false);
        pad->Pad().Move(SDL_CONTROLLER_AXIS_LEFTY, 0);
        pad->Pump();
    }

    RaceStartWorld race;
    std::vector<PlannedCar> cars;
    std::vector<uint32_t> answered;
    std::unique_ptr<RacePad> pad;
};

uint16_t Word(const Bytes& b, uint32_t at) { return static_cast<uint16_t>(b[at] << 8 | b[at + 1]); }
uint32_t Bits(const Bytes& b) {
    return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
}
int Sign(int value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }

// The player's car input follows the pad on the tick of each press: the
// throttle word and its bit, the brake word (for a standing car without the
// throttle, the reverse request) and the steering word's sign
// (the title's steering is positive to the left). In the line-up the
// controller does not drive: the pedals and the steering stay 0 whatever
// the pad holds, and the throttle pressed there is taken on the
// countdown's first tick. The AI drivers' inputs are those
// of a race whose pad is left alone, tick for tick.
TEST(SevenCarsPad, EachPressReachesThePlayersCarOnItsTickAndTheAiCarsIgnoreThePad) {
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        std::vector<TickRecord> idle, scripted;
        {
            PadRace race(set, true);
            idle = race.Drive(false, false);
        }
        {
            PadRace race(set, true);
            scripted = race.Drive(true, true);
            EXPECT_EQ(race.Rules(), kRacing);
            EXPECT_FALSE(race.race.world_.ChangeAsked());
        }
        ASSERT_EQ(idle.size(), scripted.size());
        ASSERT_FALSE(scripted.empty());
        EXPECT_EQ(scripted.back().state, kRacing) << "the race was not reached";
        bool drove = false;
        for (size_t k = 0; k < scripted.size(); ++k) {
            const TickRecord& r = scripted[k];
            SCOPED_TRACE(testing::Message() << "state " << r.state << " tick " << r.tick_in_state);
            ASSERT_EQ(idle[k].state, r.state);
            for (uint32_t v = 1; v < kDrivenCars; ++v) EXPECT_EQ(r.inputs[v], idle[k].inputs[v]) << "AI car " << v;
            const Bytes& player = r.inputs[0];
            const bool driving = r.state >= kCountdown;
            drove = drove || driving;
            const bool throttle = driving && r.held.throttle == kFull;
            const bool brake = driving && r.held.brake == kFull;
            const int steering = driving ? -Sign(r.held.steer) : 0;
            EXPECT_EQ(Word(player, ci::kThrottle) != 0, throttle) << Word(player, ci::kThrottle);
            EXPECT_EQ((Bits(player) & race_flow::input_bits::kThrottleOn) != 0, throttle);
            // A standing car (slower than 1 m/s) takes the brake without the
            // throttle as a reverse request: the brake word 0, the reverse bit.
            const bool reverse = (Bits(player) & race_flow::input_bits::kReverse) != 0;
            EXPECT_EQ(Word(player, ci::kBrake) != 0 || reverse, brake) << Word(player, ci::kBrake);
            if (reverse) {
                EXPECT_EQ(Word(player, ci::kBrake), 0u);
                EXPECT_FALSE(throttle);
            }
            EXPECT_EQ(Sign(static_cast<int16_t>(Word(player, ci::kSteering))), steering);
            if (driving && r.held.throttle == kFull) {
                EXPECT_EQ(Word(player, ci::kThrottle), 0x7FFFu);
            }
        }
        EXPECT_TRUE(drove);
    }
}

// The natives of the input manager, the action mappers and the racer
// controllers against their translated forms: the same car inputs on every
// tick and the same guest memory at the end of the script. Not compared:
// the guest stack below the calls (the natives keep their frames on the
// host), the two bytes each AI car's input carries from the AI driver's
// record on that stack (+18 and +19, which the title never writes), and the
// bytes in which two runs of the natives already differ.
TEST(SevenCarsPad, TheNativeAndTranslatedFormsGiveTheSameInputsAndMemory) {
    struct Run {
        std::vector<TickRecord> ticks;
        test_support::GuestImage image;
        std::array<uint32_t, kDrivenCars> inputs;  // where each car's input lies
    };
    const auto run = [](ConstantSet set, bool native) {
        PadRace race(set, native);
        std::vector<TickRecord> ticks = race.Drive(true, false);
        std::array<uint32_t, kDrivenCars> inputs{};
        for (uint32_t v = 0; v < kDrivenCars; ++v) inputs[v] = race.race.W(rd::kCarInputTable + 4 * v);
        return Run{std::move(ticks), race.race.world_.image_.Clone(), inputs};
    };
    const auto same_outside = [](const Bytes& a, const Bytes& b, size_t from) {
        return std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(from), b.begin());
    };
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        const Run native = run(set, true), again = run(set, true), translated = run(set, false);
        ASSERT_EQ(native.ticks.size(), translated.ticks.size());
        for (size_t k = 0; k < native.ticks.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "state " << native.ticks[k].state << " tick "
                                            << native.ticks[k].tick_in_state);
            EXPECT_EQ(native.ticks[k].inputs[0], translated.ticks[k].inputs[0]) << "the player's car";
            for (uint32_t v = 1; v < kDrivenCars; ++v)
                EXPECT_TRUE(same_outside(native.ticks[k].inputs[v], translated.ticks[k].inputs[v], ci::kClearedBytes))
                    << "AI car " << v;
        }
        const std::vector<uint32_t> unsteady = test_support::ChangedAddresses(native.image, again.image, 4096);
        for (const uint32_t at : test_support::ChangedAddresses(native.image, translated.image, 4096)) {
            const bool stack = at - (test_support::kStackTop - 0x10000) < 0x10000;
            bool carried = false;
            for (uint32_t v = 1; v < kDrivenCars; ++v)
                carried = carried || at - (native.inputs[v] + ci::kClearedBytes) < ci::kSize - ci::kClearedBytes;
            const bool differs_anyway = std::find(unsteady.begin(), unsteady.end(), at) != unsteady.end();
            EXPECT_TRUE(stack || carried || differs_anyway) << "the forms differ at 0x" << std::hex << at;
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
