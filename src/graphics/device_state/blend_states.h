// The blend and colour-write render states. They keep the requested blend
// control and blend flags outside the register block and write the
// registers only as far as the enables and the bound render targets allow.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/device_state/render_states.h"
#include "guest/override.h"

namespace graphics::device_state {

// X(guest address, native name, adapter kind), as for the other render states.
#define QEL_BLEND_STATE_SETTERS(X)                  \
    X(822A1300, AlphaBlendEnable, Integer)          \
    X(822A1690, SeparateAlphaBlendEnable, Integer)  \
    X(822A1420, SrcBlend, Integer)                  \
    X(822A14B0, DestBlend, Integer)                 \
    X(822A1390, BlendOp, Integer)                   \
    X(822A15B0, SrcBlendAlpha, Integer)             \
    X(822A1620, DestBlendAlpha, Integer)            \
    X(822A1540, BlendOpAlpha, Integer)              \
    X(822A17C0, BlendFactor, Float)                 \
    X(822A1EB0, ColorWriteEnable, Integer)          \
    X(822A1EE8, ColorWriteEnable1, Integer)         \
    X(822A1F20, ColorWriteEnable2, Integer)         \
    X(822A1F58, ColorWriteEnable3, Integer)         \
    X(822A2480, HighPrecisionBlendEnable, Integer)  \
    X(822A2530, HighPrecisionBlendEnable1, Integer) \
    X(822A25E0, HighPrecisionBlendEnable2, Integer) \
    X(822A2690, HighPrecisionBlendEnable3, Integer)

QEL_BLEND_STATE_SETTERS(QEL_DECLARE_STATE_SETTER)

// The blend-control word written to the four targets while blending is off.
inline constexpr uint32_t kBlendingOff = 0x00010001;
// Bits of the blend-flags word (+0x2D4C).
inline constexpr uint32_t kAlphaBlendOnBit = 0x80000000u;
inline constexpr uint32_t kSeparateAlphaOnBit = 0x40000000u;
// A surface header's colour-information word.
inline constexpr uint32_t kSurfaceColorInfo = 0x1C;

inline constexpr size_t kBlendStateOverrideCount = 17;
extern const std::array<guest::OverrideRow, kBlendStateOverrideCount> kBlendStateOverrides;

}  // namespace graphics::device_state
