// Translated functions: the unlock entries and the new-events refresh. An
// unlock entry whose conditions hold is applied once: its applied bit is set,
// the bits its type and value name are set, and a newly set unlock joins the
// unlock list that the front end shows.
#include "qel_pch.h"

#include "records/guest_call.h"
#include "records/save_progress_events.h"

using namespace save_progress::events;

namespace {

int32_t S32(uint64_t r) { return static_cast<int32_t>(static_cast<uint32_t>(r)); }
// The guest's 32-bit add, wrapping.
int32_t Plus(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

// The bits of the main array that an unlock type sets, the first one
// deciding whether the unlock is new. Offsets are added to the value.
struct MainBits {
    int32_t count;
    int32_t offsets[3];
    bool fixed;  // the bits do not depend on the value
};

constexpr MainBits kMainBits[38] = {
    {2, {0, 10, 0}, false},      // 0 (its own branch)
    {2, {20, 27, 0}, false},     // 1
    {1, {34, 0, 0}, false},      // 2
    {1, {41, 0, 0}, false},      // 3
    {1, {48, 0, 0}, false},      // 4
    {1, {55, 0, 0}, false},      // 5
    {1, {62, 0, 0}, false},      // 6
    {1, {69, 0, 0}, false},      // 7
    {1, {76, 0, 0}, false},      // 8
    {1, {80, 0, 0}, false},      // 9
    {1, {84, 0, 0}, false},      // 10
    {1, {88, 0, 0}, false},      // 11
    {3, {95, 99, 103}, false},   // 12
    {3, {95, 99, 103}, false},   // 13
    {3, {95, 99, 103}, false},   // 14
    {3, {95, 99, 103}, false},   // 15
    {1, {108, 0, 0}, false},     // 16
    {1, {119, 0, 0}, false},     // 17
    {1, {130, 0, 0}, false},     // 18
    {1, {141, 0, 0}, false},     // 19
    {2, {152, 158, 0}, false},   // 20
    {1, {170, 0, 0}, false},     // 21
    {1, {174, 0, 0}, false},     // 22
    {1, {178, 0, 0}, false},     // 23
    {1, {182, 0, 0}, false},     // 24
    {2, {187, 188, 0}, true},    // 25
    {1, {189, 0, 0}, false},     // 26
    {1, {389, 0, 0}, false},     // 27
    {1, {391, 0, 0}, false},     // 28
    {1, {395, 0, 0}, false},     // 29
    {1, {400, 0, 0}, false},     // 30
    {1, {404, 0, 0}, false},     // 31
    {1, {410, 0, 0}, false},     // 32
    {1, {415, 0, 0}, false},     // 33
    {1, {420, 0, 0}, false},     // 34
    {1, {425, 0, 0}, false},     // 35
    {1, {430, 0, 0}, false},     // 36
    {1, {435, 0, 0}, false},     // 37
};

constexpr uint32_t kType38 = 38;
constexpr uint32_t kType39 = 39;
constexpr uint32_t kType40 = 40;
constexpr uint32_t kType41 = 41;

// Appends {0, 8, i} to the unlock list.
void RecordUnlock(uint8_t* base, uint32_t save, int32_t i) {
    const uint32_t count = PPC_LOAD_U32(save + save::kUnlockCount);
    // qel-fix: the list has 224 records, and the applied bits follow it; a
    // full list or a corrupt count drops the record instead.
    if (count >= static_cast<uint32_t>(kUnlockSlots)) {
        ReportBound(Bound::kUnlockList, count);
        return;
    }
    const uint32_t ref = save + save::kUnlockList + event_ref::kSize * count;
    PPC_STORE_U32(ref + event_ref::kState, 0);
    PPC_STORE_U32(ref + event_ref::kTable, event_ref::kUnlockTable);
    PPC_STORE_U32(ref + event_ref::kIndex, static_cast<uint32_t>(i));
    PPC_STORE_U32(save + save::kUnlockCount, count + 1);
}

// Sets the listed main bits; true when the first was clear before.
bool SetMainBits(uint8_t* base, uint32_t save, const MainBits& bits_of_type, int32_t v) {
    const uint32_t array = save + save::kUnlocksMain;
    const int32_t from = bits_of_type.fixed ? 0 : v;
    const bool was_new = !TestBit(base, array, bits::kUnlocksMain, Plus(from, bits_of_type.offsets[0]));
    for (int32_t b = 0; b < bits_of_type.count; ++b)
        SetBit(base, array, bits::kUnlocksMain, Plus(from, bits_of_type.offsets[b]));
    return was_new;
}

// A bit of one of the side arrays; true when it was clear before.
bool SetSideBit(uint8_t* base, uint32_t array, int32_t size, int32_t v) {
    const bool was_new = !TestBit(base, array, size, v);
    SetBit(base, array, size, v);
    return was_new;
}

}  // namespace

// SaveData::ApplyUnlock (0x82114C08): r3 save record, r4 unlock entry index,
// r5 unlock type, r6 unlock value.
PPC_FUNC_IMPL(__imp__sub_82114C08) {
    const uint32_t save = static_cast<uint32_t>(ctx.r3);
    const int32_t i = S32(ctx.r4);
    const uint32_t type = static_cast<uint32_t>(ctx.r5);
    const int32_t v = S32(ctx.r6);
    SetBit(base, save + save::kAppliedBits, bits::kApplied, i);
    if (type == 0) {
        sub_82114C7C(ctx, base);  // SaveData::ApplyUnlockType0
        return;
    }
    bool record = false;
    if (type < kType38) {
        record = SetMainBits(base, save, kMainBits[type], v);
    } else if (type == kType38) {
        if (TestBit(base, save + save::kUnlocks38, bits::kUnlocks38, v)) return;
        SetBit(base, save + save::kUnlocks38, bits::kUnlocks38, v);
        record = true;
    } else if (type == kType39) {
        record = true;
    } else if (type == kType40) {
        record = SetSideBit(base, save + save::kUnlocks40, bits::kUnlocks40, v);
    } else if (type == kType41) {
        record = SetSideBit(base, save + save::kUnlocks41, bits::kUnlocks41, v);
    }
    if (record) RecordUnlock(base, save, i);
}

// SaveData::ApplyUnlockType0 (0x82114C7C): the type-0 branch, entered with the
// registers of SaveData::ApplyUnlock once the applied bit is set.
PPC_FUNC_IMPL(__imp__sub_82114C7C) {
    const uint32_t save = static_cast<uint32_t>(ctx.r3);
    const int32_t i = S32(ctx.r4);
    const int32_t v = S32(ctx.r6);
    if (SetMainBits(base, save, kMainBits[0], v)) RecordUnlock(base, save, i);
}

// SaveData::RefreshUnlocks (0x821162B0): r3 save record; the table-0 events
// of race kind 48 that have opened join the new-events list, then every
// unlock entry whose conditions hold is applied. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_821162B0) {
    const uint32_t save = static_cast<uint32_t>(ctx.r3);
    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, 112);
    AddNewEventsOfKind(ctx, base, save, 0, kKindAtRest, false);
    ApplyHoldingUnlocks(ctx, base, save);
    game_core::PopSaved(ctx, saved);
    ctx.r3 = 0;
}
