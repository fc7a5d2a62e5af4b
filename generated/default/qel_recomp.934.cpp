// Translated functions: the type-A groups' size table (SizeTable::Fill and
// SizeTable::Placement) and the type-A group's one-time preparation: its six
// parts bound, the bone list taken from parts 1..5, the table filled from the
// group's triple (or, for a size of -1, the car's size row), the side's two
// vectors copied, the placement values computed and, in draw mode A, part 0's
// skinned mesh baked with five bones.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "guest_frames.h"
#include "part_bake_steps.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/part_groups.h"
#include "size_table_range.h"
#include "title_word_loads.h"

namespace pg = part_group_a;
namespace params = part_group_params;
namespace st = size_table;
namespace k = part_groups_k;
namespace fn = part_groups_fn;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

// The leaf functions convert their integers through the doubleword below r1.
constexpr int32_t kConvertSlot = -16;

// Prepare keeps the group in r31, the model in r30, the parameters in r29
// (until the bake), the triple's size in r28 and the table row's triple in
// r26; the bake its registers (part_bake_steps.h).
constexpr uint32_t kFrame = 320;
constexpr unsigned kSaved = 8;
constexpr part_bake_steps::Frame kBakeFrame = {80, 84, 96};  // the job record: 96..223
constexpr uint32_t kBindAfter = fn::kPrepareA + 0x34;
constexpr uint32_t kFillAfter = fn::kPrepareA + 0xD0;
constexpr uint32_t kFillRowAfter = fn::kPrepareA + 0x118;
constexpr uint32_t kPlacementAfter = fn::kPrepareA + 0x1E0;
constexpr part_bake_steps::Sites kBakeSites = part_bake_steps::SitesFrom(fn::kPrepareA + 0x238);
static_assert(fn::kPrepareA + 0x238 + part_bake_steps::kSitesSpan < fn::kResetB);
static_assert(kBakeFrame.job + 128 <= kFrame - 8 - 8 * kSaved);
static_assert(fn::kFill < fn::kPlacement && fn::kPlacement < fn::kDrawStepA);

// lfd through the page in r11.
double LoadDouble(PPCContext& ctx, uint8_t* base, uint32_t word) {
    ctx.r11 = Lis(word);
    return Lfd(base, Join(ctx.r11, Low(word)));
}

}  // namespace

// sub_820E6F28 SizeTable::Fill(r3 table T, r4 size n, r5 &R, f1 V): entry
// n - 12 gets R, V, A = (c222C V) R, Bn = n c2D0C and the total C = A c21E8
// + Bn (fused); every entry gets R (read again each time), and every other
// entry i the total C, Di = (i + 12) c2D0C and the value that gives C at its
// size: G = (C - Di) c1BE4, then (G / R) c2A0C.
PPC_FUNC_IMPL(__imp__sub_820E6F28) {
    // qel-fix: a size outside 12..23 indexes outside the table; nothing is
    // written (size_table_range.h).
    if (!size_table_range::InRange(ctx.r4, "SizeTable::Fill")) return;
    EnterScalar(ctx);
    const uint32_t slot = U32(ctx.r1) + kConvertSlot;
    ctx.r11 = U32(ctx.r4 - st::kFirstSize);                      // addi r11,r4,-12
    ctx.r10 = U32(ctx.r11 * st::kEntry);                         // mulli r10,r11,24
    ctx.r10 = U32(ctx.r10 + ctx.r3);                             // add r10,r10,r3
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r5));                          // lwz r9,0(r5)
    PPC_STORE_U32(U32(ctx.r10 + st::kRatio), U32(ctx.r9));       // stw r9,0(r10)
    ctx.f0 = LoadK(ctx, base, k::kFill222C);                     // lfs f0,c222C(r11)
    ctx.f0 = Fmuls(ctx.f0, ctx.f1);                              // fmuls f0,f0,f1
    ctx.f13 = Lfs(base, U32(ctx.r5));                            // lfs f13,0(r5)
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);                             // fmuls f0,f0,f13: A
    Stfs(base, U32(ctx.r10 + st::kScaled), ctx.f0);             // stfs f0,8(r10)
    Stfs(base, U32(ctx.r10 + st::kValue), ctx.f1);              // stfs f1,4(r10)
    ctx.f12 = WordToSingleThrough(base, slot, ctx.r4);           // extsw; std; lfd; fcfid; frsp
    ctx.f11 = LoadK(ctx, base, k::kSizeFactor);                  // lfs f11,c2D0C(r11)
    ctx.f12 = Fmuls(ctx.f12, ctx.f11);                           // fmuls f12,f12,f11: Bn
    Stfs(base, U32(ctx.r10 + st::kSizeTerm), ctx.f12);          // stfs f12,12(r10)
    ctx.f10 = LoadK(ctx, base, k::kFill21E8);                    // lfs f10,c21E8(r11)
    ctx.f13 = Fmadds(ctx.f0, ctx.f10, ctx.f12);                  // fmadds f13,f0,f10,f12: C
    Stfs(base, U32(ctx.r10 + st::kTotal), ctx.f13);             // stfs f13,16(r10)
    ctx.f9 = LoadK(ctx, base, k::kHalf);                         // lfs f9,c1BE4(r11)
    ctx.f8 = LoadK(ctx, base, k::kFill2A0C);                     // lfs f8,c2A0C(r11)
    ctx.r12 = U32(ctx.r4 - st::kFirstSize);                      // addi r12,r4,-12: k
    ctx.r8 = U32(ctx.r3);                                        // mr r8,r3
    ctx.r7 = 0;                                                  // li r7,0
    do {
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r5));                      // lwz r9,0(r5)
        PPC_STORE_U32(U32(ctx.r8 + st::kRatio), U32(ctx.r9));   // stw r9,0(r8)
        if (U32(ctx.r7) != U32(ctx.r12)) {                       // cmpw cr6,r7,r12; beq cr6
            Stfs(base, U32(ctx.r8 + st::kTotal), ctx.f13);      // stfs f13,16(r8)
            ctx.r6 = U32(ctx.r7 + st::kFirstSize);               // addi r6,r7,12
            ctx.f0 = WordToSingleThrough(base, slot, ctx.r6);    // extsw; std; lfd; fcfid; frsp
            ctx.f0 = Fmuls(ctx.f0, ctx.f11);                     // fmuls f0,f0,f11: Di
            Stfs(base, U32(ctx.r8 + st::kSizeTerm), ctx.f0);    // stfs f0,12(r8)
            ctx.f0 = Fsubs(ctx.f13, ctx.f0);                     // fsubs f0,f13,f0
            ctx.f0 = Fmuls(ctx.f0, ctx.f9);                      // fmuls f0,f0,f9: G
            Stfs(base, U32(ctx.r8 + st::kScaled), ctx.f0);      // stfs f0,8(r8)
            ctx.f12 = Lfs(base, U32(ctx.r5));                    // lfs f12,0(r5)
            ctx.f0 = Fdivs(ctx.f0, ctx.f12);                     // fdivs f0,f0,f12
            ctx.f0 = Fmuls(ctx.f0, ctx.f8);                      // fmuls f0,f0,f8
            Stfs(base, U32(ctx.r8 + st::kValue), ctx.f0);       // stfs f0,4(r8)
        }
        ctx.r7 = U32(ctx.r7 + 1);                                // addi r7,r7,1
        ctx.r8 = U32(ctx.r8 + st::kEntry);                       // addi r8,r8,24
    } while (U32(ctx.r7) < st::kEntries);                        // cmplwi cr6,r7,12; blt cr6
}

// sub_820E7010 SizeTable::Placement(r3 size n, r4 table T, r5 out, r6 &x,
// r7 &y), E = entry n - 12: x = c2A88 (n - 12); out = (x, (E+0 - c6630)
// d6628, (E+8 - c257C) d6628, c34), each product in double and rounded once;
// *r6 = x; *r7 = c29D8 (c1BE4 (E+0 - c6630)).
PPC_FUNC_IMPL(__imp__sub_820E7010) {
    // qel-fix: as in SizeTable::Fill, a size outside 12..23 writes nothing.
    if (!size_table_range::InRange(ctx.r3, "SizeTable::Placement")) return;
    EnterScalar(ctx);
    const uint32_t slot = U32(ctx.r1) + kConvertSlot;
    ctx.r11 = U32(ctx.r3 - st::kFirstSize);                      // addi r11,r3,-12
    ctx.r10 = U32(ctx.r11 * st::kEntry);                         // mulli r10,r11,24
    ctx.r10 = U32(ctx.r10 + ctx.r4);                             // add r10,r10,r4: E
    ctx.f0 = WordToSingleThrough(base, slot, ctx.r11);           // extsw; std; lfd; fcfid; frsp
    ctx.f13 = LoadK(ctx, base, k::kPlace2A88);                   // lfs f13,c2A88(r11)
    ctx.f0 = Fmuls(ctx.f13, ctx.f0);                             // fmuls f0,f13,f0: x
    Stfs(base, U32(ctx.r5 + 0), ctx.f0);                         // stfs f0,0(r5)
    ctx.f12 = Lfs(base, U32(ctx.r10 + st::kRatio));              // lfs f12,0(r10)
    ctx.f11 = LoadK(ctx, base, k::kPlace6630);                   // lfs f11,c6630(r11)
    ctx.f12 = Fsubs(ctx.f12, ctx.f11);                           // fsubs f12,f12,f11
    ctx.f10 = LoadDouble(ctx, base, k::kPlaceDouble);            // lfd f10,d6628(r11)
    ctx.f9 = Fmul(ctx.f12, ctx.f10);                             // fmul f9,f12,f10
    ctx.f9 = Frsp(ctx.f9);                                       // frsp f9,f9
    Stfs(base, U32(ctx.r5 + 4), ctx.f9);                         // stfs f9,4(r5)
    ctx.f8 = Lfs(base, U32(ctx.r10 + st::kScaled));              // lfs f8,8(r10)
    ctx.f7 = LoadK(ctx, base, k::kPlace257C);                    // lfs f7,c257C(r11)
    ctx.f8 = Fsubs(ctx.f8, ctx.f7);                              // fsubs f8,f8,f7
    ctx.f8 = Fmul(ctx.f8, ctx.f10);                              // fmul f8,f8,f10
    ctx.f8 = Frsp(ctx.f8);                                       // frsp f8,f8
    Stfs(base, U32(ctx.r5 + 8), ctx.f8);                         // stfs f8,8(r5)
    ctx.f6 = LoadK(ctx, base, k::kZero);                         // lfs f6,c34(r11)
    Stfs(base, U32(ctx.r5 + 12), ctx.f6);                        // stfs f6,12(r5)
    Stfs(base, U32(ctx.r6), ctx.f0);                             // stfs f0,0(r6)
    ctx.f5 = LoadK(ctx, base, k::kHalf);                         // lfs f5,c1BE4(r11)
    ctx.f5 = Fmuls(ctx.f5, ctx.f12);                             // fmuls f5,f5,f12
    ctx.f4 = LoadK(ctx, base, k::kPlace29D8);                    // lfs f4,c29D8(r11)
    ctx.f4 = Fmuls(ctx.f4, ctx.f5);                              // fmuls f4,f4,f5
    Stfs(base, U32(ctx.r7), ctx.f4);                             // stfs f4,0(r7)
}

// sub_820E7598 PartGroupA::Prepare(r3 group G, r4 model M), P = G+8, m = the
// first word at G+4: the six parts bound to M; the bone list from parts
// 1..5; the size table filled from the side's triple of P, or, for a size of
// -1, from the car's size row m (the second table for source kind 3); the
// side's two vectors from G+0 into +1808; the placement with the triple's
// size, or the car table's base size (row m + 45 for source kind 3, else row
// m plus the side's size offset); in draw mode A part 0 baked with the five
// bones and the values from +328.
PPC_FUNC_IMPL(__imp__sub_820E7598) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                              // mr r30,r4
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r31 + pg::kParams));                 // lwz r29,8(r31)
    ctx.r28 = 0;                                                        // li r28,0
    do {
        ctx.r3 = U32(ctx.r31 + pg::kParts + ctx.r28 * part_group::kPart);  // mulli; add; addi r3,r3,368
        ctx.r4 = ctx.r30;                                               // mr r4,r30
        Call(ctx, base, &sub_820CEB30, kBindAfter);                     // ModelPart::BindToNode
        ctx.r28 = U32(ctx.r28 + 1);                                     // addi r28,r28,1
    } while (U32(ctx.r28) < pg::kPartCount);                            // cmplwi cr6,r28,6; blt cr6
    for (uint32_t b = 0; b < pg::kBakeBones; ++b) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + pg::Node(b + 1)));         // lwz r11,node(r31)
        PPC_STORE_U32(U32(ctx.r31 + pg::kBones + 4 * b), U32(ctx.r11)); // stw r11,304+4b(r31)
    }
    // The side's triple of P and of the row.
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + pg::kSide));                   // lwz r11,300(r31)
    const bool side1 = U32(ctx.r11) != 0;                               // cmplwi cr6,r11,0
    ctx.r27 = U32(ctx.r29 + (side1 ? params::kTriple1 : params::kTriple2));  // addi r27,r29,44 / 56
    ctx.r26 = side1 ? 0 : params::kTripleBytes;                          // li r26,0 / 12
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r27 + params::kTripleSize));         // lwz r28,0(r27): n
    if (S32(ctx.r28) != params::kNotChosen) {                            // cmpwi cr6,r28,-1; beq cr6
        ctx.f1 = Lfs(base, U32(ctx.r27 + params::kTripleValue));        // lfs f1,8(r27)
        ctx.r5 = U32(ctx.r27 + params::kTripleRatio);                    // addi r5,r27,4
        ctx.r4 = ctx.r28;                                               // mr r4,r28
        ctx.r3 = U32(ctx.r31 + pg::kSizeTable);                          // addi r3,r31,12
        Call(ctx, base, &sub_820E6F28, kFillAfter);                      // SizeTable::Fill
    } else {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + pg::kSource1));            // lwz r11,4(r31)
        ctx.r25 = PPC_LOAD_U32(U32(ctx.r11));                           // lwz r25,0(r11): m
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r29 + params::kSourceKind));     // lwz r10,0(r29)
        ctx.r9 = U32(ctx.r10) == params::kLinkSourceKind                 // cmpwi cr6,r10,3
                     ? Join(Lis(k::kSizeRowsLink), Low(k::kSizeRowsLink))  // lis; addi r9,..,0x4330
                     : Join(Lis(k::kSizeRows), Low(k::kSizeRows));         // lis; addi r9,..,0x3EF8
        ctx.r8 = U32(ctx.r25 * k::kSizeRow);                             // mulli r8,r25,24
        ctx.r9 = U32(ctx.r9 + ctx.r8);                                   // add r9,r9,r8
        ctx.r9 = U32(ctx.r9 + ctx.r26);                                  // add r9,r9,r26: the row's triple
        ctx.f1 = Lfs(base, U32(ctx.r9 + params::kTripleValue));         // lfs f1,8(r9)
        ctx.r5 = U32(ctx.r9 + params::kTripleRatio);                     // addi r5,r9,4
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r9 + params::kTripleSize));        // lwz r4,0(r9)
        ctx.r3 = U32(ctx.r31 + pg::kSizeTable);                          // addi r3,r31,12
        Call(ctx, base, &sub_820E6F28, kFillRowAfter);  // SizeTable::Fill
    }
    // The side's two vectors.
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + pg::kSource0));                // lwz r11,0(r31)
    if (!side1) ctx.r11 = U32(ctx.r11 + part_group::kSourceSide0);      // addi r11,r11,32
    for (uint32_t d = 0; d < part_group::kVectorBytes; d += 8) {
        ctx.r10 = PPC_LOAD_U64(U32(ctx.r11 + d));                        // ld r10,d(r11)
        PPC_STORE_U64(U32(ctx.r31 + pg::kVector1 + d), ctx.r10);         // std r10,1808+d(r31)
    }
    // The placement size.
    if (S32(ctx.r28) != params::kNotChosen) {                            // cmpwi cr6,r28,-1; beq cr6
        ctx.r3 = ctx.r28;                                               // mr r3,r28
    } else {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r29 + params::kSourceKind));     // lwz r10,0(r29)
        ctx.r9 = Join(Lis(k::kCarTable), Low(k::kCarTable));            // lis; addi r9,..,0x44B0
        if (U32(ctx.r10) == params::kLinkSourceKind) {                   // cmpwi cr6,r10,3; bne cr6
            ctx.r8 = U32(ctx.r25 + k::kLinkRowOffset);                   // addi r8,r25,45
            ctx.r8 = U32(ctx.r8 * k::kCarRow);                           // mulli r8,r8,44
            ctx.r3 = PPC_LOAD_U32(U32(ctx.r9 + ctx.r8));                 // lwzx r3,r9,r8
        } else {
            ctx.r8 = U32(ctx.r25 * k::kCarRow);                          // mulli r8,r25,44
            ctx.r3 = PPC_LOAD_U32(U32(ctx.r9 + ctx.r8));                 // lwzx r3,r9,r8
            ctx.r7 = PPC_LOAD_U32(U32(ctx.r29 + (side1 ? params::kSizeOffset1 : params::kSizeOffset2)));  // lwz r7
            ctx.r3 = U32(ctx.r3 + ctx.r7);                               // add r3,r3,r7
        }
    }
    ctx.r7 = U32(ctx.r31 + pg::kPlacementY);                             // addi r7,r31,356
    ctx.r6 = U32(ctx.r31 + pg::kPlacementX);                             // addi r6,r31,352
    ctx.r5 = U32(ctx.r31 + pg::kPlacement);                              // addi r5,r31,328
    ctx.r4 = U32(ctx.r31 + pg::kSizeTable);                              // addi r4,r31,12
    Call(ctx, base, &sub_820E7010, kPlacementAfter);                     // SizeTable::Placement
    // Draw mode A: part 0 baked once.
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r29 + params::kDrawMode));           // lwz r11,8(r29)
    if (U32(ctx.r11) == 0) {                                             // cmplwi cr6,r11,0; bne cr6
        ctx.r27 = PPC_LOAD_U32(U32(ctx.r31 + pg::Node(0)));             // lwz r27,596(r31)
        ctx.r8 = pg::kBakeBones;                                         // li r8,5
        ctx.r7 = U32(ctx.r31 + pg::kBoneValues);                         // addi r7,r31,328
        ctx.r6 = U32(ctx.r31 + pg::kBones);                              // addi r6,r31,304
        part_bake_steps::Bake(ctx, base, kBakeFrame, kBakeSites);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
