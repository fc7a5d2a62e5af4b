// The audio manager's guest record (1,624 bytes, big-endian): its three
// interfaces, the engine wrapper and listener it embeds, the bank-slot
// vector, the two sound lists, the id counter, the settings name and the
// settings job; the delegate record its registrations use; the sound record
// as far as the manager deletes it. The functions' addresses, frames and the
// return addresses chosen inside each function follow the records.
#pragma once

#include <cstdint>

#include "records/audio_engine.h"

namespace audio_manager {

inline constexpr uint32_t kSize = 1624;

// The interfaces. An operation reached through +4 or +8 receives that
// interface's address and reaches the fields 4 or 8 lower.
inline constexpr uint32_t kPrimary = 0;
inline constexpr uint32_t kBankOwner = 4;   // bank pairs keep manager + 4 as their owner
inline constexpr uint32_t kSoundOwner = 8;  // sounds keep manager + 8 as their owner
inline constexpr uint32_t kOwner = 12;      // the game component's service interface
inline constexpr uint32_t kEngine = 16;     // the AudioEngine wrapper
inline constexpr uint32_t kListener = 1456;  // 56 bytes
inline constexpr uint32_t kSlots = 1512;     // the bank-slot vector (16 bytes)
inline constexpr uint32_t kSlotsFirst = 1516;
inline constexpr uint32_t kSlotsEnd = 1520;
inline constexpr uint32_t kSlotsStorageEnd = 1524;
inline constexpr uint32_t kOneShots = 1528;  // PtrList: +4 head node, +8 count
inline constexpr uint32_t kTracked = 1540;
inline constexpr uint32_t kListHead = 4;
inline constexpr uint32_t kListCount = 8;
inline constexpr uint32_t kNextId = 1552;
inline constexpr uint32_t kName = 1556;  // the title's string: +4 text, +20 length, +24 capacity
inline constexpr uint32_t kJob = 1584;   // the settings job, 40 bytes

// The interface tables in the title image and the base class's.
inline constexpr uint32_t kPrimaryTable = 0x82008388u;
inline constexpr uint32_t kBankOwnerTable = 0x82008374u;
inline constexpr uint32_t kSoundOwnerTable = 0x82008364u;
inline constexpr uint32_t kBaseTable = 0x820082B8u;
inline constexpr uint32_t kBaseInterfaceTable = 0x82000D48u;

// The settings job, offsets from +1584.
namespace job {
inline constexpr uint32_t kTable = 0;
inline constexpr uint32_t kSecondTable = 4;
inline constexpr uint32_t kWord8 = 8;
inline constexpr uint32_t kState = 12;  // 3 once the queue has run it
inline constexpr uint32_t kByte16 = 16;
inline constexpr uint32_t kByte17 = 17;
inline constexpr uint32_t kPending = 18;
inline constexpr uint32_t kCallable = 20;
inline constexpr uint32_t kDelegate = 24;
inline constexpr uint32_t kSize = 40;
inline constexpr uint32_t kFinished = 3;
inline constexpr uint32_t kJobTable = 0x820066DCu;
inline constexpr uint32_t kSecondJobTable = 0x82002908u;
// What the destructor leaves: the delegate's base, the second interface's
// two bases in turn, the job's base.
inline constexpr uint32_t kDelegateBaseTable = 0x82000ABCu;
inline constexpr uint32_t kSecondBaseTableA = 0x82000BA8u;
inline constexpr uint32_t kSecondBaseTableB = 0x82000AB4u;
inline constexpr uint32_t kJobBaseTable = 0x82000EB8u;
}  // namespace job

// The 16-byte delegate: table, object, member function, this-adjustment.
namespace delegate {
inline constexpr uint32_t kTable = 0;
inline constexpr uint32_t kObject = 4;
inline constexpr uint32_t kFunction = 8;
inline constexpr uint32_t kAdjustment = 12;
inline constexpr uint32_t kSize = 16;
inline constexpr uint32_t kClassTable = 0x8200833Cu;
inline constexpr uint32_t kBaseTable = 0x82000ABCu;  // stored over a stack delegate after its registration
}  // namespace delegate

// The sound record's words the manager's deletions read.
namespace sound {
inline constexpr uint32_t kEmitter = 4;
}  // namespace sound

// The owner's (the game component's service interface) slots and those of
// the objects they answer.
namespace owner {
inline constexpr uint32_t kSlotRegistry = 1;
inline constexpr uint32_t kSlotJobs = 2;
inline constexpr uint32_t kSlotThree = 3;
inline constexpr uint32_t kJobsSlotAdd = 1;
// The registry's slots 1 to 4 register, 5 to 8 undo them (n + 4 undoes n).
inline constexpr uint32_t kUnregisterOffset = 4;
}  // namespace owner

// The hub messages: key, registry slot and handler, in the order registered.
inline constexpr uint32_t kMessageDeleteAll = 5;
inline constexpr uint32_t kMessageDetach = 6;
inline constexpr uint32_t kSlotOnDeleteAll = 23;  // the primary interface's slot message 5 calls
inline constexpr uint32_t kSlotGetCategory = 29;
inline constexpr uint32_t kSlotSetCategoryVolume = 30;

// The title image's texts and words.
namespace data {
inline constexpr uint32_t kSettingsName = 0x82000EACu;
inline constexpr uint32_t kPathFormat = 0x82008350u;
inline constexpr uint32_t kMusicCategory = 0x82008348u;
inline constexpr uint32_t kOne = 0x82000A30u;
inline constexpr uint32_t kBankSlotCount = 3;  // what the game component asks for
}  // namespace data

// The slot vector's range check.
inline constexpr uint16_t kRangeTrap = 22;
// A file path of the settings job.
inline constexpr uint32_t kPathBytes = 256;

namespace fn {
// This family.
inline constexpr uint32_t kCreate = 0x82119B38u;
inline constexpr uint32_t kConstruct = 0x821197E0u;
inline constexpr uint32_t kDestruct = 0x82119278u;
inline constexpr uint32_t kDeletingDestructor = 0x82119450u;
inline constexpr uint32_t kDeleteFromBankOwner = 0x821193B0u;
inline constexpr uint32_t kDeleteFromSoundOwner = 0x821193B8u;
inline constexpr uint32_t kBaseDeletingDestructor = 0x82117DC0u;
inline constexpr uint32_t kUpdate = 0x82119118u;
inline constexpr uint32_t kDoWork = 0x82117E88u;
inline constexpr uint32_t kOnMessage = 0x82119188u;
inline constexpr uint32_t kLoadSettings = 0x82118638u;
inline constexpr uint32_t kGetCategory = 0x82117E68u;
inline constexpr uint32_t kSetCategoryVolume = 0x82117E70u;
inline constexpr uint32_t kPauseCategory = 0x82117E78u;
inline constexpr uint32_t kResumeCategory = 0x82117E80u;
inline constexpr uint32_t kOwnerService2 = 0x82117E90u;
inline constexpr uint32_t kOwnerService3 = 0x82119390u;
inline constexpr uint32_t kGetEngine = 0x82117EA8u;
inline constexpr uint32_t kGetListener = 0x82117EB0u;
inline constexpr uint32_t kSetListenerPosition = 0x82117E08u;
inline constexpr uint32_t kSetListenerOrientation = 0x82117E10u;
inline constexpr uint32_t kSetListenerVelocity = 0x82117E18u;
inline constexpr uint32_t kSetListenerScalars = 0x82117E20u;
inline constexpr uint32_t kDelegateClone = 0x82118720u;
inline constexpr uint32_t kUpdateOneShots = 0x82118FB0u;
inline constexpr uint32_t kDeleteOneShots = 0x82119018u;
inline constexpr uint32_t kDeleteSound = 0x82118610u;
inline constexpr uint32_t kSoundDelete = 0x82118490u;
inline constexpr uint32_t kSoundDestruct = 0x82117630u;
inline constexpr uint32_t kSoundDeleteEmitter = 0x821175D8u;
inline constexpr uint32_t kRemoveTracked = 0x82118790u;
inline constexpr uint32_t kForEach = 0x82118F50u;
inline constexpr uint32_t kForEachMember = 0x820AD3A0u;
inline constexpr uint32_t kEmptyDestructor = 0x82106540u;
// The engine wrapper and the listener (the engine wrapper's family).
inline constexpr uint32_t kEngineInit = audio_engine::fn::kCreate;
inline constexpr uint32_t kEngineDestroy = audio_engine::fn::kDestroy;
inline constexpr uint32_t kEngineStartOutput = audio_engine::fn::kStartOutput;
inline constexpr uint32_t kEngineStart3D = audio_engine::fn::kStart3D;
inline constexpr uint32_t kEngineDoWork = audio_engine::fn::kDoWork;
inline constexpr uint32_t kEngineGetCategory = audio_engine::fn::kGetCategory;
inline constexpr uint32_t kEngineSetCategoryVolume = audio_engine::fn::kSetCategoryVolume;
inline constexpr uint32_t kEnginePauseCategory = audio_engine::fn::kPauseCategory;
inline constexpr uint32_t kEngineResumeCategory = audio_engine::fn::kResumeCategory;
inline constexpr uint32_t kListenerConstruct = audio_engine::fn::kListenerConstruct;
inline constexpr uint32_t kListenerSetOrientation = audio_engine::fn::kListenerSetOrientation;
inline constexpr uint32_t kListenerSetPosition = audio_engine::fn::kListenerSetPosition;
inline constexpr uint32_t kListenerSetWord48 = audio_engine::fn::kListenerSetWord48;
inline constexpr uint32_t kListenerSetWord52 = audio_engine::fn::kListenerSetWord52;
inline constexpr uint32_t kSetVector36 = audio_engine::fn::kSetVector36;
inline constexpr uint32_t kEmitterDestroyCue = audio_engine::fn::kEmitterDestroyCue;
// The bank slots (the bank pairs' family).
inline constexpr uint32_t kSlotVectorConstruct = 0x821194A0u;
inline constexpr uint32_t kReleaseIdleBanks = 0x821184E8u;
inline constexpr uint32_t kDeleteAllBanks = 0x82118930u;
// The sounds' per-frame work: the sound's update (not built yet) and the
// finished sounds' removal.
inline constexpr uint32_t kSoundUpdate = 0x82117438u;
inline constexpr uint32_t kRemoveFinishedSounds = 0x82118C18u;
inline constexpr uint32_t kDeleteIfFinished = 0x821185C8u;
inline constexpr uint32_t kSoundIsFinished = 0x82117408u;
inline constexpr uint32_t kEmitterIsPlaying = audio_engine::fn::kEmitterIsPlaying;
// Services of other areas.
inline constexpr uint32_t kOperatorNew = 0x825A6880u;
inline constexpr uint32_t kOperatorDelete = 0x825A70E8u;
inline constexpr uint32_t kFree = 0x825A9B58u;
inline constexpr uint32_t kPtrListConstruct = 0x820AD058u;
inline constexpr uint32_t kPtrListClear = 0x820ACF88u;
inline constexpr uint32_t kStringConstruct = 0x825931D0u;
inline constexpr uint32_t kStringTidy = 0x82091328u;
inline constexpr uint32_t kDeferredCallRun = 0x82094B10u;
inline constexpr uint32_t kFormat = 0x825A93D0u;
inline constexpr uint32_t kFileStreamConstruct = 0x820A6A00u;
inline constexpr uint32_t kFileStreamDestruct = 0x820A6A40u;
inline constexpr uint32_t kFileStreamOpen = 0x820A6AB8u;
inline constexpr uint32_t kFileClose = 0x8258C718u;
}  // namespace fn

// Frames: size and the saved registers from r31 down.
namespace frames {
inline constexpr uint32_t kCreate = 112, kCreateSaved = 3;
inline constexpr uint32_t kConstruct = 160, kConstructSaved = 4;
inline constexpr uint32_t kDestruct = 112, kDestructSaved = 2;
inline constexpr uint32_t kDeleting = 112, kDeletingSaved = 2;
inline constexpr uint32_t kUpdate = 96, kUpdateSaved = 1;
inline constexpr uint32_t kOnMessage = 112, kOnMessageSaved = 2;
inline constexpr uint32_t kLoadSettings = 432, kLoadSettingsSaved = 1;
inline constexpr uint32_t kForwarder = 96, kForwarderSaved = 1;
inline constexpr uint32_t kWalk = 112, kWalkSaved = 4;
// The one-shot walks keep only r31: the walk's result record (12 bytes at
// +80) lies below the saved register, not over it.
inline constexpr uint32_t kWalker = 112, kWalkerSaved = 1;
inline constexpr uint32_t kSoundDelete = 96, kSoundDeleteSaved = 1;
// Stack words.
inline constexpr uint32_t kArgs = 80;       // the first stack word a function passes by address
inline constexpr uint32_t kDelegate = 96;   // the constructor's stack delegate
inline constexpr uint32_t kStream = 96;     // LoadSettings' file stream (32 bytes)
inline constexpr uint32_t kPath = 144;      // LoadSettings' path (256 bytes)
static_assert(kArgs + 12 <= kWalker - 16 - 8 * (kWalkerSaved - 1), "the walk's result below the saved registers");
}  // namespace frames

}  // namespace audio_manager
