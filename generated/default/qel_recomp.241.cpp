// Translated functions: the per-frame memory. Two halves, each with a vertex
// data area and an area of 64-byte blocks; a frame writes one half while the
// other, written the frame before, may still be read. Both allocators are bump
// allocators emptied a half at a time.
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/frame_memory.h"
#include "records/guest_call.h"

namespace fm = frame_memory;

using game_core::Call;
using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::WholeSavedFrame;
using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The ScopedLock lies above the parameter area (r1 + 32 to r1 + 88, where
// the diagnostic print stores its argument registers) and below the saved
// registers.
constexpr uint32_t kFrame = 160;
constexpr uint32_t kLockAt = 96;

void SaveNonVolatile(PPCContext& ctx, uint8_t* base) {
    PPC_STORE_U64(Low(ctx.r1) - 40, ctx.r27);
    PPC_STORE_U64(Low(ctx.r1) - 32, ctx.r28);
    PPC_STORE_U64(Low(ctx.r1) - 24, ctx.r29);
    PPC_STORE_U64(Low(ctx.r1) - 16, ctx.r30);
    PPC_STORE_U64(Low(ctx.r1) - 48, ctx.r31);
}
void RestoreNonVolatile(PPCContext& ctx, uint8_t* base) {
    ctx.r27 = PPC_LOAD_U64(Low(ctx.r1) - 40);
    ctx.r28 = PPC_LOAD_U64(Low(ctx.r1) - 32);
    ctx.r29 = PPC_LOAD_U64(Low(ctx.r1) - 24);
    ctx.r30 = PPC_LOAD_U64(Low(ctx.r1) - 16);
    ctx.r31 = PPC_LOAD_U64(Low(ctx.r1) - 48);
}

}  // namespace

// FrameMemory::BeginFrame (0x82589A78): the other half becomes this frame's,
// emptied: its vertex bytes, vertex-buffer headers and blocks used are 0.
PPC_FUNC_IMPL(__imp__sub_82589A78) {
    ctx.r11 = PPC_LOAD_U32(fm::kFrameIndex);
    ctx.r11 = Low(ctx.r11 ^ 1);
    PPC_STORE_U32(fm::kFrameIndex, Low(ctx.r11));
    ctx.r10 = Rlwinm(ctx.r11, 2, 0, 29);
    ctx.r9 = 0;
    PPC_STORE_U32(fm::kVertexBytesUsed + Low(ctx.r10), Low(ctx.r9));
    PPC_STORE_U32(fm::kHeadersUsed + Low(ctx.r10), Low(ctx.r9));
    PPC_STORE_U32(fm::kBlocksUsed + Low(ctx.r10), Low(ctx.r9));
}

// FrameMemory::AllocVertexBuffer (0x8258A9E8): r3 = the word that receives
// the header, r4 = n bytes. The next of the half's 1,280 headers is set up
// over n bytes at the half's bump offset, which moves on to the next multiple
// of 128; the data address is returned. A refusal prints its diagnostic,
// writes no header word and answers the start of the half (callers that this
// program writes take their buffers through engine_memory::ReserveVertexBuffer).
PPC_FUNC_IMPL(__imp__sub_8258A9E8) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r27 = Low(ctx.r3);
    ctx.r28 = Low(ctx.r4);
    ctx.r11 = PPC_LOAD_U32(fm::kFrameIndex);
    ctx.r29 = Rlwinm(ctx.r11, 2, 0, 29);  // f x 4
    ctx.r31 = PPC_LOAD_U32(fm::kVertexBytesUsed + Low(ctx.r29));
    ctx.r30 = PPC_LOAD_U32(fm::kHeadersUsed + Low(ctx.r29));
    ctx.r10 = PPC_LOAD_U32(fm::kVertexCapacity);
    ctx.r9 = Low(ctx.r31 + ctx.r28);
    const bool bytes_fit = Low(ctx.r9) < Low(ctx.r10);
    const bool header_free = Low(ctx.r30) < fm::kHeadersPerHalf;
    if (!bytes_fit || !header_free) {
        ctx.r3 = bytes_fit ? fm::kHeadersFullFormat : fm::kVerticesFullFormat;
        ctx.r4 = ctx.r28;
        Call(ctx, base, &sub_825A1318, 0x8258AAEC);
        ctx.r3 = PPC_LOAD_U32(fm::kVertexArea + Low(ctx.r29));
        PopWholeSaved(ctx, saved);
        RestoreNonVolatile(ctx, base);
        return;
    }
    // header = table + (f x 1,280 + count) x 32
    ctx.r11 = PPC_LOAD_U32(fm::kFrameIndex);
    ctx.r11 = Low(ctx.r11 * fm::kHeadersPerHalf + ctx.r30);
    ctx.r11 = Rlwinm(ctx.r11, 5, 0, 26);
    ctx.r7 = Low(fm::kHeaderTable + ctx.r11);
    const uint32_t header = Low(ctx.r7);
    ctx.r3 = ctx.r28;
    ctx.r4 = 0;
    ctx.r5 = 1;
    ctx.r6 = ctx.r31;
    ctx.lr = 0x8258AA6C;
    PPC_CALL_UNBUILT(0x8258AA68, fm::kSetUpVertexBuffer);
    ctx.r3 = header;
    ctx.r4 = PPC_LOAD_U32(fm::kVertexArea + Low(ctx.r29));
    ctx.lr = 0x8258AA80;
    PPC_CALL_UNBUILT(0x8258AA7C, fm::kOffsetBase);
    ctx.r11 = Low(ctx.r30 + 1);
    PPC_STORE_U32(fm::kHeadersUsed + Low(ctx.r29), Low(ctx.r11));
    ctx.r10 = Low(ctx.r31 + ctx.r28 + (fm::kVertexAlignment - 1));
    ctx.r10 = Rlwinm(ctx.r10, 0, 0, 24);
    PPC_STORE_U32(fm::kVertexBytesUsed + Low(ctx.r29), Low(ctx.r10));
    PPC_STORE_U32(Low(ctx.r27), header);
    ctx.r11 = PPC_LOAD_U32(fm::kVertexArea + Low(ctx.r29));
    ctx.r3 = Low(ctx.r11 + ctx.r31);
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// FrameMemory::AllocMatrices (0x82589AB0): r3 = n blocks of 64 bytes. Under
// the block lock: the address of the first of n blocks of the half, or 0 with
// a diagnostic when they do not fit.
PPC_FUNC_IMPL(__imp__sub_82589AB0) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r3 = Low(ctx.r1) + kLockAt;
    ctx.r4 = fm::kBlockLock;
    Call(ctx, base, &sub_8258E580, 0x82589AD4);
    ctx.r11 = PPC_LOAD_U32(fm::kFrameIndex);
    ctx.r29 = Rlwinm(ctx.r11, 2, 0, 29);
    ctx.r30 = PPC_LOAD_U32(fm::kBlocksUsed + Low(ctx.r29));
    ctx.r10 = PPC_LOAD_U32(fm::kBlockCapacity);
    ctx.r9 = Low(ctx.r30 + ctx.r31);
    if (Low(ctx.r9) < Low(ctx.r10)) {
        PPC_STORE_U32(fm::kBlocksUsed + Low(ctx.r29), Low(ctx.r9));
        ctx.r11 = PPC_LOAD_U32(fm::kBlockArea + Low(ctx.r29));
        ctx.r10 = Rlwinm(ctx.r30, 6, 0, 25);
        ctx.r31 = Low(ctx.r11 + ctx.r10);
    } else {
        ctx.r3 = fm::kBlocksFullFormat;
        ctx.r4 = ctx.r31;
        Call(ctx, base, &sub_825A1318, 0x82589B20);
        ctx.r31 = 0;
    }
    ctx.r3 = Low(ctx.r1) + kLockAt;
    Call(ctx, base, &sub_8258E5B8, 0x82589B34);
    ctx.r3 = ctx.r31;
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// FrameMemory::MultiplyMatrices (0x8258AB18): r3 = matrices a, r4 = matrices
// b, r5 = count. out[i] = transpose(b[i] x a[i]) in count blocks of this
// frame; each element a chain of one multiply and three fused multiply-adds.
PPC_FUNC_IMPL(__imp__sub_8258AB18) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r29 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    ctx.r28 = Low(ctx.r5);
    ctx.r3 = ctx.r28;
    Call(ctx, base, &sub_82589AB0, 0x8258AB3C);
    ctx.r31 = Low(ctx.r3);
    // qel-fix: a refused block allocation answers 0, and the products were
    // written through it into the bottom of guest memory; nothing is written
    // and the 0 goes back to the caller, whose draw then has no matrices.
    if (Low(ctx.r31) != 0) {
        EnterScalar(ctx);
        for (int32_t i = 0; i < static_cast<int32_t>(Low(ctx.r28)); ++i) {
            const uint32_t a = Low(ctx.r29) + i * fm::kBlockSize;
            const uint32_t b = Low(ctx.r30) + i * fm::kBlockSize;
            const uint32_t out = Low(ctx.r31) + i * fm::kBlockSize;
            for (uint32_t j = 0; j < 4; ++j) {
                for (uint32_t k = 0; k < 4; ++k) {
                    ctx.f0 = Lfs(base, b + j * 16 + 0);
                    ctx.f13 = Lfs(base, a + 0 * 16 + k * 4);
                    ctx.f12 = Fmuls(ctx.f0, ctx.f13);
                    for (uint32_t m = 1; m < 4; ++m) {
                        ctx.f0 = Lfs(base, b + j * 16 + m * 4);
                        ctx.f13 = Lfs(base, a + m * 16 + k * 4);
                        ctx.f12 = Fmadds(ctx.f0, ctx.f13, ctx.f12);
                    }
                    Stfs(base, out + k * 16 + j * 4, ctx.f12);
                }
            }
        }
    }
    ctx.r3 = ctx.r31;
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}
