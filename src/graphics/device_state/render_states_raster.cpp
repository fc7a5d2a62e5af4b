// The alpha-test, rasterisation and clipping render states: fields of the
// alpha-test register 0x2202 and the mode register 0x2205, the alpha
// reference, the depth-bias registers 0x2380-0x2383, the clip and viewport
// controls and the guard and discard bands.
#include "graphics/device_state/register_shadow.h"
#include "graphics/device_state/render_states.h"
#include "graphics/device_state/render_states_constants.h"
#include "graphics/device_state/render_states_fields.h"
#include "graphics/device_state/render_states_floats.h"
#include "guest/once_log.h"

namespace graphics::device_state {
namespace {

constexpr uint32_t kAlphaTest = 0x2202;
constexpr uint32_t kAlphaRefRegister = 0x210E;
constexpr uint32_t kMode = 0x2205;
constexpr uint32_t kClipControl = 0x2204;
constexpr uint32_t kClipPlanes = 0x200D;
constexpr uint32_t kViewportControl = 0x2206;
constexpr uint32_t kSlopeScaleFront = 0x2380;
constexpr uint32_t kDepthBiasFront = 0x2381;
constexpr uint32_t kSlopeScaleBack = 0x2382;
constexpr uint32_t kDepthBiasBack = 0x2383;

// Bits 11 and 12 of the mode register: depth bias on for the front and the
// back faces, each when its slope scale or its bias differs from the zero
// constant.
void SetDepthBiasBits(uint8_t* base, uint32_t device, float front_scale, float front_bias, float back_scale,
                      float back_bias) {
    const float zero = LoadFloat(base, kDepthBiasZeroConstant);
    const bool front = Differ(front_scale, zero) || Differ(front_bias, zero);
    const bool back = Differ(back_scale, zero) || Differ(back_bias, zero);
    SetRegisterBits(base, device, kMode, 11, 2, (front ? 1u : 0u) | (back ? 2u : 0u));
}

float RegisterFloat(const uint8_t* base, uint32_t device, uint32_t reg) {
    return BitsAsFloat(LoadRegister(base, device, reg));
}

}  // namespace

void SetAlphaFunc(uint8_t* base, uint32_t device, uint32_t value) {
    SetRegisterBits(base, device, kAlphaTest, 0, 3, value);
    QEL_LOG_ONCE("sub_822A1790 Device::SetRenderState_AlphaFunc");
}

void SetAlphaTestEnable(uint8_t* base, uint32_t device, uint32_t value) {
    SetRegisterBits(base, device, kAlphaTest, 3, 1, value);
    MarkUpdate(base, device, kUpdateAlphaTestBit);
    QEL_LOG_ONCE("sub_822A12C0 Device::SetRenderState_AlphaTestEnable");
}

void SetAlphaToMaskEnable(uint8_t* base, uint32_t device, uint32_t value) {
    SetRegisterBits(base, device, kAlphaTest, 4, 1, value);
    QEL_LOG_ONCE("sub_822A2870 Device::SetRenderState_AlphaToMaskEnable");
}

void SetAlphaToMaskOffsets(uint8_t* base, uint32_t device, uint32_t value) {
    SetRegisterBits(base, device, kAlphaTest, 24, 8, value);
    QEL_LOG_ONCE("sub_822A28A0 Device::SetRenderState_AlphaToMaskOffsets");
}

// The reference is an integer scaled into the register's float range.
void SetAlphaRef(uint8_t* base, uint32_t device, uint32_t value) {
    const float scaled = MulF(UnsignedToFloat(value), LoadFloat(base, kColorScaleConstant));
    StoreRegister(base, device, kAlphaRefRegister, FloatBits(scaled));
    QEL_LOG_ONCE("sub_822A1728 Device::SetRenderState_AlphaRef");
}

void SetCullMode(uint8_t* base, uint32_t device, uint32_t value) {
    SetRegisterBits(base, device, kMode, 0, 3, value);
    QEL_LOG_ONCE("sub_822A1260 Device::SetRenderState_CullMode");
}

void SetFillMode(uint8_t* base, uint32_t device, uint32_t value) {
    SetRegisterBits(base, device, kMode, 3, 8, value);
    QEL_LOG_ONCE("sub_822A1290 Device::SetRenderState_FillMode");
}

void SetMultiSampleAntiAlias(uint8_t* base, uint32_t device, uint32_t value) {
    SetRegisterBits(base, device, kMode, 15, 1, value);
    QEL_LOG_ONCE("sub_822A1E60 Device::SetRenderState_MultiSampleAntiAlias");
}

void SetPrimitiveResetEnable(uint8_t* base, uint32_t device, uint32_t value) {
    SetRegisterBits(base, device, kMode, 21, 1, value);
    QEL_LOG_ONCE("sub_822A2820 Device::SetRenderState_PrimitiveResetEnable");
}

// The slope scale goes to both faces scaled; the bias registers stay.
void SetSlopeScaleDepthBias(uint8_t* base, uint32_t device, uint32_t value) {
    const float scale = MulF(LoadFloat(base, kPointLimitScaleConstant), BitsAsFloat(value));
    StoreRegister(base, device, kSlopeScaleFront, FloatBits(scale));
    StoreRegister(base, device, kSlopeScaleBack, FloatBits(scale));
    SetDepthBiasBits(base, device, scale, RegisterFloat(base, device, kDepthBiasFront), scale,
                     RegisterFloat(base, device, kDepthBiasBack));
    QEL_LOG_ONCE("sub_822A1CF0 Device::SetRenderState_SlopeScaleDepthBias");
}

// The bias goes to both faces as it is; the slope-scale registers stay.
void SetDepthBias(uint8_t* base, uint32_t device, uint32_t value) {
    StoreRegister(base, device, kDepthBiasFront, value);
    StoreRegister(base, device, kDepthBiasBack, value);
    SetDepthBiasBits(base, device, RegisterFloat(base, device, kSlopeScaleFront), BitsAsFloat(value),
                     RegisterFloat(base, device, kSlopeScaleBack), BitsAsFloat(value));
    QEL_LOG_ONCE("sub_822A1DB8 Device::SetRenderState_DepthBias");
}

// Bits 0-5 enable the six user clip planes; the whole value is OR-ed in.
void SetClipPlaneEnable(uint8_t* base, uint32_t device, uint32_t value) {
    StoreRegister(base, device, kClipPlanes, value != 0 ? 0x00001000u : 0u);
    StoreRegister(base, device, kClipControl, (LoadRegister(base, device, kClipControl) & ~0x3Fu) | value);
    QEL_LOG_ONCE("sub_822A1C98 Device::SetRenderState_ClipPlaneEnable");
}

// Any non-zero value enables the viewport transform; bit 16 of the clip
// control passes clip-space coordinates through when it is off.
void SetViewportEnable(uint8_t* base, uint32_t device, uint32_t value) {
    StoreRegister(base, device, kViewportControl, value != 0 ? 0x0000043Fu : 0x00000400u);
    SetRegisterBits(base, device, kClipControl, 16, 1, value == 0 ? 1u : 0u);
    QEL_LOG_ONCE("sub_822A2430 Device::SetRenderState_ViewportEnable");
}

void SetHalfPixelOffset(uint8_t* base, uint32_t device, uint32_t value) {
    SetRegisterBits(base, device, 0x2302, 0, 1, value);
    QEL_LOG_ONCE("sub_822A27E8 Device::SetRenderState_HalfPixelOffset");
}

void SetPrimitiveResetIndex(uint8_t* base, uint32_t device, uint32_t value) {
    StoreRegister(base, device, 0x2103, value);
    QEL_LOG_ONCE("sub_822A2850 Device::SetRenderState_PrimitiveResetIndex");
}

void SetMultiSampleMask(uint8_t* base, uint32_t device, uint32_t value) {
    StoreRegister(base, device, 0x2312, value & 0xFFFFu);
    QEL_LOG_ONCE("sub_822A1E90 Device::SetRenderState_MultiSampleMask");
}

void SetGuardBandX(uint8_t* base, uint32_t device, uint32_t value) {
    StoreRegister(base, device, 0x2305, value);
    QEL_LOG_ONCE("sub_822A28D8 Device::SetRenderState_GuardBandX");
}

void SetGuardBandY(uint8_t* base, uint32_t device, uint32_t value) {
    StoreRegister(base, device, 0x2303, value);
    QEL_LOG_ONCE("sub_822A2908 Device::SetRenderState_GuardBandY");
}

void SetDiscardBandX(uint8_t* base, uint32_t device, uint32_t value) {
    StoreRegister(base, device, 0x2306, value);
    QEL_LOG_ONCE("sub_822A2938 Device::SetRenderState_DiscardBandX");
}

void SetDiscardBandY(uint8_t* base, uint32_t device, uint32_t value) {
    StoreRegister(base, device, 0x2304, value);
    QEL_LOG_ONCE("sub_822A2960 Device::SetRenderState_DiscardBandY");
}

}  // namespace graphics::device_state
