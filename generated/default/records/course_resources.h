// The course resources: the record of the course's three shared-model slots
// (32 bytes, its address in the title's word at 0x826C5510), the 1,104-byte
// block of an occupied slot (a reference count, its load request, the
// model), and the 36-byte load request of one archive read; the title's
// words they read, the functions' guest addresses and the return addresses
// of their calls. Big-endian; offsets are decimal.
#pragma once

#include <cstdint>

#include "records/shared_model.h"

// ---------------------------------------------------------------------------
// CourseResources (32 bytes).
namespace course_resources {
inline constexpr uint32_t kGlobal = 0x826C5510u;  // u32 the record, 0 when none
inline constexpr uint32_t kVtable = 0;
inline constexpr uint32_t kVtableWord = 0x82006740u;  // the full class
inline constexpr uint32_t kBaseVtableWord = 0x8200672Cu;
inline constexpr uint32_t kRootVtableWord = 0x82010B5Cu;
inline constexpr uint32_t kSlots = 4;  // 3 u32: the slots' blocks, 0 when empty
inline constexpr uint32_t kSlotCount = 3;
inline constexpr uint32_t kNoSlot = 3;
inline constexpr uint32_t kValue = 16;  // 4 f32 given to every slot's model at +1024
inline constexpr uint32_t kSize = 32;
// Allocation of the record, the blocks and the owned read buffers.
inline constexpr uint32_t kAllocType = 0x801000u;
inline constexpr uint32_t kProtection = 4;
inline constexpr uint32_t kRelease = 0x8000u;
// The archive resource of slot n: kFirstResource + n.
inline constexpr uint32_t kFirstResource = 23008;
// The class tables' operations: slot 0 the destructor (flags), slot 1 Acquire.
inline constexpr uint32_t kDestructorSlot = 0, kAcquireSlot = 1;
inline constexpr uint32_t kDeleteFlag = 1;

constexpr uint32_t Slot(uint32_t n) { return kSlots + 4 * n; }

static_assert(Slot(kSlotCount) == kValue && kValue + shared_model::kVectorSize == kSize);
}  // namespace course_resources

// ---------------------------------------------------------------------------
// CourseResource (1,104 bytes): one per occupied slot; holders are handed
// block + 48, the model.
namespace course_resource {
inline constexpr uint32_t kCount = 0;                                // u32 references, 1 after creation
inline constexpr uint32_t kRequest = 4;                              // LoadRequest of resource 23008 + slot
inline constexpr uint32_t kModel = shared_model::kInResourceBlock;   // 48: SharedModel
inline constexpr uint32_t kSize = shared_model::kResourceBlockSize;  // 1104
inline constexpr uint32_t kBuilt = kModel + shared_model::kSetUp;    // 1096: the model's built flag
// The model's three load requests, which borrow the pieces of the one read.
inline constexpr uint32_t kPieceRequests[3] = {shared_model::kRequestA, shared_model::kRequestB,
                                               shared_model::kSkeleton + 180};
inline constexpr uint32_t kPieces = 3;

static_assert(kRequest + 36 <= kModel && kBuilt == 1096 && kModel + shared_model::kSize == kSize);
static_assert(kPieceRequests[2] == 724);
}  // namespace course_resource

// ---------------------------------------------------------------------------
// LoadRequest (36 bytes; records/shared_model.h names the words the model
// reads).
namespace load_request {
inline constexpr uint32_t kVtable = 0;
inline constexpr uint32_t kVtableWord = 0x82006738u;
inline constexpr uint32_t kId = 4;           // s32 archive resource id, -1 when none
inline constexpr uint32_t kHandle = 8;       // s32 the archive's handle, -1 when none
inline constexpr uint32_t kBuffer = kData;   // 16: u32 the buffer
inline constexpr uint32_t kBufferSize = 20;  // u32 bytes
inline constexpr uint32_t kOwnsBuffer = 24;  // u32 1 when the request frees its buffer
inline constexpr uint32_t kCallback = 28;    // u32 a guest function, 0 for none
inline constexpr uint32_t kArgument = 32;    // u32 the callback's argument
inline constexpr uint32_t kNone = 0xFFFFFFFFu;
namespace state {
inline constexpr uint32_t kIdle = 0, kQueued = 1, kLoaded = kPresent;
}
// While a read is being queued, the handle word holds this until the archive
// answers (an id no archive handle takes: handles count up from 0 and stop
// below 0x7FFFFFFF).
inline constexpr uint32_t kHandlePending = 0xFFFFFFFEu;

static_assert(kState == 12 && kBuffer == 16 && kArgument + 4 == kSize);
}  // namespace load_request

// ---------------------------------------------------------------------------
// Guest addresses of the functions.
namespace course_resources_fn {
inline constexpr uint32_t kConstructBase = 0x820F07B8u;
inline constexpr uint32_t kAllLoaded = 0x820F07D8u;
inline constexpr uint32_t kOnLoaded = 0x820F0820u;
inline constexpr uint32_t kFreeBlock = 0x820F08D0u;
inline constexpr uint32_t kNewResource = 0x820F0920u;
inline constexpr uint32_t kFreeEntry = 0x820F0988u;
inline constexpr uint32_t kAcquireBase = 0x820F09E0u;
inline constexpr uint32_t kRelease = 0x820F0A90u;
inline constexpr uint32_t kEmptyA = 0x820F0AD0u;
inline constexpr uint32_t kReleaseAll = 0x820F0AD8u;
inline constexpr uint32_t kDestructBase = 0x820F0B58u;
inline constexpr uint32_t kDeleteBase = 0x820F0BA0u;
inline constexpr uint32_t kSetLoaded = 0x820F0BF0u;
inline constexpr uint32_t kOnComplete = 0x820F0C20u;
inline constexpr uint32_t kRequestConstruct = 0x820F0C50u;
inline constexpr uint32_t kStart = 0x820F0C90u;
inline constexpr uint32_t kCancel = 0x820F0D30u;
inline constexpr uint32_t kRequestDestruct = 0x820F0DB8u;
inline constexpr uint32_t kRequestDelete = 0x820F0E00u;
inline constexpr uint32_t kGet = 0x820F0E50u;
inline constexpr uint32_t kConstruct = 0x820F0E60u;
inline constexpr uint32_t kAcquire = 0x820F0EB8u;
inline constexpr uint32_t kSetValue = 0x820F0F00u;
inline constexpr uint32_t kNew = 0x820F0F48u;
inline constexpr uint32_t kDestroyAt = 0x820F0F90u;
inline constexpr uint32_t kDestruct = 0x820F0FE0u;
inline constexpr uint32_t kCreate = 0x820F1038u;
inline constexpr uint32_t kDestroy = 0x820F1078u;
inline constexpr uint32_t kEmptyB = 0x820F1090u;
inline constexpr uint32_t kEnd = 0x820F1098u;

// Callees.
inline constexpr uint32_t kVirtualAlloc = 0x82295398u;
inline constexpr uint32_t kVirtualFree = 0x82295330u;
inline constexpr uint32_t kOperatorDelete = 0x825A9B58u;
inline constexpr uint32_t kResourceSize = 0x820A0678u;
inline constexpr uint32_t kResourceById = 0x8209DE48u;
inline constexpr uint32_t kArchiveCancel = 0x8209DB20u;
inline constexpr uint32_t kPackedEntry = 0x82294730u;
inline constexpr uint32_t kModelConstruct = 0x820EF258u;
inline constexpr uint32_t kModelDestruct = 0x820EF310u;
inline constexpr uint32_t kModelBuild = 0x820EF368u;
inline constexpr uint32_t kSetEntryValues = 0x820EF568u;
}  // namespace course_resources_fn

// The class tables as the title's data holds them (slot 0, slot 1).
namespace course_resources_tables {
inline constexpr uint32_t kFull[2] = {course_resources_fn::kDestruct, course_resources_fn::kAcquire};
inline constexpr uint32_t kBase[2] = {course_resources_fn::kDeleteBase, course_resources_fn::kAcquireBase};
}  // namespace course_resources_tables

// Return addresses of the calls, each inside its calling function.
namespace course_resources_sites {
namespace fn = course_resources_fn;
inline constexpr uint32_t kOnLoadedEntry[3] = {fn::kOnLoaded + 0x24, fn::kOnLoaded + 0x48, fn::kOnLoaded + 0x6C};
inline constexpr uint32_t kOnLoadedSetLoaded[3] = {fn::kOnLoaded + 0x34, fn::kOnLoaded + 0x58, fn::kOnLoaded + 0x7C};
inline constexpr uint32_t kOnLoadedBuild = fn::kOnLoaded + 0x88;
inline constexpr uint32_t kOnLoadedValues = fn::kOnLoaded + 0x98;
inline constexpr uint32_t kFreeBlockFree = fn::kFreeBlock + 0x24;
inline constexpr uint32_t kNewAlloc = fn::kNewResource + 0x20;
inline constexpr uint32_t kNewRequest = fn::kNewResource + 0x38;
inline constexpr uint32_t kNewModel = fn::kNewResource + 0x44;
inline constexpr uint32_t kFreeEntryWithdraw = fn::kFreeEntry + 0x14;
inline constexpr uint32_t kFreeEntryModel = fn::kFreeEntry + 0x24;
inline constexpr uint32_t kFreeEntryRequest = fn::kFreeEntry + 0x2C;
inline constexpr uint32_t kFreeEntryBlock = fn::kFreeEntry + 0x34;
inline constexpr uint32_t kAcquireBaseValuesShared = fn::kAcquireBase + 0x40;
inline constexpr uint32_t kAcquireBaseNew = fn::kAcquireBase + 0x50;
inline constexpr uint32_t kAcquireBaseValuesNew = fn::kAcquireBase + 0x70;
inline constexpr uint32_t kAcquireBaseStart = fn::kAcquireBase + 0x94;
inline constexpr uint32_t kReleaseFree = fn::kRelease + 0x2C;
inline constexpr uint32_t kReleaseAllFree[3] = {fn::kReleaseAll + 0x24, fn::kReleaseAll + 0x44, fn::kReleaseAll + 0x64};
inline constexpr uint32_t kDestructBaseRelease = fn::kDestructBase + 0x24;
inline constexpr uint32_t kDeleteBaseDestruct = fn::kDeleteBase + 0x1C;
inline constexpr uint32_t kDeleteBaseFree = fn::kDeleteBase + 0x2C;
inline constexpr uint32_t kOnCompleteCallback = fn::kOnComplete + 0x28;
inline constexpr uint32_t kStartSize = fn::kStart + 0x2C;
inline constexpr uint32_t kStartAlloc = fn::kStart + 0x50;
inline constexpr uint32_t kStartQueue = fn::kStart + 0x74;
inline constexpr uint32_t kCancelArchive = fn::kCancel + 0x30;
inline constexpr uint32_t kCancelFree = fn::kCancel + 0x44;
inline constexpr uint32_t kRequestDestructCancel = fn::kRequestDestruct + 0x24;
inline constexpr uint32_t kRequestDeleteDestruct = fn::kRequestDelete + 0x1C;
inline constexpr uint32_t kRequestDeleteFree = fn::kRequestDelete + 0x2C;
inline constexpr uint32_t kConstructBase = fn::kConstruct + 0x14;
inline constexpr uint32_t kAcquireBaseCall = fn::kAcquire + 0x1C;
inline constexpr uint32_t kNewAllocRecord = fn::kNew + 0x20;
inline constexpr uint32_t kNewConstruct = fn::kNew + 0x30;
inline constexpr uint32_t kDestroyAtDestruct = fn::kDestroyAt + 0x28;
inline constexpr uint32_t kDestroyAtFree = fn::kDestroyAt + 0x30;
inline constexpr uint32_t kDestructBaseCall = fn::kDestruct + 0x20;
inline constexpr uint32_t kDestructFree = fn::kDestruct + 0x30;
inline constexpr uint32_t kCreateNew = fn::kCreate + 0x20;
inline constexpr uint32_t kDestroyAtCall = fn::kDestroy + 0x10;

static_assert(kOnLoadedValues < fn::kFreeBlock && kFreeBlockFree < fn::kNewResource && kNewModel < fn::kFreeEntry);
static_assert(kFreeEntryBlock < fn::kAcquireBase && kAcquireBaseStart < fn::kRelease && kReleaseFree < fn::kEmptyA);
static_assert(kReleaseAllFree[2] < fn::kDestructBase && kDestructBaseRelease < fn::kDeleteBase);
static_assert(kDeleteBaseFree < fn::kSetLoaded && kOnCompleteCallback < fn::kRequestConstruct);
static_assert(kStartQueue < fn::kCancel && kCancelFree < fn::kRequestDestruct);
static_assert(kRequestDestructCancel < fn::kRequestDelete && kRequestDeleteFree < fn::kGet);
static_assert(kConstructBase < fn::kAcquire && kAcquireBaseCall < fn::kSetValue && kNewConstruct < fn::kDestroyAt);
static_assert(kDestroyAtFree < fn::kDestruct && kDestructFree < fn::kCreate && kCreateNew < fn::kDestroy);
static_assert(kDestroyAtCall < fn::kEmptyB);
}  // namespace course_resources_sites
