// The UI movie track keys' eased i32 value and cubic f32 and i32 values,
// native: the start key at `start`, the end key (its type's shape words q at
// +12 and p at +16) at `end`, the factor t as the caller passed it, the
// title's ONE, C3 and KT read at each call. Each step is the guest
// instruction's (single rounding, the processor's NaN rules, fctiwz's
// saturation), so the words equal the translations'.
#pragma once

#include <cstdint>
#include <optional>

namespace ui_movies {

// a (ONE - e) + b e with the eased factor e of t, as an i32 field word.
uint32_t EaseInteger(uint8_t* base, uint32_t start, uint32_t end, double t);

// The cubic value (tangents tan(p) and tan(q) scaled by the keys' time
// apart and KT) as a single in a double, or nothing when a tangent angle is
// one the runtime's tangent leaves to the title's routine (not finite, of
// magnitude above 298,156,826.86, or a denormal reduced argument): the
// caller then runs the translation, which takes it there.
std::optional<double> CubicFloat(uint8_t* base, uint32_t start, uint32_t end, double t);
// The same for an i32 field: the value's fctiwz word.
std::optional<uint32_t> CubicInteger(uint8_t* base, uint32_t start, uint32_t end, double t);

}  // namespace ui_movies
