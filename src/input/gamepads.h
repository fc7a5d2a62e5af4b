#pragma once

#include <cstdint>
#include <functional>

namespace input {

// One gamepad as SDL last reported it, in host order.
struct GamepadState {
    // Bit i is set while SDL gamepad button i is down.
    uint32_t buttons = 0;
    // Indexed by SDL's gamepad axes: left x, left y, right x, right y (y positive
    // downwards, -32768 to 32767), left trigger, right trigger (0 to 32767).
    int16_t axes[6] = {};
    // 1 when the slot was taken, then one more for every button or axis event
    // applied to it (wrapping). The XInput view's packet numbers follow it.
    uint32_t changes = 0;
};

inline constexpr int kGamepadSlots = 4;

// Starts the native gamepad reader: SDL's gamepad subsystem, an event watch,
// and its open and pump jobs run on the UI thread through `post`. Called once,
// on the UI thread.
void Gamepads_Start(std::function<void(std::function<void()>)> post);
// Stops it when it was started: the watch removed, the pads closed, SDL's
// gamepad subsystem shut down.
void Gamepads_Stop();
// True when slot 0 to 3 holds a gamepad; `*out` then receives a copy of its
// state and is left alone otherwise. Asks the UI thread to pump SDL's events.
bool Gamepads_Read(int slot, GamepadState* out);
// Sets the low-frequency (left) and high-frequency (right) motor speeds of the
// opened gamepad in the slot until the next call; true when SDL took them.
bool Gamepads_Rumble(int slot, uint16_t low, uint16_t high);

}  // namespace input
