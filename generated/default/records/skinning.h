// Vertex skinning and morphing: the vertex data blocks of a part's two
// source streams, the weight table, the skinning and morph jobs the blend
// routines read, the part words skinning writes, and the title's words and
// queues the recorders reach.
#pragma once

#include <cstdint>

namespace skinning {

// The model's part records and the part's words skinning reads and writes.
inline constexpr uint32_t kModelParts = 40;    // MeshPart array
inline constexpr uint32_t kPartSize = 544;
inline constexpr uint32_t kPartBlock1 = 400;   // source block of stream 1
inline constexpr uint32_t kPartBlock2 = 404;   // source block of stream 2
inline constexpr uint32_t kPartWeights = 408;  // weight table
inline constexpr uint32_t kPartHeader1 = 412;  // per-frame buffer header used in place of stream 1
inline constexpr uint32_t kPartData1 = 416;    // its data
inline constexpr uint32_t kPartHeader2 = 420;
inline constexpr uint32_t kPartData2 = 424;
inline constexpr uint32_t kPartKind = 428;     // 1: computed each frame
inline constexpr uint32_t kComputedKind = 1;

// A vertex data block: the count, the stream's layout code, the computed
// stream's byte size, then the vertices.
inline constexpr uint32_t kBlockCount = 0;
inline constexpr uint32_t kBlockCode = 4;
inline constexpr uint32_t kBlockSize = 12;
inline constexpr uint32_t kBlockData = 16;

// Layout codes. Stream 1: 5 a point, 9 a point and a direction, 10 a point
// and two directions. Stream 2 (with 5 only): 6 nothing, 7 a direction, 8
// two directions.
inline constexpr uint32_t kCodePoint = 5;
inline constexpr uint32_t kCodeNoStream2 = 6;
inline constexpr uint32_t kCodeOneDirection = 7;
inline constexpr uint32_t kCodeTwoDirections = 8;
inline constexpr uint32_t kCodePointDirection = 9;
inline constexpr uint32_t kCodePointTwoDirections = 10;
inline constexpr uint32_t kVectorSize = 16;

// The weight table.
inline constexpr uint32_t kWeightsCount = 0;     // V
inline constexpr uint32_t kWeightsCounts = 8;    // V u32 influence counts
inline constexpr uint32_t kWeightsRecords = 12;  // four floats per influence
inline constexpr uint32_t kWeightsBones = 16;    // u32 bone index per influence
inline constexpr uint32_t kWeightsHandle = 20;   // wait handle, 0 when done at once
inline constexpr uint32_t kBoneShift = 6;        // 64-byte palette matrices

// SkinJob: built on the stack for each skinning run.
namespace skin_job {
inline constexpr uint32_t kCounts = 0;
inline constexpr uint32_t kRecords = 4;
inline constexpr uint32_t kBones = 8;
inline constexpr uint32_t kSource1 = 12;
inline constexpr uint32_t kDestination1 = 16;
inline constexpr uint32_t kSource2 = 20;
inline constexpr uint32_t kDestination2 = 24;  // 0 when none
inline constexpr uint32_t kPalette = 28;
inline constexpr uint32_t kSecond = 32;  // not read by the blend routines
inline constexpr uint32_t kVertices = 36;
inline constexpr uint32_t kCode1 = 40;
inline constexpr uint32_t kCode2 = 44;
inline constexpr uint32_t kSize = 48;
}  // namespace skin_job

// MorphJob: filled by Model::PrepareSkinJob into the caller's record.
namespace morph_job {
inline constexpr uint32_t kBase1 = 0;
inline constexpr uint32_t kBase2 = 4;
inline constexpr uint32_t kDestination1 = 8;
inline constexpr uint32_t kDestination2 = 12;
inline constexpr uint32_t kTargets1 = 16;  // 7 words
inline constexpr uint32_t kTargets2 = 48;  // 7 words
inline constexpr uint32_t kWeights = 80;   // 7 floats
inline constexpr uint32_t kTargetCount = 112;
inline constexpr uint32_t kVertices = 116;
inline constexpr uint32_t kCode = 120;  // the base's stream-2 code: 6, 7 or 8
inline constexpr uint32_t kSize = 124;
inline constexpr uint32_t kMostTargets = 7;
}  // namespace morph_job

// The title's words.
inline constexpr uint32_t kSkinBase = 0x8206BF80u;      // vec4 K every skinned vector starts from
inline constexpr uint32_t kMorphFourthLane = 0x82000A34u;  // the morph weight's fourth lane, K34
inline constexpr uint32_t kCountFormat = 0x8206CD20u;   // a target's vertex count differs
inline constexpr uint32_t kLayoutFormat = 0x8206CD4Cu;  // a target's stream-2 layout differs

// The game core's job queues (an object whose second virtual operation takes
// r4 = the job and answers its wait handle), 0 when the work is done at once.
inline constexpr uint32_t kSkinQueue = 0x8296B910u;
inline constexpr uint32_t kMorphQueue = 0x8296B914u;
inline constexpr uint32_t kQueueSubmitSlot = 1;

// The blend wait: recorded on the current list, queued on the draw queue
// (fifth virtual operation) with this bucket word and the sort value K34.
inline constexpr uint32_t kCurrentList = 0x8296B918u;
inline constexpr uint32_t kDrawQueue = 0x8296B91Cu;
inline constexpr uint32_t kDrawQueueAddSlot = 4;
inline constexpr uint32_t kWaitBucket = 0x8296B904u;
inline constexpr uint32_t kWaitCommand = 22;
inline constexpr uint32_t kWaitItemFlag = 1;
inline constexpr uint16_t kWaitNodeKind = 4;  // the sequence at the link, the walk ends

// The guest functions.
inline constexpr uint32_t kBlendVertices = 0x8258BCD8u;
inline constexpr uint32_t kBlendJobVertices = 0x8258BD28u;

}  // namespace skinning
