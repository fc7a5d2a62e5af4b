// The adapters behind the overrides of the title's memory, string and
// character-class functions, and the one table of those overrides. Each
// adapter reads its arguments from the guest registers, runs the native work
// or, when a check refuses, the translated function on the untouched context.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "guest/override.h"
#include "kivo/ppc_context.h"

namespace c_runtime {

// The title's memcpy return address inside memcpy_s, after its call of memcpy.
inline constexpr uint32_t kMemcpySReturn = 0x825A72F0;

// A recorder of the title's memcpy copies for the renderer's memory mirrors:
// the ranges and the guest return address of the calling code.
using GuestCopyRecorder = void (*)(uint32_t destination, uint32_t source, uint32_t count, uint32_t return_address);

namespace detail {
inline std::atomic<GuestCopyRecorder> guest_copy_recorder{nullptr};
inline std::atomic<uint32_t> guest_copy_floor{0};
// The lowest destination that reaches the recorder: the floor, or past every
// guest address while none is installed; the copy's fast path reads only this.
inline constexpr uint64_t kNoRecorderReach = uint64_t{1} << 32;
inline std::atomic<uint64_t> guest_copy_reach{kNoRecorderReach};
inline uint64_t ReachOf(GuestCopyRecorder recorder, uint32_t floor) { return recorder ? floor : kNoRecorderReach; }
// Brings the memcpy entry's one word (the switch and the recorder's reach
// together) up to date; every change of either calls it.
void RefreshCopyGate();
}  // namespace detail

// Installs the recorder that every later copy of the title's memcpy with a
// destination from lowest_destination up reaches; nullptr removes it. Until
// one is installed a copy is noted nowhere and costs no call.
inline void SetGuestCopyRecorder(GuestCopyRecorder recorder, uint32_t lowest_destination = 0) {
    detail::guest_copy_floor.store(lowest_destination, std::memory_order_relaxed);
    detail::guest_copy_recorder.store(recorder, std::memory_order_release);
    detail::guest_copy_reach.store(detail::ReachOf(recorder, lowest_destination), std::memory_order_release);
    detail::RefreshCopyGate();
}
inline GuestCopyRecorder InstalledGuestCopyRecorder() {
    return detail::guest_copy_recorder.load(std::memory_order_acquire);
}

// Moves the installed recorder's floor: a recorder that only needs copies
// into high views raises it, so that copies below cost no call.
inline void SetGuestCopyRecorderFloor(uint32_t lowest_destination) {
    detail::guest_copy_floor.store(lowest_destination, std::memory_order_relaxed);
    detail::guest_copy_reach.store(detail::ReachOf(InstalledGuestCopyRecorder(), lowest_destination),
                                   std::memory_order_release);
    detail::RefreshCopyGate();
}
inline uint32_t GuestCopyRecorderFloor() { return detail::guest_copy_floor.load(std::memory_order_relaxed); }

// Whether a copy to `destination` has a recorder to reach (one load).
inline bool CopyReachesRecorder(uint32_t destination) {
    return destination >= detail::guest_copy_reach.load(std::memory_order_acquire);
}

// Records a copy of the title's memcpy with the installed recorder, if any,
// when its destination is not below the recorder's floor.
inline void RecordGuestCopy(uint32_t destination, uint32_t source, uint32_t count, uint32_t return_address) {
    if (const GuestCopyRecorder recorder = InstalledGuestCopyRecorder()) {
        if (destination >= GuestCopyRecorderFloor()) recorder(destination, source, count, return_address);
    }
}

// A look at a copy before its bytes are copied, for a log that needs the
// destination as it was: `before` returns a note (negative: nothing to do
// after), which `after` gets once the bytes are in place, before the
// recorder hears of the copy. Only copies that reach the recorder are looked
// at, so the fast path pays nothing for it.
struct GuestCopyLook {
    int (*before)(const uint8_t* base, uint32_t destination, uint32_t source, uint32_t count);
    void (*after)(int note, uint32_t destination, uint32_t count, uint32_t return_address);
};
namespace detail {
inline std::atomic<const GuestCopyLook*> guest_copy_look{nullptr};
}  // namespace detail
// Installs the look (nullptr removes it); `look` must live as long as it is installed.
inline void SetGuestCopyLook(const GuestCopyLook* look) {
    detail::guest_copy_look.store(look, std::memory_order_release);
}
inline const GuestCopyLook* InstalledGuestCopyLook() { return detail::guest_copy_look.load(std::memory_order_acquire); }

namespace adapters {
// A 32-bit guest address or count: the register's low half.
constexpr uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
// An int result as the guest's sign-extending compare leaves it in r3.
constexpr uint64_t SignExtended(int value) { return static_cast<uint64_t>(static_cast<int64_t>(value)); }

void Memset(PPCContext& ctx, uint8_t* base);
void XMemSet(PPCContext& ctx, uint8_t* base);
void CopyForward(PPCContext& ctx, uint8_t* base);
void Memmove(PPCContext& ctx, uint8_t* base);
void MemcpyS(PPCContext& ctx, uint8_t* base);
void Wcscpy(PPCContext& ctx, uint8_t* base);
void Wcscat(PPCContext& ctx, uint8_t* base);
void Wcscmp(PPCContext& ctx, uint8_t* base);
void Strncpy(PPCContext& ctx, uint8_t* base);
void Strncmp(PPCContext& ctx, uint8_t* base);
void Stricmp(PPCContext& ctx, uint8_t* base);
void Strnicmp(PPCContext& ctx, uint8_t* base);
void Strstr(PPCContext& ctx, uint8_t* base);
void Strtoul(PPCContext& ctx, uint8_t* base);
void ToUpper(PPCContext& ctx, uint8_t* base);
void ToLower(PPCContext& ctx, uint8_t* base);
void IsAlpha(PPCContext& ctx, uint8_t* base);
void IsDigit(PPCContext& ctx, uint8_t* base);
void IsAlnum(PPCContext& ctx, uint8_t* base);
void IsLeadByte(PPCContext& ctx, uint8_t* base);
}  // namespace adapters

// Every override of these functions with its switch: native_c_runtime, and
// native_memcpy for the title's memcpy. The stack probe has no switch and is
// not listed.
inline constexpr size_t kMemoryStringOverrideCount = 21;
extern const std::array<guest::OverrideRow, kMemoryStringOverrideCount> kMemoryStringOverrides;

}  // namespace c_runtime

// The title's memcpy (sub_825A7410): r3 destination, r4 source, r5 count; r3
// comes back as the destination. memmove and memcpy_s hand their copies to it.
extern "C" void sub_825A7410(PPCContext& ctx, uint8_t* base);

namespace c_runtime {
// The entries of the title's memcpy and memset overrides, with the
// processor's 32-byte moves or without: when the program is loaded, each
// symbol is bound to the one this processor can run (HostHasWideMoves), so
// that no call tests for the moves. Here for the tests, which run both.
PPCFunc* MemcpyEntry(bool wide_moves);
PPCFunc* MemsetEntry(bool wide_moves);
}  // namespace c_runtime
