// The engine library's diagnostic print: its guest stack frame, and the
// rate limit on the lines it logs.
#pragma once

#include <cstdint>

namespace engine_debug {

// The frame of EngineDebug::Print, below the caller's r1: the back-chain word
// at +0, the text buffer at +80, the return address at the caller's r1 - 8.
inline constexpr uint32_t kFrameSize = 4192;
inline constexpr uint32_t kBufferOffset = 80;
inline constexpr uint32_t kBufferSize = 4096;
static_assert(kBufferOffset + kBufferSize + 8 <= kFrameSize);

// r4 to r10 go to the caller's parameter area, one 8-byte slot each from the
// caller's r1 + 32 (the slot of r4): that is the argument list.
inline constexpr uint32_t kArgumentHome = 32;
inline constexpr uint32_t kArgumentCount = 7;

// Lets the next prints log again as if none had been logged yet (tests).
void RestartPrintReports();

}  // namespace engine_debug
