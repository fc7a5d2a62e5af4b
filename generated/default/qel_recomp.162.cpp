// Translated functions: the outcome tallies of an item race. Each item id of
// the player's racer record is counted, by its outcome (result 1, result 3 or
// any other), in its progress record, four outcome count records, the list of
// distinct items raced with their per-item counts, the runs of consecutive
// results and the counters of the race choice word.
#include "qel_pch.h"

#include "records/guest_call.h"
#include "records/save_progress_races.h"

using namespace save_progress::races;

namespace {

enum class Outcome { kResult1, kResult3, kOther };

// A save counter: incremented while it is at most cap - 1.
void BumpCapped(uint8_t* base, uint32_t at, int16_t cap) {
    const int16_t value = static_cast<int16_t>(PPC_LOAD_U16(at));
    if (value <= cap - 1) PPC_STORE_U16(at, static_cast<uint16_t>(value + 1));
}

void Bump(uint8_t* base, uint32_t at) { BumpCapped(base, at, kCounterCap); }

// The longest run takes the current one when it is greater (signed halves).
void KeepLonger(uint8_t* base, uint32_t longest, uint32_t current) {
    const int16_t run = static_cast<int16_t>(PPC_LOAD_U16(current));
    if (run > static_cast<int16_t>(PPC_LOAD_U16(longest))) PPC_STORE_U16(longest, static_cast<uint16_t>(run));
}

bool ItemIdFits(int64_t id) { return id >= 0 && id < item::kCount; }

uint32_t ProgressOffset(Outcome outcome) {
    switch (outcome) {
        case Outcome::kResult1: return progress_record::kResult1;
        case Outcome::kResult3: return progress_record::kResult3;
        case Outcome::kOther: break;
    }
    return progress_record::kOther;
}

// OutcomeCounts (counts, context): the outcome's count, its kind bit on the
// item's first such outcome, and the count of all results.
void CountOutcome(uint8_t* base, uint32_t counts, uint32_t context, Outcome outcome) {
    using namespace outcome_counts;
    const uint32_t count_at = outcome == Outcome::kResult1 ? kResult1 : outcome == Outcome::kResult3 ? kResult3 : kOther;
    const uint32_t mask_at =
        outcome == Outcome::kResult1 ? kResult1Kinds : outcome == Outcome::kResult3 ? kResult3Kinds : kOtherKinds;
    Bump(base, counts + count_at);
    const uint32_t progress = PPC_LOAD_U32(context + tally::kProgress);
    const uint32_t item_record = PPC_LOAD_U32(context + tally::kItem);
    if (PPC_LOAD_U16(progress + ProgressOffset(outcome)) == 0) {
        const int32_t kind = static_cast<int8_t>(PPC_LOAD_U8(item_record + item::kKind));
        if (kind >= 32) {
            // qel-fix: a kind of 32 or more would set a bit in the words past
            // the mask (the other masks and the counts); such a kind sets none.
            ReportBound(Bound::kItemKind, kind);
        } else if (kind >= 0) {
            const uint32_t mask = counts + mask_at;
            PPC_STORE_U32(mask, PPC_LOAD_U32(mask) | (1u << kind));
        }
    }
    Bump(base, counts + kAll);
}

int32_t ItemKind(uint8_t* base, uint32_t context) {
    return static_cast<int8_t>(PPC_LOAD_U8(PPC_LOAD_U32(context + tally::kItem) + item::kKind));
}

// OutcomeCounts::AddOtherResultByKind: the other result, then the record's
// counter of kind 4 (+56) or kind 5 (+58).
void CountOtherByKind(uint8_t* base, uint32_t counts, uint32_t context) {
    CountOutcome(base, counts, context, Outcome::kOther);
    const int32_t kind = ItemKind(base, context);
    if (kind == 4) Bump(base, counts + outcome_counts::kKind4Other);
    if (kind == 5) Bump(base, counts + outcome_counts::kKind5Other);
}

// ItemOutcomes (record, context): the counts, the per-item count, and the id
// in the list of distinct items.
void CountItemOutcome(uint8_t* base, uint32_t record, uint32_t context, Outcome outcome) {
    using namespace item_outcomes;
    CountOutcome(base, record, context, outcome);
    const uint32_t id = PPC_LOAD_U32(context + tally::kId);
    // qel-fix: the per-item counts and the list have room for ids 0 to 399 only.
    if (!ItemIdFits(static_cast<int32_t>(id))) {
        ReportBound(Bound::kItemId, static_cast<int32_t>(id));
        return;
    }
    BumpCapped(base, record + kPerItem + kPerItemSize * id + ProgressOffset(outcome), kPerItemCap);
    uint32_t listed = PPC_LOAD_U32(record + kIdCount);
    if (listed > static_cast<uint32_t>(item::kCount)) {
        // qel-fix: a count beyond the list's 400 words is searched only as far
        // as the list reaches and never extended.
        ReportBound(Bound::kDistinctItems, listed);
        listed = item::kCount;
    }
    for (uint32_t k = 0; k < listed; ++k)
        if (PPC_LOAD_U32(record + kIds + 4 * k) == id) return;
    // qel-fix: a full list is not appended to; its word 400 is the count itself.
    if (PPC_LOAD_U32(record + kIdCount) >= static_cast<uint32_t>(item::kCount)) return;
    PPC_STORE_U32(record + kIds + 4 * listed, id);
    PPC_STORE_U32(record + kIdCount, listed + 1);
}

// The choice record of race choice word c, or 0 when c has none.
uint32_t ChoiceRecord(uint8_t* base, uint32_t save, int32_t choice) {
    // qel-fix: the choice records are three; a larger word would count into
    // the race kind counters and the averages that follow them.
    if (choice < 0 || choice >= save::kChoiceRecordCount) {
        ReportBound(Bound::kChoiceWord, choice);
        return 0;
    }
    return save + save::kChoiceRecords + save::kChoiceRecordSize * static_cast<uint32_t>(choice);
}

// OutcomeStats (block = save + 48, context, c): the eight steps of the outcome.
void CountStats(uint8_t* base, uint32_t block, uint32_t context, int32_t choice, Outcome outcome) {
    using namespace save;
    const uint32_t s = block - kTallies;
    CountOutcome(base, block, context, outcome);
    switch (outcome) {
        case Outcome::kResult1:
            Bump(base, s + kCurrentRun2);
            KeepLonger(base, s + kLongestRun2, s + kCurrentRun2);
            Bump(base, s + kCurrentRun1);
            KeepLonger(base, s + kLongestRun1, s + kCurrentRun1);
            PPC_STORE_U16(s + kOtherRun, 0);
            CountOutcome(base, s + kDayCounts, context, outcome);
            if (ItemKind(base, context) == 1) Bump(base, s + kKind1Result1);
            break;
        case Outcome::kResult3:
            PPC_STORE_U16(s + kCurrentRun2, 0);
            PPC_STORE_U16(s + kCurrentRun1, 0);
            PPC_STORE_U16(s + kOtherRun, 0);
            CountOutcome(base, s + kDayCounts, context, outcome);
            break;
        case Outcome::kOther:
            Bump(base, s + kOtherRun);
            PPC_STORE_U16(s + kCurrentRun2, 0);
            PPC_STORE_U16(s + kCurrentRun1, 0);
            CountOtherByKind(base, s + kDayCounts, context);
            break;
    }
    CountItemOutcome(base, s + kItemOutcomes, context, outcome);
    CountOutcome(base, s + kThirdCounts, context, outcome);
    const uint32_t record = ChoiceRecord(base, s, choice);
    if (record == 0) return;
    const uint32_t field =
        outcome == Outcome::kResult1 ? choice::kResult1 : outcome == Outcome::kResult3 ? choice::kResult3 : choice::kOther;
    Bump(base, record + field);
    Bump(base, record + choice::kAll);
}

// SaveData::Tally* (save, id): the context on the stack, the outcome
// operation on save + 48, then the progress record's count.
void Tally(PPCContext& ctx, uint8_t* base, Outcome outcome, PPCFunc* stats, uint32_t return_site) {
    const uint32_t s = static_cast<uint32_t>(ctx.r3);
    const int32_t id = static_cast<int32_t>(static_cast<uint32_t>(ctx.r4));
    // qel-fix: an item id outside the 400 item records (a corrupt racer
    // record) would count in a progress record past the array; it is skipped.
    if (!ItemIdFits(id)) {
        ReportBound(Bound::kItemId, id);
        return;
    }
    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, 128);
    const uint32_t context = static_cast<uint32_t>(ctx.r1) + 80;
    const uint32_t progress = s + save::kProgressRecords + progress_record::kSize * static_cast<uint32_t>(id);

    ctx.r4 = static_cast<uint32_t>(id);
    ctx.lr = return_site;
    sub_82116DA8(ctx, base);  // ItemRecords::Item
    PPC_STORE_U32(context + tally::kId, static_cast<uint32_t>(id));
    PPC_STORE_U32(context + tally::kProgress, progress);
    PPC_STORE_U32(context + tally::kItem, static_cast<uint32_t>(ctx.r3));

    ctx.r3 = s + save::kTallies;
    ctx.r4 = context;
    ctx.r5 = PPC_LOAD_U32(s + save::kChoice);
    ctx.lr = return_site + 16;
    stats(ctx, base);
    BumpCapped(base, progress + ProgressOffset(outcome), kPerItemCap);
    game_core::PopSaved(ctx, saved);
}

}  // namespace

// SaveData::TallyResult1 (0x82114B88): r3 = save record, r4 = item id.
PPC_FUNC_IMPL(__imp__sub_82114B88) { Tally(ctx, base, Outcome::kResult1, &sub_821139B8, 0x82114BC0); }

// SaveData::TallyResult3 (0x82114A88): r3 = save record, r4 = item id.
PPC_FUNC_IMPL(__imp__sub_82114A88) { Tally(ctx, base, Outcome::kResult3, &sub_82113B50, 0x82114AC0); }

// SaveData::TallyOtherResult (0x82114B08): r3 = save record, r4 = item id.
PPC_FUNC_IMPL(__imp__sub_82114B08) { Tally(ctx, base, Outcome::kOther, &sub_82113AB8, 0x82114B40); }

// OutcomeStats::AddResult1 (0x821139B8): r3 = save + 48, r4 = tally context,
// r5 = race choice word.
PPC_FUNC_IMPL(__imp__sub_821139B8) {
    CountStats(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
               static_cast<int32_t>(static_cast<uint32_t>(ctx.r5)), Outcome::kResult1);
}

// OutcomeStats::AddResult3 (0x82113B50): as AddResult1.
PPC_FUNC_IMPL(__imp__sub_82113B50) {
    CountStats(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
               static_cast<int32_t>(static_cast<uint32_t>(ctx.r5)), Outcome::kResult3);
}

// OutcomeStats::AddOtherResult (0x82113AB8): as AddResult1.
PPC_FUNC_IMPL(__imp__sub_82113AB8) {
    CountStats(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
               static_cast<int32_t>(static_cast<uint32_t>(ctx.r5)), Outcome::kOther);
}

// OutcomeCounts::AddResult1 (0x82111E10): r3 = counts, r4 = tally context.
PPC_FUNC_IMPL(__imp__sub_82111E10) {
    CountOutcome(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), Outcome::kResult1);
}

// OutcomeCounts::AddResult3 (0x82111EF0): r3 = counts, r4 = tally context.
PPC_FUNC_IMPL(__imp__sub_82111EF0) {
    CountOutcome(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), Outcome::kResult3);
}

// OutcomeCounts::AddOtherResult (0x82111E80): r3 = counts, r4 = tally context.
PPC_FUNC_IMPL(__imp__sub_82111E80) {
    CountOutcome(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), Outcome::kOther);
}

// OutcomeCounts::AddOtherResultByKind (0x82111F60): the other result, then
// the record's counter of kind 4 (+56) or kind 5 (+58).
PPC_FUNC_IMPL(__imp__sub_82111F60) {
    CountOtherByKind(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4));
}

// ItemOutcomes::AddResult1 (0x821134D0): r3 = ItemOutcomes (save + 72), r4 = tally context.
PPC_FUNC_IMPL(__imp__sub_821134D0) {
    CountItemOutcome(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), Outcome::kResult1);
}

// ItemOutcomes::AddResult3 (0x82113628): as AddResult1.
PPC_FUNC_IMPL(__imp__sub_82113628) {
    CountItemOutcome(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), Outcome::kResult3);
}

// ItemOutcomes::AddOtherResult (0x82113580): as AddResult1.
PPC_FUNC_IMPL(__imp__sub_82113580) {
    CountItemOutcome(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), Outcome::kOther);
}
