// Translated function, continued: Scenery::Draw's later groups
// (qel_recomp.1055.cpp has its entry). Every filled entry with models is drawn
// into each enabled entry view, then into each enabled main view; each main
// view then draws the course's objects, and, when the pass mask asks for them
// and the pass is not one of types 10, 13 and 16, the course lights; last
// the minimap view is cleared and set up and the minimap steps.
#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/scenery_draw.h"
#include "scenery_draw_groups.h"

namespace sd = scenery_draw;
namespace cm = scenery_draw::course_model;
namespace vt = scenery_draw::view_table;
namespace fr = scenery_draw::frame;
namespace sites = scenery_draw::sites;

using namespace ppc_ops;

namespace scenery_draw_groups {
namespace {

// Every filled entry with models (r27 the entry) into each enabled view of
// `group`.
void DrawEntries(PPCContext& ctx, uint8_t* base, vt::Group group, uint32_t site) {
    for (ctx.r26 = 0; S32(ctx.r26) < S32(PPC_LOAD_U32(ctx.r31 + sd::scenery::kFilled));
         ctx.r26 = U32(ctx.r26 + 1)) {                                  // lwz r11,216(r31); cmpw r26,r11; bge
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + sd::scenery::kEntries);        // lwz r11,224(r31)
        ctx.r10 = U32(Mulli(ctx.r26, sd::entry::kSize));                // mulli r10,r26,272
        ctx.r27 = U32(ctx.r11 + ctx.r10);                               // add r27,r11,r10
        ctx.r11 = PPC_LOAD_U32(ctx.r27 + sd::entry::kCount);            // lwz r11,4(r27)
        if (U32(ctx.r11) == 0) continue;                                // cmpwi r11,0; beq the next
        for (uint32_t n = group.first; n < group.first + group.count; ++n) {
            if (!PassEnabled(ctx, base, n)) continue;
            BuildView(ctx, base);
            ctx.r5 = ctx.r27;                                           // mr r5,r27
            ctx.r3 = ctx.r31;                                           // mr r3,r31
            Call(ctx, base, &sub_820F3B70, site);                       // bl Scenery::DrawEntry
        }
    }
}

}  // namespace

// Step 6.
void EntryViews(PPCContext& ctx, uint8_t* base) { DrawEntries(ctx, base, vt::kEntry, sites::kEntryDraw); }

// Steps 7 and 8.
void MainViews(PPCContext& ctx, uint8_t* base) {
    DrawEntries(ctx, base, vt::kMain, sites::kMainEntryDraw);
    for (uint32_t n = vt::kMain.first; n < vt::kMain.first + vt::kMain.count; ++n) {
        if (!PassEnabled(ctx, base, n)) continue;
        BuildView(ctx, base);
        ctx.r3 = ctx.r31;                                               // mr r3,r31
        Call(ctx, base, &sub_820F52A8, sites::kObjectsDraw);            // bl SceneryObjects::Draw
    }
}

// Step 9: the course light table's entries in each main view whose pass
// shows lights.
void CourseLights(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + sd::scenery::kPassMask);           // lwz r11,196(r31)
    if ((U32(ctx.r11) & sd::mask::kLights) == 0) return;                // rlwinm. r11,r11,0,21,21; beq
    const uint32_t record = U32(ctx.r1 + fr::kView);
    for (uint32_t n = vt::kMain.first; n < vt::kMain.first + vt::kMain.count; ++n) {
        if (!PassEnabled(ctx, base, n)) continue;
        ctx.r11 = PPC_LOAD_U32(ctx.r28 + sd::pass::kType);              // lwz r11,584(r28)
        if (sd::pass::NoLights(U32(ctx.r11))) continue;                 // cmpwi r11,10/13/16; beq the next
        ctx.r25 = PPC_LOAD_U32(ctx.r30 + cm::kLightTable);              // lwz r25,1592(r30)
        if (U32(ctx.r25) == 0) continue;                                // cmplwi r25,0; beq the next
        BuildView(ctx, base);
        ctx.r3 = ctx.r31;                                               // mr r3,r31
        Call(ctx, base, &sub_820F34C8, sites::kLightsView);             // bl Scenery::DrawView
        ctx.r6 = PPC_LOAD_U32(record + sd::view::kKeyB);                // lwz r6,252(r1)
        ctx.r5 = PPC_LOAD_U32(record + sd::view::kKeyA);                // lwz r5,248(r1)
        ctx.r4 = PPC_LOAD_U32(record + sd::view::kPass);                // lwz r4,232(r1)
        ctx.r3 = record;                                                // addi r3,r1,224
        Call(ctx, base, &sub_82148650, sites::kLightsBegin);            // bl Scenery::BeginLights
        for (ctx.r24 = 0;; ctx.r24 = U32(ctx.r24 + 1)) {                // addi r24,r24,1
            ctx.r11 = __builtin_bswap32(PPC_LOAD_U32(ctx.r25));         // lwbrx r11,0,r25
            if (U32(ctx.r24) >= U32(ctx.r11)) break;                    // cmplw r24,r11; bge the next
            ctx.r5 = 0;                                                 // li r5,0
            ctx.r4 = ctx.r24;                                           // mr r4,r24
            ctx.r3 = ctx.r25;                                           // mr r3,r25
            Call(ctx, base, &sub_82294730, sites::kLightsEntry);        // bl PackedTable::Entry
            ctx.r4 = U32(ctx.r3);                                       // mr r4,r3
            ctx.r6 = PPC_LOAD_U32(ctx.r30 + cm::kAnimationSet);         // lwz r6,1060(r30)
            ctx.r5 = U32(ctx.r30 + cm::kPackage);                       // addi r5,r30,64
            ctx.r3 = record;                                            // addi r3,r1,224
            Call(ctx, base, &sub_82148658, sites::kLightsDraw);         // bl Scenery::DrawLights
        }
    }
}

// Step 10: the minimap view's clear, its set-up and the minimap.
void Minimap(PPCContext& ctx, uint8_t* base) {
    if (!PassEnabled(ctx, base, vt::kMinimap.first)) return;
    ctx.r11 = Lis(sd::pass::kClearColour);                              // lis r11,-32148
    ctx.r7 = PPC_LOAD_U32(Join(ctx.r11, Low(sd::pass::kClearDepth)));   // lwz r7,-9684(r11)
    ctx.r6 = PPC_LOAD_U32(Join(ctx.r11, Low(sd::pass::kClearColour)));  // lwz r6,-9692(r11)
    ctx.r5 = sd::pass::kClearB;                                         // li r5,49
    ctx.r4 = sd::pass::kClearA;                                         // li r4,103
    ctx.r3 = sd::pass::kMinimapPass;                                    // li r3,19
    Call(ctx, base, &sub_8209FA38, sites::kMinimapClear);               // bl RecordClear
    BuildView(ctx, base);
    ctx.r3 = ctx.r31;                                                   // mr r3,r31
    Call(ctx, base, &sub_820F34C8, sites::kMinimapView);                // bl Scenery::DrawView
    ctx.r4 = U32(ctx.r1 + fr::kView);                                   // addi r4,r1,224
    ctx.r3 = ctx.r31;                                                   // mr r3,r31
    Call(ctx, base, &sub_820F5740, sites::kMinimapStep);                // bl Scenery::StepObjects
}

}  // namespace scenery_draw_groups

static_assert(Lis(sd::pass::kClearColour) == Lis(sd::pass::kClearDepth));
static_assert(sd::fn::kDrawEntry == 0x820F3B70u && sd::fn::kObjectsDraw == 0x820F52A8u);
static_assert(sd::fn::kBeginLights == 0x82148650u && sd::fn::kDrawLights == 0x82148658u);
static_assert(sd::fn::kRecordClear == 0x8209FA38u && sd::fn::kStepObjects == 0x820F5740u);
