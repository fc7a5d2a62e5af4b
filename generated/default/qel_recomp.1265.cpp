// Translated functions: the title's standard library allocators. malloc,
// _calloc_impl, realloc, free and _msize pass on to HeapAlloc, HeapReAlloc,
// HeapFree and HeapSize on the process heap (its handle from GetProcessHeap),
// calloc to _calloc_impl, operator new to malloc, operator delete to free, the
// array forms to the plain ones; every callee through its override. A request
// the heap does not answer ends the title at the path the title would take
// there (crt_heap_steps.h).
#include "qel_pch.h"

#include "crt_heap_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

// malloc (0x825A9A90): r3 = size. Up to 0xFFFFF000 bytes, once the title has
// made its heap: HeapAlloc(the process heap, 0, size, at least 1).
PPC_FUNC_IMPL(__imp__sub_825A9A90) {
    const uint32_t caller = U32(ctx.lr);
    crt_heap::Open(ctx, base, 1);
    ctx.r31 = ctx.r3;                                          // mr r31,r3
    ctx.r11 = crt_heap::kLargestRequest;                       // li r11,-4096
    if (U32(ctx.r31) > U32(ctx.r11)) {                         // cmplw cr6,r31,r11; bgt cr6
        crt_heap::EndAtUnbuiltPath("malloc", "a request above 0xFFFFF000 bytes", ctx.r31, caller);
    }
    Call(ctx, base, &sub_8229B670, 0x825A9AC0);                // bl GetProcessHeap
    if (U32(ctx.r3) == 0) {                                    // cmplwi cr6,r3,0; beq cr6
        crt_heap::EndAtUnbuiltPath("malloc", "a request before the process heap was made", ctx.r31, caller);
    }
    ctx.r5 = ctx.r31;                                          // mr r5,r31
    if (U32(ctx.r5) == 0) ctx.r5 = 1;                          // cmplwi r5,0; bne; li r5,1
    ctx.r4 = 0;                                                // li r4,0
    Call(ctx, base, &sub_82299D60, 0x825A9AE0);                // bl HeapAlloc
    if (U32(ctx.r3) == 0) {                                    // cmplwi cr6,r3,0; beq cr6
        crt_heap::EndAtUnbuiltPath("malloc", "a request the heap refused (the new handler)", ctx.r31, caller);
    }
    crt_heap::Close(ctx, base, 1);
}

// free (0x825A9B58): r3 = the block. Nothing for 0; else HeapFree on the
// process heap.
PPC_FUNC_IMPL(__imp__sub_825A9B58) {
    if (U32(ctx.r3) == 0) return;                              // cmplwi cr6,r3,0; beqlr cr6
    const uint32_t caller = U32(ctx.lr);
    crt_heap::Open(ctx, base, 1);
    ctx.r31 = ctx.r3;                                          // mr r31,r3
    crt_heap::OnProcessHeap(ctx, base, &sub_8229A648, 0, 0x825A9B7C);  // HeapFree
    if (U32(ctx.r3) == 0) {                                    // cmpwi cr6,r3,0; beq cr6
        crt_heap::EndAtUnbuiltPath("free", "a block the heap refused (errno from the last error)", ctx.r31, caller);
    }
    crt_heap::Close(ctx, base, 1);
}

// _calloc_impl (0x825AC248): r3 = count, r4 = size. When count times size
// stays within 0xFFFFF000: HeapAlloc(the process heap, 8 (zeroed), the
// product, at least 1).
PPC_FUNC_IMPL(__imp__sub_825AC248) {
    const uint32_t caller = U32(ctx.lr);
    crt_heap::Open(ctx, base, 1);
    if (U32(ctx.r3) != 0) {                                    // cmplwi cr6,r3,0; beq cr6
        ctx.r11 = crt_heap::kLargestRequest;                   // li r11,-4096
        ctx.r11 = U32(ctx.r11) / U32(ctx.r3);                  // divwu r11,r11,r3
        if (U32(ctx.r11) < U32(ctx.r4)) {                      // cmplw cr6,r11,r4; blt cr6
            crt_heap::EndAtUnbuiltPath("_calloc_impl", "a product above 0xFFFFF000 bytes", ctx.r3, caller);
        }
    }
    ctx.r31 = U32(Mullw(ctx.r3, ctx.r4));                      // mullw r31,r3,r4 (clrldi)
    if (U32(ctx.r31) == 0) ctx.r31 = 1;                        // cmplwi r31,0; bne; li r31,1
    crt_heap::OnProcessHeap(ctx, base, &sub_82299D60, crt_heap::kHeapZeroMemory, 0x825AC298);  // HeapAlloc
    if (U32(ctx.r3) == 0) {                                    // cmplwi cr6,r3,0; beq cr6
        crt_heap::EndAtUnbuiltPath("_calloc_impl", "a request the heap refused (the new handler)", ctx.r31, caller);
    }
    crt_heap::Close(ctx, base, 1);
}

// calloc (0x825AC320): r3 = count, r4 = size; _calloc_impl's block.
PPC_FUNC_IMPL(__imp__sub_825AC320) {
    crt_heap::Open(ctx, base, 0);
    Call(ctx, base, &sub_825AC248, 0x825AC33C);                // bl _calloc_impl
    crt_heap::Close(ctx, base, 0);
}

// realloc (0x825AEBC8): r3 = the block, r4 = size. No block: malloc(size).
// Size 0: free(block), r3 = 0. Else, up to 0xFFFFF000 bytes: HeapReAlloc(the
// process heap, 0, block, size).
PPC_FUNC_IMPL(__imp__sub_825AEBC8) {
    if (U32(ctx.r3) == 0) {                                    // cmplwi cr6,r3,0; bne cr6
        ctx.r3 = ctx.r4;                                       // mr r3,r4
        sub_825A9A90(ctx, base);                               // b malloc
        return;
    }
    const uint32_t caller = U32(ctx.lr);
    crt_heap::Open(ctx, base, 2);
    ctx.r31 = ctx.r3;                                          // mr r31,r3
    ctx.r30 = ctx.r4;                                          // mr r30,r4
    if (U32(ctx.r30) == 0) {                                   // cmplwi cr6,r30,0; bne cr6
        Call(ctx, base, &sub_825A9B58, 0x825AEBF8);            // bl free
        ctx.r3 = 0;                                            // li r3,0
        crt_heap::Close(ctx, base, 2);
        return;
    }
    ctx.r11 = crt_heap::kLargestRequest;                       // li r11,-4096
    if (U32(ctx.r30) > U32(ctx.r11)) {                         // cmplw cr6,r30,r11; bgt cr6
        crt_heap::EndAtUnbuiltPath("realloc", "a request above 0xFFFFF000 bytes", ctx.r30, caller);
    }
    Call(ctx, base, &sub_8229B670, 0x825AEC14);                // bl GetProcessHeap
    ctx.r6 = ctx.r30;                                          // mr r6,r30
    ctx.r5 = ctx.r31;                                          // mr r5,r31
    ctx.r4 = 0;                                                // li r4,0
    Call(ctx, base, &sub_8229A930, 0x825AEC24);                // bl HeapReAlloc
    if (U32(ctx.r3) == 0) {                                    // cmplwi cr6,r3,0; beq cr6
        crt_heap::EndAtUnbuiltPath("realloc", "a block the heap did not resize (the new handler)", ctx.r31, caller);
    }
    crt_heap::Close(ctx, base, 2);
}

// _msize (0x825AED30): r3 = the block; HeapSize on the process heap.
PPC_FUNC_IMPL(__imp__sub_825AED30) {
    if (U32(ctx.r3) == 0) {                                    // cmplwi cr6,r3,0; bne cr6
        crt_heap::EndAtUnbuiltPath("_msize", "no block (the invalid-parameter report)", ctx.r3, U32(ctx.lr));
    }
    crt_heap::Open(ctx, base, 1);
    ctx.r31 = ctx.r3;                                          // mr r31,r3
    crt_heap::OnProcessHeap(ctx, base, &sub_82298FF8, 0, 0x825AED64);  // HeapSize
    crt_heap::Close(ctx, base, 1);
}

// operator new (0x825A6880): r3 = size; malloc's block.
PPC_FUNC_IMPL(__imp__sub_825A6880) {
    const uint32_t caller = U32(ctx.lr);
    crt_heap::Open(ctx, base, 1);
    ctx.r31 = ctx.r3;                                          // mr r31,r3
    Call(ctx, base, &sub_825A9A90, 0x825A68A0);                // bl malloc
    if (U32(ctx.r3) == 0) {                                    // cmplwi cr6,r3,0; bne cr6
        crt_heap::EndAtUnbuiltPath("operator new", "no memory (the new handler)", ctx.r31, caller);
    }
    crt_heap::Close(ctx, base, 1);
}

// operator new[] (0x825A6940): b operator new.
PPC_FUNC_IMPL(__imp__sub_825A6940) { sub_825A6880(ctx, base); }

// operator delete (0x825A70E8): b free.
PPC_FUNC_IMPL(__imp__sub_825A70E8) { sub_825A9B58(ctx, base); }

// operator delete[] (0x825A71C0): b operator delete.
PPC_FUNC_IMPL(__imp__sub_825A71C0) { sub_825A70E8(ctx, base); }
