/*
 * Reduces raw depth and polygon registers to the values a draw uses, without changing the register
 * file.
 */
#include "graphics/draw_state/depth_state.h"

namespace native::draw_state {
namespace {

constexpr uint32_t kDepthTest = 1u << 1;
constexpr uint32_t kDepthWrite = 1u << 2;
constexpr uint32_t kTestWriteFunction = 0x76;  // test, write, function bits 4-6
constexpr uint32_t kTestAlwaysNoWrite = 0x72;  // test on, function "always", no write

}  // namespace

uint32_t DepthControlForEdramMode(const RegisterFile& registers) {
    // Masking with 6 ignores bit 0, so modes 4 and 5 both pass.
    if ((registers[kEdramMode] & 6) != kEdramColorDepth) return 0;
    uint32_t control = registers[kDepthControl];
    // Bits outside the mask do not affect the comparison, and the function bits survive: 0x72
    // becomes 0x70.
    if ((control & kTestWriteFunction) == kTestAlwaysNoWrite) control &= ~(kDepthTest | kDepthWrite);
    return control;
}

void PolygonOffsetFromRegisters(const RegisterFile& registers, bool polygonal, float& scale, float& offset) {
    const uint32_t mode = registers[kPolygonMode];
    scale = 0.0f;
    offset = 0.0f;
    if (!polygonal) {
        if (mode & kPointLineOffsetEnable) {
            scale = FloatOf(registers, kFrontOffsetScale);
            offset = FloatOf(registers, kFrontOffset);
        }
        return;
    }
    if ((mode & kFrontOffsetEnable) && !(mode & kCullFront)) {
        scale = FloatOf(registers, kFrontOffsetScale);
        offset = FloatOf(registers, kFrontOffset);
    }
    // The back face gets its turn only while both values are still 0, so any nonzero front scale
    // or offset wins over it.
    if ((mode & kBackOffsetEnable) && !(mode & kCullBack) && scale == 0.0f && offset == 0.0f) {
        scale = FloatOf(registers, kBackOffsetScale);
        offset = FloatOf(registers, kBackOffset);
    }
}

}  // namespace native::draw_state
