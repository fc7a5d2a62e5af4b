// A started gamepad reader whose UI-thread jobs wait in a list until the test
// runs them, with its log lines read back from a file of the test's own.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/log.h"
#include "base/log_testing.h"
#include "input/gamepads.h"
#include "input/gamepads_reader.h"
#include "kivo/sdl/sdl3_api.h"
#include "support/temp_folder.h"

namespace input::testing_support {

// Gamepad events in SDL3's form, as the reader's watch sees them.
inline SDL_Event DeviceEvent(Uint32 type, uint32_t id) {
    SDL_Event event{};
    event.type = type;
#if defined(QEL_HAVE_SDL3)
    event.gdevice.which = id;
#else
    event.cdevice.which = static_cast<Sint32>(id);
#endif
    return event;
}

inline SDL_Event AxisEvent(uint32_t id, uint8_t axis, int16_t value) {
    SDL_Event event{};
    event.type = SDL_EVENT_GAMEPAD_AXIS_MOTION;
#if defined(QEL_HAVE_SDL3)
    event.gaxis.which = id;
    event.gaxis.axis = axis;
    event.gaxis.value = value;
#else
    event.caxis.which = static_cast<SDL_JoystickID>(id);
    event.caxis.axis = axis;
    event.caxis.value = value;
#endif
    return event;
}

inline SDL_Event ButtonEvent(uint32_t id, uint8_t button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_EVENT_GAMEPAD_BUTTON_DOWN : SDL_EVENT_GAMEPAD_BUTTON_UP;
#if defined(QEL_HAVE_SDL3)
    event.gbutton.which = id;
    event.gbutton.button = button;
    event.gbutton.down = down;
#else
    event.cbutton.which = static_cast<SDL_JoystickID>(id);
    event.cbutton.button = button;
    event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
#endif
    return event;
}

class ReaderFixture {
public:
    // Brings the log up in a file of its own; the reader is not started yet.
    ReaderFixture() {
        base::testing::ResetLogForTest();
        base::StartLogFile(log_path_, "info");
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
    }
    ~ReaderFixture() {
        Gamepads_Stop();
        RunJobs();  // jobs left queued find the reader stopped
        base::testing::ResetLogForTest();
    }

    void Start() {
        Gamepads_Start([this](std::function<void()> job) {
            std::lock_guard lock(jobs_mutex_);
            jobs_.push_back(std::move(job));
        });
    }

    size_t QueuedJobs() {
        std::lock_guard lock(jobs_mutex_);
        return jobs_.size();
    }

    // Runs the queued jobs, and the jobs they queue, as the UI thread would.
    void RunJobs() {
        for (;;) {
            std::function<void()> job;
            {
                std::lock_guard lock(jobs_mutex_);
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    static void Inject(SDL_Event event) { OnEvent(nullptr, &event); }

    // Lines() from now on leaves out the lines written so far.
    void ForgetLines() { forgotten_ = test_support::ReadLines(log_path_).size(); }

    // The reader's and the view's log lines, without their time stamps and levels.
    std::vector<std::string> Lines(const std::string& prefix = "") const {
        std::vector<std::string> out;
        const std::vector<std::string> lines = test_support::ReadLines(log_path_);
        for (size_t i = forgotten_; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            const size_t text = line.find("] gamepads: ") != std::string::npos ? line.find("] gamepads: ")
                                                                                  : line.find("] xinput: ");
            if (text == std::string::npos) continue;
            std::string tail = line.substr(text + 2);
            if (tail.rfind(prefix, 0) == 0) out.push_back(tail);
        }
        return out;
    }

    static GamepadState ReadSlot(int slot) {
        GamepadState state;
        EXPECT_TRUE(Gamepads_Read(slot, &state)) << "slot " << slot;
        return state;
    }

private:
    test_support::TempFolder folder_{"qel_gamepads"};
    std::string log_path_ = folder_.File("qel.log");
    std::mutex jobs_mutex_;
    std::deque<std::function<void()>> jobs_;
    size_t forgotten_ = 0;
};

}  // namespace input::testing_support
