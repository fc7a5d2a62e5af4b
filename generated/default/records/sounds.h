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

// The audio options' two category levels: a level 0-15 made a volume and
// handed to the sound object by category name (slot 29 the category's handle,
// -1 for none; slot 30 the handle's volume), then kept in the level words.
namespace category_level {
inline constexpr uint32_t kNameA = 0x8200A6A4u;  // category A's name
inline constexpr uint32_t kNameB = 0x82008348u;  // category B's name
inline constexpr uint32_t kLevelZeroVolume = 0x82000A34u;  // f32: level 0
inline constexpr uint32_t kLevelFullVolume = 0x82000A30u;  // f32: level 15
inline constexpr uint32_t kLevelStep = 0x82008060u;        // f32: the volume of one level step
inline constexpr int32_t kFullLevel = 15;
inline constexpr uint32_t kSlotFindCategory = 29, kSlotSetVolume = 30;
inline constexpr uint32_t kNoCategory = 0xFFFFFFFFu;
// A's level words (the cars' gain and the category level) and B's (the music volume).
inline constexpr uint32_t kLevelWordsA[] = {kCarsGain, kCategoryLevel};
inline constexpr uint32_t kLevelWordsB[] = {kMusicVolume};
namespace frame {
inline constexpr uint32_t kSize = 112, kSaved = 1;
inline constexpr uint32_t kConvert = 80;  // the level's doubleword for the conversion
inline constexpr uint32_t kVolume = 88;   // f32 V
inline constexpr uint32_t kHandle = 92;   // the category's handle
}  // namespace frame
}  // namespace category_level

}  // namespace sounds
