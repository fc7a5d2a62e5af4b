// The views of the guest address space and the range tests that decide whether
// a native copy or fill may hand a guest range to the host. Views alias: two
// guest addresses share memory when their backing offsets are equal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "kivo/guest_memory.h"

namespace c_runtime {

using GuestView = kivo::memory::GuestView;

// The runtime's own view table, in ascending order of first guest address.
inline constexpr const auto& kGuestViews = kivo::memory::kGuestViews;
inline constexpr size_t kViewCount = std::size(kivo::memory::kGuestViews);
inline constexpr uint64_t kAddressSpaceEnd = 0x100000000ull;

// The highest guest address a native copy may write to: the physical-memory
// views start at 0xA0000000, and the title's memcpy reports every copy into
// them to the guest memory mirror, so those copies stay translated.
inline constexpr uint32_t kLastNativeDestination = 0x9FFFFFFFu;

namespace detail {

// Every view begins on a 16 MiB boundary, so an address's top byte names its
// view: the last view whose first address is not above it.
inline constexpr uint32_t kViewGranule = 0x01000000;

constexpr bool ViewsStartOnGranules() {
    for (const GuestView& view : kGuestViews)
        if (view.first % kViewGranule != 0) return false;
    return true;
}
static_assert(ViewsStartOnGranules(), "a view that starts inside a 16 MiB granule needs a finer table");

struct ViewTables {
    uint8_t view_of_top_byte[256];
    uint64_t end[kViewCount];  // one past each view's last address
};

constexpr ViewTables MakeViewTables() {
    ViewTables tables{};
    for (uint32_t top = 0; top < 256; ++top) {
        size_t view = kViewCount - 1;
        while (view > 0 && kGuestViews[view].first > top * kViewGranule) --view;
        tables.view_of_top_byte[top] = static_cast<uint8_t>(view);
    }
    for (size_t view = 0; view < kViewCount; ++view) {
        tables.end[view] = view + 1 < kViewCount ? kGuestViews[view + 1].first : kAddressSpaceEnd;
    }
    return tables;
}

inline constexpr ViewTables kViewTables = MakeViewTables();

// What the range tests need of a granule, one array for each, so that an
// address's entry is read by its top byte scaled by eight, with no step to
// form the entry's place: what to add to an address of the granule to get its
// backing address (modulo 2^64), and the backing address one past the end of
// the view that holds it. (One array of pairs cost each range test a shift
// and an add per address; the memcpy entry measured a cycle slower with it.)
// The third array serves the test of plain views: for a granule of a view that
// holds every guest address at the same backing address, one past the view's
// last address; 0 in every other view.
struct GranuleTable {
    uint64_t to_backing[256];
    uint64_t backing_end[256];
    uint64_t plain_end[256];
};

constexpr GranuleTable MakeGranuleTable() {
    GranuleTable table{};
    for (uint32_t top = 0; top < 256; ++top) {
        const size_t view = kViewTables.view_of_top_byte[top];
        const uint64_t to_backing = kGuestViews[view].backing - kGuestViews[view].first;
        table.to_backing[top] = to_backing;
        table.backing_end[top] = kViewTables.end[view] + to_backing;
        table.plain_end[top] = to_backing == 0 ? kViewTables.end[view] : 0;
    }
    return table;
}

// Hidden, so that the range tests read it where it lies, not through the
// symbol table.
[[gnu::visibility("hidden")]] inline constexpr GranuleTable kGranuleTable = MakeGranuleTable();

constexpr uint64_t ToBackingOf(uint32_t address) { return kGranuleTable.to_backing[address >> 24]; }
constexpr uint64_t BackingEndOf(uint32_t address) { return kGranuleTable.backing_end[address >> 24]; }
constexpr uint64_t PlainEndOf(uint32_t address) { return kGranuleTable.plain_end[address >> 24]; }

}  // namespace detail

// The last view whose first address is not above the address.
constexpr size_t ViewOf(uint32_t address) { return detail::kViewTables.view_of_top_byte[address >> 24]; }

// One past the last guest address of a view.
constexpr uint64_t ViewEnd(size_t view) { return detail::kViewTables.end[view]; }

// Where a guest address lives in the memory every view maps.
constexpr uint64_t BackingOf(uint32_t address) { return address + detail::ToBackingOf(address); }

// True when [address, address + length) does not pass the end of its view.
constexpr bool InOneView(uint32_t address, uint32_t length) {
    return BackingOf(address) + length <= detail::BackingEndOf(address);
}

// True when the two ranges may touch the same memory: either leaves its view,
// or their backing ranges overlap.
constexpr bool MayShare(uint32_t a, uint32_t a_length, uint32_t b, uint32_t b_length) {
    const uint64_t backing_a = BackingOf(a);
    const uint64_t backing_b = BackingOf(b);
    if (backing_a + a_length > detail::BackingEndOf(a)) return true;
    if (backing_b + b_length > detail::BackingEndOf(b)) return true;
    return backing_a < backing_b + b_length && backing_b < backing_a + a_length;
}

// !MayShare(a, length, b, length) for ranges of one byte or more, in one
// test without a branch between its parts; false for no bytes (where MayShare
// answers false: nothing is shared), so a caller that copies on true and asks
// MayShare on false copies exactly what MayShare allows.
constexpr bool Apart(uint32_t a, uint32_t b, uint32_t length) {
    const uint64_t backing_a = BackingOf(a);
    const uint64_t backing_b = BackingOf(b);
    // From a range's first byte to its last; for no bytes 2^32 - 1, which no
    // view holds.
    const uint64_t last = length - 1u;
    // The ranges share a byte exactly when the backing distance d meets
    // -length < d < length, that is when d + length - 1, taken modulo 2^64,
    // is at most 2 (length - 1).
    return (backing_a + last < detail::BackingEndOf(a)) & (backing_b + last < detail::BackingEndOf(b)) &
           (backing_a - backing_b + last > 2 * last);
}

// Apart for the common case in half the table reads: true only when both
// ranges lie each inside one view that holds its addresses at the same backing
// addresses (so guest addresses compare as backing ones do) and share no
// byte, and so never where Apart is false. False for every other pair, and for
// no bytes: a caller asks Apart then.
constexpr bool ApartInPlainViews(uint32_t a, uint32_t b, uint32_t length) {
    const uint64_t last = length - 1u;
    return (a + last < detail::PlainEndOf(a)) & (b + last < detail::PlainEndOf(b)) &
           (uint64_t{a} - b + last > 2 * last);
}

// True when a native copy of `length` bytes is the one plain host copy the
// title's memcpy makes of it: the destination below the physical-memory
// views, each range inside its view, no memory shared (MayShare is false
// only for ranges that stay in their views).
constexpr bool NativeCopyIsPlain(uint32_t destination, uint32_t source, uint32_t length) {
    return destination <= kLastNativeDestination && !MayShare(destination, length, source, length);
}

}  // namespace c_runtime
