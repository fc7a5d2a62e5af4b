// The steps the draws of the kind-5 record's part groups share (types A, B
// and C; D takes the identity, the chains and the translation rows): local
// matrices kept 16-byte aligned in the guest frame (their addresses go to
// the callees), the identity from exact words, W <- chain (one
// Matrix::Multiply per factor after the first, each into a fresh local, then
// one Matrix::Copy into W), the turn R about Y by a copy of the title's
// angle, the two instance translations gated by the draw block's +732, the
// offset copy of group A' (and C'), and the redraw in the scene's special
// pass with the two engine state words saved, switched and restored.
//
// The routines keep r31 the group, r30 the draw block, r29 the camera pass
// and r28 the scene record (loaded by the first special-pass redraw).
#pragma once

#include <bit>
#include <cstdint>

#include "matrix_product_steps.h"
#include "part_draw_steps.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/car_model.h"
#include "records/model.h"
#include "records/part_groups.h"
#include "records/race_scene.h"
#include "title_word_loads.h"

namespace part_group_draw_steps {

// The title's words the draws read (records/part_groups.h).
namespace k {
inline constexpr uint32_t kOne = part_groups_k::kOne;            // c30: rows' w, the second translation's w
inline constexpr uint32_t kZero = part_groups_k::kZero;          // c34: the second translation's x, y, z
inline constexpr uint32_t kTurn = part_groups_k::kTurn;          // the second instances' angle about Y
inline constexpr uint32_t kOffset1 = part_groups_k::kSizeFactor;  // the offset copy's t = (n k1) k2, x += t k3
inline constexpr uint32_t kOffset2 = part_groups_k::kOffset21E4;
inline constexpr uint32_t kOffset3 = part_groups_k::kPlace29D8;
inline constexpr uint32_t kMirror = part_groups_k::kDefault;     // the mirror's row 2 z (group B)
inline constexpr uint32_t kSceneGlobal = part_groups_k::kSceneGlobal;
static_assert(kOne == 0x82000A30u && kZero == 0x82000A34u && kTurn == 0x82002240u && kMirror == 0x82001BE0u);
static_assert(kOffset1 == 0x82002D0Cu && kOffset2 == 0x820021E4u && kOffset3 == 0x820029D8u);
}  // namespace k

// The draw block's matrix pairs: inner Yk = +80 + 64k, outer Xk = +336 + 64k;
// the object matrix O = +16.
constexpr uint32_t Inner(uint32_t car, uint32_t pair) {
    return car + car_draw_block::kFirstSet + car_draw_block::kMatrixSize * pair;
}
constexpr uint32_t Outer(uint32_t car, uint32_t pair) {
    return car + car_draw_block::kSecondSet + car_draw_block::kMatrixSize * pair;
}
constexpr uint32_t Object(uint32_t car) { return car + car_draw_block::kWorld; }
// The first instance's pair by the side word: 0 on the first side, 2 on the
// second; the second instance takes the next pair.
constexpr uint32_t FirstPair(uint32_t side) { return side != 0 ? 0u : 2u; }

inline constexpr uint32_t kMatrixSize = 64;
inline constexpr uint32_t kRow3 = 48;  // the translation row

// The return addresses of one chain and of one special-pass redraw
// (records/part_groups.h).
using ChainSites = part_group_sites::ChainSites;
using RedrawSites = part_group_sites::RedrawSites;
// The turn's return address (RotateY).
struct TurnAt {
    uint32_t matrix;  // frame offset of R
    uint32_t angle;   // frame offset of its angle float
    uint32_t site;
};

inline uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }
inline uint32_t Frame(PPCContext& ctx, uint32_t offset) { return Low32(ctx.r1) + offset; }

// The identity at the guest address `at` (li r10,0; lis r9,16256; stw ...).
inline void Identity(PPCContext& ctx, uint8_t* base, uint32_t at) {
    matrix_product_steps::StoreIdentity(base, at, ctx.r9, ctx.r10);
}

// W <- factors[0] x factors[1] x ... : each product into its own local
// (`locals`, guest addresses, one per product) with its rows' w set first,
// then Matrix::Copy(W, the last product).
inline void Chain(PPCContext& ctx, uint8_t* base, uint32_t w, const uint32_t* factors, uint32_t count,
                  const uint32_t* locals, const ChainSites& sites) {
    uint32_t left = factors[0];
    for (uint32_t n = 1; n < count; ++n) {
        matrix_product_steps::Product(ctx, base, locals[n - 1], left, factors[n], sites.multiply[n - 1]);
        left = locals[n - 1];
    }
    matrix_product_steps::CopyMatrix(ctx, base, w, left, sites.copy);
}

// The turn R: identity, the angle float = the title's (lfs f0; stfs f0),
// Matrix::RotateY(R, R, &angle).
inline void Turn(PPCContext& ctx, uint8_t* base, const TurnAt& at) {
    Identity(ctx, base, Frame(ctx, at.matrix));
    ctx.f0 = title_word_loads::LoadK(ctx, base, k::kTurn);  // lis r11; lfs f0,8768(r11)
    ppc_ops::Stfs(base, Frame(ctx, at.angle), ctx.f0);      // stfs f0,angle(r1)
    ctx.r3 = Frame(ctx, at.matrix);                         // addi r3,r1,R
    ctx.r4 = Frame(ctx, at.matrix);                         // addi r4,r1,R
    ctx.r5 = Frame(ctx, at.angle);                          // addi r5,r1,angle
    ppc_ops::Call(ctx, base, &sub_820A67F8, at.site);       // Matrix::RotateY
}

// True while the draw block's vector gate (+732) lets the group's vectors in.
inline bool VectorsApply(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r30) + car_draw_block::kWord732);  // lwz r11,732(r30)
    return Low32(ctx.r11) == 0;                                          // cmpwi r11,0; bne
}

// Row 3 of T += the vector at `v` (lvx v0,T+48; lvx v13,v; vaddfp; stvx).
inline void AddToRow3(uint8_t* base, uint32_t t, uint32_t v) {
    for (uint32_t lane = 0; lane < 4; ++lane) {
        const uint32_t at = t + kRow3 + 4 * lane;
        const float sum = ppc_ops::VAdd(std::bit_cast<float>(PPC_LOAD_U32(at)),
                                        std::bit_cast<float>(PPC_LOAD_U32(v + 4 * lane)));
        PPC_STORE_U32(at, std::bit_cast<uint32_t>(sum));
    }
}

// The first instance's translation: T's row 3 (0, 0, 0, 1) + V1 while the
// gate is open; T must hold the identity.
inline void FirstTranslation(PPCContext& ctx, uint8_t* base, uint32_t t, uint32_t v1) {
    if (VectorsApply(ctx, base)) AddToRow3(base, t, v1);
}

// Row 3 of T = (c34, c34, c34, c30).
inline void ZeroRow3(PPCContext& ctx, uint8_t* base, uint32_t t) {
    ctx.f0 = title_word_loads::LoadK(ctx, base, k::kZero);  // lis r11; lfs f0,2612(r11)
    ctx.f13 = title_word_loads::LoadK(ctx, base, k::kOne);  // lfs f13,2608(r11)
    for (uint32_t lane = 0; lane < 3; ++lane) ppc_ops::Stfs(base, t + kRow3 + 4 * lane, ctx.f0);  // stfs f0,48..56(T)
    ppc_ops::Stfs(base, t + kRow3 + 12, ctx.f13);                                                // stfs f13,60(T)
}

// The second instance's translation: row 3 = (c34, c34, c34, c30), + V2
// while the gate is open.
inline void SecondTranslation(PPCContext& ctx, uint8_t* base, uint32_t t, uint32_t v2) {
    ZeroRow3(ctx, base, t);
    if (VectorsApply(ctx, base)) AddToRow3(base, t, v2);
}

// Row 3's z of T += `by` (negative: -=), rounded to single.
inline void ShiftZ(PPCContext& ctx, uint8_t* base, uint32_t t, uint32_t spread, bool subtract) {
    ctx.f0 = ppc_ops::Lfs(base, t + kRow3 + 8);  // lfs f0,56(T)
    ctx.f13 = ppc_ops::Lfs(base, spread);        // lfs f13,20(r31)
    ctx.f0 = subtract ? ppc_ops::Fsubs(ctx.f0, ctx.f13) : ppc_ops::Fadds(ctx.f0, ctx.f13);  // fsubs/fadds
    ppc_ops::Stfs(base, t + kRow3 + 8, ctx.f0);  // stfs f0,56(T)
}

// The offset copy: n = the signed word at `count` as a float (through the
// frame's conversion slot), t = (n k1) k2, x of row 3 = fused(t k3 + x).
inline void OffsetCopy(PPCContext& ctx, uint8_t* base, uint32_t t, uint32_t count, uint32_t slot) {
    ctx.r11 = PPC_LOAD_U32(count);                                             // lwz r11,56(params)
    ctx.f0 = ppc_ops::WordToSingleThrough(base, slot, ctx.r11);                // extsw; std; lfd; fcfid; frsp
    ctx.f13 = title_word_loads::LoadK(ctx, base, k::kOffset1);                 // lfs f13,k1
    ctx.f0 = ppc_ops::Fmuls(ctx.f0, ctx.f13);                                  // fmuls f0,f0,f13
    ctx.f13 = title_word_loads::LoadK(ctx, base, k::kOffset2);                 // lfs f13,k2
    ctx.f0 = ppc_ops::Fmuls(ctx.f0, ctx.f13);                                  // fmuls f0,f0,f13
    ctx.f13 = title_word_loads::LoadK(ctx, base, k::kOffset3);                 // lfs f13,k3
    ctx.f12 = ppc_ops::Lfs(base, t + kRow3);                                   // lfs f12,48(T)
    ctx.f12 = ppc_ops::Fmadds(ctx.f0, ctx.f13, ctx.f12);                       // fmadds f12,f0,f13,f12
    ppc_ops::Stfs(base, t + kRow3, ctx.f12);                                   // stfs f12,48(T)
}

// The redraw of `part` in the scene's special pass, once the first-pass
// draws of an instance are made: nothing when the parameters' +0 is 2, the
// special pass is absent or its switch (scene +5132 bit value 4) is off.
// Otherwise L = a copy of the special pass's view, the two engine words
// saved into scene +5148/+5152 and set to its state value (+5104) around
// ModelPart::Draw(part, L, wa, 0, 1) and, when wb is not 0, ModelPart::Draw(
// part, P + 144, wb, 0, 1); then restored. `scene_loaded` keeps the scene in
// r28 from the routine's first redraw on.
inline void SpecialRedraw(PPCContext& ctx, uint8_t* base, uint32_t params, uint32_t part, uint32_t l,
                          uint32_t wa, uint32_t wb, bool& scene_loaded, const RedrawSites& sites) {
    ctx.r11 = PPC_LOAD_U32(params);                       // lwz r11,0(params)
    if (Low32(ctx.r11) == part_group_a_draws::kNoRedrawKind) return;  // cmpwi r11,2; beq
    if (!scene_loaded) {
        ctx.r28 = title_word_loads::LoadWord(ctx, base, k::kSceneGlobal);  // lis r11; lwz r28,11844(r11)
        scene_loaded = true;
    }
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r28) + scene_record::kSpecialPass);  // lwz r10,5076(r28)
    ctx.r10 = Low32(Low32(ctx.r10) * camera_pass::kRecordSize);           // mulli r10,r10,592
    ctx.r9 = ppc_ops::Lis(camera_pass::kPasses);                          // lis r9,-32148
    ctx.r9 = ppc_ops::Join(ctx.r9, ppc_ops::Low(camera_pass::kPasses));   // addi r9,r9,-21504
    ctx.r9 = Low32(Low32(ctx.r9) + Low32(ctx.r10));                       // add r9,r9,r10
    if (Low32(ctx.r9) == 0) return;                                       // cmplwi r9,0; beq
    ctx.r8 = PPC_LOAD_U32(Low32(Low32(ctx.r9) + camera_pass::kEnabled));  // lwz r8,588(r9)
    if (Low32(ctx.r8) == 0) return;                                       // cmpwi r8,0; beq
    ctx.r8 = PPC_LOAD_U32(Low32(ctx.r28) + scene_record::kPassSwitches);  // lwz r8,5132(r28)
    if ((Low32(ctx.r8) & scene_record::kSpecialOn) == 0) return;          // rlwinm. r8,r8,0,29,29; beq
    ctx.r3 = l;                                                            // addi r3,r1,L
    ctx.r4 = Low32(Low32(ctx.r9) + camera_pass::kViewProjection);          // addi r4,r9,144
    ctx.r5 = kMatrixSize;                                                  // li r5,64
    ppc_ops::Call(ctx, base, &sub_825A7410, sites.copy_view);              // memcpy
    ctx.r11 = title_word_loads::LoadWord(ctx, base, model::kEngineState1);                   // lwz r11,-18180(r11)
    PPC_STORE_U32(Low32(ctx.r28) + scene_record::kEngineStateSaves, Low32(ctx.r11));          // stw r11,5148(r28)
    ctx.r10 = title_word_loads::LoadWord(ctx, base, model::kEngineState0);                   // lwz r10,-18184(r11)
    PPC_STORE_U32(Low32(ctx.r28) + scene_record::kEngineStateSaves + 4, Low32(ctx.r10));      // stw r10,5152(r28)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r28) + scene_record::kSpecialState);                    // lwz r10,5104(r28)
    PPC_STORE_U32(ppc_ops::Join(ctx.r11, ppc_ops::Low(model::kEngineState0)), Low32(ctx.r10));  // stw r10,-18184(r11)
    PPC_STORE_U32(ppc_ops::Join(ctx.r11, ppc_ops::Low(model::kEngineState1)), Low32(ctx.r10));  // stw r10,-18180(r11)
    ctx.r3 = part;  // addi r3,r31,part
    ctx.r4 = l;     // addi r4,r1,L
    ctx.r5 = wa;    // addi r5,r1,Wa
    ctx.r6 = 0;     // li r6,0
    ctx.r7 = 1;     // li r7,1
    ppc_ops::Call(ctx, base, &sub_820D06F0, sites.draw);  // ModelPart::Draw
    if (wb != 0) {
        ctx.r3 = part;                                                      // addi r3,r31,part
        ctx.r4 = Low32(Low32(ctx.r29) + camera_pass::kViewProjection);      // addi r4,r29,144
        ctx.r5 = wb;                                                        // addi r5,r1,Wb
        ctx.r6 = 0;                                                         // li r6,0
        ctx.r7 = 1;                                                         // li r7,1
        ppc_ops::Call(ctx, base, &sub_820D06F0, sites.draw_b);              // ModelPart::Draw
    }
    ctx.r11 = ppc_ops::Lis(model::kEngineState0);                                              // lis r11,-32106
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r28) + scene_record::kEngineStateSaves + 4);              // lwz r10,5152(r28)
    PPC_STORE_U32(ppc_ops::Join(ctx.r11, ppc_ops::Low(model::kEngineState0)), Low32(ctx.r10));  // stw r10,-18184(r11)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r28) + scene_record::kEngineStateSaves);                  // lwz r10,5148(r28)
    PPC_STORE_U32(ppc_ops::Join(ctx.r11, ppc_ops::Low(model::kEngineState1)), Low32(ctx.r10));  // stw r10,-18180(r11)
}
static_assert(ppc_ops::Lis(model::kEngineState0) == ppc_ops::Lis(model::kEngineState1));

// ModelPart::Draw(part, P + 144, world, 0, 0) with the pass in r29.
inline void Draw(PPCContext& ctx, uint8_t* base, uint32_t part, uint32_t world, uint32_t site) {
    part_draw_steps::DrawPart(ctx, base, part, world, site);
}

}  // namespace part_group_draw_steps
