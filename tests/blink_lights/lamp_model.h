// A host model of the blink lights' timer step and lamp values, written from
// the title's behaviour with host arithmetic alone (float steps rounded after
// each operation, std::fma/std::fmaf for the fused steps): no translated
// helper is used, so a wrong rounding, a missing fused step or a swapped
// constant in the translation shows as a differing word. Shared by the
// timers tests and the benchmark.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "records/blink_lights.h"

namespace blink_lamp_model {

// The title's words the routines read (floats unless marked double).
struct Constants {
    float one, zero;         // 0x82000A30, 0x82000A34
    float k1, k2;            // the single lamp's and row draw's period scale and offset
    float scale, scale2;     // the lamp scales
    float knee, rise, fall;  // a row lamp's turning point and slopes
    double d1, d2, d3;       // the timer step's and row value's period words
};

// The words as an image holds them (any image with Read<T>(address)).
template <class Image>
Constants ReadConstants(const Image& image) {
    namespace bk = blink_lights_k;
    const auto f = [&](uint32_t at) { return image.template Read<float>(at); };
    const auto d = [&](uint32_t at) { return std::bit_cast<double>(image.template Read<uint64_t>(at)); };
    return {f(bk::kOne),   f(bk::kZero),         f(bk::kPeriodScale),   f(bk::kPeriodOffset),
            f(bk::kScale), f(bk::kScale2),       f(bk::kKnee),          f(bk::kRise),
            f(bk::kFall),  d(bk::kPeriodScaleD), d(bk::kPeriodOffsetD), d(bk::kPeriodFactorD)};
}

// The guest's truncation to a signed word: NaN and -2^31 or below give
// -2^31, 2^31 - 1 or above 2^31 - 1.
inline int32_t TruncateWord(double x) {
    if (std::isnan(x) || x <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    if (x >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(x);
}

// Timer t in period n: the guarded division (q = 0 and a trap for n = 0 and
// for -2^63 by -1), the remainder and the single-precision phase.
struct Phase {
    int64_t n = 0, q = 0, r = 0;
    float p = 0;
    bool trapped = false;
};
inline Phase PhaseOf(int64_t t, int64_t n) {
    Phase out;
    out.n = n;
    out.trapped = n == 0 || (t == std::numeric_limits<int64_t>::min() && n == -1);
    out.q = out.trapped ? 0 : t / n;
    out.r = static_cast<int64_t>(static_cast<uint64_t>(t) - static_cast<uint64_t>(out.q) * static_cast<uint64_t>(n));
    out.p = static_cast<float>(static_cast<double>(out.r)) / static_cast<float>(static_cast<double>(n));
    return out;
}

// The scale by the scene's mode word and the race data's word +32.
inline float ScaleFor(const Constants& k, int32_t scene_mode, int32_t race_word32) {
    return scene_mode == 1 && race_word32 == 2 ? k.scale2 : k.scale;
}

// -(x * y - one), fused and rounded once to single.
inline float OneMinusFused(float x, float y, float one) { return -std::fmaf(x, y, -one); }

inline float Clamp(const Constants& k, float v, float scale) {
    if (v > k.one) return scale;
    if (v < k.zero) return k.zero;
    return v * scale;
}

struct Value {
    float v;
    bool trapped;
};

inline Value SingleValue(const Constants& k, float scale, int64_t t, float a, float b, float c) {
    const int64_t n = TruncateWord(std::fmaf(c, k.k1, k.k2));
    const Phase ph = PhaseOf(t, n);
    const float p = ph.p;
    if (p < a) return {scale, ph.trapped};
    if (b == k.zero) return {k.zero, ph.trapped};
    const float s = k.one / (b * (k.one - a));
    const float fall = OneMinusFused(p - a, s, k.one);
    const float rise = OneMinusFused(k.one - p, s, k.one);
    const float m = rise > fall ? rise : fall;
    return {Clamp(k, m, scale), ph.trapped};
}

inline Value RowValue(const Constants& k, float scale, int64_t t, int32_t count, int32_t index, float c) {
    const int64_t n = TruncateWord(std::fma(static_cast<double>(c), k.d1, k.d2));
    const Phase ph = PhaseOf(t, n);
    const float p = ph.p;
    const auto single = [](int32_t i) { return static_cast<float>(static_cast<double>(i)); };
    const int32_t span = static_cast<int32_t>(static_cast<uint32_t>(count) + 5u);
    const int32_t end = static_cast<int32_t>(static_cast<uint32_t>(index) + 5u);
    const float w = single(index) / single(span);
    const float x = single(end) / single(span);
    const float d = x - w;
    if (p < w || p > x) return {k.zero, ph.trapped};
    const float u = (p - w) / d;
    const float v = u < k.knee ? u * k.rise : OneMinusFused(u - k.knee, k.fall, k.one);
    return {Clamp(k, v, scale), ph.trapped};
}

// The timer step's period for float c: (c x D1 + D2) x D3, fused, in double.
inline double StepPeriod(const Constants& k, float c) { return std::fma(static_cast<double>(c), k.d1, k.d2) * k.d3; }

// One step of the four timers: all +1, then an entry in mode 2 or above
// starts again when its period is not above its timer.
struct Timers {
    int64_t frame = 0;
    int64_t entry[3] = {0, 0, 0};
};
struct Entry {
    int32_t mode;
    float c;
};
inline void Step(const Constants& k, Timers& timers, const Entry (&entries)[3]) {
    timers.frame = static_cast<int64_t>(static_cast<uint64_t>(timers.frame) + 1);
    for (auto& t : timers.entry) t = static_cast<int64_t>(static_cast<uint64_t>(t) + 1);
    for (int e = 0; e < 3; ++e) {
        if (entries[e].mode < 2) continue;
        if (!(StepPeriod(k, entries[e].c) > static_cast<double>(timers.entry[e]))) timers.entry[e] = 0;
    }
}

// Two values agree: the same bits, or both NaN (the processor's and the
// host's NaN signs differ by rule, not by arithmetic).
inline bool SameValue(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b) || (std::isnan(a) && std::isnan(b));
}

}  // namespace blink_lamp_model
