// The point, tessellation, texture-wrap and presentation render states.
// Point sizes are scaled floats converted to 16-bit sizes; the wrap modes are
// sixteen 4-bit fields of registers 0x2183 (textures 0-7) and 0x2184 (8-15);
// the presentation states only keep their values for the present path.
#include "graphics/device_state/register_shadow.h"
#include "graphics/device_state/render_states.h"
#include "graphics/device_state/render_states_constants.h"
#include "graphics/device_state/render_states_fields.h"
#include "graphics/device_state/render_states_floats.h"
#include "guest/once_log.h"

namespace graphics::device_state {
namespace {

constexpr uint32_t kPointSizeRegister = 0x2280;
constexpr uint32_t kPointLimitsRegister = 0x2281;
constexpr uint32_t kWrapLow = 0x2183;
constexpr uint32_t kWrapHigh = 0x2184;
// Every wrap setter marks this bit of word 0, the one of 0x2183, also for
// the fields of 0x2184.
constexpr uint32_t kWrapDirtyBit = 45;
constexpr uint32_t kThresholdShift = 23;
constexpr uint32_t kThresholdMask = 0x7Fu << kThresholdShift;

// The requested size kept as passed; the register takes `scale` times it as
// a 16-bit size.
uint32_t PointSizeOf(uint8_t* base, uint32_t device, uint32_t value_word, uint32_t scale, uint32_t value) {
    guest::store_be<uint32_t>(base, device + value_word, value);
    return TruncateToWord(MulF(LoadFloat(base, scale), BitsAsFloat(value))) & 0xFFFFu;
}

// Texture k's wrap field: the value is not masked, so higher bits reach the
// following fields of the same register, and for texture 7 or 15 only bits
// 0-3 remain.
void SetWrap(uint8_t* base, uint32_t device, uint32_t k, uint32_t value) {
    const uint32_t at = device + PlaceOf(k < 8 ? kWrapLow : kWrapHigh).offset;
    const uint32_t shift = 4 * (k % 8);
    const uint32_t word = guest::load_be<uint32_t>(base, at);
    guest::store_be<uint32_t>(base, at, (word & ~(0xFu << shift)) | (value << shift));
    MarkDirty(base, device, kRegistersDirty0, uint64_t{1} << kWrapDirtyBit);
}

}  // namespace

void SetPointSize(uint8_t* base, uint32_t device, uint32_t value) {
    const uint32_t size = PointSizeOf(base, device, kPointSizeValue, kPointSizeScaleConstant, value);
    StoreRegister(base, device, kPointSizeRegister, size << 16 | size);
    QEL_LOG_ONCE("sub_822A1FA0 Device::SetRenderState_PointSize");
}

void SetPointSizeMin(uint8_t* base, uint32_t device, uint32_t value) {
    const uint32_t size = PointSizeOf(base, device, kPointSizeMinValue, kPointLimitScaleConstant, value);
    SetRegisterBits(base, device, kPointLimitsRegister, 0, 16, size);
    QEL_LOG_ONCE("sub_822A2000 Device::SetRenderState_PointSizeMin");
}

void SetPointSizeMax(uint8_t* base, uint32_t device, uint32_t value) {
    const uint32_t size = PointSizeOf(base, device, kPointSizeMaxValue, kPointLimitScaleConstant, value);
    SetRegisterBits(base, device, kPointLimitsRegister, 16, 16, size);
    QEL_LOG_ONCE("sub_822A2058 Device::SetRenderState_PointSizeMax");
}

void SetPointSpriteEnable(uint8_t* base, uint32_t device, uint32_t value) {
    guest::store_be<uint32_t>(base, device + kPointSpriteEnableValue, value);
    QEL_LOG_ONCE("sub_822A1F90 Device::SetRenderState_PointSpriteEnable");
}

void SetTessellationMode(uint8_t* base, uint32_t device, uint32_t value) {
    SetRegisterBits(base, device, 0x2285, 0, 2, value);
    QEL_LOG_ONCE("sub_822A27B0 Device::SetRenderState_TessellationMode");
}

void SetMaxTessellationLevel(uint8_t* base, uint32_t device, uint32_t value) {
    StoreRegister(base, device, 0x2286, value);
    QEL_LOG_ONCE("sub_822A2778 Device::SetRenderState_MaxTessellationLevel");
}

void SetMinTessellationLevel(uint8_t* base, uint32_t device, uint32_t value) {
    StoreRegister(base, device, 0x2287, value);
    QEL_LOG_ONCE("sub_822A2740 Device::SetRenderState_MinTessellationLevel");
}

#define QEL_WRAP_SETTER(k, address)                                      \
    void SetWrap##k(uint8_t* base, uint32_t device, uint32_t value) {    \
        QEL_LOG_ONCE("sub_" #address " Device::SetRenderState_Wrap" #k); \
        SetWrap(base, device, k, value);                                 \
    }
QEL_WRAP_SETTER(0, 822A20B0)
QEL_WRAP_SETTER(1, 822A20D8)
QEL_WRAP_SETTER(2, 822A2108)
QEL_WRAP_SETTER(3, 822A2138)
QEL_WRAP_SETTER(4, 822A2168)
QEL_WRAP_SETTER(5, 822A2198)
QEL_WRAP_SETTER(6, 822A21C8)
QEL_WRAP_SETTER(7, 822A21F8)
QEL_WRAP_SETTER(8, 822A2220)
QEL_WRAP_SETTER(9, 822A2248)
QEL_WRAP_SETTER(10, 822A2278)
QEL_WRAP_SETTER(11, 822A22A8)
QEL_WRAP_SETTER(12, 822A22D8)
QEL_WRAP_SETTER(13, 822A2308)
QEL_WRAP_SETTER(14, 822A2338)
QEL_WRAP_SETTER(15, 822A2368)
#undef QEL_WRAP_SETTER

void SetPresentInterval(uint8_t* base, uint32_t device, uint32_t value) {
    guest::store_be<uint32_t>(base, device + kPresentIntervalValue, value);
    QEL_LOG_ONCE("sub_822A2A40 Device::SetRenderState_PresentInterval");
}

// Bits 23-29 of the blend-flags word; its blend bits 30 and 31 stay.
void SetPresentImmediateThreshold(uint8_t* base, uint32_t device, uint32_t value) {
    const uint32_t word = guest::load_be<uint32_t>(base, device + kBlendFlags);
    guest::store_be<uint32_t>(base, device + kBlendFlags,
                              (word & ~kThresholdMask) | ((value << kThresholdShift) & kThresholdMask));
    QEL_LOG_ONCE("sub_822A2A50 Device::SetRenderState_PresentImmediateThreshold");
}

}  // namespace graphics::device_state
