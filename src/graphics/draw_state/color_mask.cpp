/*
 * Widens the guest's colour write mask by the component count looked up from each target's format.
 * Outside the colour and depth EDRAM mode the result is 0.
 */
#include "graphics/draw_state/color_mask.h"

namespace native::draw_state {
namespace {

constexpr uint8_t kComponents[16] = {4, 4, 4, 4, 2, 4, 2, 4, 0, 0, 4, 0, 4, 0, 1, 2};

}  // namespace

uint32_t ColorFormatComponents(uint32_t format) { return kComponents[format & 0xF]; }

uint32_t ColorMaskForTargets(const RegisterFile& registers, uint32_t targets) {
    if ((registers[kEdramMode] & 7) != kEdramColorDepth) return 0;
    const uint32_t write_mask = registers[kColorWriteMask];
    uint32_t result = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        if (!(targets & (1u << i))) continue;
        const uint32_t present = (1u << ColorFormatComponents(registers[kColorInfo[i]] >> 16)) - 1;
        const uint32_t written = (write_mask >> (4 * i)) & present;
        // With two components present is 0x3: a mask of 0x1 becomes 0xD, while 0xC leaves 0.
        if (written) result |= (written | (0xF & ~present)) << (4 * i);
    }
    return result;
}

}  // namespace native::draw_state
