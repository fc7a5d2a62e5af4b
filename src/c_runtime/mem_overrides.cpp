// The overrides of the title's memory fills and copies, and of its stack probe.
#include "c_runtime/flags.h"
#include "c_runtime/guest_views.h"
#include "c_runtime/mem_functions.h"
#include "c_runtime/mem_overrides.h"
#include "qel_pch.h"

namespace c_runtime::adapters {
namespace {
// memset's work: r3 destination, the low byte of r4, r5 count.
[[gnu::always_inline]] inline void FillFromRegisters(PPCContext& ctx, uint8_t* base) {
    c_runtime::Fill(base, Low(ctx.r3), static_cast<uint8_t>(ctx.r4), Low(ctx.r5));
}
}  // namespace

// void* memset(void* destination, int value, size_t count); r3 stays the destination.
void Memset(PPCContext& ctx, uint8_t* base) { FillFromRegisters(ctx, base); }

// void XMemSet(void* destination, int value, size_t count); r3 stays the destination.
void XMemSet(PPCContext& ctx, uint8_t* base) { c_runtime::XMemSet(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5)); }

// void* memcpy(void*, const void*, size_t), the second copy routine; r3 stays.
void CopyForward(PPCContext& ctx, uint8_t* base) {
    c_runtime::CopyForward(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5));
}

// void* memmove(void* destination, const void* source, size_t count)
void Memmove(PPCContext& ctx, uint8_t* base) {
    const uint32_t destination = Low(ctx.r3);
    const uint32_t source = Low(ctx.r4);
    const uint32_t count = Low(ctx.r5);
    if (destination == source) return;
    // Compared as signed values, as the title's memmove does.
    if (static_cast<int32_t>(destination) < static_cast<int32_t>(source)) {
        sub_825A7410(ctx, base);
        return;
    }
    if (!c_runtime::MemmoveDown(base, destination, source, count)) __imp__sub_825AA840(ctx, base);
}

// errno_t memcpy_s(void* destination, size_t size, const void* source, size_t count)
void MemcpyS(PPCContext& ctx, uint8_t* base) {
    const uint32_t destination = Low(ctx.r3);
    const uint32_t size = Low(ctx.r4);
    const uint32_t source = Low(ctx.r5);
    const uint32_t count = Low(ctx.r6);
    if (count == 0) {
        ctx.r3 = 0;
        return;
    }
    // The title reports the bad argument and clears the destination itself.
    if (destination == 0 || source == 0 || size < count) {
        __imp__sub_825A7270(ctx, base);
        return;
    }
    ctx.r4 = source;
    ctx.r5 = count;
    const uint64_t saved_lr = ctx.lr;
    ctx.lr = kMemcpySReturn;
    sub_825A7410(ctx, base);
    ctx.lr = saved_lr;
    ctx.r3 = 0;
}

}  // namespace c_runtime::adapters

// memset is among the title's most called functions: its override fills
// short ranges itself rather than through a second jump to the adapter.
extern "C" void sub_825A71D0(PPCContext& ctx, uint8_t* base) {
    if (!FLAGS_native_c_runtime_storage_().get()) [[unlikely]] {
        __imp__sub_825A71D0(ctx, base);
        return;
    }
    c_runtime::adapters::FillFromRegisters(ctx, base);
}

QEL_OVERRIDE(sub_822962B0, native_c_runtime, (&c_runtime::adapters::XMemSet))
QEL_OVERRIDE(sub_825A7830, native_c_runtime, (&c_runtime::adapters::CopyForward))
QEL_OVERRIDE(sub_825AA840, native_c_runtime, (&c_runtime::adapters::Memmove))
QEL_OVERRIDE(sub_825A7270, native_c_runtime, (&c_runtime::adapters::MemcpyS))

// The title's stack probe touches one word per page of a new frame; the host
// stack needs no probing. It changes nothing (r0, r11, ctr and memory keep
// their values) whatever the switches.
extern "C" void sub_825A9934(PPCContext&, uint8_t*) {}
