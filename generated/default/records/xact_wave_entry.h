// XACT's wave entry, a 36-byte record whose +12 to +35 are a copy of one
// wave bank entry, and its packed format word (records/xact_wave_bank.h).
// Guest records, big-endian.
#pragma once

#include <cstdint>

namespace xact {

namespace wave_entry {
inline constexpr uint32_t kFilled = 0;       // 0 after construction, 1 once set
inline constexpr uint32_t kIndex = 4;        // u16
inline constexpr uint32_t kWaveBank = 8;
inline constexpr uint32_t kData = 12;        // the wave bank entry's 24 bytes from here
inline constexpr uint32_t kDuration = 12;    // low 4 bits flags, bits 4 to 31 samples
inline constexpr uint32_t kFormat = 16;
inline constexpr uint32_t kPlayOffset = 20;
inline constexpr uint32_t kPlayLength = 24;
inline constexpr uint32_t kLoopStart = 28;
inline constexpr uint32_t kLoopLength = 32;
inline constexpr uint32_t kSize = 36;
}  // namespace wave_entry

// The packed format word: bits 0-1 the tag (0 PCM, 1 XMA), 2-4 channels,
// 5-22 the sample rate, 31 PCM samples of 16 bits.
namespace wave_format {
inline constexpr uint32_t kPcm = 0;
inline constexpr uint32_t kXma = 1;
inline constexpr uint32_t kOtherCodec = 3;  // GetFormatTag's answer for tags 2 and 3
inline constexpr uint32_t kRateShift = 5;
inline constexpr uint32_t kRateMask = 0x3FFFFu;
inline constexpr uint32_t kChannelShift = 2;
inline constexpr uint32_t kChannelMask = 7;
inline constexpr uint32_t kWide = 0x80000000u;
inline constexpr uint32_t kXmaBlock = 65536;  // bytes per XMA block
}  // namespace wave_format

namespace fn {
inline constexpr uint32_t kWaveEntryConstruct = 0x825CED88u;
inline constexpr uint32_t kWaveEntryGetDuration = 0x825CEE00u;
inline constexpr uint32_t kWaveEntryHasLoopRegion = 0x825CEE10u;
inline constexpr uint32_t kWaveEntryGetFormatTag = 0x825CEE28u;
inline constexpr uint32_t kWaveEntrySamplesToMs = 0x825CEE70u;
inline constexpr uint32_t kWaveEntryMsToSamples = 0x825CEEA0u;
inline constexpr uint32_t kWaveEntryFindXmaBlock = 0x825CEF50u;
inline constexpr uint32_t kWaveEntrySamplesToBytes = 0x825CF080u;
}  // namespace fn

namespace sites {
inline constexpr uint32_t kBytesSeekTable = 0x825CF0E4u;   // SamplesToBytes: slot +20 of the wave bank
inline constexpr uint32_t kBytesFindBlock = 0x825CF0F8u;   // SamplesToBytes: bl FindXmaBlock
}  // namespace sites

namespace frames {
inline constexpr uint32_t kSamplesToBytes = 0x70;
inline constexpr unsigned kSamplesToBytesSaved = 4;
}  // namespace frames

}  // namespace xact
