// Translated functions: the platform library's process heap and its memory
// allocators over it. GetProcessHeap reads the title's word; LocalAlloc and
// LocalFree pass on to HeapAlloc and HeapFree on that heap; XMemAlloc and
// XMemFree take heap memory through them and physical memory through
// XPhysicalAllocEx and XPhysicalFree, all through the callees' overrides.
#include "qel_pch.h"

#include "crt_heap_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

constexpr uint32_t kGetProcessHeap = 0x8229B670;

// XMemAlloc's table of four physical protection words, indexed by the
// attribute bits 28-29.
constexpr uint32_t kProtectionTable = 0x82638770;

// LocalAlloc's flag that zeroes the block (LMEM_ZEROINIT).
constexpr uint32_t kLocalZero = 0x40;

}  // namespace

// GetProcessHeap (0x8229B670): r3 = the word the title keeps its process
// heap's handle in.
PPC_FUNC_IMPL(__imp__sub_8229B670) {
    ctx.r11 = Lis(crt_heap::kProcessHeapWord);                                  // lis r11,-32105
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, ppc_ops::Low(crt_heap::kProcessHeapWord)));  // lwz r3,5276(r11)
}

// LocalAlloc (0x82297F48): r3 = flags, r4 = bytes. HeapAlloc on the process
// heap, zeroed (flag 8) when the flags have 0x40; r3 = its block or 0.
PPC_FUNC_IMPL(__imp__sub_82297F48) {
    crt_heap::Open(ctx, base, 2);
    ctx.r30 = Rlwinm(ctx.r3, 29, 28, 28);                      // rlwinm r30,r3,29,28,28 (0x40 -> 8)
    ctx.r31 = ctx.r4;                                          // mr r31,r4
    crt_heap::OnProcessHeap(ctx, base, &sub_82299D60, ctx.r30, 0x82297F64);  // HeapAlloc
    crt_heap::Close(ctx, base, 2);
}
static_assert(Rlwinm(kLocalZero, 29, 28, 28) == crt_heap::kHeapZeroMemory);

// LocalFree (0x82297F90): r3 = the block. HeapFree on the process heap; r3 =
// 0 when it freed the block (also for 0), else the block.
PPC_FUNC_IMPL(__imp__sub_82297F90) {
    crt_heap::Open(ctx, base, 1);
    ctx.r31 = ctx.r3;                                          // mr r31,r3
    crt_heap::OnProcessHeap(ctx, base, &sub_8229A648, 0, 0x82297FA8);  // HeapFree
    const bool freed = U32(ctx.r3) != 0;                       // cmpwi cr6,r3,0
    ctx.r3 = freed ? 0 : ctx.r31;                              // li r3,0 / mr r3,r31
    crt_heap::Close(ctx, base, 1);
}

// XMemAlloc (0x822976F8): r3 = size, r4 = attributes. Bit 31 clear: heap
// memory, LocalAlloc with 0x40 when bit 30 asks for zeroed bytes. Bit 31 set:
// physical memory anywhere, XPhysicalAllocEx(size, 0, 0xFFFFFFFF, 1 << bits
// 24-27 (0 counts as 12), the table's protection word at bits 28-29), and the
// block zeroed by memset when bit 30 is set and it was had.
PPC_FUNC_IMPL(__imp__sub_822976F8) {
    crt_heap::Open(ctx, base, 3);
    ctx.r31 = ctx.r3;                                          // mr r31,r3
    ctx.r30 = ctx.r4;                                          // mr r30,r4
    if ((U32(ctx.r30) & 0x80000000u) == 0) {                   // rlwinm. r11,r30,0,0,0; bne physical
        ctx.r3 = Rlwinm(ctx.r30, 8, 25, 25);                   // rlwinm r3,r30,8,25,25 (bit 30 -> 0x40)
        ctx.r4 = ctx.r31;                                      // mr r4,r31
        Call(ctx, base, &sub_82297F48, 0x82297720);            // bl LocalAlloc
        crt_heap::Close(ctx, base, 3);
        return;
    }
    ctx.r11 = Rlwinm(ctx.r30, 8, 28, 31);                      // rlwinm r11,r30,8,28,31 (bits 24-27)
    if (U32(ctx.r11) == 0) ctx.r11 = 12;                       // cmpwi r11,0; bne; li r11,12
    ctx.r10 = 1;                                               // li r10,1
    ctx.r6 = U32(ctx.r10) << (U32(ctx.r11) & 31);              // slw r6,r10,r11
    ctx.r9 = Rlwinm(ctx.r30, 6, 28, 29);                       // rlwinm r9,r30,6,28,29 (bits 28-29 times 4)
    ctx.r8 = Lis(kProtectionTable);                            // lis r8,-32157
    ctx.r8 = Join(ctx.r8, ppc_ops::Low(kProtectionTable));     // addi r8,r8,-30864
    ctx.r7 = PPC_LOAD_U32(U32(ctx.r9 + ctx.r8));               // lwzx r7,r9,r8
    ctx.r5 = ~uint64_t{0};                                     // li r5,-1
    ctx.r4 = 0;                                                // li r4,0
    ctx.r3 = ctx.r31;                                          // mr r3,r31
    Call(ctx, base, &sub_82296550, 0x82297764);                // bl XPhysicalAllocEx
    ctx.r29 = ctx.r3;                                          // mr r29,r3
    if ((U32(ctx.r30) & 0x40000000u) != 0 && U32(ctx.r29) != 0) {  // rlwinm. r11,r30,0,1,1; cmplwi r29,0
        ctx.r5 = ctx.r31;                                      // mr r5,r31
        ctx.r4 = 0;                                            // li r4,0
        Call(ctx, base, &sub_825A71D0, 0x8229777C);            // bl memset
    }
    ctx.r3 = ctx.r29;                                          // mr r3,r29
    crt_heap::Close(ctx, base, 3);
}

// XMemFree (0x82297790): r3 = the block, r4 = attributes. Bit 31 clear:
// LocalFree's answer. Bit 31 set: 0 for no block, else XPhysicalFree and the
// block.
PPC_FUNC_IMPL(__imp__sub_82297790) {
    crt_heap::Open(ctx, base, 1);
    ctx.r31 = ctx.r3;                                          // mr r31,r3
    if ((U32(ctx.r4) & 0x80000000u) == 0) {                    // rlwinm. r11,r4,0,0,0; bne physical
        Call(ctx, base, &sub_82297F90, 0x822977B0);            // bl LocalFree
    } else if (U32(ctx.r31) != 0) {                            // cmplwi r31,0; beq
        Call(ctx, base, &sub_822965C8, 0x822977C0);            // bl XPhysicalFree
        ctx.r3 = ctx.r31;                                      // mr r3,r31
    }
    crt_heap::Close(ctx, base, 1);
}
