// The post effects' table read the scenery's entry draw asks for its glow
// copies.
#pragma once

#include <cstdint>

namespace post_effects {

// PostEffects *PostEffects::Get(int n) (0x82133AE8): the word at guest
// 0x826C5D80 + 4 n, 0 when effect n does not exist. The address wraps at
// 2^32 as the guest's does.
uint32_t Get(uint8_t* base, uint32_t n);

}  // namespace post_effects
