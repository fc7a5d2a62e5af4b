#include "display/gamma.h"

#include <algorithm>
#include <cmath>

namespace display {

GammaCurve MakeGammaCurve(const Gamma& gamma, bool inverse) {
    GammaCurve curve{};
    const bool power = gamma.kind == kGammaPower && gamma.exponent > 0.0f && std::isfinite(gamma.exponent);
    const double exponent = power ? (inverse ? gamma.exponent : 1.0 / gamma.exponent) : 1.0;
    for (uint32_t i = 0; i < kCurveSize; ++i) {
        const double x = static_cast<double>(i) / kCurveMax;
        const double y = std::round(std::pow(x, exponent) * kCurveMax);
        curve[i] = static_cast<uint16_t>(std::clamp(y, 0.0, static_cast<double>(kCurveMax)));
    }
    return curve;
}

}  // namespace display
