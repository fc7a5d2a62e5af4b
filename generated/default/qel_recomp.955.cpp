// Translated functions: the kind-2 part set's update (once its pool-A
// object and its panel are ready: the panel given the object's skeleton
// word, the six slot models taken and the 17 parts bound to their nodes),
// the binding runs, the draw by scene mode (lit by the scene's lights in
// the race scene, the panel, then the parts with camera pass 0's view: 13,
// 5, the run 1, 2, 0, then 3, 7, 8, the switched run 14, 15, 16, and the lit
// parts 4 and 6), the draw of its pool-A object and panel for the car
// model's one-time preparation, and the empty slot routine.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "debug/draw_steps.h"
#include "guest_frames.h"
#include "part_draw_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/kind2_part_set.h"
#include "records/race_scene.h"
#include "title_word_loads.h"

namespace pb = pool_b2;
namespace pp = pool_b2_parts;
namespace obj = pool_b2_object;
namespace pnl = pool_b2_panel;
namespace lights = pool_b2_lights;
namespace fn = pool_b2_fn;
namespace k = pool_b2_k;
namespace mp = model_part;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {

// The frames: Update keeps the record in r31, the object in r30 and the
// panel in r29; BindParts the parts in r31 and the slot words in r30;
// BindParts9 the part in r31, the model in r30 and the part number in r29;
// the part draws the first part in r31, the draw block in r30 and the camera
// passes in r29 (the lit ones the part's model in r28); Draw the record in
// r31 and the draw block in r30; DrawModel the record in r31 and the six
// draw arguments in r25..r30.
constexpr uint32_t kFrame = 96;
constexpr unsigned kSavedTwo = 2;
constexpr uint32_t kLoopFrame = 112;
constexpr unsigned kLoopSaved = 3;
constexpr uint32_t kLitFrame = 128;
constexpr unsigned kLitSaved = 4;
constexpr unsigned kDrawSaved = 2;
constexpr uint32_t kDrawModelFrame = 144;
constexpr unsigned kDrawModelSaved = 7;

constexpr uint32_t kUpdateAfterReady = fn::kUpdate + 0x30;
constexpr uint32_t kUpdateAfterBind = fn::kUpdate + 0x54;
constexpr uint32_t kUpdateAfterParts = fn::kUpdate + 0xA0;
static_assert(kUpdateAfterParts < fn::kConstructPart5);

// BindParts: one call per part 0..8, then the run 9-16.
constexpr uint32_t BindPartsSite(uint32_t n) { return fn::kBindParts + 0x18 + 0x10 * n; }
static_assert(BindPartsSite(pp::kRun9) < fn::kDrawParts);
constexpr uint32_t kBind9WithMatrix = fn::kBindParts9 + 0x30;
constexpr uint32_t kBind9ToNode = fn::kBindParts9 + 0x3C;
constexpr uint32_t kBind9Value[2] = {fn::kBindParts9 + 0x60, fn::kBindParts9 + 0x74};
static_assert(kBind9Value[1] < fn::kDrawParts14);

constexpr uint32_t kDrawAfterLights = fn::kDraw + 0x50;
constexpr uint32_t kDrawAfterPanel = fn::kDraw + 0x64;
constexpr uint32_t kDrawAfterParts = fn::kDraw + 0x74;
static_assert(kDrawAfterParts < fn::kConstruct);

constexpr uint32_t kPartsAfter13 = fn::kDrawParts + 0x2C;
constexpr uint32_t kPartsAfter5 = fn::kDrawParts + 0x40;
constexpr uint32_t kPartsAfterRun0 = fn::kDrawParts + 0x50;
constexpr uint32_t kPartsAfter3 = fn::kDrawParts + 0x64;
constexpr uint32_t kPartsAfter7 = fn::kDrawParts + 0x78;
constexpr uint32_t kPartsAfter8 = fn::kDrawParts + 0x8C;
constexpr uint32_t kPartsAfterRun14 = fn::kDrawParts + 0x9C;
constexpr uint32_t kPartsAfterLit4 = fn::kDrawParts + 0xAC;
constexpr uint32_t kPartsAfterLit6 = fn::kDrawParts + 0xBC;
static_assert(kPartsAfterLit6 < fn::kReset);

constexpr uint32_t kRun0After[3] = {fn::kDrawParts0 + 0x30, fn::kDrawParts0 + 0x44, fn::kDrawParts0 + 0x58};
static_assert(kRun0After[2] < fn::kNameParts3);
constexpr uint32_t kRun14After[3] = {fn::kDrawParts14 + 0x38, fn::kDrawParts14 + 0x58, fn::kDrawParts14 + 0x6C};
static_assert(kRun14After[2] < fn::kResetParts);

// A lit draw's calls, from the routine's address.
constexpr uint32_t kLitAfterValue = 0x34;
constexpr uint32_t kLitAfterDraw = 0x50;
static_assert(fn::kDrawPart4Lit + kLitAfterDraw < fn::kNameParts6);
static_assert(fn::kDrawPart6Lit + kLitAfterDraw < fn::kNameParts9);

constexpr uint32_t kDrawModelAfterObject = fn::kDrawModel + 0x3C;
constexpr uint32_t kDrawModelAfterPanel = fn::kDrawModel + 0x50;
static_assert(kDrawModelAfterPanel < fn::kConstructParts);

static_assert(fn::kObjectReady == 0x820D6108u && fn::kObjectDraw == 0x820D6328u);
static_assert(fn::kSceneLights == 0x820C9170u && fn::kPanelBind == 0x820E4140u);
static_assert(fn::kPanelDraw == 0x820E53F0u && fn::kPanelDrawObject == 0x820E4250u);
static_assert(fn::kSetKind1002Value == 0x820D1B38u && fn::kSetEntryValueAndWord == 0x820D1A68u);
static_assert(mp::fn::kBindToNode == 0x820CEB30u && mp::fn::kBindToNodeWithMatrix == 0x820D02D0u);
static_assert(mp::fn::kDraw == 0x820D06F0u && k::kPasses == camera_pass::kPasses);

// The part draws' entry: r31 = the run's first part, r30 = the draw block,
// r29 = the camera passes.
void EnterPartDraw(PPCContext& ctx, uint8_t* base, uint32_t frame, unsigned saved) {
    guest_frames::Open(ctx, base, frame, saved);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    ctx.r30 = U32(ctx.r4);  // mr r30,r4
    ctx.r29 = U32(ctx.r5);  // mr r29,r5
}

// addi r3,r31,part; addi r4,r29,144; addi r5,r30,16; li r6,0; li r7,0;
// bl ModelPart::Draw.
void DrawPart(PPCContext& ctx, uint8_t* base, uint32_t part_from_first, uint32_t site) {
    part_draw_steps::DrawPart(ctx, base, U32(ctx.r31 + part_from_first), U32(ctx.r30 + car_draw_block::kWorld), site);
}

// The lit draw of the part at r31 + `part_from_first`: only while it is
// bound, its node's kind-1002 entries take the draw block's +628 value, and
// its model's +440 is 1 around its draw.
void DrawLit(PPCContext& ctx, uint8_t* base, uint32_t part_from_first, uint32_t routine) {
    EnterPartDraw(ctx, base, kLitFrame, kLitSaved);
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r31 + part_from_first + mp::kModel));            // lwz r28,model(r31)
    if (U32(ctx.r28) != 0) {                                                        // cmplwi cr6,r28,0; beq cr6
        ctx.f1 = Lfs(base, U32(ctx.r30 + car_draw_block::kSceneScale));             // lfs f1,628(r30)
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r31 + part_from_first + mp::kPartIndex));     // lwz r4,node(r31)
        ctx.r3 = ctx.r28;                                                           // mr r3,r28
        Call(ctx, base, &sub_820D1B38, routine + kLitAfterValue);                   // ModelDraw::SetKind1002Value
        ctx.r11 = 1;                                                                // li r11,1
        PPC_STORE_U32(U32(ctx.r28 + pool_b2_model::kLitFlag), U32(ctx.r11));        // stw r11,440(r28)
        DrawPart(ctx, base, part_from_first, routine + kLitAfterDraw);
        ctx.r11 = 0;                                                                // li r11,0
        PPC_STORE_U32(U32(ctx.r28 + pool_b2_model::kLitFlag), U32(ctx.r11));        // stw r11,440(r28)
    }
    guest_frames::Close(ctx, base, kLitFrame, kLitSaved);
}

}  // namespace

// sub_820DBFF8 PoolB2::Update(r3 record) -> r3: 1 when ready before; 0
// while the pool-A object or the panel is not ready; else the panel's
// sub-records take the object's +3504 as their skeleton word, the panel is
// bound (a draw step), the record is ready, takes the object's six slot
// models and binds its parts to them; 1.
PPC_FUNC_IMPL(__imp__sub_820DBFF8) {
    guest_frames::Open(ctx, base, kLoopFrame, kLoopSaved);
    ctx.r31 = U32(ctx.r3);                                                      // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + pb::kReady));                          // lwz r11,4312(r31)
    if (U32(ctx.r11) != 0) {                                                    // cmpwi r11,0; beq
        ctx.r3 = 1;                                                             // li r3,1
        guest_frames::Close(ctx, base, kLoopFrame, kLoopSaved);
        return;
    }
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31 + pb::kObject));                         // lwz r30,32(r31)
    // qel-fix: a set whose claim found no pool-A object has no models to
    // wait for or bind to; the title would ask the readiness of object 0
    // and take slot models from guest 688 on. Such a set is ready at once
    // with its parts unbound (its panel, if it has one, still binds).
    if (U32(ctx.r30) != 0) {
        ctx.r3 = ctx.r30;                                                       // mr r3,r30
        Call(ctx, base, &sub_820D6108, kUpdateAfterReady);                      // the object's readiness
        if (U32(ctx.r3) == 0) {                                                 // cmpwi r3,0; beq (r3 = 0)
            guest_frames::Close(ctx, base, kLoopFrame, kLoopSaved);
            return;
        }
    }
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31 + pb::kPanel));                          // lwz r29,28(r31)
    // qel-fix: likewise a set without a panel has none to bind; the title
    // would store into guest 11664 and bind the panel at 0.
    if (U32(ctx.r29) != 0) {
        if (U32(ctx.r30) != 0) {
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r30 + obj::kSkeletonHook));          // lwz r11,3504(r30)
            PPC_STORE_U32(U32(ctx.r29 + pnl::kKind2Skeleton), U32(ctx.r11));    // stw r11,11664(r29)
        }
        ctx.r3 = ctx.r29;                                                       // mr r3,r29
        // bl PoolB3::Bind as a draw step: hidden, r3 keeps the panel (ready).
        debug::RunDrawStep(base, fn::kPanelBind, [&] { Call(ctx, base, &sub_820E4140, kUpdateAfterBind); });
        if (U32(ctx.r3) == 0) {                                                 // cmpwi r3,0; beq (r3 = 0)
            guest_frames::Close(ctx, base, kLoopFrame, kLoopSaved);
            return;
        }
    }
    ctx.r11 = 1;                                                                // li r11,1
    PPC_STORE_U32(U32(ctx.r31 + pb::kReady), U32(ctx.r11));                     // stw r11,4312(r31)
    if (U32(ctx.r30) != 0) {
        for (uint32_t j = 0; j < pb::kSlotCount; ++j) {
            ctx.r11 = U32(ctx.r30 + obj::SlotModel(j));                         // addi r11,r30,slot
            PPC_STORE_U32(U32(ctx.r31 + pb::SlotModel(j)), U32(ctx.r11));       // stw r11,4288+4j(r31)
        }
        ctx.r4 = U32(ctx.r31 + pb::kSlotModels);                                // addi r4,r31,4288
        ctx.r3 = U32(ctx.r31 + pb::kParts);                                     // addi r3,r31,192
        Call(ctx, base, &sub_820DBC88, kUpdateAfterParts);                      // PoolB2::BindParts
    }
    ctx.r3 = 1;                                                                 // li r3,1
    guest_frames::Close(ctx, base, kLoopFrame, kLoopSaved);
}

// sub_820DBC88 PoolB2::BindParts(r3 the parts, r4 the six slot-model
// words): parts 0-8 bound to their nodes in their slot's model (0-2 slot 4,
// 3-4 slot 5, 5 slot 0, 6-7 slot 1, 8 slot 2), then the run 9-16 to slot 3.
PPC_FUNC_IMPL(__imp__sub_820DBC88) {
    guest_frames::Open(ctx, base, kFrame, kSavedTwo);
    ctx.r31 = U32(ctx.r3);                                                      // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                      // mr r30,r4
    for (uint32_t n = 0; n < pp::kRun9; ++n) {
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r30 + 4 * pp::kParts[n].slot));           // lwz r4,4j(r30)
        ctx.r3 = U32(ctx.r31 + pb::PartFromFirst(n));                           // addi r3,r31,240n
        Call(ctx, base, &sub_820CEB30, BindPartsSite(n));                       // ModelPart::BindToNode
    }
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r30 + 4 * pp::kParts[pp::kRun9].slot));       // lwz r4,12(r30)
    ctx.r3 = U32(ctx.r31 + pb::PartFromFirst(pp::kRun9));                       // addi r3,r31,2160
    Call(ctx, base, &sub_820DBB08, BindPartsSite(pp::kRun9));                   // PoolB2::BindParts9
    guest_frames::Close(ctx, base, kFrame, kSavedTwo);
}

// sub_820DBB08 PoolB2::BindParts9(r3 part 9, r4 model): parts 9-12 bound to
// the model's skeleton nodes by their second names, 13-16 to its nodes;
// then parts 14 and 15's node entries take the value ONE and the word.
PPC_FUNC_IMPL(__imp__sub_820DBB08) {
    guest_frames::Open(ctx, base, kLoopFrame, kLoopSaved);
    ctx.r31 = U32(ctx.r3);                                                      // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                      // mr r30,r4
    ctx.r29 = 0;                                                                // li r29,0
    do {
        ctx.r4 = ctx.r30;                                                       // mr r4,r30
        ctx.r3 = U32(ctx.r31 + pb::PartFromFirst(U32(ctx.r29)));                // mulli; add r3,r11,r31
        if (U32(ctx.r29) < pp::kRun9SecondNamed)                                // cmplwi cr6,r29,4; bge cr6
            Call(ctx, base, &sub_820D02D0, kBind9WithMatrix);                   // ModelPart::BindToNodeWithMatrix
        else
            Call(ctx, base, &sub_820CEB30, kBind9ToNode);                       // ModelPart::BindToNode
        ctx.r29 = U32(ctx.r29 + 1);                                             // addi r29,r29,1
    } while (U32(ctx.r29) < pp::kRun9Count);                                    // cmplwi cr6,r29,8; blt cr6
    for (uint32_t v = 0; v < 2; ++v) {
        const uint32_t part = pb::PartFromFirst(pp::kValuedParts[v] - pp::kRun9);
        ctx.f1 = LoadK(ctx, base, k::kOne);                                     // lis r11; lfs f1,ONE(r11)
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r31 + part + mp::kPartIndex));            // lwz r4,node(r31)
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + part + mp::kModel));                // lwz r3,model(r31)
        Call(ctx, base, &sub_820D1A68, kBind9Value[v]);                         // ModelDraw::SetEntryValueAndWord
    }
    guest_frames::Close(ctx, base, kLoopFrame, kLoopSaved);
}

// sub_820DC498 PoolB2::DrawIfMode(r3 record, r4 draw block): in scene modes
// 0 and 1, the set's draw (a tail call, as a draw step); nothing in others.
PPC_FUNC_IMPL(__imp__sub_820DC498) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3 + pb::kScene));                           // lwz r11,4316(r3)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + scene_record::kMode));                 // lwz r11,4(r11)
    if (U32(ctx.r11) > lights::kLastDrawnMode) return;                          // cmplwi cr6,r11,1; bgtlr cr6
    debug::RunDrawStep(base, fn::kDraw, [&] { sub_820DC350(ctx, base); });       // b PoolB2::Draw
}

// sub_820DC350 PoolB2::Draw(r3 record, r4 draw block): in the race scene the
// scene's lights for the car's world matrix into the frame's light block
// (its rows' w = ONE first); the panel's draw (a draw step); the parts'.
PPC_FUNC_IMPL(__imp__sub_820DC350) {
    guest_frames::Open(ctx, base, lights::kFrame, kDrawSaved);
    ctx.r31 = U32(ctx.r3);                                                      // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                      // mr r30,r4
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + pb::kScene));                          // lwz r11,4316(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + scene_record::kMode));                 // lwz r11,4(r11)
    if (U32(ctx.r11) == lights::kRaceMode) {                                    // cmpwi r11,1; bne
        ctx.f0 = LoadK(ctx, base, k::kOne);                                     // lis r11; lfs f0,ONE(r11)
        ctx.r11 = U32(ctx.r1 + lights::kRows);                                  // addi r11,r1,128
        ctx.r10 = lights::kRowCount;                                            // li r10,40
        do {
            Stfs(base, U32(ctx.r11 + lights::kRowW), ctx.f0);                   // stfs f0,12(r11)
            ctx.r11 = U32(ctx.r11 + lights::kRowSize);                          // addi r11,r11,16
            ctx.r10 = U32(ctx.r10 - 1);                                         // addic. r10,r10,-1
        } while (U32(ctx.r10) != 0);                                            // bne
        ctx.r5 = 0;                                                             // li r5,0
        ctx.r4 = U32(ctx.r30 + car_draw_block::kWorld);                         // addi r4,r30,16
        ctx.r3 = U32(ctx.r1 + lights::kBlock);                                  // addi r3,r1,80
        Call(ctx, base, &sub_820C9170, kDrawAfterLights);                       // SceneLights::ForObject
    }
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + pb::kPanel));                           // lwz r3,28(r31)
    // qel-fix: a set without a panel draws none; the title would draw the
    // panel at 0.
    if (U32(ctx.r3) != 0) {
        ctx.r4 = ctx.r30;                                                       // mr r4,r30
        debug::RunDrawStep(base, fn::kPanelDraw, [&] { Call(ctx, base, &sub_820E53F0, kDrawAfterPanel); });
    }
    ctx.r4 = ctx.r30;                                                           // mr r4,r30
    ctx.r3 = U32(ctx.r31 + pb::kParts);                                         // addi r3,r31,192
    Call(ctx, base, &sub_820DBD38, kDrawAfterParts);                            // PoolB2::DrawParts
    guest_frames::Close(ctx, base, lights::kFrame, kDrawSaved);
}

// sub_820DBD38 PoolB2::DrawParts(r3 the parts, r4 draw block): with camera
// pass 0's view and the car's world matrix, parts 13 and 5, the run 0 (1,
// 2, 0), parts 3, 7 and 8, the switched run (14, 15, 16), then parts 4 and
// 6 lit.
PPC_FUNC_IMPL(__imp__sub_820DBD38) {
    guest_frames::Open(ctx, base, kLoopFrame, kLoopSaved);
    ctx.r31 = U32(ctx.r3);                                                      // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                      // mr r30,r4
    ctx.r11 = Lis(k::kPasses);                                                  // lis r11,passes@ha
    ctx.r29 = Join(ctx.r11, Low(k::kPasses));                                   // addi r29,r11,passes@l
    DrawPart(ctx, base, pb::PartFromFirst(13), kPartsAfter13);
    DrawPart(ctx, base, pb::PartFromFirst(pp::kPart5), kPartsAfter5);
    const auto run = [&](PPCFunc* routine, uint32_t first, uint32_t site) {
        ctx.r5 = ctx.r29;                                                       // mr r5,r29
        ctx.r4 = ctx.r30;                                                       // mr r4,r30
        ctx.r3 = U32(ctx.r31 + pb::PartFromFirst(first));                       // addi r3,r31,first
        Call(ctx, base, routine, site);
    };
    run(&sub_820DB8C8, pp::kRun0, kPartsAfterRun0);                             // PoolB2::DrawParts0
    DrawPart(ctx, base, pb::PartFromFirst(pp::kRun3), kPartsAfter3);
    DrawPart(ctx, base, pb::PartFromFirst(pp::kRun6 + 1), kPartsAfter7);
    DrawPart(ctx, base, pb::PartFromFirst(pp::kPart8), kPartsAfter8);
    run(&sub_820DBB88, pp::kRun9, kPartsAfterRun14);                            // PoolB2::DrawParts14
    run(&sub_820DB980, pp::kRun3, kPartsAfterLit4);                             // PoolB2::DrawPart4Lit
    run(&sub_820DBA38, pp::kRun6, kPartsAfterLit6);                             // PoolB2::DrawPart6Lit
    guest_frames::Close(ctx, base, kLoopFrame, kLoopSaved);
}

// sub_820DB8C8 PoolB2::DrawParts0(r3 part 0, r4 draw block, r5 camera
// passes): parts 1, 2 and 0 with the first pass's view.
PPC_FUNC_IMPL(__imp__sub_820DB8C8) {
    EnterPartDraw(ctx, base, kLoopFrame, kLoopSaved);
    DrawPart(ctx, base, pb::PartFromFirst(1), kRun0After[0]);
    DrawPart(ctx, base, pb::PartFromFirst(2), kRun0After[1]);
    DrawPart(ctx, base, pb::PartFromFirst(0), kRun0After[2]);
    guest_frames::Close(ctx, base, kLoopFrame, kLoopSaved);
}

// sub_820DBB88 PoolB2::DrawParts14(r3 part 9, r4 draw block, r5 camera
// passes): part 14 while bit 0x01 of the draw block's byte +7 is set, part
// 15 while its bit 0x40 is, part 16 always.
PPC_FUNC_IMPL(__imp__sub_820DBB88) {
    EnterPartDraw(ctx, base, kLoopFrame, kLoopSaved);
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r30 + car_draw_block::kFlagByte));            // lbz r11,7(r30)
    if ((U32(ctx.r11) & pp::kPart14Bit) != 0)                                   // clrlwi. r11,r11,31; beq
        DrawPart(ctx, base, pb::PartFromFirst(14 - pp::kRun9), kRun14After[0]);
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r30 + car_draw_block::kFlagByte));            // lbz r11,7(r30)
    if ((U32(ctx.r11) & pp::kPart15Bit) != 0)                                   // rlwinm. r11,r11,0,25,25; beq
        DrawPart(ctx, base, pb::PartFromFirst(15 - pp::kRun9), kRun14After[1]);
    DrawPart(ctx, base, pb::PartFromFirst(16 - pp::kRun9), kRun14After[2]);
    guest_frames::Close(ctx, base, kLoopFrame, kLoopSaved);
}

// sub_820DB980 PoolB2::DrawPart4Lit(r3 part 3, r4 draw block, r5 camera
// passes): part 4, lit, while it is bound.
PPC_FUNC_IMPL(__imp__sub_820DB980) { DrawLit(ctx, base, pb::PartFromFirst(1), fn::kDrawPart4Lit); }

// sub_820DBA38 PoolB2::DrawPart6Lit(r3 part 6, r4 draw block, r5 camera
// passes): part 6, lit, while it is bound.
PPC_FUNC_IMPL(__imp__sub_820DBA38) { DrawLit(ctx, base, pb::PartFromFirst(0), fn::kDrawPart6Lit); }

// sub_820DC138 PoolB2::DrawModel(r3 record, r4..r9 draw arguments): the
// pool-A object's slot models drawn, then the panel's pool-A object, each
// with the arguments as received.
PPC_FUNC_IMPL(__imp__sub_820DC138) {
    guest_frames::Open(ctx, base, kDrawModelFrame, kDrawModelSaved);
    ctx.r31 = U32(ctx.r3);                                                      // mr r31,r3
    ctx.r30 = ctx.r4;                                                           // mr r30,r4
    ctx.r29 = ctx.r5;                                                           // mr r29,r5
    ctx.r28 = ctx.r6;                                                           // mr r28,r6
    ctx.r27 = ctx.r7;                                                           // mr r27,r7
    ctx.r26 = ctx.r8;                                                           // mr r26,r8
    ctx.r25 = ctx.r9;                                                           // mr r25,r9
    const auto arguments = [&] {
        ctx.r4 = ctx.r30;                                                       // mr r4,r30
        ctx.r5 = ctx.r29;                                                       // mr r5,r29
        ctx.r6 = ctx.r28;                                                       // mr r6,r28
        ctx.r7 = ctx.r27;                                                       // mr r7,r27
        ctx.r8 = ctx.r26;                                                       // mr r8,r26
        ctx.r9 = ctx.r25;                                                       // mr r9,r25
    };
    // qel-fix: a set without its object or its panel draws neither; the
    // title would hand object 0 and panel 0 on.
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + pb::kObject));                          // lwz r3,32(r31)
    if (U32(ctx.r3) != 0) {
        arguments();
        Call(ctx, base, &sub_820D6328, kDrawModelAfterObject);                  // the object's slot-model draw
    }
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + pb::kPanel));                           // lwz r3,28(r31)
    if (U32(ctx.r3) != 0) {
        arguments();
        Call(ctx, base, &sub_820E4250, kDrawModelAfterPanel);                   // PoolB3::DrawPoolObject
    }
    guest_frames::Close(ctx, base, kDrawModelFrame, kDrawModelSaved);
}

// sub_820DC4AC PoolB2::DoNothing: blr.
PPC_FUNC_IMPL(__imp__sub_820DC4AC) {}
