// The words of the game component that its event broadcast and its scheduler
// listener use.
#pragma once

#include <cstdint>

namespace game_core::game_component {

inline constexpr uint32_t kGameInterface = 20;  // the sub-object handed out as the game interface
inline constexpr uint32_t kListeners = 64;      // HandlerMap of event listeners
inline constexpr uint32_t kEvent = 92;          // the event of the current broadcast
inline constexpr uint32_t kTickKey = 8;
inline constexpr uint32_t kListenerKey = 9;
inline constexpr uint32_t kEventRestart = 5;
inline constexpr uint32_t kEventShutDown = 6;

}  // namespace game_core::game_component
