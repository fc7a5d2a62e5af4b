// The gamepad reader: up to four SDL gamepads in four slots, opened and closed
// on the UI thread, read and rumbled from the title's thread.
#include "input/gamepads.h"
#include "input/xinput.h"

#include <string>
#include <utility>

#include "base/log.h"
#include "input/gamepads_reader.h"

namespace input {

GamepadReader& TheGamepadReader() {
    static GamepadReader reader;
    return reader;
}

int GamepadSlotOf(const GamepadReader& reader, uint32_t id) {
    for (int slot = 0; slot < kGamepadSlots; ++slot) {
        if (reader.slots[slot].id == id) return slot;
    }
    return -1;
}

SlotTaking TakeGamepadSlot(GamepadReader& reader, uint32_t id) {
    if (GamepadSlotOf(reader, id) >= 0) return SlotTaking::kHeldAlready;
    for (GamepadSlot& slot : reader.slots) {
        if (slot.id != 0) continue;
        slot = GamepadSlot{};
        slot.id = id;
        slot.state.changes = 1;
        return SlotTaking::kTaken;
    }
    return SlotTaking::kNoneFree;
}

namespace {

// SDL keeps data of its own (its error text) for every thread that calls it
// and frees it by itself only for the threads it started.
struct SdlThreadData {
    ~SdlThreadData() { SDL_CleanupTLS(); }
};

// qel-fix: the title's threads rumble the pads, and SDL's data for them was
// left allocated when they ended; each such thread now frees it as it ends.
void FreeSdlDataAtThreadEnd() {
    thread_local SdlThreadData data;
    (void)data;
}

void RunOpenJob() {
    GamepadReader& reader = TheGamepadReader();
    reader.open_queued.exchange(false);  // an event from now on queues a new job

    std::vector<uint32_t> to_open;
    std::vector<SDL_Gamepad*> to_close;
    {
        std::lock_guard lock(reader.mutex);
        if (!reader.running) return;
        for (const GamepadSlot& slot : reader.slots) {
            if (slot.id != 0 && !slot.gamepad) to_open.push_back(slot.id);
        }
        to_close.swap(reader.close_list);
    }
    for (SDL_Gamepad* gamepad : to_close) SDL_CloseGamepad(gamepad);

    for (uint32_t id : to_open) {
        SDL_Gamepad* gamepad = SDL_OpenGamepad(static_cast<SDL_JoystickID>(id));
        if (!gamepad) {
            base::Log(base::LogLevel::kWarning, "gamepads: couldn't open SDL gamepad {}: {}", id, SDL_GetError());
            continue;
        }
        int slot = -1;
        {
            std::lock_guard lock(reader.mutex);
            slot = GamepadSlotOf(reader, id);
            if (slot >= 0) reader.slots[slot].gamepad = gamepad;
        }
        if (slot < 0) {  // removed while it was being opened
            SDL_CloseGamepad(gamepad);
            continue;
        }
        if (base::LevelEnabled(base::LogLevel::kInfo)) {
            const char* name = SDL_GetGamepadName(gamepad);
            base::Log(base::LogLevel::kInfo,
                      "gamepads: \"{}\" in slot {} (SDL gamepad {}, vendor 0x{:04X}, product 0x{:04X})",
                      std::string(name ? name : ""), slot, id, SDL_GetGamepadVendor(gamepad),
                      SDL_GetGamepadProduct(gamepad));
        }
    }
}

void RunPumpJob() {
    SDL_PumpEvents();
    TheGamepadReader().pump_queued.exchange(false);
}

}  // namespace

void QueueGamepadOpen() {
    GamepadReader& reader = TheGamepadReader();
    if (reader.open_queued.exchange(true)) return;
    reader.post(RunOpenJob);
}

void QueueGamepadPump() {
    GamepadReader& reader = TheGamepadReader();
    if (reader.pump_queued.exchange(true)) return;
    reader.post(RunPumpJob);
}

void Gamepads_Start(std::function<void(std::function<void()>)> post) {
    GamepadReader& reader = TheGamepadReader();
    if (!post) {
        base::Log(base::LogLevel::kError, "gamepads: not started: no poster onto the UI thread");
        return;
    }
    {
        // qel-fix: a second start while running would add a second event watch
        // and apply every event twice; it is refused instead.
        std::lock_guard lock(reader.mutex);
        if (reader.running) {
            base::Log(base::LogLevel::kWarning, "gamepads: already started");
            return;
        }
    }
    // qel-fix: SDL drops joystick events while none of its own windows has the
    // focus, and the renderer presents in a window SDL does not own; the pads
    // must keep working while that window is in front.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!SDL_InitSubSystem(SDL_INIT_GAMEPAD)) {
        base::Log(base::LogLevel::kError, "gamepads: SDL's gamepad subsystem failed to start: {}", SDL_GetError());
        return;
    }
    reader.post = std::move(post);
    XInput_ServeTheTitlesCalls();
    {
        std::lock_guard lock(reader.mutex);
        reader.running = true;
    }
    SDL_AddEventWatch(OnEvent, nullptr);

    int count = 0;
    SDL_JoystickID* ids = SDL_GetGamepads(&count);
    {
        std::lock_guard lock(reader.mutex);
        for (int i = 0; ids && i < count; ++i) {
            if (ids[i] != 0) TakeGamepadSlot(reader, static_cast<uint32_t>(ids[i]));
        }
    }
    SDL_free(ids);
    base::Log(base::LogLevel::kInfo, "gamepads: started, {} connected", count);
    QueueGamepadOpen();
}

void Gamepads_Stop() {
    GamepadReader& reader = TheGamepadReader();
    std::vector<SDL_Gamepad*> to_close;
    {
        std::lock_guard lock(reader.mutex);
        if (!reader.running) return;
        reader.running = false;
        for (GamepadSlot& slot : reader.slots) {
            if (slot.gamepad) to_close.push_back(slot.gamepad);
            slot = GamepadSlot{};
        }
        to_close.insert(to_close.end(), reader.close_list.begin(), reader.close_list.end());
        reader.close_list.clear();
    }
    SDL_RemoveEventWatch(OnEvent, nullptr);
    for (SDL_Gamepad* gamepad : to_close) SDL_CloseGamepad(gamepad);
    SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
}

bool Gamepads_Read(int slot, GamepadState* out) {
    if (slot < 0 || slot >= kGamepadSlots) return false;
    GamepadReader& reader = TheGamepadReader();
    bool held = false;
    {
        std::lock_guard lock(reader.mutex);
        if (!reader.running) return false;
        held = reader.slots[slot].id != 0;
        if (held && out) *out = reader.slots[slot].state;
    }
    QueueGamepadPump();
    return held;
}

bool Gamepads_Rumble(int slot, uint16_t low, uint16_t high) {
    if (slot < 0 || slot >= kGamepadSlots) return false;
    GamepadReader& reader = TheGamepadReader();
    uint32_t id = 0;
    {
        std::lock_guard lock(reader.mutex);
        if (!reader.slots[slot].gamepad) return false;
        id = reader.slots[slot].id;
    }
    if (id == 0) return false;
    QueueGamepadPump();
    FreeSdlDataAtThreadEnd();
    // qel-fix: the UI thread's open job or stop may close this gamepad at any
    // moment; SDL's joystick lock around the lookup and the rumble keeps the
    // handle alive between the two.
    SDL_LockJoysticks();
    SDL_Gamepad* gamepad = SDL_GetGamepadFromID(static_cast<SDL_JoystickID>(id));
    const bool accepted = gamepad && SDL_RumbleGamepad(gamepad, low, high, 65535);
    SDL_UnlockJoysticks();
    return accepted;
}

}  // namespace input
