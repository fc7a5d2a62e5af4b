// Translated functions: the course's fixed scenery drawn into one main view.
// The course area model's package is bound into the scenery's pointer
// vector, the view's group keys and the camera pass's matrix installed, then
// the fixed list's models, the flag and event lists' models the race shows
// and the placement items the race's set-up key selects are drawn with the
// identity as their world matrix and the object colour; and the reset of a
// model's draw words that the lists' draws use.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it (records/course_objects.h).
#include <cstdint>

#include "course_model_walk.h"
#include "guest_frames.h"
#include "matrix_product_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/course_objects.h"
#include "title_word_loads.h"

namespace co = course_objects;
namespace am = course_objects::area_model;
namespace pl = course_objects::placement_list;
namespace fr = course_objects::frames;
namespace sites = course_objects::sites;

using namespace ppc_ops;

namespace {

// I (the identity) and V (a copy of the camera pass's +144 at r28) afresh.
void RebuildMatrices(PPCContext& ctx, uint8_t* base, uint32_t copy_site) {
    matrix_product_steps::StoreIdentity(base, U32(ctx.r1 + fr::kDrawI), ctx.r10, ctx.r11);
    ctx.r5 = camera_pass::kMatrixSize;                                  // li r5,64
    ctx.r4 = U32(ctx.r28 + camera_pass::kViewProjection);               // addi r4,r28,144
    ctx.r3 = U32(ctx.r1 + fr::kDrawV);                                  // addi r3,r1,144
    Call(ctx, base, &sub_825A7410, copy_site);                          // bl memcpy
}

// The model in r3 takes the scenery's pointer vector and the course area
// model's animation set, then is drawn with V, I and the object colour.
void DrawListModel(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r11 = U32(ctx.r31 + co::scenery::kPointerVector);               // addi r11,r31,228
    PPC_STORE_U32(ctx.r3 + co::model::kTextureSource, U32(ctx.r11));    // stw r11,48(r3)
    ctx.r11 = PPC_LOAD_U32(ctx.r29 + am::kAnimationSet);                // lwz r11,1060(r29)
    PPC_STORE_U32(ctx.r3 + co::model::kAnimationSet, U32(ctx.r11));     // stw r11,436(r3)
    ctx.r10 = 0;                                                        // li r10,0
    ctx.r9 = U32(ctx.r1 + fr::kDrawColour);                             // addi r9,r1,208
    ctx.r8 = 0;                                                         // li r8,0
    ctx.r7 = 0;                                                         // li r7,0
    ctx.r6 = 0;                                                         // li r6,0
    ctx.r5 = U32(ctx.r1 + fr::kDrawI);                                  // addi r5,r1,80
    ctx.r4 = U32(ctx.r1 + fr::kDrawV);                                  // addi r4,r1,144
    Call(ctx, base, &sub_82147D88, site);                               // bl Scenery::DrawModel
}

// The models of the list at r27 that `shown` (FlagSetShown or
// EventSetShown) shows, each with its draw words reset first.
void DrawShownModels(PPCContext& ctx, uint8_t* base, PPCFunc* shown, uint32_t shown_site, uint32_t reset_site,
                     uint32_t draw_site) {
    ctx.r26 = course_model_walk::Count(base, U32(ctx.r27));             // lwz r26,0(r27)
    for (ctx.r25 = 0; U32(ctx.r25) < U32(ctx.r26); ctx.r25 = U32(ctx.r25 + 1)) {  // addi r25,r25,1; cmpw r25,r26
        ctx.r4 = ctx.r25;                                               // mr r4,r25
        ctx.r3 = ctx.r27;                                               // mr r3,r27
        Call(ctx, base, shown, shown_site);                             // bl FlagSetShown / EventSetShown
        if (U32(ctx.r3) != 1) continue;                                 // cmpwi r3,1; bne the next
        if (!course_model_walk::ModelAt(ctx, base, U32(ctx.r27), U32(ctx.r25))) break;
        ctx.r24 = ctx.r3;                                               // mr r24,r3
        Call(ctx, base, &sub_82146AA8, reset_site);                     // bl Scenery::ResetModelDrawState
        ctx.r3 = ctx.r24;                                               // mr r3,r24
        DrawListModel(ctx, base, draw_site);
    }
}

}  // namespace

// sub_820F52A8 SceneryObjects::Draw(r3 scenery, r4 view record).
PPC_FUNC_IMPL(__imp__sub_820F52A8) {
    guest_frames::Open(ctx, base, fr::kDraw, fr::kDrawSaved);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                              // mr r30,r4
    ctx.r29 = PPC_LOAD_U32(ctx.r31 + co::scenery::kAreaModel);          // lwz r29,112(r31)
    // 1. The course area model's package bound at index 1.
    ctx.r5 = U32(ctx.r29 + am::kPackage);                               // addi r5,r29,64
    ctx.r4 = co::scenery::kObjectsIndex;                                // li r4,1
    ctx.r3 = U32(ctx.r31 + co::scenery::kPointerVector);                // addi r3,r31,228
    guest_frames::CallSlot(ctx, base, co::scenery::kBindSlot, sites::kDrawBind);  // lwz r11,0(r3); lwz r11,16(r11); bctrl
    // 2. The group keys, the camera pass and its matrix.
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + co::view::kKey0);                  // lwz r11,24(r30)
    ctx.r10 = Lis(co::k::kKeyList0);                                    // lis r10,-32106
    PPC_STORE_U32(Join(ctx.r10, Low(co::k::kKeyList0)), U32(ctx.r11));  // stw r11,-18164(r10)
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + co::view::kKey1);                  // lwz r11,28(r30)
    PPC_STORE_U32(Join(ctx.r10, Low(co::k::kKeyList1)), U32(ctx.r11));  // stw r11,-18176(r10)
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + co::view::kPassIndex);             // lwz r11,20(r30)
    ctx.r11 = U32(Mulli(ctx.r11, camera_pass::kRecordSize));            // mulli r11,r11,592
    ctx.r10 = Lis(camera_pass::kPasses);                                // lis r10,-32148
    ctx.r10 = Join(ctx.r10, Low(camera_pass::kPasses));                 // addi r10,r10,-21504
    ctx.r28 = U32(ctx.r10 + ctx.r11);                                   // add r28,r10,r11
    matrix_product_steps::CopyMatrix(ctx, base, co::k::kViewMatrix, U32(ctx.r28 + camera_pass::kView),
                                     sites::kDrawPassMatrix);           // Matrix::Copy(0x8265ECA0, pass + 16)
    // The object colour.
    const uint32_t colour = U32(ctx.r1 + fr::kDrawColour);
    ctx.f0 = title_word_loads::LoadK(ctx, base, co::k::kColourR);       // lfs f0,10260(r11)
    Stfs(base, colour + 0, ctx.f0);                                     // stfs f0,208(r1)
    ctx.f0 = title_word_loads::LoadK(ctx, base, co::k::kColourG);       // lfs f0,26628(r11)
    Stfs(base, colour + 4, ctx.f0);                                     // stfs f0,212(r1)
    ctx.f0 = title_word_loads::LoadK(ctx, base, co::k::kColourBA);      // lfs f0,2612(r11)
    Stfs(base, colour + 8, ctx.f0);                                     // stfs f0,216(r1)
    Stfs(base, colour + 12, ctx.f0);                                    // stfs f0,220(r1)
    // 3. and 4. The fixed list: every model.
    RebuildMatrices(ctx, base, sites::kDrawFixedCopy);
    ctx.r27 = U32(ctx.r29 + am::kFixedList);                            // addi r27,r29,1596
    ctx.r26 = course_model_walk::Count(base, U32(ctx.r27));             // lwz r26,0(r27)
    for (ctx.r25 = 0; U32(ctx.r25) < U32(ctx.r26); ctx.r25 = U32(ctx.r25 + 1)) {  // addi r25,r25,1; cmpw r25,r26
        if (!course_model_walk::ModelAt(ctx, base, U32(ctx.r27), U32(ctx.r25))) break;
        DrawListModel(ctx, base, sites::kDrawFixedModel);
    }
    // 5. The flag list: the models the race's flag bits show.
    RebuildMatrices(ctx, base, sites::kDrawFlagCopy);
    ctx.r27 = U32(ctx.r29 + am::kFlagList);                             // addi r27,r29,2124
    DrawShownModels(ctx, base, &sub_82147850, sites::kDrawFlagShown, sites::kDrawFlagReset, sites::kDrawFlagModel);
    // 6. The event list: the models the race's mode and event kind show.
    ctx.r27 = U32(ctx.r29 + am::kEventList);                            // addi r27,r29,2652
    ctx.r11 = PPC_LOAD_U32(ctx.r27 + course_scenery::model_list::kCount);  // lwz r11,0(r27)
    if (S32(ctx.r11) > 0) {                                             // cmpwi r11,0; ble the placements
        RebuildMatrices(ctx, base, sites::kDrawEventCopy);
        DrawShownModels(ctx, base, &sub_82147958, sites::kDrawEventShown, sites::kDrawEventReset,
                        sites::kDrawEventModel);
    }
    // 7. The placement list: the items the race's set-up key shows.
    ctx.r27 = U32(ctx.r29 + am::kPlacementList);                        // addi r27,r29,3180
    ctx.r26 = PPC_LOAD_U32(ctx.r27 + pl::kItems);                       // lwz r26,620(r27)
    if (S32(ctx.r26) > 0) {                                             // cmpwi r26,0; ble the end
        RebuildMatrices(ctx, base, sites::kDrawPlacementCopy);
        // qel-fix: the list holds 20 block addresses; a larger item count
        // ends the loop at 20 (no item past them is ever shown).
        if (U32(ctx.r26) > pl::kItemCount) ctx.r26 = pl::kItemCount;
        for (ctx.r25 = 0; U32(ctx.r25) < U32(ctx.r26); ctx.r25 = U32(ctx.r25 + 1)) {  // addi r25,r25,1; cmpw r25,r26
            ctx.r4 = ctx.r25;                                           // mr r4,r25
            ctx.r3 = ctx.r27;                                           // mr r3,r27
            Call(ctx, base, &sub_82147B18, sites::kDrawPlacementShown); // bl SceneryObjects::PlacementShown
            if (U32(ctx.r3) != 1) continue;                             // cmpwi r3,1; bne the next
            ctx.r11 = U32(ctx.r31 + co::scenery::kPointerVector);       // addi r11,r31,228
            PPC_STORE_U32(ctx.r27 + pl::kPointerVector, U32(ctx.r11));  // stw r11,612(r27)
            ctx.r11 = PPC_LOAD_U32(ctx.r29 + am::kAnimationSet);        // lwz r11,1060(r29)
            PPC_STORE_U32(ctx.r27 + pl::kAnimationSet, U32(ctx.r11));   // stw r11,608(r27)
            ctx.r11 = title_word_loads::LoadWord(ctx, base, co::race_flow::kPointer);  // lwz r11,-32024(r11)
            ctx.r10 = PPC_LOAD_U32(ctx.r11 + co::race_flow::kIndex);    // lwz r10,3020(r11)
            ctx.r10 = U32(Mulli(ctx.r10, co::race_flow::kGroupStride)); // mulli r10,r10,76
            ctx.r11 = U32(ctx.r11 + ctx.r10);                           // add r11,r11,r10
            ctx.r11 = PPC_LOAD_U32(ctx.r11 + co::race_flow::kGroups);   // lwz r11,2268(r11)
            PPC_STORE_U32(ctx.r27 + pl::kFirstGroup, U32(ctx.r11));     // stw r11,616(r27)
            ctx.r5 = ctx.r28;                                           // mr r5,r28
            ctx.r4 = ctx.r25;                                           // mr r4,r25
            ctx.r3 = ctx.r27;                                           // mr r3,r27
            Call(ctx, base, &sub_82148058, sites::kDrawPlacementDraw);  // bl SceneryObjects::DrawPlacements
        }
    }
    guest_frames::Close(ctx, base, fr::kDraw, fr::kDrawSaved);
}

// sub_82146AA8 Scenery::ResetModelDrawState(r3 model): a leaf.
PPC_FUNC_IMPL(__imp__sub_82146AA8) {
    ctx.r11 = co::model::kStateValueReset;                              // li r11,1
    PPC_STORE_U32(ctx.r3 + co::model::kStateValue, U32(ctx.r11));       // stw r11,432(r3)
    ctx.r11 = 0;                                                        // li r11,0
    PPC_STORE_U32(ctx.r3 + co::model::kAnimationSet, U32(ctx.r11));     // stw r11,436(r3)
    PPC_STORE_U32(ctx.r3 + co::model::kShaderOverride, U32(ctx.r11));   // stw r11,440(r3)
}
