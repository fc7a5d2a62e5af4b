// Translated function: the scenery's draw step (Scenery::Draw, sub_820F6068),
// its entry and its first groups. The scenery's pointer vector is emptied;
// unless the pass mask holds the animations still, the course's texture
// animations advance (through the frame pacing's override) and every filled
// entry's models are animated; the course's package is bound for the frame.
// Then, for every view of a group whose camera pass is enabled: the course's
// model drawn as a backdrop around the camera (backdrop views), the models
// of model list 0 within the viewport entry's distance (list views), and the
// later groups (qel_recomp.1056.cpp).
//
// The entry sub_820F6068 runs the whole step as a draw step. Return
// addresses the title's layout does not fix are chosen inside the function,
// increasing with the call's place in it (records/scenery_draw.h, sites).
#include <cstdint>

#include "course_model_walk.h"
#include "debug/draw_steps.h"
#include "guest_frames.h"
#include "matrix_product_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/scenery_draw.h"
#include "scenery_draw_groups.h"
#include "title_word_loads.h"

namespace sd = scenery_draw;
namespace cm = scenery_draw::course_model;
namespace vt = scenery_draw::view_table;
namespace fr = scenery_draw::frame;
namespace sites = scenery_draw::sites;
namespace groups = scenery_draw_groups;

using namespace ppc_ops;

namespace {

// The pointer vector's slot-4 operation: the course's package at `index`.
void BindCourse(PPCContext& ctx, uint8_t* base, uint32_t index, uint32_t site) {
    ctx.r5 = U32(ctx.r30 + cm::kPackage);                               // addi r5,r30,64
    ctx.r4 = index;                                                     // li r4,index
    ctx.r3 = U32(ctx.r31 + sd::scenery::kPointerVector);                // addi r3,r31,228
    guest_frames::CallSlot(ctx, base, sd::scenery::kBindSlot, site);    // lwz r11,0(r3); lwz r11,16(r11); bctrl
}

// Step 2: the texture animations, then every filled entry's models.
void Animate(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = ctx.r30;                                                   // mr r3,r30
    Call(ctx, base, &sub_820F11A8, sites::kTextureAnimations);          // bl TextureAnimations::Advance
    for (ctx.r27 = 0; S32(ctx.r27) < S32(PPC_LOAD_U32(ctx.r31 + sd::scenery::kFilled));
         ctx.r27 = U32(ctx.r27 + 1)) {                                  // lwz r11,216(r31); cmpw r27,r11; bge
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + sd::scenery::kEntries);        // lwz r11,224(r31)
        ctx.r10 = U32(Mulli(ctx.r27, sd::entry::kSize));                // mulli r10,r27,272
        ctx.r26 = U32(ctx.r11 + ctx.r10);                               // add r26,r11,r10
        for (ctx.r25 = 0; S32(ctx.r25) < S32(PPC_LOAD_U32(ctx.r26 + sd::entry::kCount));
             ctx.r25 = U32(ctx.r25 + 1)) {                              // lwz r11,4(r26); cmpw r25,r11; bge
            ctx.r11 = U32(ctx.r25 << 2);                                // rlwinm r11,r25,2,0,29
            ctx.r11 = U32(ctx.r11 + ctx.r26);                           // add r11,r11,r26
            ctx.r11 = PPC_LOAD_U32(ctx.r11 + sd::entry::kObjects);      // lwz r11,16(r11)
            ctx.r3 = PPC_LOAD_U32(ctx.r11 + sd::area_model::kModel);    // lwz r3,56(r11)
            if (U32(ctx.r3) == 0) continue;                             // cmplwi r3,0; beq the next
            Call(ctx, base, &sub_82594B60, sites::kAnimate);            // bl Model::Animate
        }
    }
}

// The steps every backdrop and list view takes after its set-up: V a copy
// of the pass's view matrix (its rows' w set first), the course's package
// at index 1, the view's group keys and the pass's +16 matrix published.
void ViewMatrices(PPCContext& ctx, uint8_t* base, uint32_t copy_site, uint32_t bind_site, uint32_t matrix_site) {
    const uint32_t v = U32(ctx.r1 + fr::kV);
    const uint32_t record = U32(ctx.r1 + fr::kView);
    ctx.r28 = PPC_LOAD_U32(record + sd::view::kPass);                   // lwz r28,232(r1)
    matrix_product_steps::SetRowsW(ctx, base, v);
    matrix_product_steps::CopyMatrix(ctx, base, v, U32(ctx.r28 + camera_pass::kViewProjection), copy_site);
    BindCourse(ctx, base, sd::scenery::kViewIndex, bind_site);
    ctx.r11 = PPC_LOAD_U32(record + sd::view::kKeyA);                   // lwz r11,248(r1)
    ctx.r10 = Lis(sd::global::kKeyA);                                   // lis r10,-32106
    PPC_STORE_U32(Join(ctx.r10, Low(sd::global::kKeyA)), U32(ctx.r11)); // stw r11,-18164(r10)
    ctx.r11 = PPC_LOAD_U32(record + sd::view::kKeyB);                   // lwz r11,252(r1)
    PPC_STORE_U32(Join(ctx.r10, Low(sd::global::kKeyB)), U32(ctx.r11)); // stw r11,-18176(r10)
    matrix_product_steps::CopyMatrix(ctx, base, sd::global::kPassMatrix, U32(ctx.r28 + camera_pass::kView),
                                     matrix_site);                      // Matrix::Copy(0x8265ECA0, pass + 16)
}

// Step 4: the course's model around the camera of each backdrop view.
void Backdrop(PPCContext& ctx, uint8_t* base) {
    const uint32_t w = U32(ctx.r1 + fr::kW);
    const uint32_t params = U32(ctx.r1 + fr::kParams);
    for (uint32_t k = 0; k < sd::k::kBackdrop.size(); ++k) {
        ctx.f0 = title_word_loads::LoadK(ctx, base, sd::k::kBackdrop[k]);  // lis r11; lfs f0,..(r11)
        Stfs(base, params + 4 * k, ctx.f0);                             // stfs f0,208+4k(r1)
    }
    for (uint32_t n = vt::kBackdrop.first; n < vt::kBackdrop.first + vt::kBackdrop.count; ++n) {
        if (!groups::PassEnabled(ctx, base, n)) continue;
        groups::BuildView(ctx, base);
        ctx.r3 = ctx.r31;                                               // mr r3,r31
        Call(ctx, base, &sub_820F34C8, sites::kBackdropView);           // bl Scenery::DrawView
        // W: the identity moved to the view's camera position.
        matrix_product_steps::StoreIdentity(base, w, ctx.r10, ctx.r11);
        ctx.r28 = PPC_LOAD_U32(ctx.r1 + fr::kView + sd::view::kPass);   // lwz r28,232(r1)
        for (uint32_t c = 0; c < 3; ++c) {
            ctx.r11 = PPC_LOAD_U32(ctx.r28 + camera_pass::kEye + 4 * c);  // lwz r11,400+4c(r28)
            PPC_STORE_U32(w + 3 * camera_pass::kRowSize + 4 * c, U32(ctx.r11));  // stw r11,128+4c(r1)
        }
        ViewMatrices(ctx, base, sites::kBackdropCopyV, sites::kBackdropBind, sites::kBackdropPassMatrix);
        ctx.r27 = U32(ctx.r30 + cm::kModel);                            // addi r27,r30,96
        ctx.r11 = U32(ctx.r31 + sd::scenery::kPointerVector);           // addi r11,r31,228
        PPC_STORE_U32(ctx.r27 + sd::model::kTextureSource, U32(ctx.r11));  // stw r11,48(r27)
        for (ctx.r26 = 0; U32(ctx.r26) < PPC_LOAD_U32(ctx.r27 + sd::model::kPartCount);
             ctx.r26 = U32(ctx.r26 + 1)) {                              // lwz r11,412(r27); cmplw r26,r11; bge
            ctx.r9 = params;                                            // addi r9,r1,208
            ctx.r8 = 0;                                                 // li r8,0
            ctx.r7 = 0;                                                 // li r7,0
            ctx.r6 = ctx.r26;                                           // mr r6,r26
            ctx.r5 = w;                                                 // addi r5,r1,80
            ctx.r4 = U32(ctx.r1 + fr::kV);                              // addi r4,r1,144
            ctx.r3 = ctx.r27;                                           // mr r3,r27
            Call(ctx, base, &sub_82596B18, sites::kBackdropRecord);     // bl Model::Record
        }
    }
}

// Step 5: model list 0 in each list view, each model within the distance of
// the view's viewport entry.
void ListViews(PPCContext& ctx, uint8_t* base) {
    const uint32_t w = U32(ctx.r1 + fr::kW);
    const uint32_t record = U32(ctx.r1 + fr::kView);
    for (uint32_t n = vt::kList.first; n < vt::kList.first + vt::kList.count; ++n) {
        if (!groups::PassEnabled(ctx, base, n)) continue;
        groups::BuildView(ctx, base);
        ctx.r3 = ctx.r31;                                               // mr r3,r31
        Call(ctx, base, &sub_820F34C8, sites::kListView);               // bl Scenery::DrawView
        matrix_product_steps::StoreIdentity(base, w, ctx.r10, ctx.r11);
        ViewMatrices(ctx, base, sites::kListCopyV, sites::kListBind, sites::kListPassMatrix);
        ctx.r27 = U32(ctx.r30 + cm::kList0);                            // addi r27,r30,528
        ctx.r26 = course_model_walk::Count(base, U32(ctx.r27));         // lwz r26,0(r27)
        for (ctx.r25 = 0; U32(ctx.r25) < U32(ctx.r26); ctx.r25 = U32(ctx.r25 + 1)) {  // addi r25,r25,1; cmpw r25,r26
            if (!course_model_walk::ModelAt(ctx, base, U32(ctx.r27), U32(ctx.r25))) break;
            ctx.r24 = ctx.r3;                                           // mr r24,r3
            Call(ctx, base, &sub_82146AA8, sites::kListReset);          // bl Scenery::ResetModelDrawState
            // The model's reach against the viewport entry's distance.
            ctx.r11 = PPC_LOAD_U32(ctx.r24 + sd::model::kParts);        // lwz r11,40(r24)
            ctx.f0 = Lfs(base, U32(ctx.r11 + sd::model::kPartDistance));  // lfs f0,236(r11)
            ctx.r11 = PPC_LOAD_U32(sd::viewport::kTableWord);           // lis r11,-32148; lwz r11,11496(r11)
            ctx.r10 = PPC_LOAD_U32(record + sd::view::kViewIndex);      // lwz r10,236(r1)
            ctx.r10 = U32(ctx.r10 << 2);                                // rlwinm r10,r10,2,0,29
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + ctx.r10));             // lwzx r11,r11,r10
            ctx.r10 = PPC_LOAD_U32(record + sd::view::kViewportEntry);  // lwz r10,240(r1)
            ctx.r10 = U32(Mulli(ctx.r10, sd::viewport::kEntrySize));    // mulli r10,r10,80
            ctx.r11 = U32(ctx.r11 + ctx.r10);                           // add r11,r11,r10
            ctx.f13 = Lfs(base, U32(ctx.r11 + sd::viewport::kDistance));  // lfs f13,72(r11)
            if (ctx.f0 > ctx.f13) continue;                             // fcmpu cr6,f0,f13; bgt cr6 the next
            ctx.r11 = U32(ctx.r31 + sd::scenery::kPointerVector);       // addi r11,r31,228
            PPC_STORE_U32(ctx.r24 + sd::model::kTextureSource, U32(ctx.r11));  // stw r11,48(r24)
            ctx.r10 = 0;                                                // li r10,0
            ctx.r9 = 0;                                                 // li r9,0
            ctx.r8 = 0;                                                 // li r8,0
            ctx.r7 = 0;                                                 // li r7,0
            ctx.r6 = 0;                                                 // li r6,0
            ctx.r5 = w;                                                 // addi r5,r1,80
            ctx.r4 = U32(ctx.r1 + fr::kV);                              // addi r4,r1,144
            ctx.r3 = ctx.r24;                                           // mr r3,r24
            Call(ctx, base, &sub_82147D88, sites::kListDrawModel);      // bl Scenery::DrawModel
        }
    }
}

}  // namespace

// sub_820F6068 Scenery::Draw(r3 scenery).
PPC_FUNC_IMPL(__imp__sub_820F6068) {
    guest_frames::Open(ctx, base, fr::kSize, fr::kSaved);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    ctx.r30 = PPC_LOAD_U32(ctx.r31 + sd::scenery::kAreaModel);          // lwz r30,112(r31)
    // 1. The pointer vector emptied.
    ctx.r3 = U32(ctx.r31 + sd::scenery::kPointerVector);                // addi r3,r31,228
    guest_frames::CallSlot(ctx, base, sd::scenery::kEmptySlot, sites::kEmpty);  // lwz r11,0(r3); lwz r11,8(r11); bctrl
    // 2. The animations, unless the pass mask holds them still.
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + sd::scenery::kPassMask);           // lwz r11,196(r31)
    if ((U32(ctx.r11) & sd::mask::kStill) == 0) Animate(ctx, base);     // rlwinm. r11,r11,0,17,17; bne
    // 3. The course's package for the frame.
    BindCourse(ctx, base, sd::scenery::kCourseIndex, sites::kBindCourse);
    // 4. and 5. The backdrop and list views.
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + sd::scenery::kPassMask);           // lwz r11,196(r31)
    if ((U32(ctx.r11) & sd::mask::kBackdrop) != 0) Backdrop(ctx, base); // rlwinm. r11,r11,0,27,27; beq
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + sd::scenery::kPassMask);           // lwz r11,196(r31)
    if ((U32(ctx.r11) & sd::mask::kList) != 0) ListViews(ctx, base);    // rlwinm. r11,r11,0,26,26; beq
    // 6. to 10.
    groups::EntryViews(ctx, base);
    groups::MainViews(ctx, base);
    groups::CourseLights(ctx, base);
    groups::Minimap(ctx, base);
    guest_frames::Close(ctx, base, fr::kSize, fr::kSaved);
}

PPC_FUNC(sub_820F6068) {
    debug::RunDrawStep(base, sd::fn::kDraw, [&ctx, base] { __imp__sub_820F6068(ctx, base); });
}

static_assert(sd::fn::kDraw == 0x820F6068u && sd::global::kKeyA == 0x8296B90Cu && sd::global::kKeyB == 0x8296B900u);
static_assert(Built(sd::viewport::kTableWord) == 0x826C2CE8u);
