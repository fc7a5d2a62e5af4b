// XACT's records the translated XACT functions and their natives share: the
// node pool behind XACT's lists (216 bytes, embedded in its owner), its
// 196-byte chunks and 12-byte nodes. Guest records, big-endian; guest
// pointers are u32.
//
// The translated functions' call sites (guest return addresses inside each
// function) and frames are listed here too, so that natives and tests agree
// with the translations on every word they leave in guest memory.
#pragma once

#include <cstdint>

namespace xact {

// The allocation attribute word of the node pools' chunks.
inline constexpr uint32_t kChunkAttributes = 0x20840001u;

namespace pool {
inline constexpr uint32_t kFreeHead = 0;   // first free node, 0 = none
inline constexpr uint32_t kChunks = 4;     // newest chunk, 0 once freed
inline constexpr uint32_t kInline = 8;     // the inline chunk, the last of the chunk list
inline constexpr uint32_t kHead = 204;     // first node in use
inline constexpr uint32_t kTail = 208;     // last node in use
inline constexpr uint32_t kCount = 212;    // nodes in use
inline constexpr uint32_t kSize = 216;
}  // namespace pool

namespace chunk {
inline constexpr uint32_t kLink = 0;       // the next (older) chunk, 0 for the last
inline constexpr uint32_t kFirstNode = 4;  // 16 nodes at +4, +16, ..., +184
inline constexpr uint32_t kNodeCount = 16;
inline constexpr uint32_t kSize = 196;
}  // namespace chunk

namespace node {
inline constexpr uint32_t kValue = 0;
inline constexpr uint32_t kNext = 4;       // in the list while in use, in the free list while free
inline constexpr uint32_t kPrevious = 8;
inline constexpr uint32_t kSize = 12;
}  // namespace node

namespace fn {
inline constexpr uint32_t kHashName = 0x825BFC50u;
inline constexpr uint32_t kPoolFreeChunks = 0x825C1F30u;
inline constexpr uint32_t kPoolConstruct = 0x825C2060u;
inline constexpr uint32_t kPoolFree = 0x825C2C60u;
inline constexpr uint32_t kPoolAlloc = 0x825C2CC8u;
inline constexpr uint32_t kPoolPushBack = 0x825C60C0u;
inline constexpr uint32_t kXMemAlloc = 0x822976F8u;
inline constexpr uint32_t kXMemFree = 0x82297790u;
}  // namespace fn

// Return addresses of the calls inside the translated functions.
namespace sites {
inline constexpr uint32_t kAllocChunk = 0x825C2D04u;       // XACTNodePool::Alloc: bl XMemAlloc
inline constexpr uint32_t kFreeChunksFree = 0x825C1F78u;   // XACTNodePool::FreeChunks: bl XMemFree
inline constexpr uint32_t kPushBackAlloc = 0x825C60DCu;    // XACTNodePool::PushBack: bl XACTNodePool::Alloc
}  // namespace sites

// Frames of the translated functions that call: size, and the general
// registers saved from r31 down.
namespace frames {
inline constexpr uint32_t kAlloc = 0x60;
inline constexpr unsigned kAllocSaved = 1;
inline constexpr uint32_t kFreeChunks = 0x70;
inline constexpr unsigned kFreeChunksSaved = 2;
inline constexpr uint32_t kPushBack = 0x70;
inline constexpr unsigned kPushBackSaved = 2;
// Every translated frame lies within this many bytes below the caller's r1.
inline constexpr uint32_t kDeepest = 0x300;
}  // namespace frames

// The global settings file, a big-endian image the title hands to XACT (the
// buffer). Offsets stored in the header count from the buffer's start; the
// fields are unaligned.
namespace file {
inline constexpr uint32_t kFlags = 8;             // u8, bit 0: XACT's own name lookup searches the tables
inline constexpr uint32_t kCategoryCount = 9;     // u16
inline constexpr uint32_t kVariableCount = 11;    // u16
inline constexpr uint32_t kBucketCount = 13;      // u16, the name hash's modulus
inline constexpr uint32_t kRpcCount = 17;         // u16
inline constexpr uint32_t kDspPresetCount = 19;   // u16
inline constexpr uint32_t kCategories = 23;       // u32 offset of the 10-byte category records
inline constexpr uint32_t kVariables = 27;        // u32 offset of the 13-byte variable records
inline constexpr uint32_t kBuckets = 31;          // u32 offset of the u16 name buckets
inline constexpr uint32_t kNames = 35;            // u32 offset of the 6-byte name entries
inline constexpr uint32_t kRpcs = 55;             // u32 offset of the RPC records
inline constexpr uint32_t kHeaderSize = 59;
inline constexpr uint32_t kCategorySize = 10;
inline constexpr uint32_t kVariableSize = 13;
inline constexpr uint32_t kNameEntrySize = 6;
inline constexpr uint32_t kBucketSize = 2;
}  // namespace file

// XACTGlobalSettingsBase and XACTGlobalSettings.
namespace settings {
inline constexpr uint32_t kBaseClassTable = 0x82075818u;
inline constexpr uint32_t kClassTable = 0x820753A8u;
inline constexpr uint32_t kEngine = 4;
inline constexpr uint32_t kDspPreset = 8;         // the DSP preset object, 0 = none
inline constexpr uint32_t kRpcObjects = 100;      // u16: RPC records of kind 3 or more
inline constexpr uint32_t kInstanceCounts = 104;
inline constexpr uint32_t kArray108 = 108;
inline constexpr uint32_t kArray112 = 112;
inline constexpr uint32_t kWord116 = 116;
inline constexpr uint32_t kVolumes = 120;
inline constexpr uint32_t kVariableArray = 124;
inline constexpr uint32_t kRpcRuntime = 128;
inline constexpr uint32_t kBuffer = 132;
inline constexpr uint32_t kArgument5 = 136;
inline constexpr uint32_t kArgument3 = 140;
inline constexpr uint32_t kArgument4 = 144;
inline constexpr uint32_t kSize = 148;

// Byte offsets in the class table of the slots the natives short-cut.
inline constexpr uint32_t kSlotCategoryRecord = 4;
inline constexpr uint32_t kSlotVariableRecord = 8;
inline constexpr uint32_t kSlotParentCategory = 24;
inline constexpr uint32_t kSlotVolumeByte = 28;
inline constexpr uint32_t kSlotCategoryFlag = 32;
inline constexpr uint32_t kSlotBuffer = 44;
inline constexpr uint32_t kSlotNameBuckets = 48;
}  // namespace settings

namespace fn {
inline constexpr uint32_t kSettingsBaseConstruct = 0x825C3508u;
inline constexpr uint32_t kSettingsConstruct = 0x825C21B0u;
inline constexpr uint32_t kSettingsGetBuffer = 0x825C2200u;
inline constexpr uint32_t kSettingsGetNameBuckets = 0x825C2208u;
inline constexpr uint32_t kSettingsGetNameEntry = 0x825C2268u;
inline constexpr uint32_t kSettingsGetPointer = 0x825C22C8u;
inline constexpr uint32_t kSettingsGetCategoryRecord = 0x825C23C8u;
inline constexpr uint32_t kSettingsGetVariableRecord = 0x825C2428u;
inline constexpr uint32_t kSettingsGetNameEntryIndex = 0x825C2548u;
inline constexpr uint32_t kSettingsSetUpDspPreset = 0x825C27C0u;
inline constexpr uint32_t kSettingsSetUpRpcs = 0x825C2910u;
inline constexpr uint32_t kSettingsGetParentCategory = 0x825C24E8u;
inline constexpr uint32_t kSettingsGetVolumeByte = 0x825C2518u;
inline constexpr uint32_t kSettingsGetCategoryFlag = 0x825C2618u;
}  // namespace fn

namespace sites {
inline constexpr uint32_t kConstructBase = 0x825C21C8u;           // XACTGlobalSettings: bl the base constructor
inline constexpr uint32_t kNameBucketsBuffer = 0x825C2220u;       // GetNameBuckets: slot +44
inline constexpr uint32_t kNameEntryBuffer = 0x825C2284u;         // GetNameEntry: slot +44
inline constexpr uint32_t kPointerBuffer = 0x825C22E4u;           // GetPointer: slot +44
inline constexpr uint32_t kCategoryRecordBuffer = 0x825C23E4u;    // GetCategoryRecord: slot +44
inline constexpr uint32_t kVariableRecordBuffer = 0x825C2444u;    // GetVariableRecord: slot +44
inline constexpr uint32_t kEntryIndexBuckets = 0x825C2564u;       // GetNameEntryIndex: slot +48
inline constexpr uint32_t kEntryIndexBuffer = 0x825C2574u;        // GetNameEntryIndex: slot +44
}  // namespace sites

namespace frames {
inline constexpr uint32_t kSettingsConstruct = 0x60;
inline constexpr unsigned kSettingsConstructSaved = 1;
inline constexpr uint32_t kAccessor = 0x60;       // the readers that call slot +44
inline constexpr unsigned kAccessorSaved = 1;
inline constexpr uint32_t kEntryIndex = 0x70;
inline constexpr unsigned kEntryIndexSaved = 3;
}  // namespace frames

// The categories: the fields of a category record, the title's volume table
// (256 floats indexed by a category's volume byte) and the engine's settings.
namespace category {
inline constexpr uint32_t kLimit = 0;      // u8 instance limit
inline constexpr uint32_t kBehaviour = 5;  // u8, bits 3 to 5 the instance behaviour
inline constexpr uint32_t kParent = 6;     // u16, 0xFFFF = none
inline constexpr uint32_t kVolume = 8;     // u8 volume byte
inline constexpr uint32_t kFlags = 9;      // u8, bit 0 the category flag
inline constexpr uint32_t kNone = 0xFFFFu;
}  // namespace category

inline constexpr uint32_t kVolumeTable = 0x82075418u;
inline constexpr uint32_t kEngineSettings = 124;  // XACTEngine: its global settings object, 0 = none

namespace fn {
inline constexpr uint32_t kSettingsGetMaxInstances = 0x825C2480u;
inline constexpr uint32_t kSettingsGetInstanceBehavior = 0x825C24B0u;
inline constexpr uint32_t kSettingsIsInCategory = 0x825C3548u;
inline constexpr uint32_t kSettingsAddInstance = 0x825C3F90u;
inline constexpr uint32_t kSettingsRemoveInstance = 0x825C4000u;
inline constexpr uint32_t kSettingsSetCategoryVolume = 0x825C4070u;
inline constexpr uint32_t kEngineAddInstance = 0x825C0598u;
inline constexpr uint32_t kEngineRemoveInstance = 0x825C05B0u;
inline constexpr uint32_t kEngineGetCategoryFlag = 0x825C0708u;
}  // namespace fn

namespace sites {
inline constexpr uint32_t kMaxInstancesRecord = 0x825C249Cu;     // GetMaxInstances: slot +4
inline constexpr uint32_t kBehaviorRecord = 0x825C24CCu;         // GetInstanceBehavior: slot +4
inline constexpr uint32_t kParentRecord = 0x825C2504u;           // GetParentCategory: slot +4
inline constexpr uint32_t kVolumeByteRecord = 0x825C2534u;       // GetVolumeByte: slot +4
inline constexpr uint32_t kCategoryFlagRecord = 0x825C2634u;     // GetCategoryFlag: slot +4
inline constexpr uint32_t kIsInCategoryParent = 0x825C3590u;     // IsInCategory: slot +24
inline constexpr uint32_t kAddInstanceParent = 0x825C3FD4u;      // AddInstance: slot +24
inline constexpr uint32_t kRemoveInstanceParent = 0x825C4044u;   // RemoveInstance: slot +24
inline constexpr uint32_t kSetVolumeByte = 0x825C40A0u;          // SetCategoryVolume: slot +28
inline constexpr uint32_t kEngineCategoryFlag = 0x825C0728u;     // XACTEngine::GetCategoryFlag: slot +32
}  // namespace sites

namespace frames {
inline constexpr uint32_t kCategoryWalk = 0x70;   // IsInCategory, Add and RemoveInstance
inline constexpr unsigned kCategoryWalkSaved = 3;
inline constexpr uint32_t kSetVolume = 0x70;
inline constexpr unsigned kSetVolumeSaved = 2;
inline constexpr unsigned kSetVolumeSavedFloats = 1;
}  // namespace frames

// XACTVariable, 252 bytes; arrays of them follow a u32 element count.
namespace variable {
inline constexpr uint32_t kClassTable = 0x820753A4u;
inline constexpr uint32_t kBaseClassTable = 0x82075344u;  // once destroyed
inline constexpr uint32_t kNext = 4;      // the variable itself while in no list
inline constexpr uint32_t kPrevious = 8;
inline constexpr uint32_t kEngine = 12;
inline constexpr uint32_t kRecord = 16;   // its record in the settings file
inline constexpr uint32_t kValue = 20;    // float
inline constexpr uint32_t kPool = 24;     // an XACTNodePool
inline constexpr uint32_t kWord240 = 240;
inline constexpr uint32_t kIndex = 244;   // u16, 0xFFFF until Init
inline constexpr uint32_t kCue = 248;     // the owning cue, 0 for a global variable
inline constexpr uint32_t kSize = 252;
inline constexpr uint32_t kRecordValue = 1;  // the initial value's offset in the record
inline constexpr uint32_t kArrayAttributes = 0x20840051u;
inline constexpr uint32_t kSingleAttributes = 0x20848026u;
}  // namespace variable

// XACTFader, embedded in every cue.
namespace fader {
inline constexpr uint32_t kClassTable = 0x8207600Cu;
inline constexpr uint32_t kValue = 4;     // float, starts as K(0x82000A30)
inline constexpr uint32_t kHalf8 = 8;     // u16
inline constexpr uint32_t kWord12 = 12;
inline constexpr uint32_t kState = 16;    // 1 and 2: a fade under way
inline constexpr uint32_t kTarget = 20;   // float, starts as K(0x82000A30)
}  // namespace fader

inline constexpr uint32_t kOneWord = 0x82000A30u;
inline constexpr uint32_t kZeroWord = 0x82000A34u;

namespace fn {
inline constexpr uint32_t kVariableInit = 0x825C1DE0u;
inline constexpr uint32_t kVariableConstruct = 0x825C20B0u;
inline constexpr uint32_t kVariableDestruct = 0x825C2128u;
inline constexpr uint32_t kVariableDeleting = 0x825C3EE0u;
inline constexpr uint32_t kFaderConstruct = 0x825CC0A0u;
inline constexpr uint32_t kFaderDestruct = 0x825CC0D0u;
inline constexpr uint32_t kFaderStep = 0x825CC1D0u;
inline constexpr uint32_t kMsize = 0x825AED30u;
}  // namespace fn

namespace sites {
inline constexpr uint32_t kVariablePool = 0x825C20E8u;         // XACTVariable: bl XACTNodePool
inline constexpr uint32_t kDestructChunks = 0x825C2170u;       // ~XACTVariable: bl FreeChunks
inline constexpr uint32_t kDeletingSize = 0x825C3F0Cu;         // DeletingDestructor: bl _msize
inline constexpr uint32_t kDeletingElement = 0x825C3F38u;      // DeletingDestructor: bl ~XACTVariable (array)
inline constexpr uint32_t kDeletingArrayFree = 0x825C3F50u;    // DeletingDestructor: bl XMemFree (array)
inline constexpr uint32_t kDeletingSingle = 0x825C3F68u;       // DeletingDestructor: bl ~XACTVariable
inline constexpr uint32_t kDeletingSingleFree = 0x825C3F7Cu;   // DeletingDestructor: bl XMemFree
}  // namespace sites

namespace frames {
inline constexpr uint32_t kVariable = 0x60;
inline constexpr unsigned kVariableSaved = 1;
inline constexpr uint32_t kDeleting = 0x80;
inline constexpr unsigned kDeletingSaved = 4;
}  // namespace frames

namespace fn {
inline constexpr uint32_t kSettingsLoad = 0x825C26E0u;
inline constexpr uint32_t kSettingsMakeState = 0x825C3B68u;
}  // namespace fn

namespace sites {
inline constexpr uint32_t kLoadSize = 0x825C2714u;            // Load: bl _msize
inline constexpr uint32_t kLoadMakeState = 0x825C27A0u;       // Load: bl MakeState
inline constexpr uint32_t kStateBuffer = 0x825C3B94u;         // MakeState: slot +44
inline constexpr uint32_t kStateArray = 0x825C3BB8u;          // MakeState: bl XMemAlloc, the four arrays (+0x10 each)
inline constexpr uint32_t kStateVariables = 0x825C3C10u;      // MakeState: bl XMemAlloc, the variables
inline constexpr uint32_t kStateConstruct = 0x825C3C40u;      // MakeState: bl XACTVariable
inline constexpr uint32_t kStateVolumeByte = 0x825C3CA0u;     // MakeState: slot +28
inline constexpr uint32_t kStateVariableRecord = 0x825C3CE0u; // MakeState: slot +8
inline constexpr uint32_t kStateInit = 0x825C3D00u;           // MakeState: bl XACTVariable::Init
inline constexpr uint32_t kStateFree = 0x825C3D40u;           // MakeState: bl XMemFree (+0x10 each)
}  // namespace sites

namespace frames {
inline constexpr uint32_t kLoad = 0x70;
inline constexpr unsigned kLoadSaved = 5;
inline constexpr uint32_t kMakeState = 0xA0;
inline constexpr unsigned kMakeStateSaved = 9;
}  // namespace frames

// XACTSound, the fields its accessors read, and its record in the sound
// bank file.
namespace sound {
inline constexpr uint32_t kFactorA = 8;        // f32
inline constexpr uint32_t kRecord = 28;        // the sound record
inline constexpr uint32_t kEngine = 32;
inline constexpr uint32_t kTracks = 36;        // the track list's anchor
inline constexpr uint32_t kTracksNext = 40;    // the anchor itself when the list is empty
inline constexpr uint32_t kFactorHolder = 48;  // an object whose f32 at +28 is a factor
inline constexpr uint32_t kHeldFactor = 28;
inline constexpr uint32_t kFactorY = 88;
inline constexpr uint32_t kPitchA = 92;
inline constexpr uint32_t kFactorZ = 112;
inline constexpr uint32_t kPitchB = 120;
// The record: +0 flags (bit 1 RPCs; bits 1 to 4 optional sections), +1 u16
// the category, from +10 the 5-byte track records.
inline constexpr uint32_t kRecordFlags = 0;
inline constexpr uint32_t kRecordCategory = 1;
inline constexpr uint32_t kRecordTracks = 10;
inline constexpr uint32_t kTrackSize = 5;
inline constexpr uint32_t kHasRpcs = 0x02;
inline constexpr uint32_t kOptionalSections = 0x1E;
}  // namespace sound

namespace fn {
inline constexpr uint32_t kEngineGetCategoryVolume = 0x825C04D8u;
inline constexpr uint32_t kSoundGetVolume = 0x825CB5E8u;
inline constexpr uint32_t kSoundGetPitch = 0x825CAC48u;
inline constexpr uint32_t kSoundSetTrackParameter = 0x825CA980u;
inline constexpr uint32_t kSoundGetTrackRecord = 0x825CC9C8u;
inline constexpr uint32_t kSoundSetUpRpcs = 0x825CB470u;
}  // namespace fn

namespace sites {
inline constexpr uint32_t kCategoryVolumeParent = 0x825C0574u;  // GetCategoryVolume: slot +24
inline constexpr uint32_t kVolumeCategory = 0x825CB610u;        // GetVolume: bl GetCategoryVolume
}  // namespace sites

namespace frames {
inline constexpr uint32_t kCategoryVolume = 0x70;
inline constexpr unsigned kCategoryVolumeSaved = 2;
inline constexpr unsigned kCategoryVolumeSavedFloats = 1;
inline constexpr uint32_t kVolume = 0x60;
inline constexpr unsigned kVolumeSaved = 1;
}  // namespace frames

// The set-ups, the fader's step and the track and RPC functions: the tests
// for nothing to do are translated; the work past them is XACT's own code,
// not translated yet, entered at these addresses (a test binds a fake there).
namespace sites {
inline constexpr uint32_t kDspPresetBuffer = 0x825C27E4u;    // SetUpDspPreset: slot +44
inline constexpr uint32_t kDspPresetBranch = 0x825C2808u;    // SetUpDspPreset: b, the set-up
inline constexpr uint32_t kSettingsRpcsBranch = 0x825C2920u; // XACTGlobalSettings::SetUpRpcs: bne, the set-up
inline constexpr uint32_t kFaderStepBranch = 0x825CC1E4u;    // XACTFader::Step: ble, the fade
inline constexpr uint32_t kTrackParameterBranch = 0x825CA990u;  // SetTrackParameter: bne, the tracks
inline constexpr uint32_t kTrackRecordBranch = 0x825CC9D4u;  // GetTrackRecord: bne, the optional sections
inline constexpr uint32_t kSoundRpcsBranch = 0x825CB47Cu;    // XACTSound::SetUpRpcs: bne, the set-up
}  // namespace sites

namespace work {
inline constexpr uint32_t kDspPreset = 0x825C2818u;     // builds the DSP preset object (or lets it go)
inline constexpr uint32_t kSettingsRpcs = 0x825C2930u;  // builds the RPC run-time objects at +128
inline constexpr uint32_t kFaderStep = 0x825CC1F0u;     // steps a fade under way
inline constexpr uint32_t kTrackParameter = 0x825CA9A0u;  // sets the parameter on each track
inline constexpr uint32_t kTrackRecord = 0x825CC9E8u;   // finds the tracks past the optional sections
inline constexpr uint32_t kSoundRpcs = 0x825CB490u;     // sets up the sound's RPCs
}  // namespace work

namespace frames {
inline constexpr uint32_t kDspPreset = 0x60;
inline constexpr unsigned kDspPresetSaved = 1;
}  // namespace frames

}  // namespace xact
