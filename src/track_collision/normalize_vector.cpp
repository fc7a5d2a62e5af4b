// The vector unit's normalisation: every step rounded to single, under the
// vector unit's flush mode. Setting the flush mode writes the control
// register, which waits for everything before it; it changes a step only
// where an operand or a result lies at or below the smallest normal. Lanes
// that are zeros or at least 2^-51 in magnitude give a d that is zero or at
// least 2^-102, and below 2^100 d keeps s*s = 1/d, the refined factor and
// every lane's product far above that: such a vector is normalised in the
// mode in force, any other inside the flush mode.
#include "track_collision/normalize_vector.h"

#include <emmintrin.h>

#include "vector_library/float_rules.h"
#include "vector_library/guest_lanes.h"
#include "vector_library/vector_dot.h"

namespace track_collision {
namespace {

namespace vl = vector_library;

constexpr uint32_t kVectorAlignment = ~15u;
constexpr float kLargestPlainSquare = 0x1p100f;

// s = 1 / sqrt(d), refined once: t = (s*s)*(d*0.5) - 0.5, s' = (-t)*s + s;
// the four lanes times s'. A zero d gives four zeros.
__m128 Scaled(__m128 v, float d) {
    if (d == 0.0f) return _mm_setzero_ps();
    constexpr float kHalf = 0.5f;
    float s = vl::DivF(1.0f, vl::SqrtF(d));
    const float t = vl::SubF(vl::MulF(vl::MulF(s, s), vl::MulF(d, kHalf)), kHalf);
    s = vl::AddF(vl::MulF(vl::NegF(t), s), s);
    return vl::MulLanes(v, _mm_set1_ps(s));
}

[[gnu::noinline]] __m128 ScaledUnderFlushMode(__m128 v) {
    vl::FlushZone zone;
    vl::Pin(v);
    const float d = vl::detail::Dot3InZone(v, v);
    __m128 out = Scaled(v, d);
    vl::Pin(out);
    return out;
}

}  // namespace

void NormalizeVector(uint8_t* base, uint32_t source, uint32_t destination) {
    const __m128 v = vl::LoadLanes4(base, source & kVectorAlignment);
    __m128 out;
    if (vl::detail::ClearOfDenormals(v, v)) [[likely]] {
        const float d = vl::detail::Dot3InZone(v, v);
        out = d < kLargestPlainSquare ? Scaled(v, d) : ScaledUnderFlushMode(v);
    } else {
        out = ScaledUnderFlushMode(v);
    }
    vl::StoreLanes4(base, destination & kVectorAlignment, out);
}

}  // namespace track_collision
