// The blend and colour-write render states. The blend setters compose the
// blend control from the requested word (+0x2D48) and the blend flags
// (+0x2D4C) and write it to the blend-control registers of all four render
// targets; the colour write masks and the high-precision blend enables reach
// a target's registers only while a surface is bound to it.
#include "graphics/device_state/blend_states.h"

#include "graphics/device_state/register_shadow.h"
#include "graphics/device_state/render_states_constants.h"
#include "graphics/device_state/render_states_fields.h"
#include "graphics/device_state/render_states_floats.h"
#include "guest/once_log.h"

namespace graphics::device_state {
namespace {

constexpr uint32_t kBlendControlRegisters[] = {0x2201, 0x2209, 0x220A, 0x220B};
constexpr uint32_t kColorInfoRegisters[] = {0x2001, 0x2003, 0x2004, 0x2005};
constexpr uint32_t kBlendConstantRed = 0x2105;  // then green, blue, alpha
constexpr uint32_t kColorMask = 0x2104;

uint32_t LoadWord(const uint8_t* base, uint32_t device, uint32_t offset) {
    return guest::load_be<uint32_t>(base, device + offset);
}
void StoreWord(uint8_t* base, uint32_t device, uint32_t offset, uint32_t value) {
    guest::store_be<uint32_t>(base, device + offset, value);
}

// Without separate alpha blending the alpha half repeats the colour half:
// the same operation, each factor's bits 0-3 with its bit 4 OR-ed into bit 0.
uint32_t WithDerivedAlpha(uint32_t word) {
    return (word & 0x0000FFFFu) | ((word << 16) & 0xEFEF0000u) | ((word << 12) & 0x01010000u);
}

void WriteBlendControl(uint8_t* base, uint32_t device, uint32_t word) {
    for (const uint32_t reg : kBlendControlRegisters) StoreRegister(base, device, reg, word);
}

uint32_t Composed(const uint8_t* base, uint32_t device, bool derive_alpha) {
    const uint32_t requested = LoadWord(base, device, kPendingBlendControl);
    return derive_alpha ? WithDerivedAlpha(requested) : requested;
}

// Sets or clears `bit` of the blend flags from value bit 0; the new flags.
uint32_t SetFlag(uint8_t* base, uint32_t device, uint32_t bit, uint32_t value) {
    const uint32_t flags = (LoadWord(base, device, kBlendFlags) & ~bit) | ((value & 1u) != 0 ? bit : 0u);
    StoreWord(base, device, kBlendFlags, flags);
    return flags;
}

// A colour field of the requested control; the registers follow while
// blending is on.
void SetColorField(uint8_t* base, uint32_t device, uint32_t lsb, uint32_t width, uint32_t value) {
    const uint32_t mask = ((1u << width) - 1u) << lsb;
    const uint32_t requested = LoadWord(base, device, kPendingBlendControl);
    StoreWord(base, device, kPendingBlendControl, (requested & ~mask) | ((value << lsb) & mask));
    const uint32_t flags = LoadWord(base, device, kBlendFlags);
    if (flags & kAlphaBlendOnBit)
        WriteBlendControl(base, device, Composed(base, device, !(flags & kSeparateAlphaOnBit)));
}

// An alpha field; the registers follow only with both blending and separate
// alpha blending on.
void SetAlphaField(uint8_t* base, uint32_t device, uint32_t lsb, uint32_t width, uint32_t value) {
    const uint32_t mask = ((1u << width) - 1u) << lsb;
    const uint32_t requested = (LoadWord(base, device, kPendingBlendControl) & ~mask) | ((value << lsb) & mask);
    StoreWord(base, device, kPendingBlendControl, requested);
    const uint32_t both = kAlphaBlendOnBit | kSeparateAlphaOnBit;
    if ((LoadWord(base, device, kBlendFlags) & both) == both) WriteBlendControl(base, device, requested);
}

bool TargetBound(const uint8_t* base, uint32_t device, uint32_t k) {
    return LoadWord(base, device, kRenderTargets + 4 * k) != 0;
}

// Target k's colour write mask: kept as passed, in the register while bound.
void SetColorWrite(uint8_t* base, uint32_t device, uint32_t k, uint32_t value) {
    StoreWord(base, device, kColorWriteEnableValues + 4 * k, value);
    SetRegisterBits(base, device, kColorMask, 4 * k, 4, TargetBound(base, device, k) ? value : 0u);
}

// Target k's high-precision blend: the bound surface's colour format moves
// between the 8-bit formats 2 and 3 and their wide forms 10 and 12, in the
// surface header and in the target's colour-information register.
void SetHighPrecisionBlend(uint8_t* base, uint32_t device, uint32_t k, uint32_t value) {
    StoreWord(base, device, kHighPrecisionBlendValues + 4 * k, value);
    const uint32_t surface = LoadWord(base, device, kRenderTargets + 4 * k);
    if (surface == 0) return;
    const uint32_t info = guest::load_be<uint32_t>(base, surface + kSurfaceColorInfo);
    const uint32_t format = (info >> 16) & 0xFu;
    if (format != 2 && format != 3 && format != 10 && format != 12) return;
    if (((info >> 19) & 1u) == value) return;
    const uint32_t code = (((value - 1u) & ((format >> 1) + 13u)) | ((0u - value) & (2u * format + 6u))) & 0xFu;
    guest::store_be<uint32_t>(base, surface + kSurfaceColorInfo, (info & ~0x000F0000u) | code << 16);
    SetRegisterBits(base, device, kColorInfoRegisters[k], 16, 4, code);
}

}  // namespace

void SetAlphaBlendEnable(uint8_t* base, uint32_t device, uint32_t value) {
    const uint32_t flags = SetFlag(base, device, kAlphaBlendOnBit, value);
    const uint32_t word = Composed(base, device, !(flags & kSeparateAlphaOnBit));
    WriteBlendControl(base, device, value != 0 ? word : kBlendingOff);
    QEL_LOG_ONCE("sub_822A1300 Device::SetRenderState_AlphaBlendEnable");
}

void SetSeparateAlphaBlendEnable(uint8_t* base, uint32_t device, uint32_t value) {
    const uint32_t flags = SetFlag(base, device, kSeparateAlphaOnBit, value);
    const uint32_t word = Composed(base, device, value == 0);
    WriteBlendControl(base, device, (flags & kAlphaBlendOnBit) ? word : kBlendingOff);
    QEL_LOG_ONCE("sub_822A1690 Device::SetRenderState_SeparateAlphaBlendEnable");
}

void SetSrcBlend(uint8_t* base, uint32_t device, uint32_t value) {
    SetColorField(base, device, 0, 5, value);
    QEL_LOG_ONCE("sub_822A1420 Device::SetRenderState_SrcBlend");
}

void SetDestBlend(uint8_t* base, uint32_t device, uint32_t value) {
    SetColorField(base, device, 8, 5, value);
    QEL_LOG_ONCE("sub_822A14B0 Device::SetRenderState_DestBlend");
}

void SetBlendOp(uint8_t* base, uint32_t device, uint32_t value) {
    SetColorField(base, device, 5, 3, value);
    QEL_LOG_ONCE("sub_822A1390 Device::SetRenderState_BlendOp");
}

void SetSrcBlendAlpha(uint8_t* base, uint32_t device, uint32_t value) {
    SetAlphaField(base, device, 16, 5, value);
    QEL_LOG_ONCE("sub_822A15B0 Device::SetRenderState_SrcBlendAlpha");
}

void SetDestBlendAlpha(uint8_t* base, uint32_t device, uint32_t value) {
    SetAlphaField(base, device, 24, 5, value);
    QEL_LOG_ONCE("sub_822A1620 Device::SetRenderState_DestBlendAlpha");
}

void SetBlendOpAlpha(uint8_t* base, uint32_t device, uint32_t value) {
    SetAlphaField(base, device, 21, 3, value);
    QEL_LOG_ONCE("sub_822A1540 Device::SetRenderState_BlendOpAlpha");
}

// A colour of four 8-bit channels (alpha in the top byte, then red, green,
// blue), each scaled into the blend constant registers.
void SetBlendFactor(uint8_t* base, uint32_t device, uint32_t value) {
    const float scale = LoadFloat(base, kColorScaleConstant);
    const uint32_t shifts[] = {16, 8, 0, 24};  // red, green, blue, alpha
    for (uint32_t i = 0; i < 4; ++i) {
        const float channel = UnsignedToFloat((value >> shifts[i]) & 0xFFu);
        StoreRegister(base, device, kBlendConstantRed + i, FloatBits(MulF(channel, scale)));
    }
    QEL_LOG_ONCE("sub_822A17C0 Device::SetRenderState_BlendFactor");
}

#define QEL_TARGET_SETTER(name, address, k, apply)                      \
    void Set##name(uint8_t* base, uint32_t device, uint32_t value) {    \
        QEL_LOG_ONCE("sub_" #address " Device::SetRenderState_" #name); \
        apply(base, device, k, value);                                  \
    }
QEL_TARGET_SETTER(ColorWriteEnable, 822A1EB0, 0, SetColorWrite)
QEL_TARGET_SETTER(ColorWriteEnable1, 822A1EE8, 1, SetColorWrite)
QEL_TARGET_SETTER(ColorWriteEnable2, 822A1F20, 2, SetColorWrite)
QEL_TARGET_SETTER(ColorWriteEnable3, 822A1F58, 3, SetColorWrite)
QEL_TARGET_SETTER(HighPrecisionBlendEnable, 822A2480, 0, SetHighPrecisionBlend)
QEL_TARGET_SETTER(HighPrecisionBlendEnable1, 822A2530, 1, SetHighPrecisionBlend)
QEL_TARGET_SETTER(HighPrecisionBlendEnable2, 822A25E0, 2, SetHighPrecisionBlend)
QEL_TARGET_SETTER(HighPrecisionBlendEnable3, 822A2690, 3, SetHighPrecisionBlend)
#undef QEL_TARGET_SETTER

}  // namespace graphics::device_state
