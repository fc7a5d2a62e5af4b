// Translated functions: the cockpit panel's draws. The race's block draw
// takes the current camera pass and draws the own part, the needle faces,
// the dial indicators, the needle set, the seven dials, the chosen part
// (unless the block flag is set), the anchor set and the switch set; the
// front end's draw takes the first camera pass and draws every static part,
// the chosen part always. The digits show gauge value 0 truncated, the third
// digit not reduced modulo 10, through part 9's model with the digit entry
// word put into its +48 for the draw. The anchor set draws the scene's
// anchor record at the body's two positions, or its own parts 2 and 3.
// Every part draw is ModelPart::Draw(part, pass + 144, D + 16, 0, 0) unless
// said otherwise.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it (records/cockpit_panel.h).
#include <bit>
#include <cstdint>

#include "guest_frames.h"
#include "matrix_product_steps.h"
#include "part_draw_steps.h"
#include "pivot_pose_steps.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/car_model.h"
#include "records/cockpit_panel.h"
#include "records/race_scene.h"
#include "title_word_loads.h"

namespace cp = cockpit_panel;
namespace blk = cockpit_panel_block;
namespace set = cockpit_panel_set;
namespace nd = cockpit_needle_set;
namespace dl = cockpit_dial_set;
namespace an = cockpit_anchor_set;
namespace sw = cockpit_switch_set;
namespace mdl = cockpit_panel_model;
namespace prm = cockpit_panel_params;
namespace k = cockpit_panel_k;
namespace sites = cockpit_panel_draw_sites;

using namespace ppc_ops;
using title_word_loads::LoadWord;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The set draws' prologue: r31 the set, r30 the draw block, r29 the pass.
void OpenSetDraw(PPCContext& ctx, uint8_t* base, uint32_t frame, unsigned saved) {
    guest_frames::Open(ctx, base, frame, saved);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    ctx.r29 = Low32(ctx.r5);  // mr r29,r5
}

// ModelPart::Draw(r3 = the part at `part`, r4 = the pass (r29) + 144, r5 =
// the draw block (r30) + 16, r6, r7 = 0).
void DrawPart(PPCContext& ctx, uint8_t* base, uint32_t part, uint32_t site, uint32_t r6 = 0) {
    part_draw_steps::DrawPart(ctx, base, part, Low32(Low32(ctx.r30) + car_draw_block::kWorld), site, r6);
}

// A set draw of the block (r31): r3 = the set, r4 = the draw block (r30),
// r5 = the pass (r29).
void DrawSet(PPCContext& ctx, uint8_t* base, uint32_t set_offset, PPCFunc* draw, uint32_t site) {
    ctx.r3 = Low32(Low32(ctx.r31) + set_offset);  // addi r3,r31,set
    ctx.r4 = Low32(ctx.r30);                      // mr r4,r30
    ctx.r5 = Low32(ctx.r29);                      // mr r5,r29
    Call(ctx, base, draw, site);
}

// The own part (block +0) with r6 = the draw block's +12 while the scene's
// first-part switch is on.
void DrawOwnPart(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r11 = LoadWord(ctx, base, k::kSceneGlobal);                         // lis r11; lwz r11,0x2E44(r11)
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r11) + scene_record::kPassSwitches);   // lwz r11,5132(r11)
    ctx.r6 = 0;                                                             // li r6,0
    if ((Low32(ctx.r11) & scene_record::kFirstPartSwitch) != 0)             // rlwinm. r11,r11,0,30,30; beq
        ctx.r6 = PPC_LOAD_U32(Low32(ctx.r30) + car_draw_block::kKind2Switch);  // lwz r6,12(r30)
    DrawPart(ctx, base, Low32(Low32(ctx.r31) + blk::kOwnPart), site, Low32(ctx.r6));
}

// Part j of the choice set, j = the parameter word +92 read through the
// set's +0.
void DrawChoicePart(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + blk::kChoiceSet + set::kParams);  // lwz r11,8512(r31)
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r11) + prm::kChoice);                    // lwz r11,92(r11)
    // qel-fix: the index comes from the car's configuration unchecked; one
    // outside the set's four parts would draw whatever lies there as a part.
    // It draws nothing.
    if (Low32(ctx.r11) >= cockpit_choice_set::kPartCount) return;
    ctx.r11 = Low32(Low32(ctx.r11) * set::kPart);                             // mulli r11,r11,240
    ctx.r11 = Low32(Low32(ctx.r11) + Low32(ctx.r31));                         // add r11,r11,r31
    DrawPart(ctx, base, Low32(Low32(ctx.r11) + blk::kChoiceSet + set::Part(0)), site);  // addi r3,r11,8528
}

// The camera pass the scene names as current, 0 when it is disabled.
uint32_t CurrentPass(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = LoadWord(ctx, base, k::kSceneGlobal);                          // lis r11; lwz r11,0x2E44(r11)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r11) + scene_record::kCurrentPass);     // lwz r10,5072(r11)
    ctx.r10 = Low32(Low32(ctx.r10) * camera_pass::kRecordSize);              // mulli r10,r10,592
    ctx.r9 = Lis(camera_pass::kPasses);                                      // lis r9,-32148
    ctx.r9 = Join(ctx.r9, Low(camera_pass::kPasses));                        // addi r9,r9,-21504
    ctx.r9 = Low32(Low32(ctx.r9) + Low32(ctx.r10));                          // add r9,r9,r10
    ctx.r8 = PPC_LOAD_U32(Low32(ctx.r9) + camera_pass::kEnabled);            // lwz r8,588(r9)
    if (Low32(ctx.r8) == 0) ctx.r9 = 0;                                      // cmpwi r8,0; bne; li r9,0
    return Low32(ctx.r9);
}

constexpr uint32_t kBlockFrame = 112;
constexpr unsigned kBlockSaved = 3;

// The anchor set's frame: M0 +80, M1 +144 and the four products' slots.
constexpr uint32_t kAnchorFrame = 512;
constexpr unsigned kAnchorSaved = 4;
constexpr uint32_t kM[2] = {80, 144};
constexpr uint32_t kT[4] = {208, 272, 336, 400};
static_assert(kT[3] + 64 <= kAnchorFrame - 8 - 8 * kAnchorSaved);

// M = identity with row 3 = the anchor vector j (its address's low four bits
// cleared) + (0, 0, 0, 1) as a four-lane add with flush-to-zero; then
// T = M x World and M = T. r31 the anchor set, r30 the draw block.
void BuildAnchorMatrix(PPCContext& ctx, uint8_t* base, uint32_t j, uint32_t product, const sites::AnchorBuild& at) {
    const uint32_t m = Low32(ctx.r1) + kM[j];
    pivot_pose_steps::StoreIdentity(ctx, base, m);
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + an::kVectors);                    // lwz r11,4(r31)
    ctx.r11 = Low32(Low32(ctx.r11) + an::kVectorSize * j);                    // addi r11,r11,16j
    EnterVector(ctx);
    PPC_LOAD_V128(ctx.v[0], Low32(ctx.r11));                                  // lvx v0,r0,r11
    ctx.r10 = m + 3 * camera_pass::kRowSize;                                  // addi r10,r1,M+48
    PPC_LOAD_V128(ctx.v[13], Low32(ctx.r10));                                 // lvx v13,r0,r10
    Vaddfp(ctx.v[0], ctx.v[0], ctx.v[13]);                                    // vaddfp v0,v0,v13
    PPC_STORE_V128(Low32(ctx.r10), ctx.v[0]);                                 // stvx v0,r0,r10
    const uint32_t t = Low32(ctx.r1) + kT[product];
    matrix_product_steps::Product(ctx, base, t, m, Low32(Low32(ctx.r30) + car_draw_block::kWorld), at.multiply);
    matrix_product_steps::CopyMatrix(ctx, base, m, t, at.copy);
}

}  // namespace

// sub_820E3170 PoolB3::DrawNeedleFaces(r3 needle set, r4 draw block, r5
// pass): face part 5 or 4 by the pair word, then part 6, 7 or 8 by the face
// selector (any other value: none).
PPC_FUNC_IMPL(__imp__sub_820E3170) {
    OpenSetDraw(ctx, base, kBlockFrame, kBlockSaved);
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + set::kParams);                 // lwz r11,0(r31)
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r11) + prm::kSecondNeedlePair);       // lwz r11,0(r11)
    const uint32_t face = Low32(ctx.r11) != 0 ? nd::kFirstFaceSecond : nd::kFirstFace;  // cmpwi r11,0; beq
    DrawPart(ctx, base, Low32(Low32(ctx.r31) + set::Part(face)), sites::kNeedleFaces.first);
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + set::kParams);                 // lwz r11,0(r31)
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r11) + prm::kSecondFace);             // lwz r11,4(r11)
    if (Low32(ctx.r11) < nd::kSecondFaceCount) {                           // cmplwi r11,2; bgt
        const uint32_t part = nd::kSecondFaces + Low32(ctx.r11);
        DrawPart(ctx, base, Low32(Low32(ctx.r31) + set::Part(part)), sites::kNeedleFaces.second);
    }
    guest_frames::Close(ctx, base, kBlockFrame, kBlockSaved);
}

// sub_820E3548 PoolB3::DrawSwitchSet(r3 switch set, r4 draw block, r5 pass):
// part 0 for selector 1, part 1 for 2; then part 3 or part 2.
PPC_FUNC_IMPL(__imp__sub_820E3548) {
    OpenSetDraw(ctx, base, kBlockFrame, kBlockSaved);
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + set::kParams);                 // lwz r11,0(r31)
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r11) + prm::kSwitchSelector);         // lwz r11,104(r11)
    if (S32(ctx.r11) == sw::kSelectFirst)                                  // cmpwi r11,1; bne
        DrawPart(ctx, base, Low32(Low32(ctx.r31) + sw::Part(0)), sites::kSwitchSet.first);
    else if (S32(ctx.r11) == sw::kSelectSecond)                            // cmpwi r11,2; bne
        DrawPart(ctx, base, Low32(Low32(ctx.r31) + sw::Part(1)), sites::kSwitchSet.second);
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + set::kParams);                 // lwz r11,0(r31)
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r11) + prm::kSwitchSecond);           // lwz r11,108(r11)
    const uint32_t part = Low32(ctx.r11) != 0 ? sw::kOnPart : sw::kOffPart;  // cmpwi r11,0; beq
    DrawPart(ctx, base, Low32(Low32(ctx.r31) + sw::Part(part)), sites::kSwitchSet.last);
    guest_frames::Close(ctx, base, kBlockFrame, kBlockSaved);
}

// sub_820E39F8 PoolB3::DrawDigits(r3 needle set, r4 draw block, r5 pass):
// n = gauge value 0 by fctiwz; the ones, the tens and n / 100 into part 9's
// model for the nodes of parts 9, 10 and 11, drawn with the digit entry word
// in the model's +48, which is put back after.
PPC_FUNC_IMPL(__imp__sub_820E39F8) {
    constexpr uint32_t kFrame = 128, kConvert = 80;
    constexpr unsigned kSaved = 6;
    OpenSetDraw(ctx, base, kFrame, kSaved);
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, Low32(ctx.r30) + car_draw_block::kGauge0);             // lfs f0,696(r30)
    ctx.f0 = Fctiwz(ctx.f0);                                                  // fctiwz f0,f0
    PPC_STORE_U64(Low32(ctx.r1) + kConvert, std::bit_cast<uint64_t>(ctx.f0));  // stfd f0,80(r1)
    ctx.r27 = PPC_LOAD_U32(Low32(ctx.r1) + kConvert + 4);                     // lwz r27,84(r1)
    ctx.r28 = PPC_LOAD_U32(Low32(ctx.r31) + nd::DigitModel(0));               // lwz r28,2180(r31)
    ctx.r26 = PPC_LOAD_U32(Low32(ctx.r28) + mdl::kEntryWord);                 // lwz r26,48(r28)
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + nd::kDigitEntry);                 // lwz r11,8(r31)
    PPC_STORE_U32(Low32(ctx.r28) + mdl::kEntryWord, Low32(ctx.r11));          // stw r11,48(r28)

    ctx.r10 = 10;                                                             // li r10,10
    ctx.r11 = Divw(ctx.r27, ctx.r10);                                         // divw r11,r27,r10
    ctx.r9 = Mullw(ctx.r11, ctx.r10);                                         // mullw r9,r11,r10
    ctx.r4 = Low32(Low32(ctx.r27) - Low32(ctx.r9));                           // subf r4,r9,r27
    ctx.r5 = PPC_LOAD_U32(Low32(ctx.r31) + nd::DigitNode(0));                 // lwz r5,2404(r31)
    ctx.r3 = Low32(ctx.r28);                                                  // mr r3,r28
    Call(ctx, base, &sub_820D17D8, sites::kDigits.words[0]);                  // ModelDraw::SetEntryWords144
    ctx.r10 = 10;                                                             // li r10,10
    ctx.r27 = Divw(ctx.r27, ctx.r10);                                         // divw r27,r27,r10: m
    ctx.r11 = Divw(ctx.r27, ctx.r10);                                         // divw r11,r27,r10
    ctx.r9 = Mullw(ctx.r11, ctx.r10);                                         // mullw r9,r11,r10
    ctx.r4 = Low32(Low32(ctx.r27) - Low32(ctx.r9));                           // subf r4,r9,r27
    ctx.r5 = PPC_LOAD_U32(Low32(ctx.r31) + nd::DigitNode(1));                 // lwz r5,2644(r31)
    ctx.r3 = Low32(ctx.r28);                                                  // mr r3,r28
    Call(ctx, base, &sub_820D17D8, sites::kDigits.words[1]);                  // ModelDraw::SetEntryWords144
    ctx.r10 = 10;                                                             // li r10,10
    ctx.r4 = Low32(Divw(ctx.r27, ctx.r10));                                   // divw r4,r27,r10
    ctx.r5 = PPC_LOAD_U32(Low32(ctx.r31) + nd::DigitNode(2));                 // lwz r5,2884(r31)
    ctx.r3 = Low32(ctx.r28);                                                  // mr r3,r28
    Call(ctx, base, &sub_820D17D8, sites::kDigits.words[2]);                  // ModelDraw::SetEntryWords144

    for (uint32_t d = 0; d < nd::kDigitCount; ++d)
        DrawPart(ctx, base, Low32(Low32(ctx.r31) + nd::Part(nd::kDigits + d)), sites::kDigits.draws[d]);
    PPC_STORE_U32(Low32(ctx.r28) + mdl::kEntryWord, Low32(ctx.r26));          // stw r26,48(r28)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_820E3AD8 PoolB3::DrawDialIndicators(r3 dial set, r4 draw block, r5
// pass): each present dial whose indicator has a model gets its entry word
// into the model's +48 and its indicator drawn; dial 1 of a kind-5 set
// takes the special entry word untested; part 21 once after dial 6 when one
// of dials 4-6 was drawn.
PPC_FUNC_IMPL(__imp__sub_820E3AD8) {
    constexpr unsigned kSaved = 5;
    OpenSetDraw(ctx, base, kBlockFrame, kSaved);
    ctx.r27 = PPC_LOAD_U32(Low32(ctx.r31) + set::kParams);                     // lwz r27,0(r31)
    ctx.r28 = 0;                                                               // li r28,0
    for (uint32_t d = 0; d < dl::kDialCount; ++d) {
        const uint32_t indicator = Low32(Low32(ctx.r31) + dl::Part(dl::kIndicatorParts[d]));
        if (d == dl::kSignedDial) {
            ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + dl::kKind);                // lwz r11,4(r31)
            if (S32(ctx.r11) == dl::kSignedKind) {                             // cmpwi r11,5; bne
                ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + dl::IndicatorModel(d));  // lwz r11,1940(r31)
                ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + dl::kSpecialEntry);    // lwz r10,5324(r31)
                // qel-fix: the title stores without testing the model; an
                // unbound indicator (0) would take the word at guest 48. The
                // store is skipped; the draw of an unbound part records nothing.
                if (Low32(ctx.r11) != 0)
                    PPC_STORE_U32(Low32(ctx.r11) + mdl::kEntryWord, Low32(ctx.r10));  // stw r10,48(r11)
                DrawPart(ctx, base, indicator, sites::kDialIndicators.signed_dial);
                continue;
            }
        }
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r27) + prm::DialPresent(d));          // lwz r11,8+12d(r27)
        if (Low32(ctx.r11) == 0) continue;                                     // cmpwi r11,0; beq
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + dl::IndicatorModel(d));        // lwz r11,model(r31)
        if (Low32(ctx.r11) == 0) continue;                                     // cmplwi r11,0; beq
        ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + dl::Entry(d));                 // lwz r10,5296+4d(r31)
        PPC_STORE_U32(Low32(ctx.r11) + mdl::kEntryWord, Low32(ctx.r10));       // stw r10,48(r11)
        DrawPart(ctx, base, indicator, sites::kDialIndicators.dials[d]);
        if (d >= dl::kFirstAfterDial) ctx.r28 = 1;                             // li r28,1
    }
    if (Low32(ctx.r28) != 0)                                                   // cmpwi r28,0; beq
        DrawPart(ctx, base, Low32(Low32(ctx.r31) + dl::Part(dl::kAfterDials)), sites::kDialIndicators.after_dials);
    guest_frames::Close(ctx, base, kBlockFrame, kSaved);
}

// sub_820E3CF0 PoolB3::DrawAnchorSet(r3 anchor set, r4 draw block, r5
// pass): the two anchor matrices; with an anchor record, both built again,
// its entry words set and each of its nodes recorded at both; else parts 2
// and 3.
PPC_FUNC_IMPL(__imp__sub_820E3CF0) {
    OpenSetDraw(ctx, base, kAnchorFrame, kAnchorSaved);
    BuildAnchorMatrix(ctx, base, 0, 0, sites::kAnchorSet.builds[0]);
    BuildAnchorMatrix(ctx, base, 1, 1, sites::kAnchorSet.builds[1]);
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + set::kParams);                      // lwz r11,0(r31)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r11) + prm::kAnchorRecord);                // lwz r10,100(r11)
    if (Low32(ctx.r10) == 0) {                                                  // cmpwi r10,0; bne
        for (uint32_t i = 0; i < 2; ++i)
            DrawPart(ctx, base, Low32(Low32(ctx.r31) + an::Part(an::kDrawnParts[i])), sites::kAnchorSet.parts[i]);
        guest_frames::Close(ctx, base, kAnchorFrame, kAnchorSaved);
        return;
    }
    BuildAnchorMatrix(ctx, base, 0, 2, sites::kAnchorSet.builds[2]);
    BuildAnchorMatrix(ctx, base, 1, 3, sites::kAnchorSet.builds[3]);
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + set::kParams);                      // lwz r11,0(r31)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r11) + prm::kAnchorRecord);                // lwz r10,100(r11)
    ctx.r4 = PPC_LOAD_U32(Low32(ctx.r11) + prm::kAnchorEntry);                  // lwz r4,96(r11)
    if (Low32(ctx.r10) == prm::kAnchorDefaultEntry                              // cmpwi r10,3; bne
        && Low32(ctx.r4) == prm::kAnchorDefaultEntry)                           // cmpwi r4,3; bne
        ctx.r4 = 0;                                                             // li r4,0
    ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + an::kSceneRecord);                   // lwz r3,8(r31)
    ctx.r5 = ~uint64_t{0};                                                      // li r5,-1
    Call(ctx, base, &sub_820D17D8, sites::kAnchorSet.entry_words);              // ModelDraw::SetEntryWords144
    ctx.r28 = 0;                                                                // li r28,0
    for (;;) {
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + an::kSceneRecord);              // lwz r11,8(r31)
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r11) + mdl::kNodeCount);               // lwz r11,412(r11)
        if (S32(ctx.r28) >= S32(ctx.r11)) break;                                // cmpw r28,r11; bge
        for (uint32_t j = 0; j < 2; ++j) {
            ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + an::kSceneRecord);           // lwz r3,8(r31)
            ctx.r4 = Low32(Low32(ctx.r29) + camera_pass::kViewProjection);      // addi r4,r29,144
            ctx.r5 = Low32(ctx.r1) + kM[j];                                     // addi r5,r1,M_j
            ctx.r6 = Low32(ctx.r28);                                            // mr r6,r28
            ctx.r7 = 0;                                                         // li r7,0
            Call(ctx, base, &sub_820D04E8, sites::kAnchorSet.records[j]);       // ModelDraw::RecordNode
        }
        ctx.r28 = Low32(Low32(ctx.r28) + 1);                                    // addi r28,r28,1
    }
    guest_frames::Close(ctx, base, kAnchorFrame, kAnchorSaved);
}

// sub_820E4078 PoolB3::DrawBlockMode0(r3 block, r4 draw block): the front
// end's panel with the first camera pass; the block flag is not read.
PPC_FUNC_IMPL(__imp__sub_820E4078) {
    guest_frames::Open(ctx, base, kBlockFrame, kBlockSaved);
    ctx.r31 = Low32(ctx.r3);                                     // mr r31,r3
    ctx.r30 = Low32(ctx.r4);                                     // mr r30,r4
    ctx.r29 = Lis(camera_pass::kPasses);                         // lis r29,-32148
    ctx.r29 = Join(ctx.r29, Low(camera_pass::kPasses));          // addi r29,r29,-21504
    DrawOwnPart(ctx, base, sites::kBlockMode0.own_part);
    DrawSet(ctx, base, blk::kNeedleSet, &sub_820E3170, sites::kBlockMode0.needle_faces);    // PoolB3::DrawNeedleFaces
    DrawSet(ctx, base, blk::kDialSet, &sub_820E3AD8, sites::kBlockMode0.dial_indicators);   // PoolB3::DrawDialIndicators
    DrawChoicePart(ctx, base, sites::kBlockMode0.choice_part);
    DrawSet(ctx, base, blk::kAnchorSet, &sub_820E3CF0, sites::kBlockMode0.anchor_set);      // PoolB3::DrawAnchorSet
    DrawSet(ctx, base, blk::kSwitchSet, &sub_820E3548, sites::kBlockMode0.switch_set);      // PoolB3::DrawSwitchSet
    guest_frames::Close(ctx, base, kBlockFrame, kBlockSaved);
}

// sub_820E5220 PoolB3::DrawBlock(r3 block, r4 draw block): the race's panel
// with the current camera pass.
PPC_FUNC_IMPL(__imp__sub_820E5220) {
    guest_frames::Open(ctx, base, kBlockFrame, kBlockSaved);
    ctx.r31 = Low32(ctx.r3);            // mr r31,r3
    ctx.r30 = Low32(ctx.r4);            // mr r30,r4
    ctx.r29 = CurrentPass(ctx, base);   // mr r29,r9
    // qel-fix: a disabled pass leaves no view to draw with; the title would
    // hand on 144 as the view and 0 as the pass to every draw. Nothing is
    // drawn.
    if (Low32(ctx.r29) == 0) {
        guest_frames::Close(ctx, base, kBlockFrame, kBlockSaved);
        return;
    }
    DrawOwnPart(ctx, base, sites::kBlock.own_part);
    DrawSet(ctx, base, blk::kNeedleSet, &sub_820E3170, sites::kBlock.needle_faces);      // PoolB3::DrawNeedleFaces
    DrawSet(ctx, base, blk::kDialSet, &sub_820E3AD8, sites::kBlock.dial_indicators);     // PoolB3::DrawDialIndicators
    DrawSet(ctx, base, blk::kNeedleSet, &sub_820E51D0, sites::kBlock.needle_set);        // PoolB3::DrawNeedleSet
    DrawSet(ctx, base, blk::kDialSet, &sub_820E45A8, sites::kBlock.seven_dials);         // CockpitDials::DrawSevenDials
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + blk::kFlag);                                 // lwz r11,11452(r31)
    if (Low32(ctx.r11) == 0)                                                             // cmpwi r11,0; bne
        DrawChoicePart(ctx, base, sites::kBlock.choice_part);
    DrawSet(ctx, base, blk::kAnchorSet, &sub_820E3CF0, sites::kBlock.anchor_set);        // PoolB3::DrawAnchorSet
    DrawSet(ctx, base, blk::kSwitchSet, &sub_820E3548, sites::kBlock.switch_set);        // PoolB3::DrawSwitchSet
    guest_frames::Close(ctx, base, kBlockFrame, kBlockSaved);
}

// sub_820E4250 PoolB3::DrawPoolObject(r3 record, the rest passed on): lwz
// r3,36(r3); b sub_820D7840, the panel object's draw with the caller's
// return address.
PPC_FUNC_IMPL(__imp__sub_820E4250) {
    ctx.r3 = PPC_LOAD_U32(Low32(ctx.r3) + cp::kObject);  // lwz r3,36(r3)
    // qel-fix: a panel without its pool-A object has nothing to draw; the
    // title would draw object 0.
    if (Low32(ctx.r3) == 0) return;
    sub_820D7840(ctx, base);                             // b sub_820D7840
}
