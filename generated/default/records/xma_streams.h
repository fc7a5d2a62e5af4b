// The platform audio library's XMA stream objects as the guest sees them: the
// handle block, the stream descriptors given at creation, the loop record of
// a stream's loop data, and the guest answers of the stream functions.
#pragma once

#include <cstdint>

namespace xma_streams {

// The handle: a block of the system heap whose contents are not used.
inline constexpr uint32_t kHandleBytes = 16;
inline constexpr uint32_t kHandleAlignment = 32;
inline constexpr uint32_t kHeapFlags = 1;  // the kernel's allocation flags of both blocks
inline constexpr uint32_t kOutputAlignment = 32;

// A stream descriptor, one per stream, in an array given at creation.
namespace descriptor {
inline constexpr uint32_t kSampleRate = 0;     // u32, Hz
inline constexpr uint32_t kBufferSamples = 4;  // u32: caps every sample count the stream reports
inline constexpr uint32_t kChannels = 8;       // u8
inline constexpr uint32_t kBytes = 12;
}  // namespace descriptor

// The loop record of SetLoopData.
namespace loop_record {
inline constexpr uint32_t kStartBits = 0;     // u32, low 26 bits
inline constexpr uint32_t kEndBits = 4;       // u32, low 26 bits
inline constexpr uint32_t kEndSubframe = 8;   // u8, low 2 bits
inline constexpr uint32_t kSkip = 9;          // u8, low 3 bits: subframes skipped at the loop start
inline constexpr uint32_t kCount = 10;        // u8, 255 = endless
inline constexpr uint32_t kBitMask = 0x03FFFFFFu;
inline constexpr uint32_t kEndSubframeMask = 0x3u;
inline constexpr uint32_t kSkipMask = 0x7u;
}  // namespace loop_record

// GetLoopData writes this many zero words at its out record.
inline constexpr uint32_t kLoopDataWords = 3;

// Answers.
inline constexpr uint32_t kRefused = 0x80070005u;     // a submission that cannot be taken
inline constexpr uint32_t kOutOfMemory = 0x8007000Eu;  // no handle block

}  // namespace xma_streams
