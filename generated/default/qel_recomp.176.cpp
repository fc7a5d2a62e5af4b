// Translated function: the event lists of the save record. Before a race the
// front end stores its choice and race kind, the table-0 events that have
// opened for that kind join the new-events list, and each of the six race
// kinds 14 to 19 gets up to eight events drawn from event tables 1 to 7.
#include <array>
#include <vector>

#include "qel_pch.h"

#include "records/guest_call.h"
#include "records/save_progress_events.h"

using namespace save_progress::events;

namespace {

constexpr uint32_t kFrameSize = 128;
constexpr uint32_t kMinusOneWord = 80;  // frame word handed to the progress conditions
// Where the two arguments stay: the caller's parameter area, the low words of
// the doubleword slots of r4 and r5.
constexpr uint32_t kChoiceHome = 36;
constexpr uint32_t kKindHome = 44;

constexpr int32_t kColumns = event_list::kLists;
constexpr int32_t kCellSize = kStatesPerTable;
constexpr int32_t kDrawFlags = 200;
// How many events each entry kind may give a list at most (the draw always
// gives one where there are candidates and room).
constexpr std::array<int32_t, entry56::kEntryKinds> kQuota = {2, 4, 2, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0};

struct Candidate {
    int32_t table;
    int32_t index;
};

// The candidates of one call: cell (k, c) for entry kind k and column c.
struct Candidates {
    std::array<std::array<int32_t, kColumns>, entry56::kEntryKinds> counts{};
    std::vector<Candidate> cells = std::vector<Candidate>(static_cast<size_t>(entry56::kEntryKinds * kColumns * kCellSize));

    Candidate& At(int32_t k, int32_t c, int32_t n) {
        return cells[static_cast<size_t>((k * kColumns + c) * kCellSize + n)];
    }
    void Add(int32_t k, int32_t c, Candidate candidate) {
        // qel-fix: kinds outside 0 to 12 and cells past 192 candidates have
        // no room in the title's frame; such entries are not candidates.
        if (k < 0 || k >= entry56::kEntryKinds) {
            ReportBound(Bound::kEntryKind, k);
            return;
        }
        int32_t& count = counts[static_cast<size_t>(k)][static_cast<size_t>(c)];
        if (count >= kCellSize) {
            ReportBound(Bound::kCandidates, kCellSize);
            return;
        }
        At(k, c, count) = candidate;
        ++count;
    }
};

int32_t S32(uint32_t v) { return static_cast<int32_t>(v); }

// Table t's entries offered in column c: undone or repeatable, matching, with
// holding conditions. Table 1 tests the race kind of the column; tables 2 to
// 7 test no race kind.
void CollectCandidates(PPCContext& ctx, uint8_t* base, uint32_t save, int32_t t, int32_t c, Candidates& out) {
    const int32_t kind = kFirstListKind + c;
    const uint32_t states = save + save::kEntryStates + kStateTableSize * static_cast<uint32_t>(t - 1);
    for (int32_t j = 0;; ++j) {
        const uint32_t entry = Entry56At(ctx, base, t, j);
        const int32_t entry_kind = S32(PPC_LOAD_U32(entry + entry56::kKind));
        if (entry_kind == kEndMark) return;
        // qel-fix: a table longer than its 192 status words (or without its
        // end entry) would read other tables' states and never end.
        if (j >= kStatesPerTable) {
            ReportBound(Bound::kStateIndex, j);
            return;
        }
        const int32_t status = S32(PPC_LOAD_U32(states + 4u * static_cast<uint32_t>(j)));
        if (status == kStateDone && (entry_kind == 0 || entry_kind == 1 || entry_kind == 2 || entry_kind == 4)) continue;
        const int32_t grade = Grade(ctx, base, save);
        if (!Matches(ctx, base, entry, S32(PPC_LOAD_U32(save + save::kChoice)), kind, grade, t == 1)) continue;
        const int32_t combination = S32(PPC_LOAD_U32(entry + entry56::kCombination));
        if (!ConditionsHold(ctx, base, entry + entry56::kConditions, combination, t, 0, true)) continue;
        out.Add(entry_kind, c, Candidate{t, j});
    }
}

uint32_t Draw(PPCContext& ctx, uint8_t* base) {
    ctx.lr = 0x82114AB0;
    sub_82293568(ctx, base);  // rand
    return static_cast<uint32_t>(ctx.r3);
}

void DrawLists(PPCContext& ctx, uint8_t* base, uint32_t save, Candidates& candidates) {
    for (int32_t c = 0; c < kColumns; ++c) {
        const uint32_t list = save + save::kEventLists + event_list::kSize * static_cast<uint32_t>(c);
        int32_t picked = 0;
        for (int32_t k = 0; k < entry56::kEntryKinds; ++k) {
            const int32_t n = candidates.counts[static_cast<size_t>(k)][static_cast<size_t>(c)];
            if (n <= 0) continue;
            const int32_t q = n < kQuota[static_cast<size_t>(k)] ? n : kQuota[static_cast<size_t>(k)];
            std::array<bool, kDrawFlags> used{};
            int32_t row_picked = 0;
            if (picked >= event_list::kSlots) continue;
            do {
                const uint32_t idx = Draw(ctx, base) % static_cast<uint32_t>(n);
                if (used[idx]) continue;
                used[idx] = true;
                const Candidate& taken = candidates.At(k, c, static_cast<int32_t>(idx));
                const uint32_t count = PPC_LOAD_U32(list + event_list::kCount);
                const uint32_t ref = list + event_ref::kSize * count;
                PPC_STORE_U32(ref + event_ref::kState, 0);
                PPC_STORE_U32(ref + event_ref::kTable, static_cast<uint32_t>(taken.table));
                PPC_STORE_U32(ref + event_ref::kIndex, static_cast<uint32_t>(taken.index));
                PPC_STORE_U32(list + event_list::kCount, count + 1);
                ++row_picked;
                ++picked;
            } while (row_picked < q && picked < event_list::kSlots);
        }
    }
}

}  // namespace

// SaveData::PrepareEventLists (0x82114268): r3 save record, r4 race choice,
// r5 race kind. r3 is left as the progress conditions' answer.
PPC_FUNC_IMPL(__imp__sub_82114268) {
    const uint32_t save = static_cast<uint32_t>(ctx.r3);
    const uint32_t choice = static_cast<uint32_t>(ctx.r4);
    const uint32_t kind = static_cast<uint32_t>(ctx.r5);
    const uint32_t entry_r1 = static_cast<uint32_t>(ctx.r1);
    PPC_STORE_U32(entry_r1 + kChoiceHome, choice);
    PPC_STORE_U32(entry_r1 + kKindHome, kind);
    PPC_STORE_U32(save + save::kChoice, choice);
    PPC_STORE_U32(save + save::kRaceKind, kind);
    PPC_STORE_U32(save + save::kKindSlot, static_cast<uint32_t>(kKindAtRest));

    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, kFrameSize);
    ctx.lr = 0x821142A8;
    sub_821021A8(ctx, base);  // RaceData::ResetCurrent
    if (S32(PPC_LOAD_U32(save + save::kDay)) == 1) {
        game_core::PopSaved(ctx, saved);
        return;
    }

    const int32_t race_kind = S32(PPC_LOAD_U32(save + save::kRaceKind));
    if (race_kind >= kFirstListKind && race_kind <= kLastListKind) {
        for (int32_t j = 0;; ++j) {
            // qel-fix: past the 64 marker bits there is no room for a new
            // event; the walk stops there with a report unless the table ends.
            if (j < bits::kNewEvents && TestBit(base, save + save::kNewEventBits, bits::kNewEvents, j)) continue;
            const uint32_t entry = Entry56At(ctx, base, 0, j);
            if (S32(PPC_LOAD_U32(entry + entry56::kKind)) == kEndMark) break;
            if (j >= bits::kNewEvents) {
                ReportBound(Bound::kNewEvents, j);
                break;
            }
            if ((PPC_LOAD_U32(entry + entry56::kFlags) & entry56::kKindBits) == 0) continue;
            const int32_t grade = Grade(ctx, base, save);
            if (!Matches(ctx, base, entry, S32(PPC_LOAD_U32(save + save::kChoice)), S32(PPC_LOAD_U32(save + save::kRaceKind)),
                         grade, true))
                continue;
            const int32_t combination = S32(PPC_LOAD_U32(entry + entry56::kCombination));
            if (!ConditionsHold(ctx, base, entry + entry56::kConditions, combination, 0, 0, true)) continue;
            AddNewEvent(base, save, j);
        }
    }

    Candidates candidates;
    for (int32_t c = 0; c < kColumns; ++c)
        PPC_STORE_U32(save + save::kEventLists + event_list::kSize * static_cast<uint32_t>(c) + event_list::kCount, 0);
    for (int32_t c = 0; c < kColumns; ++c) CollectCandidates(ctx, base, save, 1, c, candidates);
    for (int32_t c = 0; c < kColumns; ++c) CollectCandidates(ctx, base, save, c + 2, c, candidates);
    DrawLists(ctx, base, save, candidates);

    const uint32_t frame = static_cast<uint32_t>(ctx.r1);
    PPC_STORE_U32(frame + kMinusOneWord, 0xFFFFFFFFu);
    ctx.r3 = entry_r1 + kChoiceHome;
    ctx.r4 = entry_r1 + kKindHome;
    ctx.r5 = frame + kMinusOneWord;
    ctx.lr = 0x82114B70;
    sub_82144E58(ctx, base);  // ProgressConditions::Update
    game_core::PopSaved(ctx, saved);
}
