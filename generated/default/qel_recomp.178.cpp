// Translated functions: the after-race update of the save record. The race's
// totals are added, the table-0 events the race opened join the new-events
// list, holding unlocks are applied and the stage run advances by at most one
// stage when that stage's requirement over the items is met.
#include "qel_pch.h"

#include "records/guest_call.h"
#include "records/save_progress_events.h"

using namespace save_progress::events;

namespace {

int32_t S32(uint64_t r) { return static_cast<int32_t>(static_cast<uint32_t>(r)); }

// A stage requirement over the 400 items and the progress records of save
// slot 0: "some" answers 1 at the first qualifying won item, "every" answers
// 0 at the first qualifying item not won.
struct Requirement {
    bool every;
    int32_t item_class;  // -1: any class
    int32_t byte36;      // -1: any value
    uint8_t state;
};

uint32_t StageReached(PPCContext& ctx, uint8_t* base, const Requirement& req, uint32_t return_site) {
    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, 96);
    ctx.r3 = 0;
    ctx.lr = return_site;
    sub_82105620(ctx, base);  // SaveData::Of
    const uint32_t save = static_cast<uint32_t>(ctx.r3);
    uint32_t answer = req.every ? 1 : 0;
    for (int32_t i = 0; i < kItems; ++i) {
        ctx.r3 = static_cast<uint32_t>(i);
        ctx.lr = return_site + 0x18;
        sub_82117178(ctx, base);  // DataTables::Item
        const uint32_t record = static_cast<uint32_t>(ctx.r3);
        if (req.item_class >= 0 && PPC_LOAD_U16(record + item::kClass) != static_cast<uint32_t>(req.item_class)) continue;
        if (req.byte36 >= 0 && PPC_LOAD_U8(record + item::kByte36) != static_cast<uint32_t>(req.byte36)) continue;
        if (PPC_LOAD_U8(record + item::kState) != req.state) continue;
        const bool won =
            PPC_LOAD_U16(save + save::kProgressRecords + progress::kSize * static_cast<uint32_t>(i) + progress::kWon) != 0;
        if (req.every && !won) {
            answer = 0;
            break;
        }
        if (!req.every && won) {
            answer = 1;
            break;
        }
    }
    game_core::PopSaved(ctx, saved);
    return answer;
}

// Sets bit n of a mask of the save record; r3 is left unchanged.
void SetMaskBit(PPCContext& ctx, uint8_t* base, uint32_t offset, int32_t size) {
    SetBit(base, static_cast<uint32_t>(ctx.r3) + offset, size, S32(ctx.r4));
}

struct Stage {
    PPCFunc* requirement;
    uint32_t run_bit;
    int32_t mask_a[6];
    int32_t mask_b[6];
    int32_t code;
};

constexpr int32_t kNone = -1;

const Stage kStages[6] = {
    {&sub_82111780, 0x01, {4, 19, 20, kNone, kNone, kNone}, {12, 18, kNone, kNone, kNone, kNone}, 2},
    {&sub_821118B0, 0x02, {2, 3, 15, 16, 17, 18}, {4, 5, 6, 7, 16, 17}, 3},
    {&sub_82111818, 0x04, {5, 21, 22, kNone, kNone, kNone}, {13, 19, kNone, kNone, kNone, kNone}, 4},
    {&sub_82111940, 0x08, {kNone, kNone, kNone, kNone, kNone, kNone}, {kNone, kNone, kNone, kNone, kNone, kNone}, 5},
    {&sub_821119D0, 0x10, {kNone, kNone, kNone, kNone, kNone, kNone}, {kNone, kNone, kNone, kNone, kNone, kNone}, 6},
    {&sub_82111A60, 0x20, {kNone, kNone, kNone, kNone, kNone, kNone}, {kNone, kNone, kNone, kNone, kNone, kNone}, 8},
};

int32_t StageStep(PPCContext& ctx, uint8_t* base, uint32_t save) {
    ctx.r3 = save;
    ctx.lr = 0x82116700;
    sub_82112190(ctx, base);  // SaveData::FlagRun6092
    const uint32_t run = static_cast<uint32_t>(ctx.r3);
    if (run >= 6) return -1;
    const Stage& stage = kStages[run];
    ctx.r3 = save;
    ctx.lr = 0x82116720;
    stage.requirement(ctx, base);
    if (static_cast<uint32_t>(ctx.r3) == 0) return -1;
    PPC_STORE_U32(save + save::kStageRun, PPC_LOAD_U32(save + save::kStageRun) | stage.run_bit);
    for (int32_t n : stage.mask_a) {
        if (n == kNone) break;
        ctx.r3 = save;
        ctx.r4 = static_cast<uint32_t>(n);
        ctx.lr = 0x82116760;
        sub_82111D20(ctx, base);  // SaveData::SetUnlockA
    }
    for (int32_t n : stage.mask_b) {
        if (n == kNone) break;
        ctx.r3 = save;
        ctx.r4 = static_cast<uint32_t>(n);
        ctx.lr = 0x821167A0;
        sub_82111D98(ctx, base);  // SaveData::SetUnlockB
    }
    return stage.code;
}

void AddTotal(uint8_t* base, uint32_t field, int32_t amount) {
    PPC_STORE_U32(field, PPC_LOAD_U32(field) + static_cast<uint32_t>(amount));
}

}  // namespace

// SaveData::StageReached1 (0x82111780): some class-1, state-3 item with byte
// +36 = 0 is won.
PPC_FUNC_IMPL(__imp__sub_82111780) { ctx.r3 = StageReached(ctx, base, {false, 1, 0, 3}, 0x82111798); }

// SaveData::StageReached2 (0x821118B0): every class-1, state-3 item is won.
PPC_FUNC_IMPL(__imp__sub_821118B0) { ctx.r3 = StageReached(ctx, base, {true, 1, -1, 3}, 0x821118C8); }

// SaveData::StageReached3 (0x82111818): some class-2, state-3 item with byte
// +36 = 1 is won.
PPC_FUNC_IMPL(__imp__sub_82111818) { ctx.r3 = StageReached(ctx, base, {false, 2, 1, 3}, 0x82111830); }

// SaveData::StageReached4 (0x82111940): every class-2, state-4 item is won.
PPC_FUNC_IMPL(__imp__sub_82111940) { ctx.r3 = StageReached(ctx, base, {true, 2, -1, 4}, 0x82111958); }

// SaveData::StageReached5 (0x821119D0): every class-3, state-4 item is won.
PPC_FUNC_IMPL(__imp__sub_821119D0) { ctx.r3 = StageReached(ctx, base, {true, 3, -1, 4}, 0x821119E8); }

// SaveData::StageReached6 (0x82111A60): every state-5 item is won.
PPC_FUNC_IMPL(__imp__sub_82111A60) { ctx.r3 = StageReached(ctx, base, {true, -1, -1, 5}, 0x82111A78); }

// SaveData::SetUnlockA (0x82111D20): r3 save record, r4 bit n of mask A.
PPC_FUNC_IMPL(__imp__sub_82111D20) { SetMaskBit(ctx, base, save::kUnlockMaskA, bits::kUnlockMaskA); }

// SaveData::SetUnlockB (0x82111D98): r3 save record, r4 bit n of mask B.
PPC_FUNC_IMPL(__imp__sub_82111D98) { SetMaskBit(ctx, base, save::kUnlockMaskB, bits::kUnlockMaskB); }

// SaveData::UpdateAfterRace (0x82116588): r3 save record; r3 = the code of the
// stage reached (2, 3, 4, 5, 6 or 8) or -1.
PPC_FUNC_IMPL(__imp__sub_82116588) {
    const uint32_t save = static_cast<uint32_t>(ctx.r3);
    const uint32_t race = PPC_LOAD_U32(kRaceDataWord);
    AddTotal(base, save + save::kTotal6000, S32(PPC_LOAD_U32(race + race_data::kTotal420)));
    AddTotal(base, save + save::kTotal6004, S32(PPC_LOAD_U32(race + race_data::kTotal416)));
    AddTotal(base, save + save::kTotal6008, S32(PPC_LOAD_U32(race + race_data::kTotal424)));
    AddTotal(base, save + save::kTotal6012, S32(PPC_LOAD_U32(race + race_data::kTotal428)) / 50);

    int32_t kind = S32(PPC_LOAD_U32(save + save::kKindSlot));
    if (kind == kKindAtRest && (PPC_LOAD_U32(race + race_data::kFlags) & race_data::kItemRaceBit) != 0)
        kind = S32(PPC_LOAD_U32(save + save::kRaceKind));

    const game_core::SavedFrame saved = game_core::PushSaved(ctx, base, 128);
    AddNewEventsOfKind(ctx, base, save, S32(PPC_LOAD_U32(save + save::kChoice)), kind, true);
    ApplyHoldingUnlocks(ctx, base, save);
    const int32_t code = StageStep(ctx, base, save);
    game_core::PopSaved(ctx, saved);

    const int32_t slot = S32(PPC_LOAD_U32(save + save::kKindSlot));
    if (slot != kKindAtRest) {
        PPC_STORE_U32(save + save::kRaceKind, static_cast<uint32_t>(slot));
        PPC_STORE_U32(save + save::kKindSlot, static_cast<uint32_t>(kKindAtRest));
    }
    ctx.r3 = game_core::SignExtended(code);
}
