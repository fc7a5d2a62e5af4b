// The online layer's socket set-up and a platform library routine.
#pragma once

#include <cstdint>

namespace hooks::online {

inline constexpr uint32_t kSocketHandle = 0x826C6AA0;
inline constexpr uint32_t kNoSocket = 0xFFFFFFFF;

inline constexpr uint32_t kRoutine = 0x8257B5D8;
inline constexpr uint32_t kObjectEvent = 1304;  // u32: the event the routine sets
inline constexpr uint32_t kSetEvent = 0x825BA1E0;
inline constexpr uint32_t kFrame = 112;

}  // namespace hooks::online
