// Translated functions: the progress conditions object's list and record
// operations. ScanSaveRecords reports the first active challenger whose item
// record's counters sum to 0 or less; IsItemDone is an item's finished test
// over its linked items; PromoteActiveRecords and PromoteUnlocked move locked
// entries into the available part of a list (the two parts are one block, so
// a move only shifts the boundary); SortAvailable puts the unfinished entries
// first in their order; Refresh activates the records whose items became
// available and re-checks lists 0-3.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/log.h"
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

// ScanSaveRecords: r26 the item records, r27 the record count, r28 the
// record array, r29 the answer, r30 the record index, r31 the object.
inline constexpr uint32_t kScanFrame = 128, kScanSaved = 6;
// IsItemDone: r28 the linked position, r29 the item, r30 the id pointer, r31
// the item records.
inline constexpr uint32_t kDoneFrame = 112, kDoneSaved = 4;
// SortAvailable: r24 the first item, r25 and r26 the positions, r27 the
// unfinished count, r28 the item records, r29 the entries, r30 the available
// count, r31 the list.
inline constexpr uint32_t kSortFrame = 144, kSortSaved = 8;
// PromoteUnlocked: r24 the locked position, r25 the pushed-back count, r26
// the moved count, r27 the entries, r28 the locked part, r29 the locked
// count, r30 the available count, r31 the list.
inline constexpr uint32_t kPromoteFrame = 144, kPromoteSaved = 8;
// Refresh: r27 the item, r28 the index, r29 the record count, r30 the record
// array, r31 the object.
inline constexpr uint32_t kRefreshFrame = 128, kRefreshSaved = 6;

inline constexpr uint32_t kAvailableLimit = 6;

// The ids whose finished test runs on this thread, the outermost first.
thread_local ps::ChainPath chain_path;

// The entry at r29 + 4 x position unfinished (IsItemDone answers 0); r3.
bool Unfinished(PPCContext& ctx, uint8_t* base, uint64_t position, uint32_t site) {
    ctx.r4 = U32(ctx.r29 + Rlwinm(position, 2, 0, 29));                       // slwi r4,pos,2; add r4,r4,r29
    ctx.r3 = U32(ctx.r28);                                                    // mr r3,r28
    Call(ctx, base, sub_82143528, site);                                      // bl IsItemDone
    return U32(ctx.r3) == 0;                                                  // cmpwi cr6,r3,0; bne cr6
}

// The selection order: the entry at r26 stays before the one at r25 unless
// the later one's item has a higher unlock kind, or at equal kinds a lower
// order key, or at equal keys a lower or equal id.
bool LaterComesFirst(PPCContext& ctx, uint8_t* base) {
    constexpr uint32_t kSelf = pc::fn::kSortAvailable;
    ctx.r11 = U32(ctx.r29 + Rlwinm(ctx.r26, 2, 0, 29));                       // slwi r11,r26,2; add r11,r11,r29
    ps::Item(ctx, base, PPC_LOAD_U16(U32(ctx.r11 + pc::entry::kItem)), kSelf + 0x104);  // lhz r3,0(r11); bl
    ctx.r24 = U32(ctx.r3);                                                    // mr r24,r3
    ctx.r11 = U32(ctx.r29 + Rlwinm(ctx.r25, 2, 0, 29));                       // slwi r11,r25,2; add r11,r11,r29
    ps::Item(ctx, base, PPC_LOAD_U16(U32(ctx.r11 + pc::entry::kItem)), kSelf + 0x118);  // lhz r3,0(r11); bl
    ctx.r11 = static_cast<int8_t>(PPC_LOAD_U8(U32(ctx.r3 + pc::item::kUnlockKind)));    // lbz r11,35(r3); extsb
    ctx.r10 = static_cast<int8_t>(PPC_LOAD_U8(U32(ctx.r24 + pc::item::kUnlockKind)));   // lbz r10,35(r24); extsb
    if (S32(ctx.r11) != S32(ctx.r10)) return S32(ctx.r11) > S32(ctx.r10);   // cmpw cr6,r11,r10; bgt/blt cr6
    ctx.r11 = static_cast<int8_t>(PPC_LOAD_U8(U32(ctx.r3 + pc::item::kOrderKey)));      // lbz r11,37(r3); extsb
    ctx.r10 = static_cast<int8_t>(PPC_LOAD_U8(U32(ctx.r24 + pc::item::kOrderKey)));     // lbz r10,37(r24); extsb
    if (S32(ctx.r11) != S32(ctx.r10)) return S32(ctx.r11) < S32(ctx.r10);   // cmpw cr6,r11,r10; blt/bgt cr6
    ctx.r11 = PPC_LOAD_U16(U32(ctx.r29 + Rlwinm(ctx.r25, 2, 0, 29)));        // lhzx r11,r29,r9
    ctx.r10 = PPC_LOAD_U16(U32(ctx.r29 + Rlwinm(ctx.r26, 2, 0, 29)));        // lhzx r10,r29,r8
    return U32(ctx.r11) <= U32(ctx.r10);                                      // cmplw cr6,r11,r10; ble cr6
}

// The active test of the locked entry at r7 + 4 x position: its record
// (by its index, below the count in r6, of the array in r4) has a state.
bool Active(PPCContext& ctx, uint8_t* base, uint64_t position) {
    ctx.r11 = U32(ctx.r7 + Rlwinm(position, 2, 0, 29));                       // slwi r11,pos,2; add r11,r11,r7
    ctx.r11 = PPC_LOAD_U16(U32(ctx.r11 + pc::entry::kRecord));                // lhz r11,2(r11)
    ctx.r11 = ps::RecordIndexed(ctx.r4, ctx.r6, ctx.r11);
    if (U32(ctx.r11) == 0) return false;
    return PPC_LOAD_U32(U32(ctx.r11 + pc::record::kState)) != 0;              // lwz r11,8(r11); cmplwi
}

}  // namespace

// sub_821430A0 ProgressConditions::ScanSaveRecords(r3 object): the item id
// of the first active record whose item is a challenger (+91 is 1) and whose
// item record's counters (u16 +0, i16 +4, i16 +2, summed as a 16-bit value)
// are 0 or less; -1 when there is none.
PPC_FUNC_IMPL(__imp__sub_821430A0) {
    constexpr uint32_t kSelf = pc::fn::kScanSaveRecords;
    guest_frames::Open(ctx, base, kScanFrame, kScanSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ps::Records(ctx, base, ctx.r31);
    ctx.r28 = U32(ctx.r11);                                                   // mr r28,r11
    ctx.r27 = U32(ctx.r10);                                                   // mr r27,r10
    ps::ItemRecords(ctx, base, kSelf + 0x34);
    ctx.r26 = U32(ctx.r3);                                                    // mr r26,r3
    ctx.r29 = pc::kNoItem;                                                    // li r29,-1
    for (ctx.r30 = 0; S32(ctx.r30) < S32(ctx.r27); ctx.r30 = U32(ctx.r30 + 1)) {  // cmpw cr6,r30,r27; bge cr6
        ctx.r11 = U32(ctx.r28 + Mulli(ctx.r30, pc::record::kSize));           // mulli r11,r30,12; add r11,r11,r28
        if (PPC_LOAD_U32(U32(ctx.r11 + pc::record::kState)) == 0) continue;   // lwz r10,8(r11); cmplwi; beq
        ps::Item(ctx, base, PPC_LOAD_U32(U32(ctx.r11 + pc::record::kItem)), kSelf + 0x70);  // lwz r3,0(r11); bl
        if (PPC_LOAD_U8(U32(ctx.r3 + pc::item::kChallenger)) != 1) continue;  // lbz r10,91(r3); cmplwi; bne
        ctx.r9 = SignHalf(PPC_LOAD_U16(U32(ctx.r3 + pc::item::kId)));         // lha r9,0(r3)
        ctx.r8 = ps::ItemRecordOf(ctx.r26, ctx.r9);
        ctx.r7 = PPC_LOAD_U16(U32(ctx.r8 + pc::save::kFirstCounter));         // lhz r7,0(r8)
        ctx.r6 = SignHalf(PPC_LOAD_U16(U32(ctx.r8 + pc::save::kThirdCounter)));  // lha r6,4(r8)
        ctx.r5 = SignHalf(PPC_LOAD_U16(U32(ctx.r8 + pc::save::kFinishCount)));   // lha r5,2(r8)
        ctx.r7 = U32(ctx.r7 + ctx.r6);                                        // add r7,r7,r6
        ctx.r7 = SignHalf(U32(ctx.r7 + ctx.r5));                              // add r7,r7,r5; extsh r7,r7
        if (S32(ctx.r7) <= 0) {                                               // cmpwi cr6,r7,0; bgt cr6
            ctx.r29 = U32(ctx.r9);                                            // mr r29,r9
            break;
        }
    }
    ctx.r3 = SignWord(ctx.r29);                                               // extsw r3,r29
    guest_frames::Close(ctx, base, kScanFrame, kScanSaved);
}

// sub_82143528 ProgressConditions::IsItemDone(r3 item records, r4 pointer to
// an item id, only its first i16 read): 0 when the item's finish count is 0,
// or a linked id's (+92 to +98, negative ids skipped) is, or, with link kind
// 3, a linked item's own finished test fails; else 1.
PPC_FUNC_IMPL(__imp__sub_82143528) {
    constexpr uint32_t kSelf = pc::fn::kIsItemDone;
    const ps::ChainLevel level(chain_path, static_cast<int16_t>(PPC_LOAD_U16(U32(ctx.r4))));
    guest_frames::Open(ctx, base, kDoneFrame, kDoneSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r30)));                           // lha r11,0(r30)
    ctx.r10 = ps::ItemRecordOf(ctx.r31, ctx.r11);
    ctx.r3 = 0;                                                               // li r3,0
    if (PPC_LOAD_U16(U32(ctx.r10 + pc::save::kFinishCount)) != 0) {           // lhz r10,2(r10); cmplwi; beq
        ps::Item(ctx, base, ctx.r11, kSelf + 0x40);
        ctx.r29 = U32(ctx.r3);                                                // mr r29,r3
        ctx.r3 = 1;                                                           // li r3,1
        for (ctx.r28 = 0; U32(ctx.r28) < pc::item::kLinkedCount; ctx.r28 = U32(ctx.r28 + 1)) {  // cmplwi cr6,r28,4
            ctx.r4 = U32(ctx.r29 + pc::item::kLinked + Rlwinm(ctx.r28, 1, 0, 30));  // slwi r4,r28,1; addi r4,r4,92
            ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r4)));                    // lha r11,0(r4)
            if (S32(ctx.r11) < 0) continue;                                   // cmpwi cr6,r11,0; blt cr6
            ctx.r10 = ps::ItemRecordOf(ctx.r31, ctx.r11);
            if (PPC_LOAD_U16(U32(ctx.r10 + pc::save::kFinishCount)) == 0) {   // lhz r10,2(r10); cmplwi; bne
                ctx.r3 = 0;                                                   // li r3,0
                break;
            }
            if (PPC_LOAD_U16(U32(ctx.r29 + pc::item::kLinkKind)) != pc::item::kChain) continue;  // lhz r10,88(r29)
            // qel-fix: an item whose test is running is not followed again
            // (its finish count was just seen).
            const int32_t item = static_cast<int16_t>(PPC_LOAD_U16(U32(ctx.r29 + pc::item::kId)));
            if (ps::ComesBack(chain_path, item, S32(ctx.r11))) continue;
            ctx.r3 = U32(ctx.r31);                                            // mr r3,r31
            Call(ctx, base, sub_82143528, kSelf + 0x9C);                      // bl IsItemDone
            if (U32(ctx.r3) == 0) break;                                      // cmpwi cr6,r3,0; beq cr6
            ctx.r3 = 1;                                                       // li r3,1
        }
    }
    guest_frames::Close(ctx, base, kDoneFrame, kDoneSaved);
}

// sub_82143C70 ProgressConditions::PromoteActiveRecords(r3 list, r4 record
// array): the locked entries whose records are active move to the front of
// the locked part (each pending entry swapped with the first later active
// one) and join the available part.
PPC_FUNC_IMPL(__imp__sub_82143C70) {
    ps::ListCounts(ctx, base, ctx.r3);
    ctx.r11 = Lis(pc::kInstance);                                             // lis r11,-32148
    ctx.r5 = PPC_LOAD_U32(Join(ctx.r11, Low(pc::kInstance)));                 // lwz r5,24696(r11)
    ctx.r6 = SignHalf(PPC_LOAD_U16(U32(ctx.r5 + pc::object::kRecordCount)));  // lha r6,20(r5)
    ctx.r7 = PPC_LOAD_U32(U32(ctx.r3 + pc::list::kLockedPart));               // lwz r7,8(r3)
    ctx.r10 = 0;                                                              // li r10,0
    for (ctx.r5 = 0; S32(ctx.r5) < S32(ctx.r8); ctx.r5 = U32(ctx.r5 + 1)) {   // cmpw cr6,r5,r8; bge cr6
        if (Active(ctx, base, ctx.r5)) {
            ctx.r10 = U32(ctx.r10 + 1);                                       // addi r10,r10,1
            continue;
        }
        for (ctx.r9 = U32(ctx.r5 + 1); S32(ctx.r9) < S32(ctx.r8); ctx.r9 = U32(ctx.r9 + 1)) {  // cmpw cr6,r9,r8
            if (!Active(ctx, base, ctx.r9)) continue;
            ps::SwapEntries(ctx, base, U32(ctx.r7 + Rlwinm(ctx.r5, 2, 0, 29)), U32(ctx.r7 + Rlwinm(ctx.r9, 2, 0, 29)));
            ctx.r10 = U32(ctx.r10 + 1);                                       // addi r10,r10,1
            break;
        }
    }
    if (U32(ctx.r10) == 0) return;                                            // cmpwi cr6,r10,0; beqlr cr6
    ctx.r11 = PPC_LOAD_U16(U32(ctx.r3 + pc::list::kAvailable));               // lhz r11,0(r3)
    PPC_STORE_U16(U32(ctx.r3 + pc::list::kAvailable), static_cast<uint16_t>(ctx.r11 + ctx.r10));  // add; sth
    ctx.r11 = PPC_LOAD_U16(U32(ctx.r3 + pc::list::kLocked));                  // lhz r11,2(r3)
    PPC_STORE_U16(U32(ctx.r3 + pc::list::kLocked), static_cast<uint16_t>(ctx.r11 - ctx.r10));     // subf; sth
    ctx.r11 = U32(ctx.r7 + Rlwinm(ctx.r10, 2, 0, 29));                        // slwi r11,r10,2; add r11,r11,r7
    PPC_STORE_U32(U32(ctx.r3 + pc::list::kLockedPart), ctx.r11);              // stw r11,8(r3)
}

// sub_82143DC8 ProgressConditions::SortAvailable(r3 list): the unfinished
// available entries first (each finished one swapped with the first later
// unfinished one), then those sorted by the selection order; the finished
// entries behind them keep their order.
PPC_FUNC_IMPL(__imp__sub_82143DC8) {
    constexpr uint32_t kSelf = pc::fn::kSortAvailable;
    guest_frames::Open(ctx, base, kSortFrame, kSortSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ps::ListCounts(ctx, base, ctx.r31);
    ctx.r30 = U32(ctx.r9);                                                    // mr r30,r9
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31 + pc::list::kEntries));                // lwz r29,4(r31)
    ps::ItemRecords(ctx, base, kSelf + 0x3C);
    ctx.r28 = U32(ctx.r3);                                                    // mr r28,r3
    ctx.r27 = 0;                                                              // li r27,0
    for (ctx.r26 = 0; S32(ctx.r26) < S32(ctx.r30); ctx.r26 = U32(ctx.r26 + 1)) {  // cmpw cr6,r26,r30; bge cr6
        if (Unfinished(ctx, base, ctx.r26, kSelf + 0x68)) {
            ctx.r27 = U32(ctx.r27 + 1);                                       // addi r27,r27,1
            continue;
        }
        for (ctx.r25 = U32(ctx.r26 + 1); S32(ctx.r25) < S32(ctx.r30); ctx.r25 = U32(ctx.r25 + 1)) {
            if (!Unfinished(ctx, base, ctx.r25, kSelf + 0x94)) continue;
            ps::SwapEntries(ctx, base, U32(ctx.r29 + Rlwinm(ctx.r26, 2, 0, 29)),
                            U32(ctx.r29 + Rlwinm(ctx.r25, 2, 0, 29)));
            ctx.r27 = U32(ctx.r27 + 1);                                       // addi r27,r27,1
            break;
        }
    }
    for (ctx.r26 = 0; S32(ctx.r26) < S32(ctx.r27); ctx.r26 = U32(ctx.r26 + 1)) {  // cmpw cr6,r26,r27; bge cr6
        for (ctx.r25 = U32(ctx.r26 + 1); S32(ctx.r25) < S32(ctx.r27); ctx.r25 = U32(ctx.r25 + 1)) {
            if (!LaterComesFirst(ctx, base)) continue;
            ps::SwapEntries(ctx, base, U32(ctx.r29 + Rlwinm(ctx.r26, 2, 0, 29)),
                            U32(ctx.r29 + Rlwinm(ctx.r25, 2, 0, 29)));
        }
    }
    guest_frames::Close(ctx, base, kSortFrame, kSortSaved);
}

// sub_82143F90 ProgressConditions::PromoteUnlocked(r3 list): each locked
// entry whose item is listed locked (+46 is 1) and now available joins the
// available part while it holds fewer than 6 entries (the locked entries
// before it shift up by one, keeping their order); past that it swaps with
// the available entries from the last one back, each pushed-back entry
// marked with record index 0xFFFF, and the available part is sorted again.
PPC_FUNC_IMPL(__imp__sub_82143F90) {
    constexpr uint32_t kSelf = pc::fn::kPromoteUnlocked;
    guest_frames::Open(ctx, base, kPromoteFrame, kPromoteSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ps::ListCounts(ctx, base, ctx.r31);
    ctx.r30 = U32(ctx.r9);                                                    // mr r30,r9
    ctx.r29 = U32(ctx.r8);                                                    // mr r29,r8
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r31 + pc::list::kLockedPart));             // lwz r28,8(r31)
    ctx.r27 = PPC_LOAD_U32(U32(ctx.r31 + pc::list::kEntries));                // lwz r27,4(r31)
    ctx.r26 = 0;                                                              // li r26,0
    ctx.r25 = 0;                                                              // li r25,0
    for (ctx.r24 = 0; S32(ctx.r24) < S32(ctx.r29); ctx.r24 = U32(ctx.r24 + 1)) {  // cmpw cr6,r24,r29; bge cr6
        ctx.r11 = U32(ctx.r28 + Rlwinm(ctx.r24, 2, 0, 29));                   // slwi r11,r24,2; add r11,r11,r28
        ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r11 + pc::entry::kItem)));    // lha r11,0(r11)
        if (S32(ctx.r11) < 0) continue;                                       // cmpwi cr6,r11,0; blt cr6
        ps::Item(ctx, base, ctx.r11, kSelf + 0x64);
        if (PPC_LOAD_U8(U32(ctx.r3 + pc::item::kVisibility)) != pc::item::kListedLocked) continue;  // lbz r11,46(r3)
        Call(ctx, base, sub_82142EC0, kSelf + 0x78);                          // bl ItemState
        if (U32(ctx.r3) != pc::kAvailable) continue;                          // cmpwi cr6,r3,1; bne cr6
        ctx.r11 = U32(ctx.r28 + Rlwinm(ctx.r24, 2, 0, 29));                   // the entry
        if (S32(ctx.r30) < static_cast<int32_t>(kAvailableLimit)) {           // cmpwi cr6,r30,6; bge cr6
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r11));                             // lwz r10,0(r11)
            for (ctx.r9 = U32(ctx.r24); S32(ctx.r9) > S32(ctx.r26); ctx.r9 = U32(ctx.r9 - 1)) {  // cmpw cr6,r9,r26
                ctx.r8 = U32(ctx.r28 + Rlwinm(ctx.r9, 2, 0, 29));             // slwi r8,r9,2; add r8,r8,r28
                PPC_STORE_U32(U32(ctx.r8), PPC_LOAD_U32(U32(ctx.r8 - 4)));    // lwz r7,-4(r8); stw r7,0(r8)
            }
            PPC_STORE_U32(U32(ctx.r28 + Rlwinm(ctx.r26, 2, 0, 29)), ctx.r10); // stwx r10,r28,r8
            ctx.r30 = U32(ctx.r30 + 1);                                       // addi r30,r30,1
            ctx.r26 = U32(ctx.r26 + 1);                                       // addi r26,r26,1
        } else if (S32(ctx.r25) < S32(ctx.r30)) {                             // cmpw cr6,r25,r30; bge cr6
            ctx.r25 = U32(ctx.r25 + 1);                                       // addi r25,r25,1
            ctx.r10 = U32(ctx.r30 - ctx.r25);                                 // subf r10,r25,r30
            ps::SwapEntries(ctx, base, ctx.r11, U32(ctx.r27 + Rlwinm(ctx.r10, 2, 0, 29)));
            PPC_STORE_U16(U32(ctx.r11 + pc::entry::kRecord), pc::entry::kPushedBack);  // li r10,-1; sth r10,2(r11)
        }
    }
    if (U32(ctx.r26) != 0) {                                                  // cmpwi cr6,r26,0; beq cr6
        PPC_STORE_U16(U32(ctx.r31 + pc::list::kAvailable), static_cast<uint16_t>(ctx.r30));  // sth r30,0(r31)
        PPC_STORE_U16(U32(ctx.r31 + pc::list::kLocked), static_cast<uint16_t>(ctx.r29 - ctx.r26));  // subf; sth
        ctx.r11 = U32(ctx.r28 + Rlwinm(ctx.r26, 2, 0, 29));                   // slwi r11,r26,2; add r11,r11,r28
        PPC_STORE_U32(U32(ctx.r31 + pc::list::kLockedPart), ctx.r11);         // stw r11,8(r31)
    }
    if (U32(ctx.r25) != 0) {                                                  // cmpwi cr6,r25,0; beq cr6
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, sub_82143DC8, kSelf + 0x160);                         // bl SortAvailable
    }
    guest_frames::Close(ctx, base, kPromoteFrame, kPromoteSaved);
}

// sub_82144300 ProgressConditions::Refresh(r3 object): each pending record
// whose item is listed locked and now available becomes active; lists 0-3
// then move their active records into the available part and sort it; the
// answer is ScanSaveRecords.
PPC_FUNC_IMPL(__imp__sub_82144300) {
    constexpr uint32_t kSelf = pc::fn::kRefresh;
    guest_frames::Open(ctx, base, kRefreshFrame, kRefreshSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ps::Records(ctx, base, ctx.r31);
    ctx.r30 = U32(ctx.r11);                                                   // mr r30,r11
    ctx.r29 = U32(ctx.r10);                                                   // mr r29,r10
    for (ctx.r28 = 0; S32(ctx.r28) < S32(ctx.r29); ctx.r28 = U32(ctx.r28 + 1)) {  // cmpw cr6,r28,r29; bge cr6
        ctx.r11 = U32(ctx.r30 + Mulli(ctx.r28, pc::record::kSize));           // mulli r11,r28,12; add r11,r11,r30
        if (!ps::WaitingAndAvailable(ctx, base, ctx.r27, kSelf + 0x40,
                                     [](PPCContext&, uint8_t*, uint64_t) { return true; }))
            continue;
        ctx.r11 = U32(ctx.r30 + Mulli(ctx.r28, pc::record::kSize));           // mulli r11,r28,12; add r11,r11,r30
        PPC_STORE_U32(U32(ctx.r11 + pc::record::kState), 1);                  // li r10,1; stw r10,8(r11)
    }
    for (ctx.r28 = 0; U32(ctx.r28) < pc::object::kRecordListCount; ctx.r28 = U32(ctx.r28 + 1)) {  // cmplwi r28,4
        ctx.r3 = U32(ctx.r31 + pc::object::kLists + Mulli(ctx.r28, pc::list::kSize));  // mulli; addi r3,r3,36
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r31 + pc::object::kRecords));           // lwz r4,156(r31)
        Call(ctx, base, sub_82143C70, kSelf + 0x98);                          // bl PromoteActiveRecords
        ctx.r3 = U32(ctx.r31 + pc::object::kLists + Mulli(ctx.r28, pc::list::kSize));
        Call(ctx, base, sub_82143DC8, kSelf + 0xA8);                          // bl SortAvailable
    }
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, sub_821430A0, kSelf + 0xBC);                              // bl ScanSaveRecords
    guest_frames::Close(ctx, base, kRefreshFrame, kRefreshSaved);
}
