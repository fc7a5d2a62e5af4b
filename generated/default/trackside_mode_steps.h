// The steps the trackside mode's per-tick update and its preload share: the
// ordered list of the zones that hold a route position (a 40-node list of
// 4-byte zone indices in the caller's frame, appended to at its count), the
// slot that holds a zone, the first idle slot (the slots' state words read
// through trackside_slot_state.h, with acquire order), and the search of a
// loaded file's sets for the stretch that holds a progress.
#pragma once

#include <cstdint>

#include "ppc_address_ops.h"
#include "qel_pch.h"
#include "records/camera_animations.h"
#include "records/trackside_cameras.h"
#include "trackside_slot_state.h"

namespace trackside_mode_steps {

namespace tc = trackside_cameras;
namespace l40 = small_lists::list40;

inline uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The object's zone count (+452), the title's word copied at construction.
//
// qel-fix: the title walks as many zones as the word says; the zones' route
// ranges end where the slots begin, so a count above kMaxZones would test and
// set up ranges over the slots and the follow camera. At most kMaxZones zones
// are walked.
inline uint32_t ZoneCount(uint8_t* base, uint32_t object) {
    const uint32_t count = PPC_LOAD_U32(object + tc::kObjectZoneCount);
    return count < tc::kMaxZones ? count : tc::kMaxZones;
}

// The record of route section `section` (the signed half of a route
// position), or 0 for a section the route does not have: a negative one (a
// lost track position) or one at or past the route file's section count.
inline uint32_t RouteSection(uint8_t* base, int32_t section) {
    const uint32_t file = PPC_LOAD_U32(tc::global::kRoute);
    if (file == 0 || section < 0) return 0;
    const int32_t count = static_cast<int32_t>(PPC_LOAD_U32(file + tc::route::kSectionCount));
    if (section >= count) return 0;
    const uint32_t table = PPC_LOAD_U32(file + tc::route::kSectionTable);
    return PPC_LOAD_U32(table + 4 * static_cast<uint32_t>(section));
}

inline uint32_t Slot(uint32_t object, uint32_t k) { return object + tc::kSlots + tc::slot::kSize * k; }
inline uint32_t Zone(uint32_t object, uint32_t k) { return object + tc::kZones + tc::kRouteRangeSize * k; }

// The empty 40-node list at `list`: node i = {i + 1, i}, node 39 = {-1, 39},
// the free head {0, -1}, the used head {-1, -1}, count 0.
inline void ResetList(PPCContext& ctx, uint8_t* base, uint32_t list) {
    ctx.r11 = small_lists::kEnd;  // li r11,-1
    for (uint32_t i = 0; i < l40::kCapacity; ++i) {
        ctx.r10 = i + 1 == l40::kCapacity ? ctx.r11 : i + 1;
        PPC_STORE_U16(list + 4 * i + small_lists::kNodeNext, static_cast<uint16_t>(ctx.r10));
        ctx.r10 = i;
        PPC_STORE_U16(list + 4 * i + small_lists::kNodeSlot, static_cast<uint16_t>(ctx.r10));
    }
    ctx.r10 = 0;
    PPC_STORE_U16(list + l40::kFreeHead + 0, static_cast<uint16_t>(ctx.r10));
    PPC_STORE_U16(list + l40::kFreeHead + 2, static_cast<uint16_t>(ctx.r11));
    PPC_STORE_U16(list + l40::kUsedHead + 0, static_cast<uint16_t>(ctx.r11));
    PPC_STORE_U16(list + l40::kUsedHead + 2, static_cast<uint16_t>(ctx.r11));
    PPC_STORE_U16(list + l40::kCount, static_cast<uint16_t>(ctx.r10));
}

inline uint32_t ListCount(uint8_t* base, uint32_t list) { return PPC_LOAD_U16(list + l40::kCount); }

// The zone index of the used list's entry `index` steps from its head (the
// caller walks below the count).
inline uint32_t ListAt(uint8_t* base, uint32_t list, uint32_t index) {
    uint32_t node = PPC_LOAD_U16(list + l40::kUsedHead);
    for (uint32_t k = 0; k < index; ++k) node = PPC_LOAD_U16(list + 4 * node + small_lists::kNodeNext);
    const uint32_t slot = PPC_LOAD_U16(list + 4 * node + small_lists::kNodeSlot);
    return PPC_LOAD_U32(list + l40::kPayloads + l40::kPayloadSize * slot);
}

struct CollectSites {
    uint32_t update, insert;
};

// Zones 0 .. count - 1 of the object in r31 tested with RouteRange::Update at
// the route position `position`; each hit appended (List40::Insert at the
// count) to the list at `list`, its index passed through the word at
// `value`. r26 walks the zones, r25 is the count.
//
// qel-fix: the title appends without a bound, past the end of its list of 20
// entries; a hit past the twentieth is dropped, so the list keeps the twenty
// lowest-numbered zones that hold the position.
inline void CollectZones(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t value, uint32_t position,
                         const CollectSites& at) {
    ResetList(ctx, base, list);
    ctx.r25 = ZoneCount(base, Low32(ctx.r31));  // lwz r25,452(r31)
    for (ctx.r26 = 0; Low32(ctx.r26) < Low32(ctx.r25); ctx.r26 = Low32(ctx.r26) + 1) {
        ctx.r4 = position;
        ctx.r3 = Zone(Low32(ctx.r31), Low32(ctx.r26));
        ppc_ops::Call(ctx, base, &sub_820FE878, at.update);  // RouteRange::Update
        if (Low32(ctx.r3) == 0) continue;                    // cmpwi r3,0; beq
        ctx.r5 = ListCount(base, list);                      // lhz r5,168(r1)
        if (Low32(ctx.r5) >= tc::kMaxHitZones) continue;
        PPC_STORE_U32(value, Low32(ctx.r26));  // stw r26,value(r1)
        ctx.r4 = value;
        ctx.r3 = list;
        ppc_ops::Call(ctx, base, &sub_821544E0, at.insert);  // List40::Insert
    }
}

// The first slot holding `zone` (its word +12), or -1.
inline int FindSlot(uint8_t* base, uint32_t object, uint32_t zone) {
    for (uint32_t k = 0; k < tc::kSlotCount; ++k)
        if (PPC_LOAD_U32(Slot(object, k) + tc::slot::kZone) == zone) return static_cast<int>(k);
    return -1;
}

// The first slot in state 0 or 3, or -1.
inline int FirstIdleSlot(uint8_t* base, uint32_t object) {
    for (uint32_t k = 0; k < tc::kSlotCount; ++k) {
        const uint32_t state = trackside_slot_state::Load(base, Slot(object, k));
        if (state == tc::slot::state::kEmpty || state == tc::slot::state::kLoaded) return static_cast<int>(k);
    }
    return -1;
}

// The first set of the slot's file, first to last 20 bytes apart, with
// start <= p < end or end < p <= start (unsigned), into `set`; false for
// none. The walk counts the sets between the two addresses modulo 2^32, so a
// file that runs over the top of the window is walked in order (a set may
// lie at guest 0), and a last set before the first (a file of no sets:
// last = first - 20) is an empty walk.
inline bool FindStretch(uint8_t* base, uint32_t slot, uint32_t p, uint32_t& set) {
    const uint32_t first = PPC_LOAD_U32(slot + tc::slot::kFirstSet);
    const uint32_t last = PPC_LOAD_U32(slot + tc::slot::kLastSet);
    const int32_t span = static_cast<int32_t>(last - first);
    if (span < 0) return false;
    const uint32_t sets = static_cast<uint32_t>(span) / tc::set::kSize + 1;
    for (uint32_t k = 0; k < sets; ++k) {
        set = first + tc::set::kSize * k;
        const uint32_t start = PPC_LOAD_U32(set + tc::set::kStart);
        const uint32_t end = PPC_LOAD_U32(set + tc::set::kEnd);
        if ((start <= p && p < end) || (end < p && p <= start)) return true;
    }
    return false;
}

}  // namespace trackside_mode_steps
