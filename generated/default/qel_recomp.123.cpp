// Translated functions: the render-command list's construction, buffers and
// destruction, its per-frame flip and tick, the size of the last closed chunk
// and the vertex and resolve reservations. Where the title reports a full list
// through its engine's diagnostic print (which shows nothing), these log their
// own line.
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

namespace {

// lis r11,-32249: the high half of the class table's address.
constexpr uint64_t kClassTableHigh = 0xFFFFFFFF82070000ull;
constexpr int64_t kClassTableLow = -16256;  // 0x8206C080 - 0x82070000

// The largest slot count whose byte size fits in a word.
constexpr uint32_t kLargestSlotCount = 0x0FFFFFFF;

// Where the calls of these functions return to.
constexpr uint32_t kDestructorReleaseReturn = 0x8258CCF4;  // ~CommandList: delete[] storage
constexpr uint32_t kCreateReleaseReturn = 0x8258CD50;      // CreateBuffers: delete[] storage
constexpr uint32_t kCreateAllocateReturn = 0x8258CD80;     // CreateBuffers: new[] block
constexpr uint32_t kDestroyDestructReturn = 0x8258CE1C;    // Destroy: ~CommandList
constexpr uint32_t kDestroyFreeReturn = 0x8258CE2C;        // Destroy: operator delete

// srawi rA, rS, sh: the low word shifted right arithmetically, sign-extended;
// the carry is set when it is negative and ones were shifted out.
uint64_t Srawi(PPCContext& ctx, uint64_t rs, uint32_t sh) {
    const int32_t word = static_cast<int32_t>(Low(rs));
    ctx.xer_ca = word < 0 && (Low(rs) & ((1u << sh) - 1)) != 0;
    return static_cast<uint64_t>(static_cast<int64_t>(word >> sh));
}

// The inlined CommandList::Flip then CommandList::BeginTick: r11 the index,
// then the new buffer's base; r10 the used count; r9 zero.
void FlipAndBeginTick(PPCContext& ctx, uint8_t* base, uint32_t list) {
    ctx.r11 = PPC_LOAD_U32(list + cl::kBufferIndex);
    ctx.r11 = ctx.r11 ^ 1;
    PPC_STORE_U32(list + cl::kBufferIndex, Low(ctx.r11));
    ctx.r10 = PPC_LOAD_U32(list + cl::kUsed);
    ctx.r11 = Rlwinm(ctx.r11, 2, 0, 29);
    ctx.r9 = 0;
    ctx.r11 = ctx.r11 + list;
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r11) + cl::kBuffer0Base);
    PPC_STORE_U32(list + cl::kPreviousUsed, Low(ctx.r10));
    PPC_STORE_U32(list + cl::kUsed, Low(ctx.r9));
    PPC_STORE_U32(list + cl::kWriteBase, Low(ctx.r11));
}

}  // namespace

// CommandList::CommandList (0x8258C960): r3 = list. The class table in word
// 0; buffer index, capacity, used, storage, both buffer bases and the write
// base 0; the open flag 0. Leaves r10 = the class table and r11 = 0.
PPC_FUNC_IMPL(__imp__sub_8258C960) {
    const uint32_t list = Low(ctx.r3);
    ctx.r11 = kClassTableHigh;
    ctx.r10 = ctx.r11 + kClassTableLow;
    ctx.r11 = 0;
    PPC_STORE_U32(list + cl::kVtable, Low(ctx.r10));
    PPC_STORE_U32(list + cl::kBufferIndex, Low(ctx.r11));
    PPC_STORE_U32(list + cl::kCapacity, Low(ctx.r11));
    PPC_STORE_U32(list + cl::kUsed, Low(ctx.r11));
    PPC_STORE_U32(list + cl::kStorage, Low(ctx.r11));
    PPC_STORE_U32(list + cl::kBuffer0Base, Low(ctx.r11));
    PPC_STORE_U32(list + cl::kBuffer1Base, Low(ctx.r11));
    PPC_STORE_U32(list + cl::kWriteBase, Low(ctx.r11));
    PPC_STORE_U8(list + cl::kOpenFlag, Low(ctx.r11));
}

// CommandList::BeginTick (0x8258C998): r3 = list. The write base takes the
// base of buffer [index], previous used takes used, used = 0.
PPC_FUNC_IMPL(__imp__sub_8258C998) {
    const uint32_t list = Low(ctx.r3);
    ctx.r11 = PPC_LOAD_U32(list + cl::kBufferIndex);
    ctx.r10 = PPC_LOAD_U32(list + cl::kUsed);
    ctx.r11 = Rlwinm(ctx.r11, 2, 0, 29);
    ctx.r9 = 0;
    ctx.r11 = ctx.r11 + ctx.r3;
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r11) + cl::kBuffer0Base);
    PPC_STORE_U32(list + cl::kPreviousUsed, Low(ctx.r10));
    PPC_STORE_U32(list + cl::kUsed, Low(ctx.r9));
    PPC_STORE_U32(list + cl::kWriteBase, Low(ctx.r11));
}

// CommandList::Flip (0x8258C9C0): r3 = list. buffer index ^= 1.
PPC_FUNC_IMPL(__imp__sub_8258C9C0) {
    const uint32_t list = Low(ctx.r3);
    ctx.r11 = PPC_LOAD_U32(list + cl::kBufferIndex);
    ctx.r11 = ctx.r11 ^ 1;
    PPC_STORE_U32(list + cl::kBufferIndex, Low(ctx.r11));
}

// CommandList::ChunkSlots (0x8258CA88): r3 = list -> r3 = (chunk end - chunk
// start) >> 4, arithmetic, sign-extended.
PPC_FUNC_IMPL(__imp__sub_8258CA88) {
    const uint32_t list = Low(ctx.r3);
    ctx.r11 = PPC_LOAD_U32(list + cl::kChunkEnd);
    ctx.r10 = PPC_LOAD_U32(list + cl::kChunkStart);
    ctx.r11 = ctx.r11 - ctx.r10;
    ctx.r3 = Srawi(ctx, ctx.r11, 4);
}

// CommandList::AllocateVertices (0x8258CB08): r3 = list, r4 = vertex count,
// r5 = 1 for a header {5, count} in front. The address of (count x 24 + 15)
// / 16 payload slots; 0 when the list has no room for header and payload, and
// then nothing changes. The payload is taken as CommandList::AllocateSlots
// takes slots, and leaves r9, r10 and r11 as it does.
PPC_FUNC_IMPL(__imp__sub_8258CB08) {
    const uint32_t list = Low(ctx.r3);
    const uint32_t count = Low(ctx.r4);
    const bool with_header = static_cast<uint8_t>(ctx.r5) != 0;
    Enter(ctx, base, kFrame);
    ctx.r11 = ctx.r4 * cl::kVertexSize;
    ctx.r11 = ctx.r11 + 15;
    ctx.r11 = Rlwinm(ctx.r11, 28, 4, 31);
    const uint32_t payload = Low(ctx.r11);
    ctx.r10 = PPC_LOAD_U32(list + cl::kUsed);
    ctx.r9 = PPC_LOAD_U32(list + cl::kCapacity);
    const uint32_t used = Low(ctx.r10);
    if (with_header) ctx.r11 = Low(ctx.r11 + 1);
    ctx.r10 = Low(ctx.r10 + ctx.r11);
    ctx.cr6 = CompareUnsigned(ctx, Low(ctx.r10), Low(ctx.r9));
    if (!ctx.cr6.lt) {
        cl::ReportFull("CommandList::AllocateVertices", list, used, Low(ctx.r11), Low(ctx.r9));
        ctx.r3 = 0;
        Leave(ctx, base, kFrame);
        return;
    }
    if (with_header) {
        if (cl::SlotDiagnosticsOn()) {
            // Through the slot allocator, so that the diagnostics see the request.
            ctx.r3 = list;
            ctx.r4 = 1;
            ctx.lr = cl::kVerticesHeaderReturn;
            sub_8258CAA0(ctx, base);
        } else {
            ctx.r10 = PPC_LOAD_U32(list + cl::kUsed) + 1u;
            PPC_STORE_U32(list + cl::kUsed, Low(ctx.r10));
            ctx.r3 = PPC_LOAD_U32(list + cl::kWritePointer);
            ctx.r10 = Low(ctx.r3 + cl::kSlotSize);
            PPC_STORE_U32(list + cl::kWritePointer, Low(ctx.r10));
        }
        ctx.r10 = cl::kVerticesCommand;
        PPC_STORE_U32(Low(ctx.r3), Low(ctx.r10));
        PPC_STORE_U32(Low(ctx.r3) + 4, count);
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

// CommandList::AllocateResolve (0x8258CC30): r3 = list, r4 = 1 for a header
// {25, 5} in front. The address of the 5-slot resolve block; 0 when the list
// has no room for header and block, and then nothing changes. The block is
// taken as CommandList::AllocateSlots takes slots, and leaves r9, r10 and r11
// as it does.
PPC_FUNC_IMPL(__imp__sub_8258CC30) {
    const uint32_t list = Low(ctx.r3);
    const bool with_header = static_cast<uint8_t>(ctx.r4) != 0;
    Enter(ctx, base, kFrame);
    ctx.r11 = cl::kResolveSlots;
    ctx.r10 = PPC_LOAD_U32(list + cl::kUsed);
    ctx.r9 = PPC_LOAD_U32(list + cl::kCapacity);
    const uint32_t used = Low(ctx.r10);
    if (with_header) ctx.r11 = Low(ctx.r11 + 1);
    ctx.r10 = Low(ctx.r10 + ctx.r11);
    ctx.cr6 = CompareUnsigned(ctx, Low(ctx.r10), Low(ctx.r9));
    if (!ctx.cr6.lt) {
        cl::ReportFull("CommandList::AllocateResolve", list, used, Low(ctx.r11), Low(ctx.r9));
        ctx.r3 = 0;
        Leave(ctx, base, kFrame);
        return;
    }
    if (with_header) {
        if (cl::SlotDiagnosticsOn()) {
            // Through the slot allocator, so that the diagnostics see the request.
            ctx.r3 = list;
            ctx.r4 = 1;
            ctx.lr = cl::kResolveHeaderReturn;
            sub_8258CAA0(ctx, base);
        } else {
            ctx.r10 = PPC_LOAD_U32(list + cl::kUsed) + 1u;
            PPC_STORE_U32(list + cl::kUsed, Low(ctx.r10));
            ctx.r3 = PPC_LOAD_U32(list + cl::kWritePointer);
            ctx.r10 = Low(ctx.r3 + cl::kSlotSize);
            PPC_STORE_U32(list + cl::kWritePointer, Low(ctx.r10));
        }
        ctx.r10 = cl::kResolveCommand;
        PPC_STORE_U32(Low(ctx.r3), Low(ctx.r10));
        ctx.r10 = cl::kResolveSlots;
        PPC_STORE_U32(Low(ctx.r3) + 4, Low(ctx.r10));
    }
    ctx.r11 = list;
    ctx.r10 = PPC_LOAD_U32(list + cl::kUsed) + cl::kResolveSlots;
    PPC_STORE_U32(list + cl::kUsed, Low(ctx.r10));
    ctx.r3 = PPC_LOAD_U32(list + cl::kWritePointer);
    ctx.r9 = cl::kResolveSlots * cl::kSlotSize;
    ctx.r10 = Low(ctx.r3 + ctx.r9);
    PPC_STORE_U32(list + cl::kWritePointer, Low(ctx.r10));
    Leave(ctx, base, kFrame);
}

// CommandList::~CommandList (0x8258CCC8): r3 = list. The class table in word
// 0; the storage released with delete[] when there is one and set to 0; both
// buffer bases 0.
PPC_FUNC_IMPL(__imp__sub_8258CCC8) {
    const uint32_t list = Low(ctx.r3);
    Enter(ctx, base, kFrame);
    ctx.r11 = kClassTableHigh;
    ctx.r11 = ctx.r11 + kClassTableLow;
    PPC_STORE_U32(list + cl::kVtable, Low(ctx.r11));
    ctx.r3 = PPC_LOAD_U32(list + cl::kStorage);
    if (Low(ctx.r3) != 0) {
        ctx.lr = kDestructorReleaseReturn;
        sub_825A71C0(ctx, base);
        ctx.r11 = 0;
        PPC_STORE_U32(list + cl::kStorage, Low(ctx.r11));
    }
    ctx.r11 = 0;
    PPC_STORE_U32(list + cl::kBuffer0Base, Low(ctx.r11));
    PPC_STORE_U32(list + cl::kBuffer1Base, Low(ctx.r11));
    Leave(ctx, base, kFrame);
}

// CommandList::CreateBuffers (0x8258CD28): r3 = list, r4 = slot count. Any
// storage released with delete[]; the count rounded up to even; one block of
// count x 16 bytes from new[] (0xFFFFFFFF bytes asked for when that does not
// fit in a word), not checked; half of it per buffer; then flip and tick twice,
// so the buffer index ends where it was with the write base at its buffer.
PPC_FUNC_IMPL(__imp__sub_8258CD28) {
    const uint32_t list = Low(ctx.r3);
    uint32_t slots = Low(ctx.r4);
    Enter(ctx, base, kFrame);
    ctx.r3 = PPC_LOAD_U32(list + cl::kStorage);
    if (Low(ctx.r3) != 0) {
        ctx.lr = kCreateReleaseReturn;
        sub_825A71C0(ctx, base);
        ctx.r11 = 0;
        PPC_STORE_U32(list + cl::kStorage, Low(ctx.r11));
    }
    ctx.r11 = 0;
    PPC_STORE_U32(list + cl::kBuffer0Base, Low(ctx.r11));
    PPC_STORE_U32(list + cl::kBuffer1Base, Low(ctx.r11));
    ctx.r11 = Rlwinm(slots, 0, 31, 31);
    if (Low(ctx.r11) != 0) slots = slots + 1;
    ctx.cr6 = CompareUnsigned(ctx, slots, kLargestSlotCount);
    if (ctx.cr6.gt) {
        ctx.r3 = ~uint64_t{0};
    } else {
        ctx.r3 = Rlwinm(slots, 4, 0, 27);
    }
    ctx.lr = kCreateAllocateReturn;
    sub_825A6940(ctx, base);
    ctx.r11 = Rlwinm(slots, 31, 1, 31);
    PPC_STORE_U32(list + cl::kStorage, Low(ctx.r3));
    PPC_STORE_U32(list + cl::kCapacity, Low(ctx.r11));
    PPC_STORE_U32(list + cl::kBuffer0Base, Low(ctx.r3));
    ctx.r10 = Rlwinm(ctx.r11, 4, 0, 27);
    ctx.r10 = Low(ctx.r10 + ctx.r3);
    PPC_STORE_U32(list + cl::kBuffer1Base, Low(ctx.r10));
    FlipAndBeginTick(ctx, base, list);
    FlipAndBeginTick(ctx, base, list);
    Leave(ctx, base, kFrame);
}

// CommandList::Destroy (0x8258CE00): r3 = list, r4 = flags -> r3 = list.
// ~CommandList, then the record itself freed with operator delete when bit 0
// of the flags is set.
PPC_FUNC_IMPL(__imp__sub_8258CE00) {
    const uint32_t list = Low(ctx.r3);
    const uint32_t flags = Low(ctx.r4);
    Enter(ctx, base, kFrame);
    ctx.lr = kDestroyDestructReturn;
    sub_8258CCC8(ctx, base);
    if (Rlwinm(flags, 0, 31, 31) != 0) {
        ctx.r3 = list;
        ctx.lr = kDestroyFreeReturn;
        sub_825A70E8(ctx, base);
    }
    ctx.r3 = list;
    Leave(ctx, base, kFrame);
}
