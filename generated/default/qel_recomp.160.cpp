// Translated functions: the item race set-up. The race data is prepared from
// the save record's current garage car and one item record (its car, up to
// three opponents and its race mode), from the scripted first race on day 1,
// or from the progress conditions' records; then the race counters are kept.
#include "ppc_float_ops.h"
#include "qel_pch.h"

#include "records/guest_call.h"
#include "records/save_progress_races.h"

using namespace save_progress::races;

namespace {

constexpr uint32_t kLocalEntry = 96;  // a 3,936-byte car entry in the frame
constexpr uint32_t kFrameSize = 96 + car_entry::kSize + 32;

uint32_t RaceData(uint8_t* base) { return PPC_LOAD_U32(kRaceDataWord); }
uint32_t StageList(uint8_t* base) { return RaceData(base) + race_fields::kStages; }

void Bump(uint8_t* base, uint32_t at) {
    const int16_t value = static_cast<int16_t>(PPC_LOAD_U16(at));
    if (value <= kCounterCap - 1) PPC_STORE_U16(at, static_cast<uint16_t>(value + 1));
}

bool ItemIdFits(int32_t id) { return id >= 0 && id < item::kCount; }

void Invoke(PPCContext& ctx, uint8_t* base, PPCFunc* function, uint32_t return_site) {
    ctx.lr = return_site;
    function(ctx, base);
}

uint32_t ItemRecord(PPCContext& ctx, uint8_t* base, int32_t id, uint32_t return_site) {
    ctx.r3 = static_cast<uint32_t>(id);
    Invoke(ctx, base, &sub_82117178, return_site);  // DataTables::Item
    return static_cast<uint32_t>(ctx.r3);
}

void AddRacer(PPCContext& ctx, uint8_t* base, int32_t racer_id, uint32_t return_site) {
    ctx.r3 = StageList(base);
    ctx.r4 = game_core::SignExtended(racer_id);
    ctx.r5 = 2;
    ctx.r6 = game_core::SignExtended(-1);
    Invoke(ctx, base, &sub_820FFAB8, return_site);  // Stages::AddRacer
}

void FillSetup(PPCContext& ctx, uint8_t* base, int32_t variant, int32_t key, uint32_t return_site) {
    ctx.r3 = game_core::SignExtended(variant);
    ctx.r4 = game_core::SignExtended(key);
    Invoke(ctx, base, &sub_82101D38, return_site);  // RaceData::FillSetup
}

void StagesFillSetup(PPCContext& ctx, uint8_t* base, int32_t variant, int32_t key, uint32_t return_site) {
    ctx.r3 = StageList(base);
    ctx.r4 = game_core::SignExtended(variant);
    ctx.r5 = game_core::SignExtended(key);
    ctx.r6 = game_core::SignExtended(-1);
    Invoke(ctx, base, &sub_82101E90, return_site);  // Stages::FillSetup
}

void SetType(PPCContext& ctx, uint8_t* base, int32_t type, uint32_t return_site) {
    ctx.r3 = StageList(base);
    ctx.r4 = game_core::SignExtended(type);
    ctx.r5 = game_core::SignExtended(-1);
    Invoke(ctx, base, &sub_820FFA50, return_site);  // Stages::SetType
}

void AddStage(PPCContext& ctx, uint8_t* base, int32_t type, uint32_t return_site) {
    ctx.r3 = game_core::SignExtended(type);
    Invoke(ctx, base, &sub_82101828, return_site);  // RaceData::AddStage
}

// Appends the local entry to the race data's car entries; the racer id is
// the old count.
int32_t AppendEntry(PPCContext& ctx, uint8_t* base, uint32_t entry, uint32_t return_site) {
    const uint32_t race = RaceData(base);
    const int32_t count = static_cast<int32_t>(PPC_LOAD_U32(race + race_fields::kCarCount));
    ctx.r3 = race + race_fields::kCars + car_entry::kSize * static_cast<uint32_t>(count);
    ctx.r4 = entry;
    ctx.r5 = car_entry::kSize;
    Invoke(ctx, base, &sub_825A7410, return_site);  // memcpy
    PPC_STORE_U32(race + race_fields::kCarCount, static_cast<uint32_t>(count + 1));
    return count;
}

// Whether the race data has room for one more car entry.
bool CarEntryRoom(uint8_t* base) {
    const int32_t count = static_cast<int32_t>(PPC_LOAD_U32(RaceData(base) + race_fields::kCarCount));
    // qel-fix: the race data holds 93 car entries; a further racer (a corrupt
    // item chain or condition list) would be copied past them. It is not built.
    if (count < 0 || count >= race_fields::kCarCapacity) {
        ReportBound(Bound::kCarEntries, count);
        return false;
    }
    return true;
}

// What a condition racer adds before its refresh.
struct ConditionMarks {
    bool present = false;
    uint32_t position = 0;
    uint32_t word3904 = 0;
};

// Builds a racer from an item record in the local entry and appends it;
// returns its racer id, or -1 when the race data is full.
int32_t BuildRacer(PPCContext& ctx, uint8_t* base, uint32_t entry, uint32_t item_record, uint32_t mark,
                   uint32_t return_site, const ConditionMarks& condition = {}) {
    if (!CarEntryRoom(base)) return -1;
    ctx.r3 = entry;
    Invoke(ctx, base, &sub_820FF808, return_site);  // Car::ResetEntry
    PPC_STORE_U32(entry + car_entry::kItemId,
                  static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(PPC_LOAD_U16(item_record + item::kId)))));
    PPC_STORE_U32(entry + car_entry::kCarByte,
                  static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(PPC_LOAD_U8(item_record + item::kCarByte)))));
    ctx.r3 = entry;
    ctx.r4 = item_record + item::kCarConfig;
    Invoke(ctx, base, &sub_820CDCE0, return_site + 0x20);  // Car::InitForModel
    if (condition.present) {
        PPC_STORE_U32(entry + car_entry::kIndex, condition.position);
        PPC_STORE_U32(entry + car_entry::kWord3904, condition.word3904);
    }
    PPC_STORE_U32(entry + car_entry::kFlags, PPC_LOAD_U32(entry + car_entry::kFlags) | mark);
    ctx.r3 = entry;
    Invoke(ctx, base, &sub_820C4998, return_site + 0x30);  // Car::Refresh
    return AppendEntry(ctx, base, entry, return_site + 0x40);
}

// The first car entry whose item id is id, else -1.
int32_t RacerOfItem(uint8_t* base, int32_t id) {
    const uint32_t cars = RaceData(base) + race_fields::kCars;
    for (int32_t k = 0; k < race_fields::kCarCapacity; ++k)
        if (static_cast<int32_t>(PPC_LOAD_U32(cars + car_entry::kSize * static_cast<uint32_t>(k) + car_entry::kItemId)) == id)
            return k;
    return -1;
}

// An opponent of a staged mode: built with the mark, or the racer already in
// the race data taken with 0x800 (-1 when none is there).
int32_t StageOpponent(PPCContext& ctx, uint8_t* base, uint32_t entry, int32_t id, bool build, uint32_t mark,
                      uint32_t return_site) {
    if (build) return BuildRacer(ctx, base, entry, ItemRecord(ctx, base, id, return_site), mark, return_site + 8);
    const int32_t racer_id = RacerOfItem(base, id);
    if (racer_id >= 0) {
        const uint32_t flags = RaceData(base) + race_fields::kCars +
                               car_entry::kSize * static_cast<uint32_t>(racer_id) + car_entry::kFlags;
        PPC_STORE_U32(flags, PPC_LOAD_U32(flags) | car_entry::kMarkTaken);
    }
    return racer_id;
}

int32_t OpponentId(uint8_t* base, uint32_t item_record, uint32_t k) {
    return static_cast<int16_t>(PPC_LOAD_U16(item_record + item::kOpponents + 2 * k));
}

// The opponents of an item until -1, each put into the current stage; the
// last one's id (or -1 when there is none).
int32_t StageOpponents(PPCContext& ctx, uint8_t* base, uint32_t entry, uint32_t item_record, bool build, uint32_t mark,
                       uint32_t return_site, bool* car_list_full) {
    int32_t last = -1;
    for (uint32_t k = 0; k < 3; ++k) {
        const int32_t id = OpponentId(base, item_record, k);
        if (id == -1) break;
        // qel-fix: opponent ids outside the 400 item records are skipped.
        if (!ItemIdFits(id)) {
            ReportBound(Bound::kItemId, id);
            continue;
        }
        if (build && !CarEntryRoom(base)) {
            *car_list_full = true;
            break;
        }
        const int32_t racer_id = StageOpponent(ctx, base, entry, id, build, mark, return_site + 0x60 * k);
        AddRacer(ctx, base, racer_id, return_site + 0x60 * k + 0x50);
        last = id;
    }
    return last;
}

// Mode 3: a chain of stages, each next stage the item of the last opponent.
void StageChain(PPCContext& ctx, uint8_t* base, uint32_t entry, uint32_t item_record, bool build) {
    uint32_t current = item_record;
    // qel-fix: the chain ends at a full stage list (10 stages: the first one
    // and at most 9 appended) and at a full car list; a cyclic chain of items
    // would otherwise append stages and racers without end.
    for (int32_t appended = 1;; ++appended) {
        if (OpponentId(base, current, 0) == -1) return;
        const int32_t open = static_cast<int32_t>(PPC_LOAD_U32(StageList(base) + stages::kOpen));
        if (appended >= stages::kCapacity || open < 0 || open >= stages::kCapacity - 1) {
            ReportBound(Bound::kStageList, appended);
            return;
        }
        AddRacer(ctx, base, 0, 0x82113040);
        bool full = false;
        const int32_t last = StageOpponents(ctx, base, entry, current, build, car_entry::kMarkOpponent, 0x82113060, &full);
        if (full) return;
        if (last == -1) return;
        SetType(ctx, base, 0, 0x82113200);
        current = ItemRecord(ctx, base, last, 0x82113210);
    }
}

// The set-up key an item's selector byte chooses for key 48.
int32_t KeyOfSelector(int32_t selector) {
    static constexpr int32_t kKeys[10] = {20, 22, 24, 25, 31, 33, 35, 37, 39, 41};
    return selector >= 0 && selector <= 9 ? kKeys[selector] : 48;
}

// Index of the current car's node: the walk from the head, as many links as
// the current position; -1 when the list is broken.
int32_t CurrentCarSlot(uint8_t* base, uint32_t s) {
    const uint32_t list = s + save::kCarList;
    const int32_t position = static_cast<int32_t>(PPC_LOAD_U32(s + save::kCurrentCarPosition));
    int32_t node = static_cast<int16_t>(PPC_LOAD_U16(list + car_list::kHead));
    // qel-fix: the walk is bounded by the 50 nodes and each node index is
    // checked; a corrupt position or a cyclic list ends it with no car.
    if (position < 0 || position >= car_list::kNodes) {
        ReportBound(Bound::kCarListNode, position);
        return -1;
    }
    for (int32_t step = 0;; ++step) {
        if (node < 0 || node >= car_list::kNodes) {
            ReportBound(Bound::kCarListNode, node);
            return -1;
        }
        if (step == position) break;
        node = static_cast<int16_t>(PPC_LOAD_U16(list + car_list::kNodeSize * static_cast<uint32_t>(node)));
    }
    const int32_t slot = static_cast<int16_t>(PPC_LOAD_U16(list + car_list::kNodeSize * static_cast<uint32_t>(node) + 2));
    // qel-fix: the slot names one of the 50 car records.
    if (slot < 0 || slot >= car_list::kNodes) {
        ReportBound(Bound::kCarSlot, slot);
        return -1;
    }
    return slot;
}

// The scripted opponent of day 1: model 11 and a fixed configuration.
void BuildScriptedOpponent(PPCContext& ctx, uint8_t* base, uint32_t entry) {
    ctx.r3 = entry;
    Invoke(ctx, base, &sub_820FF808, 0x82115F40);  // Car::ResetEntry
    ctx.r3 = entry;
    ctx.r4 = 11;
    Invoke(ctx, base, &sub_820CD8A8, 0x82115F4C);  // Car::SetModel
    PPC_STORE_U16(entry + 0, static_cast<uint16_t>(-2));
    PPC_STORE_U16(entry + 6, 1);
    PPC_STORE_U16(entry + 8, 234);
    PPC_STORE_U8(entry + 10, 92);
    PPC_STORE_U8(entry + 11, 64);
    static constexpr uint8_t kBytes[11] = {0, 3, 7, 4, 14, 22, 25, 14, 27, 24, 27};  // +1569 to +1579
    for (uint32_t k = 0; k < 11; ++k) PPC_STORE_U8(entry + 1569 + k, kBytes[k]);
    PPC_STORE_U32(entry + 1584, 0);
    PPC_STORE_U32(entry + car_entry::kFlags, PPC_LOAD_U32(entry + car_entry::kFlags) | car_entry::kMarkBuilt);
    ctx.r3 = entry;
    Invoke(ctx, base, &sub_820C4998, 0x82115FD0);  // Car::Refresh
}

// The condition race's racers: one per record of the progress conditions.
void BuildConditionRacers(PPCContext& ctx, uint8_t* base, uint32_t entry) {
    Invoke(ctx, base, &sub_821434E8, 0x82116090);  // ProgressConditions::Instance
    const uint32_t object = static_cast<uint32_t>(ctx.r3);
    Invoke(ctx, base, &sub_821434F8, 0x82116098);  // ProgressConditions::RecordCount
    const int32_t count = static_cast<int16_t>(static_cast<uint16_t>(ctx.r3));
    // qel-fix: without the object there are no records to read.
    if (object == 0) {
        if (count > 0) ReportBound(Bound::kConditions, count);
        return;
    }
    const uint32_t records = PPC_LOAD_U32(object + conditions::kRecords);
    for (int32_t k = 0; k < count; ++k) {
        const uint32_t record = records + conditions::kRecordSize * static_cast<uint32_t>(k);
        const int32_t id = static_cast<int32_t>(PPC_LOAD_U32(record));
        // qel-fix: a record naming no item record is skipped.
        if (!ItemIdFits(id)) {
            ReportBound(Bound::kItemId, id);
            continue;
        }
        if (!CarEntryRoom(base)) return;
        const uint32_t item_record = ItemRecord(ctx, base, id, 0x821160C0);
        const uint32_t mark = car_entry::kMarkBuilt | (PPC_LOAD_U32(record + 8) == 0 ? car_entry::kMarkNoCondition : 0u);
        BuildRacer(ctx, base, entry, item_record, mark, 0x821160D0,
                   ConditionMarks{true, static_cast<uint32_t>(k), PPC_LOAD_U32(record + 4)});
    }
}

// The weekday bits of the race: two s16 bit numbers per day of the week.
void SetWeekdayBits(uint8_t* base, uint32_t race, int32_t day) {
    const int32_t w = day % 7;
    // qel-fix: a negative day gives a negative remainder, which would read
    // before the table of seven pairs.
    if (w < 0) {
        ReportBound(Bound::kWeekday, day);
        return;
    }
    for (uint32_t half = 0; half < 2; ++half) {
        const int32_t n = static_cast<int16_t>(PPC_LOAD_U16(kWeekdayBits + 4 * static_cast<uint32_t>(w) + 2 * half));
        if (n < 0) continue;
        // qel-fix: the bit array is the two words before the choice word.
        if (n >= race_fields::kWeekdayBitCount) {
            ReportBound(Bound::kWeekday, n);
            continue;
        }
        const uint32_t word = race + race_fields::kWeekdayBits + 4 * static_cast<uint32_t>(n >> 5);
        PPC_STORE_U32(word, PPC_LOAD_U32(word) | (1u << (n & 31)));
    }
}

}  // namespace

// SaveData::CountItemRace (0x82110AC0): r3 = save + 48, r4 = race choice word.
PPC_FUNC_IMPL(__imp__sub_82110AC0) {
    const uint32_t s = static_cast<uint32_t>(ctx.r3) - save::kTallies;
    const int32_t w = static_cast<int32_t>(static_cast<uint32_t>(ctx.r4));
    // qel-fix: the choice records are three; a larger word would count into
    // the race kind counters that follow them.
    if (w < 0 || w >= save::kChoiceRecordCount)
        ReportBound(Bound::kChoiceWord, w);
    else
        Bump(base, s + save::kChoiceRecords + save::kChoiceRecordSize * static_cast<uint32_t>(w) + save::choice::kStarted);
    if (static_cast<int32_t>(PPC_LOAD_U32(s + save::kLastChoice)) == w) {
        Bump(base, s + save::kChoiceRepeat);
    } else {
        PPC_STORE_U32(s + save::kLastChoice, static_cast<uint32_t>(w));
        PPC_STORE_U16(s + save::kChoiceRepeat, 1);
    }
}

// RaceData::SetUpFromItemTail (0x82112E2C): r3 = set-up key (already chosen),
// r4 = item id, r5 = build flag; places the item's racers and stages by its
// race mode. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_82112E2C) {
    const int32_t key = static_cast<int32_t>(static_cast<uint32_t>(ctx.r3));
    const int32_t id = static_cast<int32_t>(static_cast<uint32_t>(ctx.r4));
    const bool build = static_cast<uint32_t>(ctx.r5) != 0;
    // qel-fix: an item id outside the 400 item records names no item.
    if (!ItemIdFits(id)) {
        ReportBound(Bound::kItemId, id);
        ctx.r3 = 1;
        return;
    }
    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, kFrameSize);
    const uint32_t entry = static_cast<uint32_t>(ctx.r1) + kLocalEntry;
    const uint32_t item_record = ItemRecord(ctx, base, id, 0x82112E40);

    int32_t own = -1;
    if (build)
        own = BuildRacer(ctx, base, entry, item_record, car_entry::kMarkBuilt, 0x82112E50);
    else
        own = RacerOfItem(base, id);
    AddRacer(ctx, base, 0, 0x82112EA0);
    AddRacer(ctx, base, own, 0x82112EB0);

    const uint32_t race = RaceData(base);
    bool full = false;
    switch (static_cast<int16_t>(PPC_LOAD_U16(item_record + item::kMode))) {
        case 0:
            if (build) FillSetup(ctx, base, 0, key, 0x82112F00);
            StagesFillSetup(ctx, base, 0, key, 0x82112F10);
            SetType(ctx, base, 0, 0x82112F20);
            break;
        case 1:
            if (build) FillSetup(ctx, base, 0, key, 0x82112F30);
            StagesFillSetup(ctx, base, 0, key, 0x82112F40);
            if (build) {
                for (uint32_t k = 0; k < 3; ++k) {
                    const int32_t opponent = OpponentId(base, item_record, k);
                    if (opponent == -1) break;
                    // qel-fix: opponent ids outside the 400 item records are skipped.
                    if (!ItemIdFits(opponent)) {
                        ReportBound(Bound::kItemId, opponent);
                        continue;
                    }
                    if (!CarEntryRoom(base)) break;
                    BuildRacer(ctx, base, entry, ItemRecord(ctx, base, opponent, 0x82112F50 + 0x50 * k),
                               car_entry::kMarkOpponent, 0x82112F58 + 0x50 * k);
                }
            }
            ctx.r3 = StageList(base);
            ctx.r4 = 1;
            ctx.r5 = game_core::SignExtended(-1);
            Invoke(ctx, base, &sub_820FFA88, 0x82113000);  // Stages::SetWord4
            SetType(ctx, base, 0, 0x82113010);
            break;
        case 2:
            StageOpponents(ctx, base, entry, item_record, build, car_entry::kMarkStageOpponent, 0x82113100, &full);
            if (build) FillSetup(ctx, base, 0, key, 0x82113300);
            StagesFillSetup(ctx, base, 0, key, 0x82113310);
            SetType(ctx, base, 0, 0x82113320);
            break;
        case 3:
            if (build) FillSetup(ctx, base, 0, key, 0x82113330);
            StagesFillSetup(ctx, base, 0, key, 0x82113340);
            SetType(ctx, base, 0, 0x82113350);
            StageChain(ctx, base, entry, item_record, build);
            break;
        case 4:
        case 5: {
            const bool mode5 = static_cast<int16_t>(PPC_LOAD_U16(item_record + item::kMode)) == 5;
            if (mode5)
                StageOpponents(ctx, base, entry, item_record, build, car_entry::kMarkStageOpponent, 0x82113400, &full);
            PPC_STORE_U32(race + race_fields::kRaceMode, 3);
            ctx.r3 = game_core::SignExtended(key);
            ctx.r4 = game_core::SignExtended(static_cast<int8_t>(PPC_LOAD_U8(item_record + item::kVariant)));
            Invoke(ctx, base, &sub_82101630, 0x82113600);  // RaceSetup::MapMode14To19
            const int32_t variant = static_cast<int32_t>(static_cast<uint32_t>(ctx.r3));
            if (build) FillSetup(ctx, base, variant, 48, 0x82113610);
            StagesFillSetup(ctx, base, variant, 48, 0x82113620);
            if (build || !mode5) SetType(ctx, base, 1, 0x82113630);
            break;
        }
        default:
            break;
    }
    game_core::PopSaved(ctx, saved);
    ctx.r3 = 1;
}

// RaceData::SetUpFromItem (0x82112DB0): r3 = set-up key (48: the item's
// selector chooses it), r4 = item id, r5 = build flag. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_82112DB0) {
    int32_t key = static_cast<int32_t>(static_cast<uint32_t>(ctx.r3));
    const int32_t id = static_cast<int32_t>(static_cast<uint32_t>(ctx.r4));
    const uint64_t build = ctx.r5;
    // qel-fix: an item id outside the 400 item records names no item.
    if (!ItemIdFits(id)) {
        ReportBound(Bound::kItemId, id);
        ctx.r3 = 1;
        return;
    }
    if (key == 48) {
        const uint32_t item_record = ItemRecord(ctx, base, id, 0x82112DD0);
        key = KeyOfSelector(static_cast<int8_t>(PPC_LOAD_U8(item_record + item::kSelector)));
    }
    ctx.r3 = game_core::SignExtended(key);
    ctx.r4 = static_cast<uint32_t>(id);
    ctx.r5 = build;
    sub_82112E2C(ctx, base);  // the tail, entered by a branch
}

// SaveData::StartItemRace (0x82115D98): r3 = save record, r4 = item id or -1.
PPC_FUNC_IMPL(__imp__sub_82115D98) {
    ppc_ops::EnterScalar(ctx);
    const uint32_t s = static_cast<uint32_t>(ctx.r3);
    const int32_t id = static_cast<int32_t>(static_cast<uint32_t>(ctx.r4));
    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, kFrameSize);
    const uint32_t entry = static_cast<uint32_t>(ctx.r1) + kLocalEntry;

    // 1-2: the pending race kind, a fresh race data record and its words.
    PPC_STORE_U32(s + save::kPendingKind, 48);
    Invoke(ctx, base, &sub_821021A8, 0x82115DC4);  // RaceData::ResetCurrent
    Invoke(ctx, base, &sub_82293568, 0x82115DC8);  // rand
    const int32_t draw = static_cast<int32_t>(static_cast<uint32_t>(ctx.r3));
    uint32_t race = RaceData(base);
    PPC_STORE_U32(race + race_fields::kRandomTenth, static_cast<uint32_t>(draw % 10));
    PPC_STORE_U32(race + race_fields::kSetupOrigin, 1);
    PPC_STORE_U32(race + race_fields::kRaceMode, 2);
    const int32_t choice = static_cast<int32_t>(PPC_LOAD_U32(s + save::kChoice));
    PPC_STORE_U32(race + race_fields::kChoice, static_cast<uint32_t>(choice));

    // 3: the current garage car as the player's car entry.
    ctx.r3 = entry;
    Invoke(ctx, base, &sub_820CD5D8, 0x82115E00);  // Car::Clear
    const int32_t slot = CurrentCarSlot(base, s);
    if (slot >= 0) {
        ctx.r3 = entry;
        ctx.r4 = s + save::kGarageCars + garage_car::kSize * static_cast<uint32_t>(slot);
        ctx.r5 = garage_car::kCopied;
        Invoke(ctx, base, &sub_825A7410, 0x82115E40);  // memcpy
    }
    ctx.r3 = 0;
    Invoke(ctx, base, &sub_82105620, 0x82115E48);  // SaveData::Of
    PPC_STORE_U32(entry + car_entry::kWord3892, PPC_LOAD_U32(static_cast<uint32_t>(ctx.r3) + kBlockCarWord));
    ctx.r3 = entry;
    Invoke(ctx, base, &sub_820C4998, 0x82115E58);  // Car::Refresh
    // r4 is not set for RaceData::AddPlayer: it keeps what Car::Refresh left.
    ctx.r3 = entry;
    ctx.r5 = 0;
    ctx.r6 = game_core::SignExtended(static_cast<int8_t>(PPC_LOAD_U8(s + save::kPlayerByte)));
    // qel-fix: with no current car (a broken car list) the player's float is
    // K0, the value of a reset garage car.
    const int32_t slot_again = CurrentCarSlot(base, s);
    ctx.f1 = slot_again >= 0 ? ppc_ops::Lfs(base, s + save::kGarageCars + garage_car::kSize * static_cast<uint32_t>(slot_again) +
                                                      garage_car::kFloat1892)
                             : ppc_ops::Lfs(base, kZeroFloat);
    Invoke(ctx, base, &sub_821017C0, 0x82115EA0);  // RaceData::AddPlayer

    // 4: the race words and the set-up record.
    race = RaceData(base);
    PPC_STORE_U32(race + race_fields::kExtraRacers, choice == 1 ? 2u : choice == 2 ? 3u : 1u);
    PPC_STORE_U32(race + race_fields::kWord366108, 5);
    const int32_t kind = static_cast<int32_t>(PPC_LOAD_U32(s + save::kRaceKind));
    FillSetup(ctx, base, 0, kind, 0x82115EE0);

    const int32_t day = static_cast<int32_t>(PPC_LOAD_U32(s + save::kDay));
    if (day == 1) {
        // 5: the scripted first race.
        AddRacer(ctx, base, 0, 0x82115F20);
        int32_t opponent = -1;
        if (CarEntryRoom(base)) {
            BuildScriptedOpponent(ctx, base, entry);
            opponent = AppendEntry(ctx, base, entry, 0x82115FE0);
        }
        AddRacer(ctx, base, opponent, 0x82116000);
        race = RaceData(base);
        PPC_STORE_U32(race + race_fields::kStages + stages::kWord808, 1);
        PPC_STORE_U32(race + race_fields::kRaceFlags,
                      PPC_LOAD_U32(race + race_fields::kRaceFlags) | race_fields::kFlagScripted);
        AddStage(ctx, base, 0, 0x82116030);
    } else if (id != -1) {
        // 6: the item race.
        if (!ItemIdFits(id)) {
            // qel-fix: an item id outside the 400 item records stages nothing.
            ReportBound(Bound::kItemId, id);
        } else {
            ctx.r3 = game_core::SignExtended(kind);
            ctx.r4 = static_cast<uint32_t>(id);
            ctx.r5 = 1;
            Invoke(ctx, base, &sub_82112DB0, 0x82116050);  // RaceData::SetUpFromItem
            race = RaceData(base);
            PPC_STORE_U32(race + race_fields::kStages + stages::kWord808, 1);
            PPC_STORE_U32(race + race_fields::kRaceFlags,
                          PPC_LOAD_U32(race + race_fields::kRaceFlags) | race_fields::kFlagItemRace);
        }
    } else {
        // 7: the condition race.
        Invoke(ctx, base, &sub_821434C8, 0x82116070);  // ProgressConditions::ScanSaveRecordsIfCreated
        const int32_t found = static_cast<int32_t>(static_cast<uint32_t>(ctx.r3));
        FillSetup(ctx, base, 0, kind, 0x82116080);
        race = RaceData(base);
        PPC_STORE_U32(race + race_fields::kRaceFlags,
                      PPC_LOAD_U32(race + race_fields::kRaceFlags) | race_fields::kFlagScripted);
        BuildConditionRacers(ctx, base, entry);
        if (found != -1) {
            ctx.r3 = game_core::SignExtended(kind);
            ctx.r4 = static_cast<uint32_t>(found);
            ctx.r5 = 0;
            Invoke(ctx, base, &sub_82112DB0, 0x82116140);  // RaceData::SetUpFromItem
        } else {
            AddStage(ctx, base, 4, 0x82116150);
        }
    }

    // 8: the common end.
    race = RaceData(base);
    PPC_STORE_U32(race + race_fields::kSetupFlags, PPC_LOAD_U32(s + save::kSetupFlags));
    PPC_STORE_U32(race + race_fields::kWeekdayBits, 0);
    SetWeekdayBits(base, race, day);
    Invoke(ctx, base, &sub_82102048, 0x821161C0);  // RaceData::SetUpCurrentStage

    // 9: the race counters.
    const int32_t counted_kind = static_cast<int32_t>(PPC_LOAD_U32(s + save::kRaceKind));
    if (counted_kind >= 0 && counted_kind <= 13)
        Bump(base, s + save::kKindCounters + 2 * static_cast<uint32_t>(counted_kind));
    else if (counted_kind >= 14 && counted_kind <= 19)
        Bump(base, s + save::kKindCounters + 2 * static_cast<uint32_t>(counted_kind - 14));
    ctx.r3 = s + save::kTallies;
    ctx.r4 = PPC_LOAD_U32(s + save::kChoice);
    Invoke(ctx, base, &sub_82110AC0, 0x821161F0);  // SaveData::CountItemRace
    game_core::PopSaved(ctx, saved);
}
