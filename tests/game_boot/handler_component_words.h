// The handler component's addresses and keys that the boot worlds bind or
// check: its constructor, the two recorders the fixed chunks call (slots 5
// and 6 of its table) and the scheduler keys its constructor registers.
#pragma once

#include <cstdint>

namespace game_boot_test::handler_component {

inline constexpr uint32_t kConstruct = 0x82098630u;
inline constexpr uint32_t kRecorderSlots[] = {5, 6};
inline constexpr uint32_t kRecorders[] = {0x82096030u, 0x82096360u};  // RecordSequenceA, RecordSequenceB
inline constexpr uint32_t kTickKeys[] = {3, 20};
inline constexpr uint32_t kListenerKey = 8;

}  // namespace game_boot_test::handler_component
