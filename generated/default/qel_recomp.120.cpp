// Translated functions: the render-command list's chunk open and close and its
// slot and byte reservations. Where the title reports through its engine's
// diagnostic print (which shows nothing), these log their own line.
#include "qel_pch.h"

#include "command_list/list_record.h"
#include "command_list/reports.h"
#include "command_list/slot_diagnostics.h"
#include "ppc_int_ops.h"
#include "records/command_list_frames.h"

namespace cl = command_list;

using command_list_frames::CompareUnsigned;
using command_list_frames::Enter;
using command_list_frames::kFrame;
using command_list_frames::Leave;
using command_list_frames::Low;
using ppc_ops::Rlwinm;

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

// CommandList::AllocateBytes (0x8258CB98): r3 = list, r4 = byte count, r5 =
// 1 for a header {21, payload slots} in front. The payload's address, rounded
// up to whole slots; 0 when the list has no room for header and payload, and
// then nothing changes. The payload is taken as CommandList::AllocateSlots
// takes slots, and leaves r9, r10 and r11 as it does.
PPC_FUNC_IMPL(__imp__sub_8258CB98) {
    const uint32_t list = Low(ctx.r3);
    const bool with_header = static_cast<uint8_t>(ctx.r5) != 0;
    Enter(ctx, base, kFrame);
    ctx.r11 = Low(ctx.r4 + 15);
    ctx.r11 = Rlwinm(ctx.r11, 28, 4, 31);
    const uint32_t payload = Low(ctx.r11);
    ctx.r10 = PPC_LOAD_U32(list + cl::kUsed);
    ctx.r9 = PPC_LOAD_U32(list + cl::kCapacity);
    const uint32_t used = Low(ctx.r10);
    if (with_header) ctx.r11 = Low(ctx.r11 + 1);
    ctx.r10 = Low(ctx.r10 + ctx.r11);
    ctx.cr6 = CompareUnsigned(ctx, Low(ctx.r10), Low(ctx.r9));
    if (!ctx.cr6.lt) {
        cl::ReportFull("CommandList::AllocateBytes", list, used, Low(ctx.r11), Low(ctx.r9));
        ctx.r3 = 0;
        Leave(ctx, base, kFrame);
        return;
    }
    if (with_header) {
        if (cl::SlotDiagnosticsOn()) {
            // Through the slot allocator, so that the diagnostics see the request.
            ctx.r3 = list;
            ctx.r4 = 1;
            ctx.lr = cl::kBytesHeaderReturn;
            sub_8258CAA0(ctx, base);
        } else {
            ctx.r10 = PPC_LOAD_U32(list + cl::kUsed) + 1u;
            PPC_STORE_U32(list + cl::kUsed, Low(ctx.r10));
            ctx.r3 = PPC_LOAD_U32(list + cl::kWritePointer);
            ctx.r10 = Low(ctx.r3 + cl::kSlotSize);
            PPC_STORE_U32(list + cl::kWritePointer, Low(ctx.r10));
        }
        ctx.r10 = cl::kBytesCommand;
        PPC_STORE_U32(Low(ctx.r3), Low(ctx.r10));
        PPC_STORE_U32(Low(ctx.r3) + 4, payload);
    }
    ctx.r11 = list;
    ctx.r10 = PPC_LOAD_U32(list + cl::kUsed) + payload;
    PPC_STORE_U32(list + cl::kUsed, Low(ctx.r10));
    ctx.r3 = PPC_LOAD_U32(list + cl::kWritePointer);
    ctx.r9 = Rlwinm(payload, 4, 0, 27);
    ctx.r10 = Low(ctx.r3 + ctx.r9);
    PPC_STORE_U32(list + cl::kWritePointer, Low(ctx.r10));
    Leave(ctx, base, kFrame);
}
