// The vector unit's normalisation: every step rounded to single, under the
// vector unit's flush mode, which is put back afterwards.
#include "track_collision/normalize_vector.h"

#include "vector_library/float_rules.h"
#include "vector_library/vector.h"

namespace track_collision {

namespace vl = vector_library;

void NormalizeVector(uint8_t* base, uint32_t source, uint32_t destination) {
    constexpr uint32_t kVectorAlignment = ~15u;
    vl::Vector v = vl::LoadVector(base, source & kVectorAlignment);
    vl::Vector out{0.0f, 0.0f, 0.0f, 0.0f};
    {
        vl::FlushZone zone;
        vl::Pin(v.x), vl::Pin(v.y), vl::Pin(v.z), vl::Pin(v.w);
        const float d = vl::Dot(v, v);
        if (!(d == 0.0f)) {
            constexpr float kHalf = 0.5f;
            float s = vl::DivF(1.0f, vl::SqrtF(d));
            const float t = vl::SubF(vl::MulF(vl::MulF(s, s), vl::MulF(d, kHalf)), kHalf);
            s = vl::AddF(vl::MulF(vl::NegF(t), s), s);
            out = {vl::MulF(v.x, s), vl::MulF(v.y, s), vl::MulF(v.z, s), vl::MulF(v.w, s)};
        }
        vl::Pin(out.x), vl::Pin(out.y), vl::Pin(out.z), vl::Pin(out.w);
    }
    vl::StoreVector(base, destination & kVectorAlignment, out);
}

}  // namespace track_collision
