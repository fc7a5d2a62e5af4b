// The sound bank pairs and the audio manager's bank slots: the 112-byte
// BankPair (a wave bank and a sound bank loaded together from the archive),
// the two bank holders it owns, the manager's words the slot operations read
// (the slot vector at +1512) and the two fixed blocks of slot 2. Big-endian
// guest records, offsets in bytes. The functions' addresses, frames and call
// sites follow the records.
#pragma once

#include <cstdint>

#include "records/audio_engine.h"

#include "records/audio_manager.h"

#include "records/call_sites.h"

namespace bank_pairs {

// BankPair, 112 bytes from the guest's operator new.
namespace pair {
inline constexpr uint32_t kJobTable = 0;        // 0x820066DC, the job base
inline constexpr uint32_t kSecondTable = 4;     // 0x82002908
inline constexpr uint32_t kWord8 = 8;           // 0
inline constexpr uint32_t kJobState = 12;       // 0
inline constexpr uint32_t kByte16 = 16;         // 0, then +17 1 and +18 0
inline constexpr uint32_t kByte17 = 17;
inline constexpr uint32_t kByte18 = 18;
inline constexpr uint32_t kMemberTable = 24;    // 0x82002850
inline constexpr uint32_t kWord28 = 28;
inline constexpr uint32_t kWord32 = 32;
inline constexpr uint32_t kOwner = 36;          // the manager's bank-owner interface (manager + 4)
inline constexpr uint32_t kName = 40;           // a 28-byte guest string
inline constexpr uint32_t kNoWave = 68;         // u8: no wave bank is requested
inline constexpr uint32_t kReleased = 69;       // u8: 1 after BankPair::Release
inline constexpr uint32_t kWaveHolder = 72;     // WaveBankHolder, 0 when its allocation failed
inline constexpr uint32_t kSoundHolder = 76;    // SoundBankHolder, 0 when its allocation failed
inline constexpr uint32_t kSlot = 80;           // the bank-slot index; 2 reads into the fixed blocks
inline constexpr uint32_t kWaveId = 84;         // archive resource ids
inline constexpr uint32_t kSoundId = 88;
inline constexpr uint32_t kWaveSize = 92;       // exact resource sizes
inline constexpr uint32_t kSoundSize = 96;
inline constexpr uint32_t kWaveData = 100;      // physical block, slots other than 2
inline constexpr uint32_t kSoundData = 104;     // operator-new block, slots other than 2
inline constexpr uint32_t kWaveReady = 108;     // u8, stored by the callbacks with release order
inline constexpr uint32_t kSoundReady = 109;    // u8
inline constexpr uint32_t kBytes = 112;

inline constexpr uint32_t kJobTableValue = 0x820066DCu;
inline constexpr uint32_t kSecondTableValue = 0x82002908u;
inline constexpr uint32_t kMemberTableValue = 0x82002850u;
// The base tables the destructor leaves: +24, +4 (twice) and +0.
inline constexpr uint32_t kMemberBaseTable = 0x82000ABCu;
inline constexpr uint32_t kSecondBaseTable = 0x82000BA8u;
inline constexpr uint32_t kSecondLastTable = 0x82000AB4u;
inline constexpr uint32_t kJobBaseTable = 0x82000EB8u;

inline constexpr uint32_t kFixedSlot = 2;
inline constexpr uint32_t kRound = 2048;        // buffer sizes are raised to a multiple of this
}  // namespace pair

// WaveBankHolder (28 bytes) and SoundBankHolder (12 bytes): +0 the bank's
// data, +4 its size, +8 the XACT bank; the wave holder's +12 a file handle.
namespace holder {
inline constexpr uint32_t kData = 0;
inline constexpr uint32_t kSize = 4;
inline constexpr uint32_t kBank = 8;
inline constexpr uint32_t kWaveBytes = 28;
inline constexpr uint32_t kSoundBytes = 12;
}  // namespace holder

// XACT bank interface slots the pairs call.
namespace xact {
inline constexpr uint32_t kWaveBankDestroy = 0;
inline constexpr uint32_t kSoundBankDestroy = 4;
inline constexpr uint32_t kSoundBankState = 5;  // (bank, address of a state word) -> status
inline constexpr uint32_t kInUse = 1;           // bit 0 of the state
}  // namespace xact

// The audio manager's words the slot operations reach (1,624-byte record).
namespace manager {
inline constexpr uint32_t kOwnerInterface = audio_manager::kBankOwner;  // what a pair keeps at +36
inline constexpr uint32_t kBankSource = audio_manager::kSoundOwner;     // GetSoundBank's receiver
inline constexpr uint32_t kSlots = audio_manager::kSlots;              // the slot vector: +0 allocator word
inline constexpr uint32_t kSlotsFirst = audio_manager::kSlotsFirst;    // first element
inline constexpr uint32_t kSlotsLast = audio_manager::kSlotsEnd;       // end of the elements
inline constexpr uint32_t kSlotsEnd = audio_manager::kSlotsStorageEnd;  // end of the storage
inline constexpr uint32_t kSlotCount = 3;
}  // namespace manager

// The guest library vector of u32 words (16 bytes).
namespace vector {
inline constexpr uint32_t kAllocator = 0;
inline constexpr uint32_t kFirst = 4;
inline constexpr uint32_t kLast = 8;
inline constexpr uint32_t kEnd = 12;
static_assert(manager::kSlots + kFirst == manager::kSlotsFirst && manager::kSlots + kEnd == manager::kSlotsEnd);
}  // namespace vector

// The guest string (28 bytes): the characters in place while the capacity
// is below 16, else the address of a heap buffer.
namespace string {
inline constexpr uint32_t kText = 4;
inline constexpr uint32_t kLength = 20;
inline constexpr uint32_t kCapacity = 24;
inline constexpr uint32_t kInPlaceBelow = 16;
}  // namespace string

// Slot 2's fixed blocks, allocated once by Sounds::Init.
inline constexpr uint32_t kFixedWaveBlockWord = 0x826C5C88u;
inline constexpr uint32_t kFixedSoundBlockWord = 0x826C5C8Cu;
inline constexpr uint32_t kFixedWaveBytes = 3145728;
inline constexpr uint32_t kFixedSoundBytes = 512;

// XPhysicalAlloc's arguments for a wave bank block.
inline constexpr uint32_t kAnyAddress = 0xFFFFFFFFu;
inline constexpr uint32_t kReadWrite = 4;

// The range-check trap an index at or past the slot count raises.
inline constexpr uint16_t kRangeTrap = 22;
inline constexpr uint32_t kNoSlot = 0xFFFFFFFFu;
inline constexpr uint32_t kNoCue = 0xFFFFu;   // the engine's invalid cue index

namespace fn {
// The pairs.
inline constexpr uint32_t kIsLoading = 0x82117670u;
inline constexpr uint32_t kIsLoaded = 0x82117698u;
inline constexpr uint32_t kGetCueIndex = 0x821176C0u;
inline constexpr uint32_t kIsReleasable = 0x821176E8u;
inline constexpr uint32_t kRelease = 0x82117760u;
inline constexpr uint32_t kSoundBank = 0x82117770u;
inline constexpr uint32_t kOnWaveBankLoaded = 0x82117778u;
inline constexpr uint32_t kOnSoundBankLoaded = 0x821177D0u;
inline constexpr uint32_t kOnFixedWaveBankLoaded = 0x82117828u;
inline constexpr uint32_t kOnFixedSoundBankLoaded = 0x82117878u;
inline constexpr uint32_t kStartLoad = 0x821178C8u;
inline constexpr uint32_t kDestroy = 0x82117B88u;          // BankPair::~BankPair
inline constexpr uint32_t kHasName = 0x82117D00u;
inline constexpr uint32_t kConstruct = 0x82117D08u;        // BankPair::BankPair
inline constexpr uint32_t kBankPairDelete = 0x82118438u;
inline constexpr uint32_t kStringEquals = 0x820A6E00u;     // the guest string against a text
// The manager's slot operations.
inline constexpr uint32_t kIsAnyBankLoading = 0x82117EB8u;
inline constexpr uint32_t kFindFreeBankSlot = 0x82117F78u;
inline constexpr uint32_t kFindBankByName = 0x82117FF0u;
inline constexpr uint32_t kLoadBank = 0x821180B8u;
inline constexpr uint32_t kReleaseBank = 0x82118190u;
inline constexpr uint32_t kIsBankLoading = 0x82118200u;
inline constexpr uint32_t kIsBankLoaded = 0x82118270u;
inline constexpr uint32_t kIsBankSlotEmpty = 0x821182E0u;
inline constexpr uint32_t kFindCue = 0x82118320u;
inline constexpr uint32_t kGetSoundBank = 0x82118400u;
inline constexpr uint32_t kReleaseIdleBanks = 0x821184E8u;
inline constexpr uint32_t kDeleteAllBanks = 0x82118930u;
inline constexpr uint32_t kVectorConstruct = 0x821194A0u;  // BankSlotVector::Construct
// Their callees of other areas.
inline constexpr uint32_t kOperatorNew = 0x825A6880u;
inline constexpr uint32_t kFree = 0x825A9B58u;
inline constexpr uint32_t kXPhysicalAlloc = 0x822964C8u;
inline constexpr uint32_t kXPhysicalFree = 0x822965C8u;
inline constexpr uint32_t kResourceSize = 0x820A0678u;
inline constexpr uint32_t kResourceById = 0x8209DE48u;
inline constexpr uint32_t kStringFromText = 0x825931D0u;
inline constexpr uint32_t kStringTidy = 0x82091328u;
inline constexpr uint32_t kWaveHolderConstruct = audio_engine::fn::kWaveHolderConstruct;
inline constexpr uint32_t kSoundHolderConstruct = audio_engine::fn::kSoundHolderConstruct;
inline constexpr uint32_t kWaveHolderDelete = audio_engine::fn::kWaveHolderDelete;
inline constexpr uint32_t kSoundHolderDelete = audio_engine::fn::kSoundHolderDelete;
inline constexpr uint32_t kHolderGetCueIndex = audio_engine::fn::kGetCueIndex;  // SoundBankHolder::GetCueIndex
inline constexpr uint32_t kCreateWaveBank = audio_engine::fn::kCreateWaveBank;
inline constexpr uint32_t kCreateSoundBank = audio_engine::fn::kCreateSoundBank;
inline constexpr uint32_t kCreateHeldWaveBank = audio_engine::fn::kCreateHeldWaveBank;
inline constexpr uint32_t kCreateHeldSoundBank = audio_engine::fn::kCreateHeldSoundBank;
inline constexpr uint32_t kGetEngineSlot = 3;  // of the bank-owner interface
}  // namespace fn

// Each function's span, for the checks that a chosen return address lies
// inside the function that makes the call.
namespace spans {
inline constexpr call_sites::Range kGetCueIndex{fn::kGetCueIndex, fn::kIsReleasable};
inline constexpr call_sites::Range kIsReleasable{fn::kIsReleasable, fn::kRelease};
inline constexpr call_sites::Range kOnWave{fn::kOnWaveBankLoaded, fn::kOnSoundBankLoaded};
inline constexpr call_sites::Range kOnSound{fn::kOnSoundBankLoaded, fn::kOnFixedWaveBankLoaded};
inline constexpr call_sites::Range kOnFixedWave{fn::kOnFixedWaveBankLoaded, fn::kOnFixedSoundBankLoaded};
inline constexpr call_sites::Range kOnFixedSound{fn::kOnFixedSoundBankLoaded, fn::kStartLoad};
inline constexpr call_sites::Range kStartLoad{fn::kStartLoad, fn::kWaveHolderDelete};
inline constexpr call_sites::Range kDestroy{fn::kDestroy, fn::kHasName};
inline constexpr call_sites::Range kConstruct{fn::kConstruct, 0x82117E08u};
inline constexpr call_sites::Range kIsAnyBankLoading{fn::kIsAnyBankLoading, fn::kFindFreeBankSlot};
inline constexpr call_sites::Range kFindBankByName{fn::kFindBankByName, fn::kLoadBank};
inline constexpr call_sites::Range kLoadBank{fn::kLoadBank, fn::kReleaseBank};
inline constexpr call_sites::Range kReleaseBank{fn::kReleaseBank, fn::kIsBankLoading};
inline constexpr call_sites::Range kIsBankLoading{fn::kIsBankLoading, fn::kIsBankLoaded};
inline constexpr call_sites::Range kIsBankLoaded{fn::kIsBankLoaded, fn::kIsBankSlotEmpty};
inline constexpr call_sites::Range kFindCue{fn::kFindCue, fn::kGetSoundBank};
inline constexpr call_sites::Range kGetSoundBank{fn::kGetSoundBank, fn::kBankPairDelete};
inline constexpr call_sites::Range kBankPairDelete{fn::kBankPairDelete, 0x82118490u};
inline constexpr call_sites::Range kReleaseIdleBanks{fn::kReleaseIdleBanks, 0x82118610u};
inline constexpr call_sites::Range kDeleteAllBanks{fn::kDeleteAllBanks, 0x821189F0u};
inline constexpr call_sites::Range kVectorConstruct{fn::kVectorConstruct, 0x82119500u};
inline constexpr call_sites::Range kStringEquals{fn::kStringEquals, 0x820A6E80u};
}  // namespace spans

// The frames: size and the general registers saved from r31 down.
namespace frames {
inline constexpr uint32_t kGetCueIndex = 96, kGetCueIndexSaved = 0;
inline constexpr uint32_t kIsReleasable = 96, kIsReleasableSaved = 0;
inline constexpr uint32_t kOnBank = 96, kOnBankSaved = 1;
inline constexpr uint32_t kStartLoad = 112, kStartLoadSaved = 2;
inline constexpr uint32_t kDestroy = 96, kDestroySaved = 2;
inline constexpr uint32_t kConstruct = 128, kConstructSaved = 6;
inline constexpr uint32_t kBankPairDelete = 96, kBankPairDeleteSaved = 2;
inline constexpr uint32_t kWalk = 112, kWalkSaved = 3;         // the slot walks
inline constexpr uint32_t kSlotCall = 96, kSlotCallSaved = 2;  // one slot's pair asked
inline constexpr uint32_t kLoadBank = 144, kLoadBankSaved = 7;
inline constexpr uint32_t kFindCue = 112, kFindCueSaved = 4;
inline constexpr uint32_t kVectorConstruct = 112, kVectorConstructSaved = 3;
inline constexpr uint32_t kStateWord = 80;  // IsReleasable's state word, at r1 + 80
}  // namespace frames

// Return addresses chosen inside each calling function.
namespace sites {
inline constexpr uint32_t kGetCueIndexHolder = fn::kGetCueIndex + 0x14;
inline constexpr uint32_t kIsReleasableState = fn::kIsReleasable + 0x48;
inline constexpr uint32_t kOnWaveEngine = fn::kOnWaveBankLoaded + 0x1C;
inline constexpr uint32_t kOnWaveCreate = fn::kOnWaveBankLoaded + 0x30;
inline constexpr uint32_t kOnSoundEngine = fn::kOnSoundBankLoaded + 0x1C;
inline constexpr uint32_t kOnSoundCreate = fn::kOnSoundBankLoaded + 0x30;
inline constexpr uint32_t kOnFixedWaveEngine = fn::kOnFixedWaveBankLoaded + 0x1C;
inline constexpr uint32_t kOnFixedWaveCreate = fn::kOnFixedWaveBankLoaded + 0x2C;
inline constexpr uint32_t kOnFixedSoundEngine = fn::kOnFixedSoundBankLoaded + 0x1C;
inline constexpr uint32_t kOnFixedSoundCreate = fn::kOnFixedSoundBankLoaded + 0x2C;
inline constexpr uint32_t kStartLoadWaveNew = fn::kStartLoad + 0x2C;
inline constexpr uint32_t kStartLoadWaveHolder = fn::kStartLoad + 0x38;
inline constexpr uint32_t kStartLoadSoundNew = fn::kStartLoad + 0x50;
inline constexpr uint32_t kStartLoadSoundHolder = fn::kStartLoad + 0x5C;
inline constexpr uint32_t kStartLoadFixedWaveSize = fn::kStartLoad + 0xA0;
inline constexpr uint32_t kStartLoadFixedWaveRead = fn::kStartLoad + 0xD0;
inline constexpr uint32_t kStartLoadFixedSoundSize = fn::kStartLoad + 0xE0;
inline constexpr uint32_t kStartLoadFixedSoundRead = fn::kStartLoad + 0x110;
inline constexpr uint32_t kStartLoadWaveSize = fn::kStartLoad + 0x12C;
inline constexpr uint32_t kStartLoadWaveAlloc = fn::kStartLoad + 0x150;
inline constexpr uint32_t kStartLoadWaveRead = fn::kStartLoad + 0x180;
inline constexpr uint32_t kStartLoadSoundSize = fn::kStartLoad + 0x194;
inline constexpr uint32_t kStartLoadSoundAlloc = fn::kStartLoad + 0x1AC;
inline constexpr uint32_t kStartLoadSoundRead = fn::kStartLoad + 0x1DC;
inline constexpr uint32_t kDestroyWithdraw = fn::kDestroy + 0x14;
inline constexpr uint32_t kDestroyWithdrawnWave = fn::kDestroy + 0x20;
inline constexpr uint32_t kDestroyWithdrawnSound = fn::kDestroy + 0x2C;
inline constexpr uint32_t kDestroyWaveBank = fn::kDestroy + 0x38;
inline constexpr uint32_t kDestroyWaveData = fn::kDestroy + 0x54;
inline constexpr uint32_t kDestroySoundBank = fn::kDestroy + 0x7C;
inline constexpr uint32_t kDestroySoundData = fn::kDestroy + 0x98;
inline constexpr uint32_t kDestroyFixedWaveBank = fn::kDestroy + 0xC0;
inline constexpr uint32_t kDestroyFixedSoundBank = fn::kDestroy + 0xE4;
inline constexpr uint32_t kDestroyWaveHolder = fn::kDestroy + 0xF8;
inline constexpr uint32_t kDestroySoundHolder = fn::kDestroy + 0x104;
inline constexpr uint32_t kDestroyName = fn::kDestroy + 0x118;
inline constexpr uint32_t kConstructName = fn::kConstruct + 0x6C;
inline constexpr uint32_t kConstructLoad = fn::kConstruct + 0xD8;
inline constexpr uint32_t kBankPairDeleteDestroy = fn::kBankPairDelete + 0x24;
inline constexpr uint32_t kBankPairDeleteFree = fn::kBankPairDelete + 0x2C;
inline constexpr uint32_t kIsAnyBankLoadingPair = fn::kIsAnyBankLoading + 0x70;
inline constexpr uint32_t kFindBankByNameName = fn::kFindBankByName + 0x74;
inline constexpr uint32_t kLoadBankNew = fn::kLoadBank + 0x60;
inline constexpr uint32_t kLoadBankConstruct = fn::kLoadBank + 0x98;
inline constexpr uint32_t kReleaseBankRelease = fn::kReleaseBank + 0x58;
inline constexpr uint32_t kIsBankLoadingPair = fn::kIsBankLoading + 0x48;
inline constexpr uint32_t kIsBankLoadedPair = fn::kIsBankLoaded + 0x48;
inline constexpr uint32_t kFindCueReleasable = fn::kFindCue + 0x64;
inline constexpr uint32_t kFindCueIndex = fn::kFindCue + 0x80;
inline constexpr uint32_t kGetSoundBankPair = fn::kGetSoundBank + 0x28;
inline constexpr uint32_t kReleaseIdleBanksPair = fn::kReleaseIdleBanks + 0x78;
inline constexpr uint32_t kReleaseIdleBanksDelete = fn::kReleaseIdleBanks + 0xE0;
inline constexpr uint32_t kDeleteAllBanksDelete = fn::kDeleteAllBanks + 0x84;
inline constexpr uint32_t kVectorConstructNew = fn::kVectorConstruct + 0x28;
}  // namespace sites

}  // namespace bank_pairs
