// Translated functions: the stage list's reset, its reset that keeps the race's
// flag word (+1,220), the move to the next stage, and the stage writers that
// the accessor layer does not have: a stage's word +4, a racer appended to a
// stage, a whole stage put in by value and a stage's set-up record filled
// (sub_82101860 Stages::Reset, sub_82101900 Stages::ResetKeepingWord1220,
// sub_82101940 Stages::Advance, sub_820FFA88 Stages::SetWord4, sub_820FFAB8
// Stages::AddRacer, sub_820FFB60 Stages::Put, sub_82101E90 Stages::FillSetup).
//
// Stage index -1 is the current stage (+804) in SetWord4 and FillSetup and
// the stage being built (+800, the count) in AddRacer and Put; Put then counts
// it. The writers test the stage index and the racer slot against the arrays
// before they store (stages_refusal.h). Integer code: the flush bits stay as
// the callees leave them.
//
// Stages::Put takes its 80-byte stage by value (the placement is in
// records/race_data.h, stages::put): Put first stores r4 to r10 into their
// home slots (r1 + 24 to r1 + 79), which makes the stage one run of 80 bytes
// at the caller's r1 + 24, and copies it from there.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_int_ops.h"
#include "records/race_data.h"
#include "stages_index.h"
#include "stages_refusal.h"

using namespace ppc_ops;

namespace {

namespace stages = race_data::stages;
namespace stage = race_data::stage;

constexpr int32_t kStageSize = static_cast<int32_t>(stages::kRecordSize);
constexpr int32_t kCount = static_cast<int32_t>(stages::kCount);
constexpr int32_t kCurrent = static_cast<int32_t>(stages::kCurrent);
constexpr int32_t kWord808 = static_cast<int32_t>(stages::kWord808);
constexpr int32_t kRankTable = static_cast<int32_t>(stages::kRankTable);
constexpr int32_t kWord1220 = static_cast<int32_t>(stages::kWord1220);

// The frames: 96 bytes, the link register at -8 and the saved registers from
// -16 down.
constexpr uint32_t kFrame = 96;

// Put's argument words in its caller's frame (records/race_data.h).
constexpr int32_t kPutStage = static_cast<int32_t>(stages::put::kStage);
constexpr int32_t kPutIndex = static_cast<int32_t>(stages::put::kIndex);
constexpr int32_t kPutRegisterSlots = static_cast<int32_t>(stages::put::kRegisterSlots);

}  // namespace

// sub_82101860 Stages::Reset(r3 list): memset of the 1,224 bytes, then every
// stage's type 4, words +4 and +8 0, slots {-1, 2} and racer count 0, the
// list's count, current index, +1,220 and +808 0, and RankTable::Init on the
// rank table at +812.
PPC_FUNC_IMPL(__imp__sub_82101860) {
    guest_frames::Open(ctx, base, kFrame, 1);  // mflr r12; stw r12,-8(r1); std r31,-16(r1); stwu r1,-96(r1)
    ctx.r31 = ctx.r3;                          // mr r31,r3
    ctx.r5 = stages::kSize;                    // li r5,1224
    ctx.r4 = 0;                                // li r4,0
    ctx.lr = 0x82101880;
    sub_825A71D0(ctx, base);  // bl memset

    ctx.r10 = stage::kNoStage;      // li r10,4
    ctx.r9 = 0;                     // li r9,0
    ctx.r8 = ~uint64_t{0};          // li r8,-1
    ctx.r7 = stage::kEmptyWord;     // li r7,2
    ctx.r11 = ctx.r31;              // mr r11,r31
    ctx.r6 = stages::kRecordCount;  // li r6,10
    ctx.ctr = ctx.r6;               // mtctr r6
    do {
        PPC_STORE_U32(ctx.r11 + stage::kType, ctx.r10);   // stw r10,0(r11)
        PPC_STORE_U32(ctx.r11 + stage::kWord4, ctx.r9);   // stw r9,4(r11)
        PPC_STORE_U32(ctx.r11 + stage::kWord8, ctx.r9);   // stw r9,8(r11)
        for (uint32_t slot = 0; slot < stage::kSlotCount; ++slot) {
            const uint32_t at = stage::kSlots + stage::kSlotSize * slot;
            PPC_STORE_U32(ctx.r11 + at, ctx.r8);                     // stw r8,44+8k(r11)
            PPC_STORE_U32(ctx.r11 + at + stage::kSlotWord, ctx.r7);  // stw r7,48+8k(r11)
        }
        PPC_STORE_U32(ctx.r11 + stage::kRacerCount, ctx.r9);  // stw r9,76(r11)
        ctx.r11 = ctx.r11 + kStageSize;                       // addi r11,r11,80
        ctx.ctr = ctx.ctr - 1;                                // bdnz
    } while (U32(ctx.ctr) != 0);

    PPC_STORE_U32(ctx.r31 + kCount, ctx.r9);     // stw r9,800(r31)
    PPC_STORE_U32(ctx.r31 + kCurrent, ctx.r9);   // stw r9,804(r31)
    PPC_STORE_U32(ctx.r31 + kWord1220, ctx.r9);  // stw r9,1220(r31)
    PPC_STORE_U32(ctx.r31 + kWord808, ctx.r9);   // stw r9,808(r31)
    ctx.r3 = ctx.r31 + kRankTable;               // addi r3,r31,812
    ctx.lr = 0x821018EC;
    sub_82105C90(ctx, base);  // bl RankTable::Init
    // A new list: its first refused write is logged again.
    stages_refusal::Rearm();
    guest_frames::Close(ctx, base, kFrame, 1);  // addi r1,r1,96; lwz r12,-8(r1); mtlr r12; ld r31,-16(r1)
}

// sub_82101900 Stages::ResetKeepingWord1220(r3 list): the word +1,220 is read
// into r30 before Stages::Reset and stored back after it.
PPC_FUNC_IMPL(__imp__sub_82101900) {
    guest_frames::Open(ctx, base, kFrame, 2);     // mflr r12; stw r12,-8(r1); std r31,-16(r1); std r30,-24(r1); stwu
    ctx.r31 = ctx.r3;                             // mr r31,r3
    ctx.r30 = PPC_LOAD_U32(ctx.r3 + kWord1220);   // lwz r30,1220(r3)
    ctx.lr = 0x82101920;
    sub_82101860(ctx, base);                      // bl Stages::Reset
    PPC_STORE_U32(ctx.r31 + kWord1220, ctx.r30);  // stw r30,1220(r31)
    guest_frames::Close(ctx, base, kFrame, 2);    // addi r1,r1,96; lwz r12,-8(r1); mtlr r12; ld r31; ld r30
}

// sub_82101940 Stages::Advance(r3 list): current < count - 1 (signed):
// current + 1 and r3 = 1; otherwise Stages::Reset on the list and r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82101940) {
    guest_frames::Open(ctx, base, kFrame, 0);   // mflr r12; stw r12,-8(r1); stwu r1,-96(r1)
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + kCount);    // lwz r11,800(r3)
    ctx.r10 = PPC_LOAD_U32(ctx.r3 + kCurrent);  // lwz r10,804(r3)
    ctx.r11 = U32(ctx.r11 - 1);                 // addi r11,r11,-1
    if (S32(ctx.r10) < S32(ctx.r11)) {          // cmpw cr6,r10,r11; bge cr6,0x82101970
        ctx.r11 = U32(ctx.r10 + 1);                // addi r11,r10,1
        PPC_STORE_U32(ctx.r3 + kCurrent, ctx.r11);  // stw r11,804(r3)
        ctx.r3 = 1;                                 // li r3,1
    } else {
        ctx.lr = 0x82101974;
        sub_82101860(ctx, base);  // bl Stages::Reset
        ctx.r3 = 0;               // li r3,0
    }
    guest_frames::Close(ctx, base, kFrame, 0);  // addi r1,r1,96; lwz r12,-8(r1); mtlr r12
}

// sub_820FFA88 Stages::SetWord4(r3 list, r4 value, r5 stage or -1 for the
// current one): stage +4 = value. A leaf.
PPC_FUNC_IMPL(__imp__sub_820FFA88) {
    ctx.r5 = stages_index::Current(base, ctx.r5, ctx.r3);  // cmpwi cr6,r5,-1; bne cr6; lwz r5,804(r3)
    // qel-fix: the stage index (the current one included) is not checked by the
    // title; outside 0..9 the store lands past the ten stages.
    if (!stages_refusal::StageFits(U32(ctx.r5))) {
        stages_refusal::RefuseStage("Stages::SetWord4", U32(ctx.r5));
        return;
    }
    ctx.r11 = Mulli(ctx.r5, kStageSize);            // mulli r11,r5,80
    ctx.r11 = ctx.r11 + ctx.r3;                     // add r11,r11,r3
    PPC_STORE_U32(ctx.r11 + stage::kWord4, ctx.r4);  // stw r4,4(r11)
}

// sub_820FFAB8 Stages::AddRacer(r3 list, r4 racer id, r5 word, r6 stage or -1
// for the one being built): slot [racer count] of the stage = {id, word}, the
// stage's racer count + 1. A leaf.
PPC_FUNC_IMPL(__imp__sub_820FFAB8) {
    ctx.r6 = stages_index::Building(base, ctx.r6, ctx.r3);  // cmpwi cr6,r6,-1; bne cr6; lwz r6,800(r3)
    // qel-fix: neither the stage index nor the stage's racer count is checked
    // by the title: a fifth racer overwrote the racer count and the next
    // stage's type, and a stage outside 0..9 wrote past the list.
    if (!stages_refusal::StageFits(U32(ctx.r6))) {
        stages_refusal::RefuseStage("Stages::AddRacer", U32(ctx.r6));
        return;
    }
    ctx.r11 = Mulli(ctx.r6, kStageSize);                  // mulli r11,r6,80
    ctx.r11 = ctx.r11 + ctx.r3;                           // add r11,r11,r3
    ctx.r10 = PPC_LOAD_U32(ctx.r11 + stage::kRacerCount);  // lwz r10,76(r11)
    if (!stages_refusal::SlotFits(U32(ctx.r10))) {        // qel-fix (above)
        stages_refusal::RefuseSlot("Stages::AddRacer", U32(ctx.r10), U32(ctx.r6));
        return;
    }
    ctx.r9 = Rlwinm(ctx.r10, 3, 0, 28);                                // slwi r9,r10,3
    ctx.r9 = ctx.r9 + ctx.r11;                                         // add r9,r9,r11
    PPC_STORE_U32(ctx.r9 + stage::kSlots, ctx.r4);                     // stw r4,44(r9)
    PPC_STORE_U32(ctx.r9 + stage::kSlots + stage::kSlotWord, ctx.r5);  // stw r5,48(r9)
    ctx.r10 = U32(ctx.r10 + 1);                                        // addi r10,r10,1
    PPC_STORE_U32(ctx.r11 + stage::kRacerCount, ctx.r10);              // stw r10,76(r11)
}

// sub_820FFB60 Stages::Put(r3 list, the stage by value in r4 to r10 and the
// caller's argument area, the index at the caller's r1 + 108; -1 for the one
// being built): memcpy of the 80 bytes into the stage; with -1 into stage
// [count], and the count (read again after the copy) + 1.
PPC_FUNC_IMPL(__imp__sub_820FFB60) {
    for (int32_t k = 0; k < kPutRegisterSlots; ++k)
        PPC_STORE_U64(ctx.r1 + kPutStage + 8 * k, ctx.gpr(4 + k));  // std r4,24(r1) ... std r10,72(r1)
    guest_frames::Open(ctx, base, kFrame, 1);  // mflr r12; stw r12,-8(r1); std r31,-16(r1); stwu r1,-96(r1)
    ctx.r31 = ctx.r3;                                             // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(ctx.r1 + kFrame + kPutIndex);          // lwz r11,204(r1)
    ctx.r4 = U32(ctx.r1 + kFrame + kPutStage);                    // addi r4,r1,120
    ctx.r5 = stages::kRecordSize;                                 // li r5,80
    if (S32(ctx.r11) == -1) {                                     // cmpwi cr6,r11,-1; bne cr6,0x820FFBC8
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + kCount);                 // lwz r11,800(r31)
        // qel-fix: the title appended without a test: at count 10 the stage
        // was copied over the count, the current index and the rank table, and
        // the count then grew from the copied word.
        if (!stages_refusal::StageFits(U32(ctx.r11))) {
            stages_refusal::RefuseStage("Stages::Put", U32(ctx.r11));
        } else {
            ctx.r11 = Mulli(ctx.r11, kStageSize);                 // mulli r11,r11,80
            ctx.r3 = U32(ctx.r11 + ctx.r31);                      // add r3,r11,r31
            ctx.lr = 0x820FFBB4;
            sub_825A7410(ctx, base);                              // bl memcpy
            ctx.r11 = PPC_LOAD_U32(ctx.r31 + kCount);             // lwz r11,800(r31)
            ctx.r11 = U32(ctx.r11 + 1);                           // addi r11,r11,1
            PPC_STORE_U32(ctx.r31 + kCount, ctx.r11);             // stw r11,800(r31)
        }
    } else if (!stages_refusal::StageFits(U32(ctx.r11))) {
        // qel-fix: an explicit index outside 0..9 (from the save image) copied
        // the stage past the list.
        stages_refusal::RefuseStage("Stages::Put", U32(ctx.r11));
    } else {
        ctx.r11 = Mulli(ctx.r11, kStageSize);  // mulli r11,r11,80
        ctx.r3 = U32(ctx.r11 + ctx.r31);       // add r3,r11,r31
        ctx.lr = 0x820FFBD4;
        sub_825A7410(ctx, base);               // bl memcpy
    }
    guest_frames::Close(ctx, base, kFrame, 1);  // addi r1,r1,96; lwz r12,-8(r1); mtlr r12; ld r31,-16(r1)
}

// sub_82101E90 Stages::FillSetup(r3 list, r4 key, r5 type, r6 stage or -1 for
// the current one): r3 = the stage's set-up record (+24), then a tail branch
// to RaceSetup::Fill with r4 and r5 as they came.
PPC_FUNC_IMPL(__imp__sub_82101E90) {
    ctx.r6 = stages_index::Current(base, ctx.r6, ctx.r3);  // cmpwi cr6,r6,-1; bne cr6; lwz r6,804(r3)
    // qel-fix: the stage index (the current one included) is not checked by the
    // title; outside 0..9 the set-up written lies past the ten stages.
    if (!stages_refusal::StageFits(U32(ctx.r6))) {
        stages_refusal::RefuseStage("Stages::FillSetup", U32(ctx.r6));
        return;
    }
    ctx.r11 = Mulli(ctx.r6, kStageSize);  // mulli r11,r6,80
    ctx.r11 = ctx.r11 + ctx.r3;           // add r11,r11,r3
    ctx.r3 = U32(ctx.r11 + stage::kSetup);  // addi r3,r11,24
    sub_82101A10(ctx, base);              // b RaceSetup::Fill
}
