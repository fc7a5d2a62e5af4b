// One player driven by a scripted pad through the input layer: a script of
// presses over logic ticks (accelerate, steer, brake) on a virtual SDL game
// controller reaches the player's car input on the tick it is made, through
// the gamepad reader, the title's Input::Update, the input manager's pads and
// processors, the action mappers and the race flow's racing state; render-only
// passes between the ticks change no guest word, even while the pad moves.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "input/input_manager.h"
#include "input/pads.h"
#include "records/action_mapper.h"
#include "records/race_flow.h"
#include "support/differential.h"
#include "whole_race_input/scripted_pad_world.h"

namespace scripted_pad_test {
namespace {
namespace QEL_TEST_UNIT {

using input::testing_support::VirtualPad;

constexpr Sint16 kReleased = -32768;  // a trigger at rest, as SDL's controller reports it
constexpr Sint16 kFull = 32767;

// What the script does to the pad at the start of a tick.
struct Step {
    int tick;
    int axis;
    Sint16 value;
};

// What the car input holds after a tick's logic pass: each field's sign
// (the title's steering is positive to the left) and the pedal bits.
struct Want {
    int throttle, brake, steering;  // 0: zero, 1: above zero, -1: below zero
    uint32_t bits;                  // of kThrottleOn, kBraking and kReverse
};
constexpr uint32_t kThrottleOn = race_flow::input_bits::kThrottleOn;
constexpr uint32_t kBraking = race_flow::input_bits::kBraking;
constexpr uint32_t kReverse = race_flow::input_bits::kReverse;
constexpr uint32_t kPedalBits = kThrottleOn | kBraking | kReverse;

int Sign(int value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }

class ScriptedPad : public testing::Test {
protected:
    explicit ScriptedPad(bool native = true) : world_(native) {}
    void SetUp() override {
        world_.Pad().Move(SDL_CONTROLLER_AXIS_TRIGGERLEFT, kReleased);
        world_.Pad().Move(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kReleased);
        world_.Pump();
    }

    // Changes the pad and lets two render-only passes run: no guest word may
    // change. The pad is put back before the next logic pass.
    void RenderOnlyPassesWhileThePadMoves(int tick) {
        const GuestImage before = world_.Image().Clone();
        world_.Pad().Press(SDL_CONTROLLER_BUTTON_A, true);
        world_.Pad().Move(SDL_CONTROLLER_AXIS_LEFTY, kFull);
        world_.Pump();
        world_.RenderOnlyPass();
        world_.RenderOnlyPass();
        const std::vector<uint32_t> changed = test_support::ChangedAddresses(before, world_.Image(), 8);
        EXPECT_TRUE(changed.empty()) << "tick " << tick << ": a render-only pass wrote 0x" << std::hex
                                     << (changed.empty() ? 0 : changed.front());
        world_.Pad().Press(SDL_CONTROLLER_BUTTON_A, false);
        world_.Pad().Move(SDL_CONTROLLER_AXIS_LEFTY, 0);
        world_.Pump();
    }

    ScriptedPadWorld world_;
};

const std::vector<Step> kScript = {
    {2, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kFull},      // accelerate
    {4, SDL_CONTROLLER_AXIS_LEFTX, -32768},             // steer left
    {6, SDL_CONTROLLER_AXIS_LEFTX, kFull},              // steer right
    {7, SDL_CONTROLLER_AXIS_LEFTX, 0},                  // straight
    {8, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kReleased},   // off the throttle
    {8, SDL_CONTROLLER_AXIS_TRIGGERLEFT, kFull},        // brake
    {10, SDL_CONTROLLER_AXIS_TRIGGERLEFT, kReleased},
};

TEST_F(ScriptedPad, EachPressReachesTheCarOnItsTickAndRenderOnlyPassesChangeNothing) {
    const std::vector<Step>& script = kScript;
    const Want want[] = {
        {0, 0, 0, 0},           {0, 0, 0, 0},           {1, 0, 0, kThrottleOn},  {1, 0, 0, kThrottleOn},
        {1, 0, 1, kThrottleOn}, {1, 0, 1, kThrottleOn}, {1, 0, -1, kThrottleOn}, {1, 0, 0, kThrottleOn},
        {0, 1, 0, kBraking},    {0, 1, 0, kBraking},    {0, 0, 0, 0},            {0, 0, 0, 0},
    };
    world_.SetSpeed(30.0f);  // a moving car: the brake brakes
    for (int tick = 0; tick < static_cast<int>(std::size(want)); ++tick) {
        for (const Step& step : script)
            if (step.tick == tick) world_.Pad().Move(step.axis, step.value);
        world_.Pump();
        world_.LogicPass();
        const CarInput input = world_.Input();
        EXPECT_EQ(Sign(input.throttle), want[tick].throttle) << "tick " << tick << " throttle " << input.throttle;
        EXPECT_EQ(Sign(input.brake), want[tick].brake) << "tick " << tick << " brake " << input.brake;
        EXPECT_EQ(Sign(input.steering), want[tick].steering) << "tick " << tick << " steering " << input.steering;
        EXPECT_EQ(input.bits & kPedalBits, want[tick].bits) << "tick " << tick << " bits 0x" << std::hex << input.bits;
        RenderOnlyPassesWhileThePadMoves(tick);
    }
}

// The car inputs of the whole script, tick by tick, with the natives of the
// input manager, the action mappers and the racer controllers and with their
// translated forms.
struct Drive {
    std::vector<std::array<uint8_t, 20>> inputs;
    uint32_t mapper;  // player 0's, where the set-up put it
};

Drive DriveTheScript(bool native) {
    ScriptedPadWorld world(native);
    world.Pad().Move(SDL_CONTROLLER_AXIS_TRIGGERLEFT, kReleased);
    world.Pad().Move(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kReleased);
    world.SetSpeed(30.0f);
    std::vector<std::array<uint8_t, 20>> inputs;
    for (int tick = 0; tick < 12; ++tick) {
        for (const Step& step : kScript)
            if (step.tick == tick) world.Pad().Move(step.axis, step.value);
        world.Pump();
        world.LogicPass();
        inputs.push_back(world.CarInputBytes());
    }
    return {inputs, world.Image().Read<uint32_t>(action_mappers::kMapperTableWords)};
}

TEST(ScriptedPadForms, TheNativeAndTranslatedPathsGiveTheSameCarInputs) {
    const Drive native = DriveTheScript(true);
    const Drive translated = DriveTheScript(false);
    ASSERT_EQ(native.inputs.size(), translated.inputs.size());
    for (size_t tick = 0; tick < native.inputs.size(); ++tick)
        EXPECT_EQ(native.inputs[tick], translated.inputs[tick]) << "tick " << tick;
    EXPECT_NE(native.inputs[2], native.inputs[0]) << "the script moves the car";
    EXPECT_EQ(native.mapper, translated.mapper) << "both set-ups take the mappers from the one heap";
}

// A standing car's brake asks for reverse: the pad read turns a pressed brake
// into the reverse request below the title's speed word.
TEST_F(ScriptedPad, AStandingCarsBrakeAsksForReverse) {
    world_.SetSpeed(0.0f);
    world_.Pad().Move(SDL_CONTROLLER_AXIS_TRIGGERLEFT, kFull);
    world_.Pump();
    world_.LogicPass();
    EXPECT_EQ(world_.Input().bits & kPedalBits, kReverse);
    world_.SetSpeed(30.0f);
    world_.LogicPass();
    EXPECT_EQ(world_.Input().bits & kPedalBits, kBraking);
    EXPECT_GT(world_.Input().brake, 0);
}

// The press is read by the physical pad of the manager and summed into its
// logical pad on the logic pass it is made, and the mapper's raw action words
// follow; a render-only pass keeps the tick's values.
TEST_F(ScriptedPad, AFullTriggerIsOneInThePadsAndAFullRawWordInThePlayersMapper) {
    world_.Pad().Move(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kFull);
    world_.Pump();
    world_.LogicPass();
    const GuestImage& image = world_.Image();
    const uint32_t physical = input::ManagerPhysicalPad(world_.Manager(), 0);
    const uint32_t logical = input::ManagerLogicalPad(world_.Manager(), 0);
    EXPECT_EQ(image.Read<uint32_t>(physical + input::kPhysicalPadFlags) & 1u, 1u) << "connected";
    EXPECT_EQ(image.Read<float>(physical + input::kPhysicalPadValues + 4 * 6), 1.0f) << "the right trigger";
    EXPECT_EQ(image.Read<float>(logical + input::kLogicalPadValues + 4 * 6), 1.0f);
    EXPECT_EQ(image.Read<float>(input::ManagerLogicalPad(world_.Manager(), 4) + input::kLogicalPadValues + 4 * 6),
              1.0f)
        << "logical pad 4 sums the four";
    const uint32_t mapper = image.Read<uint32_t>(action_mappers::kMapperTableWords);
    EXPECT_EQ(image.Read<uint16_t>(mapper + action_mappers::kRawAnalog + 2 * (164 - 151)), 32767u)
        << "action 164, the right trigger";

    world_.Pad().Move(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kReleased);
    world_.Pump();
    world_.RenderOnlyPass();
    EXPECT_EQ(image.Read<float>(physical + input::kPhysicalPadValues + 4 * 6), 1.0f) << "kept until the next tick";
    world_.LogicPass();
    EXPECT_EQ(image.Read<float>(physical + input::kPhysicalPadValues + 4 * 6), 0.0f);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace scripted_pad_test
