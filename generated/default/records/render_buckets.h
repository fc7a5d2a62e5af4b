// The draw queue's guest records: the RenderBuckets (four words), its replay
// block, and the BucketQueue with its entries and buckets.
#pragma once

#include <cstdint>

namespace render_buckets {

// RenderBuckets (16 bytes).
inline constexpr uint32_t kBucketsClass = 0x8206CB8Cu;
inline constexpr uint32_t kBucketsVtable = 0;
inline constexpr uint32_t kBucketsBlock = 4;
inline constexpr uint32_t kBucketsQueueA = 8;
inline constexpr uint32_t kBucketsQueueB = 12;
inline constexpr uint32_t kBucketsSize = 16;
static_assert(kBucketsQueueB + 4 == kBucketsSize);

// Virtual slots of the RenderBuckets (slot n at table + 4n).
inline constexpr uint32_t kSlotBeginRecording = 2;
inline constexpr uint32_t kSlotAdd = 4;
inline constexpr uint32_t kSlotCaptureTargets = 5;
inline constexpr uint32_t kSlotSwapQueues = 6;
inline constexpr uint32_t kSlotRecordingQueue = 7;
inline constexpr uint32_t kSlotReplayQueue = 8;

// Replay block (88 bytes).
inline constexpr uint32_t kBlockHead = 0;  // 0 from the constructor; not read here
inline constexpr uint32_t kBlockDrawer = 4;
inline constexpr uint32_t kBlockDrawRecord = 12;
inline constexpr uint32_t kBlockVertexAddress = 24;
inline constexpr uint32_t kBlockVertexCount = 28;
inline constexpr uint32_t kBlockIndexAddress = 32;
inline constexpr uint32_t kBlockIndexCount = 36;
inline constexpr uint32_t kBlockReplayWord = 44;
inline constexpr uint32_t kBlockTargets = 48;  // 4 render targets, then depth-stencil
inline constexpr uint32_t kBlockDepthStencil = 64;
inline constexpr uint32_t kCapturedSurfaces = 5;
inline constexpr uint32_t kBlockKept = 68;  // a VectorBody
inline constexpr uint32_t kBlockCounter = 84;
inline constexpr uint32_t kBlockSize = 88;
static_assert(kBlockCounter + 4 == kBlockSize);

// VectorBody (16 bytes): a pointer vector's body, its allocator word, then
// first, last and end (the engine's 20-byte PtrVector keeps one after its
// class table word, engine_lists.h).
inline constexpr uint32_t kBodyFirst = 4;
inline constexpr uint32_t kBodyLast = 8;
inline constexpr uint32_t kBodyEnd = 12;

// BucketQueue (36 bytes).
inline constexpr uint32_t kQueueClass = 0x8206CB88u;
inline constexpr uint32_t kQueueVtable = 0;
inline constexpr uint32_t kQueueWalkDone = 4;  // u8
inline constexpr uint32_t kQueueCapacity = 8;
inline constexpr uint32_t kQueueBucketCount = 12;
inline constexpr uint32_t kQueueUsed = 16;
inline constexpr uint32_t kQueuePool = 20;
inline constexpr uint32_t kQueueBuckets = 24;
inline constexpr uint32_t kQueueWalkCount = 28;
inline constexpr uint32_t kQueueWalkEntry = 32;
inline constexpr uint32_t kQueueSize = 36;
static_assert(kQueueWalkEntry + 4 == kQueueSize);

// Entry (20 bytes): next, then the triple {node, depth, number}.
inline constexpr uint32_t kEntryNext = 0;
inline constexpr uint32_t kEntryNode = 4;
inline constexpr uint32_t kEntryDepth = 8;
inline constexpr uint32_t kEntryNumber = 12;
inline constexpr uint32_t kEntrySize = 20;
// The triple, from the entry's +4.
inline constexpr uint32_t kTripleDepth = 4;
inline constexpr uint32_t kTripleNumber = 8;

// Bucket (16 bytes).
inline constexpr uint32_t kBucketFirst = 0;
inline constexpr uint32_t kBucketLast = 4;
inline constexpr uint32_t kBucketNext = 8;
inline constexpr uint32_t kBucketEntries = 12;
inline constexpr uint32_t kBucketSize = 16;

// Image constants and words.
inline constexpr uint32_t kSmallestDepth = 0x82001C00u;   // f32
inline constexpr uint32_t kLargestDepth = 0x82002414u;    // f32
inline constexpr uint32_t kCounterStep = 0x82001BBCu;     // f32
inline constexpr uint32_t kCounterStart = 0x82000A34u;    // f32
inline constexpr uint32_t kLargestBucket = 2056;          // larger ones are reported
inline constexpr uint32_t kPublishedDevice = 0x8296BD90u;
inline constexpr uint32_t kPublishedDrawer = 0x82970BB8u;
inline constexpr uint32_t kPublishedDrawRecord = 0x82970BBCu;
inline constexpr uint32_t kPublishedTargets = 0x82970BC0u;
inline constexpr uint32_t kPublishedKept = 0x8296BD8Cu;
inline constexpr uint32_t kSortArray = 0x8296BD98u;
inline constexpr uint32_t kFrameParity = 0x82970BC4u;
inline constexpr uint32_t kReplayElements = 0x8206CBB4u;     // the replay's vertex elements
inline constexpr uint32_t kReplayDeclaration = 0x82970BC8u;  // the declaration made from them
inline constexpr uint32_t kReplayDeclarationMade = 0x82970BDCu;
// The format of Add's out-of-range diagnostic (node, bucket, depth). Its
// place in the image is this program's choice.
inline constexpr uint32_t kAddRangeFormat = 0x8206CB50u;

// What the constructor makes: two queues of 4,096 entries over 1,024 buckets.
inline constexpr uint32_t kQueueEntries = 4096;
inline constexpr uint32_t kQueueBucketsMade = 1024;
// Past these counts an array's byte size overflows 32 bits; the request
// becomes 0xFFFFFFFF, which operator new[] refuses.
inline constexpr uint32_t kMostEntries = 0x0CCCCCCCu;
inline constexpr uint32_t kMostBuckets = 0x0FFFFFFFu;
inline constexpr uint32_t kUnsatisfiable = 0xFFFFFFFFu;

// VectorBody: the most elements it may hold.
inline constexpr uint32_t kBodyMostElements = 0x3FFFFFFFu;

// Functions reached by address.
inline constexpr uint32_t kDepthKey = 0x820B6708u;
inline constexpr uint32_t kNumberKey = 0x8258E5C0u;
inline constexpr uint32_t kWalk = 0x8258EE98u;
inline constexpr uint32_t kGetRenderTarget = 0x822A3998u;
inline constexpr uint32_t kGetDepthStencil = 0x822A39E0u;
inline constexpr uint32_t kEnginePrint = 0x825A1318u;
inline constexpr uint32_t kCreateVertexDeclaration = 0x822A8980u;
inline constexpr uint32_t kOperatorNew = 0x825A6880u;
inline constexpr uint32_t kOperatorNewArray = 0x825A6940u;
inline constexpr uint32_t kOperatorDelete = 0x825A70E8u;
inline constexpr uint32_t kOperatorDeleteArray = 0x825A71C0u;

}  // namespace render_buckets
