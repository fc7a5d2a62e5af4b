// Translated functions: the save record's new-game state. Clear zeroes the
// record and writes its structural defaults (empty day topics, the car list's
// free list, the record tables); Init adds the unlocks of a new game from the
// title's default tables; ResetKeepGarage starts over but keeps the garage.
#include <vector>

#include "qel_pch.h"

#include "records/guest_call.h"
#include "records/save_progress_garage.h"

using namespace save_progress::garage;

namespace {

void Invoke(PPCContext& ctx, uint8_t* base, PPCFunc* function, uint32_t return_site) {
    ctx.lr = return_site;
    function(ctx, base);
}

// One of the car parameter code's getters of a default table.
uint32_t Table(PPCContext& ctx, uint8_t* base, PPCFunc* getter, uint32_t return_site) {
    Invoke(ctx, base, getter, return_site);
    return static_cast<uint32_t>(ctx.r3);
}

void Zero(uint8_t* base, uint32_t from, uint32_t to) {
    for (uint32_t at = from; at < to; at += 4) PPC_STORE_U32(at, 0);
}

void CopyWords(uint8_t* base, uint32_t to, uint32_t from, uint32_t bytes) {
    for (uint32_t k = 0; k < bytes; k += 4) PPC_STORE_U32(to + k, PPC_LOAD_U32(from + k));
}

void EmptyTopics(uint8_t* base, uint32_t block) {
    PPC_STORE_U8(block + topics::kLevel, 0);
    for (uint32_t kind : {topics::kKindA, topics::kKindB}) PPC_STORE_U32(block + kind, topics::kKindNothing);
    for (uint32_t index : {topics::kIndexA, topics::kIndexB}) PPC_STORE_U16(block + index, 0);
    for (uint32_t variant : {topics::kVariantA, topics::kVariantB}) PPC_STORE_U8(block + variant, 1);
}

void ClearBit(uint8_t* base, uint32_t array, int32_t n) {
    const uint32_t word = array + 4 * static_cast<uint32_t>(n >> 5);
    PPC_STORE_U32(word, PPC_LOAD_U32(word) & ~(1u << (n & 31)));
}

void SetBit(uint8_t* base, uint32_t array, int32_t n) {
    const uint32_t word = array + 4 * static_cast<uint32_t>(n >> 5);
    PPC_STORE_U32(word, PPC_LOAD_U32(word) | (1u << (n & 31)));
}

}  // namespace

// SaveData::Init (0x82113E60): r3 = save record; the new-game state.
PPC_FUNC_IMPL(__imp__sub_82113E60) {
    using namespace save;
    const uint32_t s = static_cast<uint32_t>(ctx.r3);
    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, 112);
    ctx.r3 = s;
    Invoke(ctx, base, &sub_82113BD8, 0x82113E7C);  // SaveData::Clear
    PPC_STORE_U32(s + kVersion, 1);

    const uint32_t defaults_a = Table(ctx, base, &sub_820CCCC0, 0x82113E88);  // PartSets::DefaultParts
    CopyWords(base, s + kDefaultsA, defaults_a, initial::kDefaultsABytes);
    const uint32_t defaults_c = Table(ctx, base, &sub_820CCCF0, 0x82113EB4);  // PartSets::DefaultSlotIds
    CopyWords(base, s + kDefaultsC, defaults_c, initial::kDefaultsCDBytes);
    const uint32_t defaults_d = Table(ctx, base, &sub_820CCD00, 0x82113ED8);  // PartSets::AllSlotIds
    CopyWords(base, s + kDefaultsD, defaults_d, initial::kDefaultsCDBytes);

    PPC_STORE_U32(s + kBits104928, initial::kBits104928);
    PPC_STORE_U32(s + kBits104936, initial::kBits104936);
    PPC_STORE_U32(s + kBits104940, 0);

    const uint32_t record = Table(ctx, base, &sub_820CCCD0, 0x82113F1C);  // Params::Record
    const uint32_t masks = Table(ctx, base, &sub_820CCCE0, 0x82113F28);   // PartSets::Extra
    for (uint32_t j = 0; j < initial::kDefaultsMaskedWords; ++j)
        PPC_STORE_U32(s + kDefaultsMasked + 4 * j, PPC_LOAD_U32(record + 4 * j) & ~PPC_LOAD_U32(masks + 4 * j));

    PPC_STORE_U32(s + kUnlockBits, PPC_LOAD_U32(s + kUnlockBits) | initial::kUnlockBits);

    ctx.r3 = s + kItemBits;
    Invoke(ctx, base, &sub_821133A8, 0x82114020);  // BitSet::SetFirst400
    for (int32_t n = initial::kItemBitsClearFrom; n <= initial::kItemBitsClearTo; ++n) ClearBit(base, s + kItemBits, n);

    PPC_STORE_U32(s + kReferenceTick, PPC_LOAD_U32(kGameTicks));
    game_core::PopSaved(ctx, saved);
}

// SaveData::Clear (0x82113BD8): r3 = save record; zeroes it and writes the
// structural defaults.
PPC_FUNC_IMPL(__imp__sub_82113BD8) {
    using namespace save;
    const uint32_t s = static_cast<uint32_t>(ctx.r3);
    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, 96);
    Zero(base, s, s + kSize);
    EmptyTopics(base, s + kTopics);
    EmptyTopics(base, s + kSavedTopics);
    ctx.r3 = s + kProgress;
    Invoke(ctx, base, &sub_82113730, 0x82113C1C);  // SaveData::ClearProgress

    PPC_STORE_U32(s + kRaceKind, initial::kRaceKind);
    PPC_STORE_U32(s + kRaceKindSlot, initial::kRaceKindSlot);
    PPC_STORE_U32(s + kRunningAmount, initial::kRunningAmount);
    const uint32_t list = s + kCarList;
    for (int32_t n = 0; n < car_list::kNodes; ++n) {
        const uint32_t node = list + car_list::kNodeSize * static_cast<uint32_t>(n);
        PPC_STORE_U16(node + car_list::kNext, n + 1);
        PPC_STORE_U16(node + car_list::kSlot, n);
    }
    PPC_STORE_U16(list + car_list::kNodeSize * (car_list::kNodes - 1) + car_list::kNext, car_list::kEnd);
    PPC_STORE_U16(list + car_list::kFree, 0);
    PPC_STORE_U16(list + car_list::kWord202, car_list::kEnd);
    PPC_STORE_U16(list + car_list::kHead, car_list::kEnd);
    PPC_STORE_U16(list + car_list::kWord206, car_list::kEnd);
    PPC_STORE_U32(s + kCarCapacity, car_list::kNodes);
    PPC_STORE_U32(s + kWord109852, initial::kWord109852);
    PPC_STORE_U32(s + kWord120100, 0xFFFFFFFFu);
    game_core::PopSaved(ctx, saved);
}

// SaveData::ClearProgress (0x82113730): r3 = save record + 48; clears the
// day, week and statistics blocks up to the reference tick.
PPC_FUNC_IMPL(__imp__sub_82113730) {
    using namespace save;
    const uint32_t s = static_cast<uint32_t>(ctx.r3) - kProgress;
    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, 96);
    Zero(base, s + kProgress, s + kProgressEnd);
    const uint32_t k0 = PPC_LOAD_U32(kZeroFloat);
    PPC_STORE_U32(s + kDayValue, k0);
    for (uint32_t at : kWeekFloats) PPC_STORE_U32(s + at, k0);
    PPC_STORE_U32(s + kDayHistory, 0);
    for (uint32_t k = 0; k < day_history::kCapacity; ++k) {
        const uint32_t record = s + kDayHistory + day_history::kRecords + day_history::kRecordSize * k;
        PPC_STORE_U32(record, 0);
        PPC_STORE_U32(record + day_history::kB, k0);
        PPC_STORE_U32(record + 8, 0);
    }
    ctx.r3 = s + kRecentRaces;
    Invoke(ctx, base, &sub_821136D8, 0x821137E0);  // RecentRaces::Clear
    PPC_STORE_U32(s + kLastChoice, initial::kLastChoice);
    PPC_STORE_U32(s + kDayDenominator, 1);
    game_core::PopSaved(ctx, saved);
}

// RecentRaces::Clear (0x821136D8): r3 = the table (save +4996); word +40 of
// an entry is not written.
PPC_FUNC_IMPL(__imp__sub_821136D8) {
    using namespace recent_races;
    const uint32_t table = static_cast<uint32_t>(ctx.r3);
    const uint32_t k0 = PPC_LOAD_U32(kZeroFloat);
    PPC_STORE_U32(table, 0);
    for (uint32_t e = 0; e < kCapacity; ++e) {
        const uint32_t entry = table + kEntries + kEntrySize * e;
        for (uint32_t at : kZeroWords) PPC_STORE_U32(entry + at, 0);
        PPC_STORE_U32(entry + kFloat, k0);
        for (uint32_t at : kMinusOneWords) PPC_STORE_U32(entry + at, 0xFFFFFFFFu);
    }
}

// SaveData::ResetKeepGarage (0x82114128): r3 = save record; a new game that
// keeps the garage, the default tables and a few unlock words.
PPC_FUNC_IMPL(__imp__sub_82114128) {
    using namespace save;
    const uint32_t s = static_cast<uint32_t>(ctx.r3);
    struct Kept {
        uint32_t offset;
        uint32_t bytes;
    };
    static constexpr Kept kKept[] = {
        {kCarList, kCarListEnd - kCarList},
        {kDefaultsA, initial::kDefaultsABytes},
        {kDefaultsC, initial::kDefaultsCDBytes},
        {kDefaultsD, initial::kDefaultsCDBytes},
        {kRunningAmount, 4},
        {kUnlockBits, 4},
        {kUnlockWords[0], 4},
        {kUnlockWords[1], 4},
    };
    std::vector<uint32_t> words;
    for (const Kept& kept : kKept)
        for (uint32_t k = 0; k < kept.bytes; k += 4) words.push_back(PPC_LOAD_U32(s + kept.offset + k));

    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, 112);
    ctx.r3 = s;
    Invoke(ctx, base, &sub_82113BD8, 0x821141C0);  // SaveData::Clear
    ctx.r3 = s;
    Invoke(ctx, base, &sub_82113E60, 0x821141C8);  // SaveData::Init
    PPC_STORE_U32(s + kKeptGarage, 1);
    size_t next = 0;
    for (const Kept& kept : kKept)
        for (uint32_t k = 0; k < kept.bytes; k += 4) PPC_STORE_U32(s + kept.offset + k, words[next++]);
    PPC_STORE_U32(s + kKeptBits, PPC_LOAD_U32(s + kKeptBits) | initial::kKeptBits);
    game_core::PopSaved(ctx, saved);
}

// BitSet::SetFirst400 (0x821133A8): r3 = a bit array of at least 13 words.
PPC_FUNC_IMPL(__imp__sub_821133A8) {
    const uint32_t array = static_cast<uint32_t>(ctx.r3);
    for (uint32_t w = 0; w < save::kItemBitWords; ++w) PPC_STORE_U32(array + 4 * w, 0);
    for (int32_t n = 0; n < initial::kItemBitsSet; ++n) SetBit(base, array, n);
}

// BitSet::SetFirst24 (0x821128A0): r3 = a bit array; word 0 = bits 0 to 23.
PPC_FUNC_IMPL(__imp__sub_821128A0) {
    const uint32_t array = static_cast<uint32_t>(ctx.r3);
    PPC_STORE_U32(array, 0);
    for (int32_t n = 0; n < 24; ++n) SetBit(base, array, n);
}

// SaveData::SetFlagBit (0x82112860): r3 = save record, r4 = guard, r5 = bit
// number; sets the item bit only when the guard is 0.
PPC_FUNC_IMPL(__imp__sub_82112860) {
    const uint32_t s = static_cast<uint32_t>(ctx.r3);
    const uint32_t guard = static_cast<uint32_t>(ctx.r4);
    const int32_t n = static_cast<int32_t>(static_cast<uint32_t>(ctx.r5));
    if (guard != 0 || n < 0) return;
    // qel-fix: the bit number is the caller's item index; one beyond the 13
    // words of the item bits would set a bit in the words after them.
    if (n >= static_cast<int32_t>(32 * save::kItemBitWords)) {
        ReportBound(Bound::kFlagBit, n);
        return;
    }
    SetBit(base, s + save::kItemBits, n);
}
