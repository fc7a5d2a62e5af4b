// The title's wide formatted output: _vswprintf_l over _woutput_l, into an
// unbounded buffer of 16-bit big-endian units.
#pragma once

#include <cstdint>

namespace c_runtime {

// The caller's scratch area, as offsets from its base S: the title's routines
// keep these buffers in the caller's frame, and both forms write them.
inline constexpr uint32_t kScratchWideChar = 0x54;    // each multibyte conversion's result, the wide %c
inline constexpr uint32_t kScratchNarrowChar = 0x56;  // the narrow %C character and a NUL
inline constexpr uint32_t kScratchPrefix = 0x58;      // two 16-bit units: a sign, or 0x / 0X
inline constexpr uint32_t kScratchDouble = 0x70;      // the %f argument's two words
inline constexpr uint32_t kScratchText = 0x80;        // 512 bytes: %f text, %c, integer digits
inline constexpr uint32_t kScratchTextSize = 512;
inline constexpr uint32_t kScratchSize = kScratchText + kScratchTextSize;

// _vswprintf_l (sub_825A9980) with an unbounded count: formats `format` (16-bit
// units) with the argument list `arguments` into `buffer` and ends it with a
// 16-bit NUL. A dry run first, so that a declined call (false) writes nothing
// outside the scratch area; `written` is the count of the real run.
bool Vswprintf(uint8_t* base, uint32_t buffer, uint32_t format, uint32_t arguments, uint32_t scratch,
               int& written);

}  // namespace c_runtime
