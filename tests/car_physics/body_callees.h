// The guest functions the body set-up and teardown call outside the car,
// which the car physics tests answer with fakes or reach for real.
#pragma once

#include <cstdint>

namespace body_callees {

inline constexpr uint32_t kOperatorNew = 0x825A6880u;
inline constexpr uint32_t kFree = 0x825A9B58u;
inline constexpr uint32_t kBoxShape = 0x820BB188u;
inline constexpr uint32_t kAddObject = 0x820B9570u;
inline constexpr uint32_t kRemoveObject = 0x820B9448u;
inline constexpr uint32_t kAddGroups = 0x820B7CC8u;
inline constexpr uint32_t kRemoveGroups = 0x820B7CF0u;
inline constexpr uint32_t kEmptyDestructor = 0x82106540u;
inline constexpr uint32_t kSetWord48 = 0x8259D5A8u;
inline constexpr uint32_t kShapeDestructor = 0x820B5B04u;  // the fake shape's slot 0

}  // namespace body_callees
