// XACT's wave entry filled from its wave bank, and the wave bank's
// durations and regions, natively (records/xact_wave_entry.h).
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

namespace xact {

// The words at +20 and +24 of any object (the linker shares the first with
// the menus' previous selection).
uint32_t WaveEntryGetPlayOffset(uint8_t* base, uint32_t entry);
uint32_t WaveEntryGetPlayLength(uint8_t* base, uint32_t entry);
uint32_t WaveEntryGetLoopStart(uint8_t* base, uint32_t entry);
uint32_t WaveEntryGetLoopLength(uint8_t* base, uint32_t entry);

// False, with nothing written, for another class's wave bank (GetEntry not
// at +16) or ranges the copy could not make as the title's code makes it.
bool WaveEntrySet(uint8_t* base, uint32_t entry, uint32_t index, uint32_t wave_bank);

// The play and loop durations in milliseconds; declined for another class's
// wave bank or a sample rate of 0.
std::optional<std::pair<uint32_t, uint32_t>> WaveBankGetWaveDurations(uint8_t* base, uint32_t wave_bank,
                                                                      uint32_t index);

// The region record filled, the wave entry built at `scratch`; the loop's
// length in bytes, or the duration for a wave without a loop. Declined for
// another class's wave bank, when Set declines, and for an XMA wave whose
// wave bank has another seek-table reader at +20.
std::optional<uint32_t> WaveBankGetWaveRegion(uint8_t* base, uint32_t wave_bank, uint32_t index, uint32_t region,
                                              uint32_t scratch);

}  // namespace xact
