// One virtual game controller plugged into slot 0 and the gamepad reader
// started over it, its posted jobs run by the test as the UI thread would
// run them; unplugged and the joystick subsystem shut at the end.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "input/reader_fixture.h"
#include "input/virtual_pad.h"

namespace input::testing_support {

class PluggedPad {
public:
    PluggedPad() {
        EXPECT_TRUE(SDL_InitSubSystem(SDL_INIT_JOYSTICK)) << SDL_GetError();
        pad_ = std::make_unique<VirtualPad>();
        reader_.Start();
        Pump();
    }
    ~PluggedPad() {
        Gamepads_Stop();
        reader_.RunJobs();
        pad_.reset();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    PluggedPad(const PluggedPad&) = delete;
    PluggedPad& operator=(const PluggedPad&) = delete;

    VirtualPad& Pad() { return *pad_; }

    // What the UI thread does between passes: SDL's events pumped, the
    // reader's posted jobs run.
    void Pump() {
        SDL_PumpEvents();
        reader_.RunJobs();
    }

private:
    ReaderFixture reader_;
    std::unique_ptr<VirtualPad> pad_;
};

}  // namespace input::testing_support
