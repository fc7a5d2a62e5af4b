// The sound cues' bookkeeping natively: the listener, the emitter and the
// bank holders' constructors, the manager's listener setters and bank-slot
// queries, the sounds' small operations, the cue test, the delegate copy and
// the 3D-audio start. Each takes the guest memory base first, then 32-bit
// guest addresses, and leaves the guest words its translated function
// leaves. A native that returns bool may decline (false): it has written
// nothing, and its override runs the translated function instead.
#pragma once

#include <cstdint>

namespace sound_cues {

// The listener (56 bytes, +1456 of the audio manager).
void ListenerConstruct(uint8_t* base, uint32_t listener);
void ListenerSetOrientation(uint8_t* base, uint32_t listener, uint32_t front, uint32_t top);
void ListenerSetPosition(uint8_t* base, uint32_t listener, uint32_t position);
// Three words to +36: an emitter's position, the listener's velocity.
void SetVector36(uint8_t* base, uint32_t record, uint32_t vector);

// The manager's listener setters; each answers the listener's address.
uint32_t ManagerSetListenerPosition(uint8_t* base, uint32_t manager, uint32_t position);
uint32_t ManagerSetListenerOrientation(uint8_t* base, uint32_t manager, uint32_t front, uint32_t top);
uint32_t ManagerSetListenerVelocity(uint8_t* base, uint32_t manager, uint32_t velocity);
// The engine wrapper from the bank-owner interface (manager + 4).
uint32_t ManagerGetEngine(uint8_t* base, uint32_t receiver);

// Bank pairs.
void BankPairRelease(uint8_t* base, uint32_t pair);
uint32_t BankPairSoundBank(uint8_t* base, uint32_t pair);
uint32_t BankPairIsLoading(uint8_t* base, uint32_t pair);

// The bank slots (slot: the address of the slot index). Each declines for a
// vector without storage or an index at or past the count, which the
// translated body answers with the guest's index trap.
bool ManagerReleaseBank(uint8_t* base, uint32_t manager, uint32_t slot, uint32_t& out);
bool ManagerIsBankLoading(uint8_t* base, uint32_t manager, uint32_t slot, uint32_t& out);
bool ManagerIsBankSlotEmpty(uint8_t* base, uint32_t manager, uint32_t slot, uint32_t& out);
// The receiver is the bank-source interface, manager + 8.
bool ManagerGetSoundBank(uint8_t* base, uint32_t receiver, uint32_t slot, uint32_t& out);

// Sounds (24 bytes).
void SoundStart(uint8_t* base, uint32_t sound);
void SoundSet3D(uint8_t* base, uint32_t sound, uint32_t flag);
// The emitter's address (0 for a sound without one, whose position is left).
uint32_t SoundSetPosition(uint8_t* base, uint32_t sound, uint32_t position);
uint32_t SoundIsBank(uint8_t* base, uint32_t sound, uint32_t value);
uint32_t SoundIsCue(uint8_t* base, uint32_t sound, uint32_t value);
// 1 while a one-shot sound of the bank and cue is listed.
uint32_t ManagerIsCuePlaying(uint8_t* base, uint32_t manager, uint32_t slot, uint32_t cue);

// The emitter (300 bytes) and the bank holders.
void EmitterConstruct(uint8_t* base, uint32_t emitter);
void SoundBankHolderConstruct(uint8_t* base, uint32_t holder);
void WaveBankHolderConstruct(uint8_t* base, uint32_t holder);
// Declines for an open handle, which the translated destructor closes.
bool WaveBankHolderDestroy(uint8_t* base, uint32_t holder, uint32_t& out);
// pointer: the address of the holder word. out: the freed holder, or the
// pointer when the word was 0. Declines while the native heap is not the
// thread's, for a block it does not own, and (wave holder) for an open handle.
bool WaveBankHolderDelete(uint8_t* base, uint32_t pointer, uint32_t& out);
bool SoundBankHolderDelete(uint8_t* base, uint32_t pointer, uint32_t& out);

// A 16-byte copy of a delegate from the native heap (out 0 when it has no
// block); declines while the native heap is not the thread's or declines.
bool DelegateClone(uint8_t* base, uint32_t delegate, uint32_t& out);

// The 3D-audio instance (16 bytes) for a speaker mask and a speed of sound;
// answers 0.
uint32_t X3DAudioInitialize(uint8_t* base, uint32_t mask, double speed_of_sound, uint32_t instance);
// The engine wrapper's 3D start: the instance at +12 and the output record.
uint32_t AudioEngineStart3D(uint8_t* base, uint32_t engine);

}  // namespace sound_cues
