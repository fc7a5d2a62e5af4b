// The sound record (24 bytes, big-endian) and the audio manager's words its
// plays, stops, tests and tracked sounds use: the sound-owner interface, the
// bank-slot vector, the two lists and the id counter. The functions'
// addresses and frames follow the records.
#pragma once

#include <cstdint>

#include "records/audio_engine.h"
#include "records/audio_manager.h"

namespace sound_cues {

// Sound.
namespace sound {
inline constexpr uint32_t kOwner = 0;            // the manager's sound-owner interface (manager + 8)
inline constexpr uint32_t kEmitter = 4;          // 300-byte emitter; 0 when its allocation failed
inline constexpr uint32_t k3D = 8;               // u8: compute the 3D output while playing
inline constexpr uint32_t kLoop = 9;             // u8: prepare and play again when the cue stops
inline constexpr uint32_t kPlaying = 10;         // u8: playing at the last update
inline constexpr uint32_t kStartRequested = 11;  // u8
inline constexpr uint32_t kId = 12;              // tracked sounds; 0 otherwise
inline constexpr uint32_t kBank = 16;            // bank-slot index
inline constexpr uint32_t kCue = 20;             // low 16 bits: the cue index in the bank's sound bank
inline constexpr uint32_t kCueIndex = 22;        // the low half of the cue word
inline constexpr uint32_t kSize = 24;
}  // namespace sound

// The emitter's words a sound reads.
namespace emitter {
inline constexpr uint32_t kCue = 0;  // the cue engine's cue; 0 without one
inline constexpr uint32_t kSize = 300;
}  // namespace emitter

// The audio manager (1,624 bytes).
namespace manager {
inline constexpr uint32_t kSoundOwner = audio_manager::kSoundOwner;  // the interface sounds keep as their owner
inline constexpr uint32_t kSlotsFirst = audio_manager::kSlotsFirst;  // the bank-slot vector's first and end element words
inline constexpr uint32_t kSlotsEnd = audio_manager::kSlotsEnd;
inline constexpr uint32_t kOneShots = audio_manager::kOneShots;  // PtrList: +4 head node, +8 count
inline constexpr uint32_t kTracked = audio_manager::kTracked;
inline constexpr uint32_t kNextId = audio_manager::kNextId;
}  // namespace manager

// PtrList and its nodes.
namespace list {
inline constexpr uint32_t kHead = 4;
inline constexpr uint32_t kCount = 8;
inline constexpr uint32_t kNext = 0;
inline constexpr uint32_t kPrevious = 4;
inline constexpr uint32_t kElement = 8;
}  // namespace list

// The sound-owner interface's slots.
namespace owner {
inline constexpr uint32_t kSlotSoundBank = 1;  // (owner, pointer to the bank index): the SoundBankHolder or 0
inline constexpr uint32_t kSlotEngine = 2;
inline constexpr uint32_t kSlotListener = 3;
}  // namespace owner

// The title image's floats a play without a position uses.
namespace data {
inline constexpr uint32_t kZero = 0x82000A34u;
inline constexpr uint32_t kOne = 0x82000A30u;
}  // namespace data

inline constexpr uint16_t kRangeTrap = 22;

namespace fn {
// This family.
inline constexpr uint32_t kSoundConstruct = 0x82117348u;
inline constexpr uint32_t kSoundStart = 0x821173F0u;
inline constexpr uint32_t kSoundStop = 0x82117400u;
inline constexpr uint32_t kSoundIsFinished = 0x82117408u;
inline constexpr uint32_t kSoundUpdate = 0x82117438u;
inline constexpr uint32_t kSoundSetId = 0x82117550u;
inline constexpr uint32_t kSoundSetPosition = 0x82117560u;
inline constexpr uint32_t kSoundSet3D = 0x82117568u;
inline constexpr uint32_t kSoundIsCue = 0x82117578u;
inline constexpr uint32_t kSoundIsId = 0x82117598u;
inline constexpr uint32_t kSoundIsBank = 0x821175B8u;
inline constexpr uint32_t kDeleteIfFinished = 0x821185C8u;
inline constexpr uint32_t kRemoveTracked = 0x82118790u;
inline constexpr uint32_t kStopBank = 0x821189F0u;
inline constexpr uint32_t kStopCue = 0x82118A90u;
inline constexpr uint32_t kIsCuePlaying = 0x82118B58u;
inline constexpr uint32_t kRemoveFinishedSounds = 0x82118C18u;
inline constexpr uint32_t kDeleteAllTracked = 0x82118C70u;
inline constexpr uint32_t kFindTracked = 0x82118CF0u;
inline constexpr uint32_t kSetTrackedPosition = 0x82118D90u;
inline constexpr uint32_t kSetTrackedVolume = 0x82118DD0u;
inline constexpr uint32_t kSetTracked3D = 0x82118E10u;
inline constexpr uint32_t kSetTrackedState = 0x82118E50u;
inline constexpr uint32_t kStartTracked = 0x82118EA0u;
inline constexpr uint32_t kStopTracked = 0x82118ED0u;
inline constexpr uint32_t kReleaseTracked = 0x82118F00u;
inline constexpr uint32_t kUpdateTracked = 0x821190B0u;
inline constexpr uint32_t kPlaySoundAt = 0x82119500u;
inline constexpr uint32_t kPlaySound3D = 0x82119608u;
inline constexpr uint32_t kPlaySound = 0x82119638u;
inline constexpr uint32_t kCreateTrackedSound = 0x82119690u;

// Neighbours: the emitter and engine wrapper, the manager's deletion of a
// sound and its bank-slot test, the heap.
inline constexpr uint32_t kEmitterConstruct = audio_engine::fn::kEmitterConstruct;
inline constexpr uint32_t kEmitterPrepare = audio_engine::fn::kEmitterPrepare;
inline constexpr uint32_t kEmitterDestroyCue = audio_engine::fn::kEmitterDestroyCue;
inline constexpr uint32_t kEmitterPlay = audio_engine::fn::kEmitterPlay;
inline constexpr uint32_t kEmitterStop = audio_engine::fn::kEmitterStop;
inline constexpr uint32_t kSetVector36 = audio_engine::fn::kSetVector36;
inline constexpr uint32_t kEmitterIsPlaying = audio_engine::fn::kEmitterIsPlaying;
inline constexpr uint32_t kEmitterIsPrepared = audio_engine::fn::kEmitterIsPrepared;
inline constexpr uint32_t kCalculate3D = audio_engine::fn::kCalculate3D;
inline constexpr uint32_t kSoundDelete = 0x82118490u;
inline constexpr uint32_t kIsBankLoaded = 0x82118270u;
inline constexpr uint32_t kVolumeSetter = 0x82106540u;  // EmptyDestructor: the title's empty function
inline constexpr uint32_t kOperatorNew = 0x825A6880u;
inline constexpr uint32_t kOperatorDelete = 0x825A70E8u;
}  // namespace fn

// Frames: size and saved registers.
namespace frames {
inline constexpr uint32_t kArgs = 80;  // the first stack word a function passes by pointer
inline constexpr uint32_t kSound = 128;
inline constexpr unsigned kSoundSaved = 3;
inline constexpr uint32_t kPlay = 176;
inline constexpr unsigned kPlaySaved = 5;
inline constexpr uint32_t kWalk = 144;
inline constexpr unsigned kWalkSaved = 4;
}  // namespace frames

}  // namespace sound_cues
