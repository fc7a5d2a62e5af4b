// The display's gamma curve: 1,024 entries of 10 bits mapping a 10-bit input
// to a 10-bit output. This form stands until the renderer's own curve lands.
#pragma once

#include <array>
#include <cstdint>

namespace display {

inline constexpr uint32_t kCurveSize = 1024;
inline constexpr uint16_t kCurveMax = 1023;
using GammaCurve = std::array<uint16_t, kCurveSize>;

// The gamma description: kind 2 is a power curve with the exponent.
struct Gamma {
    uint32_t kind;
    float exponent;
};
inline constexpr uint32_t kGammaPower = 2;

// The program's gamma for the display patches.
inline constexpr Gamma kDisplayGamma = {kGammaPower, 2.2222223f};

// A power curve: out = in ^ (1 / exponent), or in ^ exponent when inverse is
// set, both over 0 to 1,023 and rounded; any other kind gives the identity.
GammaCurve MakeGammaCurve(const Gamma& gamma, bool inverse);

}  // namespace display
