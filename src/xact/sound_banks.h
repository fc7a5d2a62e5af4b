// XACT's sound bank readers of its file image and its listener list,
// natively (records/xact_sound_bank.h). The readers decline, with an empty
// optional, when the bank's class table does not hold GetHeader at +64.
#pragma once

#include <cstdint>
#include <optional>

namespace xact {

// The file image (+260); never declines.
uint32_t SoundBankGetHeader(uint8_t* base, uint32_t bank);
std::optional<uint32_t> SoundBankGetSimpleCues(uint8_t* base, uint32_t bank);
std::optional<uint32_t> SoundBankGetWaveBankNames(uint8_t* base, uint32_t bank);
std::optional<uint32_t> SoundBankGetPointer(uint8_t* base, uint32_t bank, uint32_t offset);
std::optional<uint32_t> SoundBankGetCueCount(uint8_t* base, uint32_t bank);
std::optional<uint32_t> SoundBankFirstEvent(uint8_t* base, uint32_t bank, uint32_t cursor);
std::optional<uint32_t> SoundBankNextEvent(uint8_t* base, uint32_t bank, uint32_t cursor);
// Declined for a complex cue (an index at or above the simple cue count).
std::optional<uint32_t> SoundBankGetCueRecord(uint8_t* base, uint32_t bank, uint32_t index);

// On the listener-host interface (bank + 4): the new node or 0; the pool
// when a node was removed, else the interface.
uint32_t SoundBankAddListener(uint8_t* base, uint32_t host, uint32_t listener);
uint32_t SoundBankRemoveListener(uint8_t* base, uint32_t host, uint32_t listener);

// The constructors (the base's work first); r3 keeps the bank.
void SoundBankBaseConstruct(uint8_t* base, uint32_t bank, uint32_t engine);
void SoundBankConstruct(uint8_t* base, uint32_t bank, uint32_t engine);
// Load with InitInstanceCounts' work: 0, or 0x8007000E when an allocation
// failed or the image failed its checks (nothing kept then, one error line).
std::optional<uint32_t> SoundBankLoad(uint8_t* base, uint32_t bank, uint32_t image, uint32_t size, uint32_t flags,
                                      uint32_t attributes);

}  // namespace xact
