// The gamepad reader's four slots as the console's four XInput users, in the
// console's record shapes, result codes and button bits. User n is slot n.
#pragma once

#include <cstdint>

namespace input {

inline constexpr uint32_t kXInputSuccess = 0;
inline constexpr uint32_t kXInputNotConnected = 0x48F;
inline constexpr uint32_t kXInputBadArguments = 0xA0;
inline constexpr uint32_t kXInputFailed = 0x65B;

// The console's XInput button bits.
inline constexpr uint16_t kXInputDpadUp = 0x0001;
inline constexpr uint16_t kXInputDpadDown = 0x0002;
inline constexpr uint16_t kXInputDpadLeft = 0x0004;
inline constexpr uint16_t kXInputDpadRight = 0x0008;
inline constexpr uint16_t kXInputStart = 0x0010;
inline constexpr uint16_t kXInputBack = 0x0020;
inline constexpr uint16_t kXInputLeftThumb = 0x0040;
inline constexpr uint16_t kXInputRightThumb = 0x0080;
inline constexpr uint16_t kXInputLeftShoulder = 0x0100;
inline constexpr uint16_t kXInputRightShoulder = 0x0200;
inline constexpr uint16_t kXInputA = 0x1000;
inline constexpr uint16_t kXInputB = 0x2000;
inline constexpr uint16_t kXInputX = 0x4000;
inline constexpr uint16_t kXInputY = 0x8000;

// The console's XINPUT_STATE, in host order.
struct XInputState {
    uint32_t packet_number = 0;
    uint16_t buttons = 0;
    uint8_t left_trigger = 0;
    uint8_t right_trigger = 0;
    int16_t thumb_lx = 0;
    int16_t thumb_ly = 0;  // y positive upwards
    int16_t thumb_rx = 0;
    int16_t thumb_ry = 0;
};
static_assert(sizeof(XInputState) == 16);

// The console's XINPUT_CAPABILITIES, in host order.
struct XInputCapabilities {
    uint8_t type = 0;
    uint8_t subtype = 0;
    uint16_t flags = 0;
    struct {
        uint16_t buttons = 0;
        uint8_t left_trigger = 0;
        uint8_t right_trigger = 0;
        int16_t thumb_lx = 0;
        int16_t thumb_ly = 0;
        int16_t thumb_rx = 0;
        int16_t thumb_ry = 0;
    } gamepad;
    struct {
        uint16_t left_motor = 0;
        uint16_t right_motor = 0;
    } vibration;
};
static_assert(sizeof(XInputCapabilities) == 20);

// The XInput buttons of a slot's SDL button word.
uint16_t XInputButtons(uint32_t sdl_buttons);

// 0 when the user is connected, else 0x48F. A user whose low byte is 0xFF is
// user 0. A null `state` only updates the user's packet number. Runs on the
// title's thread only.
uint32_t XInput_GetState(uint32_t user, XInputState* state);
// 0 with a full gamepad described when the user is connected, else 0x48F;
// 0xA0 for a null `caps`.
uint32_t XInput_GetCapabilities(uint32_t user, uint32_t flags, XInputCapabilities* caps);
// 0 when the rumble was set, 0x48F when the user is not connected, 0x65B when
// the gamepad refused it.
uint32_t XInput_SetState(uint32_t user, uint16_t left_motor, uint16_t right_motor);

// Gives the runtime this view as the pads that answer the title's own pad
// calls (its imports XamInputGetState, XamInputGetCapabilities and
// XamInputSetState). The gamepad reader's start does it.
void XInput_ServeTheTitlesCalls();

}  // namespace input
