// Translated function: the car model's draw step, CarModel::Draw
// (sub_820DAC68). Every frame it lowers the cockpit dials' gauge value 2,
// culls the car against the current camera pass and the racer's height,
// finishes the parts' preparation that the update has not, swaps in a
// waiting kind-5 record, and records the parts: the lit model and part
// groups of a configuration-kind-3 car, the kind-2 set alone when that
// configuration's switch is set, else the blink lights (the layer keys
// switched around them), the model parts, the five vector tables, the part
// groups and the cockpit panel. Each call to a part is a draw step of the
// debugging aids under the callee's address; a hidden step leaves r3 as set
// (the part), which the draw takes as success. The draw itself is a draw
// step too: its override runs the body inside the wrapper.
//
// A part word that is 0 (a claim the pools refused) is an absent part: it
// counts as ready and draws nothing; no call is made through it.
#include <cstdint>

#include "debug/draw_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/car_model.h"
#include "records/race_scene.h"
#include "title_word_loads.h"

namespace cm = car_model;
namespace cd = car_model_draw;
namespace db = car_draw_block;
namespace sr = scene_record;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr const cd::DrawSites& kSites = cd::kDrawSites;

// bl callee from `site` as a draw step under the callee's address.
void Step(PPCContext& ctx, uint8_t* base, PPCFunc* callee, uint32_t address, uint32_t site) {
    debug::RunDrawStep(base, address, [&] { Call(ctx, base, callee, site); });
}

// lwz rX,word(r31): a word of the car model (r31).
uint32_t Word(PPCContext& ctx, uint8_t* base, uint32_t offset) { return PPC_LOAD_U32(Low32(ctx.r31) + offset); }
void SetWord(PPCContext& ctx, uint8_t* base, uint32_t offset, uint32_t value) {
    PPC_STORE_U32(Low32(ctx.r31) + offset, value);
}

// The camera pass of the index at scene word `index_word`: 0 when the
// pass's enabled word is 0. lwz r11,index(r28); mulli r11,r11,592; lis/addi
// r10,passes; add r11,r11,r10; lwz r9,588(r11); cmpwi r9,0.
uint32_t PassOf(PPCContext& ctx, uint8_t* base, uint32_t index_word) {
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r28) + index_word);                      // lwz r11,index(r28)
    ctx.r11 = Low32(Low32(ctx.r11) * camera_pass::kRecordSize);               // mulli r11,r11,592
    ctx.r10 = Lis(camera_pass::kPasses);                                      // lis r10,-32148
    ctx.r10 = Join(ctx.r10, Low(camera_pass::kPasses));                       // addi r10,r10,-21504
    ctx.r11 = Low32(Low32(ctx.r11) + Low32(ctx.r10));                         // add r11,r11,r10
    if (Low32(ctx.r11) == 0) return 0;                                        // cmplwi r11,0; beq
    ctx.r9 = PPC_LOAD_U32(Low32(ctx.r11) + camera_pass::kEnabled);            // lwz r9,588(r11)
    return Low32(ctx.r9) == 0 ? 0u : Low32(ctx.r11);                          // cmpwi r9,0; li r11,0
}

// Step 3: the culling. False when the car is not drawn.
bool Visible(PPCContext& ctx, uint8_t* base) {
    ctx.f0 = LoadK(ctx, base, cd::kZero);                                     // lfs f0,K34
    ctx.f13 = LoadK(ctx, base, cd::kOne);                                     // lfs f13,K30
    const uint32_t v = Low32(ctx.r1) + cd::kOrigin, q = Low32(ctx.r1) + cd::kViewVector;
    Stfs(base, v + 0, ctx.f0);                                                // stfs f0,80(r1)
    Stfs(base, v + 4, ctx.f0);                                                // stfs f0,84(r1)
    Stfs(base, v + 8, ctx.f0);                                                // stfs f0,88(r1)
    Stfs(base, v + 12, ctx.f13);                                              // stfs f13,92(r1)
    Stfs(base, q + 12, ctx.f13);                                              // stfs f13,108(r1)
    ctx.r3 = v;                                                               // addi r3,r1,80
    ctx.r4 = Low32(Low32(ctx.r31) + cm::kDrawBlock + db::kWorld);             // addi r4,r31,4304
    ctx.r5 = v;                                                               // addi r5,r1,80
    Step(ctx, base, &sub_820AB560, cd::fn::kVec4Transform, kSites.origin);    // Vec4::Transform
    ctx.r27 = PassOf(ctx, base, sr::kCurrentPass);
    // qel-fix: with the current pass disabled the title transforms by the
    // matrix at guest 144; the car is then not visible, as the part draws
    // draw nothing without their pass.
    if (Low32(ctx.r27) == 0) return false;
    ctx.r3 = q;                                                               // addi r3,r1,96
    ctx.r4 = Low32(Low32(ctx.r27) + camera_pass::kViewProjection);            // addi r4,r27,144
    ctx.r5 = v;                                                               // addi r5,r1,80
    Step(ctx, base, &sub_820AB560, cd::fn::kVec4Transform, kSites.view);      // Vec4::Transform
    ctx.f0 = Lfs(base, q + 12);                                               // lfs f0,108(r1)
    ctx.f13 = LoadK(ctx, base, cd::kNearW);                                   // lfs f13,K2A24
    if (ctx.f0 < ctx.f13) return false;                                       // fcmpu cr6,f0,f13; blt cr6
    ctx.r3 = Low32(Low32(ctx.r28) + sr::kCurrentPass);                        // addi r3,r28,5072
    ctx.r4 = v;                                                               // addi r4,r1,80
    Call(ctx, base, &sub_820DAB58, kSites.height);                            // CarModel::CheckViewHeight (a draw step)
    if (Low32(ctx.r3) == 0) {                                                 // cmpwi r3,0; bne
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r28) + sr::kPassSwitches);           // lwz r11,5132(r28)
        ctx.r11 = Low32(ctx.r11) & sr::kCullKeeps;                            // clrlwi r11,r11,5
        PPC_STORE_U32(Low32(ctx.r28) + sr::kPassSwitches, Low32(ctx.r11));   // stw r11,5132(r28)
    }
    return true;
}

// A ready flag that is 0 takes its part's answer; an absent part counts as
// ready.
void TakeReady(PPCContext& ctx, uint8_t* base, uint32_t part, uint32_t ready, PPCFunc* check, uint32_t address,
               uint32_t site) {
    if (Word(ctx, base, ready) != 0) return;                                  // lwz r11,ready(r31); cmpwi; bne
    ctx.r3 = Word(ctx, base, part);                                           // lwz r3,part(r31)
    // qel-fix: an absent part counts as ready; the title would call through 0.
    if (Low32(ctx.r3) == 0) {
        SetWord(ctx, base, ready, 1);
        return;
    }
    Step(ctx, base, check, address, site);
    SetWord(ctx, base, ready, Low32(ctx.r3));                                 // stw r3,ready(r31)
}

// A part's draw with the draw block: lwz r3,part(r31); mr r4,r26; bl. An
// absent part draws nothing.
void DrawPart(PPCContext& ctx, uint8_t* base, uint32_t part, PPCFunc* draw, uint32_t address, uint32_t site) {
    ctx.r3 = Word(ctx, base, part);                                           // lwz r3,part(r31)
    if (Low32(ctx.r3) == 0) return;  // qel-fix: an absent part draws nothing
    ctx.r4 = Low32(ctx.r26);                                                  // mr r4,r26
    Step(ctx, base, draw, address, site);
}

// lwz r3,part(r31); bl: a part's step taking only the part.
void PartStep(PPCContext& ctx, uint8_t* base, uint32_t part, PPCFunc* step, uint32_t address, uint32_t site) {
    ctx.r3 = Word(ctx, base, part);                                           // lwz r3,part(r31)
    if (Low32(ctx.r3) == 0) return;  // qel-fix: no call through an absent part
    Step(ctx, base, step, address, site);
}

// mr r3,r31; bl: a step of the car model itself.
void ModelStep(PPCContext& ctx, uint8_t* base, PPCFunc* step, uint32_t address, uint32_t site) {
    ctx.r3 = Low32(ctx.r31);                                                  // mr r3,r31
    Step(ctx, base, step, address, site);
}

// Step 4: a car of configuration kind 3, its lit model and part groups.
void DrawKind3(PPCContext& ctx, uint8_t* base) {
    if (Word(ctx, base, cm::kReady) == 0) {                                   // lwz r11,5036(r31); cmpwi; bne
        if (Word(ctx, base, cm::kPoolB6Ready) == 0) {                         // lwz r11,5096(r31)
            TakeReady(ctx, base, cm::kPoolB6, cm::kPoolB6Ready, &sub_820E5A68, cd::fn::kLitPrepare,
                      kSites.lit_prepare);                                    // PoolB6::Prepare
            ctx.r10 = Word(ctx, base, cm::kPoolB6);                           // lwz r10,5092(r31)
            ctx.r9 = Word(ctx, base, cm::kPoolB5);                            // lwz r9,5100(r31)
            // qel-fix: the link is stored only between two present records.
            if (Word(ctx, base, cm::kPoolB6Ready) != 0 && Low32(ctx.r10) != 0 && Low32(ctx.r9) != 0) {
                ctx.r11 = PPC_LOAD_U32(Low32(ctx.r10) + cd::kLitObject);      // lwz r11,9760(r10)
                ctx.r11 = Low32(Low32(ctx.r11) + cd::kLitLinkOffset);         // addi r11,r11,7072
                PPC_STORE_U32(Low32(ctx.r9) + cd::kGroupsLitLink, Low32(ctx.r11));  // stw r11,16780(r9)
            }
        }
        TakeReady(ctx, base, cm::kPoolB5, cm::kPoolB5Ready, &sub_820E7328, cd::fn::kGroupsStepA,
                  kSites.groups_a3);                                          // PoolB5::DrawStepA
        if (Word(ctx, base, cm::kPoolB6Ready) != 0 && Word(ctx, base, cm::kPoolB5Ready) != 0)
            SetWord(ctx, base, cm::kReady, 1);                                // li r11,1; stw r11,5036(r31)
        if (Word(ctx, base, cm::kReady) == 0) return;                         // cmpwi; beq the return
        if (Word(ctx, base, cm::kPoolB5Ready) != 0)                           // lwz r11,5104(r31); cmpwi; beq
            PartStep(ctx, base, cm::kPoolB5, &sub_820E8908, cd::fn::kGroupsStepB, kSites.groups_b3);
        ModelStep(ctx, base, &sub_820D9EA0, cd::fn::kPrepareParts, kSites.prepare3);  // CarModel::PrepareParts
    }
    DrawPart(ctx, base, cm::kPoolB6, &sub_820E6A40, cd::fn::kLitDraw, kSites.lit_draw);      // ModelDraw::DrawLitModel
    DrawPart(ctx, base, cm::kPoolB5, &sub_820ECE28, cd::fn::kGroupsDraw, kSites.groups3);    // PoolB5::DrawPartGroups
}

// Step 5: the other kinds' ready flags and, once all are up, the one-time
// preparation. False while the car is not ready (nothing is drawn).
bool Prepared(PPCContext& ctx, uint8_t* base) {
    if (Word(ctx, base, cm::kReady) != 0) return true;                       // lwz r11,5036(r31); cmpwi; bne
    ctx.r29 = Word(ctx, base, cm::kBody);                                     // lwz r29,5048(r31)
    // qel-fix: a body that could not be claimed, or that holds no pool-A
    // object, is absent: ready, its parameters applied; nothing is read
    // through the zero word.
    ctx.r30 = Low32(ctx.r29) == 0 ? 0u : PPC_LOAD_U32(Low32(ctx.r29) + cd::kBodyObject);  // lwz r30,24(r29)
    if (Low32(ctx.r30) == 0) {
        if (Word(ctx, base, cm::kBodyReady) == 0) SetWord(ctx, base, cm::kBodyReady, 1);
        SetWord(ctx, base, cm::kBodyParamsApplied, 1);
    } else {
        if (Word(ctx, base, cm::kBodyReady) == 0) {                           // lwz r11,5052(r31); cmpwi; bne
            ctx.r3 = Low32(ctx.r30);                                          // mr r3,r30
            Step(ctx, base, &sub_820D4048, cd::fn::kBodyReady, kSites.body_ready);  // the body object ready?
            SetWord(ctx, base, cm::kBodyReady, Low32(ctx.r3));                // stw r3,5052(r31)
        }
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r30) + cd::kBodyObjectLoaded);       // lwz r11,4088(r30)
        if (Low32(ctx.r11) == cd::kBodyObjectLoadedValue)                     // cmpwi r11,3; bne
            SetWord(ctx, base, cm::kBodyParamsApplied, 1);                    // li r11,1; stw r11,5056(r31)
    }
    TakeReady(ctx, base, cm::kModelParts, cm::kModelPartsReady, &sub_820E2E68, cd::fn::kPartsUpdate,
              kSites.parts_update);                                           // ModelParts::Update
    TakeReady(ctx, base, cm::kPoolB3, cm::kPoolB3Ready, &sub_820E4140, cd::fn::kPanelBind,
              kSites.panel_bind);                                             // PoolB3::Bind
    TakeReady(ctx, base, cm::kPoolB2, cm::kPoolB2Ready, &sub_820DBFF8, cd::fn::kSetUpdate,
              kSites.set_update);                                             // PoolB2::Update
    TakeReady(ctx, base, cm::kBlinkLights, cm::kBlinkLightsReady, &sub_820DDA60, cd::fn::kBlinkBind,
              kSites.blink_bind);                                             // BlinkLights::Bind
    TakeReady(ctx, base, cm::kPoolB5, cm::kPoolB5Ready, &sub_820E7328, cd::fn::kGroupsStepA,
              kSites.groups_a);                                               // PoolB5::DrawStepA
    // The update's readiness test; +5080 counts only outside scene mode 0.
    ctx.r30 = Word(ctx, base, cm::kScene);                                    // lwz r30,5116(r31)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r30) + cd::kSceneMode);                  // lwz r10,4(r30)
    const uint32_t flags[] = {cm::kBodyReady,          cm::kModelPartsReady, cm::kPoolB3Ready,
                              cm::kBodyParamsApplied, cm::kPoolB5Ready,     cm::kBlinkLightsReady};
    bool all = true;
    for (const uint32_t flag : flags) all = all && Word(ctx, base, flag) != 0;  // lwz; cmpwi; beq the end
    if (all && Low32(ctx.r10) != 0) all = Word(ctx, base, cm::kPoolB2Ready) != 0;
    if (all) SetWord(ctx, base, cm::kReady, 1);                               // li r11,1; stw r11,5036(r31)
    if (Word(ctx, base, cm::kReady) == 0) return false;                       // cmpwi; beq the return
    // The one-time preparation.
    ModelStep(ctx, base, &sub_820D9EA0, cd::fn::kPrepareParts, kSites.prepare);          // CarModel::PrepareParts
    if (Word(ctx, base, cm::kPoolB5Ready) != 0)                                           // lwz r11,5104(r31)
        PartStep(ctx, base, cm::kPoolB5, &sub_820E8908, cd::fn::kGroupsStepB, kSites.groups_b);  // PoolB5::DrawStepB
    ctx.r11 = Word(ctx, base, cm::kModelParts);                                           // lwz r11,5060(r31)
    // qel-fix: no ModelParts, or one without its object: nothing to prepare.
    ctx.r3 = Low32(ctx.r11) == 0 ? 0u : PPC_LOAD_U32(Low32(ctx.r11) + cd::kPartsObject);  // lwz r3,104(r11)
    if (Low32(ctx.r3) != 0) Step(ctx, base, &sub_820D72D8, cd::fn::kPrepareObject, kSites.prepare_object);
    ModelStep(ctx, base, &sub_820D9B68, cd::fn::kDrawStepModel, kSites.step_model);       // CarModel::DrawStepModel
    if (Word(ctx, base, cm::kReady) != 0 && Word(ctx, base, cm::kConfigKind) != cm::kEngineModelKind &&
        Word(ctx, base, cm::kBlinkLights) != 0) {
        ctx.r3 = Word(ctx, base, cm::kBlinkLights);                                       // lwz r3,5084(r31)
        ctx.r4 = Low32(Low32(ctx.r31) + cm::kBlock52);                                    // addi r4,r31,4224
        Step(ctx, base, &sub_820DCBC0, cd::fn::kBlinkSetModes, kSites.set_modes);         // BlinkLights::SetModes
    }
    ModelStep(ctx, base, &sub_820D9C50, cd::fn::kDrawStepParts, kSites.step_parts);       // CarModel::DrawStepParts
    return true;
}

// Step 6: a waiting kind-5 record replaces the car's once it is ready.
void SwapGroups(PPCContext& ctx, uint8_t* base) {
    if (Word(ctx, base, cm::kSecondKind5Wanted) == 0) return;                // lwz r11,5032(r31); cmpwi; beq
    ctx.r3 = Word(ctx, base, cm::kNextPoolB5);                                // lwz r3,5108(r31)
    // qel-fix: a request whose claim the pools refused ends here; the car
    // keeps its part groups and a later request may claim again.
    if (Low32(ctx.r3) == 0) {
        SetWord(ctx, base, cm::kSecondKind5Wanted, 0);
        return;
    }
    Step(ctx, base, &sub_820E7328, cd::fn::kGroupsStepA, kSites.swap_a);      // PoolB5::DrawStepA
    SetWord(ctx, base, cm::kNextPoolB5Ready, Low32(ctx.r3));                  // stw r3,5112(r31)
    if (Low32(ctx.r3) == 0) return;                                           // cmpwi r3,0; beq
    ctx.r11 = Word(ctx, base, cm::kPoolB5);                                   // lwz r11,5100(r31)
    if (Low32(ctx.r11) != 0) {  // qel-fix: no release of an absent record
        ctx.r3 = Word(ctx, base, cm::kScene);                                 // lwz r3,5116(r31)
        ctx.r4 = cd::kKind5Release;                                           // li r4,5
        ctx.r5 = PPC_LOAD_U32(Low32(ctx.r11) + pool_b_head::kIndex);          // lwz r5,20(r11)
        Call(ctx, base, &sub_820C5C88, kSites.swap_release);                  // ScenePools::CallClaimedB2 (a draw step)
    }
    ctx.r11 = Word(ctx, base, cm::kNextPoolB5);                               // lwz r11,5108(r31)
    SetWord(ctx, base, cm::kSecondKind5Wanted, 0);                            // li r10,0; stw r10,5032(r31)
    SetWord(ctx, base, cm::kNextPoolB5Ready, 0);                              // stw r10,5112(r31)
    SetWord(ctx, base, cm::kNextPoolB5, 0);                                   // stw r10,5108(r31)
    SetWord(ctx, base, cm::kPoolB5, Low32(ctx.r11));                          // stw r11,5100(r31)
    PartStep(ctx, base, cm::kPoolB5, &sub_820E8908, cd::fn::kGroupsStepB, kSites.swap_b);  // PoolB5::DrawStepB
    ctx.r11 = Word(ctx, base, cm::kPoolB5);                                   // lwz r11,5100(r31)
    ctx.r3 = PPC_LOAD_U32(Low32(ctx.r11) + cd::kGroupsPosed);                 // lwz r3,28(r11)
    // qel-fix: no call through the record's zero posed-model word.
    if (Low32(ctx.r3) != 0) Step(ctx, base, &sub_820D92A0, cd::fn::kDrawStepPosed, kSites.swap_posed);
    ModelStep(ctx, base, &sub_820D9C50, cd::fn::kDrawStepParts, kSites.swap_parts);  // CarModel::DrawStepParts
}

// Step 7: the kind-2 set alone.
void DrawKind2(PPCContext& ctx, uint8_t* base) {
    if (Word(ctx, base, cm::kPoolB2) == 0) return;                            // lwz r3,5076(r31); cmplwi; beq
    if (Word(ctx, base, cm::kPoolB2Ready) == 0) {                             // lwz r11,5080(r31); cmpwi; bne
        ctx.r3 = Word(ctx, base, cm::kPoolB2);                                // lwz r3,5076(r31)
        Step(ctx, base, &sub_820DBFF8, cd::fn::kSetUpdate, kSites.set_update2);  // PoolB2::Update
        SetWord(ctx, base, cm::kPoolB2Ready, Low32(ctx.r3));                  // stw r3,5080(r31)
        if (Low32(ctx.r3) == 0) return;                                       // cmpwi r3,0; beq
    }
    DrawPart(ctx, base, cm::kPoolB2, &sub_820DC498, cd::fn::kSetDrawIfMode, kSites.set_draw);  // PoolB2::DrawIfMode
}

// Step 8.3: the five global vector tables, by k: the three zero vectors, the
// scene's vector, then the first table's (F0, F0, F1, F0). Words copied as
// they are.
void FillVectorTables(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = LoadWord(ctx, base, cd::kOne);                                  // lis r11; lwz r10,K30
    ctx.r11 = LoadWord(ctx, base, cd::kZero);                                 // lis r11; lwz r11,K34
    const uint32_t scene_vector = Low32(Low32(ctx.r28) + sr::kGlobalVector);  // addi r9,r28,5424
    for (uint32_t k = 0; k < cd::kVectorTableVectors; ++k) {
        const uint32_t at = k * cd::kVectorSize;
        for (const uint32_t table : {cd::kVectorTableB, cd::kVectorTableC, cd::kVectorTableD})
            for (uint32_t lane = 0; lane < 16; lane += 4) PPC_STORE_U32(table + at + lane, Low32(ctx.r11));  // stw r11
        guest_frames::CopyWords(ctx, base, cd::kVectorTableE + at, scene_vector);   // lwz/stw r11..r8
        ctx.r10 = LoadWord(ctx, base, cd::kOne);                              // lwz r10,K30 (the copy took r11..r8)
        ctx.r11 = LoadWord(ctx, base, cd::kZero);                             // lwz r11,K34
        PPC_STORE_U32(cd::kVectorTableA + at + 0, Low32(ctx.r11));            // stw r11,0(r7)
        PPC_STORE_U32(cd::kVectorTableA + at + 4, Low32(ctx.r11));            // stw r11,4(r7)
        PPC_STORE_U32(cd::kVectorTableA + at + 8, Low32(ctx.r10));            // stw r10,8(r7)
        PPC_STORE_U32(cd::kVectorTableA + at + 12, Low32(ctx.r11));           // stw r11,12(r7)
    }
}

// Step 8: the normal draw.
void DrawNormal(PPCContext& ctx, uint8_t* base) {
    ctx.r27 = PassOf(ctx, base, sr::kBlinkPass);
    // qel-fix: no blink lights, nothing switched (no call through 0).
    if (Low32(ctx.r27) != 0 && Word(ctx, base, cm::kBlinkLights) != 0) {
        ctx.r11 = LoadWord(ctx, base, cd::kLayerKey0);                         // lwz r11,-18164(r11)
        PPC_STORE_U32(Low32(ctx.r28) + sr::kDrawWordSaves, Low32(ctx.r11));     // stw r11,5136(r28)
        ctx.r10 = LoadWord(ctx, base, cd::kLayerKey1);                         // lwz r10,-18176(r11)
        PPC_STORE_U32(Low32(ctx.r28) + sr::kDrawWordSaves + 4, Low32(ctx.r10)); // stw r10,5140(r28)
        ctx.r9 = PPC_LOAD_U32(Low32(ctx.r28) + sr::kBlinkDrawWords);           // lwz r9,5124(r28)
        PPC_STORE_U32(cd::kLayerKey0, Low32(ctx.r9));                          // stw r9,-18164(r11)
        PPC_STORE_U32(cd::kLayerKey1, Low32(ctx.r9));                          // stw r9,-18176(r11)
        DrawPart(ctx, base, cm::kBlinkLights, &sub_820DDE58, cd::fn::kBlinkDraw, kSites.blink_draw);  // BlinkLights::Draw
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r28) + sr::kDrawWordSaves + 4);       // lwz r11,5140(r28)
        PPC_STORE_U32(cd::kLayerKey1, Low32(ctx.r11));                         // stw r11,-18176(r10)
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r28) + sr::kDrawWordSaves);           // lwz r11,5136(r28)
        PPC_STORE_U32(cd::kLayerKey0, Low32(ctx.r11));                         // stw r11,-18164(r10)
    }
    DrawPart(ctx, base, cm::kModelParts, &sub_820E2EE8, cd::fn::kPartsDraw, kSites.parts_draw);   // ModelParts::Draw
    FillVectorTables(ctx, base);
    DrawPart(ctx, base, cm::kPoolB5, &sub_820ECE28, cd::fn::kGroupsDraw, kSites.groups_draw);     // PoolB5::DrawPartGroups
    DrawPart(ctx, base, cm::kPoolB3, &sub_820E53F0, cd::fn::kPanelDraw, kSites.panel_draw);       // PoolB3::Draw
}

static_assert(sr::kDrawWordSaves == 5136 && sr::kBlinkDrawWords == 5124 && sr::kGlobalVector == 5424);
static_assert(sr::kCurrentPass == 5072 && sr::kBlinkPass == 5084 && sr::kPassSwitches == 5132);

}  // namespace

// sub_820DAC68 CarModel::Draw(r3 car model).
PPC_FUNC_IMPL(__imp__sub_820DAC68) {
    guest_frames::Open(ctx, base, cd::kDrawFrame, cd::kDrawSaved);
    EnterScalar(ctx);
    ctx.r31 = Low32(ctx.r3);                                                  // mr r31,r3
    ctx.r26 = Low32(Low32(ctx.r31) + cm::kDrawBlock);                         // addi r26,r31,4288
    // Gauge value 2 falls on every call.
    ctx.f0 = Lfs(base, Low32(ctx.r31) + cm::kDrawBlock + db::kGauge2);        // lfs f0,4992(r31)
    ctx.f13 = LoadK(ctx, base, cd::kOne);                                     // lfs f13,K30
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);                                          // fsubs f0,f0,f13
    Stfs(base, Low32(ctx.r31) + cm::kDrawBlock + db::kGauge2, ctx.f0);        // stfs f0,4992(r31)
    ctx.r28 = LoadWord(ctx, base, car_model_k::kSceneGlobal);                 // lwz r28,11844(r11)
    const bool drawn = [&] {
        if (Word(ctx, base, cm::kDrawBlock + db::kCarRecord) == 0) return false;  // lwz r11,4296(r31); beq
        if (Word(ctx, base, cm::kHold) != 0) return false;                        // lwz r11,5028(r31); bne
        ctx.r30 = Word(ctx, base, cm::kScene);                                    // lwz r30,5116(r31)
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r30) + cd::kSceneMode);                  // lwz r11,4(r30)
        if (Low32(ctx.r11) != 0 && !Visible(ctx, base)) return false;
        if (Word(ctx, base, cm::kConfigKind) == cm::kEngineModelKind) {           // lwz r11,32(r31); cmpwi r11,3
            DrawKind3(ctx, base);
            return false;
        }
        if (!Prepared(ctx, base)) return false;
        SwapGroups(ctx, base);
        if (Word(ctx, base, cm::kConfigKind) == cm::kExtraSetKind &&              // cmpwi r11,2; bne
            Word(ctx, base, cm::kDrawBlock + db::kKind2Switch) != 0) {            // lwz r11,4300(r31); beq
            DrawKind2(ctx, base);
            return false;
        }
        return true;
    }();
    if (drawn) DrawNormal(ctx, base);
    guest_frames::Close(ctx, base, cd::kDrawFrame, cd::kDrawSaved);
}

// The draw as a draw step of the debugging aids: hidden, nothing runs.
PPC_FUNC(sub_820DAC68) {
    debug::RunDrawStep(base, cd::fn::kDraw, [&ctx, base] { __imp__sub_820DAC68(ctx, base); });
}
static_assert(cd::fn::kDraw == 0x820DAC68u);
