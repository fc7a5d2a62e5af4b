// Translated functions: the single-part draws of the model parts' block that
// repeat in the scene's second view. Both draw the part once with the camera
// pass's view, then, while the scene's second-view pass is enabled and its
// switch is on, once more through the reduced draw with the view L = the
// scene's second-view matrix x the second pass's matrix, the two engine
// state words saved into the scene record, set to the scene's second-view
// state value for the draw and restored after it. They differ only in the
// world matrix both draws take.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it (records/model_parts.h).
#include <cstdint>

#include "guest_frames.h"
#include "matrix_product_steps.h"
#include "part_draw_steps.h"
#include "ppc_address_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/model.h"
#include "records/model_parts.h"
#include "records/race_scene.h"
#include "title_word_loads.h"

namespace tw = model_parts_twice;

using namespace ppc_ops;
using title_word_loads::LoadWord;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The frame: L at +80, T at +144; r31 the part, r30 the world matrix, r29
// the camera pass, r28 the scene record.
constexpr uint32_t kFrame = 256;
constexpr unsigned kSaved = 4;
constexpr uint32_t kL = 80, kT = 144;
static_assert(kT + 64 <= kFrame - 8 - 8 * kSaved);

// The body both functions share once r31 (part), r30 (world) and r29 (pass)
// are set; `sites` are the function's return addresses.
void DrawTwice(PPCContext& ctx, uint8_t* base, const tw::Sites& sites) {
    // qel-fix: an absent camera pass (0) draws nothing; the title would hand
    // the address 144 on as the view and draw with whatever lies there.
    if (Low32(ctx.r29) == 0) return;                       // cmplwi r29,0; beq
    part_draw_steps::DrawPart(ctx, base, Low32(ctx.r31), Low32(ctx.r30), sites.first_draw);  // mr r3,r31; mr r5,r30
    ctx.r28 = LoadWord(ctx, base, model_parts_k::kSceneGlobal);  // lis r11; lwz r28,0x2E44(r11)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r28) + scene_record::kSecondViewPass);  // lwz r10,5088(r28)
    ctx.r10 = Low32(Low32(ctx.r10) * camera_pass::kRecordSize);              // mulli r10,r10,592
    ctx.r9 = Lis(camera_pass::kPasses);                                      // lis r9,-32148
    ctx.r9 = Join(ctx.r9, Low(camera_pass::kPasses));                        // addi r9,r9,-21504
    ctx.r9 = Low32(ctx.r9) + Low32(ctx.r10);                                 // add r9,r9,r10
    ctx.r8 = PPC_LOAD_U32(Low32(Low32(ctx.r9) + camera_pass::kEnabled));     // lwz r8,588(r9)
    if (Low32(ctx.r8) == 0) return;                                          // cmpwi r8,0; beq
    ctx.r8 = PPC_LOAD_U32(Low32(ctx.r28) + scene_record::kPassSwitches);     // lwz r8,5132(r28)
    if ((Low32(ctx.r8) & scene_record::kSecondViewOn) == 0) return;          // rlwinm. r8,r8,0,23,23; beq
    ctx.r3 = Low32(ctx.r1) + kL;                                             // addi r3,r1,80
    ctx.r4 = Low32(Low32(ctx.r9) + camera_pass::kViewProjection);                // addi r4,r9,144
    ctx.r5 = 64;                                                             // li r5,64
    Call(ctx, base, &sub_825A7410, sites.copy_pass);                         // memcpy
    matrix_product_steps::Product(ctx, base, Low32(ctx.r1) + kT,             // T = (scene + 5184) x L
                                  Low32(Low32(ctx.r28) + scene_record::kSecondViewMatrix), Low32(ctx.r1) + kL,
                                  sites.multiply);
    matrix_product_steps::CopyMatrix(ctx, base, Low32(ctx.r1) + kL, Low32(ctx.r1) + kT, sites.copy);  // L = T
    ctx.r11 = LoadWord(ctx, base, model::kEngineState1);                        // lwz r11,0xB8FC(r11)
    PPC_STORE_U32(Low32(ctx.r28) + scene_record::kEngineStateSaves, Low32(ctx.r11));      // stw r11,5148(r28)
    ctx.r10 = LoadWord(ctx, base, model::kEngineState0);                        // lwz r10,0xB8F8(r11)
    PPC_STORE_U32(Low32(ctx.r28) + scene_record::kEngineStateSaves + 4, Low32(ctx.r10));  // stw r10,5152(r28)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r28) + scene_record::kSecondViewState); // lwz r10,5128(r28)
    PPC_STORE_U32(Join(ctx.r11, Low(model::kEngineState0)), Low32(ctx.r10));   // stw r10,0xB8F8(r11)
    PPC_STORE_U32(Join(ctx.r11, Low(model::kEngineState1)), Low32(ctx.r10));   // stw r10,0xB8FC(r11)
    ctx.r3 = Low32(ctx.r31);                                                 // mr r3,r31
    ctx.r4 = Low32(ctx.r1) + kL;                                             // addi r4,r1,80
    ctx.r5 = Low32(ctx.r30);                                                 // mr r5,r30
    ctx.r6 = 0;                                                              // li r6,0
    ctx.r7 = 1;                                                              // li r7,1
    Call(ctx, base, &sub_820D06F0, sites.second_draw);                       // ModelPart::Draw
    ctx.r11 = Lis(model::kEngineState0);                                        // lis r11,-32106
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r28) + scene_record::kEngineStateSaves + 4);  // lwz r10,5152(r28)
    PPC_STORE_U32(Join(ctx.r11, Low(model::kEngineState0)), Low32(ctx.r10));          // stw r10,0xB8F8(r11)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r28) + scene_record::kEngineStateSaves);      // lwz r10,5148(r28)
    PPC_STORE_U32(Join(ctx.r11, Low(model::kEngineState1)), Low32(ctx.r10));          // stw r10,0xB8FC(r11)
}

static_assert(Lis(model::kEngineState0) == Lis(model::kEngineState1));
static_assert(camera_pass::kViewProjection == 144);

}  // namespace

// sub_820E1138 ModelParts::DrawPartTwiceWithMatrix(r3 part, r4 ignored, r5
// camera pass, r6 world matrix).
PPC_FUNC_IMPL(__imp__sub_820E1138) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r29 = Low32(ctx.r5);  // mr r29,r5
    ctx.r30 = Low32(ctx.r6);  // mr r30,r6
    DrawTwice(ctx, base, tw::kWithMatrixSites);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_820E1260 ModelParts::DrawPartTwice(r3 part, r4 CarDrawBlock, r5 camera
// pass): the world matrix is the draw block's +16.
PPC_FUNC_IMPL(__imp__sub_820E1260) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = Low32(ctx.r3);                               // mr r31,r3
    ctx.r29 = Low32(ctx.r5);                               // mr r29,r5
    ctx.r30 = Low32(Low32(ctx.r4) + car_draw_block::kWorld);  // addi r30,r4,16
    DrawTwice(ctx, base, tw::kDrawBlockSites);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
