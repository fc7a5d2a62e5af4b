// Operations on host vectors for native areas; the same float rules as the
// guest routines, without their guest memory order or first-call lines.
#include "vector_library/float_rules.h"
#include "vector_library/guest_lanes.h"
#include "vector_library/vector.h"
#include "vector_library/vector_dot.h"

namespace vector_library {

Vector Add(const Vector& a, const Vector& b) { return {AddF(a.x, b.x), AddF(a.y, b.y), AddF(a.z, b.z), 1.0f}; }

Vector Sub(const Vector& a, const Vector& b) { return {SubF(a.x, b.x), SubF(a.y, b.y), SubF(a.z, b.z), 1.0f}; }

// The second product is rounded before the fused subtraction, so crossing a vector with itself can
// leave a tiny residue instead of zero.
Vector Cross(const Vector& a, const Vector& b) {
    return {FmsF(a.y, b.z, MulF(a.z, b.y)), FmsF(a.z, b.x, MulF(a.x, b.z)), FmsF(a.x, b.y, MulF(a.y, b.x)), 0.0f};
}

// Scales w too: a sum from Add, whose w is 1, scaled by 2 has w = 2.
Vector Scale(const Vector& v, double s) {
    return {MulByScalar(v.x, s), MulByScalar(v.y, s), MulByScalar(v.z, s), MulByScalar(v.w, s)};
}

float Dot(const Vector& a, const Vector& b) { return VectorUnitDot3(a.x, a.y, a.z, b.x, b.y, b.z); }

void AddValue(uint8_t* base, uint32_t out, uint32_t a, const Vector& v, bool subtract) {
    auto lane = [&](uint32_t offset, float value) {
        double sum = static_cast<double>(LoadLane(base, a + offset));
        const double addend = subtract ? -static_cast<double>(value) : static_cast<double>(value);
        // Fixes the guest lane as the first operand, whose NaN wins when both are NaN; a plain +
        // could be commuted.
        asm("addsd %1, %0" : "+x"(sum) : "x"(addend));
        StoreLane(base, out + offset, ToFloat(sum));
    };
    lane(kX, v.x);
    lane(kY, v.y);
    // Must precede the z read: with out = a - 4, out.w is a.z, so z is computed from the one word.
    MoveWord(base, out + kW, kOneWord);
    lane(kZ, v.z);
}

}  // namespace vector_library
