// Translated functions: binding the scenery lists' items to pool objects and
// releasing what left them. The resident binding goes through the list's
// catalogue and keeps every object it loads; the streamed binding finds or
// acquires an object per item; ReleaseUnused counts down the objects whose
// items are gone and releases them.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/course_scenery.h"

namespace list = course_scenery::list;
namespace item = course_scenery::lists::item;
namespace lists = course_scenery::lists;
namespace cat = course_scenery::catalogue;
namespace po = course_scenery::pool_object;
namespace desc = course_scenery::descriptor;
namespace rec = course_scenery::record;
namespace sites = course_scenery::list_sites;

using namespace ppc_ops;

namespace {

// r26 := pointer array [r27] of the list at r30.
inline void ItemAt(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + list::kPointers);          // lwz r11,16(r30)
    ctx.r10 = Rlwinm(ctx.r27, 2, 0, 29);                        // rlwinm r10,r27,2,0,29
    ctx.r26 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r11));             // lwzx r26,r10,r11
}

// The object at r3 made current for this frame: not expiring, not visible
// (the object is reloaded from `reload` between the two calls).
inline void Touch(PPCContext& ctx, uint8_t* base, uint64_t reload, uint32_t expiring_site, uint32_t visible_site) {
    ctx.r4 = 0;                                                 // li r4,0
    Call(ctx, base, &sub_820FB968, expiring_site);              // bl PoolObject::SetExpiring
    ctx.r3 = PPC_LOAD_U32(reload);                              // lwz r3,...
    ctx.r4 = 0;                                                 // li r4,0
    Call(ctx, base, &sub_820FB938, visible_site);               // bl PoolObject::SetVisible
}

// r3 := 1 when the list's bound count equals its item count, else 0.
inline void AllBound(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + list::kCount);             // lwz r11,8(r30)
    ctx.r10 = PPC_LOAD_U32(ctx.r30 + list::kBound);             // lwz r10,4(r30)
    ctx.r3 = U32(ctx.r11) == U32(ctx.r10) ? 1 : 0;              // subf; cntlzw; rlwinm r3,...,27,31,31
}

}  // namespace

// sub_820F1598 SceneryList::BindResident(r3 scenery, r4 list) -> r3: from
// the bound count on, each item takes its catalogue entry's object, which is
// acquired and loaded first while the archive holds fewer than 480 requests
// (the queue read once); a bound item advances the count.
PPC_FUNC_IMPL(__imp__sub_820F1598) {
    guest_frames::Open(ctx, base, lists::kBindFrame, lists::kBindSaved);  // bl __savegprlr_24; stwu
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    ctx.r30 = ctx.r4;                                           // mr r30,r4
    ctx.r29 = PPC_LOAD_U32(ctx.r30 + list::kKind);              // lwz r29,0(r30)
    Call(ctx, base, &sub_8209D7B0, sites::kResidentQueue);      // bl Archive::QueueCount
    ctx.r28 = ctx.r3;                                           // mr r28,r3
    ctx.r27 = PPC_LOAD_U32(ctx.r30 + list::kBound);             // lwz r27,4(r30)
    while (S32(ctx.r27) < S32(PPC_LOAD_U32(ctx.r30 + list::kCount))) {  // lwz r11,8(r30); cmpw r27,r11
        ItemAt(ctx, base);
        ctx.r11 = 0;                                            // li r11,0
        PPC_STORE_U32(ctx.r26 + item::kObject, U32(ctx.r11));   // stw r11,12(r26)
        ctx.r25 = 0;                                            // li r25,0: no entry
        ctx.r9 = PPC_LOAD_U32(ctx.r30 + list::kCapacity);       // lwz r9,12(r30)
        if (U32(ctx.r9) != 0) {                                 // cmplwi r9,0; beq
            ctx.r8 = PPC_LOAD_U32(ctx.r26 + item::kKey);        // lwz r8,8(r26)
            ctx.r10 = PPC_LOAD_U32(ctx.r30 + list::kCatalogue); // lwz r10,24(r30)
            ctx.r11 = 0;                                        // li r11,0
            while (U32(ctx.r11) < U32(ctx.r9)) {                // cmplw r11,r9; bge
                ctx.r7 = U32(Mulli(ctx.r11, cat::kSize) + ctx.r10);  // mulli r7,r11,12; add r7,r7,r10
                ctx.r6 = PPC_LOAD_U32(ctx.r7 + cat::kHigh);     // lwz r6,0(r7)
                if (U32(ctx.r6) == U32(ctx.r8)) {               // cmpw r6,r8; beq the entry
                    ctx.r25 = ctx.r7;                           // mr r25,r7
                    break;
                }
                ctx.r11 = U32(ctx.r11 + 1);                     // addi r11,r11,1
            }
        }
        if (U32(ctx.r25) != 0) {                                // cmplwi r25,0; beq the next
            ctx.r11 = PPC_LOAD_U32(ctx.r25 + cat::kObject);     // lwz r11,8(r25)
            bool bind = true;
            if (U32(ctx.r11) == 0 && U32(ctx.r28) < lists::kResidentQueueLimit) {  // cmplwi r28,480; bge
                ctx.r5 = U32(ctx.r26 + item::kKey);             // addi r5,r26,8
                ctx.r4 = ctx.r29;                               // mr r4,r29
                ctx.r3 = ctx.r31;                               // mr r3,r31
                Call(ctx, base, &sub_820FBF08, sites::kResidentAcquire);  // bl ObjectPools::Acquire
                ctx.r24 = ctx.r3;                               // mr r24,r3
                if (S32(ctx.r24) == -1) {                       // cmpwi r24,-1; beq the next
                    bind = false;
                } else {
                    ctx.r5 = ctx.r24;                           // mr r5,r24
                    ctx.r4 = ctx.r29;                           // mr r4,r29
                    ctx.r3 = ctx.r31;                           // mr r3,r31
                    Call(ctx, base, &sub_820FBFD0, sites::kResidentLoad);  // bl ObjectPools::Load
                    PPC_STORE_U32(ctx.r25 + cat::kObject, U32(ctx.r3));    // stw r3,8(r25)
                    PPC_STORE_U32(ctx.r31 + rec::kLastKind, U32(ctx.r29)); // stw r29,172(r31)
                    PPC_STORE_U32(ctx.r31 + rec::kLastIndex, U32(ctx.r24));  // stw r24,176(r31)
                }
            }
            if (bind) {
                ctx.r3 = PPC_LOAD_U32(ctx.r25 + cat::kObject);  // lwz r3,8(r25)
                if (U32(ctx.r3) != 0) {                         // cmplwi r3,0; beq the next
                    PPC_STORE_U32(ctx.r26 + item::kObject, U32(ctx.r3));  // stw r3,12(r26)
                    Touch(ctx, base, ctx.r25 + cat::kObject, sites::kResidentExpiring, sites::kResidentVisible);
                    ctx.r11 = PPC_LOAD_U32(ctx.r30 + list::kBound);  // lwz r11,4(r30)
                    ctx.r11 = U32(ctx.r11 + 1);                 // addi r11,r11,1
                    PPC_STORE_U32(ctx.r30 + list::kBound, U32(ctx.r11));  // stw r11,4(r30)
                }
            }
        }
        ctx.r27 = U32(ctx.r27 + 1);                             // addi r27,r27,1
    }
    AllBound(ctx, base);
    guest_frames::Close(ctx, base, lists::kBindFrame, lists::kBindSaved);  // b __restgprlr_24
}

// sub_820F16C0 SceneryList::BindStreamed(r3 scenery, r4 list) -> r3: each
// item takes the in-use object of its key, or one acquired and loaded while
// the archive holds fewer than 960 requests (the queue read once); an item
// without one gets 0. The bound count is only compared.
PPC_FUNC_IMPL(__imp__sub_820F16C0) {
    guest_frames::Open(ctx, base, lists::kBindFrame, lists::kBindSaved);  // bl __savegprlr_24; stwu
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    ctx.r30 = ctx.r4;                                           // mr r30,r4
    ctx.r29 = PPC_LOAD_U32(ctx.r30 + list::kKind);              // lwz r29,0(r30)
    Call(ctx, base, &sub_8209D7B0, sites::kStreamedQueue);      // bl Archive::QueueCount
    ctx.r28 = ctx.r3;                                           // mr r28,r3
    ctx.r27 = 0;                                                // li r27,0
    while (S32(ctx.r27) < S32(PPC_LOAD_U32(ctx.r30 + list::kCount))) {  // lwz r11,8(r30); cmpw r27,r11
        ItemAt(ctx, base);
        ctx.r5 = U32(ctx.r26 + item::kKey);                     // addi r5,r26,8
        ctx.r4 = ctx.r29;                                       // mr r4,r29
        ctx.r3 = ctx.r31;                                       // mr r3,r31
        Call(ctx, base, &sub_820FBE80, sites::kStreamedFind);   // bl ObjectPools::Find
        ctx.r25 = ctx.r3;                                       // mr r25,r3
        bool have = S32(ctx.r25) != -1;                         // cmpwi r25,-1; bne the object
        if (!have && U32(ctx.r28) < lists::kStreamedQueueLimit) {  // cmplwi r28,960; bge none
            ctx.r5 = U32(ctx.r26 + item::kKey);                 // addi r5,r26,8
            ctx.r4 = ctx.r29;                                   // mr r4,r29
            ctx.r3 = ctx.r31;                                   // mr r3,r31
            Call(ctx, base, &sub_820FBF08, sites::kStreamedAcquire);  // bl ObjectPools::Acquire
            ctx.r25 = ctx.r3;                                   // mr r25,r3
            if (S32(ctx.r25) != -1) {                           // cmpwi r25,-1; beq none
                ctx.r5 = ctx.r25;                               // mr r5,r25
                ctx.r4 = ctx.r29;                               // mr r4,r29
                ctx.r3 = ctx.r31;                               // mr r3,r31
                Call(ctx, base, &sub_820FBFD0, sites::kStreamedLoad);  // bl ObjectPools::Load
                PPC_STORE_U32(ctx.r31 + rec::kLastKind, U32(ctx.r29));   // stw r29,172(r31)
                PPC_STORE_U32(ctx.r31 + rec::kLastIndex, U32(ctx.r25));  // stw r25,176(r31)
                have = true;
            }
        }
        if (have) {
            ctx.r5 = ctx.r25;                                   // mr r5,r25
            ctx.r4 = ctx.r29;                                   // mr r4,r29
            ctx.r3 = ctx.r31;                                   // mr r3,r31
            Call(ctx, base, &sub_820FC0E8, sites::kStreamedObject);  // bl ObjectPools::Object
            PPC_STORE_U32(ctx.r26 + item::kObject, U32(ctx.r3));     // stw r3,12(r26)
            Touch(ctx, base, ctx.r26 + item::kObject, sites::kStreamedExpiring, sites::kStreamedVisible);
        } else {
            ctx.r11 = 0;                                        // li r11,0
            PPC_STORE_U32(ctx.r26 + item::kObject, U32(ctx.r11));    // stw r11,12(r26)
        }
        ctx.r27 = U32(ctx.r27 + 1);                             // addi r27,r27,1
    }
    AllBound(ctx, base);
    guest_frames::Close(ctx, base, lists::kBindFrame, lists::kBindSaved);  // b __restgprlr_24
}

// sub_820F17C0 SceneryList::ReleaseUnused(r3 scenery, r4 list): over the
// in-use objects of the list's pool kind, a loading or visible object is made
// not visible, a loaded one that is neither starts to expire (countdown 2),
// an expiring one counts down and is released once the countdown is 0 or
// less. r3 is 0 at the end (the walk's last next).
PPC_FUNC_IMPL(__imp__sub_820F17C0) {
    guest_frames::Open(ctx, base, lists::kReleaseUnusedFrame, lists::kReleaseUnusedSaved);  // bl __savegprlr_29
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    ctx.r30 = PPC_LOAD_U32(ctx.r4 + list::kKind);               // lwz r30,0(r4)
    ctx.r4 = ctx.r30;                                           // mr r4,r30
    Call(ctx, base, &sub_820FBB10, sites::kUnusedPool);         // bl ObjectPools::Pool
    ctx.r3 = PPC_LOAD_U32(ctx.r3 + desc::kInUseHead);           // lwz r3,20(r3)
    ctx.r29 = ctx.r3;                                           // mr. r29,r3
    while (U32(ctx.r29) != 0) {                                 // beq the end
        ctx.r3 = ctx.r29;                                       // mr r3,r29
        Call(ctx, base, &sub_820FB8F0, sites::kUnusedIsLoaded); // bl PoolObject::IsLoaded
        if (U32(ctx.r3) == 0) {                                 // cmplwi r3,0; bne loaded
            ctx.r4 = 0;                                         // li r4,0
            ctx.r3 = ctx.r29;                                   // mr r3,r29
            Call(ctx, base, &sub_820FB938, sites::kUnusedHideLoading);  // bl PoolObject::SetVisible
        } else {
            ctx.r3 = ctx.r29;                                   // mr r3,r29
            Call(ctx, base, &sub_820FB908, sites::kUnusedIsVisible);  // bl PoolObject::IsVisible
            if (U32(ctx.r3) != 0) {                             // cmplwi r3,0; beq not visible
                ctx.r4 = 0;                                     // li r4,0
                ctx.r3 = ctx.r29;                               // mr r3,r29
                Call(ctx, base, &sub_820FB938, sites::kUnusedHide);  // bl PoolObject::SetVisible
            } else {
                ctx.r3 = ctx.r29;                               // mr r3,r29
                Call(ctx, base, &sub_820FB920, sites::kUnusedIsExpiring);  // bl PoolObject::IsExpiring
                if (U32(ctx.r3) == 0) {                         // cmplwi r3,0; bne expiring
                    ctx.r4 = 1;                                 // li r4,1
                    ctx.r3 = ctx.r29;                           // mr r3,r29
                    Call(ctx, base, &sub_820FB968, sites::kUnusedExpire);  // bl PoolObject::SetExpiring
                    ctx.r11 = lists::kExpiryStart;              // li r11,2
                    PPC_STORE_U32(ctx.r29 + po::kExpiry, U32(ctx.r11));  // stw r11,36(r29)
                } else {
                    ctx.r11 = PPC_LOAD_U32(ctx.r29 + po::kExpiry);  // lwz r11,36(r29)
                    if (S32(ctx.r11) <= 0) {                    // cmpwi r11,0; bgt the countdown
                        ctx.r5 = PPC_LOAD_U32(ctx.r29 + po::kIndex);  // lwz r5,16(r29)
                        ctx.r4 = ctx.r30;                       // mr r4,r30
                        ctx.r3 = ctx.r31;                       // mr r3,r31
                        Call(ctx, base, &sub_820FC038, sites::kUnusedRelease);  // bl ObjectPools::Release
                        ctx.r29 = ctx.r3;                       // mr. r29,r3
                        continue;                               // b the loop
                    }
                    ctx.r11 = U32(ctx.r11 - 1);                 // addi r11,r11,-1
                    PPC_STORE_U32(ctx.r29 + po::kExpiry, U32(ctx.r11));  // stw r11,36(r29)
                }
            }
        }
        ctx.r3 = PPC_LOAD_U32(ctx.r29 + po::kNext);             // lwz r3,24(r29)
        ctx.r29 = ctx.r3;                                       // mr. r29,r3
    }
    guest_frames::Close(ctx, base, lists::kReleaseUnusedFrame, lists::kReleaseUnusedSaved);  // b __restgprlr_29
}
