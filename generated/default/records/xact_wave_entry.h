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

// Filling a wave entry from its wave bank, the durations and the region
// record a caller of GetWaveRegion supplies (28 bytes; +8 is not written).
namespace wave_region {
inline constexpr uint32_t kStart = 0;        // play offset + the wave bank's +276
inline constexpr uint32_t kPlayLength = 4;
inline constexpr uint32_t kLoopStartBytes = 12;
inline constexpr uint32_t kLoopLengthBytes = 16;  // without a loop, the play length
inline constexpr uint32_t kLoopStart = 20;   // samples
inline constexpr uint32_t kLoopEnd = 24;     // samples; without a loop, the duration
inline constexpr uint32_t kSize = 28;
// The translated GetWaveRegion's wave entry, below the caller's r1.
inline constexpr uint32_t kScratchBelow = 80;
}  // namespace wave_region

// Set copies into entry + 12 only below this address (the views the title's
// own copy reaches the same bytes through).
inline constexpr uint32_t kLastEntryCopy = 0x9FFFFFFFu;

namespace fn {
inline constexpr uint32_t kWaveEntrySet = 0x825CED98u;
inline constexpr uint32_t kWaveEntryGetLoopRegion = 0x825CEDF8u;
inline constexpr uint32_t kWaveEntryGetLoopStartBytes = 0x825CF210u;
inline constexpr uint32_t kWaveEntryGetLoopLengthBytes = 0x825CF288u;
inline constexpr uint32_t kWaveEntryGetPlayOffset = 0x8220BC28u;  // folded: MenuList::GetPreviousSelection
inline constexpr uint32_t kWaveEntryGetPlayLength = 0x82099BA0u;  // folded
inline constexpr uint32_t kWaveBankGetWaveDurations = 0x825CC380u;
inline constexpr uint32_t kWaveBankGetWaveRegion = 0x825C8440u;
inline constexpr uint32_t kGuestMemcpy = 0x825A7410u;
}  // namespace fn

namespace sites {
inline constexpr uint32_t kSetEntry = 0x825CEDC4u;            // Set: slot +16 of the wave bank
inline constexpr uint32_t kSetCopy = 0x825CEDD8u;             // Set: bl memcpy
inline constexpr uint32_t kDurationsEntry = 0x825CC3B0u;      // GetWaveDurations: slot +16
inline constexpr uint32_t kDurationsSamples = 0x825CC3BCu;    // GetWaveDurations: bl GetDuration
inline constexpr uint32_t kDurationsPlay = 0x825CC3CCu;       // GetWaveDurations: bl SamplesToMs, the play
inline constexpr uint32_t kDurationsLoop = 0x825CC3E0u;       // GetWaveDurations: bl SamplesToMs, the loop
inline constexpr uint32_t kRegionConstruct = 0x825C8470u;     // GetWaveRegion: bl XACTWaveEntry
inline constexpr uint32_t kRegionSet = 0x825C8484u;           // GetWaveRegion: bl Set
inline constexpr uint32_t kRegionPlayOffset = 0x825C848Cu;    // GetWaveRegion: bl the play offset
inline constexpr uint32_t kRegionPlayLength = 0x825C84A0u;    // GetWaveRegion: bl the play length
inline constexpr uint32_t kRegionStartBytes = 0x825C84ACu;    // GetWaveRegion: bl GetLoopStartBytes
inline constexpr uint32_t kRegionLoop = 0x825C84BCu;          // GetWaveRegion: bl GetLoopRegion
inline constexpr uint32_t kRegionDuration = 0x825C84E0u;      // GetWaveRegion: bl GetDuration
inline constexpr uint32_t kRegionLengthBytes = 0x825C84F4u;   // GetWaveRegion: bl GetLoopLengthBytes
inline constexpr uint32_t kStartBytes = 0x825CF230u;          // GetLoopStartBytes: bl SamplesToBytes
inline constexpr uint32_t kLengthBytesEnd = 0x825CF2B4u;      // GetLoopLengthBytes: bl SamplesToBytes
inline constexpr uint32_t kLengthBytesStart = 0x825CF2E0u;    // GetLoopLengthBytes: bl GetLoopStartBytes
}  // namespace sites

namespace frames {
inline constexpr uint32_t kSet = 0x70;
inline constexpr unsigned kSetSaved = 3;
inline constexpr uint32_t kDurations = 0x70;
inline constexpr unsigned kDurationsSaved = 3;
inline constexpr uint32_t kRegion = 0x90;    // the wave entry at r1 + 64
inline constexpr unsigned kRegionSaved = 4;
inline constexpr uint32_t kStartBytes = 0x60;
inline constexpr unsigned kStartBytesSaved = 0;
inline constexpr uint32_t kLengthBytes = 0x60;
inline constexpr unsigned kLengthBytesSaved = 2;
}  // namespace frames

}  // namespace xact
