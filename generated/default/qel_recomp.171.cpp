// Translated functions: the garage car records (reset, a new model, a car-spec
// lookup), the day topics taken from the current car, the run counters of a
// finished item, and the one-line accessors of the save record's day block.
#include "qel_pch.h"

#include "records/guest_call.h"
#include "records/save_progress_garage.h"

using namespace save_progress::garage;

namespace {

void Invoke(PPCContext& ctx, uint8_t* base, PPCFunc* function, uint32_t return_site) {
    ctx.lr = return_site;
    function(ctx, base);
}

int32_t S32(uint64_t r) { return static_cast<int32_t>(static_cast<uint32_t>(r)); }
int32_t Word(uint8_t* base, uint32_t address) { return static_cast<int32_t>(PPC_LOAD_U32(address)); }

uint32_t Spec(PPCContext& ctx, uint8_t* base, int32_t model, uint32_t return_site) {
    ctx.r3 = game_core::SignExtended(model);
    Invoke(ctx, base, &sub_820C9E98, return_site);  // Params::GetCarSpec
    return static_cast<uint32_t>(ctx.r3);
}

// A counter that stops at the cap: value + 1 while it is below.
void Bump(uint8_t* base, uint32_t address, int16_t cap) {
    const int16_t value = static_cast<int16_t>(PPC_LOAD_U16(address));
    if (value < cap) PPC_STORE_U16(address, value + 1);
}

}  // namespace

// GarageCar::Reset (0x82110448): r3 = car.
PPC_FUNC_IMPL(__imp__sub_82110448) {
    using namespace garage_car;
    const uint32_t car = static_cast<uint32_t>(ctx.r3);
    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, 96);
    ctx.r3 = car;
    Invoke(ctx, base, &sub_820CD7F0, 0x82110460);  // Car::Reset
    const uint32_t k0 = PPC_LOAD_U32(kZeroFloat);
    PPC_STORE_U32(car + kFloat1888, k0);
    PPC_STORE_U32(car + kSpecWord748, 0);
    PPC_STORE_U32(car + kValue, k0);
    PPC_STORE_U32(car + kDays, 0);
    PPC_STORE_U32(car + kSpecWord744, 0);
    PPC_STORE_U32(car + kWord1964, 1);
    Invoke(ctx, base, &sub_820CCCD0, 0x8211048C);  // Params::Record
    const uint32_t defaults = static_cast<uint32_t>(ctx.r3);
    ctx.r3 = car + kDefaults;
    ctx.r4 = defaults;
    ctx.r5 = kDefaultsBytes;
    Invoke(ctx, base, &sub_825A7410, 0x821104A0);  // memcpy
    game_core::PopSaved(ctx, saved);
}

// GarageCar::SetCar (0x821104D8): r3 = car, r4 = model.
PPC_FUNC_IMPL(__imp__sub_821104D8) {
    using namespace garage_car;
    const uint32_t car = static_cast<uint32_t>(ctx.r3);
    const int32_t model = S32(ctx.r4);
    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, 112);
    const uint32_t car_spec_record = Spec(ctx, base, model, 0x821104F8);
    const int32_t old = Word(base, car + kSpecWord748);
    ctx.r3 = car;
    ctx.r4 = game_core::SignExtended(model);
    Invoke(ctx, base, &sub_820CD8A8, 0x8211050C);  // Car::SetModel

    const uint32_t code = PPC_LOAD_U8(car_spec_record + car_spec::kClassCode);
    if (code < car_spec::kClassCodes) {
        PPC_STORE_U32(car + kClass, car_spec::kClassOfCode[code]);
    } else {
        // qel-fix: the title defines no class for codes above 7; the class
        // the model's defaults gave the car stays.
        ReportBound(Bound::kClassCode, code);
    }
    PPC_STORE_U32(car + kSpecWord748, old == kSticky748 ? kSticky748 : Word(base, car_spec_record + car_spec::kWord748));

    ctx.r3 = car;
    Invoke(ctx, base, &sub_821104B0, 0x82110570);  // GarageCar::SpecWord744
    PPC_STORE_U32(car + kSpecWord744, static_cast<uint32_t>(ctx.r3));
    game_core::PopSaved(ctx, saved);
}

// GarageCar::SpecWord744 (0x821104B0): r3 = car; r3 = word +744 of the car spec
// of the car's model.
PPC_FUNC_IMPL(__imp__sub_821104B0) {
    const uint32_t car = static_cast<uint32_t>(ctx.r3);
    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, 96);
    const uint32_t car_spec_record = Spec(ctx, base, Word(base, car + garage_car::kModel), 0x821104C4);
    ctx.r3 = game_core::SignExtended(Word(base, car_spec_record + car_spec::kWord744));
    game_core::PopSaved(ctx, saved);
}

// SaveData::SetTopicsFromCurrentCar (0x82115CC0): r3 = save record; the
// current car's part topic and model topic become today's and the saved
// topics.
PPC_FUNC_IMPL(__imp__sub_82115CC0) {
    using namespace topics;
    const uint32_t s = static_cast<uint32_t>(ctx.r3);
    const uint32_t list = s + save::kCarList;
    // qel-fix: the callers promise a car; with an empty or broken list (or a
    // current position outside it) the topics are left as they are.
    const uint32_t car = CarAt(base, list, Word(base, s + save::kCurrentCar));
    if (car == 0) return;
    const uint32_t today = s + save::kTopics;
    PPC_STORE_U32(today + kKindA, kKindCarPart);
    PPC_STORE_U16(today + kIndexA, static_cast<int16_t>(static_cast<int8_t>(PPC_LOAD_U8(car + garage_car::kPartTopic))));
    PPC_STORE_U8(today + kVariantA, 1);
    PPC_STORE_U32(today + kKindB, kKindCar);
    PPC_STORE_U16(today + kIndexB, Word(base, car + garage_car::kModel) % 4);
    PPC_STORE_U8(today + kVariantB, 1);
    PPC_STORE_U8(today + kLevel, 0);
    for (uint32_t k = 0; k < kSize; k += 4) PPC_STORE_U32(s + save::kSavedTopics + k, PPC_LOAD_U32(today + k));
}

// SaveData::CountItemRun (0x821116E0): r3 = save record, r4 = item index or
// -1; counts a run of the item, of its race choice and of all items.
PPC_FUNC_IMPL(__imp__sub_821116E0) {
    using namespace save;
    const uint32_t s = static_cast<uint32_t>(ctx.r3);
    const int32_t item = S32(ctx.r4);
    if (item == -1) return;
    // qel-fix: the item index and the choice word come from the tables and
    // the save file; an index outside the 400 progress records counts
    // nothing, a choice word outside its 3 records skips only its counter.
    if (item < 0 || item >= kItemCount) {
        ReportBound(Bound::kItemIndex, item);
        return;
    }
    Bump(base, s + kItemRuns, kCounterCap);
    const int32_t choice = Word(base, s + kChoice);
    if (choice >= 0 && choice < kChoiceRecordCount)
        Bump(base, s + kChoiceRecords + kChoiceRecordSize * static_cast<uint32_t>(choice) + kChoiceRuns, kCounterCap);
    else
        ReportBound(Bound::kChoiceWord, choice);
    const uint32_t runs = s + kProgressRecords + kProgressRecordSize * static_cast<uint32_t>(item) + kProgressRuns;
    const int16_t value = static_cast<int16_t>(PPC_LOAD_U16(runs));
    PPC_STORE_U16(runs, value < kItemRunCap - 1 ? value + 1 : kItemRunCap);
}

// SaveData::Half4828 (0x82110580): r3 = record (save +72).
PPC_FUNC_IMPL(__imp__sub_82110580) { ctx.r3 = PPC_LOAD_U16(ctx.r3 + accessor::kHalf4828); }

// SaveData::Half4830 (0x82110588): r3 = record (save +72).
PPC_FUNC_IMPL(__imp__sub_82110588) { ctx.r3 = PPC_LOAD_U16(ctx.r3 + accessor::kHalf4830); }

// SaveData::AddWord4832 (0x82110590): r3 = record (save +72), r4 = amount.
PPC_FUNC_IMPL(__imp__sub_82110590) {
    const uint32_t at = static_cast<uint32_t>(ctx.r3) + accessor::kWord4832;
    PPC_STORE_U32(at, PPC_LOAD_U32(at) + static_cast<uint32_t>(ctx.r4));
}

// SaveData::Word4832 (0x821105A0): r3 = record (save +72).
PPC_FUNC_IMPL(__imp__sub_821105A0) { ctx.r3 = PPC_LOAD_U32(ctx.r3 + accessor::kWord4832); }

// SaveData::Half5970 (0x82110B10): r3 = record (save +48).
PPC_FUNC_IMPL(__imp__sub_82110B10) { ctx.r3 = PPC_LOAD_U16(ctx.r3 + accessor::kHalf5970); }

// SaveData::AddCappedTotal (0x82110B18): r3 = record (save +48), r4 =
// amount; the running total, capped above only.
PPC_FUNC_IMPL(__imp__sub_82110B18) {
    const uint32_t at = static_cast<uint32_t>(ctx.r3) + accessor::kCappedTotal;
    int32_t total = static_cast<int32_t>(PPC_LOAD_U32(at) + static_cast<uint32_t>(ctx.r4));
    if (total > accessor::kTotalCap) total = accessor::kTotalCap;
    PPC_STORE_U32(at, static_cast<uint32_t>(total));
}

// SaveData::ConditionIfFirst (0x82111638): r4 = index; -1 unless it is 0,
// else the progress conditions' refresh.
PPC_FUNC_IMPL(__imp__sub_82111638) {
    if (static_cast<uint32_t>(ctx.r4) != 0) {
        ctx.r3 = game_core::SignExtended(-1);
        return;
    }
    sub_82144720(ctx, base);  // ProgressConditions::RefreshIfCreated, tail call
}

// SaveData::ConditionForWord6108 (0x82111650): r3 = save record; refreshes
// the condition slot of the coming race's kind.
PPC_FUNC_IMPL(__imp__sub_82111650) {
    const uint32_t s = static_cast<uint32_t>(ctx.r3);
    const int32_t kind = Word(base, s + save::kRaceKind);
    const int32_t slot = kind >= kFirstSlotKind && kind <= kLastSlotKind ? kind - kSlotKindOffset : kDefaultSlot;
    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, 96);
    const uint32_t local = static_cast<uint32_t>(ctx.r1) + 80;
    PPC_STORE_U32(local, static_cast<uint32_t>(slot));
    ctx.r3 = local;
    Invoke(ctx, base, &sub_82144740, 0x82111694);  // ProgressConditions::RefreshSlotIfCreated
    game_core::PopSaved(ctx, saved);
}
