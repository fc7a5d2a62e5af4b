// The fixed-capacity link lists natively: Link puts the first free slot into
// the used chain as entry number `position`, Insert then writes its item.
// Lists are walked from the used head for every entry, as the title does, so
// the same words are read.
#include <cstdint>

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "qel_pch.h"
#include "track_zones/flags.h"
#include "track_zones/guest_words.h"
#include "track_zones/list_guard.h"
#include "track_zones/route_ranges.h"

namespace track_zones {
namespace {

namespace ll = link_list;

// Slot `slot` (signed, as the title scales it) of the list.
constexpr uint32_t Slot(uint32_t list, int16_t slot) { return list + 4u * static_cast<uint32_t>(int32_t{slot}); }

// Link's steps 1 to 4 on a list the guard let through.
template <uint32_t N>
void LinkSlots(uint8_t* base, uint32_t list, int16_t position) {
    uint32_t p = list + ll::UsedHead(N);
    if (position != 0) {
        p = Slot(list, Half(base, p + ll::kSlotNext));
        for (int32_t step = 1; step < position; ++step) p = Slot(list, Half(base, p + ll::kSlotNext));
    }
    const int16_t f = Half(base, list + ll::FreeHead(N) + ll::kSlotNext);
    const uint32_t taken = Slot(list, f);
    SetHalf(base, list + ll::FreeHead(N) + ll::kSlotNext, Half(base, taken + ll::kSlotNext));
    SetHalf(base, taken + ll::kSlotNext, Half(base, p + ll::kSlotNext));
    SetHalf(base, p + ll::kSlotNext, f);
    const uint32_t count = list + ll::Count(N);
    guest::store_be<uint16_t>(base, count, static_cast<uint16_t>(guest::load_be<uint16_t>(base, count) + 1));
}

// qel-fix: the title's Link takes slot -1 (the word before the list) on a
// full list and walks off the chain for a position past `count`; here
// either does nothing and logs one error line.
template <uint32_t N>
bool Link(uint8_t* base, uint32_t list, int16_t position, ListCall call) {
    const ListRefusal why = CheckLink(base, list, N, position);
    if (why != ListRefusal::kNone) {
        ReportRefusedLink(base, call, why, list, N, position);
        return false;
    }
    LinkSlots<N>(base, list, position);
    return true;
}

// Insert's item: the entry `position` steps along the used chain from its
// first (the one just linked) has its item word set to `value`.
template <uint32_t N>
void SetItem(uint8_t* base, uint32_t list, uint32_t value, uint32_t position) {
    const int16_t item = ListEntryItem(base, list, N, position);
    guest::store_be<uint32_t>(base, list + ll::Items(N) + 4u * static_cast<uint32_t>(int32_t{item}), value);
}

// qel-fix: the title's Insert links and then writes its item whatever the
// list held; here a full list or a position outside 0 to `count` (taken as
// the 32-bit count the walk uses) writes nothing, with one error line.
template <uint32_t N>
bool InsertRefused(const uint8_t* base, uint32_t list, uint32_t position, ListCall call) {
    const ListRefusal why = CheckLink(base, list, N, int64_t{position});
    if (why == ListRefusal::kNone) return false;
    ReportRefusedLink(base, call, why, list, N, int64_t{position});
    return true;
}

// The 128-slot Link that List128::Insert runs, with its own once-line.
void List128Link(uint8_t* base, uint32_t list, int16_t position) {
    QEL_LOG_ONCE("sub_8228B5A0 List128::Link");
    Link<128>(base, list, position, ListCall::kList128Link);
}

}  // namespace

int16_t ListEntryItem(const uint8_t* base, uint32_t list, uint32_t capacity, uint32_t i) {
    int16_t slot = Half(base, list + ll::UsedHead(capacity) + ll::kSlotNext);
    for (uint32_t step = 0; step < i; ++step) slot = Half(base, Slot(list, slot) + ll::kSlotNext);
    return Half(base, Slot(list, slot) + ll::kSlotItem);
}

void ResetList(uint8_t* base, uint32_t list, uint32_t capacity) {
    for (uint32_t i = 0; i < capacity; ++i) {
        SetHalf(base, list + 4 * i + ll::kSlotNext, i + 1 < capacity ? static_cast<int16_t>(i + 1) : int16_t{-1});
        SetHalf(base, list + 4 * i + ll::kSlotItem, static_cast<int16_t>(i));
    }
    SetHalf(base, list + ll::FreeHead(capacity) + ll::kSlotNext, 0);
    SetHalf(base, list + ll::FreeHead(capacity) + ll::kSlotItem, -1);
    SetHalf(base, list + ll::UsedHead(capacity) + ll::kSlotNext, -1);
    SetHalf(base, list + ll::UsedHead(capacity) + ll::kSlotItem, -1);
    SetHalf(base, list + ll::Count(capacity), 0);
}

// sub_821531C0 List16::Link(r3 list, r4 position): no result, r3 unchanged.
void List16Link(uint8_t* base, uint32_t list, int16_t position) {
    QEL_LOG_ONCE("sub_821531C0 List16::Link");
    Link<16>(base, list, position, ListCall::kList16Link);
}

// sub_820FE2C8 List64::Link(r3 list, r4 position): no result.
void List64Link(uint8_t* base, uint32_t list, int16_t position) {
    QEL_LOG_ONCE("sub_820FE2C8 List64::Link");
    Link<64>(base, list, position, ListCall::kList64Link);
}

// sub_820FE330 List64::Insert(r3 list, r4 address of the u32 value, r5
// position): Link, then the item; no result, r3 unchanged.
void List64Insert(uint8_t* base, uint32_t list, uint32_t value, uint32_t position) {
    QEL_LOG_ONCE("sub_820FE330 List64::Insert");
    if (InsertRefused<64>(base, list, position, ListCall::kList64Insert)) return;
    List64Link(base, list, static_cast<int16_t>(position));
    SetItem<64>(base, list, value, position);
}

// sub_8228BC18 List128::Insert(r3 list, r4 address of the u32 value, r5
// position): List128::Link (sub_8228B5A0), then the item; no result.
void List128Insert(uint8_t* base, uint32_t list, uint32_t value, uint32_t position) {
    QEL_LOG_ONCE("sub_8228BC18 List128::Insert");
    if (InsertRefused<128>(base, list, position, ListCall::kList128Insert)) return;
    List128Link(base, list, static_cast<int16_t>(position));
    SetItem<128>(base, list, value, position);
}

namespace {

// r3 stays the list, as the guest function leaves it.
void AdaptList16Link(PPCContext& ctx, uint8_t* base) { List16Link(base, Low(ctx.r3), static_cast<int16_t>(ctx.r4)); }

// The value is read through r4 before the list changes, as the guest
// function reads it; r3 stays the list.
void AdaptList64Insert(PPCContext& ctx, uint8_t* base) {
    List64Insert(base, Low(ctx.r3), guest::load_be<uint32_t>(base, Low(ctx.r4)), Low(ctx.r5));
}

}  // namespace
}  // namespace track_zones

QEL_OVERRIDE(sub_821531C0, native_track_zones, (&track_zones::AdaptList16Link))
QEL_OVERRIDE(sub_820FE330, native_track_zones, (&track_zones::AdaptList64Insert))
