// The pad arithmetic of the per-pass input update: summing and clamping the
// logical pads' values blocks, and reading one physical pad from its XInput
// user into a host mirror of the guest record.
#pragma once

#include <cstdint>

#include "input/xinput.h"

namespace input {

inline constexpr int kPadValues = 40;

// sum[i] = values[i] + sum[i] for the 40 entries, in single precision.
void LogicalPad_Add(float* sum, const float* values);
// Entries 0 to 7 limited to [-1, 1]; entries 8 to 39 to at most 1.
void LogicalPad_Clamp(float* values);

// A rumble channel: {level, hold, frames left}.
struct RumbleChannel {
    float level = 0.0f;
    uint32_t hold = 0;
    int32_t frames_left = 0;
};

// The guest PhysicalPad record from +4 on, in host order.
struct PhysicalPad {
    uint32_t flags = 0;  // bit 0 connected, bit 1 just connected, bit 2 just gone
    float values[kPadValues] = {};
    RumbleChannel rumble[2];
    XInputCapabilities capabilities;
};

// What a read asks of the gamepads; the XInput view by default, fakes in tests.
struct PadSource {
    uint32_t (*get_state)(uint32_t user, XInputState* state);
    bool (*has_slot)(uint32_t user);
    void (*rumble)(uint32_t user, uint16_t low, uint16_t high);
};
const PadSource& XInputPadSource();

// Reads user `user` into the mirror; true exactly when the pad became
// connected in this read and its capabilities were filled.
bool PhysicalPad_Read(PhysicalPad& pad, uint32_t user);
bool PhysicalPad_Read(PhysicalPad& pad, uint32_t user, const PadSource& source);

// A rumble level as a motor speed: level x 65535 in single precision, then
// the PowerPC's double-to-64-bit conversion (truncating, saturating, NaN the
// most negative value), low 16 bits.
uint16_t MotorSpeed(float level);

}  // namespace input
