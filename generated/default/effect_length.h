// The overlay effects' vector length, shared by the translated lists and
// their natives so that both give the same word: of x, y and z (w takes no
// part), d = z z + (y y + x x), then d itself when it equals ZERO (the
// title's word, passed in), otherwise r' d with r = 1 / sqrt(d) and
// r' = r - ((r r)(d / 2) - 1/2) r. Each step is one vector-unit lane
// operation; the caller runs it in the vector unit's flushing mode.
#pragma once

#include "ppc_float_ops.h"

namespace effect_length {

inline float Length(float x, float y, float z, float zero) {
    using namespace ppc_ops;
    const float d = VAdd(VMul(z, z), VAdd(VMul(y, y), VMul(x, x)));          // vmsum3fp128 v13,v0,v0
    if (d == zero) return d;                                                  // vcmpeqfp; vsel
    const float half = 0.5f;
    const float r = VDiv(1.0f, VSqrt(d));                                     // vrsqrtefp v12,v13
    const float p = VMul(VMul(r, r), VMul(d, half));                          // vmulfp; vmulfp; vmulfp
    const float s = VMul(VSub(p, half), r);                                   // vsubfp; vmulfp
    return VMul(VSub(r, s), d);                                               // vsubfp; vmulfp
}

}  // namespace effect_length
