// A virtual SDL2 game controller that the test plugs, drives and unplugs,
// recording the rumble that reaches it. Needs SDL's joystick subsystem up.
#pragma once

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "kivo/sdl/sdl3_api.h"

namespace input::testing_support {

// Attaches a virtual joystick to SDL when built, sets its buttons and axes through a handle opened
// on first use, and detaches it on Unplug or destruction. The instance id taken at attach is what
// later lookups go by, because device indices shift as joysticks come and go. SDL holds the
// object's address as callback data, so the object is neither copied nor moved. Rumbles gather in
// a list behind a mutex, so the test can read it while another thread is rumbling.
class VirtualPad {
public:
    // A pad without motors refuses every rumble inside SDL.
    enum class Motors { kWith, kWithout };
    explicit VirtualPad(const char* name = "Test Pad", Uint16 vendor = 0x1234, Uint16 product = 0x5678,
                        Motors motors = Motors::kWith) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.vendor_id = vendor;
        desc.product_id = product;
        desc.name = name;
        desc.userdata = this;
        desc.Rumble = motors == Motors::kWith ? &VirtualPad::OnRumble : nullptr;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        // A failed attach keeps -1 here, which makes Id() 0.
        sdl2_id_ = index >= 0 ? SDL_JoystickGetDeviceInstanceID(index) : -1;
        attached_ = index >= 0;
    }
    ~VirtualPad() { Unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // The id the program sees: SDL2's instance id offset by one.
    uint32_t Id() const { return static_cast<uint32_t>(sdl2_id_ + 1); }
    SDL_JoystickID Sdl2Id() const { return sdl2_id_; }

    void Press(int button, bool down) {
        // ASSERT_EQ returns from this helper alone; the calling test runs on after a failure.
        ASSERT_EQ(SDL_JoystickSetVirtualButton(Joystick(), button, down ? SDL_PRESSED : SDL_RELEASED), 0)
            << SDL_GetError();
    }
    void Move(int axis, Sint16 value) {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(Joystick(), axis, value), 0) << SDL_GetError();
    }

    void Unplug() {
        // Makes a second call do nothing, such as the destructor's after a test has unplugged the
        // pad itself.
        if (!attached_) return;
        attached_ = false;
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (SDL_JoystickGetDeviceInstanceID(index) == sdl2_id_) {
                EXPECT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
                break;
            }
        }
        // The handle exists only if Press or Move was called, so a pad that was never driven has
        // nothing to close.
        if (joystick_) SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
    }

    std::vector<std::pair<Uint16, Uint16>> Rumbles() {
        std::lock_guard lock(mutex_);
        return rumbles_;
    }

private:
    // The test's own handle on the device, to set its buttons and axes.
    SDL_Joystick* Joystick() {
        // Opened once and kept; if no device carries the id, the result stays null and the next
        // call searches again.
        if (!joystick_) {
            for (int index = 0; index < SDL_NumJoysticks(); ++index) {
                if (SDL_JoystickGetDeviceInstanceID(index) == sdl2_id_) joystick_ = SDL_JoystickOpen(index);
            }
        }
        return joystick_;
    }

    static int SDLCALL OnRumble(void* userdata, Uint16 low, Uint16 high) {
        auto* pad = static_cast<VirtualPad*>(userdata);
        std::lock_guard lock(pad->mutex_);
        pad->rumbles_.emplace_back(low, high);
        return 0;
    }

    SDL_JoystickID sdl2_id_ = -1;
    bool attached_ = false;
    SDL_Joystick* joystick_ = nullptr;
    std::mutex mutex_;
    std::vector<std::pair<Uint16, Uint16>> rumbles_;
};

}  // namespace input::testing_support
