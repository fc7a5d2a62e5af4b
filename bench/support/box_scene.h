// What the collision benchmarks' boxes need in guest memory: the title words
// the box functions read, and a car-sized box's two corners with a small move.
#pragma once

#include <cstdint>
#include <utility>

#include "guest/byte_order.h"

namespace bench_support {

inline void WriteBoxTitleWords(uint8_t* base) {
    const std::pair<uint32_t, float> constants[] = {{0x82000A30u, 1.0f}, {0x82000A34u, 0.0f},
                                                    {0x82001BE0u, -1.0f}, {0x82001BE4u, 0.5f},
                                                    {0x820021E8u, 2.0f}};
    for (const auto& [address, value] : constants) guest::store_be<float>(base, address, value);
}

// Corners a and b of a car-sized box, and a move of 1/16 along x, y and z.
inline void WriteCarBox(uint8_t* base, uint32_t a, uint32_t b, uint32_t move) {
    const float lower[4] = {-0.9f, -0.7f, -2.2f, 0.0f}, upper[4] = {0.9f, 0.7f, 2.2f, 0.0f};
    for (uint32_t k = 0; k < 4; ++k) {
        guest::store_be<float>(base, a + 4 * k, lower[k]);
        guest::store_be<float>(base, b + 4 * k, upper[k]);
        guest::store_be<float>(base, move + 4 * k, k == 3 ? 0.0f : 0.0625f);
    }
}

}  // namespace bench_support
