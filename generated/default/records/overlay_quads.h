// The screen fades' guest records: the fade table of two slots, the title
// data the fades read, and the coloured screen quad handed to the quad
// recorder.
#pragma once

#include <cstdint>

namespace overlay_quads {

// The fade table: sixteen i32 words from 0x826A50AC, two slots each.
inline constexpr uint32_t kTable = 0x826A50ACu;
inline constexpr uint32_t kRiseLength = 0x826A50ACu;   // + 4 x slot
inline constexpr uint32_t kFallLength = 0x826A50B4u;   // + 4 x slot
inline constexpr uint32_t kColour = 0x826A50BCu;       // + 12 x slot: red, green, blue words
inline constexpr uint32_t kAlpha = 0x826A50D4u;        // + 4 x slot, 0 to 255
inline constexpr uint32_t kFallCounter = 0x826A50DCu;  // + 4 x slot
inline constexpr uint32_t kRiseCounter = 0x826A50E4u;  // + 4 x slot
inline constexpr uint32_t kTableWords = 16;
inline constexpr uint32_t kTableSize = 4 * kTableWords;
static_assert(kRiseCounter + 8 == kTable + kTableSize);
inline constexpr uint32_t kSlots = 2;
inline constexpr uint32_t kSlotStride = 4;
inline constexpr uint32_t kColourStride = 12;
inline constexpr int32_t kOpaque = 255;

// Title data: the bucket of each slot (two u32), the two sort depths and the
// alpha scale (f32 each).
inline constexpr uint32_t kBucketTable = 0x82001BF4u;
inline constexpr uint32_t kScissorDepth = 0x82001C00u;
inline constexpr uint32_t kStatesDepth = 0x82001BFCu;
inline constexpr uint32_t kAlphaScale = 0x82000C44u;

// The coloured screen quad (a primitive batch of the screen-quad form).
inline constexpr uint32_t kBatchMatrix = 0;  // 4 x 4 f32, identity
inline constexpr uint32_t kBatchKind = 64;   // 0: filled
inline constexpr uint32_t kBatchWord68 = 68;
inline constexpr uint32_t kBatchWord72 = 72;
inline constexpr uint32_t kBatchX = 80;
inline constexpr uint32_t kBatchY = 84;
inline constexpr uint32_t kBatchWidth = 88;
inline constexpr uint32_t kBatchHeight = 92;
inline constexpr uint32_t kBatchRed = 96;
inline constexpr uint32_t kBatchGreen = 100;
inline constexpr uint32_t kBatchBlue = 104;
inline constexpr uint32_t kBatchAlpha = 108;
inline constexpr uint32_t kBatchSize = 112;
static_assert(kBatchAlpha + 4 == kBatchSize);
inline constexpr uint32_t kScreenWidth = 1280;
inline constexpr uint32_t kScreenHeight = 720;
// The recorder's second argument, which it does not read.
inline constexpr uint32_t kRecordUnread = 0x826BAC00u;

// Where the quad recorder and the render owner are.
inline constexpr uint32_t kPrimitiveQuadsRecord = 0x8217C348u;
inline constexpr uint32_t kRenderOwner = 0x826BABA0u;
inline constexpr uint32_t kOwnerSlotQueue = 8;    // the owner's RenderQueue
inline constexpr uint32_t kQueueSlotList = 1;     // RenderQueue::CurrentList
inline constexpr uint32_t kQueueSlotBuckets = 2;  // RenderQueue::Buckets
inline constexpr uint32_t kBucketsSlotAdd = 4;    // RenderBuckets::Add

// The two state chunks: the full-screen scissor, and render state 200 = 0.
inline constexpr uint32_t kScissorCommand = 31;
inline constexpr uint32_t kRenderStatesCommand = 1;
inline constexpr uint32_t kEndCommand = 36;
inline constexpr uint16_t kInlineLastKind = 5;
inline constexpr uint32_t kFadeState = 200;

}  // namespace overlay_quads
