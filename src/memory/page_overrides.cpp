// VirtualAlloc and VirtualFree: committing page allocations natively, the
// rest (fixed addresses, reservations without commit, pages outside the
// native range) by the title's own functions.
#include "memory/adapters.h"
#include "memory/override_support.h"
#include "qel_pch.h"

namespace memory {
namespace {

constexpr uint32_t kMemCommit = 0x1000;
constexpr uint32_t kMemLargePages = 0x20000000;
// Commit plus any of reserve (0x2000), top-down (0x100000), 0x800000 and large pages.
constexpr uint32_t kAcceptedTypeMask = 0xDF6FDFFF;
constexpr uint32_t kPageReadWrite = 4;
constexpr uint32_t kMemRelease = 0x8000;

}  // namespace

void AdaptVirtualAlloc(PPCContext& ctx, uint8_t* base) {
    const uint32_t address = Arg(ctx, &PPCContext::r3);
    const uint32_t size = Arg(ctx, &PPCContext::r4);
    const uint32_t type = Arg(ctx, &PPCContext::r5);
    const uint32_t protection = Arg(ctx, &PPCContext::r6);
    if (address != 0) {
        LogOnce(Warning::kVirtualAllocType, type, "VirtualAlloc at an address, type", ReturnAddress(ctx));
        __imp__sub_82295398(ctx, base);
        return;
    }
    if ((type & kAcceptedTypeMask) != kMemCommit) {
        LogOnce(Warning::kVirtualAllocType, type, "VirtualAlloc type", ReturnAddress(ctx));
        __imp__sub_82295398(ctx, base);
        return;
    }
    if (protection != kPageReadWrite) {
        LogOnce(Warning::kVirtualAllocProtection, protection, "VirtualAlloc protection (taken as read-write)",
                ReturnAddress(ctx));
    }
    ctx.r3 = AllocPages(size, (type & kMemLargePages) ? 0x10000 : 0x1000);
}

void AdaptVirtualFree(PPCContext& ctx, uint8_t*) {
    const uint32_t address = Arg(ctx, &PPCContext::r3);
    const uint32_t size = Arg(ctx, &PPCContext::r4);
    const uint32_t type = Arg(ctx, &PPCContext::r5);
    if (type == kMemRelease && size == 0) {
        ctx.r3 = FreePages(address) ? 1 : 0;
        return;
    }
    LogOnce(Warning::kVirtualFreeType, type, "VirtualFree type (nothing done)", ReturnAddress(ctx));
    ctx.r3 = 1;
}

}  // namespace memory

extern "C" void sub_82295398(PPCContext& ctx, uint8_t* base) {
    if (memory::NativeHeapActive()) {
        memory::AdaptVirtualAlloc(ctx, base);
    } else {
        __imp__sub_82295398(ctx, base);
    }
}

extern "C" void sub_82295330(PPCContext& ctx, uint8_t* base) {
    const uint32_t address = memory::Arg(ctx, &PPCContext::r3);
    // Address 0 is no allocation of anyone's: the release fails, as the
    // title's own function fails it. Callers ask for it, for example a course
    // route freed before any file was read.
    if (address == 0) {
        ctx.r3 = 0;
        return;
    }
    // Pages in the native range are the native heap's whatever the switches
    // (see OwnedByNativeHeap); no other page ever is.
    if (memory::OwnedByNativeHeap(address)) {
        memory::AdaptVirtualFree(ctx, base);
    } else {
        __imp__sub_82295330(ctx, base);
    }
}
