// Translated functions: the lit draws of the car. ModelDraw::DrawLitModel
// records every part of the six models of the car's lit model, and
// ModelParts::DrawLitSlot16Set two nodes of the model parts' slot-16 set,
// both in the same five passes: the special pass (with its own view), the
// main pass, and three lit passes whose world matrices are the car's world
// matrix times the matrix of one of the nearest course lights, each pass's
// records made with the engine state words switched to the pass's state
// value (records/lit_passes.h). The passes are written once (LitPasses); the
// two draws differ in the records a pass makes and in their frames.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it (records/lit_passes.h).
#include <array>
#include <cstdint>

#include "guest_frames.h"
#include "matrix_product_steps.h"
#include "ppc_address_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/car_model.h"
#include "records/lit_model.h"
#include "records/lit_passes.h"
#include "records/model.h"
#include "records/model_part.h"
#include "title_word_loads.h"

namespace lp = lit_passes;
namespace lb = lit_model_lights;
namespace lk = lit_model_k;
namespace mp = model_part;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// One record of a pass: the node (the part index in r27, or the word at the
// set r31 + `node_word`, read just before the record) and the variant.
struct LitRecord {
    uint32_t node_word;
    uint32_t variant;
};
inline constexpr uint32_t kLoopPart = 0xFFFFFFFFu;

// A draw's use of the passes: its frame, the records of the special pass and
// of every other pass, and its return addresses. While the passes run, r31
// holds the draw's record or set, r29 S, r28 the model, r26 K (and r27 the
// part index for DrawLitModel).
struct LitForm {
    uint32_t w, va, vb, lights;     // frame offsets
    uint32_t lit[3][4];             // the lit world matrix of lit pass k, record r
    std::array<LitRecord, 4> special;
    unsigned special_count;
    std::array<LitRecord, 4> other;
    unsigned other_count;
    bool clears_r9;                 // the slot-16 records also pass r9 = 0
    const lp::PassSites& sites;
};

namespace lm = lit_passes::lit_model_draw;
namespace ls = lit_passes::lit_slot16_draw;
namespace lmr = ::lit_model;

constexpr uint32_t kSlot16Part0Node = mp::kPartIndex;                // T+228
constexpr uint32_t kSlot16Part3Model = 3 * mp::kSize + mp::kModel;   // T+724
constexpr uint32_t kSlot16Part3Node = 3 * mp::kSize + mp::kPartIndex;  // T+948
static_assert(kSlot16Part3Model == 724 && kSlot16Part3Node == 948);

constexpr LitForm kLitModelForm = {
    lm::kW, lm::kVA, lm::kVB, lm::kLights,
    {{lm::kL0}, {lm::kL0 + 64}, {lm::kL0 + 128}},
    {{{kLoopPart, 0}, {kLoopPart, 1}}}, 2,
    {{{kLoopPart, 0}}}, 1,
    false,
    lm::kSites,
};

constexpr uint32_t Slot16Lit(uint32_t k, uint32_t r) { return ls::kL + 64 * (4 * k + r); }
constexpr std::array<LitRecord, 4> kSlot16Records = {{
    {kSlot16Part0Node, 0}, {kSlot16Part0Node, 1}, {kSlot16Part3Node, 0}, {kSlot16Part3Node, 1}}};
constexpr LitForm kSlot16Form = {
    ls::kW, ls::kVA, ls::kVB, ls::kLights,
    {{Slot16Lit(0, 0), Slot16Lit(0, 1), Slot16Lit(0, 2), Slot16Lit(0, 3)},
     {Slot16Lit(1, 0), Slot16Lit(1, 1), Slot16Lit(1, 2), Slot16Lit(1, 3)},
     {Slot16Lit(2, 0), Slot16Lit(2, 1), Slot16Lit(2, 2), Slot16Lit(2, 3)}},
    kSlot16Records, 4,
    kSlot16Records, 4,
    true,
    ls::kSites,
};
static_assert(Slot16Lit(2, 3) + 64 == ls::kLights);

static_assert(Lis(model::kEngineState0) == Lis(model::kEngineState1));
static_assert(camera_pass::kViewProjection == 144 && camera_pass::kEnabled == 588);

// The w of every row of the light block's ten matrices set to the one; then
// the three presence words cleared.
void PrepareLights(PPCContext& ctx, uint8_t* base, uint32_t lights) {
    ctx.f0 = LoadK(ctx, base, lk::kOne);  // lis r11; lfs f0,2608(r11)
    for (uint32_t m = 0; m < lb::kMatrixCount; ++m)
        matrix_product_steps::StoreRowsW(ctx, base, Low32(ctx.r1) + lights + lb::LightMatrix(m));  // stfs f0,..(r1)
    // qel-fix: the course lights fill the block only in the race scene; in
    // any other scene the presence words were whatever earlier calls left on
    // the stack, and the lit passes drew with stale light matrices or not by
    // the stack's history. Cleared, no lit pass runs without lights found.
    ctx.r11 = 0;  // li r11,0
    for (uint32_t k = 0; k < lb::kLights; ++k)
        PPC_STORE_U32(Low32(ctx.r1) + lights + lb::LightWord(k), Low32(ctx.r11));  // stw r11,..(r1)
}

// SceneLights::ForObject(light block, draw block + 16, 1) when the scene
// record at r11 is in the race scene (mode word 1).
void FindLights(PPCContext& ctx, uint8_t* base, const LitForm& form, uint32_t site) {
    ctx.r10 = PPC_LOAD_U32(Low32(Low32(ctx.r11) + lit_model_scene::kMode));  // lwz r10,4(r11)
    if (Low32(ctx.r10) != lit_model_scene::kLitMode) return;                // cmpwi r10,1; bne
    ctx.r3 = Low32(ctx.r1) + form.lights;                          // addi r3,r1,lights
    ctx.r4 = Low32(Low32(ctx.r30) + car_draw_block::kWorld);       // addi r4,r30,16
    ctx.r5 = lb::kForObjectR5;                                     // li r5,1
    Call(ctx, base, &sub_820C9170, site);                          // SceneLights::ForObject
}

// r10 := the camera pass of the index at S + `index`, r9 := its enabled word.
void ChoosePass(PPCContext& ctx, uint8_t* base, uint32_t index) {
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r29) + index);                      // lwz r11,index(r29)
    ctx.r11 = Low32(Low32(ctx.r11) * camera_pass::kRecordSize);          // mulli r11,r11,592
    ctx.r10 = Lis(camera_pass::kPasses);                                 // lis r10,-32148
    ctx.r10 = Join(ctx.r10, Low(camera_pass::kPasses));                  // addi r10,r10,-21504
    ctx.r10 = Low32(Low32(ctx.r10) + Low32(ctx.r11));                    // add r10,r10,r11
    ctx.r9 = PPC_LOAD_U32(Low32(Low32(ctx.r10) + camera_pass::kEnabled));  // lwz r9,588(r10)
}

bool SwitchOn(PPCContext& ctx, uint8_t* base, uint32_t bit) {
    ctx.r8 = PPC_LOAD_U32(Low32(ctx.r29) + lp::kSwitches);  // lwz r8,60(r29)
    return (Low32(ctx.r8) & bit) != 0;                      // rlwinm. r8,r8,0,bit; beq
}

// memcpy(r1 + to, from, 64).
void CopyView(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t from, uint32_t site) {
    ctx.r3 = Low32(ctx.r1) + to;  // addi r3,r1,to
    ctx.r4 = from;                // addi r4,r10,144
    ctx.r5 = 64;                  // li r5,64
    Call(ctx, base, &sub_825A7410, site);  // memcpy
}

// S+76 = K, S+80 = the first engine word; both words = the state value at
// S + `state`.
void SwitchState(PPCContext& ctx, uint8_t* base, uint32_t state) {
    PPC_STORE_U32(Low32(ctx.r29) + lp::kSaved1, Low32(ctx.r26));               // stw r26,76(r29)
    ctx.r11 = Lis(model::kEngineState0);                                          // lis r11,-32106
    ctx.r10 = PPC_LOAD_U32(Join(ctx.r11, Low(model::kEngineState0)));             // lwz r10,-18184(r11)
    PPC_STORE_U32(Low32(ctx.r29) + lp::kSaved0, Low32(ctx.r10));               // stw r10,80(r29)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r29) + state);                            // lwz r10,state(r29)
    PPC_STORE_U32(Join(ctx.r11, Low(model::kEngineState0)), Low32(ctx.r10));      // stw r10,-18184(r11)
    PPC_STORE_U32(Join(ctx.r11, Low(model::kEngineState1)), Low32(ctx.r10));      // stw r10,-18180(r11)
}

// The first word = S+80, the second = S+76, K = S+76.
void RestoreState(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(model::kEngineState0);                                      // lis r11,-32106
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r29) + lp::kSaved0);                  // lwz r10,80(r29)
    PPC_STORE_U32(Join(ctx.r11, Low(model::kEngineState0)), Low32(ctx.r10));  // stw r10,-18184(r11)
    ctx.r26 = PPC_LOAD_U32(Low32(ctx.r29) + lp::kSaved1);                  // lwz r26,76(r29)
    PPC_STORE_U32(Join(ctx.r11, Low(model::kEngineState1)), Low32(ctx.r26));  // stw r26,-18180(r11)
}

// Model::RecordSimple(r28, view, world, node, variant, 0).
void Record(PPCContext& ctx, uint8_t* base, const LitForm& form, const LitRecord& record, uint32_t view,
            uint32_t world, uint32_t site) {
    ctx.r3 = Low32(ctx.r28);  // mr r3,r28
    ctx.r4 = view;            // addi r4,r1,view
    ctx.r5 = world;           // addi r5,r1,world
    if (record.node_word == kLoopPart)
        ctx.r6 = Low32(ctx.r27);                                          // mr r6,r27
    else
        ctx.r6 = PPC_LOAD_U32(Low32(Low32(ctx.r31) + record.node_word));  // lwz r6,node(r31)
    ctx.r7 = record.variant;  // li r7,variant
    ctx.r8 = 0;               // li r8,0
    if (form.clears_r9) ctx.r9 = 0;  // li r9,0
    Call(ctx, base, &sub_82596D48, site);  // Model::RecordSimple
}

// The five passes of one model (r28) and, for DrawLitModel, one part (r27).
void LitPasses(PPCContext& ctx, uint8_t* base, const LitForm& form) {
    const lp::PassSites& sites = form.sites;
    const uint32_t w = Low32(ctx.r1) + form.w;
    // The special pass: its own view, variants 0 and 1 of the node.
    ChoosePass(ctx, base, lp::kSpecial);
    if (Low32(ctx.r9) != 0 && SwitchOn(ctx, base, lp::kSpecialOn)) {  // cmpwi r9,0; beq
        CopyView(ctx, base, form.va, Low32(Low32(ctx.r10) + camera_pass::kViewProjection), sites.copy_special);
        SwitchState(ctx, base, lp::kSpecialState);
        for (unsigned r = 0; r < form.special_count; ++r)
            Record(ctx, base, form, form.special[r], Low32(ctx.r1) + form.va, w, sites.special[r]);
        RestoreState(ctx, base);
    }
    // The main pass: its view is copied while it is enabled, whatever the
    // switches; the lit passes draw with it and need it.
    ChoosePass(ctx, base, lp::kMain);
    if (Low32(ctx.r9) == 0) return;  // cmpwi r9,0; beq
    CopyView(ctx, base, form.vb, Low32(Low32(ctx.r10) + camera_pass::kViewProjection), sites.copy_main);
    const uint32_t vb = Low32(ctx.r1) + form.vb;
    if (SwitchOn(ctx, base, lp::kMainOn)) {
        SwitchState(ctx, base, lp::kMainState);
        for (unsigned r = 0; r < form.other_count; ++r) Record(ctx, base, form, form.other[r], vb, w, sites.main[r]);
        RestoreState(ctx, base);
    }
    // The lit passes: a light found and the pass's switch on; each record's
    // world matrix W x light k made fresh before it.
    for (uint32_t k = 0; k < lp::kLitPasses; ++k) {
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r1) + form.lights + lb::LightWord(k));  // lwz r11,lights+4k(r1)
        if (Low32(ctx.r11) == 0) continue;                                     // cmpwi r11,0; beq
        if (!SwitchOn(ctx, base, lp::kLitOn0 << k)) continue;
        SwitchState(ctx, base, lp::kLitState + 4 * k);
        for (unsigned r = 0; r < form.other_count; ++r) {
            const uint32_t l = Low32(ctx.r1) + form.lit[k][r];
            matrix_product_steps::Product(ctx, base, l, w, Low32(Low32(ctx.r1) + form.lights + lb::LightMatrix(k)),
                                          sites.lit_multiply[k][r]);  // L = W x light k
            Record(ctx, base, form, form.other[r], vb, l, sites.lit[k][r]);
        }
        RestoreState(ctx, base);
    }
}

}  // namespace

// sub_820E6A40 ModelDraw::DrawLitModel(r3 PoolB6 record, r4 CarDrawBlock).
PPC_FUNC_IMPL(__imp__sub_820E6A40) {
    guest_frames::Open(ctx, base, lm::kFrame, lm::kSaved);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    // W = the identity.
    matrix_product_steps::StoreIdentity(base, Low32(ctx.r1) + lm::kW, ctx.r10, ctx.r11);  // lis r10; li r11; stw
    PrepareLights(ctx, base, lm::kLights);
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + lmr::kScene);  // lwz r11,9796(r31)
    FindLights(ctx, base, kLitModelForm, lm::kForObject);
    ctx.r3 = Low32(Low32(ctx.r31) + lmr::kParts);  // addi r3,r31,3728
    ctx.r4 = Low32(ctx.r30);                       // mr r4,r30
    Call(ctx, base, &sub_820E6820, lm::kDrawParts);  // PoolB6::DrawParts
    ctx.r3 = Low32(ctx.r1) + lm::kW;                           // addi r3,r1,W
    ctx.r4 = Low32(ctx.r1) + lm::kW;                           // addi r4,r1,W
    ctx.r5 = Low32(Low32(ctx.r30) + car_draw_block::kWorld);   // addi r5,r30,16
    Call(ctx, base, &sub_8209BD50, lm::kMultiplyWorld);        // Matrix::Multiply
    ctx.r11 = LoadWord(ctx, base, lk::kSceneGlobal);           // lis r11; lwz r11,11844(r11)
    ctx.r29 = Low32(Low32(ctx.r11) + lp::kBase);               // addi r29,r11,5072
    ctx.r26 = LoadWord(ctx, base, model::kEngineState1);          // lis r11; lwz r26,-18180(r11)
    for (ctx.r25 = 0; Low32(ctx.r25) < lmr::kModelCount; ctx.r25 = Low32(ctx.r25) + 1) {
        ctx.r28 = PPC_LOAD_U32(Low32(Low32(ctx.r31) + lmr::Model(Low32(ctx.r25))));  // lwzx r28,r31,..
        // qel-fix: a record set up without a pool-A object keeps its model
        // words 0; the title would read the part count at guest 412.
        if (Low32(ctx.r28) == 0) continue;
        ctx.r24 = PPC_LOAD_U32(Low32(Low32(ctx.r28) + lit_model_engine_model::kPartCount));  // lwz r24,412(r28)
        if (static_cast<int32_t>(Low32(ctx.r24)) <= 0) continue;                 // cmpwi r24,0; ble
        for (ctx.r27 = 0; static_cast<int32_t>(Low32(ctx.r27)) < static_cast<int32_t>(Low32(ctx.r24));
             ctx.r27 = Low32(ctx.r27) + 1)  // addi r27,r27,1; cmpw r27,r24; blt
            LitPasses(ctx, base, kLitModelForm);
    }
    guest_frames::Close(ctx, base, lm::kFrame, lm::kSaved);
}

// sub_820E1D88 ModelParts::DrawLitSlot16Set(r3 the slot-16 set, r4
// CarDrawBlock; r5 and r6 not read).
PPC_FUNC_IMPL(__imp__sub_820E1D88) {
    guest_frames::Open(ctx, base, ls::kFrame, ls::kSaved);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    PrepareLights(ctx, base, ls::kLights);
    ctx.r11 = LoadWord(ctx, base, lk::kSceneGlobal);  // lis r11; lwz r11,11844(r11)
    FindLights(ctx, base, kSlot16Form, ls::kForObject);
    ctx.r11 = LoadWord(ctx, base, lk::kSceneGlobal);  // lis r11; lwz r11,11844(r11)
    ctx.r29 = Low32(Low32(ctx.r11) + lp::kBase);      // addi r29,r11,5072
    ctx.r28 = PPC_LOAD_U32(Low32(Low32(ctx.r31) + mp::kModel));  // lwz r28,4(r31)
    bool bound = Low32(ctx.r28) != 0;                            // cmplwi r28,0; beq
    if (bound) {
        ctx.r11 = PPC_LOAD_U32(Low32(Low32(ctx.r31) + kSlot16Part3Model));  // lwz r11,724(r31)
        bound = Low32(ctx.r11) != 0;                                          // cmplwi r11,0; beq
    }
    if (bound) {
        ctx.r3 = Low32(ctx.r1) + ls::kW;                          // addi r3,r1,W
        ctx.r4 = Low32(Low32(ctx.r30) + car_draw_block::kWorld);  // addi r4,r30,16
        ctx.r5 = 64;                                              // li r5,64
        Call(ctx, base, &sub_825A7410, ls::kCopyWorld);           // memcpy
        ctx.r26 = LoadWord(ctx, base, model::kEngineState1);         // lis r11; lwz r26,-18180(r11)
        LitPasses(ctx, base, kSlot16Form);
    }
    guest_frames::Close(ctx, base, ls::kFrame, ls::kSaved);
}
