// Translated functions: the render-command list's chunk open and close and its
// slot and byte reservations. Where the title reports through its engine's
// diagnostic print (which shows nothing), these log their own line.
#include "qel_pch.h"

#include "command_list/list_record.h"
#include "command_list/reports.h"
#include "command_list/slot_diagnostics.h"

namespace cl = command_list;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

PPCCRField CompareUnsigned(const PPCContext& ctx, uint32_t a, uint32_t b) {
    return PPCCRField{static_cast<uint8_t>(a < b), static_cast<uint8_t>(a > b), static_cast<uint8_t>(a == b),
                      ctx.xer_so};
}

// The prologue and epilogue of a function that keeps its link register in r12
// and its caller's on the stack: mflr r12; stw r12,-8(r1); stwu r1,-size(r1).
void Enter(PPCContext& ctx, uint8_t* base, uint32_t size) {
    ctx.r12 = Low(ctx.lr);
    const uint32_t caller = Low(ctx.r1);
    PPC_STORE_U32(caller - 8, Low(ctx.r12));
    PPC_STORE_U32(caller - size, caller);
    ctx.r1 = caller - size;
}
void Leave(PPCContext& ctx, uint8_t* base, uint32_t size) {
    ctx.r1 = Low(ctx.r1) + size;
    ctx.r12 = PPC_LOAD_U32(Low(ctx.r1) - 8);
    ctx.lr = ctx.r12;
}

constexpr uint32_t kFrame = 96;

}  // namespace

// CommandList::OpenChunk (0x8258C9D0): r3 = list. Nothing when this list's
// chunk is open; otherwise the chunk words take the write base and the chunk
// opens, reported first when another chunk is open somewhere.
PPC_FUNC_IMPL(__imp__sub_8258C9D0) {
    const uint32_t list = Low(ctx.r3);
    ctx.r11 = PPC_LOAD_U8(list + cl::kOpenFlag);
    if (ctx.r11 != 0) return;
    Enter(ctx, base, kFrame);
    ctx.r11 = PPC_LOAD_U32(list + cl::kWriteBase);
    PPC_STORE_U32(list + cl::kChunkStart, Low(ctx.r11));
    PPC_STORE_U32(list + cl::kChunkEnd, Low(ctx.r11));
    PPC_STORE_U32(list + cl::kWritePointer, Low(ctx.r11));
    PPC_STORE_U32(list + cl::kChunkOrigin, Low(ctx.r11));
    ctx.r10 = PPC_LOAD_U32(cl::kOpenChunkCount);
    if (ctx.r10 != 0) cl::ReportSecondOpenChunk(list, Low(ctx.r10));
    PPC_STORE_U8(list + cl::kOpenFlag, 1);
    ctx.r10 = PPC_LOAD_U32(cl::kOpenChunkCount) + 1u;
    PPC_STORE_U32(cl::kOpenChunkCount, Low(ctx.r10));
    Leave(ctx, base, kFrame);
}
PPC_FORWARD(sub_8258C9D0)

// CommandList::CloseChunk (0x8258CA50): r3 = list. When its chunk is open:
// closed, the write base and the chunk end take the write pointer, one open
// chunk fewer.
PPC_FUNC_IMPL(__imp__sub_8258CA50) {
    const uint32_t list = Low(ctx.r3);
    ctx.r11 = PPC_LOAD_U8(list + cl::kOpenFlag);
    if (ctx.r11 == 0) return;
    PPC_STORE_U8(list + cl::kOpenFlag, 0);
    ctx.r11 = PPC_LOAD_U32(list + cl::kWritePointer);
    PPC_STORE_U32(list + cl::kWriteBase, Low(ctx.r11));
    PPC_STORE_U32(list + cl::kChunkEnd, Low(ctx.r11));
    ctx.r10 = PPC_LOAD_U32(cl::kOpenChunkCount) - 1u;
    PPC_STORE_U32(cl::kOpenChunkCount, Low(ctx.r10));
}
PPC_FORWARD(sub_8258CA50)

// CommandList::AllocateSlots (0x8258CAA0): r3 = list, r4 = n. The address of
// n slots at the write pointer, which moves on; 0 when the used count would
// reach the capacity, and then nothing changes. It does not look at the open
// flag. On success r9 = n x 16, r10 = the new write pointer, r11 = the list,
// r12 = the return address and CR6 the comparison of the new used count with
// the capacity.
PPC_FUNC_IMPL(__imp__sub_8258CAA0) {
    Enter(ctx, base, kFrame);
    ctx.r11 = Low(ctx.r3);
    const uint32_t list = Low(ctx.r11);
    ctx.r10 = PPC_LOAD_U32(list + cl::kUsed);
    ctx.r9 = PPC_LOAD_U32(list + cl::kCapacity);
    const uint32_t used = Low(ctx.r10);
    ctx.r10 = Low(ctx.r10 + ctx.r4);
    ctx.cr6 = CompareUnsigned(ctx, Low(ctx.r10), Low(ctx.r9));
    if (!ctx.cr6.lt) {
        cl::ReportFull("CommandList::AllocateSlots", list, used, Low(ctx.r4), Low(ctx.r9));
        ctx.r3 = 0;
        Leave(ctx, base, kFrame);
        return;
    }
    PPC_STORE_U32(list + cl::kUsed, Low(ctx.r10));
    ctx.r3 = PPC_LOAD_U32(list + cl::kWritePointer);
    ctx.r9 = Low(ctx.r4 << 4);
    ctx.r10 = Low(ctx.r3 + ctx.r9);
    PPC_STORE_U32(list + cl::kWritePointer, Low(ctx.r10));
    Leave(ctx, base, kFrame);
}
PPC_FORWARD(sub_8258CAA0)

// CommandList::AllocateBytes (0x8258CB98): r3 = list, r4 = byte count, r5 =
// 1 for a header {21, payload slots} in front. The payload's address, rounded
// up to whole slots; 0 when the list has no room for header and payload, and
// then nothing changes.
PPC_FUNC_IMPL(__imp__sub_8258CB98) {
    const uint32_t list = Low(ctx.r3);
    const uint32_t bytes = Low(ctx.r4);
    const bool with_header = static_cast<uint8_t>(ctx.r5) != 0;
    Enter(ctx, base, kFrame);
    const uint32_t payload = (bytes + 15u) >> 4;
    const uint32_t used = PPC_LOAD_U32(list + cl::kUsed);
    const uint32_t capacity = PPC_LOAD_U32(list + cl::kCapacity);
    if (used + payload + (with_header ? 1u : 0u) >= capacity) {
        cl::ReportFull("CommandList::AllocateBytes", list, used, payload + (with_header ? 1u : 0u), capacity);
        ctx.r3 = 0;
        Leave(ctx, base, kFrame);
        return;
    }
    if (with_header) {
        uint32_t header;
        if (cl::SlotDiagnosticsOn()) {
            // Through the slot allocator, so that the diagnostics see the request.
            ctx.r3 = list;
            ctx.r4 = 1;
            ctx.lr = cl::kBytesHeaderReturn;
            sub_8258CAA0(ctx, base);
            header = Low(ctx.r3);
        } else {
            PPC_STORE_U32(list + cl::kUsed, used + 1);
            header = PPC_LOAD_U32(list + cl::kWritePointer);
            PPC_STORE_U32(list + cl::kWritePointer, header + cl::kSlotSize);
        }
        PPC_STORE_U32(header, cl::kBytesCommand);
        PPC_STORE_U32(header + 4, payload);
    }
    PPC_STORE_U32(list + cl::kUsed, PPC_LOAD_U32(list + cl::kUsed) + payload);
    ctx.r3 = PPC_LOAD_U32(list + cl::kWritePointer);
    ctx.r11 = Low(ctx.r3 + payload * cl::kSlotSize);
    PPC_STORE_U32(list + cl::kWritePointer, Low(ctx.r11));
    Leave(ctx, base, kFrame);
}
PPC_FORWARD(sub_8258CB98)
