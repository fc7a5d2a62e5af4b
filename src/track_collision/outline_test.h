// The edge test every native that asks whether a point lies inside a mesh
// outline (a slice's corners, a polygon's vertices) shares. In the x-z plane,
// for a point p and the edge from corner A to corner B:
//   cross = fused((B.x - p.x) * (A.z - p.z) - fl((A.x - p.x) * (B.z - p.z)))
// with each difference rounded first; the point is outside the edge when
// cross > tolerance (false for a NaN). Values are single-precision numbers
// held as the guest's floating-point registers hold them.
#pragma once

#include "ppc_float_ops.h"

namespace track_collision {

struct OutlineCorner {
    double x, z;
};

inline bool OutsideEdge(OutlineCorner a, OutlineCorner b, OutlineCorner p, double tolerance) {
    const double bx = ppc_ops::Fsubs(b.x, p.x);
    const double az = ppc_ops::Fsubs(a.z, p.z);
    const double ax = ppc_ops::Fsubs(a.x, p.x);
    const double bz = ppc_ops::Fsubs(b.z, p.z);
    const double cross = ppc_ops::Fmsubs(bx, az, ppc_ops::Fmuls(ax, bz));
    return cross > tolerance;
}

// The outline's edges in order, corner 0 to 1, ..., n-1 back to 0; true at
// the first edge the point lies outside (the later edges are not tested).
template <class CornerAt>
inline bool OutsideOutline(unsigned corners, CornerAt corner_at, OutlineCorner p, double tolerance) {
    for (unsigned k = 0; k < corners; ++k)
        if (OutsideEdge(corner_at(k), corner_at((k + 1) % corners), p, tolerance)) return true;
    return false;
}

}  // namespace track_collision
