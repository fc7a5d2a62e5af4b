// Translated functions: the glow draws' one body, and the model parts'
// slot-11 and slot-10 set draws that run it. A glow draw draws the parts of
// its set that the draw block's flag byte switches on, gives its last part
// the draw block's +636 where its row says so and draws it, then, with the
// node recorder's draw mode inverted, records the scene's shared glow model
// at each bound glow part with a matrix that faces the camera: the glow's
// world position P, the unit vector d from it towards the eye, and
// A = (S1 x R) x T, R the camera's orientation transposed, T the
// translation to P + d and S1 the scale ComputePartMatrices gives.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/model_glows.h).
#include <cstdint>

#include "glow_pass.h"
#include "draw_mode_steps.h"
#include "guest_frames.h"
#include "matrix_product_steps.h"
#include "part_draw_steps.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/model_glows.h"
#include "records/model_part.h"
#include "records/model_parts.h"
#include "title_word_loads.h"

namespace gk = model_glows;
namespace mp = model_part;

using namespace ppc_ops;
using matrix_product_steps::CopyMatrix;
using matrix_product_steps::Product;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace glow_pass {
namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }
int32_t Signed(uint64_t reg) { return static_cast<int32_t>(static_cast<uint32_t>(reg)); }

// The frame: the outgoing words of ApplyNodeBlock up to r1 + 136, then the
// locals, 64-byte matrices and the node blocks; r31 the set, r30 the draw
// block, r29 the camera pass, r28 the scene, r27 N, r26 j, r25 the glow
// part, r24 and r23 the colour's row and column; f31 the scale s, f30 L,
// f29 s x K.
constexpr uint32_t kR = 144, kT = 208, kA = 272, kXa = 336, kXb = 400, kS1 = 464, kS2 = 528;
constexpr uint32_t kW = 592, kW0 = 656, kM = 720, kX1 = 784, kX2 = 848, kX3 = 912, kX4 = 976;
constexpr uint32_t kB0 = 1040, kB1 = 1072, kTail = 1104, kColour = 1136, kLocalsEnd = 1152;
constexpr uint32_t kFrame = 1264;
constexpr unsigned kSaved = 9, kSavedFloats = 3;
constexpr uint32_t kRow3 = 48;
static_assert(kLocalsEnd <= kFrame - 8 - 8 * (kSaved + kSavedFloats));
static_assert(gk::kSelectors + 8 * gk::kSelectorCount <= kR);
static_assert(kB0 + 4 * gk::kMaskWords <= kB1 && kB1 + 4 * gk::kValueWords == kTail && kTail + 32 == kColour);

// An identity built from literal words: lis r10,16256; li r11,0; stw.
void StoreIdentity(PPCContext& ctx, uint8_t* base, uint32_t at) {
    matrix_product_steps::StoreIdentity(base, at, ctx.r10, ctx.r11);
}

// ModelPart::Draw(set + 240 part, G + 144, world, 0, 0).
void DrawPart(PPCContext& ctx, uint8_t* base, const Settings& s, uint32_t part, uint32_t site) {
    const uint32_t world = s.own_world != 0 ? Low32(ctx.r31) + s.own_world   // addi r5,r31,own
                                            : Low32(ctx.r30) + gk::kWorld;   // addi r5,r30,16
    part_draw_steps::DrawPart(ctx, base, Low32(ctx.r31) + part * mp::kSize, world, site);  // addi r3,r31,240 part
}

bool FlagSet(PPCContext& ctx, uint8_t* base, uint32_t bit) {
    ctx.r11 = PPC_LOAD_U8(Low32(ctx.r30) + gk::kFlagByte);  // lbz r11,7(r30)
    return (Low32(ctx.r11) & bit) != 0;                     // andi. r11,r11,bit
}

using draw_mode_steps::InvertDrawMode;

// The glow at the part r25: its matrix A and the glow model's records.
void DrawGlow(PPCContext& ctx, uint8_t* base, const Settings& s) {
    const model_glows_sites::Sites& at = *s.sites;
    const uint32_t r1 = Low32(ctx.r1);
    const uint32_t world = Low32(ctx.r30) + gk::kWorld;
    // a. A = identity with the part's position as row 3, placed by the world.
    StoreIdentity(ctx, base, r1 + kA);
    guest_frames::CopyWords(ctx, base, r1 + kA + kRow3, Low32(ctx.r25) + mp::kPosition);  // lwz/stw 144(r25)
    Product(ctx, base, r1 + kXa, r1 + kA, world, at.place);
    CopyMatrix(ctx, base, r1 + kA, r1 + kXa, at.place_copy);
    guest_frames::CopyWords(ctx, base, r1 + kT + kRow3, r1 + kA + kRow3);  // P into T's row 3
    // b. A = R x T.
    Product(ctx, base, r1 + kXb, r1 + kR, r1 + kT, at.face);
    CopyMatrix(ctx, base, r1 + kA, r1 + kXb, at.face_copy);
    // c. S1, S2, W and its copy W0.
    StoreIdentity(ctx, base, r1 + kS1);
    StoreIdentity(ctx, base, r1 + kS2);
    StoreIdentity(ctx, base, r1 + kW);
    CopyMatrix(ctx, base, r1 + kW, world, at.world_copy);
    ctx.f0 = LoadK(ctx, base, gk::kZero);                      // lfs f0,2612(r11)
    ctx.f13 = LoadK(ctx, base, gk::kOne);                      // lfs f13,2608(r11)
    Stfs(base, r1 + kW + kRow3 + 0, ctx.f0);                   // stfs f0,W+48(r1)
    Stfs(base, r1 + kW + kRow3 + 4, ctx.f0);                   // stfs f0,W+52(r1)
    Stfs(base, r1 + kW + kRow3 + 8, ctx.f0);                   // stfs f0,W+56(r1)
    Stfs(base, r1 + kW + kRow3 + 12, ctx.f13);                 // stfs f13,W+60(r1)
    ctx.r3 = r1 + kW0;                                         // addi r3,r1,W0
    ctx.r4 = r1 + kW;                                          // addi r4,r1,W
    ctx.r5 = 64;                                               // li r5,64
    Call(ctx, base, &sub_825A7410, at.world_memcpy);           // memcpy
    // d. The scale S1 and S2, or nothing to draw.
    ctx.r3 = Low32(ctx.r29);                                   // mr r3,r29
    ctx.r4 = r1 + kW0;                                         // addi r4,r1,W0
    ctx.r5 = r1 + kS1;                                         // addi r5,r1,S1
    ctx.r6 = r1 + kS2;                                         // addi r6,r1,S2
    ctx.r7 = r1 + kT + kRow3;                                  // addi r7,r1,T+48
    ctx.r8 = s.switches[0];                                    // li r8,..
    ctx.r9 = s.switches[1];                                    // li r9,..
    ctx.r10 = s.switches[2];                                   // li r10,..
    Call(ctx, base, &sub_820D1EB8, at.compute);                // ModelDraw::ComputePartMatrices
    if (Low32(ctx.r3) == 0) return;                            // cmpwi r3,0; beq next
    // e. d = the unit vector from P towards the eye.
    EnterScalar(ctx);
    ctx.f12 = Lfs(base, Low32(ctx.r29) + gk::kPassEye + 0);   // lfs f12,400(r29)
    ctx.f11 = Lfs(base, r1 + kT + kRow3 + 0);                  // lfs f11,T+48(r1)
    ctx.f10 = Lfs(base, Low32(ctx.r29) + gk::kPassEye + 4);   // lfs f10,404(r29)
    ctx.f9 = Lfs(base, r1 + kT + kRow3 + 4);                   // lfs f9,T+52(r1)
    ctx.f8 = Lfs(base, Low32(ctx.r29) + gk::kPassEye + 8);    // lfs f8,408(r29)
    ctx.f7 = Lfs(base, r1 + kT + kRow3 + 8);                   // lfs f7,T+56(r1)
    ctx.f12 = Fsubs(ctx.f12, ctx.f11);                         // fsubs f12,f12,f11: dx
    ctx.f10 = Fsubs(ctx.f10, ctx.f9);                          // fsubs f10,f10,f9: dy
    ctx.f8 = Fsubs(ctx.f8, ctx.f7);                            // fsubs f8,f8,f7: dz
    ctx.f0 = Fmuls(ctx.f8, ctx.f8);                            // fmuls f0,f8,f8
    ctx.f0 = Fmadds(ctx.f10, ctx.f10, ctx.f0);                 // fmadds f0,f10,f10,f0: q
    ctx.f0 = Fmadds(ctx.f12, ctx.f12, ctx.f0);                 // fmadds f0,f12,f12,f0: l2
    ctx.f0 = Fsqrts(ctx.f0);                                   // fsqrts f0,f0: len
    ctx.f13 = LoadK(ctx, base, gk::kOne);                      // lfs f13,2608(r11)
    ctx.f0 = Fdivs(ctx.f13, ctx.f0);                           // fdivs f0,f13,f0: inv
    ctx.f12 = Fmuls(ctx.f12, ctx.f0);                          // fmuls f12,f12,f0
    ctx.f10 = Fmuls(ctx.f10, ctx.f0);                          // fmuls f10,f10,f0
    ctx.f8 = Fmuls(ctx.f8, ctx.f0);                            // fmuls f8,f8,f0
    // f. M = identity with row 3 = d.
    StoreIdentity(ctx, base, r1 + kM);
    Stfs(base, r1 + kM + kRow3 + 0, ctx.f12);                  // stfs f12,M+48(r1)
    Stfs(base, r1 + kM + kRow3 + 4, ctx.f10);                  // stfs f10,M+52(r1)
    Stfs(base, r1 + kM + kRow3 + 8, ctx.f8);                   // stfs f8,M+56(r1)
    Stfs(base, r1 + kM + kRow3 + 12, ctx.f13);                 // stfs f13,M+60(r1)
    // g. T's row 3 = P + d, four lanes in the vector unit, then its w = c30.
    PPC_LOAD_V128(ctx.v[0], r1 + kT + kRow3);                  // lvx v0,T+48
    PPC_LOAD_V128(ctx.v[13], r1 + kM + kRow3);                 // lvx v13,M+48
    EnterVector(ctx);
    Vaddfp(ctx.v[0], ctx.v[0], ctx.v[13]);                     // vaddfp v0,v0,v13
    PPC_STORE_V128(r1 + kT + kRow3, ctx.v[0]);                 // stvx v0,T+48
    EnterScalar(ctx);
    Stfs(base, r1 + kT + kRow3 + 12, ctx.f13);                 // stfs f13,T+60(r1)
    // h. The glow's matrix A = (S1 x R) x T; the first chain's A is replaced.
    Product(ctx, base, r1 + kX1, r1 + kS1, r1 + kA, at.first_x1);
    Product(ctx, base, r1 + kX2, r1 + kX1, r1 + kM, at.first_x2);
    CopyMatrix(ctx, base, r1 + kA, r1 + kX2, at.first_copy);
    Product(ctx, base, r1 + kX3, r1 + kS1, r1 + kR, at.second_x3);
    Product(ctx, base, r1 + kX4, r1 + kX3, r1 + kT, at.second_x4);
    CopyMatrix(ctx, base, r1 + kA, r1 + kX4, at.second_copy);
    // i. The glow model's parts, faded by the scale where the row says so.
    if (s.fade) {
        EnterScalar(ctx);
        ctx.f0 = Lfs(base, r1 + kS1);                          // lfs f0,S1(r1)
        ctx.f31 = Fabs(ctx.f0);                                // fabs f31,f0: s
        ctx.f30 = LoadK(ctx, base, gk::kFadeLimit);            // lfs f30,7140(r11): L
        ctx.f0 = LoadK(ctx, base, gk::kFadeFactor);            // lfs f0,8680(r11): K
        ctx.f29 = Fmuls(ctx.f31, ctx.f0);                      // fmuls f29,f31,f0
    }
    for (ctx.r26 = 0; Signed(ctx.r26) < Signed(ctx.r27); ctx.r26 = Low32(ctx.r26) + 1) {  // cmpw r26,r27; bge
        if (s.fade) {
            Fcmpu(ctx.cr6, ctx.f31, ctx.f30);                  // fcmpu cr6,f31,f30
            if (ctx.cr6.lt) {                                  // bge cr6 (unordered: no fade)
                ctx.r3 = Low32(ctx.r28) + gk::kGlowModel;      // addi r3,r28,480
                ctx.r4 = Low32(ctx.r26);                       // mr r4,r26
                ctx.f1 = ctx.f29;                              // fmr f1,f29
                Call(ctx, base, &sub_820D1C00, at.set_value);  // ModelDraw::SetEntryValue
            }
        }
        ctx.r3 = Low32(ctx.r28) + gk::kGlowModel;              // addi r3,r28,480
        ctx.r4 = Low32(ctx.r29) + gk::kPassView;               // addi r4,r29,144
        ctx.r5 = Low32(ctx.r1) + kA;                           // addi r5,r1,A
        ctx.r6 = Low32(ctx.r26);                               // mr r6,r26
        ctx.r7 = 0;                                            // li r7,0
        Call(ctx, base, &sub_820D04E8, at.record);             // ModelDraw::RecordNode
    }
}

}  // namespace

void Draw(PPCContext& ctx, uint8_t* base, const Settings& s) {
    // qel-fix: the title hands on 144 as the view for an absent camera pass
    // (0) and takes the camera's orientation and eye from guest 16 and 400;
    // a draw without a pass draws nothing and reads none of it.
    if (Low32(ctx.r5) == 0) return;
    const model_glows_sites::Sites& at = *s.sites;
    guest_frames::Open(ctx, base, kFrame, kSaved, kSavedFloats);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    ctx.r29 = Low32(ctx.r5);  // mr r29,r5
    ctx.r24 = Low32(ctx.r6);  // mr r24,r6
    ctx.r23 = Low32(ctx.r7);  // mr r23,r7
    const uint32_t r1 = Low32(ctx.r1);
    // 1. The entry test.
    if (s.needs_part0) {
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + mp::kModel);  // lwz r11,4(r31)
        if (Low32(ctx.r11) == 0) {                            // cmplwi r11,0; beq
            guest_frames::Close(ctx, base, kFrame, kSaved, kSavedFloats);
            return;
        }
    }
    // 2. The switched parts, the flag byte read for each.
    for (uint32_t n = 0; n < s.switched_count; ++n)
        if (FlagSet(ctx, base, s.switched[n].bit)) DrawPart(ctx, base, s, s.switched[n].part, at.switched[n]);
    // 3. The last part, with the draw block's value first where the row says so.
    if (s.last_value) {
        const uint32_t part = Low32(ctx.r31) + s.last_part * mp::kSize;
        ctx.r3 = PPC_LOAD_U32(part + mp::kModel);                  // lwz r3,4(part)
        ctx.r4 = PPC_LOAD_U32(part + mp::kPartIndex);              // lwz r4,228(part)
        ctx.f1 = Lfs(base, Low32(ctx.r30) + gk::kEntryValue);      // lfs f1,636(r30)
        Call(ctx, base, &sub_820D1B38, at.entry_value);            // ModelDraw::SetKind1002Value
    }
    DrawPart(ctx, base, s, s.last_part, at.last_draw);
    // 4. The draw mode inverted; 5. R = the camera's orientation transposed.
    InvertDrawMode(ctx, base);
    ctx.r3 = r1 + kR;                                              // addi r3,r1,R
    ctx.r4 = Low32(ctx.r29) + gk::kPassOrientation;                // addi r4,r29,16
    Call(ctx, base, &sub_820D1CB0, at.copy_block);                 // ModelDraw::CopyBlock
    // 6. T, the mask B0, the value block B1 and the tail block's c30.
    StoreIdentity(ctx, base, r1 + kT);
    ctx.r11 = 1;                                                   // li r11,1
    ctx.r10 = 0;                                                   // li r10,0
    PPC_STORE_U32(r1 + kB0, Low32(ctx.r11));                       // stw r11,B0(r1)
    for (uint32_t k = 1; k < gk::kMaskWords; ++k) PPC_STORE_U32(r1 + kB0 + 4 * k, Low32(ctx.r10));  // stw r10
    switch (s.colour) {
    case Colour::kRed:
    case Colour::kWhite:
        ctx.f0 = LoadK(ctx, base, gk::kOne);                       // lfs f0,2608(r11)
        ctx.f13 = s.colour == Colour::kRed ? LoadK(ctx, base, gk::kZero) : ctx.f0;  // lfs f13,2612(r11)
        Stfs(base, r1 + kB1 + 0, ctx.f0);                          // stfs f0,B1(r1)
        Stfs(base, r1 + kB1 + 4, ctx.f13);                         // stfs f13,B1+4(r1)
        Stfs(base, r1 + kB1 + 8, ctx.f13);                         // stfs f13,B1+8(r1)
        Stfs(base, r1 + kB1 + 12, ctx.f0);                         // stfs f0,B1+12(r1)
        break;
    case Colour::kTable:
        ctx.r3 = r1 + kColour;                                     // addi r3,r1,colour
        ctx.r4 = Low32(ctx.r24);                                   // mr r4,r24
        ctx.r5 = Low32(ctx.r23);                                   // mr r5,r23
        Call(ctx, base, &sub_820D35D0, at.lookup);                 // ModelDraw::LookupPair
        guest_frames::CopyWords(ctx, base, r1 + kB1, r1 + kColour);  // lwz/stw colour -> B1
        break;
    }
    ctx.f0 = LoadK(ctx, base, gk::kOne);                                    // lfs f0,2608(r11)
    Stfs(base, r1 + kB1 + 4 * gk::kValueOneWord, ctx.f0);                   // stfs f0,B1+28(r1)
    Stfs(base, r1 + kTail + 4 * gk::kTailOneWord, ctx.f0);                  // stfs f0,tail+12(r1)
    // 7. The glows only when the flags ask for them.
    const bool alternate = s.alternate_on && FlagSet(ctx, base, gk::kAlternateOn);
    const bool on = alternate || (FlagSet(ctx, base, gk::kGlowOn) && !FlagSet(ctx, base, gk::kGlowOff));
    if (on) {
        // 8. The glow colour into every mesh entry of the glow model.
        ctx.r28 = LoadWord(ctx, base, gk::kSceneGlobal);                    // lis r11; lwz r28,11844(r11)
        for (uint32_t k = 0; k < 4; ++k) {                                  // ld r11,tail+8k(r1); std r11,80+8k(r1)
            ctx.r11 = PPC_LOAD_U64(r1 + kTail + 8 * k);
            PPC_STORE_U64(r1 + gk::kTailBlock + 8 * k, ctx.r11);
        }
        ctx.r11 = ~0ull;                                                    // li r11,-1
        for (uint32_t k = 0; k < gk::kSelectorCount; ++k) PPC_STORE_U64(r1 + gk::kSelectors + 8 * k, ctx.r11);  // std
        ctx.r3 = Low32(ctx.r28) + gk::kGlowModel;                           // addi r3,r28,480
        ctx.r4 = PPC_LOAD_U64(r1 + kB0 + 0);                                // ld r4,B0(r1)
        ctx.r5 = PPC_LOAD_U64(r1 + kB0 + 8);                                // ld r5,B0+8(r1)
        ctx.r6 = PPC_LOAD_U64(r1 + kB0 + 16);                               // ld r6,B0+16(r1)
        ctx.r7 = PPC_LOAD_U64(r1 + kB1 + 0);                                // ld r7,B1(r1)
        ctx.r8 = PPC_LOAD_U64(r1 + kB1 + 8);                                // ld r8,B1+8(r1)
        ctx.r9 = PPC_LOAD_U64(r1 + kB1 + 16);                               // ld r9,B1+16(r1)
        ctx.r10 = PPC_LOAD_U64(r1 + kB1 + 24);                              // ld r10,B1+24(r1)
        Call(ctx, base, &sub_820D3318, at.apply);                           // ModelDraw::ApplyNodeBlock
        ctx.r27 = PPC_LOAD_U32(Low32(ctx.r28) + gk::kGlowModel + gk::kGlowPartCount);  // lwz r27,892(r28)
        // 9. Each bound glow part.
        for (uint32_t k = s.glow_first; k < s.glow_end; ++k) {
            if (k >= s.gated_from && !FlagSet(ctx, base, gk::kAlternateOn)) continue;
            ctx.r25 = Low32(ctx.r31) + k * mp::kSize;                       // addi r25,r31,240 k
            ctx.r11 = PPC_LOAD_U32(Low32(ctx.r25) + mp::kModel);            // lwz r11,4(r25)
            if (Low32(ctx.r11) == 0) continue;                              // cmplwi r11,0; beq
            DrawGlow(ctx, base, s);
        }
    }
    // 10. The draw mode back.
    InvertDrawMode(ctx, base);
    guest_frames::Close(ctx, base, kFrame, kSaved, kSavedFloats);
}

}  // namespace glow_pass

namespace {

using glow_pass::Colour;
using glow_pass::Settings;
namespace sets = model_parts_sets;

// Slot 11: parts 8 to 12 switched, part 13 valued; glows at parts 0 to 4 in
// (c30, c34, c34, c30), fading by their scale.
constexpr Settings kSlot11 = {
    &model_glows_sites::kSlot11, false, 0,
    {{{0x01, 8}, {0x08, 9}, {0x10, 10}, {0x02, 11}, {0x04, 12}}}, 5,
    13, true, Colour::kRed, 0, 5, 5, true, {{1, 0, 1}}, true};

// Slot 10: nothing while part 0 is unbound; parts 7 to 10 switched and part
// 11 valued with the set's hinged matrix; glows at parts 1 to 6 (5 and 6
// only with bit 0x40) in the colour table's entry.
constexpr Settings kSlot10 = {
    &model_glows_sites::kSlot10, true, sets::kSlot10Matrix,
    {{{0x01, 7}, {0x40, 8}, {0x02, 9}, {0x04, 10}}}, 4,
    11, true, Colour::kTable, 1, 7, 5, true, {{1, 1, 1}}, false};

static_assert(sets::kSlot10Matrix == 3120 && 13 < sets::kSlot11Parts && 11 < sets::kSlot10Parts);

}  // namespace

// sub_820DF8B0 ModelParts::DrawSlot11Set(r3 set, r4 CarDrawBlock, r5 pass).
PPC_FUNC_IMPL(__imp__sub_820DF8B0) { glow_pass::Draw(ctx, base, kSlot11); }

// sub_820E1690 ModelParts::DrawSlot10Set(r3 set, r4 CarDrawBlock, r5 pass,
// r6 colour row, r7 colour column).
PPC_FUNC_IMPL(__imp__sub_820E1690) { glow_pass::Draw(ctx, base, kSlot10); }
