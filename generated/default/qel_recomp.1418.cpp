// Translated functions: the candidate blocks of the progress conditions'
// load. AddCandidate sorts one item into its kind's block: available and
// unfinished, available and finished, or shown locked with its linked items
// (AddLinked, and AddLinkedChain for a chain); SelectCandidates keeps at
// most the limit of the available ones (the unfinished first in the
// selection order, the finished drawn at random) and adds their linked
// items to the locked part; FillListWithRecords and FillList copy a block
// into its list, the first with a record per entry (CopyIdsWithRecords).
#include <cstdint>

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
namespace cb = progress_conditions::candidates;

namespace {

// AddCandidate: r29 the item records, r30 the item, r31 the block.
inline constexpr uint32_t kAddFrame = 112, kAddSaved = 3;
// AddLinked and AddLinkedChain: r29 the linked position, r30 the item, r31
// the block.
inline constexpr uint32_t kLinkedFrame = 112, kLinkedSaved = 3;
// SelectCandidates: r25 the first item, r26 and r27 the positions, r28 the
// sub-list 0 count, r29 the kept count, r30 the limit pointer, r31 the block.
inline constexpr uint32_t kSelectFrame = 144, kSelectSaved = 7;
// FillListWithRecords and FillList: r28 the counter pointer, r29 the record
// array, r30 the list, r31 the block; the state word at +80.
inline constexpr uint32_t kFillFrame = 128, kFillSaved = 4;
inline constexpr uint32_t kStateSlot = 80;

// The ids whose chain is followed on this thread, the outermost first.
thread_local ps::ChainPath chain_path;

// sth id,2(sub+2 x count); addi count,count,1; sth count,0(sub).
// qel-fix: a sub-list holds 100 ids; the title appended past them into the
// next sub-list or block. An id past the hundredth is dropped with a line.
void Append(PPCContext& ctx, uint8_t* base, uint64_t sub_list, uint64_t id) {
    ctx.r11 = SignHalf(PPC_LOAD_U16(U32(sub_list)));                         // lha r11,0(sub)
    if (S32(ctx.r11) < 0 || U32(ctx.r11) >= cb::kIdLimit) {
        base::Log(base::LogLevel::kWarning,
                  "ProgressConditions: a candidate list is full ({} ids); item {} is not added", cb::kIdLimit,
                  static_cast<int16_t>(id));
        return;
    }
    ctx.r10 = U32(sub_list + 2 + Rlwinm(ctx.r11, 1, 0, 30));                  // slwi r10,r11,1; add r10,r10,sub
    PPC_STORE_U16(U32(ctx.r10), static_cast<uint16_t>(id));                    // sth id,2(r10)
    ctx.r11 = U32(ctx.r11 + 1);                                               // addi r11,r11,1
    PPC_STORE_U16(U32(sub_list), static_cast<uint16_t>(ctx.r11));              // sth r11,0(sub)
}

// The id at position `position` of the sub-list at `sub_list`.
uint32_t IdAt(uint64_t sub_list, uint64_t position) { return U32(sub_list + 2 + Rlwinm(position, 1, 0, 30)); }

// The three linked ids of the item at r30, each appended to sub-list 2 of
// the block at r31 and, with `chain`, followed as a chain.
template <typename Follow>
void LinkedIds(PPCContext& ctx, uint8_t* base, Follow follow) {
    for (ctx.r29 = 0; U32(ctx.r29) < pc::item::kLinkedCount - 1; ctx.r29 = U32(ctx.r29 + 1)) {  // cmplwi r29,3
        ctx.r11 = U32(ctx.r30 + pc::item::kLinked + Rlwinm(ctx.r29, 1, 0, 30));  // slwi; addi r11,r11,92
        ctx.r4 = SignHalf(PPC_LOAD_U16(U32(ctx.r11)));                        // lha r4,0(r11)
        if (S32(ctx.r4) < 0) continue;                                        // cmpwi cr6,r4,0; blt cr6
        Append(ctx, base, ctx.r31 + cb::kLocked, ctx.r4);
        follow(ctx, base, U32(ctx.r30 + pc::item::kLinked + Rlwinm(ctx.r29, 1, 0, 30)));
    }
}

// The selection order over ids: the id at r27 of sub-list 0 comes before the
// one at r26 when its item has a higher unlock kind, or at equal kinds a
// lower order key, or at equal keys a lower or equal id.
bool LaterComesFirst(PPCContext& ctx, uint8_t* base) {
    constexpr uint32_t kSelf = pc::fn::kSelectCandidates;
    ps::Item(ctx, base, PPC_LOAD_U16(IdAt(ctx.r31, ctx.r26)), kSelf + 0x88);  // lha r3,2(r11); bl
    ctx.r25 = U32(ctx.r3);                                                    // mr r25,r3
    ps::Item(ctx, base, PPC_LOAD_U16(IdAt(ctx.r31, ctx.r27)), kSelf + 0x9C);  // lha r3,2(r11); bl
    ctx.r11 = static_cast<int8_t>(PPC_LOAD_U8(U32(ctx.r3 + pc::item::kUnlockKind)));   // lbz r11,35(r3); extsb
    ctx.r10 = static_cast<int8_t>(PPC_LOAD_U8(U32(ctx.r25 + pc::item::kUnlockKind)));  // lbz r10,35(r25); extsb
    if (S32(ctx.r11) != S32(ctx.r10)) return S32(ctx.r11) > S32(ctx.r10);   // cmpw cr6,r11,r10; bgt/blt
    ctx.r11 = static_cast<int8_t>(PPC_LOAD_U8(U32(ctx.r3 + pc::item::kOrderKey)));     // lbz r11,37(r3); extsb
    ctx.r10 = static_cast<int8_t>(PPC_LOAD_U8(U32(ctx.r25 + pc::item::kOrderKey)));    // lbz r10,37(r25); extsb
    if (S32(ctx.r11) != S32(ctx.r10)) return S32(ctx.r11) < S32(ctx.r10);   // cmpw cr6,r11,r10; blt/bgt
    ctx.r11 = SignHalf(PPC_LOAD_U16(IdAt(ctx.r31, ctx.r27)));                 // lha r11,2(r9)
    ctx.r10 = SignHalf(PPC_LOAD_U16(IdAt(ctx.r31, ctx.r26)));                 // lha r10,2(r8)
    return S32(ctx.r11) <= S32(ctx.r10);                                      // cmpw cr6,r11,r10; ble cr6
}

// lhz r10,0(a); lhz r9,0(b); sth r9,0(a); sth r10,0(b).
void SwapIds(PPCContext& ctx, uint8_t* base, uint32_t a, uint32_t b) {
    ctx.r10 = PPC_LOAD_U16(a);                                                // lhz r10,0(a)
    ctx.r9 = PPC_LOAD_U16(b);                                                 // lhz r9,0(b)
    PPC_STORE_U16(a, static_cast<uint16_t>(ctx.r9));                          // sth r9,0(a)
    PPC_STORE_U16(b, static_cast<uint16_t>(ctx.r10));                         // sth r10,0(b)
}

// The copy of a sub-list at r3 into the entries at r4: each id gives the
// entry {id, counter}; with a record array in r5 also the record number
// counter {id, 0xFFFF, 0xFFFF, the state word at r7}; the counter word at
// r6 grows by one per id.
void CopyIds(PPCContext& ctx, uint8_t* base, bool with_records) {
    ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r3)));                           // lha r11,0(r3)
    for (ctx.r10 = 0; S32(ctx.r10) < S32(ctx.r11); ctx.r10 = U32(ctx.r10 + 1)) {  // cmpw cr6,r10,r11; bge
        ctx.r9 = PPC_LOAD_U16(IdAt(ctx.r3, ctx.r10));                         // lhz r9,2(r8)
        ctx.r8 = PPC_LOAD_U32(U32(ctx.r6));                                   // lwz r8,0(r6)
        ctx.r12 = U32(ctx.r4 + Rlwinm(ctx.r10, 2, 0, 29));                    // slwi r12,r10,2; add r12,r12,r4
        PPC_STORE_U16(U32(ctx.r12 + pc::entry::kItem), static_cast<uint16_t>(ctx.r9));    // sth r9,0(r12)
        PPC_STORE_U16(U32(ctx.r12 + pc::entry::kRecord), static_cast<uint16_t>(ctx.r8));  // sth r8,2(r12)
        if (with_records) {
            ctx.r12 = U32(ctx.r5 + Mulli(ctx.r8, pc::record::kSize));         // mulli r12,r8,12; add r12,r12,r5
            PPC_STORE_U32(U32(ctx.r12 + pc::record::kItem), U32(SignHalf(ctx.r9)));  // extsh r9,r9; stw r9,0(r12)
            PPC_STORE_U16(U32(ctx.r12 + pc::record::kSection), 0xFFFF);       // li r0,-1; sth r0,4(r12)
            PPC_STORE_U16(U32(ctx.r12 + pc::record::kOffset), 0xFFFF);        // sth r0,6(r12)
            PPC_STORE_U32(U32(ctx.r12 + pc::record::kState), PPC_LOAD_U32(U32(ctx.r7)));  // lwz r0,0(r7); stw
        }
        PPC_STORE_U32(U32(ctx.r6), U32(ctx.r8 + 1));                          // addi r8,r8,1; stw r8,0(r6)
    }
}

// The three copies of a fill: sub-lists 0 and 1 into the start of the
// list's entries with state 1, sub-list 2 into its locked part with state 0;
// r28 the counter pointer, r29 the record array, r30 the list, r31 the block.
template <typename Copy>
void Fill(PPCContext& ctx, uint8_t* base, Copy copy) {
    const uint32_t state = U32(ctx.r1 + kStateSlot);
    PPC_STORE_U32(state, 1);                                                  // li r11,1; stw r11,80(r1)
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r30 + pc::list::kEntries));                 // lwz r4,4(r30)
    ctx.r3 = U32(ctx.r31 + cb::kUnfinished);                                  // mr r3,r31
    copy(ctx, base, state, 0);
    ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r31 + cb::kUnfinished)));         // lha r11,0(r31)
    ctx.r4 = U32(PPC_LOAD_U32(U32(ctx.r30 + pc::list::kEntries)) + Rlwinm(ctx.r11, 2, 0, 29));  // lwz; slwi; add
    ctx.r3 = U32(ctx.r31 + cb::kFinished);                                    // addi r3,r31,202
    copy(ctx, base, state, 1);
    PPC_STORE_U32(state, 0);                                                  // li r11,0; stw r11,80(r1)
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r30 + pc::list::kLockedPart));              // lwz r4,8(r30)
    ctx.r3 = U32(ctx.r31 + cb::kLocked);                                      // addi r3,r31,404
    copy(ctx, base, state, 2);
}

}  // namespace

// sub_82144950 ProgressConditions::AddCandidate(r3 block, r4 item, r5 its
// item record (not read), r6 the item records): an item never listed (+46
// is 2) is passed over; an available one (ItemState 1) goes to sub-list 1
// when finished (IsItemDone 1), else to sub-list 0; one shown locked (2)
// whose +46 is 1 goes to sub-list 2 with its linked items.
PPC_FUNC_IMPL(__imp__sub_82144950) {
    constexpr uint32_t kSelf = pc::fn::kAddCandidate;
    guest_frames::Open(ctx, base, kAddFrame, kAddSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r6);                                                    // mr r29,r6
    if (PPC_LOAD_U8(U32(ctx.r30 + pc::item::kVisibility)) != pc::item::kNeverListed) {  // lbz r11,46(r30)
        ctx.r3 = U32(ctx.r30);                                                // mr r3,r30
        Call(ctx, base, sub_82142EC0, kSelf + 0x30);                          // bl ItemState
        if (U32(ctx.r3) == pc::kAvailable) {                                  // cmpwi cr6,r3,1; bne cr6
            ctx.r3 = U32(ctx.r29);                                            // mr r3,r29
            ctx.r4 = U32(ctx.r30 + pc::item::kId);                            // mr r4,r30
            Call(ctx, base, sub_82143528, kSelf + 0x44);                      // bl IsItemDone
            const uint32_t sub_list = U32(ctx.r3) == 1 ? cb::kFinished : cb::kUnfinished;  // cmpwi cr6,r3,1
            Append(ctx, base, ctx.r31 + sub_list, SignHalf(PPC_LOAD_U16(U32(ctx.r30 + pc::item::kId))));
        } else if (U32(ctx.r3) == pc::kShownLocked &&                         // cmpwi cr6,r3,2; bne cr6
                   PPC_LOAD_U8(U32(ctx.r30 + pc::item::kVisibility)) == pc::item::kListedLocked) {
            Append(ctx, base, ctx.r31 + cb::kLocked, SignHalf(PPC_LOAD_U16(U32(ctx.r30 + pc::item::kId))));
            ctx.r3 = U32(ctx.r31);                                            // mr r3,r31
            ctx.r4 = U32(ctx.r30);                                            // mr r4,r30
            Call(ctx, base, sub_82144458, kSelf + 0xA8);                      // bl AddLinked
        }
    }
    guest_frames::Close(ctx, base, kAddFrame, kAddSaved);
}

// sub_82144458 ProgressConditions::AddLinked(r3 block, r4 item): the item's
// first three linked ids (+92, +94, +96; negative ones skipped) go to
// sub-list 2; with link kind 3 (+88) each is followed as a chain. The fourth
// linked id is never added and ids are not de-duplicated.
PPC_FUNC_IMPL(__imp__sub_82144458) {
    constexpr uint32_t kSelf = pc::fn::kAddLinked;
    guest_frames::Open(ctx, base, kLinkedFrame, kLinkedSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    LinkedIds(ctx, base, [](PPCContext& c, uint8_t* base, uint32_t id_pointer) {
        if (PPC_LOAD_U16(U32(c.r30 + pc::item::kLinkKind)) != pc::item::kChain) return;  // lhz r11,88(r30)
        c.r3 = U32(c.r31);                                                    // mr r3,r31
        c.r4 = id_pointer;                                                    // addi r4,r11,92
        Call(c, base, sub_821440F8, kSelf + 0x58);                               // bl AddLinkedChain
    });
    guest_frames::Close(ctx, base, kLinkedFrame, kLinkedSaved);
}

// sub_821440F8 ProgressConditions::AddLinkedChain(r3 block, r4 pointer to an
// item id): only when that item's own link kind is 3 its first three
// non-negative linked ids go to sub-list 2, each followed in turn.
PPC_FUNC_IMPL(__imp__sub_821440F8) {
    constexpr uint32_t kSelf = pc::fn::kAddLinkedChain;
    guest_frames::Open(ctx, base, kLinkedFrame, kLinkedSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    const int32_t id = static_cast<int16_t>(PPC_LOAD_U16(U32(ctx.r4)));
    ps::Item(ctx, base, SignHalf(PPC_LOAD_U16(U32(ctx.r4))), kSelf + 0x1C);  // lha r3,0(r4); bl DataTables::Item
    ctx.r30 = U32(ctx.r3);                                                    // mr r30,r3
    if (PPC_LOAD_U16(U32(ctx.r30 + pc::item::kLinkKind)) == pc::item::kChain) {  // lhz r11,88(r30); cmplwi 3
        const ps::ChainLevel level(chain_path, id);
        LinkedIds(ctx, base, [](PPCContext& c, uint8_t* base, uint32_t id_pointer) {
            // qel-fix: an item this chain is following is not followed again.
            if (ps::ComesBack(chain_path, static_cast<int16_t>(PPC_LOAD_U16(U32(c.r30 + pc::item::kId))),
                              static_cast<int16_t>(PPC_LOAD_U16(id_pointer))))
                return;
            c.r3 = U32(c.r31);                                                // mr r3,r31
            c.r4 = id_pointer;                                                // addi r4,r11,92
            Call(c, base, sub_821440F8, kSelf + 0x6C);                        // bl AddLinkedChain
        });
    }
    guest_frames::Close(ctx, base, kLinkedFrame, kLinkedSaved);
}

// sub_821444D0 ProgressConditions::SelectCandidates(r3 block, r4 pointer to
// a u16 limit): the kept count (sub-lists 0 and 1, at most the limit) goes
// to +606; sub-list 0 is ordered for its first kept positions and cut to
// the kept count, or sub-list 1 is shuffled (Math::Rand) and cut to the rest;
// the linked items of every kept id join sub-list 2.
PPC_FUNC_IMPL(__imp__sub_821444D0) {
    constexpr uint32_t kSelf = pc::fn::kSelectCandidates;
    guest_frames::Open(ctx, base, kSelectFrame, kSelectSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r28 = SignHalf(PPC_LOAD_U16(U32(ctx.r31 + cb::kUnfinished)));         // lha r28,0(r31)
    ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r31 + cb::kFinished)));           // lha r11,202(r31)
    ctx.r29 = U32(ctx.r28 + ctx.r11);                                         // add r29,r28,r11
    ctx.r10 = PPC_LOAD_U16(U32(ctx.r30));                                     // lhz r10,0(r30)
    if (S32(ctx.r29) > S32(ctx.r10)) ctx.r29 = U32(ctx.r10);                  // cmpw cr6,r29,r10; ble; mr r29,r10
    PPC_STORE_U16(U32(ctx.r31 + cb::kKept), static_cast<uint16_t>(ctx.r29));  // sth r29,606(r31)

    ctx.r11 = S32(ctx.r28) < S32(ctx.r29) ? ctx.r28 : ctx.r29;                // cmpw; blt; mr r11,r29
    const int32_t ordered = S32(ctx.r11);
    for (ctx.r26 = 0; S32(ctx.r26) < ordered; ctx.r26 = U32(ctx.r26 + 1)) {  // cmpw cr6,r26,r11; bge
        for (ctx.r27 = U32(ctx.r26 + 1); S32(ctx.r27) < S32(ctx.r28); ctx.r27 = U32(ctx.r27 + 1)) {
            if (LaterComesFirst(ctx, base))
                SwapIds(ctx, base, IdAt(ctx.r31, ctx.r26), IdAt(ctx.r31, ctx.r27));
        }
    }

    if (S32(ctx.r29) <= S32(ctx.r28)) {                                       // cmpw cr6,r29,r28; bgt cr6
        PPC_STORE_U16(U32(ctx.r31 + cb::kUnfinished), static_cast<uint16_t>(ctx.r29));  // sth r29,0(r31)
        PPC_STORE_U16(U32(ctx.r31 + cb::kFinished), 0);                       // li r11,0; sth r11,202(r31)
    } else {
        ctx.r27 = U32(ctx.r29 - ctx.r28);                                     // subf r27,r28,r29
        ctx.r25 = SignHalf(PPC_LOAD_U16(U32(ctx.r31 + cb::kFinished)));       // lha r25,202(r31)
        if (S32(ctx.r25) >= 2) {                                              // cmpwi cr6,r25,2; blt cr6
            for (ctx.r26 = 0; S32(ctx.r26) < S32(ctx.r27); ctx.r26 = U32(ctx.r26 + 1)) {
                Call(ctx, base, sub_82293568, kSelf + 0x140);                 // bl Math::Rand
                ctx.r11 = Divw(ctx.r3, ctx.r25);                              // divw r11,r3,r25
                ctx.r11 = U32(ctx.r3 - Mullw(ctx.r11, ctx.r25));              // mullw r11,r11,r25; subf r11,r11,r3
                if (U32(ctx.r11) == U32(ctx.r26)) continue;                   // cmpw cr6,r11,r26; beq cr6
                SwapIds(ctx, base, IdAt(ctx.r31 + cb::kFinished, ctx.r26), IdAt(ctx.r31 + cb::kFinished, ctx.r11));
            }
        }
        PPC_STORE_U16(U32(ctx.r31 + cb::kFinished), static_cast<uint16_t>(ctx.r27));  // sth r27,202(r31)
    }

    for (const int32_t sub_list : {cb::kUnfinished, cb::kFinished}) {
        ctx.r28 = SignHalf(PPC_LOAD_U16(U32(ctx.r31 + sub_list)));            // lha r28,sub(r31)
        for (ctx.r26 = 0; S32(ctx.r26) < S32(ctx.r28); ctx.r26 = U32(ctx.r26 + 1)) {
            ps::Item(ctx, base, SignHalf(PPC_LOAD_U16(IdAt(ctx.r31 + sub_list, ctx.r26))), kSelf + 0x1A0);
            ctx.r4 = U32(ctx.r3);                                             // mr r4,r3
            ctx.r3 = U32(ctx.r31);                                            // mr r3,r31
            Call(ctx, base, sub_82144458, kSelf + 0x1AC);                     // bl AddLinked
        }
    }
    guest_frames::Close(ctx, base, kSelectFrame, kSelectSaved);
}

// sub_82143420 ProgressConditions::CopyIdsWithRecords(r3 sub-list, r4
// destination entries, r5 record array, r6 pointer to the counter, r7
// pointer to the state word): each id gives the entry {id, counter} and the
// record number counter {id, 0xFFFF, 0xFFFF, state}.
PPC_FUNC_IMPL(__imp__sub_82143420) { CopyIds(ctx, base, true); }

// sub_82144170 ProgressConditions::FillListWithRecords(r3 block, r4 list, r5
// record array, r6 pointer to the running record counter).
PPC_FUNC_IMPL(__imp__sub_82144170) {
    constexpr uint32_t kSelf = pc::fn::kFillListWithRecords;
    guest_frames::Open(ctx, base, kFillFrame, kFillSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.r28 = U32(ctx.r6);                                                    // mr r28,r6
    Fill(ctx, base, [](PPCContext& c, uint8_t* base, uint32_t state, unsigned k) {
        c.r5 = U32(c.r29);                                                    // mr r5,r29
        c.r6 = U32(c.r28);                                                    // mr r6,r28
        c.r7 = state;                                                         // addi r7,r1,80
        Call(c, base, sub_82143420, kSelf + 0x2C + 0x1C * k);                    // bl CopyIdsWithRecords
    });
    guest_frames::Close(ctx, base, kFillFrame, kFillSaved);
}

// sub_821441D8 ProgressConditions::FillList(r3 block, r4 list, r5 pointer to
// the running counter): the same three copies into one of lists 4-9, the
// counter as each entry's second field and no records.
PPC_FUNC_IMPL(__imp__sub_821441D8) {
    guest_frames::Open(ctx, base, kFillFrame, kFillSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r28 = U32(ctx.r5);                                                    // mr r28,r5
    Fill(ctx, base, [](PPCContext& c, uint8_t* base, uint32_t, unsigned) {
        c.r6 = U32(c.r28);                                                    // mr r6,r28
        CopyIds(c, base, false);
    });
    guest_frames::Close(ctx, base, kFillFrame, kFillSaved);
}
