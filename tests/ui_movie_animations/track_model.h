// A host model of the track sampling written from the title's rules: the
// four interpolation types between two keys for f32, i32 and u32 fields,
// the conversions back to a field word, and the title's five words read
// from the image.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "c_runtime/trig_functions.h"
#include "records/ui_movies.h"
#include "support/guest_image.h"

namespace ui_movie_animations_test {

enum class FieldKind { kF32 = 0, kI32 = 1, kU32 = 2 };

struct ModelKey {
    uint32_t type;
    float time;
    uint32_t value;  // f32, i32 or u32 bits
    float q, p;      // +12, +16
};

struct TrackWords {
    float one, zero, eps, c3, kt;
    static TrackWords From(const test_support::GuestImage& image) {
        namespace smp = ui_movies::sampling;
        auto f = [&](uint32_t a) { return std::bit_cast<float>(image.Read<uint32_t>(a)); };
        return {f(smp::kOne), f(smp::kZero), f(smp::kEps), f(smp::kC3), f(smp::kKt)};
    }
};

inline uint32_t ModelI32(float v) {
    if (std::isnan(v)) return 0x80000000u;
    if (v >= 2147483647.0f) return 0x7FFFFFFFu;
    if (v < -2147483648.0f) return 0x80000000u;
    return static_cast<uint32_t>(static_cast<int32_t>(v));
}
inline uint32_t ModelU32(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 9223372036854775808.0f) return 0xFFFFFFFFu;
    if (v < -9223372036854775808.0f) return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(v)));
}

inline float ModelValue(uint32_t bits, FieldKind kind) {
    if (kind == FieldKind::kF32) return std::bit_cast<float>(bits);
    if (kind == FieldKind::kI32) return static_cast<float>(static_cast<int32_t>(bits));
    return static_cast<float>(bits);
}
inline uint32_t ModelWord(float v, FieldKind kind) {
    if (kind == FieldKind::kF32) return std::bit_cast<uint32_t>(v);
    return kind == FieldKind::kI32 ? ModelI32(v) : ModelU32(v);
}

inline float ModelTan(float x) {
    double out;
    if (c_runtime::Tan(static_cast<double>(x), &out)) return static_cast<float>(out);
    return static_cast<float>(std::tan(static_cast<double>(x)));
}

// The interpolated field word of the segment from a to b at t (b's type).
inline uint32_t Interpolate(const TrackWords& w, const ModelKey& a, const ModelKey& b, float t, FieldKind kind) {
    const bool integer = kind != FieldKind::kF32;
    const float av = ModelValue(a.value, kind), bv = ModelValue(b.value, kind);
    const float s = w.one - t;
    float v;
    switch (b.type) {
    case 0: {
        const float g = t > w.one ? t - w.one : w.one - t;
        return g > w.eps ? a.value : b.value;
    }
    case 1:
        v = integer ? std::fmaf(av, s, bv * t) : std::fmaf(s, av, bv * t);
        break;
    case 2: {
        const float dt = b.time - a.time;
        const float u = ModelTan(b.p), wt = ModelTan(b.q);
        const float c1 = std::fmaf(u * dt, w.kt, av), c2 = std::fmaf(wt * dt, w.kt, bv);
        const float r = std::fmaf(c2 * s * t * t, w.c3, c1 * s * s * t * w.c3);
        const float x = std::fmaf(bv * t * t, t, r);
        v = std::fmaf(av * s * s, s, x);
        break;
    }
    case 3: {
        const float d = std::fmaf(b.q * s, w.c3, t);
        const float e = std::fmaf(d * t, t, b.p * t * w.c3 * s * s);
        v = integer ? std::fmaf(av, w.one - e, bv * e) : std::fmaf(w.one - e, av, bv * e);
        break;
    }
    default:
        return integer ? 0u : std::bit_cast<uint32_t>(w.zero);
    }
    return ModelWord(v, kind);
}

}  // namespace ui_movie_animations_test
