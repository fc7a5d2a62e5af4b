// The title's memory copy and fill routines natively, on guest memory.
#pragma once

#include <cstdint>

#include "c_runtime/guest_views.h"
#include "c_runtime/mem_host_bytes.h"

namespace c_runtime {

// The title's fill step word, read by XMemSet for fills of 16 bytes or more.
inline constexpr uint32_t kFillStepWord = 0x8263830C;
// Fills at or above this count go through the title's vector loop.
inline constexpr uint32_t kXMemSetVectorCount = 16;

// Copies length bytes with one host copy when both ranges stay in their views
// and cannot share memory; otherwise writes nothing and answers false.
bool Memcpy(uint8_t* base, uint32_t destination, uint32_t source, uint32_t length);

// The overlapping-safe copy for a destination above the source: one host copy
// for ranges that cannot share, one host move for ranges that share within one
// view; false (nothing written) for ranges that leave their views or share
// through two views.
bool MemmoveDown(uint8_t* base, uint32_t destination, uint32_t source, uint32_t length);

namespace detail {

// The first guest address of the last view, where memset's fills are split.
inline constexpr uint32_t kFillSplit = kGuestViews[kViewCount - 1].first;

// True when a fill neither crosses the split nor runs past the top of the
// window, so that it is one host fill.
constexpr bool FillIsOneRange(uint32_t destination, uint32_t count) {
    const uint64_t end = static_cast<uint64_t>(destination) + count;
    return end <= (destination >= kFillSplit ? kAddressSpaceEnd : uint64_t{kFillSplit});
}

// Any fill, in as many host fills as the split and the wrap at 2^32 need.
void FillInPieces(uint8_t* base, uint32_t destination, uint8_t value, uint32_t count);

}  // namespace detail

// memset's fill: count bytes of value from destination, wrapping at 2^32, in
// host fills split where the window's last view begins.
inline void Fill(uint8_t* base, uint32_t destination, uint8_t value, uint32_t count) {
    if (detail::FillIsOneRange(destination, count)) [[likely]] {
        FillBytes(base + destination, value, count);
        return;
    }
    detail::FillInPieces(base, destination, value, count);
}

// void XMemSet(void* destination, int value, size_t count) (sub_822962B0):
// fills with the low byte of value, as the title's vector fill does.
void XMemSet(uint8_t* base, uint32_t destination, uint32_t value, uint32_t count);

// The title's vector fill step by step for a given step word (count >= 16).
// With a step of 16 it writes exactly [destination, destination + count).
void XMemSetVectorSteps(uint8_t* base, uint32_t destination, uint8_t value, uint32_t count, uint32_t step);

// void* memcpy(void* destination, const void* source, size_t count)
// (sub_825A7830, the title's second copy routine): bytes until the destination
// is word aligned, then words ascending, then the remaining bytes; overlapping
// ranges end as that exact order leaves them.
void CopyForward(uint8_t* base, uint32_t destination, uint32_t source, uint32_t count);

}  // namespace c_runtime
