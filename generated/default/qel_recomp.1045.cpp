// Translated functions: the placement list's two models drawn at one item's
// placements, and a placement's point as the marker step reads it. The
// item's 256-byte block holds four groups of four placements (x, y, z, a);
// the list's first model is drawn at groups g to 2 (g the list's +616), its
// second at group 3, each placement whose y is not below the title's lowest
// y with W = the identity turned about y by a x the turn scale, then by the
// base turn, then moved to (x, y, z).
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it (records/course_objects.h).
#include <cstdint>

#include "course_model_walk.h"
#include "guest_frames.h"
#include "matrix_product_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/course_objects.h"
#include "title_word_loads.h"

namespace co = course_objects;
namespace pl = course_objects::placement_list;
namespace pb = course_objects::placement_block;
namespace fr = course_objects::frames;
namespace sites = course_objects::sites;

using namespace ppc_ops;
using title_word_loads::LoadK;

namespace {

struct ModelSites {
    uint32_t turn, base_turn, translate, draw;
};
constexpr ModelSites kFirstModel = {sites::kFirstTurn, sites::kFirstBaseTurn, sites::kFirstTranslate,
                                    sites::kFirstDraw};
constexpr ModelSites kSecondModel = {sites::kSecondTurn, sites::kSecondBaseTurn, sites::kSecondTranslate,
                                     sites::kSecondDraw};

// The model in r3 (kept in r28) with its draw words reset, then the list's
// pointer vector and animation set.
void SetUpModel(PPCContext& ctx, uint8_t* base) {
    ctx.r28 = ctx.r3;                                                   // mr r28,r3
    ctx.r11 = 0;                                                        // li r11,0
    ctx.r10 = co::model::kStateValueReset;                              // li r10,1
    PPC_STORE_U32(ctx.r28 + co::model::kAnimationSet, U32(ctx.r11));    // stw r11,436(r28)
    PPC_STORE_U32(ctx.r28 + co::model::kStateValue, U32(ctx.r10));      // stw r10,432(r28)
    PPC_STORE_U32(ctx.r28 + co::model::kShaderOverride, U32(ctx.r11));  // stw r11,440(r28)
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + pl::kPointerVector);               // lwz r11,612(r31)
    PPC_STORE_U32(ctx.r28 + co::model::kTextureSource, U32(ctx.r11));   // stw r11,48(r28)
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + pl::kAnimationSet);                // lwz r11,608(r31)
    PPC_STORE_U32(ctx.r28 + co::model::kAnimationSet, U32(ctx.r11));    // stw r11,436(r28)
}

// The four placements of group r26 of the block at r27, each drawn with the
// model at r28 unless its y is below the lowest y.
void DrawGroup(PPCContext& ctx, uint8_t* base, const ModelSites& at) {
    for (ctx.r25 = 0; U32(ctx.r25) < pb::kPerGroup; ctx.r25 = U32(ctx.r25 + 1)) {  // addi r25,r25,1; cmpwi r25,4
        ctx.r11 = U32(ctx.r26) << 6;                                    // rlwinm r11,r26,6,0,25
        ctx.r10 = U32(ctx.r25) << 4;                                    // rlwinm r10,r25,4,0,27
        ctx.r11 = U32(ctx.r27 + ctx.r11);                               // add r11,r27,r11
        ctx.r24 = U32(ctx.r11 + ctx.r10);                               // add r24,r11,r10: the placement
        static_assert(pb::Placement(1, 0) == 1u << 6 && pb::Placement(0, 1) == 1u << 4);
        ctx.f0 = Lfs(base, ctx.r24 + pb::kY);                           // lfs f0,4(r24)
        ctx.f13 = LoadK(ctx, base, co::k::kLowestY);                    // lfs f13,26632(r11)
        if (ctx.f0 < ctx.f13) continue;                                 // fcmpu cr6,f0,f13; blt cr6 the next
        const uint32_t identity = U32(ctx.r1 + fr::kPlacementsI);
        matrix_product_steps::StoreIdentity(base, identity, ctx.r10, ctx.r11);
        ctx.f0 = Lfs(base, ctx.r24 + pb::kTurn);                        // lfs f0,12(r24)
        ctx.f13 = LoadK(ctx, base, co::k::kTurnScale);                  // lfs f13,10568(r11)
        ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                // fmuls f0,f0,f13
        Stfs(base, U32(ctx.r1 + fr::kPlacementsAngle), ctx.f0);         // stfs f0,400(r1)
        matrix_product_steps::SetRowsW(ctx, base, U32(ctx.r1 + fr::kPlacementsR1));
        ctx.r5 = U32(ctx.r1 + fr::kPlacementsAngle);                    // addi r5,r1,400
        ctx.r4 = identity;                                              // addi r4,r1,144
        ctx.r3 = U32(ctx.r1 + fr::kPlacementsR1);                       // addi r3,r1,208
        Call(ctx, base, &sub_820A67F8, at.turn);                        // bl Matrix::RotateY
        matrix_product_steps::SetRowsW(ctx, base, U32(ctx.r1 + fr::kPlacementsR2));
        ctx.r5 = Lis(co::k::kBaseTurn);                                 // lis r5,-32256
        ctx.r5 = Join(ctx.r5, Low(co::k::kBaseTurn));                   // addi r5,r5,10832
        ctx.r4 = U32(ctx.r1 + fr::kPlacementsR1);                       // addi r4,r1,208
        ctx.r3 = U32(ctx.r1 + fr::kPlacementsR2);                       // addi r3,r1,272
        Call(ctx, base, &sub_820A67F8, at.base_turn);                   // bl Matrix::RotateY
        matrix_product_steps::SetRowsW(ctx, base, U32(ctx.r1 + fr::kPlacementsW));
        ctx.r5 = ctx.r24;                                               // mr r5,r24
        ctx.r4 = U32(ctx.r1 + fr::kPlacementsR2);                       // addi r4,r1,272
        ctx.r3 = U32(ctx.r1 + fr::kPlacementsW);                        // addi r3,r1,336
        Call(ctx, base, &sub_820B0D68, at.translate);                   // bl Matrix::MultiplyTranslation
        ctx.r10 = 0;                                                    // li r10,0
        ctx.r9 = U32(ctx.r1 + fr::kPlacementsColour);                   // addi r9,r1,416
        ctx.r8 = 0;                                                     // li r8,0
        ctx.r7 = 0;                                                     // li r7,0
        ctx.r6 = 0;                                                     // li r6,0
        ctx.r5 = U32(ctx.r1 + fr::kPlacementsW);                        // addi r5,r1,336
        ctx.r4 = U32(ctx.r1 + fr::kPlacementsV);                        // addi r4,r1,80
        ctx.r3 = ctx.r28;                                               // mr r3,r28
        Call(ctx, base, &sub_82147D88, at.draw);                        // bl Scenery::DrawModel
    }
}

}  // namespace

// sub_82148058 SceneryObjects::DrawPlacements(r3 placement list, r4 item,
// r5 camera pass).
PPC_FUNC_IMPL(__imp__sub_82148058) {
    guest_frames::Open(ctx, base, fr::kPlacements, fr::kPlacementsSaved);
    const auto done = [&]() { guest_frames::Close(ctx, base, fr::kPlacements, fr::kPlacementsSaved); };
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                              // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                              // mr r29,r5
    ctx.r5 = camera_pass::kMatrixSize;                                  // li r5,64
    ctx.r4 = U32(ctx.r29 + camera_pass::kViewProjection);               // addi r4,r29,144
    ctx.r3 = U32(ctx.r1 + fr::kPlacementsV);                            // addi r3,r1,80
    Call(ctx, base, &sub_825A7410, sites::kPlacementsCopy);             // bl memcpy
    // qel-fix: an item past the list's 20 blocks draws nothing; the title
    // took its block address from the words after them.
    if (U32(ctx.r30) >= pl::kItemCount) return done();
    const uint32_t colour = U32(ctx.r1 + fr::kPlacementsColour);
    ctx.f0 = LoadK(ctx, base, co::k::kColourR);                         // lfs f0,10260(r11)
    Stfs(base, colour + 0, ctx.f0);                                     // stfs f0,416(r1)
    ctx.f0 = LoadK(ctx, base, co::k::kColourG);                         // lfs f0,26628(r11)
    Stfs(base, colour + 4, ctx.f0);                                     // stfs f0,420(r1)
    ctx.f0 = LoadK(ctx, base, co::k::kColourBA);                        // lfs f0,2612(r11)
    Stfs(base, colour + 8, ctx.f0);                                     // stfs f0,424(r1)
    Stfs(base, colour + 12, ctx.f0);                                    // stfs f0,428(r1)
    ctx.r11 = U32(ctx.r30) << 2;                                        // rlwinm r11,r30,2,0,29
    ctx.r11 = U32(ctx.r11 + ctx.r31);                                   // add r11,r11,r31
    ctx.r27 = PPC_LOAD_U32(ctx.r11 + pl::kBlocks);                      // lwz r27,528(r11): the block
    // qel-fix: the list's models are walked only as far as its count and
    // its node chain reach: a list without models draws nothing, a list of
    // one model no group 3 (the title took the node after the first
    // whether or not there was one).
    const uint32_t models = course_model_walk::Count(base, U32(ctx.r31));
    if (models == 0 || !course_model_walk::ModelAt(ctx, base, U32(ctx.r31), 0)) return done();
    SetUpModel(ctx, base);
    ctx.r26 = PPC_LOAD_U32(ctx.r31 + pl::kFirstGroup);                  // lwz r26,616(r31)
    // qel-fix: g is compared unsigned, so that a g of 3 or more (a negative
    // one too) draws none of the first model's groups; the title compared
    // it signed and read before the block for a negative g.
    for (; U32(ctx.r26) < pb::kSecondModelGroup; ctx.r26 = U32(ctx.r26 + 1))  // cmplwi r26,3; bge the second
        DrawGroup(ctx, base, kFirstModel);
    if (models < 2 || !course_model_walk::ModelAt(ctx, base, U32(ctx.r31), 1)) return done();
    SetUpModel(ctx, base);
    ctx.r26 = pb::kSecondModelGroup;                                    // li r26,3
    DrawGroup(ctx, base, kSecondModel);
    done();
}

// sub_82147D18 SceneryObjects::PlacementPoint(r3 placement list, r4 out, r5
// item, r6 group, r7 index): a leaf; out = (x, y, z, one).
PPC_FUNC_IMPL(__imp__sub_82147D18) {
    // qel-fix: an item past the 20 blocks, a group or index past the four
    // leaves out as it was; the title read outside the item's block.
    if (U32(ctx.r5) >= pl::kItemCount || U32(ctx.r6) >= pb::kGroups || U32(ctx.r7) >= pb::kPerGroup) return;
    ctx.r11 = U32(ctx.r5) << 2;                                         // rlwinm r11,r5,2,0,29
    ctx.r11 = U32(ctx.r11 + ctx.r3);                                    // add r11,r11,r3
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + pl::kBlocks);                      // lwz r11,528(r11)
    ctx.r10 = U32(ctx.r6) << 6;                                         // rlwinm r10,r6,6,0,25
    ctx.r9 = U32(ctx.r7) << 4;                                          // rlwinm r9,r7,4,0,27
    ctx.r11 = U32(ctx.r11 + ctx.r10);                                   // add r11,r11,r10
    ctx.r11 = U32(ctx.r11 + ctx.r9);                                    // add r11,r11,r9
    ctx.f0 = Lfs(base, ctx.r11 + pb::kX);                               // lfs f0,0(r11)
    Stfs(base, U32(ctx.r4 + 0), ctx.f0);                                // stfs f0,0(r4)
    ctx.f0 = Lfs(base, ctx.r11 + pb::kY);                               // lfs f0,4(r11)
    Stfs(base, U32(ctx.r4 + 4), ctx.f0);                                // stfs f0,4(r4)
    ctx.f0 = Lfs(base, ctx.r11 + pb::kZ);                               // lfs f0,8(r11)
    Stfs(base, U32(ctx.r4 + 8), ctx.f0);                                // stfs f0,8(r4)
    ctx.f0 = LoadK(ctx, base, co::k::kOne);                             // lfs f0,2608(r11)
    Stfs(base, U32(ctx.r4 + 12), ctx.f0);                               // stfs f0,12(r4)
}
