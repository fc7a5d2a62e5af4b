// Per-frame memory, the vertex-declaration tables, the shader tables and the
// constant vectors the render set-up writes: their guest words and the title
// image's tables and constants they are filled from.
#pragma once

#include <array>
#include <cstdint>

namespace frame_memory {

// Frame memory: two halves, each with a vertex data area and an area of
// 64-byte blocks; word [f] of a pair at pair + 4f.
inline constexpr uint32_t kFrameIndex = 0x8296B780u;
inline constexpr uint32_t kBlocksUsed = 0x8296B784u;
inline constexpr uint32_t kBlockArea = 0x8296B78Cu;
inline constexpr uint32_t kBlockCapacity = 0x8296B794u;
inline constexpr uint32_t kHeadersUsed = 0x8296B798u;
inline constexpr uint32_t kVertexBytesUsed = 0x8296B7A0u;
inline constexpr uint32_t kVertexArea = 0x8296B7A8u;
inline constexpr uint32_t kVertexCapacity = 0x8296B7B0u;
inline constexpr uint32_t kHeaderTable = 0x82957780u;  // 2 x 1,280 vertex-buffer headers
inline constexpr uint32_t kHeadersPerHalf = 1280;
inline constexpr uint32_t kHeaderSize = 32;
inline constexpr uint32_t kBlockSize = 64;
inline constexpr uint32_t kVertexAlignment = 128;
inline constexpr uint32_t kBlockLock = 0x8296B930u;  // CriticalSection
static_assert(kHeaderTable + 2 * kHeadersPerHalf * kHeaderSize == 0x8296B780u);

inline constexpr uint32_t HeaderAt(uint32_t half, uint32_t n) {
    return kHeaderTable + (half * kHeadersPerHalf + n) * kHeaderSize;
}

// What the render queue asks for.
inline constexpr uint32_t kQueueVertexBytes = 0x200000u;
inline constexpr uint32_t kQueueBlocks = 0x4000u;

// The diagnostics' format strings in the title's image.
inline constexpr uint32_t kVerticesFullFormat = 0x8206BFDCu;
inline constexpr uint32_t kHeadersFullFormat = 0x8206BFD0u;
inline constexpr uint32_t kBlocksFullFormat = 0x8206BFBCu;
inline constexpr uint32_t kLookupFormat = 0x8206BF90u;

// The guest functions frame memory calls.
inline constexpr uint32_t kSetUpVertexBuffer = 0x8235A688u;  // (length, usage, pool, offset, header)
inline constexpr uint32_t kOffsetBase = 0x8235A9F8u;         // (header, base address)
inline constexpr uint32_t kCreateVertexDeclaration = 0x822A8980u;
inline constexpr uint32_t kRenderBucketsAdd = 0x8258EDC8u;  // (buckets, node, bucket, f1 depth)

// Shader tables.
inline constexpr uint32_t kFirstShaderTable = 0x8296B7B4u;
inline constexpr uint32_t kSecondShaderTable = 0x8296B7B8u;

// Vertex declarations: eleven tables of seven, in the order they are filled.
inline constexpr uint32_t kEntriesPerTable = 7;
inline constexpr uint32_t kDeclarationTables = 11;
struct DeclarationTable {
    uint32_t table;   // filled by the set-up
    uint32_t source;  // seven element-array addresses in the title's image
};
inline constexpr std::array<DeclarationTable, kDeclarationTables> kTables = {{
    {0x8296B8D4u, 0x8265EACCu},  // kind 5, low index, variant 0
    {0x8296B8B8u, 0x8265EAE8u},  // kind 5, low index, variant 1
    {0x8296B89Cu, 0x8265EB04u},  // kind 5, low index, variant 2
    {0x8296B880u, 0x8265EB20u},  // kind 5, high index, variant 0
    {0x8296B864u, 0x8265EB3Cu},  // kind 5, high index, variant 1
    {0x8296B848u, 0x8265EB58u},  // kind 5, high index, variant 2
    {0x8296B82Cu, 0x8265EB74u},  // kind 11, variant 0
    {0x8296B810u, 0x8265EB90u},  // kind 11, variant 1
    {0x8296B7F4u, 0x8265EBACu},  // kind 11, variant 2
    {0x8296B7D8u, 0x8265EBC8u},  // kind 9
    {0x8296B7BCu, 0x8265EBE4u},  // kind 10
}};
inline constexpr uint32_t kLowIndexTables = 0;   // kTables[0..2]
inline constexpr uint32_t kHighIndexTables = 3;  // kTables[3..5]
inline constexpr uint32_t kKind11Tables = 6;     // kTables[6..8]
inline constexpr uint32_t kKind9Table = 9;
inline constexpr uint32_t kKind10Table = 10;
inline constexpr uint32_t kHighestLowIndex = 4;
inline constexpr uint32_t kEntrySelector = 0x8265EC00u;          // per caller index: 0 to 6
inline constexpr uint32_t kVariantSelector = 0x8265EC48u;        // per caller variant: 0 to 2
inline constexpr uint32_t kFallbackDeclaration = 0x8296B8B8u;    // kind 5, low, variant 1, entry 0
inline constexpr uint32_t kPartDeclaration = 0x8296B8CCu;        // the same table's entry 5
inline constexpr uint32_t kPartDeclarationKind11 = 0x8296B8D0u;  // and entry 6

// The title's float constants the set-up reads (c0 to c9).
inline constexpr std::array<uint32_t, 10> kConstants = {0x82000A34u, 0x82000A30u, 0x82001BE4u, 0x82001FD8u,
                                                        0x8200277Cu, 0x82001FBCu, 0x82001BE0u, 0x82001FCCu,
                                                        0x82002814u, 0x82002CC4u};
inline constexpr uint32_t kOneWord = 0x3F800000u;  // 1.0f

// The constant vectors.
inline constexpr uint32_t kIdentity = 0x8265ECA0u;
inline constexpr uint32_t kVectorZeroW1 = 0x8265ECE0u;
inline constexpr uint32_t kVectorOnes = 0x8265ECF0u;
inline constexpr uint32_t kVectorZeros = 0x8265ED00u;
inline constexpr uint32_t kVectorLate = 0x8265ED20u;
inline constexpr uint32_t kVectorLast = 0x8265ED30u;
inline constexpr uint32_t kModelConstants = 0x8296B950u;
inline constexpr uint32_t kModelConstantsEnd = 0x8296BCE0u;
inline constexpr uint32_t kCopiedFirstBlock = 0x8296B980u;   // 24 words
inline constexpr uint32_t kCopiedSecondBlock = 0x8296BAE0u;  // 64 words
inline constexpr uint32_t kCopiedWords = 92;
inline constexpr uint32_t kSetUpDone = 0x8296B900u;
inline constexpr uint32_t kSetUpCleared = 0x8296B90Cu;

// The render queue's published list and buckets.
inline constexpr uint32_t kPublishedList = 0x8296B918u;
inline constexpr uint32_t kPublishedBuckets = 0x8296B91Cu;

// The default state node: render states 0x148 = 1 and 0x14C = 0xFFFF.
inline constexpr uint32_t kDefaultStatesSlots = 5;

}  // namespace frame_memory
