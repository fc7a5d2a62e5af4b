// The player's pad in the boot world: one virtual SDL game controller in
// slot 0, read by the program's gamepad reader (its jobs run on the test's
// thread, as the UI thread would run them) and from there by the title's own
// input update, action mappers and pad read. The virtual controller is the
// one platform stand-in beneath the input layer.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "input/reader_fixture.h"
#include "input/virtual_pad.h"
#include "support/ring_driver.h"

namespace game_boot_test {

class BootPad {
public:
    static constexpr Sint16 kTriggerAtRest = -32768;  // as SDL's controller reports a released trigger
    static constexpr Sint16 kAxisMax = 32767;

    BootPad() {
        EXPECT_TRUE(SDL_InitSubSystem(SDL_INIT_JOYSTICK)) << SDL_GetError();
        pad_ = std::make_unique<input::testing_support::VirtualPad>();
        reader_.Start();
        Rest();
    }
    ~BootPad() {
        input::Gamepads_Stop();
        reader_.RunJobs();
        pad_.reset();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    BootPad(const BootPad&) = delete;
    BootPad& operator=(const BootPad&) = delete;

    // The sticks centred, the triggers and the buttons released.
    void Rest() {
        pad_->Move(SDL_CONTROLLER_AXIS_LEFTX, 0);
        pad_->Move(SDL_CONTROLLER_AXIS_LEFTY, 0);
        pad_->Move(SDL_CONTROLLER_AXIS_TRIGGERLEFT, kTriggerAtRest);
        pad_->Move(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kTriggerAtRest);
        pad_->Press(SDL_CONTROLLER_BUTTON_A, false);
        Pump();
    }

    // The driver's words as the pad gives them: the steering on the left
    // stick's x axis (the title reads its left and right halves, each as a
    // magnitude), the throttle on the right trigger (0 .. 32767 of its
    // travel), the confirm on the A button.
    void Hold(const test_support::ring_driver::Controls& controls, bool confirm) {
        pad_->Move(SDL_CONTROLLER_AXIS_LEFTX, Axis(controls.steer, -32768));
        pad_->Move(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, Axis(2 * controls.throttle + kTriggerAtRest, kTriggerAtRest));
        pad_->Press(SDL_CONTROLLER_BUTTON_A, confirm);
        Pump();
    }
    void Move(int axis, Sint16 value) {
        pad_->Move(axis, value);
        Pump();
    }
    void Press(int button, bool down) {
        pad_->Press(button, down);
        Pump();
    }

    // What the UI thread does between passes: SDL's events pumped, the
    // reader's posted jobs run.
    void Pump() {
        SDL_PumpEvents();
        reader_.RunJobs();
    }

private:
    static Sint16 Axis(int32_t value, int32_t least) {
        return static_cast<Sint16>(std::clamp<int32_t>(value, least, kAxisMax));
    }

    input::testing_support::ReaderFixture reader_;
    std::unique_ptr<input::testing_support::VirtualPad> pad_;
};

}  // namespace game_boot_test
