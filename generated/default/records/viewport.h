// The viewports: a table of viewport pointers at guest 0x826C2CE8 and the
// 1,872-byte viewport records (big-endian), each with twenty 80-byte camera
// placements, one per camera pass that draws the view. A viewport's user
// sets eye, target, up and centre; Viewport::UpdateEntries derives the
// twenty entries from them. vec4 is four f32 (x, y, z, w).
#pragma once

#include <cstdint>

namespace viewport {

// The table: a u32 holding the address of three u32 viewport pointers
// (entry 2 stays 0); 0 while no table exists.
inline constexpr uint32_t kTableWord = 0x826C2CE8u;
inline constexpr uint32_t kTableSize = 12;
inline constexpr uint32_t kTableCount = 3;
constexpr uint32_t TableEntry(uint32_t i) { return 4 * i; }

// The record.
inline constexpr uint32_t kRecordSize = 1872;
inline constexpr uint32_t kEntryCount = 20;
inline constexpr uint32_t kEntrySize = 80;
constexpr uint32_t Entry(uint32_t k) { return kEntrySize * k; }

inline constexpr uint32_t kEye = 1600;         // vec4, the user's eye
inline constexpr uint32_t kTarget = 1616;      // vec4
inline constexpr uint32_t kUp = 1632;          // vec4
inline constexpr uint32_t kCentre = 1648;      // vec4: centre of the axis views and the overhead view
inline constexpr uint32_t kAltTarget = 1664;   // vec4: the rear view's target while the view kind is 1
inline constexpr uint32_t kInitVec1680 = 1680;  // vec4 (z, z, z, u) from Init
inline constexpr uint32_t kInitVec1696 = 1696;  // vec4 (c, z, z, u) from Init
inline constexpr uint32_t kInitVec1712 = 1712;  // vec4 (z, u, z, u) from Init
inline constexpr uint32_t kInitVecs1728 = 1728;  // two vec4 (z, z, z, u)
inline constexpr uint32_t kInitVec1744 = 1744;  // the second of them
inline constexpr uint32_t kPrevious = 1760;    // entry 0's eye, target, up before the last UpdateEntries (48 bytes)
inline constexpr uint32_t kPreviousEye = 1760;
inline constexpr uint32_t kPreviousTarget = 1776;
inline constexpr uint32_t kPreviousUp = 1792;
inline constexpr uint32_t kInitVecs1808 = 1808;  // two vec4 (z, z, z, u)
inline constexpr uint32_t kUnwritten1840 = 1840;  // 16 bytes nobody here writes
inline constexpr uint32_t kOverheadScale = 1856;  // f32
inline constexpr uint32_t kViewKind = 1860;       // u32: 1 selects kAltTarget
inline constexpr uint32_t kInitialZoom = 1864;    // f32: entry 0's zoom after Init
inline constexpr uint32_t kInitialNear = 1868;    // f32: pass 0's near plane after Init

// The entry, offsets within its 80 bytes.
inline constexpr uint32_t kEntryWord0 = 0;   // u32, 0 from Init
inline constexpr uint32_t kEntryEye = 16;    // vec4
inline constexpr uint32_t kEntryTarget = 32;  // vec4
inline constexpr uint32_t kEntryUp = 48;     // vec4
inline constexpr uint32_t kEntryRoll = 64;   // f32 radians, copied to the pass's roll
inline constexpr uint32_t kEntryZoom = 68;   // f32, handed to CameraPass::SetZoom
inline constexpr uint32_t kEntryFar = 72;    // f32, copied to the pass's far plane

// The named entries.
inline constexpr uint32_t kMainEntry = 0;
inline constexpr uint32_t kRearEntry = 1;
inline constexpr uint32_t kFirstAxisEntry = 2;   // 2..7: axis views around the centre
inline constexpr uint32_t kLastAxisEntry = 7;
inline constexpr uint32_t kFirstDownEntry = 8;   // 8..16 and 19: straight down from the eye
inline constexpr uint32_t kLastDownEntry = 16;
inline constexpr uint32_t kCopyEntry = 17;       // the user's eye, target, up
inline constexpr uint32_t kOverheadEntry = 18;
inline constexpr uint32_t kLastEntry = 19;
// Entry 16's address, the value the title's code leaves in r3.
inline constexpr uint32_t kResultOffset = 1280;

// The title's words these functions read.
inline constexpr uint32_t kZero = 0x82000A34u;          // f32 z
inline constexpr uint32_t kOne = 0x82000A30u;           // f32 u
inline constexpr uint32_t kInitC = 0x82001FD8u;         // f32 c of +1696
inline constexpr uint32_t kHalfScale = 0x82001BE4u;     // f32 (zoom factor, overhead height factor)
inline constexpr uint32_t kRearScale = 0x82001BE0u;     // f32 g: rear-view length, entry 4's up z
inline constexpr uint32_t kCubeSize = 0x82001EF0u;      // u32 cube render target size
inline constexpr uint32_t kAxisZoomScale = 0x82002808u;  // f32
inline constexpr uint32_t kOverheadZoomScale = 0x82002800u;  // f32
inline constexpr uint32_t kRearY = 0x82002804u;         // f32: the rear direction's y
inline constexpr uint32_t kRollOffset = 0x82002240u;    // f32 h
inline constexpr uint32_t kRollPeriod = 0x82001FA8u;    // f32 l
inline constexpr uint32_t kOverheadZoom = 0x8200280Cu;  // f32, entry 18's zoom after Init
inline constexpr uint32_t kOverheadScaleInit = 0x82002810u;  // f32, +1856 and entry 18's far plane
inline constexpr uint32_t kEntry17Far = 0x82002814u;    // f32
inline constexpr uint32_t kFieldOfViewDouble = 0x82002818u;  // f64, Init's tan argument
inline constexpr uint32_t kPass0Near = 0x826BAD80u;     // f32 pass 0's near plane
inline constexpr uint32_t kApplicationWord = 0x8266D088u;
inline constexpr uint32_t kInitStatics = 0x826C2D20u;   // u32 bits 0..2
inline constexpr uint32_t kStatic2D10 = 0x826C2D10u;
inline constexpr uint32_t kStatic2D00 = 0x826C2D00u;
inline constexpr uint32_t kStatic2CF0 = 0x826C2CF0u;

// The functions.
inline constexpr uint32_t kCreate = 0x820AB358u;
inline constexpr uint32_t kInit = 0x820AAFF0u;
inline constexpr uint32_t kSet = 0x820AAE48u;
inline constexpr uint32_t kLookAt = 0x820AAF68u;
inline constexpr uint32_t kUpdate = 0x820AAE40u;
inline constexpr uint32_t kUpdateEntries = 0x820AA550u;
inline constexpr uint32_t kSetZoom = 0x820AAE90u;
inline constexpr uint32_t kSetRoll = 0x820AA2D0u;
inline constexpr uint32_t kRelease = 0x820AA430u;
inline constexpr uint32_t kAtan = 0x825A8688u;
inline constexpr uint32_t kTan = 0x825A8A50u;

}  // namespace viewport
