// The steps the race cameras' views share so that equal inputs give equal
// words in each: a vector scaled to unit length by the reciprocal square
// root's estimate refined by one Newton step, over three lanes or four.
#pragma once

#include "ppc_float_ops.h"

namespace race_camera_steps {

using namespace ppc_ops;

// r = frsqrte(d), then r + r (1/2 - d/2 r^2) in single steps. d = 0 (either
// sign) gives no factor: the caller leaves its vector as it is.
inline double NewtonReciprocalRoot(double d) {
    const double half = 0.5;
    double f0 = Frsqrte(d);
    const double f13 = Fmuls(half, d);
    double f12 = Fmuls(f0, f0);
    f12 = Fnmsubs(f13, f12, half);
    return Fmadds(f0, f12, f0);
}

// x, y, z scaled to unit length; the squared length summed x first. A zero
// vector stays zero.
inline void Unit3(double& x, double& y, double& z) {
    double d = Fmuls(x, x);
    d = Fmadds(y, y, d);
    d = Fmadds(z, z, d);
    if (d == 0.0) return;  // fcmpu d,0; beq
    const double r = NewtonReciprocalRoot(d);
    x = Fmuls(x, r);
    y = Fmuls(y, r);
    z = Fmuls(z, r);
}

// The same over four lanes (a quaternion).
inline void Normalise4(double& x, double& y, double& z, double& w) {
    double d = Fmuls(x, x);
    d = Fmadds(y, y, d);
    d = Fmadds(z, z, d);
    d = Fmadds(w, w, d);
    if (d == 0.0) return;
    const double r = NewtonReciprocalRoot(d);
    x = Fmuls(x, r);
    y = Fmuls(y, r);
    z = Fmuls(z, r);
    w = Fmuls(w, r);
}

}  // namespace race_camera_steps
