// What a copy into a texture does to the colours it writes: the scale of
// the resolve flags' exponent bias, and whether the destination's swizzle
// reads red from another channel (the copy then exchanges red and blue).
#pragma once

#include <cmath>
#include <cstdint>

namespace native {

// The signed 6-bit exponent bias of the resolve flags (bits 26-31).
inline int32_t ResolveExponentBias(uint32_t flags) { return static_cast<int32_t>(flags) >> 26; }

// 2 to the power of the bias, -32 to 31.
inline float ResolveScale(uint32_t flags) { return std::ldexp(1.0f, ResolveExponentBias(flags)); }

// Whether a colour copy exchanges red and blue for a destination whose fetch
// word 3 is `word3`: its red selector (bits 1-3) names another channel.
inline bool SwapsRedAndBlue(uint32_t word3, bool colour_source) { return colour_source && ((word3 >> 1) & 7) != 0; }

}  // namespace native
