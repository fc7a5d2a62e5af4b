// The XInput view of the gamepad reader: each user's packet number advances
// once per read that finds new SDL events on its slot.
#include "input/xinput.h"

#include <iterator>

#include "base/log.h"
#include "input/gamepads.h"
#include "kivo/xam_input.h"

namespace input {
namespace {

// The XInput bit of each SDL button, 0 for none; SDL buttons 20 to 31 set nothing.
constexpr uint16_t kButtonBits[20] = {
    kXInputA,             // south
    kXInputB,             // east
    kXInputX,             // west
    kXInputY,             // north
    kXInputBack,          // back
    0,                    // guide
    kXInputStart,         // start
    kXInputLeftThumb,     // left stick
    kXInputRightThumb,    // right stick
    kXInputLeftShoulder,  // left shoulder
    kXInputRightShoulder, // right shoulder
    kXInputDpadUp,        // d-pad up
    kXInputDpadDown,      // d-pad down
    kXInputDpadLeft,      // d-pad left
    kXInputDpadRight,     // d-pad right
    0,                    // misc 1
    kXInputY,             // right paddle 1
    kXInputB,             // left paddle 1
    kXInputX,             // right paddle 2
    kXInputA,             // left paddle 2
};

// Indices into GamepadState::axes, in SDL's gamepad axis order.
enum Axis { kLeftX, kLeftY, kRightX, kRightY, kLeftTrigger, kRightTrigger };

struct XInputUser {
    uint32_t packet_number = 0;  // 0 while not connected
    // The slot's change count when the packet number last advanced.
    uint32_t last_changes = 0;
};

XInputUser g_users[kGamepadSlots];

// Only the low byte is tested, but the whole value is kept: 0x1FF becomes 0, while 0x101 stays 257
// and fails the callers' range check.
uint32_t UserIndex(uint32_t user) { return (user & 0xFF) == 0xFF ? 0 : user; }

// Scales a trigger's 0 to 32767 down to a byte: 16384 gives 128 and 32767 gives 255.
uint8_t TriggerByte(int16_t axis) { return static_cast<uint8_t>(static_cast<uint16_t>(axis) >> 7); }

// SDL's y grows downwards, XInput's upwards: the complement flips the whole
// 16-bit range without overflow.
int16_t Upwards(int16_t axis) { return static_cast<int16_t>(~axis); }

}  // namespace

// Several SDL buttons can share one XInput bit, so A stays set while either south or left paddle 2
// is held.
uint16_t XInputButtons(uint32_t sdl_buttons) {
    uint16_t bits = 0;
    for (uint32_t button = 0; button < std::size(kButtonBits); ++button) {
        if (sdl_buttons & (1u << button)) bits |= kButtonBits[button];
    }
    return bits;
}

// The only function here that changes g_users; the capability and rumble calls ask the gamepad
// reader directly and leave the packet numbers alone.
uint32_t XInput_GetState(uint32_t user, XInputState* state) {
    user = UserIndex(user);
    if (user >= kGamepadSlots) return kXInputNotConnected;
    XInputUser& record = g_users[user];
    GamepadState pad;
    if (!Gamepads_Read(static_cast<int>(user), &pad)) {
        if (record.packet_number != 0) {
            // Resetting the record makes the packet numbering start over for the next connection,
            // and keeps later failed reads from logging the disconnect again.
            record = XInputUser{};
            base::Log(base::LogLevel::kInfo, "xinput: user {} disconnected", user);
        }
        return kXInputNotConnected;
    }
    if (record.packet_number == 0) base::Log(base::LogLevel::kInfo, "xinput: user {} connected", user);
    // Any difference counts, whatever its size: a change count going from 7 to 10 between two
    // reads advances the packet number by one.
    if (pad.changes != record.last_changes) {
        record.last_changes = pad.changes;
        ++record.packet_number;
    }
    if (state) {
        state->packet_number = record.packet_number;
        state->buttons = XInputButtons(pad.buttons);
        state->left_trigger = TriggerByte(pad.axes[kLeftTrigger]);
        state->right_trigger = TriggerByte(pad.axes[kRightTrigger]);
        state->thumb_lx = pad.axes[kLeftX];
        // The complement turns -32768 into 32767 and a centred 0 into -1.
        state->thumb_ly = Upwards(pad.axes[kLeftY]);
        state->thumb_rx = pad.axes[kRightX];
        state->thumb_ry = Upwards(pad.axes[kRightY]);
    }
    return kXInputSuccess;
}

uint32_t XInput_GetCapabilities(uint32_t user, uint32_t flags, XInputCapabilities* caps) {
    if (!caps) return kXInputBadArguments;
    // A non-zero low byte needs bit 0 set: 0x02 is answered as not connected, 0x03 goes on, and so
    // does 0.
    if ((flags & 0xFF) != 0 && (flags & 1) == 0) return kXInputNotConnected;
    // This bit replaces whatever user was given, and does so before the range check, so even user
    // 9 is answered as user 0.
    if ((flags & 0x40000000) != 0) user = 0;
    user = UserIndex(user);
    if (user >= kGamepadSlots) return kXInputNotConnected;
    if (!Gamepads_Read(static_cast<int>(user), nullptr)) return kXInputNotConnected;
    *caps = XInputCapabilities{};
    caps->type = 1;
    caps->subtype = 1;
    caps->gamepad.buttons = 0xF3FF;
    caps->gamepad.left_trigger = 0xFF;
    caps->gamepad.right_trigger = 0xFF;
    caps->gamepad.thumb_lx = caps->gamepad.thumb_ly = caps->gamepad.thumb_rx = caps->gamepad.thumb_ry = -1;
    caps->vibration.left_motor = caps->vibration.right_motor = 0xFFFF;
    return kXInputSuccess;
}

// The read comes first so that an absent pad gives 0x48F, and 0x65B is left for a connected one
// whose rumble call fails.
uint32_t XInput_SetState(uint32_t user, uint16_t left_motor, uint16_t right_motor) {
    user = UserIndex(user);
    if (user >= kGamepadSlots) return kXInputNotConnected;
    if (!Gamepads_Read(static_cast<int>(user), nullptr)) return kXInputNotConnected;
    return Gamepads_Rumble(static_cast<int>(user), left_motor, right_motor) ? kXInputSuccess : kXInputFailed;
}

namespace {

// A null `out` is passed on as a null state, so the call still updates the packet number. On
// failure `out` is left as it was.
uint32_t TitleState(uint32_t user, kivo::xam_input::PadState* out) {
    XInputState state;
    const uint32_t result = XInput_GetState(user, out != nullptr ? &state : nullptr);
    if (result == kXInputSuccess && out != nullptr)
        *out = {state.packet_number,
                {state.buttons, state.left_trigger, state.right_trigger, state.thumb_lx, state.thumb_ly,
                 state.thumb_rx, state.thumb_ry}};
    return result;
}

// The query fills a local record, so the null check in XInput_GetCapabilities never applies here;
// `out` has to point at a record, which is written on success only.
uint32_t TitleCapabilities(uint32_t user, uint32_t flags, kivo::xam_input::PadCapabilities* out) {
    XInputCapabilities caps;
    const uint32_t result = XInput_GetCapabilities(user, flags, &caps);
    if (result == kXInputSuccess)
        *out = {caps.type,
                caps.subtype,
                caps.flags,
                {caps.gamepad.buttons, caps.gamepad.left_trigger, caps.gamepad.right_trigger, caps.gamepad.thumb_lx,
                 caps.gamepad.thumb_ly, caps.gamepad.thumb_rx, caps.gamepad.thumb_ry},
                caps.vibration.left_motor,
                caps.vibration.right_motor};
    return result;
}

}  // namespace

void XInput_ServeTheTitlesCalls() {
    // Static because SetPads receives its address, which has to stay valid after this function
    // returns. XInput_SetState already has the needed signature and goes in without a wrapper.
    static constexpr kivo::xam_input::Pads kView{&TitleState, &TitleCapabilities, &XInput_SetState};
    kivo::xam_input::SetPads(&kView);
}

}  // namespace input
