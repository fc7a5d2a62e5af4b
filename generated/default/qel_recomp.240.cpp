// Translated functions: the engine's memory pool. Every block carries a
// 16-byte header in a 4,096-byte prefix; a freed block waits on the pending
// list for one full release pass before it goes back to the platform. Every
// operation runs under the pool lock, taken with a ScopedLock in its frame.
#include "base/log.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/engine_memory.h"
#include "records/guest_call.h"

namespace em = engine_memory;

using game_core::Call;
using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::WholeSavedFrame;
using ppc_ops::Rlwinm;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The ScopedLock lies above the parameter area (r1 + 32 to r1 + 88, where a
// callee may store its argument registers) and below the saved registers.
constexpr uint32_t kFrame = 144;
constexpr uint32_t kLockAt = 96;

// The non-volatile registers these functions use, kept below the caller's r1.
void SaveNonVolatile(PPCContext& ctx, uint8_t* base) { game_core::SaveGprs(ctx, base, 29, 16); }
void RestoreNonVolatile(PPCContext& ctx, uint8_t* base) { game_core::RestoreGprs(ctx, base, 29, 16); }

void TakePoolLock(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = Low(ctx.r1) + kLockAt;
    ctx.r4 = em::kPoolLock;
    Call(ctx, base, &sub_8258E580, return_address);
}
void LeavePoolLock(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = Low(ctx.r1) + kLockAt;
    Call(ctx, base, &sub_8258E5B8, return_address);
}

// After the platform call: r31 = the block or 0. The header, then the lock
// left and r3 = the caller's address (0 for a refusal).
void FinishAllocation(PPCContext& ctx, uint8_t* base, uint32_t kind, uint32_t return_address) {
    const bool refused = Low(ctx.r31) == 0;
    if (!refused) {
        ctx.r11 = em::kBlockTag;
        PPC_STORE_U32(Low(ctx.r31) + em::kTag, Low(ctx.r11));
        ctx.r10 = kind;
        PPC_STORE_U32(Low(ctx.r31) + em::kKind, Low(ctx.r10));
        ctx.r9 = 1;
        PPC_STORE_U32(Low(ctx.r31) + em::kPassesToWait, Low(ctx.r9));
        ctx.r8 = 0;
        PPC_STORE_U32(Low(ctx.r31) + em::kReleaseAttributes, Low(ctx.r8));
    }
    LeavePoolLock(ctx, base, return_address);
    ctx.r3 = refused ? 0 : Low(ctx.r31 + em::kPrefix);
}

// total = (n + 8191) & ~4095: addi, then rlwinm clearing the low twelve bits.
uint64_t BlockSize(uint64_t n) { return Rlwinm(Low(n + 8191), 0, 0, 19); }

// The pending list's append of r30 (the block) before the head node. The
// list's own length check and a node from operator new.
void AppendPending(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r11 = PPC_LOAD_U32(em::kPendingCount);
    if (Low(ctx.r11) >= em::kPendingMost) {
        // qel-fix: the list raises its length error here; the block is kept
        // off the list with an error line.
        base::Log(base::LogLevel::kError, "EngineMemory: the pending list is full; block 0x{:08X} is not released",
                  Low(ctx.r30));
        return;
    }
    ctx.r3 = em::kNodeSize;
    Call(ctx, base, &sub_825A6880, site);
    if (Low(ctx.r3) == 0) {
        // qel-fix: the list throws when its node cannot be had; the block is
        // kept off the list with an error line.
        base::Log(base::LogLevel::kError, "EngineMemory: no memory for a pending node; block 0x{:08X} is not released",
                  Low(ctx.r30));
        return;
    }
    ctx.r11 = PPC_LOAD_U32(em::kPendingHead);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r11) + 4);
    PPC_STORE_U32(Low(ctx.r3) + 0, Low(ctx.r11));
    PPC_STORE_U32(Low(ctx.r3) + 4, Low(ctx.r10));
    PPC_STORE_U32(Low(ctx.r3) + 8, Low(ctx.r30));
    ctx.r9 = PPC_LOAD_U32(em::kPendingCount) + 1u;
    PPC_STORE_U32(em::kPendingCount, Low(ctx.r9));
    PPC_STORE_U32(Low(ctx.r11) + 4, Low(ctx.r3));
    PPC_STORE_U32(Low(ctx.r10) + 0, Low(ctx.r3));
}

// Whether r30 = p - 4,096 is a block of the pool: p not 0 and its tag set.
bool TaggedBlock(PPCContext& ctx, uint8_t* base, uint32_t p) {
    if (p == 0) return false;
    ctx.r30 = Low(p - em::kPrefix);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r30) + em::kTag);
    return Low(ctx.r11) == em::kBlockTag;
}

}  // namespace

// EngineMemory::AllocVirtual (0x8258DFF0): r3 = n. Committed pages, not
// zeroed, read-write; the data address or 0.
PPC_FUNC_IMPL(__imp__sub_8258DFF0) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    TakePoolLock(ctx, base, 0x8258E01C);
    ctx.r4 = BlockSize(ctx.r31);
    ctx.r3 = 0;
    ctx.r5 = em::kCommitType;
    ctx.r6 = em::kReadWrite;
    Call(ctx, base, &sub_82295398, 0x8258E03C);
    ctx.r31 = Low(ctx.r3);
    FinishAllocation(ctx, base, em::kKindPages, 0x8258E074);
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// EngineMemory::AllocPhysical (0x8258E098): r3 = n, r4 = lowest, r5 =
// highest, r6 = alignment, r7 = protection, handed on as they are.
PPC_FUNC_IMPL(__imp__sub_8258E098) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    ctx.r29 = Low(ctx.r5);
    const uint64_t alignment = Low(ctx.r6), protection = Low(ctx.r7);
    TakePoolLock(ctx, base, 0x8258E0D0);
    ctx.r3 = BlockSize(ctx.r31);
    ctx.r4 = ctx.r30;
    ctx.r5 = ctx.r29;
    ctx.r6 = alignment;
    ctx.r7 = protection;
    Call(ctx, base, &sub_82296550, 0x8258E0EC);
    ctx.r31 = Low(ctx.r3);
    FinishAllocation(ctx, base, em::kKindPhysical, 0x8258E11C);
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// EngineMemory::AllocHeap (0x8258E138): r3 = n, r4 = the allocation
// attributes, handed on as they are.
PPC_FUNC_IMPL(__imp__sub_8258E138) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    TakePoolLock(ctx, base, 0x8258E164);
    ctx.r3 = BlockSize(ctx.r31);
    ctx.r4 = ctx.r30;
    Call(ctx, base, &sub_822976F8, 0x8258E178);
    ctx.r31 = Low(ctx.r3);
    FinishAllocation(ctx, base, em::kKindHeap, 0x8258E1B4);
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// EngineMemory::Free (0x8258E410): r3 = the data address or 0. A block of the
// pool goes to the end of the pending list; anything else is ignored.
PPC_FUNC_IMPL(__imp__sub_8258E410) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    TakePoolLock(ctx, base, 0x8258E438);
    if (TaggedBlock(ctx, base, Low(ctx.r31))) AppendPending(ctx, base, 0x8258E464);
    LeavePoolLock(ctx, base, 0x8258E480);
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// EngineMemory::FreeHeap (0x8258E498): r3 = the data address or 0, r4 = the
// attributes of the block's release, written into its header first.
PPC_FUNC_IMPL(__imp__sub_8258E498) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    ctx.r31 = Low(ctx.r3);
    ctx.r29 = Low(ctx.r4);
    TakePoolLock(ctx, base, 0x8258E4C4);
    if (TaggedBlock(ctx, base, Low(ctx.r31))) {
        PPC_STORE_U32(Low(ctx.r30) + em::kReleaseAttributes, Low(ctx.r29));
        AppendPending(ctx, base, 0x8258E4F4);
    }
    LeavePoolLock(ctx, base, 0x8258E510);
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}

// EngineMemory::ProcessFrees (0x8258E1D8): one release pass over the pending
// list, first to last. A block still waiting is counted down and stays; one
// that has waited its pass loses its tag, goes back to the platform by its
// kind and leaves the list.
PPC_FUNC_IMPL(__imp__sub_8258E1D8) {
    SaveNonVolatile(ctx, base);
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, kFrame);
    TakePoolLock(ctx, base, 0x8258E1F8);
    ctx.r29 = PPC_LOAD_U32(em::kPendingHead);
    ctx.r31 = PPC_LOAD_U32(Low(ctx.r29) + 0);
    while (Low(ctx.r31) != Low(ctx.r29)) {
        ctx.r30 = PPC_LOAD_U32(Low(ctx.r31) + 8);
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r30) + em::kPassesToWait);
        if (Low(ctx.r11) != 0) {
            ctx.r11 = Low(ctx.r11 - 1);
            PPC_STORE_U32(Low(ctx.r30) + em::kPassesToWait, Low(ctx.r11));
            ctx.r31 = PPC_LOAD_U32(Low(ctx.r31) + 0);
            continue;
        }
        ctx.r10 = 0;
        PPC_STORE_U32(Low(ctx.r30) + em::kTag, Low(ctx.r10));
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r30) + em::kKind);
        if (Low(ctx.r11) == em::kKindPages) {
            ctx.r3 = ctx.r30;
            ctx.r4 = 0;
            ctx.r5 = em::kReleaseType;
            Call(ctx, base, &sub_82295330, 0x8258E264);
        } else if (Low(ctx.r11) == em::kKindPhysical) {
            // The kernel's MmFreePhysicalMemory(0, b), through XPhysicalFree,
            // which makes exactly that call (and, with the native heap active,
            // gives the block back to it).
            ctx.r3 = ctx.r30;
            Call(ctx, base, &sub_822965C8, 0x8258E284);
        } else if (Low(ctx.r11) == em::kKindHeap) {
            ctx.r3 = ctx.r30;
            ctx.r4 = PPC_LOAD_U32(Low(ctx.r30) + em::kReleaseAttributes);
            Call(ctx, base, &sub_82297790, 0x8258E2A4);
        }
        // Unlink the node, free it and go on with the one after it.
        ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + 0);
        ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + 4);
        PPC_STORE_U32(Low(ctx.r10) + 0, Low(ctx.r11));
        PPC_STORE_U32(Low(ctx.r11) + 4, Low(ctx.r10));
        ctx.r3 = ctx.r31;
        ctx.r31 = ctx.r11;
        Call(ctx, base, &sub_825A9B58, 0x8258E2D0);
        ctx.r11 = PPC_LOAD_U32(em::kPendingCount) - 1u;
        PPC_STORE_U32(em::kPendingCount, Low(ctx.r11));
    }
    LeavePoolLock(ctx, base, 0x8258E2F8);
    PopWholeSaved(ctx, saved);
    RestoreNonVolatile(ctx, base);
}
