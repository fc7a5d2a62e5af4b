// The ground-plane intersection of two segments that the wall's edge stage
// asks: single-precision steps, each fused step the processor's fmadds or
// fmsubs (a product rounded before it where the subtracted term is one).
#include "guest/byte_order.h"
#include "guest/fused_steps.h"
#include "guest/once_log.h"
#include "track_collision/guest_words.h"
#include "track_collision/wall_query.h"
#include "vector_library/float_rules.h"

namespace track_collision {
namespace {

namespace vl = vector_library;

constexpr uint32_t kOneWord = 0x82000A30u;       // the reciprocal's numerator
constexpr uint32_t kZeroWord = 0x82000A34u;      // every sign test's bound
constexpr uint32_t kCentroidWord = 0x82002968u;  // the centroid's factor (a quarter)


struct Ground {
    float x, z;
};

Ground At(const uint8_t* base, uint32_t point) { return {Float(base, point + 0), Float(base, point + 8)}; }

// Neither of q0, q1 inside the span from p0 to p1 and both on one side.
bool OutsideSpan(float p0, float p1, float q0, float q1) {
    if (p1 > p0) return (q0 < p0 && q1 < p0) || (q0 > p1 && q1 > p1);
    return (q0 > p0 && q1 > p0) || (q0 < p1 && q1 < p1);
}

// fused(a * c + f32(d * e)): the side of a point against a segment.
float Side(float a, float c, float d, float e) { return guest::Fmadds(a, c, vl::MulF(d, e)); }

}  // namespace

// sub_820FC658 Segments::Intersect2D(r3 four point addresses P0..P3, r4 out):
// r3 = 1 when segment P0-P1 crosses segment P2-P3 in x and z (the crossing's
// x to out +0, z to out +8), else 0 with nothing written. Reads x and z of
// P0, P1, P2, P3 for the spans, then the sides, then the crossing.
uint32_t SegmentsIntersect2D(uint8_t* base, uint32_t points, uint32_t out) {
    QEL_LOG_ONCE("sub_820FC658 Segments::Intersect2D");
    const Ground p0 = At(base, Word(base, points + 0));
    const Ground p1 = At(base, Word(base, points + 4));
    const Ground p2 = At(base, Word(base, points + 8));
    const Ground p3 = At(base, Word(base, points + 12));
    if (OutsideSpan(p0.x, p1.x, p2.x, p3.x)) return 0;
    if (OutsideSpan(p0.z, p1.z, p2.z, p3.z)) return 0;

    const float zero = Float(base, kZeroWord);
    const float dx01 = vl::SubF(p0.x, p1.x), dz01 = vl::SubF(p0.z, p1.z);
    const float s2 = Side(vl::SubF(p2.z, p0.z), dx01, vl::SubF(p0.x, p2.x), dz01);
    const float s3 = Side(vl::SubF(p3.z, p0.z), dx01, vl::SubF(p0.x, p3.x), dz01);
    if (vl::MulF(s3, s2) > zero) return 0;  // P2 and P3 on one side of P0-P1
    const float dx23 = vl::SubF(p2.x, p3.x), dz23 = vl::SubF(p2.z, p3.z);
    const float t1 = Side(vl::SubF(p1.z, p2.z), dx23, vl::SubF(p2.x, p1.x), dz23);
    const float t0 = Side(vl::SubF(p0.z, p2.z), dx23, vl::SubF(p2.x, p0.x), dz23);
    if (vl::MulF(t0, t1) > zero) return 0;  // P0 and P1 on one side of P2-P3

    // The crossing, relative to the centroid of the four ends.
    const float quarter = Float(base, kCentroidWord);
    const float cx = vl::MulF(vl::AddF(vl::AddF(vl::AddF(p3.x, p2.x), p1.x), p0.x), quarter);
    const float cz = vl::MulF(vl::AddF(vl::AddF(vl::AddF(p3.z, p2.z), p1.z), p0.z), quarter);
    const float ax = vl::SubF(p0.x, cx), az = vl::SubF(p0.z, cz);
    const float bx = vl::SubF(p1.x, cx), bz = vl::SubF(p1.z, cz);
    const float gx = vl::SubF(p2.x, cx), gz = vl::SubF(p2.z, cz);
    const float hx = vl::SubF(p3.x, cx), hz = vl::SubF(p3.z, cz);
    const float u = guest::Fmsubs(bx, az, vl::MulF(bz, ax));
    const float w = guest::Fmsubs(hx, gz, vl::MulF(gx, hz));
    const float ghx = vl::SubF(gx, hx), baz = vl::SubF(bz, az);
    const float hgz = vl::SubF(hz, gz), abx = vl::SubF(ax, bx);
    const float den = guest::Fmsubs(ghx, baz, vl::MulF(hgz, abx));
    if (den == zero) return 0;  // parallel
    const float inverse = vl::DivF(Float(base, kOneWord), den);
    const float nx = guest::Fmsubs(w, abx, vl::MulF(ghx, u));
    const float nz = guest::Fmsubs(hgz, u, vl::MulF(baz, w));
    guest::store_be<float>(base, out + 0, guest::Fmadds(nx, inverse, cx));
    guest::store_be<float>(base, out + 8, guest::Fmadds(nz, inverse, cz));
    return 1;
}

}  // namespace track_collision
