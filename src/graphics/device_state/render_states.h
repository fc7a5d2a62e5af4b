// The render-state setters of the graphics device: one per render state, each
// taking the device and one 32-bit value (a float state its bit pattern) and
// updating the register word that carries the state, the word's dirty bit and,
// for some states, a word that keeps the value last requested.
#pragma once

#include <array>
#include <cstdint>

#include "guest/own_calls.h"

#include "guest/override.h"

namespace graphics::device_state {

// X(guest address, native name, adapter kind): the render-state setters other
// than blending and colour output. Float states clear the flush bits in their
// adapter; integer states leave the mode alone.
#define QEL_RENDER_STATE_SETTERS(X)            \
    X(822A18D8, ZEnable, Integer)              \
    X(822A1920, ZWriteEnable, Integer)         \
    X(822A1950, ZFunc, Integer)                \
    X(822A1990, StencilEnable, Integer)        \
    X(822A19D8, TwoSidedStencilMode, Integer)  \
    X(822A1A18, StencilFunc, Integer)          \
    X(822A1A48, StencilFail, Integer)          \
    X(822A1AC8, StencilPass, Integer)          \
    X(822A1A88, StencilZFail, Integer)         \
    X(822A1AF8, CcwStencilFunc, Integer)       \
    X(822A1B28, CcwStencilFail, Integer)       \
    X(822A1BA8, CcwStencilPass, Integer)       \
    X(822A1B68, CcwStencilZFail, Integer)      \
    X(822A1BD8, StencilRef, Integer)           \
    X(822A1BF8, StencilMask, Integer)          \
    X(822A1C18, StencilWriteMask, Integer)     \
    X(822A1C38, CcwStencilRef, Integer)        \
    X(822A1C58, CcwStencilMask, Integer)       \
    X(822A1C78, CcwStencilWriteMask, Integer)  \
    X(822A29C0, HiStencilWriteEnable, Integer) \
    X(822A2990, HiStencilEnable, Integer)      \
    X(822A29F0, HiStencilFunc, Integer)        \
    X(822A2A20, HiStencilRef, Integer)         \
    X(822A1790, AlphaFunc, Integer)            \
    X(822A12C0, AlphaTestEnable, Integer)      \
    X(822A2870, AlphaToMaskEnable, Integer)    \
    X(822A28A0, AlphaToMaskOffsets, Integer)   \
    X(822A1728, AlphaRef, Float)               \
    X(822A1260, CullMode, Integer)             \
    X(822A1290, FillMode, Integer)             \
    X(822A1E60, MultiSampleAntiAlias, Integer) \
    X(822A2820, PrimitiveResetEnable, Integer) \
    X(822A1CF0, SlopeScaleDepthBias, Float)    \
    X(822A1DB8, DepthBias, Float)              \
    X(822A1C98, ClipPlaneEnable, Integer)      \
    X(822A2430, ViewportEnable, Integer)       \
    X(822A27E8, HalfPixelOffset, Integer)      \
    X(822A2850, PrimitiveResetIndex, Integer)  \
    X(822A1E90, MultiSampleMask, Integer)      \
    X(822A28D8, GuardBandX, Float)             \
    X(822A2908, GuardBandY, Float)             \
    X(822A2938, DiscardBandX, Float)           \
    X(822A2960, DiscardBandY, Float)           \
    X(822A1FA0, PointSize, Float)              \
    X(822A2000, PointSizeMin, Float)           \
    X(822A2058, PointSizeMax, Float)           \
    X(822A1F90, PointSpriteEnable, Integer)    \
    X(822A27B0, TessellationMode, Integer)     \
    X(822A2778, MaxTessellationLevel, Float)   \
    X(822A2740, MinTessellationLevel, Float)   \
    X(822A20B0, Wrap0, Integer)                \
    X(822A20D8, Wrap1, Integer)                \
    X(822A2108, Wrap2, Integer)                \
    X(822A2138, Wrap3, Integer)                \
    X(822A2168, Wrap4, Integer)                \
    X(822A2198, Wrap5, Integer)                \
    X(822A21C8, Wrap6, Integer)                \
    X(822A21F8, Wrap7, Integer)                \
    X(822A2220, Wrap8, Integer)                \
    X(822A2248, Wrap9, Integer)                \
    X(822A2278, Wrap10, Integer)               \
    X(822A22A8, Wrap11, Integer)               \
    X(822A22D8, Wrap12, Integer)               \
    X(822A2308, Wrap13, Integer)               \
    X(822A2338, Wrap14, Integer)               \
    X(822A2368, Wrap15, Integer)               \
    X(822A2A40, PresentInterval, Integer)      \
    X(822A2A50, PresentImmediateThreshold, Integer)

#define QEL_DECLARE_STATE_SETTER(address, name, kind) \
    QEL_OWN_CALL void Set##name(uint8_t* base, uint32_t device, uint32_t value);
QEL_RENDER_STATE_SETTERS(QEL_DECLARE_STATE_SETTER)

// The overrides of the setters above, in the list's order.
inline constexpr size_t kRenderStateOverrideCount = 68;
extern const std::array<guest::OverrideRow, kRenderStateOverrideCount> kRenderStateOverrides;

}  // namespace graphics::device_state
