// Translated function: the scenery's per-frame update. It brings the camera
// passes the views feed up to date, refills the area list and the object
// list from every view's measures (nearest first, trimmed), binds them to
// pool objects and fills one scenery entry per area that has loaded models
// to draw within viewport 0's view distance; in the streamed mode it then
// lets the lists release what has gone out of use.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/course_scenery.h"

namespace rec = course_scenery::record;
namespace lst = course_scenery::list;
namespace item = course_scenery::lists::item;
namespace up = course_scenery::update;
namespace sites = course_scenery::update_sites;

using namespace ppc_ops;

namespace {

// r5 := viewport r30 of the viewport table (r11 scratch).
void ViewportOf(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(up::kViewportTable);                     // lis r11,-32148; lwz r11,11496(r11)
    ctx.r10 = Rlwinm(ctx.r30, 2, 0, 29);                            // rlwinm r10,r30,2,0,29
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r11));                  // lwzx r5,r10,r11
}

// Each view 0 .. +12 (none when the word is negative) measured by `measure`.
void ForEachView(PPCContext& ctx, uint8_t* base, PPCFunc* measure, uint32_t site) {
    for (ctx.r30 = 0; S32(ctx.r30) <= S32(PPC_LOAD_U32(ctx.r31 + rec::kLastView));
         ctx.r30 = U32(ctx.r30 + 1)) {                              // lwz r11,12(r31); cmpw r30,r11; bgt
        ViewportOf(ctx, base);
        ctx.r4 = ctx.r30;                                           // mr r4,r30
        ctx.r3 = ctx.r31;                                           // mr r3,r31
        Call(ctx, base, measure, site);                             // bl Scenery::AddAreas / AddAreaModels
    }
}

// The list at r31 + `at` sorted over all its items and cut to the limit at
// r31 + `limit`, when it holds two or more (the object list also has its
// large models limited between the two).
void SortAndCut(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t limit, uint32_t sort_site,
                uint32_t limit_site) {
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + at + lst::kCount);             // lwz r11,8(list)
    if (S32(ctx.r11) < 2) return;                                   // cmpwi r11,2; blt the next step
    ctx.r6 = U32(ctx.r11 - 1);                                      // addi r6,r11,-1
    ctx.r5 = 0;                                                     // li r5,0
    ctx.r4 = U32(ctx.r31 + at);                                     // addi r4,r31,list
    ctx.r3 = ctx.r31;                                               // mr r3,r31
    Call(ctx, base, &sub_820F1930, sort_site);                      // bl SceneryList::Sort
    if (limit_site != 0) {
        ctx.r3 = ctx.r31;                                           // mr r3,r31
        Call(ctx, base, &sub_820F2B80, limit_site);                 // bl Scenery::LimitLargeModels
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + at + lst::kCount);             // lwz r11,8(list)
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + limit);                        // lwz r10,limit(r31)
    if (U32(ctx.r11) > U32(ctx.r10))                                // cmplw r11,r10; ble the next step
        PPC_STORE_U32(ctx.r31 + at + lst::kCount, U32(ctx.r10));    // stw r10,8(list)
}

// Both lists through `bind` (area list first).
void BothLists(PPCContext& ctx, uint8_t* base, PPCFunc* bind, uint32_t area_site, uint32_t object_site) {
    ctx.r4 = U32(ctx.r31 + rec::kAreaList);                         // addi r4,r31,116
    ctx.r3 = ctx.r31;                                               // mr r3,r31
    Call(ctx, base, bind, area_site);
    ctx.r4 = U32(ctx.r31 + rec::kObjectList);                       // addi r4,r31,144
    ctx.r3 = ctx.r31;                                               // mr r3,r31
    Call(ctx, base, bind, object_site);
}

// The objects of area r25 to draw, from the object list in order, into the
// entry at r27: up to the first item beyond the cut-off distance f31,
// passing over items without flags; each loaded object made visible.
void FillEntryModels(PPCContext& ctx, uint8_t* base) {
    for (ctx.r26 = 0; S32(ctx.r26) < S32(PPC_LOAD_U32(ctx.r31 + rec::kObjectList + lst::kCount));
         ctx.r26 = U32(ctx.r26 + 1)) {                              // lwz r11,152(r31); cmpw r26,r11; bge
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + rec::kObjectList + lst::kPointers);  // lwz r11,160(r31)
        ctx.r10 = Rlwinm(ctx.r26, 2, 0, 29);                        // rlwinm r10,r26,2,0,29
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r11));             // lwzx r11,r10,r11: the item
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + item::kFlags);             // lwz r10,4(r11)
        if (U32(ctx.r10) == 0) continue;                            // cmplwi r10,0; beq the next
        ctx.f0 = Lfs(base, ctx.r11 + item::kDistance);              // lfs f0,0(r11)
        if (ctx.f0 > ctx.f31) return;                               // fcmpu cr6,f0,f31; bgt the end
        ctx.r10 = PPC_LOAD_U16(ctx.r11 + item::kHigh);              // lhz r10,8(r11)
        if (U32(ctx.r10) != U32(ctx.r25)) continue;                 // cmplw r10,r25; bne the next
        ctx.r24 = PPC_LOAD_U32(ctx.r11 + item::kObject);            // lwz r24,12(r11)
        if (U32(ctx.r24) == 0) continue;                            // cmplwi r24,0; beq the next
        ctx.r3 = ctx.r24;                                           // mr r3,r24
        Call(ctx, base, &sub_820FB8F0, sites::kObjectLoaded);       // bl PoolObject::IsLoaded
        if (U32(ctx.r3) == 0) continue;                             // cmplwi r3,0; beq the next
        ctx.r4 = 1;                                                 // li r4,1
        ctx.r3 = ctx.r24;                                           // mr r3,r24
        Call(ctx, base, &sub_820FB938, sites::kObjectVisible);      // bl PoolObject::SetVisible
        ctx.r11 = PPC_LOAD_U32(ctx.r27 + up::kEntryModelCount);     // lwz r11,4(r27)
        ctx.r10 = Rlwinm(ctx.r11, 2, 0, 29);                        // rlwinm r10,r11,2,0,29
        ctx.r10 = U32(ctx.r10 + ctx.r27);                           // add r10,r10,r27
        PPC_STORE_U32(ctx.r10 + up::kEntryModels, U32(ctx.r24));    // stw r24,16(r10)
        ctx.r11 = U32(ctx.r11 + 1);                                 // addi r11,r11,1
        PPC_STORE_U32(ctx.r27 + up::kEntryModelCount, U32(ctx.r11));  // stw r11,4(r27)
    }
}

}  // namespace

// sub_820F4558 Scenery::Update(r3 scenery).
PPC_FUNC_IMPL(__imp__sub_820F4558) {
    guest_frames::Open(ctx, base, up::kUpdateFrame, up::kUpdateSaved, up::kUpdateSavedF);
    ctx.r31 = ctx.r3;                                               // mr r31,r3
    // The camera passes of the pass links, in table order, from their
    // viewports while enabled.
    for (ctx.r30 = 0; U32(ctx.r30) < up::kPassLinkCount; ctx.r30 = U32(ctx.r30 + 1)) {  // cmplwi r30,14; blt
        ctx.r29 = U32(up::kPassLinks + up::kPassLinkSize * ctx.r30);  // lis; addi; rlwinm; add r29: the link
        ctx.r11 = PPC_LOAD_U32(ctx.r29 + up::kLinkPass);            // lwz r11,8(r29)
        ctx.r11 = U32(Mulli(ctx.r11, up::kPassSize));               // mulli r11,r11,592
        ctx.r3 = U32(up::kPasses + ctx.r11);                        // add r3,r10,r11: the pass
        ctx.r11 = PPC_LOAD_U32(ctx.r3 + up::kPassEnabled);          // lwz r11,588(r3)
        if (U32(ctx.r11) == 0) continue;                            // cmplwi r11,0; beq the next
        ctx.r5 = PPC_LOAD_U32(ctx.r29 + up::kLinkEntry);            // lwz r5,4(r29)
        ctx.r4 = PPC_LOAD_U32(ctx.r29 + up::kLinkView);             // lwz r4,0(r29)
        Call(ctx, base, &sub_820AA4A8, sites::kFromViewport);       // bl CameraPass::FromViewport
    }
    ctx.r4 = U32(ctx.r31 + rec::kAreaList);                         // addi r4,r31,116
    ctx.r3 = ctx.r31;                                               // mr r3,r31
    Call(ctx, base, &sub_820F1588, sites::kClearAreas);             // bl SceneryList::Clear
    ctx.r4 = U32(ctx.r31 + rec::kObjectList);                       // addi r4,r31,144
    ctx.r3 = ctx.r31;                                               // mr r3,r31
    Call(ctx, base, &sub_820F1588, sites::kClearObjects);           // bl SceneryList::Clear
    ctx.r11 = 0;                                                    // li r11,0
    PPC_STORE_U32(ctx.r31 + rec::kFilled, U32(ctx.r11));            // stw r11,216(r31)

    ForEachView(ctx, base, &sub_820F3098, sites::kAddAreas);
    SortAndCut(ctx, base, rec::kAreaList, rec::kAreasKept, sites::kSortAreas, 0);
    ForEachView(ctx, base, &sub_820F32D0, sites::kAddAreaModels);
    SortAndCut(ctx, base, rec::kObjectList, rec::kModelsKept, sites::kSortObjects, sites::kLimitLargeModels);

    ctx.r11 = PPC_LOAD_U32(ctx.r31 + rec::kMode);                   // lwz r11,8(r31)
    if (U32(ctx.r11) == 0) {                                        // cmplwi r11,0; bne streamed
        BothLists(ctx, base, &sub_820F1598, sites::kBindResidentAreas, sites::kBindResidentObjects);
    } else {
        BothLists(ctx, base, &sub_820F16C0, sites::kBindStreamedAreas, sites::kBindStreamedObjects);
    }

    // The entries, against viewport 0's view distance.
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(up::kViewportTable);                     // lis r11,-32148; lwz r11,11496(r11)
    ctx.r11 = PPC_LOAD_U32(ctx.r11);                                // lwz r11,0(r11)
    ctx.f31 = Lfs(base, ctx.r11 + up::kViewDistance);               // lfs f31,72(r11)
    for (ctx.r30 = 0; S32(ctx.r30) < S32(PPC_LOAD_U32(ctx.r31 + rec::kAreaList + lst::kCount));
         ctx.r30 = U32(ctx.r30 + 1)) {                              // lwz r11,124(r31); cmpw r30,r11; bge
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + rec::kAreaList + lst::kPointers);  // lwz r11,132(r31)
        ctx.r10 = Rlwinm(ctx.r30, 2, 0, 29);                        // rlwinm r10,r30,2,0,29
        ctx.r29 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r11));             // lwzx r29,r10,r11: the area item
        ctx.r28 = PPC_LOAD_U32(ctx.r29 + item::kObject);            // lwz r28,12(r29): its lights
        if (U32(ctx.r28) == 0) continue;                            // cmplwi r28,0; beq the next
        ctx.r3 = ctx.r28;                                           // mr r3,r28
        Call(ctx, base, &sub_820FB8F0, sites::kAreaLoaded);         // bl PoolObject::IsLoaded
        if (U32(ctx.r3) == 0) continue;                             // cmplwi r3,0; beq the next
        ctx.r11 = PPC_LOAD_U32(ctx.r29 + item::kFlags);             // lwz r11,4(r29)
        if (U32(ctx.r11) == 0) continue;                            // cmplwi r11,0; beq the next
        ctx.r10 = PPC_LOAD_U32(ctx.r31 + rec::kFilled);             // lwz r10,216(r31)
        ctx.r9 = PPC_LOAD_U32(ctx.r31 + rec::kEntries);             // lwz r9,224(r31)
        ctx.r10 = U32(Mulli(ctx.r10, course_scenery::entry::kSize));  // mulli r10,r10,272
        ctx.r27 = U32(ctx.r10 + ctx.r9);                            // add r27,r10,r9: the entry
        PPC_STORE_U32(ctx.r27 + up::kEntryFlags, U32(ctx.r11));     // stw r11,0(r27)
        ctx.r11 = 0;                                                // li r11,0
        PPC_STORE_U32(ctx.r27 + up::kEntryModelCount, U32(ctx.r11));  // stw r11,4(r27)
        PPC_STORE_U32(ctx.r27 + up::kEntryLights, U32(ctx.r28));    // stw r28,12(r27)
        ctx.r25 = PPC_LOAD_U16(ctx.r29 + item::kHigh);              // lhz r25,8(r29): the area
        FillEntryModels(ctx, base);
        ctx.r11 = PPC_LOAD_U32(ctx.r27 + up::kEntryModelCount);     // lwz r11,4(r27)
        if (U32(ctx.r11) == 0) continue;                            // cmplwi r11,0; beq the next
        ctx.r4 = 1;                                                 // li r4,1
        ctx.r3 = ctx.r28;                                           // mr r3,r28
        Call(ctx, base, &sub_820FB938, sites::kLightsVisible);      // bl PoolObject::SetVisible
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + rec::kFilled);             // lwz r11,216(r31)
        ctx.r11 = U32(ctx.r11 + 1);                                 // addi r11,r11,1
        PPC_STORE_U32(ctx.r31 + rec::kFilled, U32(ctx.r11));        // stw r11,216(r31)
    }

    ctx.r11 = PPC_LOAD_U32(ctx.r31 + rec::kMode);                   // lwz r11,8(r31)
    if (U32(ctx.r11) != 0)                                          // cmplwi r11,0; beq the end
        BothLists(ctx, base, &sub_820F17C0, sites::kReleaseAreas, sites::kReleaseObjects);
    guest_frames::Close(ctx, base, up::kUpdateFrame, up::kUpdateSaved, up::kUpdateSavedF);
}
