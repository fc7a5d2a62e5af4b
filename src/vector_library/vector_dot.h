// The vector unit's dot products, computed as the title's vector code
// computes them: each product rounded to float, summed in a fixed tree, with
// denormal operands read as zero and denormal results flushed to zero.
#pragma once

#include "vector_library/float_rules.h"

namespace vector_library {

// ((+0 + z*z') + (y*y' + x*x')); no w product is ever formed.
inline float VectorUnitDot3(float ax, float ay, float az, float bx, float by, float bz) {
    FlushZone zone;
    Pin(ax), Pin(ay), Pin(az), Pin(bx), Pin(by), Pin(bz);
    const float z = MulF(az, bz);
    const float y = MulF(ay, by);
    const float x = MulF(ax, bx);
    float dot = AddF(AddF(0.0f, z), AddF(y, x));
    Pin(dot);
    return dot;
}

// The four-lane form: ((a3*b3 + a2*b2) + (a1*b1 + a0*b0)). The caller holds a
// FlushZone around it (a matrix product runs sixteen of them in one zone).
inline float VectorUnitDot4InZone(const float a[4], const float b[4]) {
    const float p3 = MulF(a[3], b[3]);
    const float p2 = MulF(a[2], b[2]);
    const float p1 = MulF(a[1], b[1]);
    const float p0 = MulF(a[0], b[0]);
    return AddF(AddF(p3, p2), AddF(p1, p0));
}

}  // namespace vector_library
