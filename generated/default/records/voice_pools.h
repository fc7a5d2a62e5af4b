// The car sounds' voice pools and the wave bank views they read: a VoicePool
// (40 bytes) keeps up to four platform source voices of one sound unit, each
// playing one wave of an in-memory wave bank image through a WaveBank view
// (24 bytes); the source-voice and buffer descriptions a voice is made from
// and the voice state block the platform fills. Big-endian guest records,
// offsets in bytes. The functions' addresses, frames and call sites follow
// the records.
#pragma once

#include <cstdint>

#include "records/call_sites.h"

namespace voice_pools {

// VoicePool, 40 bytes.
namespace pool {
inline constexpr uint32_t kClassTable = 0;   // guest 0x82010B5C
inline constexpr uint32_t kSlots = 4;        // four voice words; 0 = a free slot
inline constexpr uint32_t kCount = 20;       // voices added since the last StopAll (never decremented on a reap)
inline constexpr uint32_t kMarks = 24;       // four paused marks: 1 = stopped by Pause, to be started again
inline constexpr uint32_t kBytes = 40;
inline constexpr uint32_t kSlotCount = 4;
inline constexpr uint32_t kClassTableValue = 0x82010B5Cu;
inline constexpr uint32_t kNoSlot = 0xFFFFFFFFu;  // -1: no voice
constexpr uint32_t Slot(uint32_t k) { return kSlots + 4 * k; }
constexpr uint32_t Mark(uint32_t k) { return kMarks + 4 * k; }
static_assert(Slot(kSlotCount) == kCount && Mark(kSlotCount) == kBytes);
}  // namespace pool

// WaveBank, the 24-byte view over a wave bank image that Init fills.
namespace view {
inline constexpr uint32_t kImage = 0;
inline constexpr uint32_t kZero = 4;
inline constexpr uint32_t kImageAgain = 8;
inline constexpr uint32_t kHeader = 12;     // image + (u32 at image + 8)
inline constexpr uint32_t kEntries = 16;    // image + (u32 at image + 16)
inline constexpr uint32_t kData = 20;       // image + (u32 at image + 40)
inline constexpr uint32_t kBytes = 24;
}  // namespace view

// The image's words Init reads: the offsets of the bank data header, the
// entry table and the wave data.
namespace image {
inline constexpr uint32_t kHeaderOffset = 8;
inline constexpr uint32_t kEntriesOffset = 16;
inline constexpr uint32_t kDataOffset = 40;
inline constexpr uint32_t kLeastBytes = 44;  // what Init reads of the image
}  // namespace image

// The bank data header.
namespace header {
inline constexpr uint32_t kFlags = 0;
inline constexpr uint32_t kEntryCount = 4;
inline constexpr uint32_t kCompactFormat = 84;
inline constexpr uint32_t kCompact = 0x20000u;  // entries share the compact format
inline constexpr uint32_t kCompactBit = 14;     // rlwinm r11,r11,15,31,31 keeps bit 0x20000
}  // namespace header

// An entry of the table, 24 bytes.
namespace entry {
inline constexpr uint32_t kFlags = 0;        // flags and duration
inline constexpr uint32_t kFormat = 4;
inline constexpr uint32_t kOffset = 8;       // of the wave in the wave data
inline constexpr uint32_t kLength = 12;      // bytes
inline constexpr uint32_t kLoopStart = 16;   // sample frames
inline constexpr uint32_t kLoopLength = 20;  // sample frames
inline constexpr uint32_t kBytes = 24;
}  // namespace entry

// A format word: bits 0-1 the tag (0 = PCM, the only one taken), bits 2-4 the
// channel count, bits 5-22 the sample rate, bit 31 the depth (1 = 16-bit).
namespace format {
inline constexpr uint32_t kTagMask = 0x3u;
inline constexpr uint32_t kPcm = 0;
inline constexpr uint32_t kChannelShift = 2;
inline constexpr uint32_t kChannelMask = 0x7u;
inline constexpr uint32_t kRateShift = 5;
inline constexpr uint32_t kRateMask = 0x3FFFFu;
inline constexpr uint32_t kSixteenBit = 0x80000000u;
// The format record GetFormat fills: u8 sample type, u8 channels at +4, u32 rate at +8.
inline constexpr uint32_t kRecordType = 0;
inline constexpr uint32_t kRecordChannels = 4;
inline constexpr uint32_t kRecordRate = 8;
inline constexpr uint32_t kRecordBytes = 12;
inline constexpr uint32_t kSixteenBitType = 1;
inline constexpr uint32_t kEightBitType = 2;
}  // namespace format

// The source-voice description (92 bytes, cleared first).
namespace source {
inline constexpr uint32_t kSampleType = 0;  // u8
inline constexpr uint32_t kChannels = 4;    // u8
inline constexpr uint32_t kRate = 8;        // u32
inline constexpr uint32_t kByte57 = 57;     // u8 2
inline constexpr uint32_t kByte58 = 58;     // u8 6
inline constexpr uint32_t kByte59 = 59;     // u8 1
inline constexpr uint32_t kOutputs = 72;    // u32 the output list
inline constexpr uint32_t kBytes = 92;
inline constexpr uint32_t kByte57Value = 2, kByte58Value = 6, kByte59Value = 1;
}  // namespace source

// The output list (u8 count 2, +4 the two entries {target, channel map}) and
// the channel map (u8 count 6, +4 six entries {u8 0, u8 channel, pad, f32 gain}).
namespace outputs {
inline constexpr uint32_t kCount = 0;       // u8
inline constexpr uint32_t kEntries = 4;     // u32
inline constexpr uint32_t kListBytes = 8;
inline constexpr uint32_t kTargets = 2;
inline constexpr uint32_t kTarget = 0;      // of an entry: 0 the default output, or a voice
inline constexpr uint32_t kMap = 4;         // of an entry: the channel map
inline constexpr uint32_t kEntryBytes = 8;
inline constexpr uint32_t kChannels = 6;
inline constexpr uint32_t kChannelBytes = 8;  // {u8 0, u8 channel, 2 bytes, f32 gain}
inline constexpr uint32_t kChannelIndex = 1;
inline constexpr uint32_t kChannelGain = 4;
inline constexpr uint32_t kReverbSubmixWord = 0x826C5C44u;  // the second target
}  // namespace outputs

// The buffer description (88 bytes, cleared first).
namespace buffer {
inline constexpr uint32_t kData = 0;
inline constexpr uint32_t kLength = 4;
inline constexpr uint32_t kLoopCount = 8;   // 0xFFFFFFFF endless, 0 none
inline constexpr uint32_t kLoopStart = 12;  // bytes
inline constexpr uint32_t kLoopLength = 16; // bytes
inline constexpr uint32_t kBytes = 88;
inline constexpr uint32_t kEndless = 0xFFFFFFFFu;
inline constexpr uint32_t kQueueFlags = 1;
}  // namespace buffer

// The voice state block's first byte.
namespace state {
inline constexpr uint32_t kStarted = 1;   // bit 0
inline constexpr uint32_t kFinished = 4;  // bit 2
inline constexpr uint32_t kBytes = 16;    // what the callers keep for it
}  // namespace state

// The engine layer's words EngineLayer::Start clears and the pool it fills.
namespace layer {
inline constexpr uint32_t kFirstWord = 4;    // +4 to +16
inline constexpr uint32_t kWordsEnd = 20;
inline constexpr uint32_t kBlock = 20;       // 24 bytes +20 to +43
inline constexpr uint32_t kBlockEnd = 44;
inline constexpr uint32_t kPool = 44;
inline constexpr uint32_t kWaves = 4;        // waves 0 to 3, each looping
}  // namespace layer

// The title's words the pitch reads.
namespace words {
inline constexpr uint32_t kZero = 0x82000A34u;        // Z: a ratio of Z means the floor; every output gain
inline constexpr uint32_t kRatioBase = 0x8200801Cu;   // K1
inline constexpr uint32_t kRatioScale = 0x82008020u;  // K2
inline constexpr uint32_t kRateScale = 0x82008024u;   // the scaled pitch's factor of s
inline constexpr uint32_t kFloor = 0x82001BE0u;       // the floor for choice 0
inline constexpr uint32_t kOtherFloor = 0x82002A24u;  // the floor for other choices
inline constexpr uint32_t kPitchBias = 0x82007FC8u;   // taken off the scaled pitch
}  // namespace words

// The audio library's critical section its voice calls take.
inline constexpr uint32_t kLibraryLock = 0x8264D518u;

namespace fn {
inline constexpr uint32_t kGetFormat = 0x8210C850u;
inline constexpr uint32_t kGetLength = 0x8210C920u;
inline constexpr uint32_t kGetData = 0x8210C958u;
inline constexpr uint32_t kGetEntry = 0x8210C998u;
inline constexpr uint32_t kInit = 0x8210C9D8u;
inline constexpr uint32_t kAddWave = 0x8210CE38u;
inline constexpr uint32_t kSetPitchScaled = 0x8210D080u;
inline constexpr uint32_t kSetPitch = 0x8210D158u;
inline constexpr uint32_t kIsPlaying = 0x8210D1D8u;
inline constexpr uint32_t kPause = 0x8210D240u;
inline constexpr uint32_t kResume = 0x8210D2C0u;
inline constexpr uint32_t kStopAll = 0x8210D320u;
inline constexpr uint32_t kUpdate = 0x8210D378u;
inline constexpr uint32_t kEngineLayerStart = 0x8210D410u;
inline constexpr uint32_t kEngineLayerUpdate = 0x8210D478u;  // the next function (not built here)
inline constexpr uint32_t kPlay = 0x8210E3E8u;
// The platform's voice calls (the silent stand-in, src/sound_platform/voices.cpp).
inline constexpr uint32_t kCreateVoice = 0x8245A768u;
inline constexpr uint32_t kQueue = 0x8245A050u;
inline constexpr uint32_t kStart = 0x8245A168u;
inline constexpr uint32_t kStop = 0x8245A1B0u;
inline constexpr uint32_t kState = 0x82459FA0u;
inline constexpr uint32_t kOutputs = 0x82459F48u;
inline constexpr uint32_t kVolume = 0x8245A2C8u;
inline constexpr uint32_t kPitch = 0x8245A340u;
inline constexpr uint32_t kRelease = 0x82459E18u;
inline constexpr uint32_t kSubmixParameters = 0x82459E80u;
// The size query of a runtime region (MmQueryAllocationSize): what Init keeps
// of an image.
inline constexpr uint32_t kRegionSize = 0x822965C0u;
}  // namespace fn

// Each function's span; Play's end and the wave bank functions' last one are
// chosen (the next listed function lies further on).
namespace spans {
inline constexpr call_sites::Range kGetFormat{fn::kGetFormat, fn::kGetLength};
inline constexpr call_sites::Range kInit{fn::kInit, 0x8210CA40u};
inline constexpr call_sites::Range kAddWave{fn::kAddWave, fn::kSetPitchScaled};
inline constexpr call_sites::Range kSetPitchScaled{fn::kSetPitchScaled, fn::kSetPitch};
inline constexpr call_sites::Range kSetPitch{fn::kSetPitch, fn::kIsPlaying};
inline constexpr call_sites::Range kIsPlaying{fn::kIsPlaying, fn::kPause};
inline constexpr call_sites::Range kPause{fn::kPause, fn::kResume};
inline constexpr call_sites::Range kResume{fn::kResume, fn::kStopAll};
inline constexpr call_sites::Range kStopAll{fn::kStopAll, fn::kUpdate};
inline constexpr call_sites::Range kUpdate{fn::kUpdate, fn::kEngineLayerStart};
inline constexpr call_sites::Range kEngineLayerStart{fn::kEngineLayerStart, fn::kEngineLayerUpdate};
inline constexpr call_sites::Range kPlay{fn::kPlay, 0x8210E468u};
}  // namespace spans

// The return addresses of the calls (chosen; each lies inside its caller).
namespace sites {
inline constexpr uint32_t kInitRegionSize = 0x8210CA1Cu;
inline constexpr uint32_t kAddWaveFormat = 0x8210CF24u;
inline constexpr uint32_t kAddWaveCreate = 0x8210CF8Cu;
inline constexpr uint32_t kAddWaveData = 0x8210CFA8u;
inline constexpr uint32_t kAddWaveLength = 0x8210CFBCu;
inline constexpr uint32_t kAddWaveEntry = 0x8210CFD4u;
inline constexpr uint32_t kAddWaveQueue = 0x8210D040u;
inline constexpr uint32_t kSetPitchScaledPitch = 0x8210D13Cu;
inline constexpr uint32_t kSetPitchPitch = 0x8210D1C0u;
inline constexpr uint32_t kIsPlayingState = 0x8210D214u;
inline constexpr uint32_t kPauseState = 0x8210D27Cu;
inline constexpr uint32_t kPauseStop = 0x8210D298u;
inline constexpr uint32_t kResumeStart = 0x8210D2F0u;
inline constexpr uint32_t kStopAllStop = 0x8210D348u;
inline constexpr uint32_t kStopAllRelease = 0x8210D350u;
inline constexpr uint32_t kUpdateState = 0x8210D3B0u;
inline constexpr uint32_t kUpdateStop = 0x8210D3C8u;
inline constexpr uint32_t kUpdateRelease = 0x8210D3D0u;
inline constexpr uint32_t kUpdateOutputs = 0x8210D3E8u;
inline constexpr uint32_t kEngineLayerAdd = 0x8210D454u;
inline constexpr uint32_t kPlayAdd = 0x8210E41Cu;
inline constexpr uint32_t kPlayStart = 0x8210E434u;
inline constexpr uint32_t kPlayVolume = 0x8210E440u;
inline constexpr uint32_t kPlayPitch = 0x8210E454u;
}  // namespace sites

// The frames: sizes and saved general and floating-point registers.
namespace frames {
// AddWave's locals: the format record, the entry copy, the channel map and
// its six entries, the output list and its two entries, the source-voice and
// buffer descriptions.
inline constexpr uint32_t kAddWave = 464;
inline constexpr unsigned kAddWaveSaved = 6;
inline constexpr uint32_t kFormatRecord = 80;
inline constexpr uint32_t kEntryCopy = 96;
inline constexpr uint32_t kChannelMap = 128;
inline constexpr uint32_t kChannelEntries = 136;
inline constexpr uint32_t kOutputList = 184;
inline constexpr uint32_t kOutputEntries = 192;
inline constexpr uint32_t kSourceVoice = 208;
inline constexpr uint32_t kBuffer = 304;
static_assert(kFormatRecord + format::kRecordBytes <= kEntryCopy && kEntryCopy + entry::kBytes <= kChannelMap);
static_assert(kChannelMap + 8 == kChannelEntries && kChannelEntries + 48 == kOutputList);
static_assert(kOutputList + outputs::kListBytes == kOutputEntries && kOutputEntries + 16 == kSourceVoice);
static_assert(kSourceVoice + source::kBytes <= kBuffer && kBuffer + buffer::kBytes <= kAddWave - 8 - 8 * kAddWaveSaved);
// IsPlaying: no saved registers, a state block at +80.
inline constexpr uint32_t kSmall = 112;
inline constexpr unsigned kSmallSaved = 0;
inline constexpr uint32_t kStateBlock = 80;
static_assert(kStateBlock + state::kBytes <= kSmall - 8 - 8 * kSmallSaved);
// The slot walks: r31 the pool, r30 the slot, r29 the mark, r28 the count.
inline constexpr uint32_t kWalk = 144;
inline constexpr unsigned kWalkSaved = 4;
static_assert(kStateBlock + state::kBytes <= kWalk - 8 - 8 * kWalkSaved);
// Update's copy of the output set: the caller's parameter slot of r4.
inline constexpr uint32_t kOutputSetSlot = 24;
// Play: r31 the pool, r30 the slot; f31 the ratio, f30 the volume.
inline constexpr uint32_t kPlay = 128;
inline constexpr unsigned kPlaySaved = 2;
inline constexpr unsigned kPlayFloats = 2;
// EngineLayer::Start: r31 the layer, r30 the bank, r29 the wave.
inline constexpr uint32_t kEngineLayer = 112;
inline constexpr unsigned kEngineLayerSaved = 3;
}  // namespace frames

}  // namespace voice_pools
