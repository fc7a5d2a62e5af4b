// Translated functions: the engine's render set-up and teardown, the constant
// vectors model drawing copies into its shader constants, and the recording of
// the default state node.
#include <bit>

#include "command_list/checked_slots.h"
#include "command_list/render_commands.h"
#include "qel_pch.h"
#include "records/frame_memory.h"
#include "records/guest_call.h"

namespace fm = frame_memory;
namespace cl = command_list;

using game_core::Call;
using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::WholeSavedFrame;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kFrame = 128;

void SaveNonVolatile(PPCContext& ctx, uint8_t* base) { game_core::SaveGprs(ctx, base, 28, 16); }
void RestoreNonVolatile(PPCContext& ctx, uint8_t* base) { game_core::RestoreGprs(ctx, base, 28, 16); }

// The word of constant c<n> of the title's image.
uint32_t C(uint8_t* base, int n) { return PPC_LOAD_U32(fm::kConstants[n]); }

// One vector of four words at `at`.
void StoreVector(uint8_t* base, uint32_t at, uint32_t x, uint32_t y, uint32_t z, uint32_t w) {
    PPC_STORE_U32(at + 0, x);
    PPC_STORE_U32(at + 4, y);
    PPC_STORE_U32(at + 8, z);
    PPC_STORE_U32(at + 12, w);
}

// The three unit rows (1,0,0), (0,1,0), (0,0,1) with w = c1, from `at`.
void StoreUnitRows(uint8_t* base, uint32_t at) {
    const uint32_t c0 = C(base, 0), c1 = C(base, 1);
    StoreVector(base, at + 0, c1, c0, c0, c1);
    StoreVector(base, at + 16, c0, c1, c0, c1);
    StoreVector(base, at + 32, c0, c0, c1, c1);
}

void StoreRepeated(uint8_t* base, uint32_t at, uint32_t count, uint32_t xyz, uint32_t w) {
    for (uint32_t i = 0; i < count; ++i) StoreVector(base, at + 16 * i, xyz, xyz, xyz, w);
}

}  // namespace

// EngineRender::Init (0x82589E78): r3 not read, r4 = vertex bytes per half,
// r5 = 64-byte blocks per half. The constant vectors, the 77 vertex
// declarations, and both halves of frame memory, with this frame's half 0.
PPC_FUNC_IMPL(__imp__sub_82589E78) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r30 = Low(ctx.r4);
    ctx.r29 = Low(ctx.r5);
    // The identity matrix, then three vectors of c0 and c1.
    for (uint32_t row = 0; row < 4; ++row) {
        for (uint32_t column = 0; column < 4; ++column) {
            PPC_STORE_U32(fm::kIdentity + row * 16 + column * 4, row == column ? fm::kOneWord : 0u);
        }
    }
    ctx.r11 = C(base, 0);
    ctx.r10 = C(base, 1);
    StoreVector(base, fm::kVectorZeroW1, Low(ctx.r11), Low(ctx.r11), Low(ctx.r11), Low(ctx.r10));
    StoreVector(base, fm::kVectorOnes, Low(ctx.r10), Low(ctx.r10), Low(ctx.r10), Low(ctx.r10));
    StoreVector(base, fm::kVectorZeros, Low(ctx.r11), Low(ctx.r11), Low(ctx.r11), Low(ctx.r11));
    // The declarations: entry by entry, each entry through the eleven tables.
    for (ctx.r31 = 0; Low(ctx.r31) < fm::kEntriesPerTable; ctx.r31 = Low(ctx.r31 + 1)) {
        for (const fm::DeclarationTable& table : fm::kTables) {
            ctx.r3 = PPC_LOAD_U32(table.source + 4 * Low(ctx.r31));
            ctx.lr = 0x82589F20;
            PPC_CALL_UNBUILT(0x82589F1C, fm::kCreateVertexDeclaration);
            PPC_STORE_U32(table.table + 4 * Low(ctx.r31), Low(ctx.r3));
        }
    }
    // The model constants from 0x8296B950.
    const uint32_t c0 = C(base, 0), c1 = C(base, 1), c2 = C(base, 2), c3 = C(base, 3), c4 = C(base, 4), c5 = C(base, 5),
                   c6 = C(base, 6);
    StoreUnitRows(base, 0x8296B950u);
    StoreRepeated(base, 0x8296B980u, 6, c2, c1);
    StoreVector(base, 0x8296B9E0u, c3, c0, c0, c1);
    StoreVector(base, 0x8296B9F0u, c0, c0, c3, c1);
    StoreVector(base, 0x8296BA00u, c4, c0, c0, c1);
    StoreVector(base, 0x8296BA10u, c0, c0, c4, c1);
    StoreRepeated(base, 0x8296BA60u, 8, c5, c1);
    StoreRepeated(base, 0x8296BAE0u, 16, c2, c1);
    StoreUnitRows(base, 0x8296BBE0u);
    StoreVector(base, 0x8296BC10u, c0, c0, c6, c1);
    StoreRepeated(base, 0x8296BC60u, 8, c1, c1);
    // Frame memory: the vertex areas, read-write physical memory.
    PPC_STORE_U32(fm::kVertexCapacity, Low(ctx.r30));
    for (uint32_t half = 0; half < 2; ++half) {
        ctx.r3 = PPC_LOAD_U32(fm::kVertexCapacity);
        ctx.r4 = 0;
        ctx.r5 = 0xFFFFFFFFu;
        ctx.r6 = 4;
        ctx.r7 = 4;
        Call(ctx, base, &sub_8258E098, half == 0 ? 0x8258A0A4 : 0x8258A0C8);
        PPC_STORE_U32(fm::kVertexArea + 4 * half, Low(ctx.r3));
    }
    PPC_STORE_U32(fm::kBlockCapacity, Low(ctx.r29));
    ctx.r11 = 0;
    PPC_STORE_U32(fm::kHeadersUsed + 0, Low(ctx.r11));
    PPC_STORE_U32(fm::kHeadersUsed + 4, Low(ctx.r11));
    PPC_STORE_U32(fm::kVertexBytesUsed + 0, Low(ctx.r11));
    PPC_STORE_U32(fm::kVertexBytesUsed + 4, Low(ctx.r11));
    if (Low(ctx.r29) != 0) {
        for (uint32_t half = 0; half < 2; ++half) {
            ctx.r3 = Low(ctx.r29 << 6);
            Call(ctx, base, &sub_8258DFF0, half == 0 ? 0x8258A0FC : 0x8258A10C);
            PPC_STORE_U32(fm::kBlockArea + 4 * half, Low(ctx.r3));
        }
    }
    ctx.r11 = 0;
    PPC_STORE_U32(fm::kBlocksUsed + 0, Low(ctx.r11));
    PPC_STORE_U32(fm::kBlocksUsed + 4, Low(ctx.r11));
    // The last words: the late vector, frame index 0, the two flags and the last vector.
    StoreVector(base, fm::kVectorLate, C(base, 7), C(base, 8), C(base, 9), C(base, 1));
    PPC_STORE_U32(fm::kFrameIndex, 0);
    PPC_STORE_U32(fm::kSetUpCleared, 0);
    PPC_STORE_U32(fm::kSetUpDone, 1);
    StoreVector(base, fm::kVectorLast, C(base, 0), C(base, 0), C(base, 0), C(base, 2));
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// EngineRender::Shutdown (0x82589650): each frame memory area whose word is
// set goes back to the engine memory pool (released two passes later); the
// words stay as they are.
PPC_FUNC_IMPL(__imp__sub_82589650) {
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 96);
    constexpr uint32_t kAreas[4] = {fm::kVertexArea, fm::kVertexArea + 4, fm::kBlockArea, fm::kBlockArea + 4};
    constexpr uint32_t kReturns[4] = {0x82589674, 0x82589688, 0x8258969C, 0x825896B0};
    for (int i = 0; i < 4; ++i) {
        ctx.r3 = PPC_LOAD_U32(kAreas[i]);
        if (Low(ctx.r3) != 0) Call(ctx, base, &sub_8258E410, kReturns[i]);
    }
    PopWholeSaved(ctx, saved);
}

// EngineRender::CopyConstants (0x82589B58): r3 = destination. 92 words: the
// zero vector's x, y, z, the title's 1 (c1), 24 words from 0x8296B980 and 64
// from 0x8296BAE0.
PPC_FUNC_IMPL(__imp__sub_82589B58) {
    const uint32_t dst = Low(ctx.r3);
    for (uint32_t i = 0; i < 3; ++i) {
        ctx.r11 = PPC_LOAD_U32(fm::kVectorZeros + 4 * i);
        PPC_STORE_U32(dst + 4 * i, Low(ctx.r11));
    }
    ctx.r11 = PPC_LOAD_U32(fm::kConstants[1]);
    PPC_STORE_U32(dst + 12, Low(ctx.r11));
    for (uint32_t i = 0; i < 24; ++i) {
        ctx.r11 = PPC_LOAD_U32(fm::kCopiedFirstBlock + 4 * i);
        PPC_STORE_U32(dst + 16 + 4 * i, Low(ctx.r11));
    }
    for (uint32_t i = 0; i < 64; ++i) {
        ctx.r11 = PPC_LOAD_U32(fm::kCopiedSecondBlock + 4 * i);
        PPC_STORE_U32(dst + 112 + 4 * i, Low(ctx.r11));
    }
}

// EngineRender::RecordDefaultStates (0x82589990): on the published list, one
// chunk of five slots: a node of kind 5, render states {1, 2, 0} with the
// items {0x148, 1} and {0x14C, 0xFFFF}, and the end; the node goes to bucket
// 0 of the published buckets at depth c0.
PPC_FUNC_IMPL(__imp__sub_82589990) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = PPC_LOAD_U32(fm::kPublishedList);
    ctx.r3 = ctx.r31;
    Call(ctx, base, &sub_8258C9D0, 0x825899B4);
    // qel-fix: the title writes each slot the list hands it without looking,
    // so a refused slot (0) had its words written at guest address 0; the
    // slots are reserved through the checked reservation, a refused one is
    // not written, and a node missing any of its slots is not submitted.
    const uint32_t list = Low(ctx.r31);
    bool complete = true;
    ctx.r30 = cl::ReserveSlots(ctx, base, list, 1, 0x825899C4);
    complete = complete && Low(ctx.r30) != 0;
    if (Low(ctx.r30) != 0) {
        PPC_STORE_U16(Low(ctx.r30) + cl::kNodeKind, static_cast<uint16_t>(cl::NodeKind::kInlineLast));
        PPC_STORE_U32(Low(ctx.r30) + cl::kNodeLink, 0);
    }
    ctx.r11 = cl::ReserveSlots(ctx, base, list, 1, 0x825899E0);
    complete = complete && Low(ctx.r11) != 0;
    if (Low(ctx.r11) != 0) {
        PPC_STORE_U32(Low(ctx.r11) + cl::kWord0, static_cast<uint32_t>(cl::CommandId::kRenderStates));
        PPC_STORE_U32(Low(ctx.r11) + cl::kWord1, 2);
        PPC_STORE_U32(Low(ctx.r11) + cl::kWord2, 0);
    }
    constexpr uint32_t kItems[2][2] = {{0x148, 1}, {0x14C, 0xFFFF}};
    constexpr uint32_t kItemReturns[2] = {0x82589A00, 0x82589A1C};
    for (int i = 0; i < 2; ++i) {
        ctx.r11 = cl::ReserveSlots(ctx, base, list, 1, kItemReturns[i]);
        complete = complete && Low(ctx.r11) != 0;
        if (Low(ctx.r11) == 0) continue;
        PPC_STORE_U32(Low(ctx.r11) + 0, kItems[i][0]);
        PPC_STORE_U32(Low(ctx.r11) + 4, kItems[i][1]);
    }
    ctx.r11 = cl::ReserveSlots(ctx, base, list, 1, 0x82589A38);
    complete = complete && Low(ctx.r11) != 0;
    if (Low(ctx.r11) != 0) {
        PPC_STORE_U32(Low(ctx.r11) + cl::kWord0, cl::kEndCommand);
        PPC_STORE_U32(Low(ctx.r11) + cl::kWord1, 0);
        PPC_STORE_U32(Low(ctx.r11) + cl::kWord2, 0);
    }
    ctx.r3 = ctx.r31;
    Call(ctx, base, &sub_8258CA50, 0x82589A48);
    if (!complete) {
        PopWholeSaved(ctx, saved);
        RestoreNonVolatile(ctx, base);
        return;
    }
    ctx.r3 = PPC_LOAD_U32(fm::kPublishedBuckets);
    ctx.r4 = ctx.r30;
    ctx.r5 = 0;
    ctx.f1 = static_cast<double>(std::bit_cast<float>(PPC_LOAD_U32(fm::kConstants[0])));
    ctx.lr = 0x82589A60;
    PPC_CALL_UNBUILT(0x82589A5C, fm::kRenderBucketsAdd);
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}
