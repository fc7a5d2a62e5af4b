// Float words of the title's image that the render-state setters read on
// every call, by guest address.
#pragma once

#include <cstdint>

namespace graphics::device_state {

inline constexpr uint32_t kColorScaleConstant = 0x82002200;       // AlphaRef and BlendFactor channels
inline constexpr uint32_t kPointSizeScaleConstant = 0x82000C34;   // PointSize
inline constexpr uint32_t kPointLimitScaleConstant = 0x820021EC;  // PointSizeMin, PointSizeMax, SlopeScaleDepthBias
inline constexpr uint32_t kDepthBiasZeroConstant = 0x82000A34;    // what the depth-bias bits compare against

}  // namespace graphics::device_state
