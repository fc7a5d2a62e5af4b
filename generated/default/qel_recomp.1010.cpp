// Translated functions: the scenery lists' own steps. Clear empties a list
// for the frame, Add merges a key into it (searching from the last item),
// Sort orders its pointer array nearest first by the title's quicksort, and
// Scenery::LimitLargeModels trims the large models among the first items of
// the object list.
#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "guest_frames.h"
#include "qel_pch.h"
#include "records/course_scenery.h"

namespace list = course_scenery::list;
namespace item = course_scenery::lists::item;
namespace lists = course_scenery::lists;
namespace rec = course_scenery::record;
namespace sites = course_scenery::list_sites;

using namespace ppc_ops;

namespace {

// r10 := pointer array [index] of the list at `list_reg` (rlwinm r10,..,2,0,29;
// lwz r8,16(..); lwzx r10,r10,r8).
inline void PointerAt(PPCContext& ctx, uint8_t* base, uint64_t list_reg, uint64_t index) {
    ctx.r10 = Rlwinm(index, 2, 0, 29);                          // rlwinm r10,r9,2,0,29
    ctx.r8 = PPC_LOAD_U32(list_reg + list::kPointers);          // lwz r8,16(r4)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r8));              // lwzx r10,r10,r8
}

// Whether the object item at r10 is large: its object id at least its area's
// threshold in the table at r1 - 80 (r9, r8 scratch).
inline bool IsLarge(PPCContext& ctx, uint8_t* base, uint64_t item_reg, uint32_t table) {
    ctx.r9 = PPC_LOAD_U16(item_reg + item::kHigh);              // lhz r9,8(r10)
    // qel-fix: the threshold table has five words, for area indexes 0 to 4;
    // the title read the word past them for a higher index (whatever the
    // caller's frame held). Such an item counts as not large.
    if (U32(ctx.r9) >= lists::kThresholdCount) return false;    // cmplwi r9,5; bge small
    ctx.r8 = PPC_LOAD_U16(item_reg + item::kLow);               // lhz r8,10(r10)
    ctx.r9 = Rlwinm(ctx.r9, 2, 0, 29);                          // rlwinm r9,r9,2,0,29
    ctx.r9 = PPC_LOAD_U32(U32(table + ctx.r9));                 // lwzx r9,r9,r6
    return U32(ctx.r8) >= U32(ctx.r9);                          // cmplw r8,r9; blt small
}

}  // namespace

// sub_820F1588 SceneryList::Clear(r3 scenery, r4 list): +4 = 0, +8 = 0; a
// leaf that leaves r3 alone.
PPC_FUNC_IMPL(__imp__sub_820F1588) {
    ctx.r11 = 0;                                                // li r11,0
    PPC_STORE_U32(ctx.r4 + list::kBound, U32(ctx.r11));         // stw r11,4(r4)
    PPC_STORE_U32(ctx.r4 + list::kCount, U32(ctx.r11));         // stw r11,8(r4)
}

// sub_820F1888 SceneryList::Add(r3 scenery, r4 list, r5 unread, r6 high,
// r7 low, r8 flags, f1 distance): the item with the key (searched from the
// last) takes the smaller distance and the OR of the flags; a new key is
// appended. A leaf: r3 and f1 keep their values, the flush mode is not
// touched (the title ran it on the caller's).
PPC_FUNC_IMPL(__imp__sub_820F1888) {
    ctx.r11 = PPC_LOAD_U32(ctx.r4 + list::kCount);              // lwz r11,8(r4)
    ctx.r7 = Rlwimi(ctx.r7, ctx.r6, 16, 0, 15);                 // rlwimi r7,r6,16,0,15: the key
    ctx.r12 = PPC_LOAD_U32(ctx.r4 + list::kPointers);           // lwz r12,16(r4)
    ctx.r9 = U32(ctx.r11 - 1);                                  // addi r9,r11,-1
    while (S32(ctx.r9) >= 0) {                                  // cmpwi r9,0; blt the new item
        ctx.r10 = Rlwinm(ctx.r9, 2, 0, 29);                     // rlwinm r10,r9,2,0,29
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r12));         // lwzx r10,r10,r12
        ctx.r5 = PPC_LOAD_U32(ctx.r10 + item::kKey);            // lwz r5,8(r10)
        if (U32(ctx.r5) == U32(ctx.r7)) {                       // cmpw r5,r7; beq found
            ctx.f0 = Lfs(base, ctx.r10 + item::kDistance);      // lfs f0,0(r10)
            if (ctx.f1 < ctx.f0) {                              // fcmpu cr6,f1,f0; bge the flags
                ctx.f0 = Frsp(ctx.f1);                          // frsp f0,f1
                Stfs(base, ctx.r10 + item::kDistance, ctx.f0);  // stfs f0,0(r10)
            }
            ctx.r9 = PPC_LOAD_U32(ctx.r10 + item::kFlags);      // lwz r9,4(r10)
            ctx.r9 = U32(ctx.r9 | ctx.r8);                      // or r9,r9,r8
            PPC_STORE_U32(ctx.r10 + item::kFlags, U32(ctx.r9)); // stw r9,4(r10)
            return;                                             // blr
        }
        ctx.r9 = U32(ctx.r9 - 1);                               // addi r9,r9,-1
    }
    ctx.r10 = PPC_LOAD_U32(ctx.r4 + list::kCapacity);           // lwz r10,12(r4)
    if (U32(ctx.r11) >= U32(ctx.r10)) {
        // qel-fix: the title appended past the capacity, and the object
        // list's items come from the course file's object counts while its
        // capacity is the number of model assets: a full list now takes no
        // item, and says so once.
        static std::atomic<bool> logged{false};
        if (!logged.exchange(true, std::memory_order_relaxed)) {
            base::Log(base::LogLevel::kError, lists::kFullListLine, U32(ctx.r4), U32(ctx.r11), U32(ctx.r7));
        }
        return;
    }
    ctx.r10 = PPC_LOAD_U32(ctx.r4 + list::kItems);              // lwz r10,20(r4)
    ctx.r9 = Rlwinm(ctx.r11, 4, 0, 27);                         // rlwinm r9,r11,4,0,27
    ctx.r10 = U32(ctx.r10 + ctx.r9);                            // add r10,r10,r9: the item
    ctx.f0 = Frsp(ctx.f1);                                      // frsp f0,f1
    Stfs(base, ctx.r10 + item::kDistance, ctx.f0);              // stfs f0,0(r10)
    PPC_STORE_U32(ctx.r10 + item::kFlags, U32(ctx.r8));         // stw r8,4(r10)
    PPC_STORE_U16(ctx.r10 + item::kHigh, static_cast<uint16_t>(ctx.r6));  // sth r6,8(r10)
    PPC_STORE_U16(ctx.r10 + item::kLow, static_cast<uint16_t>(ctx.r7));   // sth r7,10(r10)
    ctx.r9 = Rlwinm(ctx.r11, 2, 0, 29);                         // rlwinm r9,r11,2,0,29
    PPC_STORE_U32(U32(ctx.r9 + ctx.r12), U32(ctx.r10));         // stwx r10,r9,r12
    ctx.r11 = U32(ctx.r11 + 1);                                 // addi r11,r11,1
    PPC_STORE_U32(ctx.r4 + list::kCount, U32(ctx.r11));         // stw r11,8(r4)
}

// sub_820F1930 SceneryList::Sort(r3 scenery, r4 list, r5 first, r6 last):
// pointer array entries first..last by distance, nearest first: the pivot
// at (first + last) / 2, the scans, the left part sorted by a call of
// itself and the right part by the loop. r3 keeps the scenery.
PPC_FUNC_IMPL(__imp__sub_820F1930) {
    guest_frames::Open(ctx, base, lists::kSortFrame, lists::kSortSaved);  // bl __savegprlr_27; stwu
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    ctx.r30 = ctx.r4;                                           // mr r30,r4
    ctx.r29 = ctx.r6;                                           // mr r29,r6: last
    ctx.r28 = ctx.r5;                                           // mr r28,r5: first
    while (S32(ctx.r28) < S32(ctx.r29)) {                       // cmpw r28,r29; bge the end
        ctx.r10 = PPC_LOAD_U32(ctx.r30 + list::kPointers);      // lwz r10,16(r30)
        ctx.r11 = U32(ctx.r28 + ctx.r29);                       // add r11,r28,r29
        ctx.r11 = Srawi(ctx.r11, 1, ctx.xer_ca);                // srawi r11,r11,1
        ctx.r11 = ctx.r11 + ctx.xer_ca;                         // addze r11,r11
        ctx.xer_ca = ctx.r11 == 0 && ctx.xer_ca;
        ctx.r11 = Rlwinm(ctx.r11, 2, 0, 29);                    // rlwinm r11,r11,2,0,29
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + ctx.r10));         // lwzx r11,r11,r10
        ctx.f0 = Lfs(base, ctx.r11 + item::kDistance);          // lfs f0,0(r11): the pivot
        ctx.r11 = ctx.r28;                                      // mr r11,r28: i
        ctx.r27 = ctx.r29;                                      // mr r27,r29: j
        for (;;) {
            for (;;) {
                ctx.r9 = Rlwinm(ctx.r11, 2, 0, 29);             // rlwinm r9,r11,2,0,29
                ctx.r8 = PPC_LOAD_U32(U32(ctx.r9 + ctx.r10));   // lwzx r8,r9,r10
                ctx.f13 = Lfs(base, ctx.r8 + item::kDistance);  // lfs f13,0(r8)
                if (!(ctx.f13 < ctx.f0)) break;                 // fcmpu cr6,f13,f0; bge
                ctx.r11 = U32(ctx.r11 + 1);                     // addi r11,r11,1
            }
            for (;;) {
                ctx.r7 = Rlwinm(ctx.r27, 2, 0, 29);             // rlwinm r7,r27,2,0,29
                ctx.r6 = PPC_LOAD_U32(U32(ctx.r7 + ctx.r10));   // lwzx r6,r7,r10
                ctx.f13 = Lfs(base, ctx.r6 + item::kDistance);  // lfs f13,0(r6)
                if (!(ctx.f0 < ctx.f13)) break;                 // fcmpu cr6,f0,f13; bge
                ctx.r27 = U32(ctx.r27 - 1);                     // addi r27,r27,-1
            }
            if (S32(ctx.r11) >= S32(ctx.r27)) break;            // cmpw r11,r27; bge the parts
            PPC_STORE_U32(U32(ctx.r9 + ctx.r10), U32(ctx.r6));  // stwx r6,r9,r10
            PPC_STORE_U32(U32(ctx.r7 + ctx.r10), U32(ctx.r8));  // stwx r8,r7,r10
            ctx.r11 = U32(ctx.r11 + 1);                         // addi r11,r11,1
            ctx.r27 = U32(ctx.r27 - 1);                         // addi r27,r27,-1
        }
        ctx.r6 = U32(ctx.r11 - 1);                              // addi r6,r11,-1
        if (S32(ctx.r28) < S32(ctx.r6)) {                       // cmpw r28,r6; bge the right part
            ctx.r5 = ctx.r28;                                   // mr r5,r28
            ctx.r4 = ctx.r30;                                   // mr r4,r30
            ctx.r3 = ctx.r31;                                   // mr r3,r31
            Call(ctx, base, &sub_820F1930, sites::kSortLeft);   // bl SceneryList::Sort
        }
        ctx.r28 = U32(ctx.r27 + 1);                             // addi r28,r27,1
    }
    guest_frames::Close(ctx, base, lists::kSortFrame, lists::kSortSaved);  // b __restgprlr_27
}

// sub_820F2B80 Scenery::LimitLargeModels(r3 scenery): among the first cap
// (+104) items of the object list at most limit + 1 large models stay; each
// further one is exchanged for the first small item after it, up to the
// list's last but one. No frame: the thresholds sit at r1 - 80 .. r1 - 64,
// below the saved registers; r3 is left at scenery + 100.
PPC_FUNC_IMPL(__imp__sub_820F2B80) {
    ctx.r12 = ctx.lr;                                           // mflr r12
    __imp____savegprlr_27(ctx, base);                           // bl __savegprlr_27
    const uint32_t table = U32(ctx.r1 - lists::kThresholdsBelowR1);
    for (uint32_t k = 0; k < lists::kThresholdCount; ++k) {
        ctx.r11 = lists::kThresholds[k];                        // li r11,24 / 11 / 18 / 9 / 54
        PPC_STORE_U32(table + 4 * k, U32(ctx.r11));             // stw r11,-80(r1) .. -64(r1)
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + rec::kLastView);            // lwz r11,12(r3)
    ctx.r3 = U32(ctx.r3 + lists::kLimitBase);                   // addi r3,r3,100
    ctx.r31 = U32(ctx.r11) == 1 ? lists::kLargeLimitTwoViews : lists::kLargeLimitOneView;  // cmpwi; li r31
    ctx.r30 = PPC_LOAD_U32(ctx.r3 + (rec::kObjectList + list::kCount - lists::kLimitBase));  // lwz r30,52(r3)
    ctx.r29 = PPC_LOAD_U32(ctx.r3 + (rec::kModelsKept - lists::kLimitBase));  // lwz r29,4(r3)
    if (U32(ctx.r29) != 0 && S32(ctx.r29) < S32(ctx.r30)) {     // cmplwi r29,0; beq; cmpw r29,r30; bge
        ctx.r6 = table;                                         // addi r6,r1,-80
        ctx.r28 = 0;                                            // li r28,0: large
        ctx.r27 = 0;                                            // li r27,0: i
        ctx.r12 = U32(ctx.r3 + (rec::kObjectList - lists::kLimitBase));  // addi r12,r3,44: the list
        while (S32(ctx.r27) < S32(PPC_LOAD_U32(ctx.r3 + (rec::kModelsKept - lists::kLimitBase)))) {  // lwz; cmpw
            PointerAt(ctx, base, ctx.r12, ctx.r27);
            if (IsLarge(ctx, base, ctx.r10, U32(ctx.r6))) {
                if (S32(ctx.r28) <= S32(ctx.r31)) {             // cmpw r28,r31; bgt the search
                    ctx.r28 = U32(ctx.r28 + 1);                 // addi r28,r28,1
                } else {
                    ctx.r5 = ctx.r10;                           // mr r5,r10: item i
                    ctx.r7 = U32(ctx.r27 + 1);                  // addi r7,r27,1: k
                    ctx.r4 = U32(ctx.r30 - 1);                  // addi r4,r30,-1
                    while (S32(ctx.r7) < S32(ctx.r4)) {         // cmpw r7,r4; bge the next
                        PointerAt(ctx, base, ctx.r12, ctx.r7);
                        if (!IsLarge(ctx, base, ctx.r10, U32(ctx.r6))) {
                            ctx.r8 = PPC_LOAD_U32(ctx.r12 + list::kPointers);  // lwz r8,16(r12)
                            ctx.r9 = Rlwinm(ctx.r27, 2, 0, 29);  // rlwinm r9,r27,2,0,29
                            ctx.r11 = Rlwinm(ctx.r7, 2, 0, 29);  // rlwinm r11,r7,2,0,29
                            PPC_STORE_U32(U32(ctx.r9 + ctx.r8), U32(ctx.r10));  // stwx r10,r9,r8
                            PPC_STORE_U32(U32(ctx.r11 + ctx.r8), U32(ctx.r5));  // stwx r5,r11,r8
                            break;
                        }
                        ctx.r7 = U32(ctx.r7 + 1);               // addi r7,r7,1
                    }
                }
            }
            ctx.r27 = U32(ctx.r27 + 1);                         // addi r27,r27,1
        }
    }
    __imp____restgprlr_27(ctx, base);                           // b __restgprlr_27
}
