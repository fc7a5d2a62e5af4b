// XACT's cue natively (records/xact_cue.h): its constructors, its place in
// the engine's cue list, its sound, state, variables and listener list.
#pragma once

#include <cstdint>
#include <optional>

namespace xact {

// False, with nothing written, when the bank's listener host does not hold
// XACTSoundBank::AddListener at slot +0, or when the cue's 352 bytes and
// the word at bank + 4 are not each in one view or may share memory.
bool CueBaseConstruct(uint8_t* base, uint32_t cue, uint32_t engine, uint32_t bank, uint32_t record, uint32_t index);
bool CueConstruct(uint8_t* base, uint32_t cue, uint32_t engine, uint32_t bank, uint32_t record, uint32_t index);

void EngineAddCue(uint8_t* base, uint32_t engine, uint32_t cue);
void CueDetachSound(uint8_t* base, uint32_t cue);
uint32_t CueGetStateInternal(uint8_t* base, uint32_t cue);
uint32_t CueFindVariable(uint8_t* base, uint32_t cue, uint32_t index);
// The status (0, 0x8AC7000A or 0x8007000E), the variable or 0 stored at
// `destination` unless it is 0. Declined, before any write, when the engine's
// settings object short-cuts another class's buffer or record reader.
std::optional<uint32_t> CueGetVariable(uint8_t* base, uint32_t cue, uint32_t index, uint32_t destination);
std::optional<uint32_t> CueMakeInstanceVariable(uint8_t* base, uint32_t cue);

// On the listener-host interface (cue + 4).
uint32_t CueAddListener(uint8_t* base, uint32_t host, uint32_t listener);
uint32_t CueRemoveListener(uint8_t* base, uint32_t host, uint32_t listener);

}  // namespace xact
