// The gamepad reader's state, shared by its start, stop, jobs and reads
// (gamepads.cpp) and its SDL event watch (gamepads_events.cpp).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "input/gamepads.h"
#include "kivo/sdl/sdl3_api.h"

namespace input {

struct GamepadSlot {
    uint32_t id = 0;  // SDL joystick instance id; 0 while the slot is free
    SDL_Gamepad* gamepad = nullptr;  // null until the open job has opened it
    GamepadState state;
};

struct GamepadReader {
    std::function<void(std::function<void()>)> post;
    std::atomic<bool> open_queued{false};
    std::atomic<bool> pump_queued{false};

    // Guards everything below. Held only for bookkeeping: no SDL call, log line
    // or post is made under it.
    std::mutex mutex;
    bool running = false;
    GamepadSlot slots[kGamepadSlots];
    std::vector<SDL_Gamepad*> close_list;  // removed gamepads, in removal order
};

GamepadReader& TheGamepadReader();

// The slot holding the id, or -1. Under the mutex.
int GamepadSlotOf(const GamepadReader& reader, uint32_t id);
// Gives the id the lowest free slot (no handle, buttons and axes 0, changes 1)
// unless a slot holds it already. Under the mutex.
enum class SlotTaking { kTaken, kHeldAlready, kNoneFree };
SlotTaking TakeGamepadSlot(GamepadReader& reader, uint32_t id);

// Post the open or the pump job unless it is queued already.
void QueueGamepadOpen();
void QueueGamepadPump();

// The SDL event watch; installed with a null userdata, which it ignores.
bool OnEvent(void* userdata, SDL_Event* event);

}  // namespace input
