// XACT's sound bank binding its wave banks and letting them go, natively
// (records/xact_sound_bank.h, records/xact_wave_bank.h). Each checks every
// class-table slot it short-cuts before it writes anything, and declines
// with an empty optional on any difference.
#pragma once

#include <cstdint>
#include <optional>

namespace xact {

// The wave bank at the index (low 8 bits): cached, or found by name in the
// engine's list, registered with and cached; 0 when none has the name.
std::optional<uint32_t> SoundBankGetWaveBank(uint8_t* base, uint32_t bank, uint32_t index);
// Declined for a bank with listeners of its own.
std::optional<uint32_t> SoundBankReleaseWaveBanks(uint8_t* base, uint32_t bank);
std::optional<uint32_t> SoundBankOnWaveBankGone(uint8_t* base, uint32_t wave_listener, uint32_t wave_host);
// r3 as the translated walk leaves it.
std::optional<uint32_t> EngineForgetWaveBank(uint8_t* base, uint32_t engine, uint32_t wave_bank);

}  // namespace xact
