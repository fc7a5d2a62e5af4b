// Translated functions: the named parts of the car's lit model. DrawParts
// chooses the scene's current camera pass and draws group 1 in two halves
// around group 2's part 4 and group 3's part 8, then groups 2 and 3 (their
// glows included). Group 1's first half draws parts 0 and 1, then parts 2
// and 3 with their model's override switch on and its value the group's
// words +1440 and +1444, each only while bound; its second half gives part
// 5 the draw block's value +632 and draws parts 4 and 5.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it (records/lit_model.h).
#include <cstdint>

#include "guest_frames.h"
#include "part_draw_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/car_model.h"
#include "records/lit_model.h"
#include "records/lit_passes.h"
#include "records/race_scene.h"
#include "records/model_part.h"
#include "title_word_loads.h"

namespace mp = model_part;
namespace pb = lit_model_parts;
namespace pd = lit_passes::parts_draw;
namespace em = lit_model_engine_model;

using namespace ppc_ops;
using title_word_loads::LoadWord;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The frames: r31 the parts block or group, r30 the draw block, r29 the pass.
constexpr uint32_t kFrame = 112;
constexpr unsigned kSaved = 3;

// ModelPart::Draw(r31 + `part`, pass + 144, draw block + 16, 0, 0).
void DrawPart(PPCContext& ctx, uint8_t* base, uint32_t part, uint32_t site) {
    part_draw_steps::DrawPart(ctx, base, Low32(Low32(ctx.r31) + part), Low32(Low32(ctx.r30) + car_draw_block::kWorld),
                              site);  // addi r3,r31,part; addi r5,r30,16
}

// Part `k` of group 1 drawn with its model's override switch (+432) on and
// the override value (+456) the group's word `value`; the switch is cleared
// on the model the part names after its draw.
void DrawOverridden(PPCContext& ctx, uint8_t* base, uint32_t k, uint32_t value, uint32_t site) {
    const uint32_t part = k * mp::kSize;
    ctx.r11 = PPC_LOAD_U32(Low32(Low32(ctx.r31) + part + mp::kModel));  // lwz r11,240k+4(r31)
    if (Low32(ctx.r11) == 0) return;                                    // cmplwi r11,0; beq
    ctx.r10 = PPC_LOAD_U32(Low32(Low32(ctx.r31) + value));              // lwz r10,value(r31)
    PPC_STORE_U32(Low32(Low32(ctx.r11) + em::kValueWord), Low32(ctx.r10));  // stw r10,456(r11)
    ctx.r10 = 1;                                                                // li r10,1
    PPC_STORE_U32(Low32(Low32(ctx.r11) + em::kOverride), Low32(ctx.r10)); // stw r10,432(r11)
    DrawPart(ctx, base, part, site);
    ctx.r11 = PPC_LOAD_U32(Low32(Low32(ctx.r31) + part + mp::kModel));          // lwz r11,240k+4(r31)
    ctx.r10 = 0;                                                                // li r10,0
    PPC_STORE_U32(Low32(Low32(ctx.r11) + em::kOverride), Low32(ctx.r10)); // stw r10,432(r11)
}

// A group draw's entry (r3 group, r4 draw block, r5 pass): its frame with
// r31, r30 and r29 set, or nothing for a pass of 0.
bool EnterGroup(PPCContext& ctx, uint8_t* base) {
    // qel-fix: a pass of 0 would hand on the view at guest 144.
    if (Low32(ctx.r5) == 0) return false;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    ctx.r29 = Low32(ctx.r5);  // mr r29,r5
    return true;
}

}  // namespace

// sub_820E6820 PoolB6::DrawParts(r3 the parts block, r4 CarDrawBlock).
PPC_FUNC_IMPL(__imp__sub_820E6820) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = Low32(ctx.r3);                                                 // mr r31,r3
    ctx.r30 = Low32(ctx.r4);                                                 // mr r30,r4
    ctx.r11 = LoadWord(ctx, base, lit_model_k::kSceneGlobal);                         // lis r11; lwz r11,11844(r11)
    ctx.r10 = PPC_LOAD_U32(Low32(Low32(ctx.r11) + scene_record::kCurrentPass));  // lwz r10,5072(r11)
    ctx.r10 = Low32(Low32(ctx.r10) * camera_pass::kRecordSize);              // mulli r10,r10,592
    ctx.r29 = Lis(camera_pass::kPasses);                                     // lis r29,-32148
    ctx.r29 = Join(ctx.r29, Low(camera_pass::kPasses));                      // addi r29,r29,-21504
    ctx.r29 = Low32(Low32(ctx.r29) + Low32(ctx.r10));                        // add r29,r29,r10
    ctx.r9 = PPC_LOAD_U32(Low32(Low32(ctx.r29) + camera_pass::kEnabled));    // lwz r9,588(r29)
    // qel-fix: with the current pass disabled the title draws on with the
    // pass 0 and so the view at guest 144, and the glows take the camera from
    // guest 16 and 400; nothing is drawn without an enabled pass.
    if (Low32(ctx.r9) != 0) {
        ctx.r3 = Low32(Low32(ctx.r31) + pb::kGroup1);  // addi r3,r31,16
        ctx.r4 = Low32(ctx.r30);                       // mr r4,r30
        ctx.r5 = Low32(ctx.r29);                       // mr r5,r29
        Call(ctx, base, &sub_820E55A0, pd::kAfterGroup1A);  // PoolB6::DrawGroup1A
        DrawPart(ctx, base, pd::kGroup2Part4, pd::kAfterGroup2Part4);
        DrawPart(ctx, base, pd::kGroup3Part8, pd::kAfterGroup3Part8);
        ctx.r3 = Low32(Low32(ctx.r31) + pb::kGroup1);  // addi r3,r31,16
        ctx.r4 = Low32(ctx.r30);                       // mr r4,r30
        ctx.r5 = Low32(ctx.r29);                       // mr r5,r29
        Call(ctx, base, &sub_820E5668, pd::kAfterGroup1B);  // PoolB6::DrawGroup1B
        ctx.r3 = Low32(Low32(ctx.r31) + pb::kGroup2);  // addi r3,r31,1472
        ctx.r4 = Low32(ctx.r30);                       // mr r4,r30
        ctx.r5 = Low32(ctx.r29);                       // mr r5,r29
        Call(ctx, base, &sub_820E61D8, pd::kAfterGroup2);  // PoolB6::DrawGroup2
        ctx.r3 = Low32(Low32(ctx.r31) + pb::kGroup3);  // addi r3,r31,3152
        ctx.r4 = Low32(ctx.r30);                       // mr r4,r30
        ctx.r5 = Low32(ctx.r29);                       // mr r5,r29
        Call(ctx, base, &sub_820E5B08, pd::kAfterGroup3);  // PoolB6::DrawGroup3
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_820E55A0 PoolB6::DrawGroup1A(r3 group 1, r4 CarDrawBlock, r5 pass).
PPC_FUNC_IMPL(__imp__sub_820E55A0) {
    if (!EnterGroup(ctx, base)) return;
    DrawPart(ctx, base, 0, pd::kAfterGroup1APart[0]);
    DrawPart(ctx, base, mp::kSize, pd::kAfterGroup1APart[1]);
    DrawOverridden(ctx, base, pb::kGroup1Overridden[0], pb::kGroup1Value2FromGroup, pd::kAfterGroup1APart[2]);
    DrawOverridden(ctx, base, pb::kGroup1Overridden[1], pb::kGroup1Value3FromGroup, pd::kAfterGroup1APart[3]);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_820E5668 PoolB6::DrawGroup1B(r3 group 1, r4 CarDrawBlock, r5 pass).
PPC_FUNC_IMPL(__imp__sub_820E5668) {
    if (!EnterGroup(ctx, base)) return;
    constexpr uint32_t kEntry = pb::Part(0, pb::kGroup1EntryPart);
    ctx.r3 = PPC_LOAD_U32(Low32(Low32(ctx.r31) + kEntry + mp::kModel));      // lwz r3,1204(r31)
    ctx.r4 = PPC_LOAD_U32(Low32(Low32(ctx.r31) + kEntry + mp::kPartIndex));  // lwz r4,1428(r31)
    ctx.f1 = Lfs(base, Low32(Low32(ctx.r30) + car_draw_block::kFloat632));         // lfs f1,632(r30)
    Call(ctx, base, &sub_820D1B38, pd::kAfterSetValue);                             // ModelDraw::SetKind1002Value
    DrawPart(ctx, base, 4 * mp::kSize, pd::kAfterGroup1BPart4);
    DrawPart(ctx, base, kEntry, pd::kAfterGroup1BPart5);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
