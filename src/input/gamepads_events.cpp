// The gamepad reader's SDL event watch: gamepad arrivals, removals, buttons
// and axes applied to the slots as SDL reports them.
#include <optional>

#include "base/log.h"
#include "input/flags.h"
#include "input/gamepads_reader.h"

namespace input {
namespace {

// Equals the length of GamepadState::axes, so the check against it keeps an event's axis number
// inside the array.
constexpr uint32_t kAxisCount = 6;
// The buttons word has 32 bits, and shifting 1u by 32 or more would be undefined.
constexpr uint32_t kButtonCount = 32;

// What the watch does once the mutex is released.
struct AfterEvent {
    // Set by an arrival that has a slot and by the removal of a gamepad that held one.
    bool queue_open = false;
    std::optional<uint32_t> buttons_of_slot;  // the button log line's slot
    uint32_t buttons = 0;
    std::optional<uint32_t> unplugged_slot;
    uint32_t unplugged_id = 0;
};

// Runs with the reader's mutex held, so it only edits the slots and hands logging and posting back
// to OnEvent as an AfterEvent.
AfterEvent ApplyLocked(GamepadReader& reader, const SDL_Event& event) {
    AfterEvent after;
    const uint32_t id = static_cast<uint32_t>(kivo::sdl::GamepadEventId(event));
    switch (event.type) {
    case SDL_EVENT_GAMEPAD_AXIS_MOTION: {
        const int slot = GamepadSlotOf(reader, id);
        const uint32_t axis = kivo::sdl::GamepadEventAxis(event);
        // A free slot carries id 0 as well, so an event with that id must not change a slot
        // whatever the lookup returned.
        if (id == 0 || slot < 0 || axis >= kAxisCount) break;
        GamepadState& state = reader.slots[slot].state;
        state.axes[axis] = kivo::sdl::GamepadEventAxisValue(event);
        ++state.changes;
        break;
    }
    case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
    case SDL_EVENT_GAMEPAD_BUTTON_UP: {
        const int slot = GamepadSlotOf(reader, id);
        const uint32_t button = kivo::sdl::GamepadEventButton(event);
        if (id == 0 || slot < 0 || button >= kButtonCount) break;
        GamepadState& state = reader.slots[slot].state;
        if (event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN) {
            state.buttons |= 1u << button;
        } else {
            state.buttons &= ~(1u << button);
        }
        ++state.changes;
        after.buttons_of_slot = static_cast<uint32_t>(slot);
        after.buttons = state.buttons;
        break;
    }
    case SDL_EVENT_GAMEPAD_ADDED:
        // Id 0 stands for a free slot and is no gamepad's.
        if (id == 0) break;
        // An id that a slot holds already still queues the open job; only a full set of slots
        // skips it.
        after.queue_open = TakeGamepadSlot(reader, id) != SlotTaking::kNoneFree;
        break;
    case SDL_EVENT_GAMEPAD_REMOVED: {
        const int slot = GamepadSlotOf(reader, id);
        if (id == 0 || slot < 0) break;
        GamepadSlot& taken = reader.slots[slot];
        // Closing is an SDL call and may not happen under the mutex, so the handle is parked in
        // close_list before the reset below would lose it. A slot that was never opened has
        // nothing to close.
        if (taken.gamepad) reader.close_list.push_back(taken.gamepad);
        taken = GamepadSlot{};
        after.unplugged_slot = static_cast<uint32_t>(slot);
        after.unplugged_id = id;
        after.queue_open = true;
        break;
    }
    default:
        break;
    }
    return after;
}

}  // namespace

bool OnEvent(void* /*userdata*/, SDL_Event* event) {
    if (!event) return true;
    GamepadReader& reader = TheGamepadReader();
    AfterEvent after;
    {
        std::lock_guard lock(reader.mutex);
        // Tested under the mutex that guards it; an event that comes while the reader is not
        // running leaves the slots alone.
        if (!reader.running) return true;
        after = ApplyLocked(reader, *event);
    }
    if (after.buttons_of_slot && FLAGS_log_gamepads_storage_().get()) {
        base::Log(base::LogLevel::kInfo, "gamepads: slot {} buttons {:08X}", *after.buttons_of_slot, after.buttons);
    }
    if (after.unplugged_slot) {
        base::Log(base::LogLevel::kInfo, "gamepads: slot {} unplugged (SDL gamepad {})", *after.unplugged_slot,
                  after.unplugged_id);
    }
    if (after.queue_open) QueueGamepadOpen();
    return true;
}

}  // namespace input
