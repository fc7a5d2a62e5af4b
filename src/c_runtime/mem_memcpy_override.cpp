// The override of the title's memcpy (sub_825A7410), switched by native_memcpy.
#include <atomic>
#include <cstring>
#include <mutex>

#include "c_runtime/flags.h"
#include "c_runtime/guest_views.h"
#include "c_runtime/mem_host_bytes.h"
#include "c_runtime/mem_overrides.h"
#include "c_runtime/mem_wide_bytes.h"
#include "qel_pch.h"

namespace {

// A register's low word, read as a word (the host is little-endian): no
// second step to clear the high half.
inline uint32_t LowWord(const uint64_t& reg) {
    uint32_t low;
    std::memcpy(&low, &reg, sizeof low);
    return low;
}

// The entry's one word: copies to destinations below it are plain native
// copies (as far as the switch and the recorder go). It is the recorder's
// reach while native_memcpy is on and 0 while it is off, so that one load and
// one compare stand for both. Private to this file, so the entry reads it
// where it lies. Zero until the first refresh: every copy takes the full path.
constinit std::atomic<uint64_t> copy_gate{0};
constinit std::mutex copy_gate_mutex;  // refreshes in the order of their changes

// Everything but the plain native copies the entry makes itself: the full
// range test (for copies of nothing), the translated routine when the switch
// is off or the ranges refuse a host copy, the installed look before the copy
// and after it, and the recording of the copy after either kind.
[[gnu::noinline]] void CopyAndRecord(PPCContext& ctx, uint8_t* base) {
    const auto destination = static_cast<uint32_t>(ctx.r3);
    const auto source = static_cast<uint32_t>(ctx.r4);
    const auto count = static_cast<uint32_t>(ctx.r5);
    const auto return_address = static_cast<uint32_t>(ctx.lr);
    const bool native = FLAGS_native_memcpy_storage_().get() && !c_runtime::MayShare(destination, count, source, count);
    if (native && !c_runtime::CopyReachesRecorder(destination)) {
        c_runtime::CopyDisjoint(base + destination, base + source, count);
        return;
    }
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

using CopyFunction = void (*)(uint8_t*, const uint8_t*, uint32_t);
using EntryFunction = void (*)(PPCContext&, uint8_t*);

// The copy with Copy, from the registers' words read again: held in registers
// through the entry's tests, they would cost the entry a frame of saved
// registers, and the stores that fill it.
template <CopyFunction Copy>
[[gnu::always_inline]] inline void CopyFromRegisters(PPCContext& ctx, uint8_t* base) {
    asm volatile("" ::: "memory");
    Copy(base + LowWord(ctx.r3), base + LowWord(ctx.r4), LowWord(ctx.r5));
}

// Below the gate, ranges outside the plain views: the full range test (two
// table reads for each), the copy with Copy where it allows one, else
// CopyAndRecord (with every copy of nothing).
template <CopyFunction Copy>
[[gnu::always_inline]] inline void CopyOutsidePlainViews(PPCContext& ctx, uint8_t* base) {
    if (c_runtime::Apart(LowWord(ctx.r3), LowWord(ctx.r4), LowWord(ctx.r5))) [[likely]] {
        CopyFromRegisters<Copy>(ctx, base);
        return;
    }
    CopyAndRecord(ctx, base);
}

// The common case (switch on, no recorder to reach at the destination, both
// ranges inside plain views and apart): one read of the gate, one table read
// for each range, and the copy with Copy. A copy at or above the gate goes to
// CopyAndRecord, any other to Elsewhere; each test, in its own function,
// leaves the entry enough scratch registers that it saves none.
template <CopyFunction Copy, EntryFunction Elsewhere>
[[gnu::always_inline]] inline void CopyOrHandOn(PPCContext& ctx, uint8_t* base) {
    if (LowWord(ctx.r3) >= copy_gate.load(std::memory_order_relaxed)) [[unlikely]] {
        CopyAndRecord(ctx, base);
        return;
    }
    if (c_runtime::ApartInPlainViews(LowWord(ctx.r3), LowWord(ctx.r4), LowWord(ctx.r5))) [[likely]] {
        CopyFromRegisters<Copy>(ctx, base);
        return;
    }
    Elsewhere(ctx, base);
}

void CopyShort(uint8_t* destination, const uint8_t* source, uint32_t count) {
    c_runtime::CopyDisjoint(destination, source, count);
}

// The two entries' copies outside the plain views, and the two entries, each
// with its copy inline: up to 256 bytes with the 32-byte moves, up to 64
// without; beyond that the host's memcpy as the last call.
[[gnu::noinline, gnu::target("avx2"), gnu::flatten]] void WideOutsidePlainViews(PPCContext& ctx, uint8_t* base) {
    CopyOutsidePlainViews<&c_runtime::CopyDisjointWide>(ctx, base);
}
[[gnu::noinline, gnu::flatten]] void ShortOutsidePlainViews(PPCContext& ctx, uint8_t* base) {
    CopyOutsidePlainViews<&CopyShort>(ctx, base);
}
[[gnu::target("avx2"), gnu::flatten]] void MemcpyWithWideMoves(PPCContext& ctx, uint8_t* base) {
    CopyOrHandOn<&c_runtime::CopyDisjointWide, &WideOutsidePlainViews>(ctx, base);
}
[[gnu::flatten]] void MemcpyWithShortMoves(PPCContext& ctx, uint8_t* base) {
    CopyOrHandOn<&CopyShort, &ShortOutsidePlainViews>(ctx, base);
}

}  // namespace

void c_runtime::detail::RefreshCopyGate() {
    const std::lock_guard lock(copy_gate_mutex);
    const uint64_t gate = FLAGS_native_memcpy_storage_().get()
                              ? ReachOf(InstalledGuestCopyRecorder(), GuestCopyRecorderFloor())
                              : 0;
    copy_gate.store(gate, std::memory_order_relaxed);
}

namespace {
// From start-up on, every change of the switch refreshes the gate.
[[maybe_unused]] const bool gate_follows_the_switch = [] {
    FLAGS_native_memcpy_storage_().set_change_hook(&c_runtime::detail::RefreshCopyGate);
    c_runtime::detail::RefreshCopyGate();
    return true;
}();
}  // namespace

PPCFunc* c_runtime::MemcpyEntry(bool wide_moves) { return wide_moves ? &MemcpyWithWideMoves : &MemcpyWithShortMoves; }

// Picks the entry for this processor once, when the program is loaded: before
// anything is set up, so it calls nothing a sanitizer looks at.
extern "C" [[gnu::no_sanitize("address", "thread", "undefined")]] PPCFunc* ChooseMemcpyEntry() {
    return c_runtime::HostHasWideMoves() ? &MemcpyWithWideMoves : &MemcpyWithShortMoves;
}

// void* memcpy(void* destination, const void* source, size_t count)
//
// One of the title's most called functions, often for a few dozen bytes: the
// symbol is bound to the entry for this processor, so no call tests which
// moves it has.
extern "C" void sub_825A7410(PPCContext& ctx, uint8_t* base) __attribute__((ifunc("ChooseMemcpyEntry")));
