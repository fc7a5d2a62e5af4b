// Translated functions: the day advance, the daily statistics and the play
// time. A new day ages every garage car, folds the day's values into running
// means, recomputes the day topics, pushes the day into the ten-day history
// and clears the day (and every seventh day the week); the play time is
// brought up to date from the game's tick counter.
#include "ppc_float_ops.h"
#include "qel_pch.h"

#include "records/guest_call.h"
#include "records/save_progress_days.h"

namespace save_progress::days {

int32_t CarSlotAt(uint8_t* base, uint32_t save, uint32_t position) {
    const uint32_t list = save + save::kCarList;
    // qel-fix: positions, node numbers and slots come from the save file; a
    // walk is bounded by the 50 nodes, and every node and slot is checked.
    if (position >= static_cast<uint32_t>(car_list::kNodes)) {
        ReportBound(Bound::kCarListNode, static_cast<int64_t>(position));
        return -1;
    }
    int32_t node = static_cast<int16_t>(PPC_LOAD_U16(list + car_list::kHead));
    for (uint32_t step = 0;; ++step) {
        if (node < 0 || node >= car_list::kNodes) {
            ReportBound(Bound::kCarListNode, node);
            return -1;
        }
        if (step == position) break;
        node = static_cast<int16_t>(PPC_LOAD_U16(list + car_list::kNodeSize * static_cast<uint32_t>(node)));
    }
    const int32_t slot =
        static_cast<int16_t>(PPC_LOAD_U16(list + car_list::kNodeSize * static_cast<uint32_t>(node) + car_list::kSlot));
    if (slot < 0 || slot >= car_list::kNodes) {
        ReportBound(Bound::kCarSlot, slot);
        return -1;
    }
    return slot;
}

}  // namespace save_progress::days

using namespace save_progress::days;
using namespace ppc_ops;

namespace {

constexpr uint32_t kLocal = 80;  // a local average, or the play-time result, in the frame
constexpr int16_t kDaysPlayedCap = 9999;

uint32_t Block(uint64_t r) { return static_cast<uint32_t>(r) - save::kDayBase; }  // save + 48 back to the save
double IntToSingle(int32_t value) { return Frsp(static_cast<double>(value)); }

void Invoke(PPCContext& ctx, uint8_t* base, PPCFunc* function, uint32_t return_site) {
    ctx.lr = return_site;
    function(ctx, base);
}

void Fill(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t size, uint32_t return_site) {
    ctx.r3 = at;
    ctx.r4 = 0;
    ctx.r5 = size;
    Invoke(ctx, base, &sub_825A71D0, return_site);  // memset
}

// One day value into a running mean: a local {K0, 0} takes it through
// Average::Add with weight 1, then Average::Merge folds it in.
void FoldIn(PPCContext& ctx, uint8_t* base, uint32_t local, uint32_t mean, int32_t value, uint32_t return_site) {
    PPC_STORE_U32(local, PPC_LOAD_U32(kZeroFloat));
    PPC_STORE_U32(local + 4, 0);
    ctx.r3 = local;
    ctx.f1 = IntToSingle(value);
    ctx.r5 = 1;
    Invoke(ctx, base, &sub_82101698, return_site);  // Average::Add
    ctx.r3 = mean;
    ctx.r4 = PPC_LOAD_U64(local);
    Invoke(ctx, base, &sub_82111CB0, return_site + 0x10);  // Average::Merge
}

}  // namespace

// SaveData::AdvanceDay (0x82116AF0): r3 = save record.
PPC_FUNC_IMPL(__imp__sub_82116AF0) {
    const uint32_t s = static_cast<uint32_t>(ctx.r3);
    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, 112);
    const int32_t day = static_cast<int32_t>(PPC_LOAD_U32(s + save::kDay) + 1);
    PPC_STORE_U32(s + save::kDay, static_cast<uint32_t>(day));
    for (int32_t p = 0; p < static_cast<int16_t>(PPC_LOAD_U16(s + save::kCarCount)); ++p) {
        const int32_t slot = CarSlotAt(base, s, static_cast<uint32_t>(p));
        if (slot < 0) break;
        const uint32_t days = s + save::kGarageCars + garage_car::kSize * static_cast<uint32_t>(slot) + garage_car::kDays;
        PPC_STORE_U32(days, PPC_LOAD_U32(days) + 1);
    }
    PPC_STORE_U32(s + save::kItemBits, 0);
    ctx.r3 = s + save::kDayBase;
    Invoke(ctx, base, &sub_82113898, 0x82116B8C);  // SaveData::CloseDay
    ctx.r3 = s;
    ctx.r4 = 0;
    Invoke(ctx, base, &sub_821159B0, 0x82116B98);  // SaveData::UpdateForDay
    ctx.r3 = s + save::kDayBase;
    ctx.r4 = game_core::SignExtended(day % 7);
    Invoke(ctx, base, &sub_82112088, 0x82116BC0);  // SaveData::OpenDay
    game_core::PopSaved(ctx, saved);
}

// SaveData::CloseDay (0x82113898): r3 = save record + 48; the day's values
// into the running means at +5984, +5992 and +5976.
PPC_FUNC_IMPL(__imp__sub_82113898) {
    EnterScalar(ctx);
    const uint32_t s = Block(ctx.r3);
    const int16_t played = static_cast<int16_t>(PPC_LOAD_U16(s + save::kDaysPlayed));
    if (played < kDaysPlayedCap) PPC_STORE_U16(s + save::kDaysPlayed, static_cast<uint16_t>(played + 1));
    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, 112);
    const uint32_t local = static_cast<uint32_t>(ctx.r1) + kLocal;
    FoldIn(ctx, base, local, s + save::kMean6008, static_cast<int32_t>(PPC_LOAD_U32(s + save::kDayValue6008)),
           0x821138EC);
    FoldIn(ctx, base, local, s + save::kMean6012, static_cast<int32_t>(PPC_LOAD_U32(s + save::kDayValue6012)),
           0x82113924);
    const int32_t percent = Percent(ctx, base, static_cast<int32_t>(PPC_LOAD_U32(s + save::kDayNumerator)),
                                    static_cast<int32_t>(PPC_LOAD_U32(s + save::kDayDenominator)));
    FoldIn(ctx, base, local, s + save::kPercentMean, percent, 0x82113978);
    game_core::PopSaved(ctx, saved);
}

// SaveData::OpenDay (0x82112088): r3 = save record + 48, r4 = weekday (the
// day number mod 7); weekday 0 clears the week.
PPC_FUNC_IMPL(__imp__sub_82112088) {
    const uint32_t s = Block(ctx.r3);
    const int32_t weekday = static_cast<int32_t>(static_cast<uint32_t>(ctx.r4));
    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, 96);
    const uint32_t k0 = PPC_LOAD_U32(kZeroFloat);
    if (weekday == 0) {
        Fill(ctx, base, s + save::kWeekBlock, save::kWeekBlockSize, 0x821120BC);
        for (uint32_t at : save::kWeekFloats) PPC_STORE_U32(s + at, k0);
        for (uint32_t at : save::kWeekWords) PPC_STORE_U32(s + at, 0);
        for (uint32_t at : save::kWeekHalves) PPC_STORE_U16(s + at, 0);
    }
    ctx.r3 = s + save::kDayHistory;
    ctx.r4 = s + save::kDayBlock;
    Invoke(ctx, base, &sub_82112028, 0x82112100);  // DayHistory::Push
    Fill(ctx, base, s + save::kDayBlock, save::kDayBlockSize, 0x82112110);
    PPC_STORE_U16(s + save::kDayHalf4900, 0);
    PPC_STORE_U16(s + save::kDayHalf4902, 0);
    PPC_STORE_U32(s + save::kDayWord4904, 0);
    PPC_STORE_U32(s + save::kDayValue, k0);
    PPC_STORE_U32(s + save::kDayNumerator, 0);
    PPC_STORE_U32(s + save::kDayDenominator, 1);
    PPC_STORE_U32(s + save::kDayValue6008, 0);
    PPC_STORE_U32(s + save::kDayValue6012, 0);
    PPC_STORE_U16(s + save::kToday6018, 0);
    PPC_STORE_U16(s + save::kToday6020, 0);
    game_core::PopSaved(ctx, saved);
}

// DayHistory::Push (0x82112028): r3 = history, r4 = the day's block (save +72).
PPC_FUNC_IMPL(__imp__sub_82112028) {
    const uint32_t history = static_cast<uint32_t>(ctx.r3), day = static_cast<uint32_t>(ctx.r4);
    const uint32_t records = history + day_history::kRecords;
    for (int32_t r = day_history::kCapacity - 2; r >= 0; --r) {
        const uint32_t from = records + day_history::kRecordSize * static_cast<uint32_t>(r);
        for (uint32_t b = 0; b < day_history::kRecordSize; b += 4)
            PPC_STORE_U32(from + day_history::kRecordSize + b, PPC_LOAD_U32(from + b));
    }
    PPC_STORE_U32(records + day_history::kA,
                  static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(PPC_LOAD_U16(day + day_history::kSourceA)))));
    PPC_STORE_U32(records + day_history::kB, PPC_LOAD_U32(day + day_history::kSourceB));
    PPC_STORE_U32(records + day_history::kC,
                  static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(PPC_LOAD_U16(day + day_history::kSourceC)))));
    const int32_t count = static_cast<int32_t>(PPC_LOAD_U32(history + day_history::kCount));
    if (count < day_history::kCapacity) PPC_STORE_U32(history + day_history::kCount, static_cast<uint32_t>(count + 1));
}

// SaveData::AccumulatePlayTime (0x821109B8): r3 = an 8-byte result, r4 = save
// record + 48; the ticks since the reference tick go into the play time.
PPC_FUNC_IMPL(__imp__sub_821109B8) {
    const uint32_t out = static_cast<uint32_t>(ctx.r3);
    const uint32_t s = Block(ctx.r4);
    const uint32_t now = PPC_LOAD_U32(kGameTicks);
    const uint32_t d = now - PPC_LOAD_U32(s + save::kReferenceTick);
    PPC_STORE_U32(s + save::kReferenceTick, now);

    uint32_t ticks = PPC_LOAD_U8(s + save::kTicks) + d % 30;
    uint32_t carry = 0;
    if (ticks >= 30) {
        ticks -= 30;
        carry = 1;
    }
    uint32_t seconds = PPC_LOAD_U8(s + save::kSeconds) + (d % 1800) / 30 + carry;
    carry = 0;
    if (seconds >= 60) {
        carry = seconds / 60;
        seconds %= 60;
    }
    uint32_t minutes = PPC_LOAD_U8(s + save::kMinutes) + (d % 108000) / 1800 + carry;
    carry = 0;
    if (minutes >= 60) {
        carry = minutes / 60;
        minutes %= 60;
    }
    const uint32_t hours = PPC_LOAD_U32(s + save::kHours) + d / 108000 + carry;
    PPC_STORE_U32(s + save::kHours, hours);
    PPC_STORE_U8(s + save::kMinutes, minutes);
    PPC_STORE_U8(s + save::kSeconds, seconds);
    PPC_STORE_U8(s + save::kTicks, ticks);
    PPC_STORE_U32(out, hours);
    PPC_STORE_U32(out + 4, PPC_LOAD_U32(s + save::kMinutes));
}

// SaveData::UpdatePlayTime (0x82112838): r3 = save record.
PPC_FUNC_IMPL(__imp__sub_82112838) {
    const uint32_t s = static_cast<uint32_t>(ctx.r3);
    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, 96);
    ctx.r3 = static_cast<uint32_t>(ctx.r1) + kLocal;
    ctx.r4 = s + save::kDayBase;
    Invoke(ctx, base, &sub_821109B8, 0x82112858);  // SaveData::AccumulatePlayTime
    game_core::PopSaved(ctx, saved);
}

// SaveData::StampTick (0x82111628): r3 = save record; the play time counts from now.
PPC_FUNC_IMPL(__imp__sub_82111628) {
    PPC_STORE_U32(static_cast<uint32_t>(ctx.r3) + save::kReferenceTick, PPC_LOAD_U32(kGameTicks));
}
