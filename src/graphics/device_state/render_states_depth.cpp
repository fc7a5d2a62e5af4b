// The depth and stencil render states: fields of the depth-control register
// 0x2200, the stencil reference and mask registers 0x210D (front) and 0x210C
// (back), and the hierarchical-stencil register 0x2203. The depth and
// stencil enables keep the value asked for and reach the register only while
// a depth-stencil surface is bound; binding a surface re-applies them.
#include "graphics/device_state/register_shadow.h"
#include "graphics/device_state/render_states.h"
#include "graphics/device_state/render_states_fields.h"
#include "guest/once_log.h"

namespace graphics::device_state {
namespace {

// Each setter turns a state value into a read-modify-write of one field in the device record,
// through SetRegisterBits, which drops value bits beyond the field and keeps the neighbouring
// fields. That write sets the register's own dirty bit even when the value has not changed. Some
// setters of 0x2200 also raise update bit 49 of dirty word 0, which kReadMask0 strips from what
// the renderer copies. The fields do not overlap, so setters of different states may run in any
// order, but the two enables depend on the surface bound at the moment of the call.
constexpr uint32_t kDepthControl = 0x2200;
// Index 13 of the block at 0x2100: offset 0x284C + 4 * 13 = 0x2880, dirty bit 22 - 13 = 9 of word
// 1. The back register, one lower, lies at 0x287C and owns bit 10.
constexpr uint32_t kFrontStencil = 0x210D;
constexpr uint32_t kBackStencil = 0x210C;
// Shares a block with 0x2200 but has its own dirty bit, 11 - 3 = 8 of word 0, so these writes do
// not mark the depth control dirty.
constexpr uint32_t kHiStencil = 0x2203;

// The states whose change the pre-draw update must see.
void MarkDepthStencilUpdate(uint8_t* base, uint32_t device) { MarkUpdate(base, device, kUpdateDepthStencilBit); }

// An enable kept in `value_word`, applied to `bit` of 0x2200 only with a
// depth-stencil surface bound.
void SetSurfaceEnable(uint8_t* base, uint32_t device, uint32_t value_word, uint32_t bit, uint32_t value) {
    // All 32 bits are kept before the surface is looked at, so a request made with nothing bound
    // is not lost.
    guest::store_be<uint32_t>(base, device + value_word, value);
    const bool bound = guest::load_be<uint32_t>(base, device + kDepthStencilSurface) != 0;
    // With no surface the bit is cleared, not left as it was. Only bit 0 of the value counts: 2 is
    // kept as 2 in the value word yet clears the register bit.
    SetRegisterBits(base, device, kDepthControl, bit, 1, bound ? value : 0);
    MarkDepthStencilUpdate(base, device);
}

}  // namespace

void SetZEnable(uint8_t* base, uint32_t device, uint32_t value) {
    SetSurfaceEnable(base, device, kZEnableValue, 1, value);
    QEL_LOG_ONCE("sub_822A18D8 Device::SetRenderState_ZEnable");
}

void SetZWriteEnable(uint8_t* base, uint32_t device, uint32_t value) {
    // Takes effect whether or not a surface is bound, and raises no update flag.
    SetRegisterBits(base, device, kDepthControl, 2, 1, value);
    QEL_LOG_ONCE("sub_822A1920 Device::SetRenderState_ZWriteEnable");
}

void SetZFunc(uint8_t* base, uint32_t device, uint32_t value) {
    // Bits 4-6, mask 0x70: a value of 3 is stored as 0x30. Bit 3 below belongs to no setter here
    // and keeps its content.
    SetRegisterBits(base, device, kDepthControl, 4, 3, value);
    MarkDepthStencilUpdate(base, device);
    QEL_LOG_ONCE("sub_822A1950 Device::SetRenderState_ZFunc");
}

void SetStencilEnable(uint8_t* base, uint32_t device, uint32_t value) {
    SetSurfaceEnable(base, device, kStencilEnableValue, 0, value);
    QEL_LOG_ONCE("sub_822A1990 Device::SetRenderState_StencilEnable");
}

void SetTwoSidedStencilMode(uint8_t* base, uint32_t device, uint32_t value) {
    // The Ccw setters write their fields whether or not this bit is set.
    SetRegisterBits(base, device, kDepthControl, 7, 1, value);
    MarkDepthStencilUpdate(base, device);
    QEL_LOG_ONCE("sub_822A19D8 Device::SetRenderState_TwoSidedStencilMode");
}

void SetStencilFunc(uint8_t* base, uint32_t device, uint32_t value) {
    // The front fields follow one another from bit 8: function, fail, pass, depth fail. Function
    // and pass set just the dirty bit, while the two fail fields raise the update flag too.
    SetRegisterBits(base, device, kDepthControl, 8, 3, value);
    QEL_LOG_ONCE("sub_822A1A18 Device::SetRenderState_StencilFunc");
}

void SetStencilFail(uint8_t* base, uint32_t device, uint32_t value) {
    SetRegisterBits(base, device, kDepthControl, 11, 3, value);
    MarkDepthStencilUpdate(base, device);
    QEL_LOG_ONCE("sub_822A1A48 Device::SetRenderState_StencilFail");
}

void SetStencilPass(uint8_t* base, uint32_t device, uint32_t value) {
    SetRegisterBits(base, device, kDepthControl, 14, 3, value);
    QEL_LOG_ONCE("sub_822A1AC8 Device::SetRenderState_StencilPass");
}

void SetStencilZFail(uint8_t* base, uint32_t device, uint32_t value) {
    SetRegisterBits(base, device, kDepthControl, 17, 3, value);
    MarkDepthStencilUpdate(base, device);
    QEL_LOG_ONCE("sub_822A1A88 Device::SetRenderState_StencilZFail");
}

void SetCcwStencilFunc(uint8_t* base, uint32_t device, uint32_t value) {
    // The back fields repeat the front order 12 bits higher, with the same split over the update
    // flag.
    SetRegisterBits(base, device, kDepthControl, 20, 3, value);
    QEL_LOG_ONCE("sub_822A1AF8 Device::SetRenderState_CcwStencilFunc");
}

void SetCcwStencilFail(uint8_t* base, uint32_t device, uint32_t value) {
    SetRegisterBits(base, device, kDepthControl, 23, 3, value);
    MarkDepthStencilUpdate(base, device);
    QEL_LOG_ONCE("sub_822A1B28 Device::SetRenderState_CcwStencilFail");
}

void SetCcwStencilPass(uint8_t* base, uint32_t device, uint32_t value) {
    SetRegisterBits(base, device, kDepthControl, 26, 3, value);
    QEL_LOG_ONCE("sub_822A1BA8 Device::SetRenderState_CcwStencilPass");
}

void SetCcwStencilZFail(uint8_t* base, uint32_t device, uint32_t value) {
    // The topmost field: a value of 9 shifted by 29 loses its bit 3 off the word and leaves
    // 0x20000000, the same as 1.
    SetRegisterBits(base, device, kDepthControl, 29, 3, value);
    MarkDepthStencilUpdate(base, device);
    QEL_LOG_ONCE("sub_822A1B68 Device::SetRenderState_CcwStencilZFail");
}

void SetStencilRef(uint8_t* base, uint32_t device, uint32_t value) {
    // A reference of 0x180 is stored as 0x80 and does not spill into the mask at bits 8-15.
    SetRegisterBits(base, device, kFrontStencil, 0, 8, value);
    QEL_LOG_ONCE("sub_822A1BD8 Device::SetRenderState_StencilRef");
}

void SetStencilMask(uint8_t* base, uint32_t device, uint32_t value) {
    SetRegisterBits(base, device, kFrontStencil, 8, 8, value);
    QEL_LOG_ONCE("sub_822A1BF8 Device::SetRenderState_StencilMask");
}

void SetStencilWriteMask(uint8_t* base, uint32_t device, uint32_t value) {
    // Bits 24-31 of the register stay as they were.
    SetRegisterBits(base, device, kFrontStencil, 16, 8, value);
    QEL_LOG_ONCE("sub_822A1C18 Device::SetRenderState_StencilWriteMask");
}

void SetCcwStencilRef(uint8_t* base, uint32_t device, uint32_t value) {
    SetRegisterBits(base, device, kBackStencil, 0, 8, value);
    QEL_LOG_ONCE("sub_822A1C38 Device::SetRenderState_CcwStencilRef");
}

void SetCcwStencilMask(uint8_t* base, uint32_t device, uint32_t value) {
    SetRegisterBits(base, device, kBackStencil, 8, 8, value);
    QEL_LOG_ONCE("sub_822A1C58 Device::SetRenderState_CcwStencilMask");
}

void SetCcwStencilWriteMask(uint8_t* base, uint32_t device, uint32_t value) {
    SetRegisterBits(base, device, kBackStencil, 16, 8, value);
    QEL_LOG_ONCE("sub_822A1C78 Device::SetRenderState_CcwStencilWriteMask");
}

void SetHiStencilWriteEnable(uint8_t* base, uint32_t device, uint32_t value) {
    SetRegisterBits(base, device, kHiStencil, 2, 1, value);
    QEL_LOG_ONCE("sub_822A29C0 Device::SetRenderState_HiStencilWriteEnable");
}

void SetHiStencilEnable(uint8_t* base, uint32_t device, uint32_t value) {
    SetRegisterBits(base, device, kHiStencil, 3, 1, value);
    QEL_LOG_ONCE("sub_822A2990 Device::SetRenderState_HiStencilEnable");
}

void SetHiStencilFunc(uint8_t* base, uint32_t device, uint32_t value) {
    // One bit wide, so 0 and 2 store the same function.
    SetRegisterBits(base, device, kHiStencil, 5, 1, value);
    QEL_LOG_ONCE("sub_822A29F0 Device::SetRenderState_HiStencilFunc");
}

void SetHiStencilRef(uint8_t* base, uint32_t device, uint32_t value) {
    // Mask 0xFF00: 0x12 becomes 0x1200, and the enable and function bits below are kept.
    SetRegisterBits(base, device, kHiStencil, 8, 8, value);
    QEL_LOG_ONCE("sub_822A2A20 Device::SetRenderState_HiStencilRef");
}

}  // namespace graphics::device_state
