// The overrides of the title's memory fills and copies, and of its stack probe.
#include <atomic>
#include <mutex>

#include "c_runtime/flags.h"
#include "c_runtime/guest_views.h"
#include "c_runtime/mem_functions.h"
#include "c_runtime/mem_overrides.h"
#include "c_runtime/mem_wide_bytes.h"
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

namespace {

using c_runtime::detail::kFillSplit;

// memset's entry words, for a destination below the split and for one from
// it on: one past the last byte a fill there may reach and still be one host
// range, or 0 for every fill while native_c_runtime is off. The entry reads
// one of them, so the switch and the range cost one test. Private to this
// file, so the entry reads them where they lie; zero until the first refresh.
constinit std::atomic<uint64_t> fill_gate[2] = {0, 0};
constinit std::mutex fill_gate_mutex;  // refreshes in the order of their changes

void RefreshFillGate() {
    const std::lock_guard lock(fill_gate_mutex);
    const bool native = FLAGS_native_c_runtime_storage_().get();
    fill_gate[0].store(native ? kFillSplit : 0, std::memory_order_relaxed);
    fill_gate[1].store(native ? c_runtime::kAddressSpaceEnd : 0, std::memory_order_relaxed);
}

// From start-up on, every change of the switch refreshes the gate.
[[maybe_unused]] const bool gate_follows_the_switch = [] {
    FLAGS_native_c_runtime_storage_().set_change_hook(&RefreshFillGate);
    RefreshFillGate();
    return true;
}();

// True when the fill is one host range and the switch is on; false for a
// fill of nothing at guest 0 (whose end, less one, wraps), which the full
// path then does.
inline bool FillIsPlain(uint32_t destination, uint32_t count) {
    const uint64_t last = uint64_t{destination} + count - 1;
    return last < fill_gate[destination >= kFillSplit].load(std::memory_order_relaxed);
}

// A fill that crosses the split or runs past the top, or any fill while the
// switch is off, from the registers. Apart from the entries, which then pass
// their two arguments on untouched and keep no frame of their own.
[[gnu::noinline]] void FillInPiecesOrTranslated(PPCContext& ctx, uint8_t* base) {
    if (!FLAGS_native_c_runtime_storage_().get()) {
        __imp__sub_825A71D0(ctx, base);
        return;
    }
    c_runtime::detail::FillInPieces(base, c_runtime::adapters::Low(ctx.r3), static_cast<uint8_t>(ctx.r4),
                                    c_runtime::adapters::Low(ctx.r5));
}

// memset's entry: one test of the gate word for the destination's side of
// the split, and the fill with FillRange.
template <void (*FillRange)(uint8_t*, uint8_t, uint32_t)>
inline void FillOrHandOn(PPCContext& ctx, uint8_t* base) {
    const uint32_t destination = c_runtime::adapters::Low(ctx.r3);
    const uint32_t count = c_runtime::adapters::Low(ctx.r5);
    if (FillIsPlain(destination, count)) [[likely]] {
        FillRange(base + destination, static_cast<uint8_t>(ctx.r4), count);
        return;
    }
    FillInPiecesOrTranslated(ctx, base);
}

void FillShort(uint8_t* destination, uint8_t value, uint32_t count) { c_runtime::FillBytes(destination, value, count); }

// The two entries, each with its fill inline: up to 256 bytes with the
// 32-byte moves, up to 64 without; beyond that the host's memset as the last
// call.
// Each starts a cache line, so that where its hot paths fall in the
// processor's fetch blocks does not move with unrelated code: the 33 to 64
// bytes ran 0.3-0.6 ns slower when an edit elsewhere moved their block across
// a 64-byte boundary. (memcpy's entries measured slower so aligned, and are
// not.)
[[gnu::target("avx2"), gnu::flatten, gnu::aligned(64)]] void MemsetWithWideMoves(PPCContext& ctx, uint8_t* base) {
    FillOrHandOn<&c_runtime::FillBytesWide>(ctx, base);
}
[[gnu::flatten, gnu::aligned(64)]] void MemsetWithShortMoves(PPCContext& ctx, uint8_t* base) {
    FillOrHandOn<&FillShort>(ctx, base);
}

}  // namespace

PPCFunc* c_runtime::MemsetEntry(bool wide_moves) { return wide_moves ? &MemsetWithWideMoves : &MemsetWithShortMoves; }

// Picks memset's entry for this processor once, when the program is loaded:
// before anything is set up, so it calls nothing a sanitizer looks at.
extern "C" [[gnu::no_sanitize("address", "thread", "undefined")]] PPCFunc* ChooseMemsetEntry() {
    return c_runtime::HostHasWideMoves() ? &MemsetWithWideMoves : &MemsetWithShortMoves;
}

// memset is among the title's most called functions: its override fills
// ranges itself rather than through a second jump to the adapter, and its
// symbol is bound to the entry for this processor, so that no call tests
// which moves it has.
extern "C" void sub_825A71D0(PPCContext& ctx, uint8_t* base) __attribute__((ifunc("ChooseMemsetEntry")));

QEL_OVERRIDE(sub_822962B0, native_c_runtime, (&c_runtime::adapters::XMemSet))
QEL_OVERRIDE(sub_825A7830, native_c_runtime, (&c_runtime::adapters::CopyForward))
QEL_OVERRIDE(sub_825AA840, native_c_runtime, (&c_runtime::adapters::Memmove))
QEL_OVERRIDE(sub_825A7270, native_c_runtime, (&c_runtime::adapters::MemcpyS))

// The title's stack probe touches one word per page of a new frame; the host
// stack needs no probing. It changes nothing (r0, r11, ctr and memory keep
// their values) whatever the switches.
extern "C" void sub_825A9934(PPCContext&, uint8_t*) {}
