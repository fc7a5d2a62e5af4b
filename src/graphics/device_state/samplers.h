// The sampler-state setters of the graphics device: one per sampler state,
// each taking the device, the sampler and one 32-bit value (the bias states
// the bit pattern of a float) and editing the sampler's texture fetch
// constant, with the per-sampler bytes that later setters combine with.
#pragma once

#include <cstdint>

#include "guest/own_calls.h"

namespace graphics::device_state {

// X(guest address, native name, adapter kind): the twenty setters. The bias
// states compute with floats and clear the flush bits in their adapter.
#define QEL_SAMPLER_STATE_SETTERS(X)            \
    X(822A2A70, MinFilter, Integer)             \
    X(822A2B60, MinFilterZ, Integer)            \
    X(822A2BF8, MagFilter, Integer)             \
    X(822A2CE8, MagFilterZ, Integer)            \
    X(822A2D80, MipFilter, Integer)             \
    X(822A2DD8, SeparateZFilterEnable, Integer) \
    X(822A2E70, MaxAnisotropy, Integer)         \
    X(822A2EE8, AnisotropyBias, Float)          \
    X(822A2F90, MipMapLodBias, Float)           \
    X(822A3030, MaxMipLevel, Integer)           \
    X(822A30B0, MinMipLevel, Integer)           \
    X(822A3130, BorderColor, Integer)           \
    X(822A31A0, AddressU, Integer)              \
    X(822A31F0, AddressV, Integer)              \
    X(822A3240, AddressW, Integer)              \
    X(822A3290, TrilinearThreshold, Integer)    \
    X(822A32E8, HGradientExpBias, Integer)      \
    X(822A3340, VGradientExpBias, Integer)      \
    X(822A3398, WhiteBorderColorW, Integer)     \
    X(822A33F0, PointBorderEnable, Integer)

#define QEL_DECLARE_SAMPLER_SETTER(address, name, kind) \
    QEL_OWN_CALL void Set##name(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t value);
QEL_SAMPLER_STATE_SETTERS(QEL_DECLARE_SAMPLER_SETTER)
#undef QEL_DECLARE_SAMPLER_SETTER

// Title data the setters read on every call.
inline constexpr uint32_t kAnisotropyTable = 0x82013628u;  // u32 per MaxAnisotropy value
inline constexpr uint32_t kLodBiasScale = 0x820029CCu;     // float
inline constexpr uint32_t kAnisotropyBiasScale = 0x82000F18u;  // float

}  // namespace graphics::device_state
