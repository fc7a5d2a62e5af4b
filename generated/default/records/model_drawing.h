// What the engine model's part drawing writes and reads: the command slots of
// a part's sequences and their constant descriptors, the queue items handed
// to the draw queue, the render and sampler state numbers it passes, and
// the lighting block's layout. The model record, its part records and mesh
// entries, and the title's words the draw reads are in model.h.
#pragma once

#include <cstdint>

namespace model_drawing {

// Command ids of the part sequences.
inline constexpr uint32_t kRenderStates = 1;
inline constexpr uint32_t kSamplerStates = 2;
inline constexpr uint32_t kBlendControl = 3;
inline constexpr uint32_t kTextures = 4;
inline constexpr uint32_t kShaderConstants = 7;
inline constexpr uint32_t kVertexShader = 8;
inline constexpr uint32_t kPixelShader = 9;
inline constexpr uint32_t kVertexDeclaration = 10;
inline constexpr uint32_t kStreamSources = 11;
inline constexpr uint32_t kIndices = 12;
inline constexpr uint32_t kIndexedDraw = 18;
inline constexpr uint32_t kBlendWait = 22;
inline constexpr uint32_t kEnd = 36;

// A slot: {id, count, third word, not written}; an item's words alike.
inline constexpr uint32_t kSlotSize = 16;
inline constexpr uint32_t kId = 0;
inline constexpr uint32_t kCount = 4;
inline constexpr uint32_t kThird = 8;
inline constexpr uint32_t kItem0 = 0;
inline constexpr uint32_t kItem1 = 4;
inline constexpr uint32_t kItem2 = 8;
inline constexpr uint32_t kItem3 = 12;
// The indexed draw's item: {primitive type, u16 0, u16 0, primitive count}.
inline constexpr uint32_t kDrawFirstHalf = 4;
inline constexpr uint32_t kDrawSecondHalf = 6;

// Command 7's descriptors: shader kind, 1, first register, register count.
inline constexpr uint32_t kObjectBlock = 0x00010009u;    // vertex c0 to c8
inline constexpr uint32_t kLightingBlock = 0x0101003Fu;  // pixel c0 to c62
inline constexpr uint32_t kEntryVertex = 0x00010905u;    // vertex c9 to c13
inline constexpr uint32_t kEntryPixel = 0x01013F05u;     // pixel c63 to c67
inline constexpr uint32_t kRangeRegister = 0x00015601u;  // vertex c86
inline constexpr uint32_t kPixelVector = 0x01014C01u;    // pixel c76
inline constexpr uint32_t kSimpleVector = 0x01012B01u;   // pixel c43
inline constexpr uint32_t kObjectRegisters = 9;
inline constexpr uint32_t kLightingRegisters = 63;
inline constexpr uint32_t kEntryRegisters = 5;

// The object block's registers from its command slot: c0 to c3 the product,
// c4 to c7 the copy, c8 the vector; the sort value is c3's third float.
inline constexpr uint32_t kProductAt = 16;
inline constexpr uint32_t kCopyAt = 80;
inline constexpr uint32_t kObjectVectorAt = 144;
inline constexpr uint32_t kSortValueAt = 72;
// The lighting block's: c0 to c3 the matrix, c4 the vector, c5 on the
// lighting state, c40 on the second block.
inline constexpr uint32_t kLightingMatrixAt = 16;
inline constexpr uint32_t kLightingVectorAt = 80;
inline constexpr uint32_t kFillAt = 96;
inline constexpr uint32_t kSecondBlockAt = 16 + 16 * 40;

// Queue items (16 bytes each, in slots of a chunk of their own).
inline constexpr uint32_t kItemKind = 2;      // u16
inline constexpr uint32_t kItemSequence = 4;  // the first slot of a recorded sequence
inline constexpr uint16_t kStateSequence = 3;
inline constexpr uint16_t kDrawSequence = 4;  // always the last item
inline constexpr uint32_t kFullItems = 3;     // per block of the full draw
inline constexpr uint32_t kSimpleItems = 2;

// The render states and sampler states the draw sets (numbers of the device).
inline constexpr uint32_t kStateMarked = 96;
inline constexpr uint32_t kStateValue = 100;
inline constexpr uint32_t kStateEntry = 56;
inline constexpr uint32_t kMarkedValue = 64;
inline constexpr uint32_t kSamplerState0 = 0;
inline constexpr uint32_t kSamplerState4 = 4;
inline constexpr uint32_t kSamplerState28 = 28;
inline constexpr uint32_t kSamplers = 4;
inline constexpr uint32_t kSpecialSampler = 6;
// A mesh entry's flag bits (+104) that ask for the special texture.
inline constexpr uint32_t kSpecialBit1 = 0x2u;  // through the package list's slot 6
inline constexpr uint32_t kSpecialBit2 = 0x4u;  // through its ResourceAt

// Stream layout codes the stream sources look at.
inline constexpr uint32_t kTwoStreamsCode9 = 9;
inline constexpr uint32_t kTwoStreamsCode10 = 10;
inline constexpr uint32_t kNoThirdStreamCode = 6;  // of stream 2
inline constexpr uint32_t kSimpleKind11 = 11;      // of stream 1: the other declaration

// A float4 track slot (16 bytes): x, y, then the third float the scalar.
inline constexpr uint32_t kFloat4SlotShift = 4;
inline constexpr uint32_t kFloat4Scalar = 8;

// The hook's block on the drawing frame: +0 the blend mode, +16 the four
// scalars of pixel c67.
inline constexpr uint32_t kHookBlendMode = 0;
inline constexpr uint32_t kHookScalars = 16;
inline constexpr uint32_t kHookBlockSize = 32;

// The draw queue's fifth virtual operation: (items, bucket word, f1 sort value).
inline constexpr uint32_t kQueueAddSlot = 4;
inline constexpr uint32_t kCurrentList = 0x8296B918u;

// Lighting::FillBlock's registers from pixel c5, by the lighting state it
// reads (model.h's kLight* words): vectors normalised, blocks copied.
namespace lighting {
inline constexpr uint32_t kDirectionCount = 3;         // c5 to c7
inline constexpr uint32_t kFirstCopyVectors = 16;      // c8 to c23
inline constexpr uint32_t kSecondDirectionCount = 8;   // c24 to c31
inline constexpr uint32_t kSecondCopyVectors = 8;      // c32 to c39
inline constexpr uint32_t kRegisters = 35;
static_assert(kDirectionCount + kFirstCopyVectors + kSecondDirectionCount + kSecondCopyVectors == kRegisters);
}  // namespace lighting

// The multiply inside Model::RecordTransforms returns here; the frame
// pacing pairs the object products by it.
inline constexpr uint32_t kObjectProductReturn = 0x82595438u;

}  // namespace model_drawing
