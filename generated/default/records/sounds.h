// The sound object's globals in the title's data: the sound object (the
// audio manager), the four volume words, the two physical blocks bank slot 2
// reads into, the 3D-audio instance and the cars' engine set words; the
// title image's words Sounds::Init and Sounds::PlayUi read; the sound
// object's slots they call.
#pragma once

#include <cstdint>

namespace sounds {

inline constexpr uint32_t kSoundObject = 0x826C5C80u;  // 0 before Init and after Shutdown
inline constexpr uint32_t kByteA = 0x826C5C84u;
inline constexpr uint32_t kByteB = 0x826C5C85u;
inline constexpr uint32_t kWaveBlock = 0x826C5C88u;   // 3,145,728 bytes, 2,048-byte aligned
inline constexpr uint32_t kSoundBlock = 0x826C5C8Cu;  // 512 bytes
inline constexpr uint32_t k3DInstance = 0x826C5C90u;  // 20 bytes
inline constexpr uint32_t kEngineSetRows = 0x826C5C48u;     // 7 words, car i at + 4i
inline constexpr uint32_t kEngineSetColumns = 0x826C5C64u;  // 7 words
inline constexpr uint32_t kCarWords = 7;
// The volume words, in the order Init stores them.
inline constexpr uint32_t kMusicVolume = 0x82616BECu;
inline constexpr uint32_t kMusicVolumeSaved = 0x82616C34u;
inline constexpr uint32_t kCarsGain = 0x82616C38u;
inline constexpr uint32_t kCategoryLevel = 0x82616C3Cu;

inline constexpr uint32_t kWaveBlockBytes = 0x300000u;
inline constexpr uint32_t kWaveBlockAlignment = 2048;
inline constexpr uint32_t kSoundBlockBytes = 512;
inline constexpr uint32_t kHighestAddress = 0xFFFFFFFFu;
inline constexpr uint32_t kProtection = 4;
inline constexpr uint32_t kSpeakerMask = 0x3F;  // six speakers

// The title image's words.
namespace data {
inline constexpr uint32_t kOne = 0x82000A30u;           // the volume
inline constexpr uint32_t kSpeedOfSound = 0x820080F8u;
inline constexpr uint32_t kMenuBankName = 0x820080FCu;
}  // namespace data

// The sound object's slots.
inline constexpr uint32_t kSlotReleaseBank = 5;
inline constexpr uint32_t kSlotPlaySound = 10;
inline constexpr uint32_t kMenuSlot = 0;  // the bank slot of the menu and HUD sounds

namespace fn {
inline constexpr uint32_t kInit = 0x82110258u;
inline constexpr uint32_t kShutdown = 0x82110388u;
inline constexpr uint32_t kPlayUi = 0x821103F0u;
inline constexpr uint32_t kLoadBankByName = 0x821063B0u;  // Sounds::PlayByName
inline constexpr uint32_t kAllocPhysical = 0x8258E098u;
inline constexpr uint32_t kFreePhysical = 0x8258E410u;
inline constexpr uint32_t k3DAudioInitialize = 0x82480710u;
}  // namespace fn

namespace frames {
inline constexpr uint32_t kInit = 112, kInitSaved = 0;
inline constexpr uint32_t kPlayUi = 112, kPlayUiSaved = 0;
inline constexpr uint32_t kShutdown = 96, kShutdownSaved = 0;
inline constexpr uint32_t kArgs = 80;
}  // namespace frames

}  // namespace sounds
