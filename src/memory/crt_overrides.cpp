// The standard library's allocators: natively when native_c_runtime_heap and
// native_heap are on, else (or when the native form declines) by the title's
// own functions, which reach the heap overrides in turn.
#include <optional>

#include "memory/adapters.h"
#include "memory/crt_allocators.h"
#include "memory/override_support.h"
#include "qel_pch.h"

namespace memory {
namespace {

// An empty optional is how the native form declines, so the test asks whether there is an answer,
// not whether it is nonzero. A present 0 goes into r3 as the result and Translated does not run.
template <PPCFunc* Translated>
void ResultOr(PPCContext& ctx, uint8_t* base, std::optional<uint32_t> result) {
    if (result) {
        ctx.r3 = *result;
    } else {
        Translated(ctx, base);
    }
}

// For calls that yield only handled or not: when handled is true, r3 keeps whatever the caller
// passed in it, as there is no result to store.
template <PPCFunc* Translated>
void HandledOr(PPCContext& ctx, uint8_t* base, bool handled) {
    if (!handled) Translated(ctx, base);
}

}  // namespace

void AdaptGetProcessHeap(PPCContext& ctx, uint8_t* base) { ctx.r3 = crt::GetProcessHeap(base); }

void AdaptMalloc(PPCContext& ctx, uint8_t* base) {
    // The fallback is the __imp__ form and not sub_825A9A90 itself. That name is the override
    // defined at the end, which would lead straight back to this adapter and recurse whenever
    // crt::Malloc declines.
    ResultOr<&__imp__sub_825A9A90>(ctx, base, crt::Malloc(base, Arg(ctx, &PPCContext::r3)));
}

void AdaptFree(PPCContext& ctx, uint8_t* base) {
    HandledOr<&__imp__sub_825A9B58>(ctx, base, crt::Free(Arg(ctx, &PPCContext::r3)));
}

void AdaptCalloc(PPCContext& ctx, uint8_t* base) {
    ResultOr<&__imp__sub_825AC320>(ctx, base, crt::Calloc(Arg(ctx, &PPCContext::r3), Arg(ctx, &PPCContext::r4)));
}

void AdaptRealloc(PPCContext& ctx, uint8_t* base) {
    ResultOr<&__imp__sub_825AEBC8>(ctx, base,
                                   crt::Realloc(base, Arg(ctx, &PPCContext::r3), Arg(ctx, &PPCContext::r4)));
}

void AdaptMsize(PPCContext& ctx, uint8_t* base) {
    ResultOr<&__imp__sub_825AED30>(ctx, base, crt::Msize(Arg(ctx, &PPCContext::r3)));
}

void AdaptXMemAlloc(PPCContext& ctx, uint8_t* base) {
    // The result is stored without ResultOr, so there is no second try by the title's function
    // here: whatever crt::XMemAlloc answers is final.
    ctx.r3 = crt::XMemAlloc(base, Arg(ctx, &PPCContext::r3), Arg(ctx, &PPCContext::r4));
}

void AdaptXMemFree(PPCContext& ctx, uint8_t* base) {
    const uint32_t address = Arg(ctx, &PPCContext::r3);
    const uint32_t attributes = Arg(ctx, &PPCContext::r4);
    // qel-fix: a heap block outside the native range is the title's; its own
    // XMemFree gives it back (the native one would only report it and leak it).
    if ((attributes & crt::kXMemPhysical) == 0 && address != 0 && !OwnedByNativeHeap(address)) {
        // No register has been assigned by this adapter yet, so the title's function finds the
        // address in r3 and the attributes in r4 as the caller left them.
        __imp__sub_82297790(ctx, base);
        return;
    }
    // Reached by physical memory, by address 0 and by blocks the native heap owns. Address 0
    // without kXMemPhysical, for example, skips the branch above and is answered here.
    ctx.r3 = crt::XMemFree(address, attributes);
}

void AdaptOperatorNew(PPCContext& ctx, uint8_t* base) {
    ResultOr<&__imp__sub_825A6880>(ctx, base, crt::OperatorNew(base, Arg(ctx, &PPCContext::r3)));
}

void AdaptOperatorNewArray(PPCContext& ctx, uint8_t* base) {
    ResultOr<&__imp__sub_825A6940>(ctx, base, crt::OperatorNewArray(base, Arg(ctx, &PPCContext::r3)));
}

void AdaptOperatorDelete(PPCContext& ctx, uint8_t* base) {
    HandledOr<&__imp__sub_825A70E8>(ctx, base, crt::OperatorDelete(Arg(ctx, &PPCContext::r3)));
}

void AdaptOperatorDeleteArray(PPCContext& ctx, uint8_t* base) {
    HandledOr<&__imp__sub_825A71C0>(ctx, base, crt::OperatorDeleteArray(Arg(ctx, &PPCContext::r3)));
}

}  // namespace memory

// GetProcessHeap answers the same word either way: its switch is the
// standard library's alone.
extern "C" void sub_8229B670(PPCContext& ctx, uint8_t* base) {
    if (FLAGS_native_c_runtime_heap_storage_().get()) {
        memory::AdaptGetProcessHeap(ctx, base);
    } else {
        __imp__sub_8229B670(ctx, base);
    }
}

// The switch is tested on each call, not once at start. The name given must be the same function
// that the adapter falls back to: AdaptMalloc declines to __imp__sub_825A9A90, so pairing it with
// another name would run different code when the native form declines than when the switch is off.
#define QEL_CRT_OVERRIDE(name, adapter)                          \
    extern "C" void name(PPCContext& ctx, uint8_t* base) {       \
        if (memory::CrtHeapActive()) {                           \
            memory::adapter(ctx, base);                          \
        } else {                                                 \
            __imp__##name(ctx, base);                            \
        }                                                        \
    }

// Each line defines a whole function, hence no semicolons.
QEL_CRT_OVERRIDE(sub_825A9A90, AdaptMalloc)
QEL_CRT_OVERRIDE(sub_825A9B58, AdaptFree)
QEL_CRT_OVERRIDE(sub_825AC320, AdaptCalloc)
QEL_CRT_OVERRIDE(sub_825AEBC8, AdaptRealloc)
QEL_CRT_OVERRIDE(sub_825AED30, AdaptMsize)
QEL_CRT_OVERRIDE(sub_822976F8, AdaptXMemAlloc)
QEL_CRT_OVERRIDE(sub_82297790, AdaptXMemFree)
QEL_CRT_OVERRIDE(sub_825A6880, AdaptOperatorNew)
QEL_CRT_OVERRIDE(sub_825A6940, AdaptOperatorNewArray)
QEL_CRT_OVERRIDE(sub_825A70E8, AdaptOperatorDelete)
QEL_CRT_OVERRIDE(sub_825A71C0, AdaptOperatorDeleteArray)
