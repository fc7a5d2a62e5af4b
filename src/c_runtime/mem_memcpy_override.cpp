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

// The whole override for the cases the fast path below leaves: ranges that
// start in different 16 MiB granules, and everything that is not a plain
// host copy.
[[gnu::noinline]] void CopyInGeneral(PPCContext& ctx, uint8_t* base) {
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

}  // namespace

// void* memcpy(void* destination, const void* source, size_t count)
//
// One of the title's most called functions, often for a few dozen bytes, so
// the common case (switch on, ranges that start in one 16 MiB granule and may
// be copied, no recorder to reach at the destination) is one switch read, one
// table read for the view tests, one read of the recorder's reach, and the
// copy itself: inline up to 64 bytes, CopyMedium up to 256, else the host's
// memcpy, as the last call. A count of 0 is such a copy of nothing (two empty
// ranges never share), whatever the addresses.
extern "C" void sub_825A7410(PPCContext& ctx, uint8_t* base) {
    const auto destination = static_cast<uint32_t>(ctx.r3);
    const auto source = static_cast<uint32_t>(ctx.r4);
    const auto count = static_cast<uint32_t>(ctx.r5);
    // Two ranges that start in one granule start in one view, which maps them
    // alike: they do not share memory when neither runs past that view's end
    // and they do not overlap as guest ranges (MayShare's answer, in fewer
    // steps).
    if (FLAGS_native_memcpy_storage_().get() && ((destination ^ source) >> 24) == 0) [[likely]] {
        const uint64_t destination_end = static_cast<uint64_t>(destination) + count;
        const uint64_t source_end = static_cast<uint64_t>(source) + count;
        const uint64_t view_end = c_runtime::detail::GranuleOf(destination).view_end;
        const uint64_t last_end = destination_end > source_end ? destination_end : source_end;
        if (last_end <= view_end && (destination_end <= source || source_end <= destination) &&
            !c_runtime::CopyReachesRecorder(destination)) [[likely]] {
            c_runtime::CopyDisjoint(base + destination, base + source, count);
            return;
        }
    }
    CopyInGeneral(ctx, base);
}
