#include "display/gamma.h"

#include <algorithm>
#include <cmath>

namespace display {
namespace {

// The curve works in single precision: every step is rounded to float, pow
// and fma are the double-precision functions with their results rounded to
// float, and each threshold is compared with the value widened to double.
// The double constants are the float values widened.
float Pow(float x, double exponent) { return static_cast<float>(std::pow(static_cast<double>(x), exponent)); }
float PowFma(float x, double exponent, double scale, double offset) {
    return static_cast<float>(std::fma(static_cast<double>(Pow(x, exponent)), scale, offset));
}

constexpr float kCodeStep = 0.0009775171f;  // 1 / 1023, bits 0x3A802008

// sRGB: (x + 0.055) / 1.055 raised to 2.4 above 0.04045, x / 12.92 below.
float DecodeSrgb(float x) {
    if (x > 0.04045) return Pow((x + 0.055f) * 0.94786733f, 2.4000000953674316);
    return x * 0.07739938f;
}
float EncodeSrgb(float x) {
    if (x > 0.0031308) return PowFma(x, 0.4166666567325592, 1.0549999475479126, -0.054999999701976776);
    return x * 12.92f;
}

// BT.709: 1.099 x^0.45 - 0.099 from 0.018 up, 4.5 x below.
float EncodeBt709(float x) {
    if (x >= 0.018) return PowFma(x, 0.44999998807907104, 1.0989999771118164, -0.0989999994635582);
    return x * 4.5f;
}
float DecodeBt709(float x) {
    if (x >= 0.0812) return Pow((x + 0.099f) * 0.9099181f, 2.222222328186035);
    return x * 0.22222222f;
}

// Round half up to a code, a NaN and anything below the 32-bit range to 0,
// anything from the top of that range on to 1023.
uint16_t Quantise(float x) {
    const double v = std::fma(static_cast<double>(x), 1023.0, 0.5);
    if (std::isnan(v) || v < -2147483648.0) return 0;
    if (v >= 2147483647.0) return kCurveMax;
    return static_cast<uint16_t>(std::clamp(static_cast<int32_t>(v), int32_t{0}, int32_t{kCurveMax}));
}

float ToDisplay(const Gamma& gamma, bool to_srgb, float x) {
    if (!to_srgb) x = DecodeSrgb(x);
    if (gamma.kind == kGammaPowerLaw) {
        const float exponent = to_srgb ? gamma.exponent : 1.0f / gamma.exponent;
        x = Pow(x, exponent);
        return to_srgb ? EncodeSrgb(x) : x;
    }
    if (gamma.kind == kGammaSrgb) return EncodeSrgb(to_srgb ? DecodeSrgb(x) : x);
    return to_srgb ? EncodeSrgb(DecodeBt709(x)) : EncodeBt709(x);
}

}  // namespace

GammaCurve MakeGammaCurve(const Gamma& gamma, bool to_srgb) {
    GammaCurve curve{};
    for (uint32_t i = 0; i < kCurveSize; ++i) {
        curve[i] = Quantise(ToDisplay(gamma, to_srgb, static_cast<float>(i) * kCodeStep));
    }
    return curve;
}

const GammaCurve& DisplayGammaCurve() {
    static const GammaCurve curve = MakeGammaCurve(kDisplayGamma, false);
    return curve;
}

GammaRamp ApplyGammaCurve(const GammaCurve& curve, const GammaRamp& ramp) {
    GammaRamp out{};
    for (uint32_t c = 0; c < kRampChannels; ++c)
        for (uint32_t i = 0; i < kRampEntries; ++i)
            out[c][i] = static_cast<uint16_t>(curve[ramp[c][i] >> kRampShift] << kRampShift);
    return out;
}

PwlRamp ApplyGammaCurve(const GammaCurve& curve, const PwlRamp& pwl) {
    PwlRamp out{};
    for (uint32_t c = 0; c < kRampChannels; ++c) {
        for (uint32_t i = 0; i < kPwlSegments; ++i) {
            const uint32_t b = pwl[c][i].start >> kRampShift;
            const uint32_t e = std::min<uint32_t>(b + (pwl[c][i].rise >> kRampShift), kCurveMax);
            out[c][i].start = static_cast<uint16_t>(curve[b] << kRampShift);
            // A falling curve gives a negative rise, kept in its low 16 bits.
            out[c][i].rise = static_cast<uint16_t>((uint32_t{curve[e]} - curve[b]) << kRampShift);
        }
    }
    return out;
}

}  // namespace display
