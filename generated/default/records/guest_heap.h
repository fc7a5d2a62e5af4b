// The guest heap functions the game core allocates and frees its objects with.
#pragma once

#include <cstdint>

namespace game_core {

inline constexpr uint32_t kOperatorNew = 0x825A6880u;  // r3 = byte count -> block or 0
inline constexpr uint32_t kFree = 0x825A9B58u;         // r3 = block

}  // namespace game_core
