// Vertex skinning and morphing: the layout codes of a part's two source
// streams, the skinning and morph jobs the blend routines read, and the
// queues' and the blend wait's slots and words. The part, its source blocks
// and weight table and the title's words are the model's (records/model.h).
#pragma once

#include <cstdint>

namespace skinning {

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

inline constexpr uint32_t kBoneShift = 6;  // 64-byte palette matrices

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

// The game core's job queues (the words model::kSkinQueue and kMorphQueue):
// an object whose second virtual operation takes r4 = the job and answers
// its wait handle, 0 when the work is done at once.
inline constexpr uint32_t kQueueSubmitSlot = 1;

// The blend wait: recorded on the current list (model::kCurrentList), its
// item queued through the draw queue's fifth virtual operation
// (model::kDrawQueue) with the bucket word model::kBucketBlendWait and the
// sort value K34.
inline constexpr uint32_t kDrawQueueAddSlot = 4;
inline constexpr uint32_t kWaitCommand = 22;
inline constexpr uint32_t kWaitItemFlag = 1;
inline constexpr uint16_t kWaitNodeKind = 4;  // the sequence at the link, the walk ends

}  // namespace skinning
