// Translated functions: event entry matching and the condition tests of the
// event and unlock entries, the stage run and its grade, and the steps the
// event-list, unlock and after-race routines share (bit arrays, condition
// lists, the new-events list, the unlock walk).
#include <atomic>
#include <cstddef>

#include "qel_pch.h"

#include "base/log.h"
#include "records/guest_call.h"
#include "records/save_progress_events.h"

namespace save_progress::events {

namespace {

constexpr size_t kKinds = static_cast<size_t>(Bound::kCount);
constexpr const char* kLines[kKinds] = {
    "event conditions: item id {} outside 0 to 399; the condition fails",
    "event tables: status word {} outside 0 to 191; the entry is not used",
    "save record: bit {} past its bit array; it tests clear and is not set",
    "save record: new-events list full or table 0 past 64 entries ({}); the entry is not added",
    "save record: unlock list full ({} records); the unlock is not recorded",
    "data tables: unlock table past {} entries; the walk stops there",
    "event tables: entry kind {} outside 0 to 12; the entry is not a candidate",
    "event lists: candidate cell past {} candidates; the entry is not a candidate",
    "data tables: item count {} above 400; the item walk stops at 400",
};
std::atomic<uint64_t> g_crossings[kKinds];
std::atomic<bool> g_reported[kKinds];

}  // namespace

void ReportBound(Bound bound, int64_t value) {
    const size_t kind = static_cast<size_t>(bound);
    if (kind >= kKinds) return;
    g_crossings[kind].fetch_add(1, std::memory_order_relaxed);
    if (g_reported[kind].exchange(true, std::memory_order_relaxed)) return;
    base::Log(base::LogLevel::kError, fmt::runtime(kLines[kind]), value);
}

uint64_t BoundCrossings(Bound bound) {
    const size_t kind = static_cast<size_t>(bound);
    return kind < kKinds ? g_crossings[kind].load(std::memory_order_relaxed) : 0;
}

namespace {

// qel-fix: the title tests and sets any bit number its tables name; a
// number past the array would reach the fields behind it. Such a bit tests
// clear and is not set. Negative numbers are clear without a report, as on
// the title.
bool InArray(int32_t size, int32_t n) {
    if (n < 0) return false;
    if (n >= size) {
        ReportBound(Bound::kBitIndex, n);
        return false;
    }
    return true;
}

uint32_t WordOf(uint32_t array, int32_t n) { return array + 4u * (static_cast<uint32_t>(n) >> 5); }
uint32_t MaskOf(int32_t n) { return 1u << (static_cast<uint32_t>(n) & 31u); }

}  // namespace

bool TestBit(uint8_t* base, uint32_t array, int32_t size, int32_t n) {
    if (!InArray(size, n)) return false;
    return (PPC_LOAD_U32(WordOf(array, n)) & MaskOf(n)) != 0;
}

void SetBit(uint8_t* base, uint32_t array, int32_t size, int32_t n) {
    if (!InArray(size, n)) return;
    const uint32_t word = WordOf(array, n);
    PPC_STORE_U32(word, PPC_LOAD_U32(word) | MaskOf(n));
}

int32_t Grade(PPCContext& ctx, uint8_t* base, uint32_t save) {
    ctx.r3 = save;
    ctx.lr = 0x82114300;
    sub_821121F8(ctx, base);  // SaveData::FlagRunGrade
    return static_cast<int32_t>(static_cast<uint32_t>(ctx.r3));
}

uint32_t Entry56At(PPCContext& ctx, uint8_t* base, int32_t table, int32_t index) {
    ctx.r3 = static_cast<uint32_t>(table);
    ctx.r4 = static_cast<uint32_t>(index);
    ctx.lr = 0x82114320;
    sub_82117190(ctx, base);  // DataTables::Entry56
    return static_cast<uint32_t>(ctx.r3);
}

bool Matches(PPCContext& ctx, uint8_t* base, uint32_t entry, int32_t choice, int32_t kind, int32_t grade, bool use_kind) {
    ctx.r3 = entry;
    ctx.r4 = game_core::SignExtended(choice);
    ctx.r5 = game_core::SignExtended(kind);
    ctx.r6 = game_core::SignExtended(grade);
    ctx.r7 = use_kind ? 1 : 0;
    ctx.lr = 0x82114340;
    sub_82111BA8(ctx, base);  // Entry56::Matches
    return static_cast<uint32_t>(ctx.r3) != 0;
}

bool ConditionsHold(PPCContext& ctx, uint8_t* base, uint32_t first, int32_t combination, int32_t table, uint32_t mask,
                    bool empty_holds) {
    for (int32_t k = 0; k < kConditionSlots; ++k) {
        const uint32_t pair = first + 8u * static_cast<uint32_t>(k);
        if (static_cast<int32_t>(PPC_LOAD_U32(pair)) == kEndMark || static_cast<int32_t>(PPC_LOAD_U32(pair + 4)) == kEndMark) {
            if (k == 0) return empty_holds;
            break;
        }
        ctx.r3 = pair;
        ctx.r4 = game_core::SignExtended(table);
        ctx.r5 = mask;
        ctx.lr = 0x82114380;
        sub_82112950(ctx, base);  // EntryCondition::Test
        const bool holds = static_cast<uint32_t>(ctx.r3) != 0;
        if (combination == 0 && holds) return true;
        if (combination != 0 && !holds) return false;
    }
    // Every pair tested: any-lists found none, all-lists found no failure.
    return combination != 0;
}

void AddNewEvent(uint8_t* base, uint32_t save, int32_t j) {
    const uint32_t count = PPC_LOAD_U32(save + save::kNewEventCount);
    // qel-fix: the list has 64 slots; a corrupt count or a table 0 of more
    // than 64 entries would write into the marker bits and the unlock list.
    // The entry is left unmarked and not added.
    if (j < 0 || j >= bits::kNewEvents || count >= static_cast<uint32_t>(kNewEventSlots)) {
        ReportBound(Bound::kNewEvents, j < 0 || j >= bits::kNewEvents ? j : static_cast<int64_t>(count));
        return;
    }
    SetBit(base, save + save::kNewEventBits, bits::kNewEvents, j);
    const uint32_t ref = save + save::kNewEvents + event_ref::kSize * count;
    PPC_STORE_U32(ref + event_ref::kState, 0);
    PPC_STORE_U32(ref + event_ref::kTable, 0);
    PPC_STORE_U32(ref + event_ref::kIndex, static_cast<uint32_t>(j));
    PPC_STORE_U32(save + save::kNewEventCount, count + 1);
}

void AddNewEventsOfKind(PPCContext& ctx, uint8_t* base, uint32_t save, int32_t choice, int32_t kind, bool use_matches) {
    for (int32_t j = 0;; ++j) {
        const uint32_t entry = Entry56At(ctx, base, 0, j);
        const int32_t entry_kind = static_cast<int32_t>(PPC_LOAD_U32(entry + entry56::kKind));
        if (entry_kind == kEndMark) return;
        // qel-fix: table 0 has 64 marker bits; a table without its end entry
        // in reach would be walked without end.
        if (j >= bits::kNewEvents) {
            ReportBound(Bound::kNewEvents, j);
            return;
        }
        if (entry_kind == entry56::kNeverOffered) continue;
        if (TestBit(base, save + save::kNewEventBits, bits::kNewEvents, j)) continue;
        const int32_t grade = Grade(ctx, base, save);
        const uint32_t flags = PPC_LOAD_U32(entry + entry56::kFlags);
        if (use_matches) {
            if (!Matches(ctx, base, entry, choice, kind, grade, true)) continue;
        } else {
            if ((flags & entry56::kKind48Bit) == 0) continue;
            if ((flags & entry56::kGradeBits) != 0) {
                uint32_t bit = entry56::kGrade4Bit;
                if (grade != 4) {
                    const uint32_t shift = (static_cast<uint32_t>(grade) + 10u) & 63u;
                    bit = shift < 32 ? 1u << shift : 0;
                }
                if ((flags & bit) == 0) continue;
            }
        }
        const int32_t combination = static_cast<int32_t>(PPC_LOAD_U32(entry + entry56::kCombination));
        if (!ConditionsHold(ctx, base, entry + entry56::kConditions, combination, 0, 0, true)) continue;
        AddNewEvent(base, save, j);
    }
}

void ApplyHoldingUnlocks(PPCContext& ctx, uint8_t* base, uint32_t save) {
    for (int32_t i = 0;; ++i) {
        ctx.r3 = static_cast<uint32_t>(i);
        ctx.lr = 0x821163A0;
        sub_82117228(ctx, base);  // DataTables::Entry40
        const uint32_t entry = static_cast<uint32_t>(ctx.r3);
        if (static_cast<int32_t>(PPC_LOAD_U32(entry + entry40::kConditions)) == kEndMark) return;
        // qel-fix: an unlock entry past the 288 applied bits could never be
        // marked and would be applied on every walk; a table without its end
        // entry would be walked without end.
        if (i >= bits::kApplied) {
            ReportBound(Bound::kUnlockEntries, bits::kApplied);
            return;
        }
        if (TestBit(base, save + save::kAppliedBits, bits::kApplied, i)) continue;
        const uint32_t mask = PPC_LOAD_U32(entry + entry40::kClassMask);
        const int32_t combination = static_cast<int32_t>(PPC_LOAD_U32(entry + entry40::kCombination));
        // A list ended by the first pair's param holds nothing: the entry waits.
        if (!ConditionsHold(ctx, base, entry + entry40::kConditions, combination, 0, mask, false)) continue;
        ctx.r3 = save;
        ctx.r4 = static_cast<uint32_t>(i);
        ctx.r5 = PPC_LOAD_U32(entry + entry40::kType);
        ctx.r6 = PPC_LOAD_U32(entry + entry40::kValue);
        ctx.lr = 0x82116440;
        sub_82114C08(ctx, base);  // SaveData::ApplyUnlock
    }
}

}  // namespace save_progress::events

using namespace save_progress::events;

namespace {

constexpr uint32_t kTestFrame = 112;

int32_t S32(uint64_t r) { return static_cast<int32_t>(static_cast<uint32_t>(r)); }

uint32_t SaveOfSlot0(PPCContext& ctx, uint8_t* base, uint32_t return_site) {
    ctx.r3 = 0;
    ctx.lr = return_site;
    sub_82105620(ctx, base);  // SaveData::Of
    return static_cast<uint32_t>(ctx.r3);
}

// Types 7 to 9 count the won items of a state class, optionally of the
// classes in the mask's bits 10 to 14.
enum class StateTest { kThreeToFive, kTwo, kAny };

uint32_t CountWonItems(PPCContext& ctx, uint8_t* base, uint32_t save, StateTest test, uint32_t mask) {
    const bool mask_on = (mask & entry56::kGradeBits) != 0;
    uint32_t count = 0;
    for (int32_t i = 0;; ++i) {
        const uint32_t tables = PPC_LOAD_U32(kTablesWord);
        const uint32_t item_count = PPC_LOAD_U32(tables + kTablesItemCount);
        if (static_cast<uint32_t>(i) >= item_count) break;
        // qel-fix: only 400 items have progress records; a larger item count
        // would read past them.
        if (i >= kItems) {
            ReportBound(Bound::kItemCount, item_count);
            break;
        }
        ctx.r3 = static_cast<uint32_t>(i);
        ctx.lr = 0x82112A40;
        sub_82117178(ctx, base);  // DataTables::Item
        const uint32_t record = static_cast<uint32_t>(ctx.r3);
        const uint8_t state = PPC_LOAD_U8(record + item::kState);
        if (test == StateTest::kThreeToFive && (state < 3 || state > 5)) continue;
        if (test == StateTest::kTwo && state != 2) continue;
        if (mask_on) {
            const uint32_t shift = (static_cast<uint32_t>(PPC_LOAD_U16(record + item::kClass)) + 9u) & 63u;
            const uint32_t bit = shift < 32 ? 1u << shift : 0;
            if ((mask & bit) == 0) continue;
        }
        const uint32_t won = save + save::kProgressRecords + progress::kSize * static_cast<uint32_t>(i) + progress::kWon;
        if (PPC_LOAD_U16(won) != 0) ++count;
    }
    return count;
}

// The status word v of a state table: the table's 192 words.
bool StatusIsDone(uint8_t* base, uint32_t save, int32_t table, int32_t v, bool* in_range) {
    if (v >= kStatesPerTable) {
        ReportBound(Bound::kStateIndex, v);
        *in_range = false;
        return false;
    }
    *in_range = true;
    const uint32_t states = save + save::kEntryStates + kStateTableSize * static_cast<uint32_t>(table - 1);
    return S32(PPC_LOAD_U32(states + 4u * static_cast<uint32_t>(v))) == kStateDone;
}

}  // namespace

// Entry56::Matches (0x82111BA8): r3 entry, r4 choice, r5 race kind, r6 grade,
// r7 kind test on; r3 = 1 when the entry may be offered.
PPC_FUNC_IMPL(__imp__sub_82111BA8) {
    const uint32_t entry = static_cast<uint32_t>(ctx.r3);
    const int32_t choice = S32(ctx.r4);
    const int32_t kind = S32(ctx.r5);
    const int32_t grade = S32(ctx.r6);
    const bool use_kind = static_cast<uint32_t>(ctx.r7) != 0;
    ctx.r3 = 0;
    if (S32(PPC_LOAD_U32(entry + entry56::kKind)) == entry56::kNeverOffered) return;
    const uint32_t flags = PPC_LOAD_U32(entry + entry56::kFlags);
    uint32_t result = 0;
    if (use_kind) {
        uint32_t kind_bit = 0;
        if (kind == kKindAtRest)
            kind_bit = entry56::kKind48Bit;
        else if (kind >= kFirstListKind && kind <= kLastListKind)
            kind_bit = 1u << (kind - kFirstListKind);
        if (kind_bit != 0) {
            if ((flags & kind_bit) == 0) return;
            result = 1;
        }
    }
    if ((flags & entry56::kChoiceBits) != 0 && choice != 3) {
        const uint32_t choice_bit = choice == 0 ? 0x80u : choice == 1 ? 0x100u : 0x200u;
        if ((flags & choice_bit) == 0) return;
        result = 1;
    }
    if ((flags & entry56::kGradeBits) == 0) {
        ctx.r3 = result;
        return;
    }
    uint32_t grade_bit = entry56::kGrade4Bit;
    if (grade != 4) {
        const uint32_t shift = (static_cast<uint32_t>(grade) + 10u) & 63u;
        grade_bit = shift < 32 ? 1u << shift : 0;
    }
    ctx.r3 = (flags & grade_bit) != 0 ? 1 : 0;
}

// EntryCondition::Test (0x82112950): r3 condition pair, r4 table or -1, r5
// item-class mask; r3 = 1 when the condition holds for save slot 0.
PPC_FUNC_IMPL(__imp__sub_82112950) {
    const uint32_t pair = static_cast<uint32_t>(ctx.r3);
    const int32_t table = S32(ctx.r4);
    const uint32_t mask = static_cast<uint32_t>(ctx.r5);
    const uint32_t type = PPC_LOAD_U32(pair);
    const int32_t v = S32(PPC_LOAD_U32(pair + 4));
    if (type > 9 || v < 0) {
        ctx.r3 = 0;
        return;
    }
    if (type == 7) {
        // The type-7 branch keeps the registers it was entered with.
        sub_821129E0(ctx, base);  // EntryCondition::TestType7
        return;
    }
    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, kTestFrame);
    const uint32_t save = SaveOfSlot0(ctx, base, 0x82112974);
    bool holds = false;
    switch (type) {
        case 0:
        case 1:
        case 2: {
            // qel-fix: there are 400 progress records; an item id past them
            // would read the fields behind them. The condition fails.
            if (v >= kItems) {
                ReportBound(Bound::kProgressIndex, v);
                break;
            }
            const uint32_t record = save + save::kProgressRecords + progress::kSize * static_cast<uint32_t>(v);
            const uint16_t won = PPC_LOAD_U16(record + progress::kWon);
            if (type == 0)
                holds = static_cast<int16_t>(won) > 0;
            else if (type == 1)
                holds = won == 0;
            else
                holds = PPC_LOAD_U16(record + progress::kWord0) == 0 && won == 0 && PPC_LOAD_U16(record + progress::kWord4) == 0;
            break;
        }
        case 3:
        case 4: {
            const int32_t weekday = S32(PPC_LOAD_U32(save + save::kDay)) % 7;
            holds = type == 3 ? weekday > v : weekday < v;
            break;
        }
        case 5:
        case 6: {
            if (table == 0) {
                const bool marked = TestBit(base, save + save::kNewEventBits, bits::kNewEvents, v);
                // qel-fix: a bit past the 64 markers fails either way.
                const bool in_range = v < bits::kNewEvents;
                holds = in_range && (type == 5 ? marked : !marked);
            } else if (table >= 1 && table <= 7) {
                bool in_range = false;
                const bool done = StatusIsDone(base, save, type == 5 ? kStatusTableOf5 : kStatusTableOf6, v, &in_range);
                holds = in_range && (type == 5 ? done : !done);
            }
            break;
        }
        case 8:
            holds = CountWonItems(ctx, base, save, StateTest::kTwo, mask) >= static_cast<uint32_t>(v);
            break;
        case 9:
            holds = CountWonItems(ctx, base, save, StateTest::kAny, mask) >= static_cast<uint32_t>(v);
            break;
        default:
            break;
    }
    game_core::PopSaved(ctx, saved);
    ctx.r3 = holds ? 1 : 0;
}

// EntryCondition::TestType7 (0x821129E0): the type-7 branch of the test, with
// its registers: r3 condition pair, r5 item-class mask; r3 = 1 when at least
// param won items of state 3 to 5 are counted.
PPC_FUNC_IMPL(__imp__sub_821129E0) {
    const uint32_t pair = static_cast<uint32_t>(ctx.r3);
    const uint32_t mask = static_cast<uint32_t>(ctx.r5);
    const int32_t v = S32(PPC_LOAD_U32(pair + 4));
    if (v < 0) {
        ctx.r3 = 0;
        return;
    }
    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, kTestFrame);
    const uint32_t save = SaveOfSlot0(ctx, base, 0x821129F4);
    const bool holds = CountWonItems(ctx, base, save, StateTest::kThreeToFive, mask) >= static_cast<uint32_t>(v);
    game_core::PopSaved(ctx, saved);
    ctx.r3 = holds ? 1 : 0;
}

// SaveData::FlagRun6092 (0x82112190): r3 save record; r3 = the number of
// stage-run bits set in a row from bit 0, 0 to 6.
PPC_FUNC_IMPL(__imp__sub_82112190) {
    const uint32_t run_bits = PPC_LOAD_U32(static_cast<uint32_t>(ctx.r3) + save::kStageRun);
    uint32_t run = 0;
    while (run < 6 && (run_bits & (1u << run)) != 0) ++run;
    ctx.r3 = run;
}

// SaveData::FlagRunGrade (0x821121F8): r3 save record; r3 = the grade 0 to 4
// of the stage run.
PPC_FUNC_IMPL(__imp__sub_821121F8) {
    const uint64_t lr = ctx.lr;
    ctx.lr = 0x82112208;
    sub_82112190(ctx, base);  // SaveData::FlagRun6092
    ctx.lr = lr;
    static constexpr uint32_t kGradeOfRun[7] = {0, 0, 1, 1, 2, 3, 4};
    ctx.r3 = kGradeOfRun[static_cast<uint32_t>(ctx.r3) % 7];
}
