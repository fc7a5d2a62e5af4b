// The engine library's sound wrapper: the audio engine record inside the
// audio manager, the emitter of one sound, the listener and the two bank
// holders, with the platform entry points they call, the interface slots
// they use, their frames and the call sites chosen inside each function.
#pragma once

#include <cstdint>

namespace audio_engine {

// Title words the records copy (read at run time).
inline constexpr uint32_t kOneWord = 0x82000A30u;           // One, 1.0
inline constexpr uint32_t kZeroWord = 0x82000A34u;          // Z, 0.0
inline constexpr uint32_t kListenerHeight = 0x82001FD8u;    // the listener's third position word
inline constexpr uint32_t kListenerWord48 = 0x82002A0Cu;
inline constexpr uint32_t kListenerWord52 = 0x820027A4u;
inline constexpr uint32_t kSpeedOfSound = 0x8207145Cu;      // a float
inline constexpr uint32_t kOneBits = 0x3F800000u;           // lis rN,16256

// The engine record (+16 of the audio manager).
namespace engine {
inline constexpr uint32_t kSettings = 0;        // the settings data (array new), 0 without
inline constexpr uint32_t kSettingsSize = 4;
inline constexpr uint32_t kEngine = 8;          // the cue engine's interface, 0 without
inline constexpr uint32_t kHandle = 12;         // the 16-byte 3D-audio instance
inline constexpr uint32_t kHandleBytes = 16;
inline constexpr uint32_t kOutput = 28;         // the 3D output record: the matrix pointer first
inline constexpr uint32_t kDelays = 32;         // not written
inline constexpr uint32_t kSourceChannels = 36;
inline constexpr uint32_t kDestinationChannels = 40;
inline constexpr uint32_t kResults = 44;        // 32 bytes the calculation writes
inline constexpr uint32_t kGains = 76;          // six floats
inline constexpr uint32_t kGainCount = 6;
inline constexpr uint32_t kBytes = 100;
inline constexpr uint32_t kSpeakerMask = 0x3F;
inline constexpr uint32_t kCalculateFlags = 0x3D;
}  // namespace engine

// The cue engine's interface slots.
namespace engine_slot {
inline constexpr uint32_t kRelease = 1;
inline constexpr uint32_t kInitialise = 2;
inline constexpr uint32_t kDoWork = 4;
inline constexpr uint32_t kCreateSoundBank = 5;
inline constexpr uint32_t kCreateWaveBank = 6;
inline constexpr uint32_t kCategory = 10;
inline constexpr uint32_t kCategoryVolume = 12;
inline constexpr uint32_t kPauseCategory = 13;
}  // namespace engine_slot
namespace sound_bank_slot {
inline constexpr uint32_t kCueIndex = 0;
inline constexpr uint32_t kPrepare = 1;
inline constexpr uint32_t kDestroy = 4;
inline constexpr uint32_t kState = 5;
}  // namespace sound_bank_slot
namespace cue_slot {
inline constexpr uint32_t kPlay = 0;
inline constexpr uint32_t kStop = 1;
inline constexpr uint32_t kState = 2;
inline constexpr uint32_t kDestroy = 3;
inline constexpr uint32_t kPrepared = 15;
inline constexpr uint32_t kPreparedBit = 0x04;
inline constexpr uint32_t kStoppedBit = 0x20;
}  // namespace cue_slot
// The settings stream's slots (a game file stream).
namespace stream_slot {
inline constexpr uint32_t kRead = 2;  // (buffer, address of a word holding the size)
inline constexpr uint32_t kSize = 5;
}  // namespace stream_slot
inline constexpr uint32_t kNotificationContext = 5;  // the unaligned context word of a notification
inline constexpr uint32_t kContextSlot = 1;

// The cue engine's runtime parameters, 32 bytes on Init's stack.
namespace parameters {
inline constexpr uint32_t kLookAhead = 0;
inline constexpr uint32_t kSettings = 4;
inline constexpr uint32_t kSettingsSize = 8;
inline constexpr uint32_t kFlags = 12;
inline constexpr uint32_t kAllocation = 16;
inline constexpr uint32_t kFileOpen = 20;
inline constexpr uint32_t kFileClose = 24;
inline constexpr uint32_t kNotification = 28;
inline constexpr uint32_t kBytes = 32;
}  // namespace parameters

// The voice library's start description, 12 bytes, and its two records.
namespace voice_start {
inline constexpr uint8_t kByte0 = 6, kByte1 = 1, kByte2 = 48;
inline constexpr uint32_t kRecordA = 4;  // the address of record A
inline constexpr uint32_t kRecordB = 8;  // the address of record B
inline constexpr uint8_t kRecordAByte = 7;
inline constexpr uint32_t kRecordAWord = 0x820713E0u;
inline constexpr uint32_t kRecordBWord = 0x820713D8u;
}  // namespace voice_start

// qel-fix bound: a settings stream reporting more than this is refused.
inline constexpr uint32_t kMostSettingsBytes = 1u << 20;

// The failure reports: the position format, the source name, then the
// operation's message with the status.
namespace report {
inline constexpr uint32_t kWhereFormat = 0x8206C03Cu;
inline constexpr uint32_t kSourceName = 0x82071484u;
inline constexpr uint32_t kVoiceStartLine = 173, kVoiceStartMessage = 0x82071460u;
inline constexpr uint32_t kCreateLine = 206, kInitialiseLine = 228, kEngineMessage = 0x820714F8u;
inline constexpr uint32_t kWaveBankLine = 279, kWaveBankMessage = 0x820714A8u;
inline constexpr uint32_t kSoundBankLine = 290, kSoundBankMessage = 0x820714D4u;
inline constexpr uint32_t kHeldWaveBankLine = 300, kHeldSoundBankLine = 308;
}  // namespace report

// The emitter, 300 bytes.
namespace emitter {
inline constexpr uint32_t kCue = 0;
inline constexpr uint32_t kDescription = 8;  // the cone pointer first
inline constexpr uint32_t kFront = 12, kTop = 24, kPosition = 36, kVelocity = 48;
inline constexpr uint32_t kChannelCount = 60, kChannelRadius = 64, kAzimuths = 68;
inline constexpr uint32_t kCurves = 72, kCurveCount = 5;
inline constexpr uint32_t kCurveScaler = 92, kDopplerScaler = 96;
inline constexpr uint32_t kCone = 100, kConeWords = 8;
inline constexpr uint32_t kAzimuth = 132;
inline constexpr uint32_t kCueArea = 136;  // handed to a new cue
inline constexpr uint32_t kPair152 = 152, kPair156 = 156;
inline constexpr uint32_t kRouting = 164, kRoutingCount = 6, kRoutingStride = 8;
inline constexpr uint32_t kCount212 = 212, kWord216 = 216;
inline constexpr uint32_t kByte220 = 220, kWord224 = 224;
inline constexpr uint32_t kByte268 = 268, kWord272 = 272;
inline constexpr uint32_t kByte276 = 276, kWord280 = 280;
inline constexpr uint32_t kByte284 = 284, kWord288 = 288;
inline constexpr uint32_t kByte292 = 292, kWord296 = 296;
inline constexpr uint32_t kBytes = 300;
// The cone's words: Z, Z, Z, One, Z, One, Z, One.
inline constexpr bool kConeIsOne[kConeWords] = {false, false, false, true, false, true, false, true};
}  // namespace emitter

// The listener, 56 bytes (+1456 of the audio manager).
namespace listener {
inline constexpr uint32_t kFront = 0, kTop = 12, kPosition = 24, kVelocity = 36;
inline constexpr uint32_t kWord48 = 48, kWord52 = 52;
inline constexpr uint32_t kBytes = 56;
}  // namespace listener
// SetVector36's three words: an emitter's position, the listener's velocity.
inline constexpr uint32_t kVector36 = 36;

// The bank holders.
namespace holder {
inline constexpr uint32_t kData = 0, kSize = 4, kBank = 8;
inline constexpr uint32_t kFileHandle = 12;  // the wave holder's; -1 for none
inline constexpr uint32_t kNoHandle = 0xFFFFFFFFu;
inline constexpr uint32_t kWaveBytes = 28, kSoundBytes = 12;
inline constexpr uint32_t kNoCue = 0xFFFFFFFFu;  // GetCueIndex without a bank
}  // namespace holder
inline constexpr uint32_t kNoCategory = 0xFFFF;

namespace fn {
inline constexpr uint32_t kEmitterConstruct = 0x8259C9B0u;
inline constexpr uint32_t kEmitterPrepare = 0x8259CB48u;
inline constexpr uint32_t kEmitterDestroyCue = 0x8259CBE8u;
inline constexpr uint32_t kEmitterPlay = 0x8259CC38u;
inline constexpr uint32_t kEmitterStop = 0x8259CC58u;
inline constexpr uint32_t kSetVector36 = 0x8259CC80u;
inline constexpr uint32_t kEmitterIsPlaying = 0x8259CCA0u;
inline constexpr uint32_t kEmitterIsPrepared = 0x8259CCF8u;
inline constexpr uint32_t kStartOutput = 0x8259CD50u;
inline constexpr uint32_t kStart3D = 0x8259CE10u;
inline constexpr uint32_t kCreateWaveBank = 0x8259CE78u;
inline constexpr uint32_t kCreateSoundBank = 0x8259CF10u;
inline constexpr uint32_t kCreateHeldWaveBank = 0x8259CFA8u;
inline constexpr uint32_t kCreateHeldSoundBank = 0x8259D038u;
inline constexpr uint32_t kGetCategory = 0x8259D0C8u;
inline constexpr uint32_t kSetCategoryVolume = 0x8259D100u;
inline constexpr uint32_t kPauseCategory = 0x8259D120u;
inline constexpr uint32_t kResumeCategory = 0x8259D140u;
inline constexpr uint32_t kCalculate3D = 0x8259D160u;
inline constexpr uint32_t kDoWork = 0x8259D1A8u;
inline constexpr uint32_t kOnNotification = 0x8259D1C0u;
inline constexpr uint32_t kCreate = 0x8259D1F0u;
inline constexpr uint32_t kDestroy = 0x8259D370u;
inline constexpr uint32_t kSoundHolderConstruct = 0x8259D3D8u;
inline constexpr uint32_t kGetCueIndex = 0x8259D3F0u;
inline constexpr uint32_t kWaveHolderConstruct = 0x8259D418u;
inline constexpr uint32_t kWaveHolderDestroy = 0x8259D438u;
inline constexpr uint32_t kListenerConstruct = 0x8259D478u;
inline constexpr uint32_t kListenerSetOrientation = 0x8259D550u;
inline constexpr uint32_t kListenerSetPosition = 0x8259D588u;
inline constexpr uint32_t kListenerSetWord48 = 0x8259D5A8u;
inline constexpr uint32_t kListenerSetWord52 = 0x8259D5B8u;
inline constexpr uint32_t kListenerEnd = 0x8259D5C8u;
inline constexpr uint32_t kWaveHolderDelete = 0x82117AD8u;
inline constexpr uint32_t kSoundHolderDelete = 0x82117B30u;
inline constexpr uint32_t kSoundHolderDeleteEnd = 0x82117B88u;
// What they call.
inline constexpr uint32_t kEngineDebugPrint = 0x825A1318u;
inline constexpr uint32_t kArrayNew = 0x825A6940u;
inline constexpr uint32_t kArrayDelete = 0x825A71C0u;
inline constexpr uint32_t kFree = 0x825A9B58u;
inline constexpr uint32_t kEmptyDestructor = 0x82106540u;
// The platform's entry points (stand-ins in src/sound_platform/).
inline constexpr uint32_t kEngineCreate = 0x825BF5C8u;
inline constexpr uint32_t kVoiceStart = 0x8245A760u;
inline constexpr uint32_t kAudio3DInitialize = 0x82480710u;
inline constexpr uint32_t kAudio3DCalculate = 0x82481880u;
inline constexpr uint32_t kHandleClose = 0x82294E20u;
}  // namespace fn

// Frames: size and the general registers saved from r31 down.
namespace frames {
inline constexpr uint32_t kCreate = 160, kCreateSaved = 3;
inline constexpr uint32_t kCreateParameters = 80;  // the runtime parameters
inline constexpr uint32_t kCreateSizeWord = 112;   // the read's size word
static_assert(kCreateSizeWord + 4 <= kCreate - 8 - 8 * kCreateSaved);
static_assert(kCreateParameters + parameters::kBytes <= kCreateSizeWord);
inline constexpr uint32_t kStartOutput = 144, kStartOutputSaved = 0;
inline constexpr uint32_t kStartDescription = 80, kStartRecordA = 96, kStartRecordB = 112;  // 12, 8, 12 bytes
static_assert(kStartRecordB + 12 <= kStartOutput - 8);
inline constexpr uint32_t kSmall = 96, kSmallSaved = 1;   // one saved register
inline constexpr uint32_t kPair = 112, kPairSaved = 2;    // two saved registers
inline constexpr uint32_t kState = 96, kStateWord = 80;   // a state word, no saved register
static_assert(kStateWord + 4 <= kState - 8);
}  // namespace frames

}  // namespace audio_engine
