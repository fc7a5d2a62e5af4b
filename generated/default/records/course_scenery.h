// The course scenery: the 40-byte pool object header and its flag word, the
// object pools' header, descriptors and plans, the 248-byte scenery
// record with its copy of the 44-byte scenery configuration, the scenery
// resource table of the title's data, the catalogues, the 272-byte scenery
// entry, the three globals, the functions' guest addresses, and the frames,
// stack words and return addresses of the calls that the translated
// functions and the native layer make alike. Big-endian; offsets decimal.
#pragma once

#include <cstdint>

namespace course_scenery {

// ---------------------------------------------------------------------------
// The three globals.
namespace global {
inline constexpr uint32_t kCurrent = 0x826C5514u;   // u32 the current scenery (the loaders read it)
inline constexpr uint32_t kPhysical = 0x826C5518u;  // u32 bytes of physical memory handed out
inline constexpr uint32_t kOwner = 0x826C551Cu;     // u32 the scenery its creator owns
// The title's shared area-model buffer: its size and its address.
inline constexpr uint32_t kSharedBufferSize = 0x826A5130u;
inline constexpr uint32_t kSharedBuffer = 0x826A5134u;
// The per-course table of 8-byte entries: +0 the address of the kind-0
// resource id word, +4 the scenery resource table.
inline constexpr uint32_t kCourseTable = 0x82602EA0u;
inline constexpr uint32_t kCourseEntrySize = 8;
inline constexpr uint32_t kCourseKind0Word = 0, kCourseResourceTable = 4;
static_assert(kPhysical == kCurrent + 4 && kOwner == kCurrent + 8);
}  // namespace global

// ---------------------------------------------------------------------------
// PoolObject (40 bytes; the classes add their fields behind it).
namespace pool_object {
inline constexpr uint32_t kVtable = 0;     // u32 the class table
inline constexpr uint32_t kData = 4;       // u32 the data area: object + header size
inline constexpr uint32_t kCapacity = 8;   // u32 the data area's bytes
inline constexpr uint32_t kUsed = 12;      // u32 bytes handed out
inline constexpr uint32_t kIndex = 16;     // u32 index in the pool
inline constexpr uint32_t kPrevious = 20;  // u32 previous object of its list
inline constexpr uint32_t kNext = 24;      // u32 next object of its list
inline constexpr uint32_t kReserved = 28;  // u32 0
inline constexpr uint32_t kFlags = 32;     // u32 the flags below
inline constexpr uint32_t kExpiry = 36;    // s32 the countdown, -1 while not expiring
inline constexpr uint32_t kSize = 40;
// The data area descriptor AllocData takes: object + 4 (start, capacity, used).
inline constexpr uint32_t kDataArea = kData;
inline constexpr uint32_t kAreaStart = 0, kAreaUsed = 8;
static_assert(kDataArea + kAreaUsed == kUsed);

inline constexpr uint32_t kBaseVtableWord = 0x82006848u;
// The class tables' slots.
inline constexpr uint32_t kKeySlot = 0, kLoadSlot = 1, kResetSlot = 2;
inline constexpr uint32_t kNotExpiring = 0xFFFFFFFFu;
// The data areas' unit.
inline constexpr uint32_t kAlign = 64;

// Flags (word +32).
inline constexpr uint32_t kInUse = 0x01;
inline constexpr uint32_t kPending = 0x02;   // cleared by MarkLoaded
inline constexpr uint32_t kRequested = 0x04; // cleared by ClearLoadFlags
inline constexpr uint32_t kLoaded = 0x08;
inline constexpr uint32_t kVisible = 0x10;
inline constexpr uint32_t kExpiring = 0x20;
inline constexpr uint32_t kLoadedInUse = kLoaded | kInUse;              // 0x09
inline constexpr uint32_t kVisibleInUse = kVisible | kLoadedInUse;      // 0x19
inline constexpr uint32_t kExpiringInUse = kExpiring | kLoadedInUse;    // 0x29
inline constexpr uint32_t kShown = kVisible | kExpiring;                // 0x30
inline constexpr uint32_t kLoadFlags = kRequested | kLoaded | kShown;   // 0x3C
static_assert(kVisibleInUse == 0x19 && kExpiringInUse == 0x29 && kLoadFlags == 0x3C);
}  // namespace pool_object

// The scenery classes' keys (slot 0): 4 bytes at the object's +84 and +64.
namespace keys {
inline constexpr uint32_t kAreaLightsKey = 84;
inline constexpr uint32_t kAreaModelKey = 64;
inline constexpr uint32_t kLength = 4;
}  // namespace keys

// ---------------------------------------------------------------------------
// ObjectPools (8 bytes at the scenery record's +0).
namespace pools {
inline constexpr uint32_t kCount = 0;  // u32 number of pools
inline constexpr uint32_t kBlock = 4;  // u32 the pool block, 0 when none
inline constexpr uint32_t kSize = 8;
// The block: 64-byte aligned, descriptors from its start, the objects from
// the first multiple of 64 after them.
inline constexpr uint32_t kBlockAlign = 64;
inline constexpr uint32_t kAnyAddress = 0xFFFFFFFFu;
inline constexpr uint32_t kProtection = 4;
// The largest pool block the pools take: a block of 256 MiB or more (only
// a hostile archive index asks for one) is refused.
inline constexpr uint64_t kMostBlockBytes = 0x10000000ull;
}  // namespace pools

// A pool descriptor (24 bytes, descriptor i at block + 24 i).
namespace descriptor {
inline constexpr uint32_t kObjects = 0;      // u32 number of objects
inline constexpr uint32_t kHeaderSize = 4;   // u32 rounded to 64
inline constexpr uint32_t kDataSize = 8;     // u32 rounded to 64
inline constexpr uint32_t kFirst = 12;       // u32 object 0
inline constexpr uint32_t kFreeHead = 16;    // u32
inline constexpr uint32_t kInUseHead = 20;   // u32
inline constexpr uint32_t kSize = 24;
}  // namespace descriptor

// A pool plan (24 bytes each, ObjectPools::Init's input).
namespace plan {
inline constexpr uint32_t kNumber = 0;      // u32 not read by Init
inline constexpr uint32_t kHeaderSize = 4;  // u32 bytes
inline constexpr uint32_t kDataSize = 8;    // u32 bytes
inline constexpr uint32_t kObjects = 12;    // u32
inline constexpr uint32_t kDataAreas = 16;  // u32 the data areas the block reserves
inline constexpr uint32_t kConstructor = 20;  // u32 guest function, 0 for plain headers
inline constexpr uint32_t kSize = 24;
}  // namespace plan

// ---------------------------------------------------------------------------
// SceneryConfig (44 bytes; copied to the scenery record's +8).
namespace config {
inline constexpr uint32_t kMode = 0;          // u32 0 resident, non-zero streaming, 2 read from +32
inline constexpr uint32_t kLastView = 4;      // u32
inline constexpr uint32_t kCopied = 8;        // 4 u32 copied only
inline constexpr uint32_t kKind0IdWord = 24;  // u32 address of the kind-0 resource id
inline constexpr uint32_t kResourceTable = 28;  // u32 the SceneryResourceTable
inline constexpr uint32_t kModeWord = 32;     // u32 address of a mode word
inline constexpr uint32_t kHasKind0 = 36;     // u32
inline constexpr uint32_t kHasKind1 = 40;     // u32
inline constexpr uint32_t kSize = 44;
inline constexpr uint32_t kModeFromWord = 2;
}  // namespace config

// SceneryResourceTable (title data).
namespace resource_table {
inline constexpr uint32_t kSecondPart = 8;   // s32 the course area model's second part (kind 2)
inline constexpr uint32_t kFirstPart = 12;   // s32 its first part
inline constexpr uint32_t kAreaCount = 16;   // u32 area records
inline constexpr uint32_t kAreas = 20;       // 12 bytes per area
inline constexpr uint32_t kAreaSize = 12;
inline constexpr uint32_t kAreaLights = 0;      // s32 lights id; negative ends the areas
inline constexpr uint32_t kAreaFirstModel = 4;  // u32
inline constexpr uint32_t kAreaLastModel = 8;   // u32 inclusive; 0xFFFFFFFF open
inline constexpr uint32_t kOpenLast = 0xFFFFFFFFu;
constexpr uint32_t Area(uint32_t a) { return kAreas + kAreaSize * a; }
static_assert(Area(0) + kAreaFirstModel == 24 && Area(0) + kAreaLastModel == 28);
}  // namespace resource_table

// A catalogue entry (12 bytes).
namespace catalogue {
inline constexpr uint32_t kHigh = 0;     // u16 area index
inline constexpr uint32_t kLow = 2;      // u16 model number (0 for lights)
inline constexpr uint32_t kResource = 4; // u32 archive resource id
inline constexpr uint32_t kObject = 8;   // u32 the bound pool object
inline constexpr uint32_t kSize = 12;
}  // namespace catalogue

// SceneryList (28 bytes inside the record).
namespace list {
inline constexpr uint32_t kKind = 0;
inline constexpr uint32_t kBound = 4;
inline constexpr uint32_t kCount = 8;
inline constexpr uint32_t kCapacity = 12;
inline constexpr uint32_t kPointers = 16;   // capacity u32
inline constexpr uint32_t kItems = 20;      // capacity x 16 bytes
inline constexpr uint32_t kCatalogue = 24;  // capacity x 12 bytes
inline constexpr uint32_t kSize = 28;
inline constexpr uint32_t kPointerSize = 4, kItemSize = 16;
}  // namespace list

// ---------------------------------------------------------------------------
// Scenery (248 bytes).
namespace record {
inline constexpr uint32_t kPools = 0;         // ObjectPools header
inline constexpr uint32_t kConfig = 8;        // 44 bytes, the SceneryConfig
inline constexpr uint32_t kMode = kConfig + config::kMode;
inline constexpr uint32_t kLastView = kConfig + config::kLastView;
inline constexpr uint32_t kKind0IdWord = kConfig + config::kKind0IdWord;
inline constexpr uint32_t kResourceTable = kConfig + config::kResourceTable;
inline constexpr uint32_t kModeWord = kConfig + config::kModeWord;
inline constexpr uint32_t kHasKind0 = kConfig + config::kHasKind0;
inline constexpr uint32_t kHasKind1 = kConfig + config::kHasKind1;
inline constexpr uint32_t kCleared52 = 52, kCleared56 = 56;
inline constexpr uint32_t kClearedBlock = 60;  // 32 bytes
inline constexpr uint32_t kClearedBlockSize = 32;
inline constexpr uint32_t kAreas = 92;         // u32 capacity of the area list
inline constexpr uint32_t kAreasKept = 96;     // u32
inline constexpr uint32_t kModels = 100;       // u32 model assets
inline constexpr uint32_t kModelsKept = 104;   // u32 at most 16
inline constexpr uint32_t kKind0Object = 108;  // u32
inline constexpr uint32_t kAreaModel = 112;    // u32 the course area model
inline constexpr uint32_t kAreaList = 116;     // SceneryList kind 3
inline constexpr uint32_t kObjectList = 144;   // SceneryList kind 4
inline constexpr uint32_t kLastKind = 172;     // s32 -1 when none
inline constexpr uint32_t kLastIndex = 176;    // s32 -1 when none
inline constexpr uint32_t kKind0Size = 180;    // u32
inline constexpr uint32_t kKind0Buffer = 184;  // u32 physical, owned
inline constexpr uint32_t kSharedBuffer = 188; // u32 borrowed
inline constexpr uint32_t kLoading = 192;      // u32
inline constexpr uint32_t kPassMask = 196;     // u32 230453
inline constexpr uint32_t kFloat200 = 200;     // f32 K(0x820067B8)
inline constexpr uint32_t kFloat204 = 204;     // f32 K(0x820067B4)
inline constexpr uint32_t kFloat208 = 208;     // f32 K(0x82001FAC)
inline constexpr uint32_t kFloat212 = 212;     // f32 K(0x820067B0)
inline constexpr uint32_t kFilled = 216;       // u32 entries filled this frame
inline constexpr uint32_t kEntryCount = 220;   // u32
inline constexpr uint32_t kEntries = 224;      // u32 272 bytes each
inline constexpr uint32_t kPointerVector = 228;  // 20 bytes
inline constexpr uint32_t kSize = 248;

inline constexpr uint32_t kPassMaskValue = 230453u;
inline constexpr uint32_t kNone = 0xFFFFFFFFu;
// The title's floats the creation copies.
inline constexpr uint32_t kFloat200Word = 0x820067B8u;
inline constexpr uint32_t kFloat204Word = 0x820067B4u;
inline constexpr uint32_t kFloat208Word = 0x82001FACu;
inline constexpr uint32_t kFloat212Word = 0x820067B0u;
// The pointer vector's capacity argument (-1 gives 64).
inline constexpr uint32_t kPointerVectorCapacity = 0xFFFFFFFFu;
// The record's five object pools, by kind.
inline constexpr uint32_t kPoolCount = 5;
inline constexpr uint32_t kAreaListKind = 3, kObjectListKind = 4;
inline constexpr uint32_t kKeptModels = 16;

static_assert(kConfig + config::kSize == kCleared52);
static_assert(kClearedBlock + kClearedBlockSize == kAreas);
static_assert(kAreaList + list::kSize == kObjectList && kObjectList + list::kSize == kLastKind);
static_assert(kPointerVector + 20 == kSize);
}  // namespace record

// The scenery entry (272 bytes, one per area).
namespace entry {
inline constexpr uint32_t kIndex = 4;   // u32 the entry's index
inline constexpr uint32_t kModels = 8;  // u32 the course's model assets
inline constexpr uint32_t kSize = 272;
}  // namespace entry

// ModelList (528 bytes).
namespace model_list {
inline constexpr uint32_t kCount = 0;      // u32
inline constexpr uint32_t kNodes = 4;      // 64 x (u16 next, u16 slot)
inline constexpr uint32_t kNodeCount = 64;
inline constexpr uint32_t kFirstFree = 260;  // u16
inline constexpr uint32_t kWord262 = 262;    // u16 0xFFFF
inline constexpr uint32_t kFirst = 264;      // u16 0xFFFF: no first node
inline constexpr uint32_t kWord266 = 266;    // u16 0xFFFF
inline constexpr uint32_t kWord268 = 268;    // u16 0
inline constexpr uint32_t kModels = 272;     // 64 u32, not touched
inline constexpr uint32_t kSize = 528;
inline constexpr uint16_t kEnd = 0xFFFF;
constexpr uint32_t Next(uint32_t j) { return kNodes + 4 * j; }
constexpr uint32_t Slot(uint32_t j) { return kNodes + 4 * j + 2; }
static_assert(Next(kNodeCount - 1) == 256 && Next(kNodeCount) == kFirstFree);
static_assert(kModels + 4 * kNodeCount == kSize);
}  // namespace model_list

// The pool kinds' object sizes and class tables (Scenery::NewPoolObject).
namespace kinds {
inline constexpr uint32_t kCount = 5;
inline constexpr uint32_t kBufferObject = 0, kPlainObject = 1, kCourseAreaModel = 2, kAreaLights = 3,
                          kAreaModel = 4;
inline constexpr uint32_t kBufferVtableWord = 0x8200674Cu;
inline constexpr uint32_t kPlainVtableWord = 0x82006758u;
inline constexpr uint32_t kAreaLightsVtableWord = 0x8200676Cu;
inline constexpr uint32_t kBufferWord = 56;   // kinds 0 and 1: u32 0
inline constexpr uint32_t kPackage = 56;      // kind 3: the ResourcePackage
inline constexpr uint32_t kSmallObjectSize = 60;
inline constexpr uint32_t kCourseAreaModelSize = 3824;
inline constexpr uint32_t kAreaLightsSize = 88;
inline constexpr uint32_t kAreaModelSize = 560;
}  // namespace kinds

// ---------------------------------------------------------------------------
// The functions.
namespace fn {
// Object pools.
inline constexpr uint32_t kAllocData = 0x820FB8B8u;
inline constexpr uint32_t kInUse = 0x820FB8E0u;
inline constexpr uint32_t kIsLoaded = 0x820FB8F0u;
inline constexpr uint32_t kIsVisible = 0x820FB908u;
inline constexpr uint32_t kIsExpiring = 0x820FB920u;
inline constexpr uint32_t kSetVisible = 0x820FB938u;
inline constexpr uint32_t kSetExpiring = 0x820FB968u;
inline constexpr uint32_t kClearLoadFlags = 0x820FB998u;
inline constexpr uint32_t kMarkLoaded = 0x820FB9A8u;
inline constexpr uint32_t kOnLoaded = 0x820FB9C0u;
inline constexpr uint32_t kReset = 0x820FB9D8u;
inline constexpr uint32_t kKey = 0x820FB9F0u;
inline constexpr uint32_t kSetKey = 0x820FBA00u;
inline constexpr uint32_t kKeyEquals = 0x820FBA60u;
inline constexpr uint32_t kPool = 0x820FBB10u;
inline constexpr uint32_t kConstruct = 0x820FBB20u;
inline constexpr uint32_t kLoad = 0x820FBB68u;
inline constexpr uint32_t kInit = 0x820FBBE8u;
inline constexpr uint32_t kShutdown = 0x820FBDC8u;
inline constexpr uint32_t kFind = 0x820FBE80u;
inline constexpr uint32_t kAcquire = 0x820FBF08u;
inline constexpr uint32_t kLoadObject = 0x820FBFD0u;
inline constexpr uint32_t kRelease = 0x820FC038u;
inline constexpr uint32_t kObject = 0x820FC0E8u;
// The scenery classes' keys and constructors.
inline constexpr uint32_t kAreaLightsKey = 0x820F1C20u;
inline constexpr uint32_t kAreaModelConstruct = 0x820F1C68u;
inline constexpr uint32_t kAreaModelKey = 0x820F1CD8u;
inline constexpr uint32_t kCourseAreaModelConstruct = 0x820F2478u;
// The scenery record.
inline constexpr uint32_t kSceneryInit = 0x820F1360u;
inline constexpr uint32_t kClearGlobal = 0x820F1480u;
inline constexpr uint32_t kAllocPhysical = 0x820F1490u;
inline constexpr uint32_t kFreePhysical = 0x820F14E8u;
inline constexpr uint32_t kModelAsset = 0x820F1530u;
inline constexpr uint32_t kModelListInit = 0x820F1A20u;
inline constexpr uint32_t kUnloadData = 0x820F1D20u;
inline constexpr uint32_t kSizeData = 0x820F2030u;
inline constexpr uint32_t kNewPoolObject = 0x820F2638u;
inline constexpr uint32_t kLoadData = 0x820F2720u;
inline constexpr uint32_t kDestroy = 0x820F2AF8u;
inline constexpr uint32_t kFreeEntries = 0x820F2B38u;
inline constexpr uint32_t kCreate = 0x820F2F88u;
inline constexpr uint32_t kCreateEntries = 0x820F3020u;
// Other areas'.
inline constexpr uint32_t kResourceSize = 0x820A0678u;
inline constexpr uint32_t kResourceById = 0x8209DE48u;
inline constexpr uint32_t kMemcpy = 0x825A7410u;
inline constexpr uint32_t kXMemSet = 0x822962B0u;
inline constexpr uint32_t kXPhysicalAlloc = 0x822964C8u;
inline constexpr uint32_t kXPhysicalFree = 0x822965C8u;
inline constexpr uint32_t kPhysicalSize = 0x822965C0u;
inline constexpr uint32_t kPtrVector = 0x82594850u;
inline constexpr uint32_t kResourcePackage = 0x82596E68u;
}  // namespace fn

// ---------------------------------------------------------------------------
// Frames and stack words: the frame sizes of the translated functions, and
// for each call that the native layer makes back into title code the
// caller's r1 offset of its stack pointer, of the back-chain word's value,
// of its out-parameter, and its return address.
namespace frames {
inline constexpr uint32_t kInit = 208;        // ObjectPools::Init
inline constexpr uint32_t kShutdown = 144;    // ObjectPools::Shutdown
inline constexpr uint32_t kAcquire = 112;     // ObjectPools::Acquire
inline constexpr uint32_t kFind = 112;        // ObjectPools::Find
inline constexpr uint32_t kRelease = 112;     // ObjectPools::Release
inline constexpr uint32_t kSetKey = 112;      // PoolObject::SetKey
inline constexpr uint32_t kKeyEquals = 112;   // PoolObject::KeyEquals
inline constexpr uint32_t kLoadObject = 96;   // ObjectPools::Load
inline constexpr uint32_t kLoad = 112;        // PoolObject::Load
inline constexpr uint32_t kReleaseUnused = 112;  // SceneryList::ReleaseUnused
inline constexpr uint32_t kStartLoad = 128;      // Scenery::StartLoad
inline constexpr uint32_t kSceneryInit = 112;  // Scenery::Init
inline constexpr uint32_t kAllocPhysical = 112;
inline constexpr uint32_t kFreePhysical = 112;
inline constexpr uint32_t kUnloadData = 112;
inline constexpr uint32_t kNewPoolObject = 128;
inline constexpr uint32_t kDestroy = 96;
inline constexpr uint32_t kFreeEntries = 96;
inline constexpr uint32_t kCreate = 112;
// SetKey's and KeyEquals's length word: their own stack pointer + 80.
inline constexpr uint32_t kLengthWord = 80;
}  // namespace frames

// One call back into title code as the native layer makes it (offsets below
// the caller's r1).
struct StackCall {
    uint32_t stack;         // the stack pointer: r1 - stack
    uint32_t back_chain;    // the word at it holds r1 - back_chain
    uint32_t length_word;   // r1 - length_word holds the zeroed length (0: none)
    uint32_t return_address;
};
namespace stack_words {
inline constexpr StackCall kConstructor = {frames::kInit, 0, 0, 0x820FBD10u};
inline constexpr StackCall kShutdownReset = {frames::kShutdown, 0, 0, 0x820FBE38u};
inline constexpr StackCall kAcquireKey = {frames::kAcquire + frames::kSetKey, frames::kAcquire,
                                          frames::kAcquire + frames::kSetKey - frames::kLengthWord, 0x820FBA30u};
inline constexpr StackCall kAcquireMemcpy = {frames::kAcquire + frames::kSetKey, frames::kAcquire, 0, 0x820FBA4Cu};
inline constexpr StackCall kFindKey = {frames::kFind + frames::kKeyEquals, frames::kFind,
                                       frames::kFind + frames::kKeyEquals - frames::kLengthWord, 0x820FBA94u};
inline constexpr StackCall kLoadObject = {frames::kLoadObject, 0, 0, 0x820FC01Cu};
// Release's reset as SceneryList::ReleaseUnused calls Release (offsets below
// ReleaseUnused's caller's r1).
inline constexpr StackCall kReleaseReset = {frames::kReleaseUnused + frames::kRelease, frames::kReleaseUnused, 0,
                                            0x820FC080u};
static_assert(kAcquireKey.stack == 224 && kAcquireKey.back_chain == 112 && kAcquireKey.length_word == 144);
static_assert(kFindKey.stack == 224 && kFindKey.length_word == 144);
}  // namespace stack_words

// Return addresses of the translated functions' other calls (inside each
// caller's range; the layer does not make these).
namespace sites {
// ObjectPools::Init
inline constexpr uint32_t kInitAlloc = 0x820FBC58u;
inline constexpr uint32_t kInitConstructor = stack_words::kConstructor.return_address;
inline constexpr uint32_t kInitPlain = 0x820FBD38u;
// ObjectPools::Shutdown
inline constexpr uint32_t kShutdownReset = stack_words::kShutdownReset.return_address;
inline constexpr uint32_t kShutdownOrphans = 0x820FBE4Cu;
inline constexpr uint32_t kShutdownFree = 0x820FBE60u;
// Find, Acquire, Load, Release
inline constexpr uint32_t kFindKeyEquals = 0x820FBEC8u;
inline constexpr uint32_t kAcquireSetKey = 0x820FBF58u;
inline constexpr uint32_t kLoadObjectLoad = stack_words::kLoadObject.return_address;
inline constexpr uint32_t kReleaseReset = stack_words::kReleaseReset.return_address;
// SetKey and KeyEquals
inline constexpr uint32_t kSetKeyKey = stack_words::kAcquireKey.return_address;
inline constexpr uint32_t kSetKeyMemcpy = stack_words::kAcquireMemcpy.return_address;
inline constexpr uint32_t kKeyEqualsKey = stack_words::kFindKey.return_address;
// PoolObject::Load
inline constexpr uint32_t kLoadSize = 0x820FBB80u;
inline constexpr uint32_t kLoadAlloc = 0x820FBB94u;
inline constexpr uint32_t kLoadClear = 0x820FBBA0u;
inline constexpr uint32_t kLoadRequest = 0x820FBBC8u;
// Scenery::Init: the six XMemSet calls.
inline constexpr uint32_t kSceneryInitClear = 0x820F13A0u;  // + 12 n for clear n
inline constexpr uint32_t kSceneryInitClears = 6;
inline constexpr uint32_t kSceneryInitClearStep = 12;
// Scenery::AllocPhysical and Scenery::FreePhysical
inline constexpr uint32_t kAllocPhysicalAlloc = 0x820F14B4u;
inline constexpr uint32_t kAllocPhysicalSize = 0x820F14C0u;
inline constexpr uint32_t kFreePhysicalSize = 0x820F1500u;
inline constexpr uint32_t kFreePhysicalFree = 0x820F1518u;
// Scenery::UnloadData
inline constexpr uint32_t kUnloadShutdown = 0x820F1D40u;
inline constexpr uint32_t kUnloadKind0 = 0x820F1D70u;
inline constexpr uint32_t kUnloadObjectList = 0x820F1D90u;  // + 12 n for array n
inline constexpr uint32_t kUnloadAreaList = 0x820F1DC0u;    // + 12 n for array n
inline constexpr uint32_t kUnloadStep = 12;
// Scenery::NewPoolObject
inline constexpr uint32_t kNewObjectConstruct = 0x820F2688u;
inline constexpr uint32_t kNewObjectCourseAreaModel = 0x820F26B0u;
inline constexpr uint32_t kNewObjectPackage = 0x820F26D8u;
inline constexpr uint32_t kNewObjectAreaModel = 0x820F26F8u;
// Scenery::Destroy, Scenery::FreeEntries
inline constexpr uint32_t kDestroyClear = 0x820F2B0Cu;
inline constexpr uint32_t kDestroyFree = 0x820F2B20u;
inline constexpr uint32_t kFreeEntriesFree = 0x820F2B58u;
inline constexpr uint32_t kFreeEntriesUnload = 0x820F2B6Cu;
// Scenery::Create
inline constexpr uint32_t kCreateAlloc = 0x820F2FA0u;
inline constexpr uint32_t kCreateVector = 0x820F2FF8u;
inline constexpr uint32_t kCreateInit = 0x820F3008u;
static_assert(kInitAlloc > fn::kInit && kInitPlain < fn::kShutdown);
static_assert(kShutdownFree < fn::kFind && kFindKeyEquals < fn::kAcquire && kAcquireSetKey < fn::kLoadObject);
static_assert(kLoadRequest < fn::kInit);
static_assert(kSceneryInitClear + (kSceneryInitClears - 1) * kSceneryInitClearStep < fn::kClearGlobal);
static_assert(kFreePhysicalFree < fn::kModelAsset && kUnloadAreaList + 2 * kUnloadStep < 0x820F1E00u);
static_assert(kNewObjectAreaModel < fn::kLoadData && kFreeEntriesUnload < 0x820F2B80u);
static_assert(kCreateInit < fn::kCreateEntries);
}  // namespace sites

// ---------------------------------------------------------------------------
// The scenery data load (Scenery::SizeData, LoadData, CreateEntries): frames,
// locals and the return addresses of their calls.
namespace data_load {
// Scenery::SizeData saves r21 .. r31.
inline constexpr uint32_t kSizeFrame = 192;
inline constexpr uint32_t kSizeSaved = 11;
// Scenery::LoadData saves r24 .. r31; its five pool plans and the
// five data sizes (one per pool kind) are locals at these r1 offsets.
inline constexpr uint32_t kLoadFrame = 320;
inline constexpr uint32_t kLoadSaved = 8;
inline constexpr uint32_t kPlans = 80;
inline constexpr uint32_t kSizesAt = 208;
inline constexpr uint32_t kSizeCount = 5;
static_assert(kPlans + record::kPoolCount * plan::kSize <= kSizesAt);
static_assert(kSizesAt + 4 * kSizeCount <= kLoadFrame - 8 - 8 * kLoadSaved);
// Scenery::CreateEntries saves r31.
inline constexpr uint32_t kEntriesFrame = 96;
inline constexpr uint32_t kEntriesSaved = 1;
// The streaming pool of area models holds at most this many.
inline constexpr uint32_t kKeptModels = record::kKeptModels;
// The most bytes one area and one model asset add to a single block: the
// scenery entry, and the 16-byte list item.
inline constexpr uint32_t kLargestPerArea = entry::kSize;
inline constexpr uint32_t kLargestPerModel = list::kItemSize;
// Consecutive calls of one step (the three arrays of a list, the four
// zero fills) are this far apart.
inline constexpr uint32_t kSiteStep = 12;
}  // namespace data_load

namespace data_load_sites {
// Scenery::SizeData
inline constexpr uint32_t kSizeKind0 = 0x820F2070u;
inline constexpr uint32_t kSizeSecondPart = 0x820F20A0u;
inline constexpr uint32_t kSizeLights = 0x820F2110u;
inline constexpr uint32_t kSizeModelAsset = 0x820F2190u;
inline constexpr uint32_t kSizeModel = 0x820F21B0u;
// Scenery::LoadData
inline constexpr uint32_t kLoadCopy = 0x820F2768u;
inline constexpr uint32_t kLoadSize = 0x820F27A4u;
inline constexpr uint32_t kLoadAreaArrays = 0x820F27E0u;   // + 12 n for array n
inline constexpr uint32_t kLoadModelArrays = 0x820F2820u;  // + 12 n for array n
inline constexpr uint32_t kLoadZero = 0x820F2860u;         // + 12 n for fill n
inline constexpr uint32_t kLoadModelAsset = 0x820F2920u;
inline constexpr uint32_t kLoadKind0Buffer = 0x820F29C0u;
inline constexpr uint32_t kLoadPools = 0x820F2AC8u;
// Scenery::CreateEntries
inline constexpr uint32_t kEntriesLoad = 0x820F3040u;
inline constexpr uint32_t kEntriesAlloc = 0x820F3064u;
inline constexpr uint32_t kEntriesEnd = 0x820F3098u;  // the function after it
static_assert(fn::kSizeData < kSizeKind0 && kSizeModel < 0x820F2230u);
static_assert(fn::kLoadData < kLoadCopy && kLoadAreaArrays + 2 * data_load::kSiteStep < kLoadModelArrays);
static_assert(kLoadModelArrays + 2 * data_load::kSiteStep < kLoadZero);
static_assert(kLoadZero + 3 * data_load::kSiteStep < kLoadModelAsset && kLoadPools < fn::kDestroy);
static_assert(fn::kCreateEntries < kEntriesLoad && kEntriesAlloc < kEntriesEnd);
}  // namespace data_load_sites


// ---------------------------------------------------------------------------
// The scenery lists: SceneryList::Clear, Add, Sort, BindResident,
// BindStreamed, ReleaseUnused and Scenery::LimitLargeModels.
namespace lists {
// SceneryListItem (16 bytes in a list's item storage).
namespace item {
inline constexpr uint32_t kDistance = 0;  // f32 the sort key
inline constexpr uint32_t kFlags = 4;     // u32 OR-ed over adds
inline constexpr uint32_t kHigh = 8;      // u16 the area index
inline constexpr uint32_t kLow = 10;      // u16 the object id (0 for an area)
inline constexpr uint32_t kKey = kHigh;   // the two halves as one word
inline constexpr uint32_t kObject = 12;   // u32 the bound pool object, 0 when none
inline constexpr uint32_t kSize = 16;
static_assert(kSize == list::kItemSize);
}  // namespace item

// The archive's queue length at which a pass starts no acquisition.
inline constexpr uint32_t kResidentQueueLimit = 480;
inline constexpr uint32_t kStreamedQueueLimit = 960;
// ReleaseUnused: an object that starts to expire counts down from this.
inline constexpr uint32_t kExpiryStart = 2;

// Scenery::LimitLargeModels: large models kept among the first cap items
// (one more than this is kept), by the last view index; and the object-id
// thresholds per area index 0 to 4, written below the caller's r1.
inline constexpr uint32_t kLargeLimitOneView = 5, kLargeLimitTwoViews = 10;
inline constexpr uint32_t kThresholdCount = 5;
inline constexpr uint32_t kThresholds[kThresholdCount] = {24, 11, 18, 9, 54};
inline constexpr uint32_t kThresholdsBelowR1 = 80;  // r1 - 80 .. r1 - 64
// LimitLargeModels has no frame: mflr r12; bl __savegprlr_27 (r27 .. r31
// below r1, the link register at r1 - 8); it leaves r3 = scenery + 100.
inline constexpr unsigned kLimitFirstSaved = 27;
inline constexpr uint32_t kLimitBase = record::kModels;  // r3 = scenery + 100
static_assert(kThresholdsBelowR1 - 4 * kThresholdCount >= 8 + 8 * (32 - kLimitFirstSaved) + 8);

// Frames: saved general registers from r31 down and the frame size.
inline constexpr uint32_t kSortFrame = 128;
inline constexpr unsigned kSortSaved = 5;  // r27 .. r31
inline constexpr uint32_t kBindFrame = 160;
inline constexpr unsigned kBindSaved = 8;  // r24 .. r31
inline constexpr uint32_t kReleaseUnusedFrame = frames::kReleaseUnused;
inline constexpr unsigned kReleaseUnusedSaved = 3;  // r29 .. r31

// What Add writes when an item does not fit (once per run).
inline constexpr const char* kFullListLine =
    "SceneryList::Add: the list at {:#010x} is full ({} items); key {:#010x} is not added";
}  // namespace lists

// Return addresses of the lists' calls (inside each caller's range).
namespace list_sites {
inline constexpr uint32_t kClear = 0x820F1588u, kBindResident = 0x820F1598u, kBindStreamed = 0x820F16C0u;
inline constexpr uint32_t kReleaseUnused = 0x820F17C0u, kAdd = 0x820F1888u, kSort = 0x820F1930u;
inline constexpr uint32_t kLimitLargeModels = 0x820F2B80u;
// SceneryList::BindResident
inline constexpr uint32_t kResidentQueue = 0x820F15C4u;
inline constexpr uint32_t kResidentAcquire = 0x820F1630u;
inline constexpr uint32_t kResidentLoad = 0x820F1648u;
inline constexpr uint32_t kResidentExpiring = 0x820F1674u;
inline constexpr uint32_t kResidentVisible = 0x820F1684u;
// SceneryList::BindStreamed
inline constexpr uint32_t kStreamedQueue = 0x820F16ECu;
inline constexpr uint32_t kStreamedFind = 0x820F1714u;
inline constexpr uint32_t kStreamedAcquire = 0x820F1734u;
inline constexpr uint32_t kStreamedLoad = 0x820F174Cu;
inline constexpr uint32_t kStreamedObject = 0x820F1774u;
inline constexpr uint32_t kStreamedExpiring = 0x820F1788u;
inline constexpr uint32_t kStreamedVisible = 0x820F1798u;
// SceneryList::ReleaseUnused
inline constexpr uint32_t kUnusedPool = 0x820F17E8u;
inline constexpr uint32_t kUnusedIsLoaded = 0x820F17FCu;
inline constexpr uint32_t kUnusedHideLoading = 0x820F180Cu;
inline constexpr uint32_t kUnusedIsVisible = 0x820F1818u;
inline constexpr uint32_t kUnusedHide = 0x820F1828u;
inline constexpr uint32_t kUnusedIsExpiring = 0x820F1834u;
inline constexpr uint32_t kUnusedExpire = 0x820F1844u;
inline constexpr uint32_t kUnusedRelease = 0x820F1870u;
// SceneryList::Sort: the call that sorts the left part.
inline constexpr uint32_t kSortLeft = 0x820F19F4u;
static_assert(kClear < kBindResident && kResidentQueue > kBindResident && kResidentVisible < kBindStreamed);
static_assert(kStreamedQueue > kBindStreamed && kStreamedVisible < kReleaseUnused);
static_assert(kUnusedPool > kReleaseUnused && kUnusedRelease < kAdd && kSortLeft > kSort);
static_assert(kSortLeft < fn::kModelListInit);
}  // namespace list_sites

}  // namespace course_scenery

// ---------------------------------------------------------------------------
// The load start and load state, and the course's texture animations.
namespace course_scenery {

// An animation set (the course area model's +1060) and its animations, read
// and written in place.
namespace animation_set {
inline constexpr uint32_t kCount = 0;    // s32 animations n
inline constexpr uint32_t kOffsets = 4;  // n s32, each counted from set + 4 + 4n
inline constexpr uint32_t kOffsetSize = 4;
inline constexpr uint32_t kNotFound = 0xFFFFFFFFu;
}  // namespace animation_set
namespace animation {
inline constexpr uint32_t kFrames = 0;    // s32 frames f
inline constexpr uint32_t kCurrent = 4;   // s32 the current frame
inline constexpr uint32_t kCounter = 8;   // s32 ticks
inline constexpr uint32_t kLastTick = 12; // s32 past it the animation starts again
inline constexpr uint32_t kStarts = 16;   // f s32 start ticks
inline constexpr uint32_t kStartSize = 4;
inline constexpr uint32_t kFrameSize = 8; // frame records after the start ticks
inline constexpr uint32_t kFrameKey = 4;  // u32 the frame's texture key
// The start tick of the frame after the current one: +20 + 4 x current.
inline constexpr uint32_t kNextStart = kStarts + kStartSize;
}  // namespace animation
namespace course_area_model {
inline constexpr uint32_t kAnimationSet = 1060;  // u32 the animation set, 0 when none
}  // namespace course_area_model

namespace load_fn {
inline constexpr uint32_t kTextureAnimationsAdvance = 0x820F11A8u;
inline constexpr uint32_t kAnimationSetFind = 0x82146A38u;
inline constexpr uint32_t kAnimationAdvance = 0x82146AC0u;
inline constexpr uint32_t kAnimationSetAdvance = 0x82146B20u;
inline constexpr uint32_t kListBindResident = 0x820F1598u;
inline constexpr uint32_t kListAdd = 0x820F1888u;
inline constexpr uint32_t kStartLoad = 0x820F1E00u;
inline constexpr uint32_t kIsLoaded = 0x820F1F68u;
inline constexpr uint32_t kIsLoadedEnd = 0x820F2030u;  // the function after it
}  // namespace load_fn

namespace load_frames {
inline constexpr uint32_t kAnimationSetAdvance = 112;      // saves r29 .. r31
inline constexpr uint32_t kStartLoad = frames::kStartLoad; // saves r28 .. r31
inline constexpr uint32_t kIsLoaded = 96;                  // saves r30, r31
static_assert(kStartLoad == 128);
}  // namespace load_frames

// The load start's kind and object words, and the title's float its lists'
// items start with.
namespace load_state {
inline constexpr uint32_t kStartDistanceWord = 0x82000A34u;
inline constexpr uint32_t kAreaCatalogueCount = record::kAreaList + list::kCapacity;   // +128
inline constexpr uint32_t kAreaCatalogue = record::kAreaList + list::kCatalogue;       // +140
inline constexpr uint32_t kObjectCatalogueCount = record::kObjectList + list::kCapacity;  // +156
inline constexpr uint32_t kObjectCatalogue = record::kObjectList + list::kCatalogue;      // +168
static_assert(kAreaCatalogueCount == 128 && kAreaCatalogue == 140 && kObjectCatalogueCount == 156 &&
              kObjectCatalogue == 168);
inline constexpr uint32_t kNoObject = 0xFFFFFFFFu;  // an acquisition that found no free object
}  // namespace load_state

// Return addresses of the load start's and load state's calls, and of the
// animation set's (inside each caller's range). TextureAnimations::Advance
// ends in a branch to AnimationSet::Advance: its caller's return address
// stays.
namespace load_sites {
inline constexpr uint32_t kSetAdvanceAnimation = 0x82146B20u + 0x48;  // AnimationSet::Advance
inline constexpr uint32_t kStartAcquireModel = 0x820F1E28u;
inline constexpr uint32_t kStartLoadModel = 0x820F1E38u;
inline constexpr uint32_t kStartObjectModel = 0x820F1E4Cu;
inline constexpr uint32_t kStartAddArea = 0x820F1EB8u;
inline constexpr uint32_t kStartAddObject = 0x820F1EF8u;
inline constexpr uint32_t kStartAcquireKind0 = 0x820F1F18u;
inline constexpr uint32_t kStartLoadKind0 = 0x820F1F28u;
inline constexpr uint32_t kStartObjectKind0 = 0x820F1F3Cu;
inline constexpr uint32_t kIsLoadedBindAreas = 0x820F1F90u;
inline constexpr uint32_t kIsLoadedBindObjects = 0x820F1FA8u;
inline constexpr uint32_t kIsLoadedObject = 0x820F1FD4u;
inline constexpr uint32_t kIsLoadedInUse = 0x820F1FE4u;
inline constexpr uint32_t kIsLoadedLoaded = 0x820F1FF4u;
static_assert(kSetAdvanceAnimation < 0x82146C00u);
static_assert(load_fn::kStartLoad < kStartAcquireModel && kStartObjectKind0 < load_fn::kIsLoaded);
static_assert(load_fn::kIsLoaded < kIsLoadedBindAreas && kIsLoadedLoaded < load_fn::kIsLoadedEnd);
}  // namespace load_sites
// ---------------------------------------------------------------------------
// The scenery's pool object classes: their layouts, class tables, functions,
// frames and the return addresses of their calls.
namespace classes {
// Class tables (title data): slot 0 Key, slot 1 Load, slot 2 Reset.
inline constexpr uint32_t kBufferTable = kinds::kBufferVtableWord;          // 0x8200674C
inline constexpr uint32_t kPlainTable = kinds::kPlainVtableWord;            // 0x82006758
inline constexpr uint32_t kSceneryModelTable = 0x82006764u;
inline constexpr uint32_t kAreaLightsTable = kinds::kAreaLightsVtableWord;  // 0x8200676C
inline constexpr uint32_t kAreaModelTable = 0x82006778u;
inline constexpr uint32_t kCourseAreaModelTable = 0x82006784u;
// The kind-0 buffer object and the plain object.
inline constexpr uint32_t kBuffer = 56;  // u32
// AreaLights.
inline constexpr uint32_t kLightsPackage = 56;  // 24 bytes, neither loaded nor released here
inline constexpr uint32_t kLights = 80;         // u32 entry 0 of the loaded table
inline constexpr uint32_t kLightsKeyHigh = 84;  // u16 area index
inline constexpr uint32_t kLightsKeyLow = 86;   // u16 0
// AreaModel.
inline constexpr uint32_t kLoadedModel = 56;    // u32 object + 80 when loaded
inline constexpr uint32_t kLoadedPackage = 60;  // u32 object + 528 when loaded
inline constexpr uint32_t kModelKeyHigh = 64;   // u16 area index
inline constexpr uint32_t kModelKeyLow = 66;    // u16 object id
inline constexpr uint32_t kModel = 80;          // engine Model
inline constexpr uint32_t kPackage = 528;       // engine ResourcePackage
// CourseAreaModel.
inline constexpr uint32_t kCoursePackage = 64;
inline constexpr uint32_t kCourseModel = 96;
inline constexpr uint32_t kList0 = 528;
inline constexpr uint32_t kAreaTable = 1056;      // u32 entry 0 of the second part
inline constexpr uint32_t kAnimationSet = 1060;   // u32 entry 1
inline constexpr uint32_t kList1 = 1064;
inline constexpr uint32_t kSecondEntry2 = 1592;   // u32 entry 2
inline constexpr uint32_t kList2 = 1596;
inline constexpr uint32_t kList3 = 2124;
inline constexpr uint32_t kList4 = 2652;
inline constexpr uint32_t kPlacements = 3180;     // a model list and 24 more words
inline constexpr uint32_t kPlacementWords = 3788; // four u32: +608 .. +620 of the placement list
inline constexpr uint32_t kFirstPartBuffer = 3808;
inline constexpr uint32_t kSecondPartBuffer = 3812;
inline constexpr uint32_t kModelLists[5] = {kList0, kList1, kList2, kList3, kList4};
inline constexpr uint32_t kEveryList[6] = {kList0, kList1, kList2, kList3, kList4, kPlacements};
static_assert(kList0 + model_list::kSize == kAreaTable && kList1 + model_list::kSize == kSecondEntry2);
static_assert(kList4 + model_list::kSize == kPlacements && kPlacements + 608 == kPlacementWords);
static_assert(kSecondPartBuffer + 4 + 8 == kinds::kCourseAreaModelSize);
static_assert(kPackage + 24 + 8 == kinds::kAreaModelSize && kLightsKeyLow + 2 == kinds::kAreaLightsSize);
}  // namespace classes

// The placement list's words after its model list.
namespace placements {
inline constexpr uint32_t kBlocks = 528;        // 20 u32 block addresses
inline constexpr uint32_t kBlockCount = 20;
inline constexpr uint32_t kAnimationSet = 608;  // u32
inline constexpr uint32_t kPointerVector = 612; // u32
inline constexpr uint32_t kFirstGroup = 616;    // u32
inline constexpr uint32_t kItems = 620;         // u32
inline constexpr uint32_t kBlockData = 0x82617750u;  // title data, 256 bytes per block
inline constexpr uint32_t kBlockSize = 256;
static_assert(kBlocks + 4 * kBlockCount == kAnimationSet);
}  // namespace placements

namespace class_fn {
inline constexpr uint32_t kBufferLoad = 0x820F1098u;
inline constexpr uint32_t kPlainLoad = 0x820F1100u;
inline constexpr uint32_t kCourseReset = 0x820F1138u;
inline constexpr uint32_t kNothing = 0x820F11B8u;
inline constexpr uint32_t kLightsBuild = 0x820F11C0u;
inline constexpr uint32_t kSceneryModelDelete = 0x820F1208u;
inline constexpr uint32_t kAreaModelBuild = 0x820F1258u;
inline constexpr uint32_t kAreaModelReset = 0x820F12F8u;
inline constexpr uint32_t kCourseBuild = 0x820F1A70u;
inline constexpr uint32_t kLightsOnLoaded = 0x820F1C30u;
inline constexpr uint32_t kAreaModelOnLoaded = 0x820F1CE8u;
inline constexpr uint32_t kCourseInitParts = 0x820F2230u;
inline constexpr uint32_t kCourseOnLoaded = 0x820F22B8u;
inline constexpr uint32_t kLightsLoad = 0x820F22F8u;
inline constexpr uint32_t kAreaModelLoad = 0x820F23C0u;
inline constexpr uint32_t kCourseLoad = 0x820F2520u;
inline constexpr uint32_t kUnloadModels = 0x82147FB8u;
inline constexpr uint32_t kLoadModels = 0x82148428u;
inline constexpr uint32_t kSetUpPlacements = 0x82148528u;
// Other areas'.
inline constexpr uint32_t kPackedEntry = 0x82294730u;
inline constexpr uint32_t kModelConstruct = 0x825948C0u;
inline constexpr uint32_t kModelDestruct = 0x82594F58u;
inline constexpr uint32_t kModelUnload = 0x82594970u;
inline constexpr uint32_t kModelLoad = 0x82596920u;
inline constexpr uint32_t kPackageLoad = 0x82596F68u;
inline constexpr uint32_t kPackageRelease = 0x825970A8u;
inline constexpr uint32_t kOperatorNew = 0x825A6880u;
inline constexpr uint32_t kOperatorDelete = 0x825A9B58u;  // the heap's free
inline constexpr uint32_t kListInsert = 0x820FE330u;
}  // namespace class_fn

namespace class_frames {
inline constexpr uint32_t kSmall = 96;    // one saved register
inline constexpr uint32_t kLoad = 112;    // two saved registers
inline constexpr uint32_t kBuild = 128;   // four saved registers
inline constexpr uint32_t kLoadModels = 144;  // six saved registers and a local at +80
inline constexpr uint32_t kModelSize = 448;  // the bytes of one list model
inline constexpr uint32_t kListModels = 64;  // a model list's most models
}  // namespace class_frames

namespace class_sites {
// SceneryBufferObject::Load, SceneryPlainObject::Load
inline constexpr uint32_t kBufferClear = 0x820F10ACu;
inline constexpr uint32_t kBufferRequest = 0x820F10E8u;
inline constexpr uint32_t kPlainClear = 0x820F1114u;
inline constexpr uint32_t kPlainMark = 0x820F1120u;
// AreaLights::Build, OnLoaded, Load
inline constexpr uint32_t kLightsEntry = 0x820F11E0u;
inline constexpr uint32_t kLightsOnLoadedBuild = 0x820F1C48u;
inline constexpr uint32_t kLightsOnLoadedMark = 0x820F1C50u;
inline constexpr uint32_t kLightsLoadClear = 0x820F2310u;
inline constexpr uint32_t kLightsLoadSize = 0x820F2360u;
inline constexpr uint32_t kLightsLoadAlloc = 0x820F2370u;
inline constexpr uint32_t kLightsLoadRequest = 0x820F23A0u;
// AreaModel::Build, Reset, OnLoaded, Load, AreaModel::AreaModel
inline constexpr uint32_t kModelEntry0 = 0x820F1280u;
inline constexpr uint32_t kModelEntry1 = 0x820F1290u;
inline constexpr uint32_t kModelLoadModel = 0x820F12A8u;
inline constexpr uint32_t kModelLoadPackage = 0x820F12CCu;
inline constexpr uint32_t kModelResetModel = 0x820F1318u;
inline constexpr uint32_t kModelResetPackage = 0x820F1334u;
inline constexpr uint32_t kModelResetBase = 0x820F1344u;
inline constexpr uint32_t kModelOnLoadedBuild = 0x820F1D00u;
inline constexpr uint32_t kModelOnLoadedMark = 0x820F1D08u;
inline constexpr uint32_t kModelLoadClear = 0x820F23D8u;
inline constexpr uint32_t kModelLoadRequest = 0x820F2458u;
inline constexpr uint32_t kModelPageAlloc = 0x820F2430u;
inline constexpr uint32_t kModelPageFree = 0x820F1D10u;
inline constexpr uint32_t kModelConstructBase = 0x820F1C8Cu;
inline constexpr uint32_t kModelConstructModel = 0x820F1CA0u;
inline constexpr uint32_t kModelConstructPackage = 0x820F1CB8u;
inline constexpr uint32_t kModelSize = 0x820F2410u;
static_assert(kBufferRequest < class_fn::kPlainLoad && kPlainMark < class_fn::kCourseReset);
static_assert(class_fn::kLightsBuild < kLightsEntry && kLightsEntry < class_fn::kSceneryModelDelete);
static_assert(kModelLoadPackage < class_fn::kAreaModelReset && kModelResetBase < fn::kSceneryInit);
static_assert(kLightsOnLoadedMark < fn::kAreaModelConstruct && kModelConstructPackage < fn::kAreaModelKey);
static_assert(kModelOnLoadedMark < kModelPageFree && kModelPageFree < fn::kUnloadData);
static_assert(kLightsLoadRequest < class_fn::kAreaModelLoad && kModelLoadRequest < fn::kCourseAreaModelConstruct);
}  // namespace class_sites

// Return addresses of the course area model's and the model lists' calls.
namespace course_sites {
inline constexpr uint32_t kStep = 12;  // consecutive calls of one step
// CourseAreaModel::Reset
inline constexpr uint32_t kResetPackage = 0x820F1148u;
inline constexpr uint32_t kResetModel = 0x820F1150u;
inline constexpr uint32_t kResetLists = 0x820F1158u;  // + 12 n for list n
inline constexpr uint32_t kResetBase = 0x820F11A0u;
// CourseAreaModel::Build
inline constexpr uint32_t kBuildFirstSize = 0x820F1A90u;
inline constexpr uint32_t kBuildEntry = 0x820F1AA0u;  // + 12 n for entry n of the first part
inline constexpr uint32_t kBuildPackageConstruct = 0x820F1B10u;
inline constexpr uint32_t kBuildPackageLoad = 0x820F1B1Cu;
inline constexpr uint32_t kBuildModelConstruct = 0x820F1B28u;
inline constexpr uint32_t kBuildModelEntry = 0x820F1B34u;
inline constexpr uint32_t kBuildModelLoad = 0x820F1B40u;
inline constexpr uint32_t kBuildLists = 0x820F1B50u;  // + 12 n for list n
inline constexpr uint32_t kBuildSecond = 0x820F1BA0u; // + 12 n for entry n of the second part
// CourseAreaModel::InitParts, OnLoaded, CourseAreaModel, Load
inline constexpr uint32_t kInitPackage = 0x820F2248u;
inline constexpr uint32_t kInitModel = 0x820F2254u;
inline constexpr uint32_t kInitLists = 0x820F2260u;  // + 12 n
inline constexpr uint32_t kOnLoadedBuild = 0x820F22CCu;
inline constexpr uint32_t kOnLoadedFree = 0x820F22D8u;
inline constexpr uint32_t kOnLoadedMark = 0x820F22E4u;
inline constexpr uint32_t kConstructBase = 0x820F2494u;
inline constexpr uint32_t kConstructParts = 0x820F24A8u;
inline constexpr uint32_t kConstructLists = 0x820F24C4u;  // + 12 n
inline constexpr uint32_t kLoadClear = 0x820F2538u;
inline constexpr uint32_t kLoadSize = 0x820F2570u;  // + 12 p for part p
inline constexpr uint32_t kLoadFirstAlloc = 0x820F25A0u;
inline constexpr uint32_t kLoadSecondAlloc = 0x820F25B0u;
inline constexpr uint32_t kLoadRequest = 0x820F25F0u;  // + 12 p
// ModelList::UnloadModels, LoadModels, SceneryObjects::SetUpPlacements
inline constexpr uint32_t kUnloadModel = 0x82147FF0u;
inline constexpr uint32_t kUnloadDelete = 0x82148010u;
inline constexpr uint32_t kLoadModelsNew = 0x821484A0u;
inline constexpr uint32_t kLoadModelsConstruct = 0x821484B0u;
inline constexpr uint32_t kLoadModelsEntry = 0x821484C4u;
inline constexpr uint32_t kLoadModelsLoad = 0x821484D4u;
inline constexpr uint32_t kLoadModelsInsert = 0x821484ECu;
inline constexpr uint32_t kLoadModelsLocal = 80;  // the model's address, r1 + 80
inline constexpr uint32_t kPlacementsLoad = 0x82148540u;
static_assert(kResetBase < 0x820F11A8u && kResetLists + 5 * kStep < kResetBase);
static_assert(kBuildEntry + 7 * kStep < kBuildLists + 0x100 && kBuildSecond + 2 * kStep < fn::kAreaLightsKey);
static_assert(kInitLists + 5 * kStep < class_fn::kCourseOnLoaded && kOnLoadedMark < class_fn::kLightsLoad);
static_assert(kConstructLists + 5 * kStep < class_fn::kCourseLoad && kLoadRequest + kStep < fn::kNewPoolObject);
static_assert(kUnloadDelete < 0x82148058u && kLoadModelsInsert < class_fn::kSetUpPlacements);
}  // namespace course_sites

}  // namespace course_scenery

// ---------------------------------------------------------------------------
// The per-frame update (Scenery::Update, AddAreas, AddAreaModels): the pass
// links of the title's data, the area table's areas and objects, the
// scenery entry as the update fills it, the title's distance words, frames
// and the return addresses of the calls.
namespace course_scenery {

namespace update {
// The pass links (title data): 14 records of 16 bytes.
inline constexpr uint32_t kPassLinks = 0x82602F80u;
inline constexpr uint32_t kPassLinkCount = 14;
inline constexpr uint32_t kPassLinkSize = 16;
inline constexpr uint32_t kLinkView = 0;   // u32 index into the viewport table
inline constexpr uint32_t kLinkEntry = 4;  // u32 the viewport entry the pass is taken from
inline constexpr uint32_t kLinkPass = 8;   // u32 the camera pass (0x826BAC00 + 592 n)
inline constexpr uint32_t kLinkBit = 12;   // u32 the pass's flag bit
constexpr uint32_t PassLink(uint32_t n) { return kPassLinks + kPassLinkSize * n; }
static_assert(PassLink(kPassLinkCount) == 0x82603060u);  // the scenery view table follows

// The camera passes and the viewport words the update reads.
inline constexpr uint32_t kPasses = 0x826BAC00u;
inline constexpr uint32_t kPassSize = 592;
inline constexpr uint32_t kPassEnabled = 588;      // u32 non-zero while enabled
inline constexpr uint32_t kViewportTable = 0x826C2CE8u;  // u32 the table of viewport addresses
inline constexpr uint32_t kViewDistance = 72;      // f32 entry 0's view distance
inline constexpr uint32_t kCameraX = 1600;         // f32
inline constexpr uint32_t kCameraZ = 1608;         // f32

// An area of the course area model's area table (+1056, a packed table).
inline constexpr uint32_t kAreaObjectCount = 0;  // u32
inline constexpr uint32_t kCorners = 32;         // four points of four f32
inline constexpr uint32_t kCornerSize = 16;
inline constexpr uint32_t kCornersSize = 64;
inline constexpr uint32_t kCornerX = 0, kCornerZ = 8;
inline constexpr uint32_t kLowCorner = 0, kHighCorner = 2;  // lowest x and z, highest x and z
inline constexpr uint32_t kAreaObjects = 96;     // the objects, 96 bytes each
inline constexpr uint32_t kObjectSize = 96;
inline constexpr uint32_t kObjectId = 0;         // u32 the object id (the key's low half)
static_assert(kCorners + kCornersSize == kAreaObjects && kObjectId + kCorners + kCornersSize <= kObjectSize);

// The title's words the distances are measured with.
inline constexpr uint32_t kFarWord = 0x82002A90u;        // before any corner is measured
inline constexpr uint32_t kInsideWord = 0x82000A34u;     // the camera inside the rectangle
inline constexpr uint32_t kProbeWord = 0x82001BE4u;      // times the view distance: the probe half-size
inline constexpr uint32_t kAreaReachWord = 0x82002A20u;  // added to the view distance for areas
inline constexpr uint32_t kModelReachWord = 0x8200257Cu; // added to the view distance for objects

// The scenery entry as the update writes it (other words keep what
// Scenery::CreateEntries stored).
inline constexpr uint32_t kEntryFlags = 0;       // u32 the area item's flags
inline constexpr uint32_t kEntryModelCount = 4;  // u32 model objects that follow
inline constexpr uint32_t kEntryLights = 12;     // u32 the area's AreaLights object
inline constexpr uint32_t kEntryModels = 16;     // 64 u32 AreaModel objects, nearest first
inline constexpr uint32_t kEntryModelSlots = 64;
static_assert(kEntryModels + 4 * kEntryModelSlots == entry::kSize);

// Frames: saved general registers from r31 down, saved floating-point
// registers from f31 down below them, and the frame size. AddAreas copies
// an area's corners to its frame at +80.
inline constexpr uint32_t kUpdateFrame = 160;
inline constexpr unsigned kUpdateSaved = 8;    // r24 .. r31
inline constexpr unsigned kUpdateSavedF = 1;   // f31 the cut-off distance
inline constexpr uint32_t kAreasFrame = 240;
inline constexpr unsigned kAreasSaved = 7;     // r25 .. r31
inline constexpr unsigned kAreasSavedF = 4;    // f28 .. f31
inline constexpr uint32_t kCornerCopy = 80;    // the area's 64 corner bytes
inline constexpr uint32_t kModelsFrame = 192;
inline constexpr unsigned kModelsSaved = 9;    // r23 .. r31
inline constexpr unsigned kModelsSavedF = 3;   // f29 .. f31
static_assert(kCornerCopy + kCornersSize + 8 * (kAreasSaved + kAreasSavedF) + 8 <= kAreasFrame);
static_assert(80 + 8 * (kUpdateSaved + kUpdateSavedF) + 8 <= kUpdateFrame);
static_assert(80 + 8 * (kModelsSaved + kModelsSavedF) + 8 <= kModelsFrame);
}  // namespace update

namespace update_fn {
inline constexpr uint32_t kAddAreas = 0x820F3098u;
inline constexpr uint32_t kAddAreaModels = 0x820F32D0u;
inline constexpr uint32_t kDrawView = 0x820F34C8u;  // the function after AddAreaModels
inline constexpr uint32_t kUpdate = 0x820F4558u;
inline constexpr uint32_t kUpdateEnd = 0x820F4888u;  // the function after it
inline constexpr uint32_t kFromViewport = 0x820AA4A8u;
}  // namespace update_fn

// Return addresses of the update's calls (inside each caller's range).
namespace update_sites {
// Scenery::AddAreas
inline constexpr uint32_t kAreasEntry = 0x820F3110u;
inline constexpr uint32_t kAreasCorners = 0x820F3124u;
inline constexpr uint32_t kAreasAdd = 0x820F32A4u;
// Scenery::AddAreaModels
inline constexpr uint32_t kModelsEntry = 0x820F3344u;
inline constexpr uint32_t kModelsAdd = 0x820F349Cu;
// Scenery::Update
inline constexpr uint32_t kFromViewport = 0x820F45A4u;
inline constexpr uint32_t kClearAreas = 0x820F45C4u;
inline constexpr uint32_t kClearObjects = 0x820F45D0u;
inline constexpr uint32_t kAddAreas = 0x820F4608u;
inline constexpr uint32_t kSortAreas = 0x820F4638u;
inline constexpr uint32_t kAddAreaModels = 0x820F4678u;
inline constexpr uint32_t kSortObjects = 0x820F46A8u;
inline constexpr uint32_t kLimitLargeModels = 0x820F46B0u;
inline constexpr uint32_t kBindResidentAreas = 0x820F46E4u;
inline constexpr uint32_t kBindResidentObjects = 0x820F46F0u;
inline constexpr uint32_t kBindStreamedAreas = 0x820F4704u;
inline constexpr uint32_t kBindStreamedObjects = 0x820F4710u;
inline constexpr uint32_t kAreaLoaded = 0x820F4748u;
inline constexpr uint32_t kObjectLoaded = 0x820F47C0u;
inline constexpr uint32_t kObjectVisible = 0x820F47D4u;
inline constexpr uint32_t kLightsVisible = 0x820F4818u;
inline constexpr uint32_t kReleaseAreas = 0x820F4860u;
inline constexpr uint32_t kReleaseObjects = 0x820F486Cu;
static_assert(update_fn::kAddAreas < kAreasEntry && kAreasAdd < update_fn::kAddAreaModels);
static_assert(update_fn::kAddAreaModels < kModelsEntry && kModelsAdd < update_fn::kDrawView);
static_assert(update_fn::kUpdate < kFromViewport && kReleaseObjects < update_fn::kUpdateEnd);
}  // namespace update_sites

}  // namespace course_scenery
