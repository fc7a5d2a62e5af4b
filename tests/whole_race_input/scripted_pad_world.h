// The player's car driven by a scripted pad through the input layer: a
// virtual SDL game controller read by the real gamepad reader (its jobs run
// on the test's thread, as the UI thread would run them), the title's
// Input::Update override over a real input manager, the four action mappers
// made, bound and configured by the real ActionMappers::Init and updated by
// the real ActionMappers::Update, and the race flow's racing state
// (RaceFlow::OnState23) whose player update writes the player's car input,
// on the race flow's race image (the first player's car is vehicle 2). What stands in: the owner that hands out the manager
// (the application's component), the manager's registry, the AI driver's
// idle update (support's FakeAi) and operator new's arena.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "input/plugged_pad.h"
#include "kivo/memory.h"
#include "kivo/ppc_context.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/race_flow_image.h"
#include "support/scoped_switch.h"

namespace scripted_pad_test {

using test_support::GuestImage;

// The car input's fields as the vehicle step reads them.
struct CarInput {
    uint32_t bits;
    uint16_t throttle, brake;
    int16_t steering;
};

class ScriptedPadWorld {
public:
    // native: the natives of the input manager, the action mappers and the
    // racer controllers (native_input, native_action_mappers,
    // native_racer_controllers), else their translated forms.
    explicit ScriptedPadWorld(bool native = true);
    ~ScriptedPadWorld();

    input::testing_support::VirtualPad& Pad() { return pad_.Pad(); }
    // What the UI thread does between passes: SDL's events pumped, the
    // reader's posted jobs run.
    void Pump() { pad_.Pump(); }
    // One logic pass: the input update, the action mappers and the race
    // flow's racing state, which runs the player's control tick.
    void LogicPass();
    // One render-only pass: the input update and the action mappers only, as
    // frame pacing runs them between two logic passes.
    void RenderOnlyPass();

    // The player's car's speed (m/s), which the pad read asks of a braking car.
    void SetSpeed(float metres_per_second) const;

    CarInput Input() const;
    std::array<uint8_t, 20> CarInputBytes() const;
    uint32_t Manager() const;
    const GuestImage& Image() const { return image_; }

private:
    void RunInputAndMappers();

    // The reader over one virtual controller in slot 0, first up and last down.
    input::testing_support::PluggedPad pad_;
    test_support::ScopedSwitch heap_, input_, mappers_, racers_, by_tick_;
    GuestImage image_;
    std::unique_ptr<kivo::memory::Memory> memory_;
    test_support::FakeCallees fakes_;
    test_support::race_flow::FakeAi ai_;
};

}  // namespace scripted_pad_test
