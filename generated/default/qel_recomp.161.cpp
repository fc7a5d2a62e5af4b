// Translated functions: the race result statistics. At an item race's end the
// player's racer record (the last one) is folded into the save record's sums,
// best and worst values, running averages and the table of the last 15 races,
// and each of its item ids is handed to the outcome tallies.
#include "ppc_float_ops.h"
#include "qel_pch.h"

#include "records/guest_call.h"
#include "records/save_progress_races.h"

using namespace save_progress::races;
using namespace ppc_ops;

namespace {

void Bump(uint8_t* base, uint32_t at) {
    const int16_t value = static_cast<int16_t>(PPC_LOAD_U16(at));
    if (value <= kCounterCap - 1) PPC_STORE_U16(at, static_cast<uint16_t>(value + 1));
}

// int to float as the guest converts: exact in double, then one rounding.
double IntToSingle(int32_t value) { return Frsp(static_cast<double>(value)); }

// The player's racer record: the last of the race data's records, or 0.
uint32_t LastRacer(uint8_t* base, uint32_t race) {
    const int32_t count = static_cast<int32_t>(PPC_LOAD_U32(race + race_fields::kRacerRecordCount));
    if (count <= 0) return 0;
    // qel-fix: a count beyond the records' room names a record past the race
    // data; such a race is left alone.
    if (count > race_fields::kRacerCapacity) {
        ReportBound(Bound::kRacerRecords, count);
        return 0;
    }
    return race + race_fields::kRacerRecords + racer::kSize * static_cast<uint32_t>(count - 1);
}

// An average passed by value: its 8 bytes in one register, the mean high.
uint64_t AverageByValue(uint8_t* base, uint32_t average) { return PPC_LOAD_U64(average); }

// One sample v into a save average: a local {K0, 0} takes v through
// Average::Add with weight 1, then Average::Merge folds it in.
void AddSample(PPCContext& ctx, uint8_t* base, uint32_t local, uint32_t target, double v, uint32_t return_site) {
    PPC_STORE_U32(local, PPC_LOAD_U32(kZeroFloat));
    PPC_STORE_U32(local + 4, 0);
    ctx.r3 = local;
    ctx.f1 = v;
    ctx.r5 = 1;
    ctx.lr = return_site;
    sub_82101698(ctx, base);  // Average::Add
    ctx.r3 = target;
    ctx.r4 = AverageByValue(base, local);
    ctx.lr = return_site + 12;
    sub_82111CB0(ctx, base);  // Average::Merge
}

// The smaller value stays: the save value is replaced only by a smaller one.
void KeepSmaller(uint8_t* base, uint32_t at, double v) {
    if (Lfs(base, at) > v) Stfs(base, at, v);
}

void KeepLarger(uint8_t* base, uint32_t at, double v) {
    if (v > Lfs(base, at)) Stfs(base, at, v);
}

// The type word of the current stage (word +804 of the stage list), or -1
// when the index names no stage.
int32_t CurrentStageType(uint8_t* base, uint32_t race) {
    const uint32_t list = race + race_fields::kStages;
    const int32_t current = static_cast<int32_t>(PPC_LOAD_U32(list + stages::kCurrent));
    // qel-fix: an index outside the 10 stages would read past the list.
    if (current < 0 || current >= stages::kCapacity) {
        ReportBound(Bound::kStageIndex, current);
        return -1;
    }
    return static_cast<int32_t>(PPC_LOAD_U32(list + stages::kStageSize * static_cast<uint32_t>(current)));
}

void Call(PPCContext& ctx, uint8_t* base, PPCFunc* function, uint32_t save, uint32_t id, uint32_t return_site) {
    ctx.r3 = save;
    ctx.r4 = id;
    ctx.lr = return_site;
    function(ctx, base);
}

}  // namespace

// Average::Merge (0x82111CB0): r3 = target average, r4 = the other average
// by value (mean in the high word, count in the low word).
PPC_FUNC_IMPL(__imp__sub_82111CB0) {
    EnterScalar(ctx);
    const uint32_t target = static_cast<uint32_t>(ctx.r3);
    const double other_mean = SingleBitsToDouble(static_cast<uint32_t>(ctx.r4 >> 32));
    const int32_t other_count = static_cast<int32_t>(static_cast<uint32_t>(ctx.r4));
    const int32_t count = static_cast<int32_t>(PPC_LOAD_U32(target + 4));
    const int32_t n = static_cast<int32_t>(static_cast<uint32_t>(count) + static_cast<uint32_t>(other_count));
    if (n == 0) return;
    PPC_STORE_U32(target + 4, static_cast<uint32_t>(n));
    const double weighted = Fmuls(IntToSingle(other_count), other_mean);
    const double sum = Fmadds(IntToSingle(count), Lfs(base, target), weighted);
    Stfs(base, target, Fdivs(sum, IntToSingle(n)));
}

// SaveData::MergeRaceAverage (0x82112148): r3 = save + 48, r4 = an average by
// value; merged into save +4940 and save +5952.
PPC_FUNC_IMPL(__imp__sub_82112148) {
    const uint32_t block = static_cast<uint32_t>(ctx.r3);
    const uint64_t average = ctx.r4;
    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, 96);
    ctx.r3 = block + (save::kMergedA - save::kTallies);
    ctx.r4 = average;
    ctx.lr = 0x82112170;
    sub_82111CB0(ctx, base);
    ctx.r3 = block + (save::kMergedB - save::kTallies);
    ctx.r4 = average;
    ctx.lr = 0x82112180;
    sub_82111CB0(ctx, base);
    game_core::PopSaved(ctx, saved);
}

// RecentRaces::FillEntry (0x82110850): r3 = entry, r4 = race data; the entry
// from the race's last racer record.
PPC_FUNC_IMPL(__imp__sub_82110850) {
    const uint32_t entry = static_cast<uint32_t>(ctx.r3), race = static_cast<uint32_t>(ctx.r4);
    const uint32_t rec = LastRacer(base, race);
    // qel-fix: with no racer record the entry is left as it is; the title
    // would read its fields from the bottom of guest memory.
    if (rec == 0) return;
    PPC_STORE_U32(entry + 0, PPC_LOAD_U32(rec + racer::kValue812));
    PPC_STORE_U32(entry + 4, PPC_LOAD_U32(rec + racer::kValue816));
    PPC_STORE_U32(entry + 8, PPC_LOAD_U32(rec + racer::kAverage));
    PPC_STORE_U32(entry + 12, PPC_LOAD_U32(rec + racer::kAverage + 4));
    PPC_STORE_U32(entry + 16, PPC_LOAD_U32(rec + racer::kResultCode) == 1 ? 1u : 0u);
    for (uint32_t k = 1; k <= 3; ++k)
        PPC_STORE_U32(entry + 16 + 4 * k, PPC_LOAD_U32(rec + racer::kItemIds + racer::kItemIdStride * k));
    PPC_STORE_U32(entry + 32, PPC_LOAD_U32(rec + racer::kWord972));
    PPC_STORE_U32(entry + 36, PPC_LOAD_U32(race + race_fields::kChoice));
    const int32_t car = static_cast<int32_t>(PPC_LOAD_U32(rec + racer::kCarIndex));
    uint32_t car_word = 0;
    // qel-fix: a car entry index outside the 93 entries reads as 0.
    if (car < 0 || car >= race_fields::kCarCapacity)
        ReportBound(Bound::kCarEntryIndex, car);
    else
        car_word = PPC_LOAD_U32(race + race_fields::kCars + car_entry::kSize * static_cast<uint32_t>(car) +
                                car_entry::kWord60);
    PPC_STORE_U32(entry + 40, car_word);
    PPC_STORE_U32(entry + 44, static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(PPC_LOAD_U16(rec + racer::kHalf968)))));
}

// RecentRaces::Push (0x82111FC8): r3 = the table (save + 4996), r4 = race
// data; entries 13 to 0 move one place up, entry 0 takes the race.
PPC_FUNC_IMPL(__imp__sub_82111FC8) {
    using namespace recent_races;
    const uint32_t table = static_cast<uint32_t>(ctx.r3), race = static_cast<uint32_t>(ctx.r4);
    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, 96);
    for (int32_t k = kCapacity - 2; k >= 0; --k) {
        const uint32_t from = table + kEntries + kEntrySize * static_cast<uint32_t>(k);
        for (uint32_t w = 0; w < kEntrySize; w += 4) PPC_STORE_U32(from + kEntrySize + w, PPC_LOAD_U32(from + w));
    }
    ctx.r3 = table + kEntries;
    ctx.r4 = race;
    ctx.lr = 0x82112020;
    sub_82110850(ctx, base);
    const int32_t count = static_cast<int32_t>(PPC_LOAD_U32(table + kCount));
    if (count <= kCapacity - 1) PPC_STORE_U32(table + kCount, static_cast<uint32_t>(count + 1));
    game_core::PopSaved(ctx, saved);
}

// SaveData::RemoveCarCounted (0x82116D88): r3 = save record, r4 = garage car
// position; counts the removal, then removes the car.
PPC_FUNC_IMPL(__imp__sub_82116D88) {
    const uint32_t s = static_cast<uint32_t>(ctx.r3);
    const uint64_t position = ctx.r4;
    Bump(base, s + save::kCarRemovals);
    ctx.r3 = s;
    ctx.r4 = position;
    PPC_CALL_UNBUILT(0x82116DA0, callee::kRemoveCar);  // SaveData::RemoveCar, tail call
}

// SaveData::ApplyRaceResult (0x82115190): r3 = save record, r4 = race data.
PPC_FUNC_IMPL(__imp__sub_82115190) {
    EnterScalar(ctx);
    const uint32_t s = static_cast<uint32_t>(ctx.r3), race = static_cast<uint32_t>(ctx.r4);
    const uint32_t rec = LastRacer(base, race);
    if (rec == 0) return;
    const int32_t mode = static_cast<int32_t>(PPC_LOAD_U32(race + race_fields::kRaceMode));
    if (mode != 2 && mode != 3) return;

    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, 3200);
    const uint32_t frame = static_cast<uint32_t>(ctx.r1);
    const uint32_t local_average = frame + 80;
    const uint32_t local_item = frame + 96;  // 3,008 bytes
    const double k0 = Lfs(base, kZeroFloat);
    using namespace save;

    PPC_STORE_U32(s + kLastValue, PPC_LOAD_U32(rec + racer::kValue808));
    PPC_STORE_U32(s + kSum812, PPC_LOAD_U32(s + kSum812) + PPC_LOAD_U32(rec + racer::kValue812));
    PPC_STORE_U32(s + kSum816, PPC_LOAD_U32(s + kSum816) + PPC_LOAD_U32(rec + racer::kValue816));
    const double minimum = Lfs(base, rec + racer::kMinimum804);
    KeepSmaller(base, s + kMinimumA, minimum);
    KeepSmaller(base, s + kMinimumB, minimum);

    ctx.r3 = s + kTallies;
    ctx.r4 = AverageByValue(base, rec + racer::kAverage);
    ctx.lr = 0x82115230;
    sub_82112148(ctx, base);

    AddSample(ctx, base, local_average, s + kAverage812,
              IntToSingle(static_cast<int32_t>(PPC_LOAD_U32(rec + racer::kValue812))), 0x82115260);
    AddSample(ctx, base, local_average, s + kAverage816,
              IntToSingle(static_cast<int32_t>(PPC_LOAD_U32(rec + racer::kValue816))), 0x82115290);
    const double v820 = Lfs(base, rec + racer::kValue820);
    AddSample(ctx, base, local_average, s + kAverage820, v820, 0x821152C0);
    Stfs(base, s + kSum820, Fadds(Lfs(base, s + kSum820), v820));
    const double rate = PPC_LOAD_U32(rec + racer::kRateFlag) != 0 ? Lfs(base, kRateOneFloat) : k0;
    AddSample(ctx, base, local_average, s + kAverageRate784, rate, 0x82115300);

    if (PPC_LOAD_U32(rec + racer::kMaximum16) > PPC_LOAD_U32(s + kMaximum16))
        PPC_STORE_U32(s + kMaximum16, PPC_LOAD_U32(rec + racer::kMaximum16));

    ctx.r3 = s + kRecentRaces;
    ctx.r4 = race;
    ctx.lr = 0x82115340;
    sub_82111FC8(ctx, base);

    if (CurrentStageType(base, race) == 0) {
        const double scaled =
            static_cast<int32_t>(PPC_LOAD_U32(rec + racer::kSecondCode)) == 3
                ? k0
                : Fmuls(IntToSingle(static_cast<int32_t>(PPC_LOAD_U32(rec + racer::kValue788))), Lfs(base, kStageValueScale));
        AddSample(ctx, base, local_average, s + kAverageScaled788, scaled, 0x821153A0);
        const double peak = Fmuls(Lfs(base, rec + racer::kValue828), Lfs(base, kStageMaxScale));
        KeepLarger(base, s + kMaximumA, peak);
        KeepLarger(base, s + kMaximumB, peak);
    }

    const int32_t result = static_cast<int32_t>(PPC_LOAD_U32(rec + racer::kResultCode));
    for (uint32_t k = 0; k < 4; ++k) {
        const int32_t id = static_cast<int32_t>(PPC_LOAD_U32(rec + racer::kItemIds + racer::kItemIdStride * k));
        if (id == -1) continue;
        // qel-fix: ids outside the 400 item records are skipped here, before
        // any tally or item copy reads past the tables.
        if (id < 0 || id >= item::kCount) {
            ReportBound(Bound::kItemId, id);
            continue;
        }
        const uint32_t site = 0x82115400 + 0x40 * k;
        if (result == 1) {
            Call(ctx, base, &sub_82114B88, s, static_cast<uint32_t>(id), site);
            ctx.r3 = static_cast<uint32_t>(id);
            ctx.lr = site + 8;
            sub_82117178(ctx, base);  // DataTables::Item
            const uint32_t item_record = static_cast<uint32_t>(ctx.r3);
            ctx.r3 = local_item;
            ctx.r4 = item_record;
            ctx.r5 = item::kSize;
            ctx.lr = site + 20;
            sub_825A7410(ctx, base);  // memcpy
            if (static_cast<int8_t>(PPC_LOAD_U8(local_item + item::kKind)) == 5) PPC_STORE_U32(s + kKind5Named, 1);
        } else if (result == 3) {
            Call(ctx, base, &sub_82114A88, s, static_cast<uint32_t>(id), site);
        } else {
            Call(ctx, base, &sub_82114B08, s, static_cast<uint32_t>(id), site);
            if (static_cast<int32_t>(PPC_LOAD_U32(rec + racer::kSecondCode)) == 3) {
                Bump(base, s + kSecondCodeCount);
                const int32_t choice = static_cast<int32_t>(PPC_LOAD_U32(s + kChoice));
                // qel-fix: the choice records are three; a larger word would
                // count into the race kind counters that follow them.
                if (choice < 0 || choice >= kChoiceRecordCount)
                    ReportBound(Bound::kChoiceWord, choice);
                else
                    Bump(base, s + kChoiceRecords + kChoiceRecordSize * static_cast<uint32_t>(choice) +
                                   choice::kOtherSecondCode3);
            }
        }
    }
    game_core::PopSaved(ctx, saved);
}
