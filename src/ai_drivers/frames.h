// The guest stack frames of the AI drivers' functions. A native that stands in
// for a translated function takes that function's frame address (the guest
// stack pointer less the frame's size) and writes the words it passes by
// address at the offsets the translated function uses; both forms take the
// sizes from here.
#pragma once

#include <cstdint>

namespace ai_drivers::frames {

// The frames of the overridden functions: the adapter hands r1 - size over.
inline constexpr uint32_t kUpdateAll = 176;
inline constexpr uint32_t kResetAll = 128;
inline constexpr uint32_t kUpdateIdle = 96;
inline constexpr uint32_t kStartGroup = 160;
inline constexpr uint32_t kClearAll = 128;
inline constexpr uint32_t kStartRanked = 224;
inline constexpr uint32_t kAllSettled = 6320;
inline constexpr uint32_t kUpdateLane = 128;
inline constexpr uint32_t kDriveCar = 144;

// The frames of the hand-over steps reached from those.
inline constexpr uint32_t kResetControl = 112;
inline constexpr uint32_t kResetToMode1 = 112;
inline constexpr uint32_t kRestart = 112;
inline constexpr uint32_t kStartRace = 112;
inline constexpr uint32_t kResetToMode0 = 128;

// The words of a frame that hold values passed on by address.
inline constexpr uint32_t kWord80 = 80;
inline constexpr uint32_t kWord84 = 84;
inline constexpr uint32_t kWord88 = 88;

}  // namespace ai_drivers::frames
