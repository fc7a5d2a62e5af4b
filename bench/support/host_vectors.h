// Host vectors for the benchmarks' host writers: four floats read from and
// written to guest memory as big-endian words, and a vector times a 4x4
// matrix summed in the order the title's transform sums it.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "qel_pch.h"

namespace bench_support {

using Vec = std::array<float, 4>;

inline Vec Load(uint8_t* base, uint32_t at) {
    Vec v;
    for (uint32_t k = 0; k < 4; ++k) v[k] = std::bit_cast<float>(PPC_LOAD_U32(at + 4 * k));
    return v;
}

inline void Store(uint8_t* base, uint32_t at, const Vec& v) {
    for (uint32_t k = 0; k < 4; ++k) PPC_STORE_U32(at + 4 * k, std::bit_cast<uint32_t>(v[k]));
}

// v times m as the title's transform sums it.
inline Vec Transform(const std::array<float, 16>& m, const Vec& v) {
    Vec out;
    for (int j = 0; j < 4; ++j) out[j] = (v[3] * m[12 + j] + v[2] * m[8 + j]) + (v[1] * m[4 + j] + v[0] * m[j]);
    return out;
}

}  // namespace bench_support
