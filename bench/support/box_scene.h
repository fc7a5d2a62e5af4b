// What the collision benchmarks' boxes need in guest memory: the title words
// the box functions read, the box's table slots, and a car-sized box's two
// corners with a small move.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "guest/byte_order.h"
#include "qel_pch.h"

namespace bench_support {

inline void WriteBoxTitleWords(uint8_t* base) {
    const std::pair<uint32_t, float> constants[] = {{0x82000A30u, 1.0f}, {0x82000A34u, 0.0f},
                                                    {0x82001BE0u, -1.0f}, {0x82001BE4u, 0.5f},
                                                    {0x820021E8u, 2.0f}};
    for (const auto& [address, value] : constants) guest::store_be<float>(base, address, value);
}

// The box's kind slot, answered without a translated body: 2, a box.
inline void BoxKindTwo(PPCContext& ctx, uint8_t*) { ctx.r3 = 2; }

// The box shape's table slots 0 to 22 as the collision benchmarks bind them:
// each used slot's guest address and body (0 and none for a slot no box
// operation asks), the kind slot (4) at `kind_address` answered by BoxKindTwo.
inline std::array<std::pair<uint32_t, PPCFunc*>, 23> BoxSlots(uint32_t kind_address) {
    return {{{0x820BB140u, &sub_820BB140}, {0, nullptr},                 {0, nullptr},                 {0, nullptr},
             {kind_address, &BoxKindTwo},  {0x820BB218u, &sub_820BB218}, {0, nullptr},                 {0, nullptr},
             {0, nullptr},                 {0x820B9C40u, &sub_820B9C40}, {0x820BA2F0u, &sub_820BA2F0}, {0x820B9EC8u, &sub_820B9EC8},
             {0x820B9ED0u, &sub_820B9ED0}, {0x820B9EE0u, &sub_820B9EE0}, {0x820B9EE8u, &sub_820B9EE8}, {0x820B9EF8u, &sub_820B9EF8},
             {0x820B9F00u, &sub_820B9F00}, {0x820B9F98u, &sub_820B9F98}, {0x820B9FB0u, &sub_820B9FB0}, {0x820BAA48u, &sub_820BAA48},
             {0x820BA668u, &sub_820BA668}, {0x820BA678u, &sub_820BA678}, {0x820BAA50u, &sub_820BAA50}}};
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
