// The override of the title's memcpy (sub_825A7410), switched by native_memcpy.
#include "c_runtime/flags.h"
#include "c_runtime/guest_views.h"
#include "c_runtime/mem_host_bytes.h"
#include "c_runtime/mem_overrides.h"
#include "qel_pch.h"

namespace {

// Everything but a plain native copy that no recorder hears of: the
// translated routine when the switch is off or the ranges refuse a host copy,
// the installed look before the copy and after it, and the recording of the
// copy after either kind.
[[gnu::noinline]] void CopyAndRecord(PPCContext& ctx, uint8_t* base, bool native) {
    const auto destination = static_cast<uint32_t>(ctx.r3);
    const auto source = static_cast<uint32_t>(ctx.r4);
    const auto count = static_cast<uint32_t>(ctx.r5);
    const auto return_address = static_cast<uint32_t>(ctx.lr);
    const c_runtime::GuestCopyLook* look = c_runtime::InstalledGuestCopyLook();
    const int note = look ? look->before(base, destination, source, count) : -1;
    if (native) {
        c_runtime::CopyDisjoint(base + destination, base + source, count);
    } else {
        __imp__sub_825A7410(ctx, base);
    }
    if (note >= 0) look->after(note, destination, count, return_address);
    c_runtime::RecordGuestCopy(destination, source, count, return_address);
}

}  // namespace

// void* memcpy(void* destination, const void* source, size_t count)
//
// One of the title's most called functions, often for a few dozen bytes, so
// the common case (switch on, ranges that may be copied, no recorder to reach
// at the destination) is one switch read, one table read per range for the
// view tests, one read of the recorder's reach, and the copy itself as the
// last call: inline up to 64 bytes, CopyMedium up to 256, else the host's
// memcpy. A count of 0 is such a copy of nothing (two empty ranges never
// share), whatever the addresses.
extern "C" void sub_825A7410(PPCContext& ctx, uint8_t* base) {
    const auto destination = static_cast<uint32_t>(ctx.r3);
    const auto source = static_cast<uint32_t>(ctx.r4);
    const auto count = static_cast<uint32_t>(ctx.r5);
    const bool native = FLAGS_native_memcpy_storage_().get() && !c_runtime::MayShare(destination, count, source, count);
    if (native && !c_runtime::CopyReachesRecorder(destination)) [[likely]] {
        c_runtime::CopyDisjoint(base + destination, base + source, count);
        return;
    }
    CopyAndRecord(ctx, base, native);
}
