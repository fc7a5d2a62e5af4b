// The glow's parameters natively: its eleven setters and its speed mapping.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "records/glow.h"
#include "vector_library/float_rules.h"

namespace post_effects {

// Glow::Set8436 .. Glow::Set8476 (0x82136EF8 + 8k): the value rounded to
// single, stored big-endian at object + offset (32-bit wrap). The first call
// for each of the eleven offsets 8436 .. 8476 logs that setter's once-line;
// any other offset stores and logs nothing.
void GlowSet(uint8_t* base, uint32_t object, uint32_t offset, double value);

// The once-flags of the eleven setters, each with its setter's label.
extern std::array<guest::OnceLabel, glow::kParameterCount> g_glow_setter_once;

// GlowSet for one of the eleven offsets known where it is called: the
// setters' overrides, with no look-up of the offset.
template <uint32_t Offset>
[[gnu::always_inline]] inline void GlowSetAt(uint8_t* base, uint32_t object, double value) {
    static_assert(Offset % 4 == 0 && Offset >= glow::kParameters && Offset < glow::Parameter(glow::kParameterCount));
    guest::LogRunning(g_glow_setter_once[(Offset - glow::kParameters) / 4]);
    // stfs: the single's word, a signalling NaN kept signalling.
    guest::store_be<uint32_t>(base, object + Offset, ppc_ops::DoubleToSingleBits(value));
}

// A title float as lfs reads it (its word's bits as a single).
inline float GlowTitleFloat(const uint8_t* base, uint32_t address) {
    return std::bit_cast<float>(guest::load_be<uint32_t>(base, address));
}

// SetFromSpeed's steps. t from the speed, clamped to [ZERO, ONE] (a NaN
// stays).
[[gnu::always_inline]] inline float SpeedT(const uint8_t* base, double speed) {
    namespace sp = glow::speed;
    // fsubs: the double difference rounded to single, then fmuls.
    const float floor = GlowTitleFloat(base, sp::kSpeedFloor);
    float t = vector_library::ToFloat(ppc_ops::Fsub(speed, static_cast<double>(floor)));
    t = vector_library::MulF(t, GlowTitleFloat(base, sp::kSpeedScale));
    const float zero = GlowTitleFloat(base, sp::kZero);
    const float one = GlowTitleFloat(base, sp::kOne);
    if (t < zero) {
        t = zero;
    } else if (t > one) {
        t = one;
    }
    return t;
}

// Value n (0 the fade, 1 the strength, 2 the history weight) from t, its
// fused step taken by `Way`: libm's call (guest::ThroughLibm), or the
// processor's instruction in a function built for it
// (guest::ThroughInstruction): the same words. Its title words are read
// when it is computed, as the translation loads them just before each call.
template <class Way>
[[gnu::always_inline]] inline float SpeedValue(const uint8_t* base, float t, uint32_t n) {
    namespace speed = glow::speed;
    using vector_library::FmaFBy;
    using vector_library::NegF;
    const auto k = [base](uint32_t address) { return GlowTitleFloat(base, address); };
    switch (n) {
        case 0:
            // -(t x fade - ONE): the fused step with the addend negated, rounded, then negated.
            return NegF(FmaFBy<Way>(t, k(speed::kFadeScale), NegF(k(speed::kOne))));
        case 1:
            return FmaFBy<Way>(t, k(speed::kStrengthScale), k(speed::kStrengthBase));
        default:
            return FmaFBy<Way>(t, k(speed::kHistoryScale), k(speed::kHistoryBase));
    }
}

QEL_ONCE_LABEL(kSetFromSpeedOnce, "sub_82133878 Glow::SetFromSpeed")

// Glow::SetFromSpeed (0x82133878): t, then the three values, each handed to
// `call(n, function, value)` (n = 0, 1, 2) with the function word read
// afresh from the object's class table at + 8, + 24 and + 32, in that
// order. Written out in the caller's body, so that each value goes from a
// register straight into its call and the call object is inlined.
template <class Way, class Call>
[[gnu::always_inline]] inline void GlowSetFromSpeed(uint8_t* base, uint32_t object, double speed, Call&& call) {
    guest::LogRunning(kSetFromSpeedOnce);
    const float t = SpeedT(base, speed);
    for (uint32_t n = 0; n < 3; ++n) {
        const float value = SpeedValue<Way>(base, t, n);
        // The table and its slot afresh for each call: a setter may replace either.
        const uint32_t table = guest::load_be<uint32_t>(base, object);
        const uint32_t function = guest::load_be<uint32_t>(base, table + 4 * glow::speed::kCallSlots[n]);
        call(n, function, static_cast<double>(value));
    }
}

}  // namespace post_effects
