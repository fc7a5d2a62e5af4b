// The view groups of Scenery::Draw (0x820F6068): host functions of the draw's
// translation that run inside its frame (records/scenery_draw.h, frame), with
// r31 = the scenery and r30 = its course area model, and the two steps every
// group repeats for a view table entry: the test of its camera pass and the
// view record rebuilt from it.
#pragma once

#include <cstdint>

#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/scenery_draw.h"

namespace scenery_draw_groups {

// r29 = entry n of the view table; r28 = its camera pass (lwz r11,8(r29);
// mulli r11,r11,592; add r28,r10,r11); true while the pass's +588 is set.
inline bool PassEnabled(PPCContext& ctx, uint8_t* base, uint32_t n) {
    namespace vt = scenery_draw::view_table;
    ctx.r29 = vt::Entry(n);                                                    // addi r29,r29,24
    ctx.r11 = PPC_LOAD_U32(ppc_ops::U32(ctx.r29) + vt::kPassIndex);           // lwz r11,8(r29)
    ctx.r11 = ppc_ops::U32(ppc_ops::Mulli(ctx.r11, camera_pass::kRecordSize));  // mulli r11,r11,592
    ctx.r28 = ppc_ops::U32(camera_pass::kPasses + ppc_ops::U32(ctx.r11));     // add r28,r27,r11
    ctx.r11 = PPC_LOAD_U32(ppc_ops::U32(ctx.r28) + scenery_draw::pass::kEnabled);  // lwz r11,588(r28)
    return ppc_ops::U32(ctx.r11) != 0;                                         // cmpwi r11,0; beq the next
}

// The view record at r1 + frame::kView: the six words of the entry at r29
// from its +12 (lwz r11,k(r29); stw r11,12+k(r1)); r4 = its address.
inline void BuildView(PPCContext& ctx, uint8_t* base) {
    namespace sd = scenery_draw;
    const uint32_t record = ppc_ops::U32(ctx.r1 + sd::frame::kView);
    for (uint32_t k = 0; k < sd::view_table::kWords; ++k) {
        ctx.r11 = PPC_LOAD_U32(ppc_ops::U32(ctx.r29) + 4 * k);                 // lwz r11,4k(r29)
        PPC_STORE_U32(record + sd::view::kTableWords + 4 * k, ppc_ops::U32(ctx.r11));  // stw r11,236+4k(r1)
    }
    ctx.r4 = record;  // addi r4,r1,224
}

// Steps 6 to 10: the entry views, the main views' entries, course objects
// and course lights, and the minimap view.
void EntryViews(PPCContext& ctx, uint8_t* base);
void MainViews(PPCContext& ctx, uint8_t* base);
void CourseLights(PPCContext& ctx, uint8_t* base);
void Minimap(PPCContext& ctx, uint8_t* base);

}  // namespace scenery_draw_groups
