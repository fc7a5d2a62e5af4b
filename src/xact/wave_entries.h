// XACT's wave entry natively (records/xact_wave_entry.h): its constructor,
// getters and the conversions between samples, milliseconds and bytes.
#pragma once

#include <cstdint>
#include <optional>

namespace xact {

void WaveEntryConstruct(uint8_t* base, uint32_t entry);
uint32_t WaveEntryGetDuration(uint8_t* base, uint32_t entry);
uint32_t WaveEntryHasLoopRegion(uint8_t* base, uint32_t entry);
uint32_t WaveEntryGetFormatTag(uint8_t* base, uint32_t entry);
uint32_t WaveEntryMsToSamples(uint8_t* base, uint32_t entry, uint32_t ms);
// False, with nothing stored and nothing divided, for a sample rate of 0.
bool WaveEntrySamplesToMs(uint8_t* base, uint32_t entry, uint32_t samples, uint32_t* ms);
// Declined for an XMA entry whose wave bank's class table does not hold
// GetSeekTable at +20. The block offset goes to `destination` unless it is 0.
std::optional<uint32_t> WaveEntrySamplesToBytes(uint8_t* base, uint32_t entry, uint32_t samples,
                                                uint32_t destination);

}  // namespace xact
