// HeapAlloc, HeapFree, HeapReAlloc and HeapSize: the process heap natively,
// every other heap by the title's own functions.
#include <optional>

#include "memory/adapters.h"
#include "memory/override_support.h"
#include "qel_pch.h"

namespace memory {
namespace {

// Whether a heap call (r3 the heap, `address` the block of a call that takes
// one) goes to the native heap.
bool ServeNatively(PPCContext& ctx, uint8_t* base, std::optional<uint32_t> address) {
    const uint32_t heap = Arg(ctx, &PPCContext::r3);
    const bool process_heap = heap == ProcessHeap(base);
    if (process_heap && address && OwnedByNativeHeap(*address)) return true;
    if (!NativeHeapActive()) return false;
    if (!process_heap) {
        LogOnce(Warning::kForeignHeap, heap, "a heap other than the process heap's", ReturnAddress(ctx));
        return false;
    }
    // A block of the title's heap (made while the switch was off) stays the
    // title's; address 0 is answered natively.
    return !address || *address == 0;
}

}  // namespace

void AdaptHeapAlloc(PPCContext& ctx, uint8_t*) {
    ctx.r3 = Alloc(Arg(ctx, &PPCContext::r5), Arg(ctx, &PPCContext::r4));
}

void AdaptHeapFree(PPCContext& ctx, uint8_t*) { ctx.r3 = Free(Arg(ctx, &PPCContext::r5)) ? 1 : 0; }

void AdaptHeapReAlloc(PPCContext& ctx, uint8_t*) {
    ctx.r3 = Realloc(Arg(ctx, &PPCContext::r5), Arg(ctx, &PPCContext::r6), Arg(ctx, &PPCContext::r4));
}

void AdaptHeapSize(PPCContext& ctx, uint8_t*) { ctx.r3 = Size(Arg(ctx, &PPCContext::r5)); }

}  // namespace memory

extern "C" void sub_82299D60(PPCContext& ctx, uint8_t* base) {
    if (memory::ServeNatively(ctx, base, std::nullopt)) {
        memory::AdaptHeapAlloc(ctx, base);
    } else {
        __imp__sub_82299D60(ctx, base);
    }
}

extern "C" void sub_8229A648(PPCContext& ctx, uint8_t* base) {
    if (memory::ServeNatively(ctx, base, memory::Arg(ctx, &PPCContext::r5))) {
        memory::AdaptHeapFree(ctx, base);
    } else {
        __imp__sub_8229A648(ctx, base);
    }
}

extern "C" void sub_8229A930(PPCContext& ctx, uint8_t* base) {
    if (memory::ServeNatively(ctx, base, memory::Arg(ctx, &PPCContext::r5))) {
        memory::AdaptHeapReAlloc(ctx, base);
    } else {
        __imp__sub_8229A930(ctx, base);
    }
}

extern "C" void sub_82298FF8(PPCContext& ctx, uint8_t* base) {
    if (memory::ServeNatively(ctx, base, memory::Arg(ctx, &PPCContext::r5))) {
        memory::AdaptHeapSize(ctx, base);
    } else {
        __imp__sub_82298FF8(ctx, base);
    }
}
