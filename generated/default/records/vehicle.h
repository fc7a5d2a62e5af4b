// The race's vehicle table and the 6,272-byte Vehicle record: the fields the
// table's lifetime, the queries and the placement read or write, by offset.
#pragma once

#include <cstdint>

namespace vehicles {

// The table: seven records in one block from the title's operator new; the
// word at 0x826C2E34 holds its address (0 while there is none).
inline constexpr uint32_t kTableWord = 0x826C2E34u;
inline constexpr uint32_t kRecordCount = 7;
inline constexpr uint32_t kRecordSize = 6272;
inline constexpr uint32_t kTableSize = kRecordCount * kRecordSize;  // 43,904

namespace record {
inline constexpr uint32_t kBody = 336;             // RigidBody, 0 when none
inline constexpr uint32_t kCollisionObject = 340;  // CollisionObject, 0 when none
inline constexpr uint32_t kObject344 = 344;        // virtual slot 0: deleting destructor (1)
inline constexpr uint32_t kSlipFlag = 433;         // u8, + kWheelStride * w
inline constexpr uint32_t kWheels = 436;           // four wheel blocks
inline constexpr uint32_t kWheelStride = 368;
inline constexpr uint32_t kWheelRecords = 2160;  // u32 per wheel: record whose f32 +52 scales the spin
inline constexpr uint32_t kCarData = 3376;
inline constexpr uint32_t kTrackPosition = 5232;  // 96 bytes
inline constexpr uint32_t kWheelContacts = 5328;  // four 96-byte records
inline constexpr uint32_t kContactSize = 96;
inline constexpr uint32_t kContactCount = 4;
inline constexpr uint32_t kCarFlags = 6148;  // copy of the car entry's flags
// u32, 0 when the vehicle is built; while it is non-zero, the end of a
// playback places the car on the route again even when a local player drives it.
inline constexpr uint32_t kReplaceAfterPlayback = 6152;
inline constexpr uint32_t kRouteState = 6160;  // 108 bytes (route_state below)
// f32, the route state's lateral distance: the lane side a placement on the
// route takes (above the zero constant: lane flag 1).
inline constexpr uint32_t kLaneSide = 6224;
inline constexpr uint32_t kLocalPlayerBits = 0x81u;
}  // namespace record

// Offsets inside a wheel block.
namespace wheel {
inline constexpr uint32_t kContactPoint = 44;
inline constexpr uint32_t kSecondSlipAxis = 108;
inline constexpr uint32_t kFirstSlipAxis = 124;
inline constexpr uint32_t kSpinFactor = 228;
inline constexpr uint32_t kReportedValue = 248;
inline constexpr uint32_t kSpinScale = 52;  // in the wheel's record (kWheelRecords)
}  // namespace wheel

// The four vec4 of a track position start at +16; their w words at +28, +44,
// +60 and +76.
namespace track_position {
inline constexpr uint32_t kFirstW = 28;
inline constexpr uint32_t kVectorStride = 16;
}  // namespace track_position

// Offsets inside the route state at kRouteState.
namespace route_state {
inline constexpr uint32_t kSpeedKmh = 0;         // f32; u16 +4 and +6 the route position
inline constexpr uint32_t kWrongWay = 8;         // u32, 1 while facing against the route
inline constexpr uint32_t kHeading = 16;         // vec4, flattened and normalised
inline constexpr uint32_t kRouteDirection = 32;  // vec4, unit
inline constexpr uint32_t kLinePoint = 48;       // vec4, the lane-0 point beside the body
inline constexpr uint32_t kLateralDistance = 64;
inline constexpr uint32_t kAlongDistance = 68;
inline constexpr uint32_t kCounter84 = 84;
inline constexpr uint32_t kCounter88 = 88;
inline constexpr uint32_t kLagged92 = 92;
inline constexpr uint32_t kLagged96 = 96;
inline constexpr uint32_t kOutput = 100;
inline constexpr uint32_t kOutputDivisor = 104;
}  // namespace route_state

static_assert(record::kLaneSide == record::kRouteState + route_state::kLateralDistance);

// The wheel-slip query's threshold, made on its first call.
inline constexpr uint32_t kSlipGuardWord = 0x826C2E3Cu;
inline constexpr uint32_t kSlipThreshold = 0x826C2E38u;

}  // namespace vehicles
