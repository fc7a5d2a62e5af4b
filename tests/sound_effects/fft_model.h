// The FFT tests' host side: pattern arrays, the plain and the shifted DFT in
// double precision with the positive exponent, the bit reversal of an index,
// and the worst distance between a result and a DFT.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

namespace sound_effects_test {

using Spectrum = std::vector<std::complex<double>>;

// Floats in [-1, 1] from a seed.
inline std::vector<float> Pattern(uint32_t count, uint32_t seed) {
    std::vector<float> out;
    uint32_t x = seed;
    for (uint32_t i = 0; i < count; ++i) {
        x = x * 1664525u + 1013904223u;
        out.push_back(static_cast<float>(static_cast<int32_t>(x >> 8) % 2001) / 1000.0f);
    }
    return out;
}

// Y[q] = sum x[p] exp(+i pi p (2q + shift) / m) over the m = floats/2 complex
// values: shift 0 the plain transform, 1 the shifted one.
inline Spectrum Dft(const std::vector<float>& a, uint32_t shift = 0) {
    const size_t m = a.size() / 2;
    Spectrum out(m);
    for (size_t q = 0; q < m; ++q)
        for (size_t p = 0; p < m; ++p)
            out[q] += std::complex<double>(a[2 * p], a[2 * p + 1]) *
                      std::polar(1.0, std::numbers::pi * static_cast<double>(p * (2 * q + shift) % (2 * m)) /
                                          static_cast<double>(m));
    return out;
}

inline uint32_t Reversed(uint32_t k, uint32_t count) {
    uint32_t bits = 0, r = 0;
    while ((1u << bits) < count) ++bits;
    for (uint32_t b = 0; b < bits; ++b) r |= ((k >> b) & 1u) << (bits - 1 - b);
    return r;
}

// The worst |got[k] - want[order(k)]| over the complex values of `got`.
template <class Order>
double WorstDistance(const std::vector<float>& got, const Spectrum& want, Order order) {
    double worst = 0;
    for (uint32_t k = 0; k < want.size(); ++k)
        worst = std::max(worst, std::abs(std::complex<double>(got[2 * k], got[2 * k + 1]) - want[order(k)]));
    return worst;
}
inline double WorstError(const std::vector<float>& got, const std::vector<float>& input) {
    return WorstDistance(got, Dft(input), [](uint32_t k) { return k; });
}

// The sum of the magnitudes: the scale of the rounding bounds.
inline double Scale(const std::vector<float>& input) {
    double sum = 0;
    for (float v : input) sum += std::fabs(v);
    return sum;
}

}  // namespace sound_effects_test
