// XPhysicalAlloc, XPhysicalAllocEx and XPhysicalFree over the runtime's
// physical heaps.
#include "memory/adapters.h"
#include "memory/override_support.h"
#include "qel_pch.h"

namespace memory {

void AdaptXPhysicalAlloc(PPCContext& ctx, uint8_t* base) {
    const uint32_t size = Arg(ctx, &PPCContext::r3);
    const uint32_t physical_address = Arg(ctx, &PPCContext::r4);
    const uint32_t alignment = Arg(ctx, &PPCContext::r5);
    // With the title's switch word set, 0x20000004 becomes 0x4 here; otherwise it passes
    // unchanged.
    const uint32_t protection = AdjustPhysicalProtection(base, Arg(ctx, &PPCContext::r6));
    // All ones means any address, and only then does the caller's alignment count. Otherwise the
    // window leaves one place: 0x10000 bytes at 0x1000000 give low 0x1000000 and high 0x100FFFF.
    if (physical_address == 0xFFFFFFFF) {
        ctx.r3 = AllocPhysical(size, 0, 0xFFFFFFFF, alignment, protection);
    } else {
        // Wanted at that physical address: a window of exactly the size.
        ctx.r3 = AllocPhysical(size, physical_address, physical_address + size - 1, 0, protection);
    }
}

// The caller gives the window itself, so protection arrives in r7, not r6.
void AdaptXPhysicalAllocEx(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = AllocPhysical(Arg(ctx, &PPCContext::r3), Arg(ctx, &PPCContext::r4), Arg(ctx, &PPCContext::r5),
                           Arg(ctx, &PPCContext::r6), AdjustPhysicalProtection(base, Arg(ctx, &PPCContext::r7)));
}

void AdaptXPhysicalFree(PPCContext& ctx, uint8_t*) { FreePhysical(Arg(ctx, &PPCContext::r3)); }

}  // namespace memory

// The switch is read on every call, and the translated body gets the registers untouched.
extern "C" void sub_822964C8(PPCContext& ctx, uint8_t* base) {
    if (memory::NativeHeapActive()) {
        memory::AdaptXPhysicalAlloc(ctx, base);
    } else {
        __imp__sub_822964C8(ctx, base);
    }
}

extern "C" void sub_82296550(PPCContext& ctx, uint8_t* base) {
    if (memory::NativeHeapActive()) {
        memory::AdaptXPhysicalAllocEx(ctx, base);
    } else {
        __imp__sub_82296550(ctx, base);
    }
}

// Physical memory lies outside the native range, so InRange cannot tell whose it is; the switch
// decides.
extern "C" void sub_822965C8(PPCContext& ctx, uint8_t* base) {
    if (memory::NativeHeapActive()) {
        memory::AdaptXPhysicalFree(ctx, base);
    } else {
        __imp__sub_822965C8(ctx, base);
    }
}
