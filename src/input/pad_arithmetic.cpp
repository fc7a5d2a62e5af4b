/*
 * Turns one XInput user's state into a 40-float values block and two motor speeds, and sums and
 * clamps such blocks. PhysicalPad_Read zeroes the block, asks its PadSource for the state, settles
 * the connection bits, counts the rumble channels down, sends their levels and fills the block
 * last. The flags and rumble channels carry over between reads, so a caller has to pass in what
 * the previous read left there.
 */
#include "input/pad_arithmetic.h"

#include <bit>
#include <cmath>
#include <limits>

#include "guest/truncate_to_integer.h"
#include "input/gamepads.h"
#include "ppc_float_ops.h"

namespace input {
namespace {

// A full 32767 comes out as exactly 1, while -32768 gives about -1.00003, just outside the range
// LogicalPad_Clamp allows in entries 0 to 7.
constexpr float kThumbScale = 1.0f / 32767.0f;
constexpr float kNegativeThumbScale = -1.0f / 32767.0f;
constexpr float kTriggerScale = 1.0f / 255.0f;

uint32_t ViewState(uint32_t user, XInputState* state) { return XInput_GetState(user, state); }

bool ViewHasSlot(uint32_t user) {
    GamepadState ignored;
    return Gamepads_Read(static_cast<int>(user), &ignored);
}

void ViewRumble(uint32_t user, uint16_t low, uint16_t high) { Gamepads_Rumble(static_cast<int>(user), low, high); }

// The user the console's any-user value 0xFF stands for.
uint32_t MappedUser(uint32_t user) { return (user & 0xFF) == 0xFF ? 0 : user; }

// Counts a timed rumble down by one read: with frames_left at 2 the level survives the first call
// and becomes 0 on the second. A non-zero hold stops the count, and a count of 0 or less leaves
// the level alone.
void Tick(RumbleChannel& channel) {
    if (channel.hold != 0 || channel.frames_left <= 0) return;
    if (--channel.frames_left == 0) channel.level = 0.0f;
}

float Digital(uint16_t buttons, uint16_t bit) { return (buttons & bit) != 0 ? 1.0f : 0.0f; }

// Entries 3, 7, 16 to 19, 23, 27, 30 and 31 are not written here, so they keep the 0 that
// PhysicalPad_Read stores beforehand.
void FillValues(float* v, const XInputState& s) {
    const float lx = static_cast<float>(s.thumb_lx) * kThumbScale;
    const float ly = static_cast<float>(s.thumb_ly) * kThumbScale;
    const float negative_lx = static_cast<float>(s.thumb_lx) * kNegativeThumbScale;
    const float negative_ly = static_cast<float>(s.thumb_ly) * kNegativeThumbScale;
    const float left_trigger = static_cast<float>(s.left_trigger) * kTriggerScale;
    const float right_trigger = static_cast<float>(s.right_trigger) * kTriggerScale;
    v[0] = lx;
    v[1] = ly;
    v[2] = left_trigger;
    v[4] = static_cast<float>(s.thumb_rx) * kThumbScale;
    v[5] = static_cast<float>(s.thumb_ry) * kThumbScale;
    v[6] = right_trigger;
    v[8] = Digital(s.buttons, kXInputDpadUp);
    v[9] = Digital(s.buttons, kXInputDpadDown);
    v[10] = Digital(s.buttons, kXInputDpadLeft);
    v[11] = Digital(s.buttons, kXInputDpadRight);
    v[12] = Digital(s.buttons, kXInputA);
    v[13] = Digital(s.buttons, kXInputB);
    v[14] = Digital(s.buttons, kXInputX);
    v[15] = Digital(s.buttons, kXInputY);
    v[20] = Digital(s.buttons, kXInputLeftShoulder);
    v[21] = left_trigger;
    v[22] = Digital(s.buttons, kXInputLeftThumb);
    v[24] = Digital(s.buttons, kXInputRightShoulder);
    v[25] = right_trigger;
    v[26] = Digital(s.buttons, kXInputRightThumb);
    v[28] = Digital(s.buttons, kXInputStart);
    v[29] = Digital(s.buttons, kXInputBack);
    // The left stick as four directions, up, down, right and left, held twice. A thumb_lx of 16384
    // gives about 0.5 at offset 2 and -0.5 at offset 3.
    for (int twice : {32, 36}) {
        v[twice] = ly;
        v[twice + 1] = negative_ly;
        v[twice + 2] = lx;
        v[twice + 3] = negative_lx;
    }
}

XInputCapabilities FullGamepad() {
    XInputCapabilities caps;
    caps.type = 1;
    caps.subtype = 1;
    caps.flags = 0;
    caps.gamepad = {0xF3FF, 0xFF, 0xFF, -1, -1, -1, -1};
    caps.vibration = {0xFFFF, 0xFFFF};
    return caps;
}

}  // namespace

// fadds with the source's value first, as the title adds: of two NaNs the
// source's payload survives, and a signalling NaN stays as lfs and stfs keep it.
void LogicalPad_Add(float* sum, const float* values) {
    for (int i = 0; i < kPadValues; ++i) {
        const double added = ppc_ops::Fadds(ppc_ops::SingleBitsToDouble(std::bit_cast<uint32_t>(values[i])),
                                            ppc_ops::SingleBitsToDouble(std::bit_cast<uint32_t>(sum[i])));
        sum[i] = std::bit_cast<float>(ppc_ops::DoubleToSingleBits(added));
    }
}

void LogicalPad_Clamp(float* values) {
    for (int i = 0; i < kPadValues; ++i) {
        // A NaN fails both comparisons and stays in the block.
        if (values[i] > 1.0f) values[i] = 1.0f;
        if (i < 8 && values[i] < -1.0f) values[i] = -1.0f;
    }
}

// Only the 64-bit conversion saturates, the cut to 16 bits wraps: 0.5 gives 32767, 1 gives 65535,
// but 2 gives 131070, which becomes 65534.
uint16_t MotorSpeed(float level) {
    const double product = static_cast<double>(level * 65535.0f);
    return static_cast<uint16_t>(guest::TruncateToInt64(product));  // fctidz, its low 16 bits
}

const PadSource& XInputPadSource() {
    static constexpr PadSource kSource{&ViewState, &ViewHasSlot, &ViewRumble};
    return kSource;
}

bool PhysicalPad_Read(PhysicalPad& pad, uint32_t user) { return PhysicalPad_Read(pad, user, XInputPadSource()); }

bool PhysicalPad_Read(PhysicalPad& pad, uint32_t user, const PadSource& source) {
    const bool was_connected = (pad.flags & 1) != 0;
    for (float& value : pad.values) value = 0.0f;

    XInputState state;
    if (source.get_state(user, &state) != 0) {
        // Clears bits 0 and 2, then sets bit 2 only on the read that loses the pad: flags of 1
        // become 4, and 0 on the next failed read. The rumble channels do not count down on this
        // path.
        pad.flags &= ~5u;
        if (was_connected) pad.flags |= 4;
        return false;
    }

    const uint32_t mapped = MappedUser(user);
    const bool has_slot = mapped <= 3 && source.has_slot(mapped);
    bool connected_now = false;
    if (was_connected) {
        pad.flags = (pad.flags & ~3u) | 1;
    } else {
        pad.flags |= 3;
        if (has_slot) {
            pad.capabilities = FullGamepad();
            connected_now = true;
        }
    }
    // The channels tick before their levels are converted, so a rumble whose time runs out here
    // reaches the motors as 0 in this same read.
    Tick(pad.rumble[0]);
    Tick(pad.rumble[1]);
    const uint16_t low = MotorSpeed(pad.rumble[0].level);
    const uint16_t high = MotorSpeed(pad.rumble[1].level);
    if (has_slot) source.rumble(mapped, low, high);
    FillValues(pad.values, state);
    return connected_now;
}

}  // namespace input
