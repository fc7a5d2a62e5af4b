// The console's pad calls as the runtime answers them: the application gives
// the runtime its pads (a table of three host functions in the console's
// shapes, host order), and the title's imports read and rumble them. With no
// pads given every user is not connected.
#pragma once

#include <cstdint>

namespace kivo::xam_input {

// Result codes, the console's values.
inline constexpr uint32_t kSuccess = 0;
inline constexpr uint32_t kNotConnected = 0x48F;
inline constexpr uint32_t kBadArguments = 0xA0;

// XINPUT_GAMEPAD: buttons, triggers, thumbs (y up); at +4 of both records.
struct PadGamepad {
    uint16_t buttons = 0;
    uint8_t left_trigger = 0, right_trigger = 0;
    int16_t thumb_lx = 0, thumb_ly = 0, thumb_rx = 0, thumb_ry = 0;
};

// XINPUT_STATE: packet number, the gamepad.
struct PadState {
    uint32_t packet = 0;
    PadGamepad gamepad;
};

// XINPUT_CAPABILITIES: type, subtype, flags, the gamepad, two motors.
struct PadCapabilities {
    uint8_t type = 0, subtype = 0;
    uint16_t flags = 0;
    PadGamepad gamepad;
    uint16_t left_motor = 0, right_motor = 0;
};

struct Pads {
    // The user's state (state may be null: the read only notes the user); a result code.
    uint32_t (*get_state)(uint32_t user, PadState* state);
    uint32_t (*get_capabilities)(uint32_t user, uint32_t flags, PadCapabilities* caps);
    // Sets both motors; a result code.
    uint32_t (*set_state)(uint32_t user, uint16_t left_motor, uint16_t right_motor);
};

// The pads the title's calls reach from now on; null takes them away. The
// table must outlive its use (a static one).
void SetPads(const Pads* pads);
const Pads* CurrentPads();

// The guest records' layouts (big-endian).
inline constexpr uint32_t kStateBytes = 16;
inline constexpr uint32_t kCapabilitiesBytes = 20;
inline constexpr uint32_t kVibrationBytes = 4;

}  // namespace kivo::xam_input

#include "kivo/ppc_context.h"

extern "C" {
void __imp__XamInputGetState(PPCContext& ctx, uint8_t* base);
void __imp__XamInputGetCapabilities(PPCContext& ctx, uint8_t* base);
void __imp__XamInputSetState(PPCContext& ctx, uint8_t* base);
}
