// Translated functions: an item's unlock state (0 hidden, 1 available, 2
// shown locked). A condition record that holds gives 1; one that fails
// gives 2 or 0 by its condition id. The item's two records combine as "all
// must hold" or, with its any-of flag, "one suffices"; an item of the group
// order kind (2) or the final kind (5) whose conditions hold stays shown
// locked while another item of its group, or any item of another kind, is
// unfinished.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "progress_list_steps.h"
#include "qel_pch.h"
#include "records/progress_conditions.h"

using namespace ppc_ops;
namespace pc = progress_conditions;
namespace ps = progress_steps;

namespace {

// ConditionState: r31 the record.
inline constexpr uint32_t kConditionFrame = 96, kConditionSaved = 1;
// AllConditionsState, AnyConditionState: r30 the state, r31 the block.
inline constexpr uint32_t kCombineFrame = 112, kCombineSaved = 2;
// GroupOrderState, FinalItemState: r28 the index, r29 the item records, r30
// the state, r31 the item.
inline constexpr uint32_t kWalkFrame = 128, kWalkSaved = 4;

// The state of a failed condition by its id: 6-21, 23, 24 and 65 shown
// locked, 67 available, every other id hidden.
uint32_t FailedState(int32_t id) {
    if (static_cast<uint32_t>(id - 6) <= 15u || id == 23 || id == 24 || id == 65) return pc::kShownLocked;
    if (id == 67) return pc::kAvailable;
    return pc::kHidden;
}

// The two records of the block in r31 with its tier (block +2): `decide`
// answers a state at once or returns false to go on.
template <typename Decide>
void Combine(PPCContext& ctx, uint8_t* base, uint32_t self, Decide decide) {
    for (const int32_t record : {pc::block::kFirst, pc::block::kSecond}) {
        ctx.r3 = U32(ctx.r31 + record);                                       // addi r3,r31,8 / 28
        ctx.r4 = U32(ctx.r31 + pc::block::kTier);                             // addi r4,r31,2
        Call(ctx, base, sub_82142C00, self + 0x20 + record);                  // bl ConditionState
        if (decide(ctx)) return;
        if (U32(ctx.r3) == pc::kShownLocked) ctx.r30 = pc::kShownLocked;      // cmpwi cr6,r3,2; li r30,2
    }
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
}

// The item's plain state: AnyConditionState of its unlock block when its
// any-of flag (+47) is set, else AllConditionsState.
void PlainState(PPCContext& ctx, uint8_t* base, uint64_t item, uint32_t site) {
    ctx.r11 = PPC_LOAD_U8(U32(item + pc::item::kAnyOf));                      // lbz r11,47(item)
    ctx.r3 = U32(item + pc::item::kUnlockBlock);                              // addi r3,item,40
    Call(ctx, base, U32(ctx.r11) != 0 ? sub_82142CE0 : sub_82142C80, site);   // bl Any / All
}

// The walk of GroupOrderState and FinalItemState: the plain state of the
// item in r3, turned from 1 into 2 when `blocks` holds for some item i (in
// r3, its item record's finish count in r10) of 0 to 399.
template <typename Blocks>
void WalkState(PPCContext& ctx, uint8_t* base, uint32_t self, Blocks blocks) {
    guest_frames::Open(ctx, base, kWalkFrame, kWalkSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    PlainState(ctx, base, ctx.r31, self + 0x18);
    ctx.r30 = U32(ctx.r3);                                                    // mr r30,r3
    ps::ItemRecords(ctx, base, self + 0x28);
    ctx.r29 = U32(ctx.r3);                                                    // mr r29,r3
    for (ctx.r28 = 0; U32(ctx.r28) < pc::item::kCount; ctx.r28 = U32(ctx.r28 + 1)) {  // cmpwi cr6,r28,400
        ps::Item(ctx, base, ctx.r28, self + 0x44);
        ctx.r10 = PPC_LOAD_U16(U32(ps::ItemRecordOf(ctx.r29, ctx.r28) + pc::save::kFinishCount));  // lhz r10,2(r10)
        if (!blocks(ctx, base)) continue;
        if (U32(ctx.r30) == pc::kAvailable) ctx.r30 = pc::kShownLocked;       // cmpwi cr6,r30,1; li r30,2
        break;
    }
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    guest_frames::Close(ctx, base, kWalkFrame, kWalkSaved);
}

}  // namespace

// sub_82142C00 ProgressConditions::ConditionState(r3 condition record, r4
// tier pointer): 1 when Evaluate holds, else the failed state of its id.
PPC_FUNC_IMPL(__imp__sub_82142C00) {
    constexpr uint32_t kSelf = pc::fn::kConditionState;
    guest_frames::Open(ctx, base, kConditionFrame, kConditionSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    Call(ctx, base, sub_82142820, kSelf + 0x14);                              // bl ProgressConditions::Evaluate
    if (U32(ctx.r3) != 0) {                                                   // cmpwi cr6,r3,0; beq cr6
        ctx.r3 = pc::kAvailable;                                              // li r3,1
    } else {
        ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r31 + pc::condition::kId)));  // lha r11,2(r31)
        ctx.r3 = FailedState(S32(ctx.r11));                                   // the id's case: li r3,state
    }
    guest_frames::Close(ctx, base, kConditionFrame, kConditionSaved);
}

// sub_82142C80 ProgressConditions::AllConditionsState(r3 unlock block): 1,
// 0 at once for a record in state 0, 2 when a record is shown locked.
PPC_FUNC_IMPL(__imp__sub_82142C80) {
    guest_frames::Open(ctx, base, kCombineFrame, kCombineSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = pc::kAvailable;                                                 // li r30,1
    Combine(ctx, base, pc::fn::kAllConditionsState, [](PPCContext& c) {
        return U32(c.r3) == pc::kHidden;                                      // cmpwi cr6,r3,0; beq cr6 (r3 0)
    });
    guest_frames::Close(ctx, base, kCombineFrame, kCombineSaved);
}

// sub_82142CE0 ProgressConditions::AnyConditionState(r3 unlock block): 0, 1
// at once for a record in state 1, 2 when a record is shown locked.
PPC_FUNC_IMPL(__imp__sub_82142CE0) {
    guest_frames::Open(ctx, base, kCombineFrame, kCombineSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = pc::kHidden;                                                    // li r30,0
    Combine(ctx, base, pc::fn::kAnyConditionState, [](PPCContext& c) {
        return U32(c.r3) == pc::kAvailable;                                   // cmpwi cr6,r3,1; beq cr6 (r3 1)
    });
    guest_frames::Close(ctx, base, kCombineFrame, kCombineSaved);
}

// sub_82142D40 ProgressConditions::GroupOrderState(r3 item): the plain
// state, 1 turned into 2 while an item of the same group (+34) with unlock
// kind 0 is unfinished and is none of the item's first three linked ids.
PPC_FUNC_IMPL(__imp__sub_82142D40) {
    WalkState(ctx, base, pc::fn::kGroupOrderState, [](PPCContext& c, uint8_t* base) {
        if (PPC_LOAD_U8(U32(c.r3 + pc::item::kGroup)) != PPC_LOAD_U8(U32(c.r31 + pc::item::kGroup))) return false;
        if (PPC_LOAD_U8(U32(c.r3 + pc::item::kUnlockKind)) != 0) return false;  // lbz r11,35(r3); extsb; cmpwi
        if (U32(c.r10) != 0) return false;                                    // cmplwi cr6,r10,0; bne cr6
        for (uint32_t k = 0; k + 1 < pc::item::kLinkedCount; ++k) {
            c.r11 = SignHalf(PPC_LOAD_U16(U32(c.r31 + pc::item::kLinked + 2 * k)));  // lha r11,92+2k(r31)
            if (S32(c.r11) == S32(c.r28)) return false;                       // cmpw cr6,r28,r11; beq cr6
        }
        return true;
    });
}

// sub_82142E18 ProgressConditions::FinalItemState(r3 item): the plain state,
// 1 turned into 2 while an item of another unlock kind than 5 is unfinished.
PPC_FUNC_IMPL(__imp__sub_82142E18) {
    WalkState(ctx, base, pc::fn::kFinalItemState, [](PPCContext& c, uint8_t* base) {
        if (U32(c.r10) != 0) return false;                                    // cmplwi cr6,r10,0; bne cr6
        return static_cast<int8_t>(PPC_LOAD_U8(U32(c.r3 + pc::item::kUnlockKind))) != pc::item::kFinalItem;
    });
}

// sub_82142EC0 ProgressConditions::ItemState(r3 item): by its unlock kind
// (+35): 2 GroupOrderState, 5 FinalItemState, any other the plain state.
PPC_FUNC_IMPL(__imp__sub_82142EC0) {
    constexpr uint32_t kSelf = pc::fn::kItemState;
    ctx.r11 = static_cast<int8_t>(PPC_LOAD_U8(U32(ctx.r3 + pc::item::kUnlockKind)));  // lbz r11,35(r3); extsb
    if (S32(ctx.r11) == pc::item::kGroupOrder) {                              // cmpwi cr6,r11,2; beq cr6
        sub_82142D40(ctx, base);                                              // b GroupOrderState
        return;
    }
    if (S32(ctx.r11) == pc::item::kFinalItem) {                               // cmpwi cr6,r11,5; beq cr6
        sub_82142E18(ctx, base);                                              // b FinalItemState
        return;
    }
    guest_frames::Open(ctx, base, kConditionFrame, 0);
    PlainState(ctx, base, ctx.r3, kSelf + 0x40);
    guest_frames::Close(ctx, base, kConditionFrame, 0);
}
