// Translated functions: the record topic picker and the statistics it reads
// from the last fifteen races, the ten-day history, the item progress
// records and the event entries' states. Float arithmetic is single
// precision, each step rounded to a 32-bit float.
#include "ppc_float_ops.h"
#include "qel_pch.h"

#include "records/guest_call.h"
#include "records/save_progress_days.h"

using namespace save_progress::days;
using namespace ppc_ops;

namespace {

// Title-image floats the record tests compare with.
constexpr uint32_t kK1FD8 = 0x82001FD8u;
constexpr uint32_t kK8034 = 0x82008034u;
constexpr uint32_t kK0D44 = 0x82000D44u;
constexpr uint32_t kK29D0 = 0x820029D0u;
constexpr uint32_t kK1FB0 = 0x82001FB0u;
constexpr uint32_t kK2C38 = 0x82002C38u;
constexpr uint32_t kK829C = 0x8200829Cu;
constexpr uint32_t kK8298 = 0x82008298u;
constexpr uint32_t kK0A30 = 0x82000A30u;
constexpr uint32_t kK8254 = 0x82008254u;
constexpr uint32_t kK257C = 0x8200257Cu;
constexpr uint32_t kK2568 = 0x82002568u;

constexpr uint32_t kFrameSize = 128;
constexpr uint32_t kCompanion = 80;  // the block handed to picker B in the frame

double F(uint8_t* base, uint32_t address) { return Lfs(base, address); }
int32_t Half(uint8_t* base, uint32_t address) { return static_cast<int16_t>(PPC_LOAD_U16(address)); }
int32_t Word(uint8_t* base, uint32_t address) { return static_cast<int32_t>(PPC_LOAD_U32(address)); }
double IntToSingle(int32_t value) { return Frsp(static_cast<double>(value)); }

int32_t RaceCount(uint8_t* base, uint32_t table) { return Word(base, table + recent_races::kCount); }

// The number of entries a statistic reads: the count, at most the table's 15.
int32_t EntriesRead(uint8_t* base, uint32_t table) {
    const int32_t count = RaceCount(base, table);
    if (count > recent_races::kCapacity) {
        // qel-fix: a count above 15 would read past the table into the day
        // history; only the 15 entries are read.
        ReportBound(Bound::kRecentCount, count);
        return recent_races::kCapacity;
    }
    return count;
}

uint32_t RaceEntry(uint32_t table, int32_t e) {
    return table + recent_races::kEntries + recent_races::kEntrySize * static_cast<uint32_t>(e);
}

// sum = K0 plus the first n values, divided by n when n is not 0.
template <class Value>
double MeanOf(PPCContext& ctx, uint8_t* base, uint32_t table, Value value) {
    EnterScalar(ctx);
    const int32_t n = EntriesRead(base, table);
    double sum = F(base, kZeroFloat);
    for (int32_t e = 0; e < n; ++e) sum = Fadds(sum, value(RaceEntry(table, e)));
    return n != 0 ? Fdivs(sum, IntToSingle(n)) : sum;
}

template <uint32_t kField>
double HistoryMean(PPCContext& ctx, uint8_t* base, uint32_t history) {
    EnterScalar(ctx);
    double sum = F(base, kZeroFloat);
    for (uint32_t r = 1; r < static_cast<uint32_t>(day_history::kCapacity); ++r)
        sum = Fadds(sum, IntToSingle(Word(base, history + day_history::kRecords + day_history::kRecordSize * r + kField)));
    return Fmuls(sum, F(base, kHistoryScale));
}

double CallFloat(PPCContext& ctx, uint8_t* base, PPCFunc* function, uint32_t r3, uint32_t return_site) {
    ctx.r3 = r3;
    ctx.lr = return_site;
    function(ctx, base);
    return ctx.f1;
}

bool CallTest(PPCContext& ctx, uint8_t* base, PPCFunc* function, uint32_t r3, uint64_t r4, uint32_t return_site) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.lr = return_site;
    function(ctx, base);
    return static_cast<uint32_t>(ctx.r3) != 0;
}

// The result number of the record tests, -1 when none holds and 16 is not
// reached, or -2 for the hand-over to picker B (no entry with +32 set).
int32_t RecordResult(PPCContext& ctx, uint8_t* base, uint32_t s) {
    const uint32_t tb = s + save::kRecentRaces, ta = s + save::kDayHistory;
    if (Word(base, ta + day_history::kCount) != day_history::kCapacity ||
        RaceCount(base, tb) != recent_races::kCapacity)
        return -1;
    const int32_t h60 = Half(base, s + save::kCounter60), h66 = Half(base, s + save::kCounter66);
    const int32_t h70 = Half(base, s + save::kLevelSource);
    if (Word(base, s + save::kFlag6048) != 0 && h60 == 0) return 0;
    const int32_t p60 = Percent(ctx, base, h60, h70);
    const int32_t p66 = Percent(ctx, base, h66, h70);

    if (p60 >= 95) {
        const double mean4 = CallFloat(ctx, base, &sub_82110610, tb, 0x821122F8);  // RecentRaces::MeanWord4
        const double mean0 = CallFloat(ctx, base, &sub_821105A8, tb, 0x82112300);  // RecentRaces::MeanWord0
        if (Fadds(mean4, mean0) < F(base, kK1FD8) &&
            CallTest(ctx, base, &sub_82110BE8, s, 80, 0x82112318))  // SaveData::DonePercentAtLeast
            return 1;
    }
    if (h60 >= 400 && p60 >= 90 && Half(base, s + save::kToday6018) >= 45) return 2;
    if (h70 >= 400 && p60 >= 88 && p66 <= 15 &&
        !(F(base, kK1FD8) > CallFloat(ctx, base, &sub_82110928, ta, 0x82112378)))  // DayHistory::MeanA
        return 3;
    if (p60 >= 90 && !(F(base, kK8034) > F(base, s + save::kStat5936))) {
        for (int32_t value : {6, 19, 16})
            if (CallTest(ctx, base, &sub_82110750, tb, game_core::SignExtended(value), 0x821123C0))  // AllWord40Equal
                return 4;
    }
    if (F(base, kK0D44) < F(base, s + save::kMean6012)) return 5;
    const int32_t n = EntriesRead(base, tb);
    if (n > 0) {
        uint32_t sum = 0;
        for (int32_t e = 0; e < n; ++e) sum += PPC_LOAD_U32(RaceEntry(tb, e) + recent_races::kWord44);
        if (static_cast<int32_t>(sum) > 7) return 6;
    }
    bool calm = true;
    for (uint32_t r = 0; r < 3; ++r) {
        const uint32_t record = ta + day_history::kRecords + day_history::kRecordSize * r;
        calm = calm && Word(base, record + day_history::kA) == 0 && F(base, record + day_history::kB) > F(base, kK1FD8);
    }
    if (calm) return 7;
    if (!(F(base, kK29D0) > CallFloat(ctx, base, &sub_82110970, ta, 0x82112498)) &&  // DayHistory::MeanC
        !(F(base, kK8034) > F(base, s + save::kStat5936)) && !(F(base, kK1FB0) > F(base, s + save::kStat5928)))
        return 8;
    if (CallTest(ctx, base, &sub_82110B40, s, 0, 0x821124E0)) return 9;  // SaveData::AllItemsCounted
    if (!(CallFloat(ctx, base, &sub_82110678, tb, 0x821124F8) > F(base, kK2C38)) &&  // RecentRaces::MeanFloat8
        !(F(base, kK829C) > F(base, s + save::kStat5936)) && !(F(base, kK8298) > F(base, s + save::kStat5928)))
        return 10;
    if (CallFloat(ctx, base, &sub_821106D0, tb, 0x82112548) < F(base, kK1FD8)) return 11;  // PercentFlag16
    if (Half(base, s + save::kToday6020) > 9) return 12;
    if (!(CallFloat(ctx, base, &sub_82110928, ta, 0x82112580) > F(base, kK0A30)) &&  // DayHistory::MeanA
        !(F(base, kK8254) > F(base, s + save::kTotal6040)) && Half(base, s + save::kDaysPlayed) > 20)
        return 13;
    int32_t flagged = 0;
    for (int32_t e = 0; e < n; ++e)
        if (PPC_LOAD_U32(RaceEntry(tb, e) + recent_races::kWord32) != 0) ++flagged;
    if (flagged == 0) return -2;
    if (CallTest(ctx, base, &sub_82110798, tb, 10, 0x82112610)) return 14;  // RecentRaces::HasRepeatWord20
    if (!(F(base, kK257C) > F(base, s + save::kPercentMean))) return 15;
    if (!(F(base, s + save::kMean6008) < F(base, kK2568))) return 16;
    return -1;
}

}  // namespace

// RecentRaces::MeanWord0 (0x821105A8): r3 = table; f1 = the mean of the entries' +0.
PPC_FUNC_IMPL(__imp__sub_821105A8) {
    ctx.f1 = MeanOf(ctx, base, static_cast<uint32_t>(ctx.r3),
                    [&](uint32_t entry) { return IntToSingle(Word(base, entry + recent_races::kWord0)); });
}

// RecentRaces::MeanWord4 (0x82110610): the mean of +4.
PPC_FUNC_IMPL(__imp__sub_82110610) {
    ctx.f1 = MeanOf(ctx, base, static_cast<uint32_t>(ctx.r3),
                    [&](uint32_t entry) { return IntToSingle(Word(base, entry + recent_races::kWord4)); });
}

// RecentRaces::MeanFloat8 (0x82110678): the mean of the float +8.
PPC_FUNC_IMPL(__imp__sub_82110678) {
    ctx.f1 = MeanOf(ctx, base, static_cast<uint32_t>(ctx.r3),
                    [&](uint32_t entry) { return F(base, entry + recent_races::kFloat8); });
}

// RecentRaces::PercentFlag16 (0x821106D0): f1 = the percentage of entries
// with +16 set, K0 for an empty table.
PPC_FUNC_IMPL(__imp__sub_821106D0) {
    EnterScalar(ctx);
    const uint32_t table = static_cast<uint32_t>(ctx.r3);
    const int32_t n = EntriesRead(base, table);
    int32_t set = 0;
    for (int32_t e = 0; e < n; ++e)
        if (PPC_LOAD_U32(RaceEntry(table, e) + recent_races::kFlag16) != 0) ++set;
    // A count that is not positive leaves set at 0, so the quotient cannot overflow.
    ctx.f1 = n == 0 ? F(base, kZeroFloat) : IntToSingle(100 * set / n);
}

// RecentRaces::AllWord40Equal (0x82110750): r3 = table, r4 = value; 1 when
// the table is full and every entry's +40 is the value.
PPC_FUNC_IMPL(__imp__sub_82110750) {
    const uint32_t table = static_cast<uint32_t>(ctx.r3);
    const uint32_t value = static_cast<uint32_t>(ctx.r4);
    const int32_t n = EntriesRead(base, table);
    for (int32_t e = 0; e < n; ++e) {
        if (PPC_LOAD_U32(RaceEntry(table, e) + recent_races::kWord40) != value) {
            ctx.r3 = 0;
            return;
        }
    }
    ctx.r3 = RaceCount(base, table) == recent_races::kCapacity ? 1 : 0;
}

// RecentRaces::HasRepeatWord20 (0x82110798): r3 = table, r4 = n; 1 when some
// entry's +20 comes back in at least n later entries.
PPC_FUNC_IMPL(__imp__sub_82110798) {
    const uint32_t table = static_cast<uint32_t>(ctx.r3);
    const int32_t wanted = static_cast<int32_t>(static_cast<uint32_t>(ctx.r4));
    const int32_t n = EntriesRead(base, table);
    for (int32_t k = 0; k < n; ++k) {
        const uint32_t value = PPC_LOAD_U32(RaceEntry(table, k) + recent_races::kWord20);
        int32_t repeats = 0;
        for (int32_t j = k + 1; j < n; ++j)
            if (PPC_LOAD_U32(RaceEntry(table, j) + recent_races::kWord20) == value) ++repeats;
        if (repeats >= wanted) {
            ctx.r3 = 1;
            return;
        }
    }
    ctx.r3 = 0;
}

// DayHistory::MeanA (0x82110928) and DayHistory::MeanC (0x82110970): r3 =
// history; f1 = (K0 + the field of records 1 to 9) x the history scale.
PPC_FUNC_IMPL(__imp__sub_82110928) {
    ctx.f1 = HistoryMean<day_history::kA>(ctx, base, static_cast<uint32_t>(ctx.r3));
}

PPC_FUNC_IMPL(__imp__sub_82110970) {
    ctx.f1 = HistoryMean<day_history::kC>(ctx, base, static_cast<uint32_t>(ctx.r3));
}

// SaveData::AllItemsCounted (0x82110B40): r3 = save record; 1 when every
// counted item of the 400 has a result-1 count.
PPC_FUNC_IMPL(__imp__sub_82110B40) {
    const uint32_t s = static_cast<uint32_t>(ctx.r3);
    if (PPC_LOAD_U32(s + save::kFlag6048) != 0) {
        ctx.r3 = 0;
        return;
    }
    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, 96);
    uint32_t answer = 1;
    for (int32_t e = 0; e < item::kCount; ++e) {
        ctx.r3 = static_cast<uint32_t>(e);
        ctx.lr = 0x82110B84;
        sub_82117178(ctx, base);  // DataTables::Item
        const uint32_t record = static_cast<uint32_t>(ctx.r3);
        const int32_t kind = static_cast<int8_t>(PPC_LOAD_U8(record + item::kKind));
        if (kind == 5 || (kind == 4 && PPC_LOAD_U16(record + item::kClass) == 4)) continue;
        if (PPC_LOAD_U16(s + save::kProgressRecords + 12u * static_cast<uint32_t>(e) + 2) == 0) {
            answer = 0;
            break;
        }
    }
    game_core::PopSaved(ctx, saved);
    ctx.r3 = answer;
}

// SaveData::DonePercentAtLeast (0x82110BE8): r3 = save record, r4 = a
// percentage; 1 when at least that share of the entries of tables 2 to 7 is done.
PPC_FUNC_IMPL(__imp__sub_82110BE8) {
    const uint32_t s = static_cast<uint32_t>(ctx.r3);
    const int32_t wanted = static_cast<int32_t>(static_cast<uint32_t>(ctx.r4));
    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, 112);
    int32_t total = 0, done = 0;
    for (int32_t t = tables::kFirstEventTable; t <= tables::kLastEventTable; ++t) {
        const uint32_t states = s + save::kEntryStates + 768u * static_cast<uint32_t>(t - tables::kFirstEventTable);
        for (int32_t k = 0;; ++k) {
            ctx.r3 = static_cast<uint32_t>(t);
            ctx.r4 = static_cast<uint32_t>(k);
            ctx.lr = 0x82110C3C;
            sub_82117190(ctx, base);  // DataTables::Entry56
            if (static_cast<int32_t>(PPC_LOAD_U32(static_cast<uint32_t>(ctx.r3))) == -1) break;
            // qel-fix: a table without its end entry, or longer than its 192
            // state words, would be walked without end and read states past
            // the table's; the count stops at the last state word.
            if (k >= tables::kStatesPerTable) {
                ReportBound(Bound::kEntryStates, tables::kStatesPerTable);
                break;
            }
            ++total;
            if (Word(base, states + 4u * static_cast<uint32_t>(k)) == tables::kEntryDone) ++done;
        }
    }
    game_core::PopSaved(ctx, saved);
    ctx.r3 = Percent(ctx, base, done, total) >= wanted ? 1 : 0;
}

// SaveData::PickRecordTopic (0x82112260): r3 = save record, r4 = working
// topics, r5 = level; topic a = {5, N} for the first record test N that holds.
PPC_FUNC_IMPL(__imp__sub_82112260) {
    EnterScalar(ctx);
    const uint32_t s = static_cast<uint32_t>(ctx.r3), w = static_cast<uint32_t>(ctx.r4);
    const uint32_t level = static_cast<uint32_t>(ctx.r5);
    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, kFrameSize);
    const int32_t result = RecordResult(ctx, base, s);
    uint32_t answer = 0;
    if (result >= 0) {
        WriteTopics(base, w, {0, topics::kKindRecord, static_cast<int16_t>(result), 1, topics::kKindNothing, 0, 1});
        answer = 1;
    } else if (result == -2) {
        const uint32_t t = static_cast<uint32_t>(ctx.r1) + kCompanion;
        WriteTopics(base, t, {0, topics::kKindCompanion, 0, 1, topics::kKindNothing, 0, 1});
        ctx.r3 = s;
        ctx.r4 = t;
        ctx.r5 = level;
        ctx.lr = 0x82112690;
        sub_82111140(ctx, base);  // SaveData::PickStatTopicB
        if (static_cast<uint32_t>(ctx.r3) != 0) {
            ctx.r3 = w;
            ctx.r4 = t;
            ctx.r5 = topics::kSize;
            ctx.lr = 0x821126A4;
            sub_825A7410(ctx, base);  // memcpy
            answer = 1;
        }
    }
    game_core::PopSaved(ctx, saved);
    ctx.r3 = answer;
}
