// The light billboards' shaders, vertex declaration and vertex ring words, the
// title image's data they are built from, and the billboard view record.
#pragma once

#include <cstdint>

namespace billboard_shaders {

// Words the light billboards read.
inline constexpr uint32_t kRingHalf = 0x826A5098u;  // 0 or 1
inline constexpr uint32_t kRingUsed = 0x826A509Cu;  // vertices used in the current half
inline constexpr uint32_t kVertexShader = 0x826A50A0u;
inline constexpr uint32_t kPixelShader = 0x826A50A4u;
inline constexpr uint32_t kDeclaration = 0x826A50A8u;
inline constexpr uint32_t kGlowState = 0x8266D090u;  // render state 208's value for kind 1024

// The title's image: the two HLSL source words, the element array, the
// function name and the two profiles, the float copied into kGlowState.
inline constexpr uint32_t kVertexSourceWord = 0x82600A54u;
inline constexpr uint32_t kPixelSourceWord = 0x82600A60u;
inline constexpr uint32_t kElementArray = 0x82600A64u;
inline constexpr uint32_t kFunctionName = 0x82001BCCu;
inline constexpr uint32_t kVertexProfile = 0x82001BD4u;
inline constexpr uint32_t kPixelProfile = 0x82001BC4u;
inline constexpr uint32_t kGlowStateSource = 0x82000A34u;

// The component the resolve targets keep, through which the device is reached:
// its slot 7 answers an object whose slot 3 answers the video output.
inline constexpr uint32_t kComponentWord = 0x8266D088u;
inline constexpr uint32_t kComponentSlot = 7;
inline constexpr uint32_t kVideoOutputSlot = 3;

// The compiler's buffer objects: slot 2 releases, slot 3 answers the data.
inline constexpr uint32_t kBufferRelease = 2;
inline constexpr uint32_t kBufferData = 3;

// BillboardView (8 bytes): the camera pass record, the bucket number.
inline constexpr uint32_t kViewCameraPass = 0;
inline constexpr uint32_t kViewBucket = 4;
inline constexpr uint32_t kViewSize = 8;
static_assert(kViewBucket + 4 == kViewSize);

// Guest functions called.
inline constexpr uint32_t kCompileShader = 0x822B8F10u;
inline constexpr uint32_t kCreateVertexShader = 0x822AA018u;
inline constexpr uint32_t kCreatePixelShader = 0x822A9EE8u;
inline constexpr uint32_t kCreateDeclaration = 0x822A8980u;
inline constexpr uint32_t kLockDevice = 0x8258D8C8u;
inline constexpr uint32_t kUnlockDevice = 0x8258D908u;

}  // namespace billboard_shaders
