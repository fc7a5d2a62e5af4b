// Translated functions: the group conditions. A group is the data-table
// items sharing a group byte (+34); it is complete while each of its items
// is finished (its item record's finish count is not 0), and a group without
// items is complete. The group mask holds bit g for a complete group g; only
// groups 0 to 47 are counted or tested. Conditions 9 and 19 take the mask of
// every item; MatchingGroupMask clears the bit of every item that does not
// match a tier, a class and a mode mask, or is not finished (conditions 21
// and 22). Condition 23 asks that every unfinished item of a class at or
// below the tier key is of an unlock kind the test leaves out. Each walks
// all 400 items on every call.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "progress_condition_steps.h"
#include "progress_list_steps.h"
#include "qel_pch.h"
#include "records/progress_conditions.h"

using namespace ppc_ops;
namespace pc = progress_conditions;
namespace cd = progress_conditions::conditions;
namespace cg = progress_conditions::groups;
namespace cs = condition_steps;
namespace ps = progress_steps;

namespace {

// The evaluators over the items: r28 the item, r29 the item record, r30 the
// index (then the value), r31 the condition record; condition 22's mode
// mask at +80.
inline constexpr uint32_t kFrame = 128, kSaved = 4;
inline constexpr uint32_t kModeSlot = 80;
// MatchingGroupMask: r25 the mode mask, r26 the class, r27 the tier key,
// r28 the item, r29 the item record, r30 the index, r31 the mask.
inline constexpr uint32_t kMaskFrame = 144, kMaskSaved = 7;

// The mask of every item's group: all 64 bits set, the group's bit cleared
// for each item whose finish count is 0 (r30 the mask on return).
void CompleteGroups(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ps::ItemRecords(ctx, base, site);
    ctx.r29 = U32(ctx.r3);                                                    // mr r29,r3
    ctx.r31 = ~uint64_t{0};                                                   // li r31,-1 (the record is in r27)
    for (ctx.r30 = 0; U32(ctx.r30) < pc::item::kCount; ctx.r30 = U32(ctx.r30 + 1)) {  // cmpwi cr6,r30,400
        ps::Item(ctx, base, ctx.r30, site + 0x18);
        ctx.r28 = U32(ctx.r3);                                                // mr r28,r3
        ctx.r10 = PPC_LOAD_U16(U32(ctx.r29 + pc::save::kFinishCount));        // lhz r10,2(r29)
        if (U32(ctx.r10) == 0) {                                              // cmplwi cr6,r10,0; bne cr6
            ctx.r11 = PPC_LOAD_U8(U32(ctx.r28 + pc::item::kGroup));           // lbz r11,34(r28)
            ctx.r31 = cs::ClearGroup(ctx.r31, ctx.r11);
        }
        ctx.r29 = U32(ctx.r29 + pc::save::kItemRecordBytes);                  // addi r29,r29,12
    }
    ctx.r30 = ctx.r31;                                                        // mr r30,r31
}

// The body of conditions 9 and 19: the record moved to r27 while the walk
// uses r31, the mask in r30, then `test` with the record back in r31.
template <typename Test>
void OverCompleteGroups(PPCContext& ctx, uint8_t* base, uint32_t self, Test test) {
    guest_frames::Open(ctx, base, kFrame + 16, kSaved + 1);
    ctx.r27 = U32(ctx.r3);                                                    // mr r27,r3
    CompleteGroups(ctx, base, self + 0x18);
    ctx.r31 = ctx.r27;                                                        // mr r31,r27
    ctx.r3 = test(ctx, base);
    guest_frames::Close(ctx, base, kFrame + 16, kSaved + 1);
}

// r3 the tier key pointer, r4 the item kind's pointer, r5 the mode mask's:
// MatchingGroupMask, its mask in r3.
void CallMatchingGroupMask(PPCContext& ctx, uint8_t* base, uint64_t tier, uint64_t mode, uint32_t site) {
    ctx.r3 = U32(tier);                                                       // mr r3,tier
    ctx.r4 = U32(ctx.r31 + cd::kArguments);                                   // addi r4,r31,4
    ctx.r5 = U32(mode);                                                       // addi r5,...
    Call(ctx, base, sub_82140340, site);                                      // bl MatchingGroupMask
}

// Condition 23's test of the item at r28 (its item record at r29, the tier
// key at r27, the record at r31): of class argument 0, of a tier not above
// the key, of an unlock kind other than 1, 3, 4 and 5, and not finished.
bool UnfinishedOfClass(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = cs::SignedByte(base, ctx.r28 + pc::item::kKind);                // lbz r11,36(r28); extsb
    const std::optional<int32_t> item_class = cs::ClassOf(base, ctx.r11);     // lhax r11,r11,r9
    ctx.r10 = cs::Argument(ctx, base, 0);                                     // lwz r10,4(r31)
    if (!item_class || *item_class != S32(ctx.r10)) return false;             // cmpw cr6,r11,r10; bne cr6
    ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r28 + pc::item::kTier)));         // lha r11,42(r28)
    ctx.r10 = SignHalf(PPC_LOAD_U16(U32(ctx.r27)));                           // lha r10,0(r27)
    if (S32(ctx.r11) > S32(ctx.r10)) return false;                            // cmpw cr6,r11,r10; bgt cr6
    ctx.r11 = cs::SignedByte(base, ctx.r28 + pc::item::kUnlockKind);          // lbz r11,35(r28); extsb
    if (S32(ctx.r11) == 1) return false;                                      // cmpwi cr6,r11,1; beq cr6
    if (U32(ctx.r11 - 3) <= 2u) return false;                                 // addi r11,r11,-3; cmplwi cr6,r11,2; ble
    ctx.r10 = PPC_LOAD_U16(U32(ctx.r29 + pc::save::kFinishCount));            // lhz r10,2(r29)
    return U32(ctx.r10) == 0;                                                 // cmplwi cr6,r10,0; beq cr6
}

}  // namespace

// sub_82140868 ProgressConditions::CompleteGroupCountAtLeast(r3 condition
// record): the complete groups among 0 to 47 at least every non-negative
// argument.
PPC_FUNC_IMPL(__imp__sub_82140868) {
    OverCompleteGroups(ctx, base, 0x82140868u, [](PPCContext& c, uint8_t* base) {
        c.r30 = cs::CountComplete(c.r30);
        return cs::AtLeastEvery(c, base, U32(c.r30));
    });
}

// sub_82140AC8 ProgressConditions::GroupsComplete(r3 condition record): 0
// when an argument from 0 to 47 names a group that is not complete, else 1;
// other arguments are passed over.
PPC_FUNC_IMPL(__imp__sub_82140AC8) {
    OverCompleteGroups(ctx, base, 0x82140AC8u, [](PPCContext& c, uint8_t* base) -> uint32_t {
        for (uint32_t k = 0; k < cd::kArgumentCount; ++k) {
            c.r11 = cs::Argument(c, base, k);                                 // lwz r11,4(r10)
            if (U32(c.r11) >= cg::kCounted) continue;                         // cmplwi cr6,r11,47; bgt cr6
            if (!cs::GroupComplete(c.r30, c.r11)) return 0;                   // srd r9,r30,r11; clrldi.; beq
        }
        return 1;
    });
}

// sub_82140340 ProgressConditions::MatchingGroupMask(r3 tier key pointer,
// r4 item kind pointer, r5 mode mask pointer): all 64 bits set, the group's
// bit cleared for each item that is not of the tier (16-bit equality), not
// of the kind's class, shares no bit with the mode mask or is not finished;
// the whole 64-bit mask in r3.
PPC_FUNC_IMPL(__imp__sub_82140340) {
    constexpr uint32_t kSelf = pc::fn::kMatchingGroupMask;
    guest_frames::Open(ctx, base, kMaskFrame, kMaskSaved);
    ctx.r27 = U32(ctx.r3);                                                    // mr r27,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r4));                                      // lwz r11,0(r4)
    const std::optional<int32_t> kind_class = cs::ClassOf(base, ctx.r11);     // lhax r26,r11,r10
    ctx.r26 = kind_class ? SignWord(U32(*kind_class)) : 0;
    ctx.r25 = PPC_LOAD_U32(U32(ctx.r5));                                      // lwz r25,0(r5)
    ps::ItemRecords(ctx, base, kSelf + 0x34);
    ctx.r29 = U32(ctx.r3);                                                    // mr r29,r3
    ctx.r31 = ~uint64_t{0};                                                   // li r31,-1
    for (ctx.r30 = 0; U32(ctx.r30) < pc::item::kCount; ctx.r30 = U32(ctx.r30 + 1)) {  // cmpwi cr6,r30,400
        ps::Item(ctx, base, ctx.r30, kSelf + 0x4C);
        ctx.r28 = U32(ctx.r3);                                                // mr r28,r3
        ctx.r11 = PPC_LOAD_U16(U32(ctx.r28 + pc::item::kTier));               // lhz r11,42(r28)
        ctx.r10 = PPC_LOAD_U16(U32(ctx.r27));                                 // lhz r10,0(r27)
        bool matches = U32(ctx.r11) == U32(ctx.r10);                          // cmplw cr6,r11,r10; bne cr6
        if (matches) {
            ctx.r11 = cs::SignedByte(base, ctx.r28 + pc::item::kKind);        // lbz r11,36(r28); extsb
            const std::optional<int32_t> item_class = cs::ClassOf(base, ctx.r11);
            matches = kind_class && item_class && *item_class == S32(ctx.r26);  // lhax r11; cmpw cr6,r11,r26
        }
        if (matches) {
            ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r28 + cg::kModeMask)));   // lha r11,40(r28)
            matches = (U32(ctx.r11) & U32(ctx.r25)) != 0;                     // and. r11,r11,r25; beq
        }
        if (matches) {
            ctx.r10 = PPC_LOAD_U16(U32(ctx.r29 + pc::save::kFinishCount));    // lhz r10,2(r29)
            matches = U32(ctx.r10) != 0;                                      // cmplwi cr6,r10,0; beq cr6
        }
        if (!matches) {
            ctx.r11 = PPC_LOAD_U8(U32(ctx.r28 + pc::item::kGroup));           // lbz r11,34(r28)
            ctx.r31 = cs::ClearGroup(ctx.r31, ctx.r11);
        }
        ctx.r29 = U32(ctx.r29 + pc::save::kItemRecordBytes);                  // addi r29,r29,12
    }
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::Close(ctx, base, kMaskFrame, kMaskSaved);
}

// sub_82140C70 ProgressConditions::MatchingGroupsAtLeast(r3 condition
// record, r4 tier key pointer): 1 when argument 0 or 1 is negative or
// argument 2 is not positive; else the complete groups among 0 to 47 of
// MatchingGroupMask(tier key, item kind argument 0, mode mask argument 1)
// at least argument 2.
PPC_FUNC_IMPL(__imp__sub_82140C70) {
    cs::Evaluator(ctx, base, kFrame, kSaved, [](PPCContext& c, uint8_t* base) -> uint32_t {
        if (S32(cs::Argument(c, base, 0)) < 0) return 1;                      // lwz r11,4(r31); cmpwi; blt
        if (S32(cs::Argument(c, base, 1)) < 0) return 1;                      // lwz r11,8(r31); cmpwi; blt
        if (S32(cs::Argument(c, base, 2)) <= 0) return 1;                     // lwz r11,12(r31); cmpwi; ble
        CallMatchingGroupMask(c, base, c.r4, c.r31 + cd::kArguments + 4, 0x82140C70u + 0x44);
        c.r30 = cs::CountComplete(c.r3);
        return S32(c.r30) >= S32(cs::Argument(c, base, 2)) ? 1 : 0;           // cmpw cr6,r30,r11; blt cr6
    });
}

// sub_82140D18 ProgressConditions::MatchingGroupsAtLeastAnyFlag(r3 condition
// record, r4 tier key pointer): 1 when argument 0 or 1 is negative; else the
// complete groups among 0 to 47 of MatchingGroupMask(tier key, item kind
// argument 0, a frame word holding mode mask 7) at least argument 1.
PPC_FUNC_IMPL(__imp__sub_82140D18) {
    cs::Evaluator(ctx, base, kFrame, kSaved, [](PPCContext& c, uint8_t* base) -> uint32_t {
        if (S32(cs::Argument(c, base, 0)) < 0) return 1;                      // lwz r11,4(r31); cmpwi; blt
        if (S32(cs::Argument(c, base, 1)) < 0) return 1;                      // lwz r11,8(r31); cmpwi; blt
        c.r11 = cg::kAnyMode;                                                 // li r11,7
        PPC_STORE_U32(U32(c.r1 + kModeSlot), U32(c.r11));                     // stw r11,80(r1)
        CallMatchingGroupMask(c, base, c.r4, c.r1 + kModeSlot, 0x82140D18u + 0x40);
        c.r30 = cs::CountComplete(c.r3);
        return S32(c.r30) >= S32(cs::Argument(c, base, 1)) ? 1 : 0;           // cmpw cr6,r30,r11; blt cr6
    });
}

// sub_821400C8 ProgressConditions::ClassItemsFinished(r3 condition record,
// r4 tier key pointer): 1 when argument 0 is negative; else 0 when an item
// of class argument 0, of a tier not above the tier key (signed 16-bit) and
// an unlock kind other than 1, 3, 4 and 5 is not finished, else 1.
PPC_FUNC_IMPL(__imp__sub_821400C8) {
    constexpr uint32_t kSelf = 0x821400C8u;
    guest_frames::Open(ctx, base, kFrame + 16, kSaved + 1);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r27 = U32(ctx.r4);                                                    // mr r27,r4
    ctx.r3 = 1;                                                               // li r3,1
    if (S32(cs::Argument(ctx, base, 0)) >= 0) {                               // lwz r11,4(r31); cmpwi; blt
        ps::ItemRecords(ctx, base, kSelf + 0x30);
        ctx.r29 = U32(ctx.r3);                                                // mr r29,r3
        bool unfinished = false;
        for (ctx.r30 = 0; !unfinished && U32(ctx.r30) < pc::item::kCount; ctx.r30 = U32(ctx.r30 + 1)) {
            ps::Item(ctx, base, ctx.r30, kSelf + 0x48);
            ctx.r28 = U32(ctx.r3);                                            // mr r28,r3
            unfinished = UnfinishedOfClass(ctx, base);
            ctx.r29 = U32(ctx.r29 + pc::save::kItemRecordBytes);              // addi r29,r29,12
        }
        ctx.r3 = unfinished ? 0 : 1;                                          // li r3,0 / li r3,1
    }
    guest_frames::Close(ctx, base, kFrame + 16, kSaved + 1);
}
