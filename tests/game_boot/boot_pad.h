// The player's pad in the boot world: one virtual SDL game controller in
// slot 0, read by the program's gamepad reader (its jobs run on the test's
// thread, as the UI thread would run them) and from there by the title's own
// input update, action mappers and pad read. The virtual controller is the
// one platform stand-in beneath the input layer.
#pragma once

#include <algorithm>
#include <cstdint>

#include "input/plugged_pad.h"
#include "support/ring_driver.h"

namespace game_boot_test {

class BootPad {
public:
    static constexpr Sint16 kTriggerAtRest = -32768;  // as SDL's controller reports a released trigger
    static constexpr Sint16 kAxisMax = 32767;

    BootPad() { Rest(); }

    // The sticks centred, the triggers and the buttons released.
    void Rest() {
        plugged_.Pad().Move(SDL_CONTROLLER_AXIS_LEFTX, 0);
        plugged_.Pad().Move(SDL_CONTROLLER_AXIS_LEFTY, 0);
        plugged_.Pad().Move(SDL_CONTROLLER_AXIS_TRIGGERLEFT, kTriggerAtRest);
        plugged_.Pad().Move(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kTriggerAtRest);
        plugged_.Pad().Press(SDL_CONTROLLER_BUTTON_A, false);
        Pump();
    }

    // The driver's words as the pad gives them: the steering on the left
    // stick's x axis (the title reads its left and right halves, each as a
    // magnitude), the throttle on the right trigger (0 .. 32767 of its
    // travel), the confirm on the A button.
    void Hold(const test_support::ring_driver::Controls& controls, bool confirm) {
        plugged_.Pad().Move(SDL_CONTROLLER_AXIS_LEFTX, Axis(controls.steer, -32768));
        plugged_.Pad().Move(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, Axis(2 * controls.throttle + kTriggerAtRest, kTriggerAtRest));
        plugged_.Pad().Press(SDL_CONTROLLER_BUTTON_A, confirm);
        Pump();
    }
    void Move(int axis, Sint16 value) {
        plugged_.Pad().Move(axis, value);
        Pump();
    }
    void Press(int button, bool down) {
        plugged_.Pad().Press(button, down);
        Pump();
    }

    void Pump() { plugged_.Pump(); }

private:
    static Sint16 Axis(int32_t value, int32_t least) {
        return static_cast<Sint16>(std::clamp<int32_t>(value, least, kAxisMax));
    }

    input::testing_support::PluggedPad plugged_;
};

}  // namespace game_boot_test
