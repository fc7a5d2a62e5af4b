// Display gamma curves: the 10-bit curve between the sRGB encoding the title
// works in and a display's encoding (sRGB, a television's BT.709 curve or a
// plain power law), and the two ramp forms passed through it. Pure functions
// without state.
#pragma once

#include <array>
#include <cstdint>

namespace display {

// The curve: entry i for the 10-bit code value i, each a 10-bit value.
inline constexpr uint32_t kCurveSize = 1024;
inline constexpr uint16_t kCurveMax = 1023;
using GammaCurve = std::array<uint16_t, kCurveSize>;

// A display's gamma: kind 1 sRGB, kind 3 a power law of `exponent` (read by
// kind 3 only), any other kind the BT.709 curve.
struct Gamma {
    uint32_t kind;
    float exponent;
};
inline constexpr uint32_t kGammaSrgb = 1;
inline constexpr uint32_t kGammaPowerLaw = 3;

// The gamma every caller passes: kind 2, so the BT.709 curve (the exponent,
// float bits 0x400E38E4, goes unread).
inline constexpr Gamma kDisplayGamma = {2, 2.2222223f};

// Ramps: three channels (red, green, blue) of 16-bit values, which meet the
// 10-bit curve through their top 10 bits.
inline constexpr uint32_t kRampChannels = 3;
inline constexpr uint32_t kRampEntries = 256;
inline constexpr uint32_t kPwlSegments = 128;
inline constexpr unsigned kRampShift = 6;
using GammaRamp = std::array<std::array<uint16_t, kRampEntries>, kRampChannels>;

// One segment of a piecewise-linear ramp: where it starts and how far it
// rises, both 16-bit values.
struct PwlEntry {
    uint16_t start;
    uint16_t rise;
    bool operator==(const PwlEntry&) const = default;
};
using PwlRamp = std::array<std::array<PwlEntry, kPwlSegments>, kRampChannels>;

// With `to_srgb` false the curve maps sRGB-encoded values to the display's
// encoding; with `to_srgb` true the display's encoding to sRGB.
GammaCurve MakeGammaCurve(const Gamma& gamma, bool to_srgb);

// The curve from sRGB to the fixed display gamma, made once: the one the
// device's gamma ramp is stored through.
const GammaCurve& DisplayGammaCurve();

// Each value becomes curve[value >> 6] << 6 (its low 6 bits 0).
GammaRamp ApplyGammaCurve(const GammaCurve& curve, const GammaRamp& ramp);
// Each segment's ends go through the curve, the end clamped to code 1023:
// start = curve[b] << 6 and rise = (curve[e] - curve[b]) << 6 in 16 bits,
// with b = start >> 6 and e = min(b + (rise >> 6), 1023).
PwlRamp ApplyGammaCurve(const GammaCurve& curve, const PwlRamp& pwl);

}  // namespace display
