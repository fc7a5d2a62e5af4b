// XACT's wave bank object natively (records/xact_wave_bank.h): its nested
// constructors, its readers and its listener list.
#pragma once

#include <cstdint>
#include <optional>

namespace xact {

void WaveBankRootConstruct(uint8_t* base, uint32_t wave_bank, uint32_t engine);
void WaveBankBaseConstruct(uint8_t* base, uint32_t wave_bank, uint32_t engine);
void WaveBankConstruct(uint8_t* base, uint32_t wave_bank, uint32_t engine);

uint32_t WaveBankGetEntry(uint8_t* base, uint32_t wave_bank, uint32_t index);
uint32_t WaveBankGetSeekTable(uint8_t* base, uint32_t wave_bank, uint32_t index);
uint32_t WaveBankGetName(uint8_t* base, uint32_t wave_bank);
uint32_t WaveBankGetEntryCount(uint8_t* base, uint32_t wave_bank);
// The entry's address once its format word is copied to `destination`;
// declined when the class table does not hold GetEntry at +16.
std::optional<uint32_t> WaveBankGetWaveFormat(uint8_t* base, uint32_t wave_bank, uint32_t index,
                                              uint32_t destination);

// On the listener-host interface (wave bank + 4).
uint32_t WaveBankAddListener(uint8_t* base, uint32_t host, uint32_t listener);
uint32_t WaveBankRemoveListener(uint8_t* base, uint32_t host, uint32_t listener);

}  // namespace xact
