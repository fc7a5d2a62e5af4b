// Translated functions: the car model's front-end refresh and its scene step.
// CarModel::UpdateParts runs the update, hands the body its parameter block
// again and, outside scene mode 0, claims new model-part and kind-3 records
// before it releases the old ones (the pools need a spare of each per car
// view); a car of configuration kind 2 in the race scene also replaces its
// kind-2 set. CarModel::PushParams re-applies the body's parameters,
// CarModel::ClaimNextPoolB5 claims the kind-5 record the draw swaps in,
// CarModel::UpdateBlock3804 refreshes the kind-3 record's block, and
// CarModel::Step counts the deferred claim down and places and poses the
// kind-3 object's shared model on the car.
//
// qel-fix: the title never tests a claim; a refused one (pool_claims.h)
// leaves the part's word at 0 and nothing is stored into, or set up in,
// another car's record. A zero part or object word is not called through.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it (records/car_model.h).
#include <cstdint>

#include "guest_frames.h"
#include "matrix_product_steps.h"
#include "pool_claims.h"
#include "ppc_address_ops.h"
#include "qel_pch.h"
#include "records/car_model.h"
#include "records/race_scene.h"

namespace cm = car_model;
namespace up = car_model_update;
namespace head = pool_b_head;

using namespace ppc_ops;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// UpdateParts: r31 the car model, r30 the scene, r29 the body, r28 the new
// record, r27 the old one, r26 the claimed index.
constexpr uint32_t kPartsFrame = 144;
constexpr unsigned kPartsSaved = 6;
constexpr uint32_t kSmallFrame = 112;
constexpr unsigned kSmallSaved = 3;
// Step: the placement matrix at +80.
constexpr uint32_t kStepFrame = 176;
constexpr unsigned kStepSaved = 3;
static_assert(up::kPlacementFrame + 64 <= kStepFrame - 8 - 8 * kStepSaved);

// claim kind k: li r4,k; mr r3,r30; bl ScenePools::ClaimB; the claim's test;
// mr r26,r3; mr r5,r26; li r4,k; mr r3,r30; bl ScenePools::GetB; mr r28,r3.
// False for a refused claim: r28 = 0 and no look-up.
bool ClaimB(PPCContext& ctx, uint8_t* base, uint32_t kind, const char* claimer, uint32_t claim_site,
            uint32_t get_site) {
    ctx.r4 = kind;                                       // li r4,kind
    ctx.r3 = ctx.r30;                                    // mr r3,r30
    Call(ctx, base, &sub_820C5AB0, claim_site);          // ScenePools::ClaimB
    if (!pool_claims::Claimed(ctx, pool_claims::Pool::kB, kind, claimer)) {
        ctx.r28 = 0;
        return false;
    }
    ctx.r26 = Low32(ctx.r3);                             // mr r26,r3
    ctx.r5 = ctx.r26;                                    // mr r5,r26
    ctx.r4 = kind;                                       // li r4,kind
    ctx.r3 = ctx.r30;                                    // mr r3,r30
    Call(ctx, base, &sub_820C5C20, get_site);            // ScenePools::GetB
    ctx.r28 = Low32(ctx.r3);                             // mr r28,r3
    return true;
}

// set up: mr r6,params; mr r5,r26; li r4,k; mr r3,r30; bl
// ScenePools::CallClaimedB.
void SetUpB(PPCContext& ctx, uint8_t* base, uint32_t kind, uint32_t params, uint32_t site) {
    ctx.r6 = params;                                     // addi r6,r31,params
    ctx.r5 = ctx.r26;                                    // mr r5,r26
    ctx.r4 = kind;                                       // li r4,kind
    ctx.r3 = ctx.r30;                                    // mr r3,r30
    Call(ctx, base, &sub_820C5B28, site);                // ScenePools::CallClaimedB
}

// The release of a record through ScenePools::CallClaimedB2 (a draw step at
// its own address): lwz r5,20(old); li r4,k; mr r3,r30; bl.
void ReleaseB(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t kind, uint32_t site) {
    if (record == 0) return;                             // cmplwi old,0; beq
    ctx.r5 = PPC_LOAD_U32(record + head::kIndex);        // lwz r5,20(old)
    ctx.r4 = kind;                                       // li r4,kind
    ctx.r3 = ctx.r30;                                    // mr r3,r30
    Call(ctx, base, &sub_820C5C88, site);                // ScenePools::CallClaimedB2
}

// lwz r11,24(r29): the body's pool-A object; 0 without a body.
uint32_t BodyObject(PPCContext& ctx, uint8_t* base) {
    if (Low32(ctx.r29) == 0) return 0;
    return PPC_LOAD_U32(Low32(ctx.r29) + up::kBodyObject);
}

}  // namespace

// sub_820DA758 CarModel::UpdateParts(r3 car model).
PPC_FUNC_IMPL(__imp__sub_820DA758) {
    namespace s = up::update_parts_sites;
    guest_frames::Open(ctx, base, kPartsFrame, kPartsSaved);
    ctx.r31 = Low32(ctx.r3);                                          // mr r31,r3
    Call(ctx, base, &sub_820DA318, s::kUpdate);                       // CarModel::Update
    if (Low32(ctx.r3) == 0) {                                         // cmpwi r3,0; beq the end
        guest_frames::Close(ctx, base, kPartsFrame, kPartsSaved);
        return;
    }
    ctx.r30 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kScene);              // lwz r30,5116(r31)
    ctx.r29 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kBody);               // lwz r29,5048(r31)
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kParams);             // lwz r11,48(r31)
    if (static_cast<int32_t>(Low32(ctx.r11)) == cm::kForcingRow) {    // cmpwi r11,5; bne
        ctx.r10 = 0;                                                  // li r10,0
        ctx.r9 = 1;                                                   // li r9,1
        PPC_STORE_U32(Low32(ctx.r31) + cm::kForcedZero, Low32(ctx.r10));  // stw r10,3828(r31)
        PPC_STORE_U32(Low32(ctx.r31) + cm::kForcedOne, Low32(ctx.r9));    // stw r9,3824(r31)
    }
    ctx.r25 = PPC_LOAD_U32(Low32(ctx.r30) + scene_record::kMode);     // lwz r25,4(r30)
    ctx.r3 = BodyObject(ctx, base);                                   // lwz r3,24(r29)
    // qel-fix: without a body object there is nothing to copy into.
    if (Low32(ctx.r3) != 0) {
        ctx.r4 = Low32(Low32(ctx.r31) + cm::kParams);                 // addi r4,r31,48
        Call(ctx, base, &sub_820D3C70, s::kCopyParams);               // ModelDraw::CopyParams3696
    }
    if (Low32(ctx.r25) == 0) {                                        // cmpwi r25,0; bne the claims
        ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kModelParts);      // lwz r3,5060(r31)
        if (Low32(ctx.r3) != 0) {                                     // qel-fix: an absent part is not called
            ctx.r4 = Low32(Low32(ctx.r31) + cm::kBlock60);            // addi r4,r31,3744
            Call(ctx, base, &sub_820E08B0, s::kSetParams);            // ModelParts::SetParams
        }
        ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kPoolB3);          // lwz r3,5068(r31)
        if (Low32(ctx.r3) != 0) {                                     // qel-fix: as above
            ctx.r4 = Low32(Low32(ctx.r31) + cm::kBlock120);           // addi r4,r31,3804
            Call(ctx, base, &sub_820E4258, s::kUpdateParams);         // PoolB3::UpdateParams
        }
    } else {
        // The new model parts, claimed before the old ones go back.
        ctx.r27 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kModelParts);     // lwz r27,5060(r31)
        const uint32_t old_parts = Low32(ctx.r27);
        if (ClaimB(ctx, base, up::kModelPartsKind, "CarModel::UpdateParts", s::kClaim1, s::kGet1)) {
            PPC_STORE_U32(Low32(ctx.r31) + cm::kModelParts, Low32(ctx.r28));  // stw r28,5060(r31)
            ctx.r4 = ctx.r29;                                         // mr r4,r29
            ctx.r3 = ctx.r28;                                         // mr r3,r28
            Call(ctx, base, &sub_820DF1A8, s::kLink1);                // PartLink::Set
            SetUpB(ctx, base, up::kModelPartsKind, Low32(ctx.r31) + cm::kBlock60, s::kSetUp1);
            PPC_STORE_U32(Low32(ctx.r31) + cm::kModelParts, Low32(ctx.r3));   // stw r3,5060(r31)
            ctx.r4 = Low32(Low32(ctx.r31) + cm::kConfig);             // addi r4,r31,32
            Call(ctx, base, &sub_820DF1C0, s::kOwner1);               // ModelParts::SetOwner
        } else {
            PPC_STORE_U32(Low32(ctx.r31) + cm::kModelParts, 0u);      // the part stays absent
        }
        // The new kind-3 record.
        ctx.r27 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kPoolB3);         // lwz r27,5068(r31)
        const uint32_t old_panel = Low32(ctx.r27);
        if (ClaimB(ctx, base, up::kPoolB3Kind, "CarModel::UpdateParts", s::kClaim3, s::kGet3)) {
            PPC_STORE_U32(Low32(ctx.r31) + cm::kPoolB3, Low32(ctx.r28));      // stw r28,5068(r31)
            ctx.r4 = ctx.r29;                                         // mr r4,r29
            ctx.r3 = ctx.r28;                                         // mr r3,r28
            Call(ctx, base, &sub_820E37D0, s::kLink3);                // PartLink::SetWith4048
            SetUpB(ctx, base, up::kPoolB3Kind, Low32(ctx.r31) + cm::kBlock120, s::kSetUp3);
            PPC_STORE_U32(Low32(ctx.r31) + cm::kPoolB3, Low32(ctx.r3));       // stw r3,5068(r31)
        } else {
            PPC_STORE_U32(Low32(ctx.r31) + cm::kPoolB3, 0u);
        }
        ReleaseB(ctx, base, old_parts, up::kModelPartsKind, s::kRelease1);
        ReleaseB(ctx, base, old_panel, up::kPoolB3Kind, s::kRelease3);
        ctx.r11 = 0;                                                  // li r11,0
        for (const uint32_t word : {cm::kReady, cm::kModelPartsReady, cm::kPoolB3Ready})
            PPC_STORE_U32(Low32(ctx.r31) + word, Low32(ctx.r11));     // stw r11,word(r31)
    }
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kConfigKind);         // lwz r11,32(r31)
    if (Low32(ctx.r11) == cm::kExtraSetKind && Low32(ctx.r25) == 1) { // cmpwi r11,2; bne; cmpwi r25,1; bne
        ReleaseB(ctx, base, PPC_LOAD_U32(Low32(ctx.r31) + cm::kPoolB2), up::kPoolB2Kind, s::kRelease2);
        ctx.r11 = 0;                                                  // li r11,0
        for (const uint32_t word : {cm::kReady, cm::kPoolB2, cm::kPoolB2Ready})
            PPC_STORE_U32(Low32(ctx.r31) + word, Low32(ctx.r11));     // stw r11,word(r31)
        for (const auto& pair : up::kKind2Words) {
            ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + pair[1]);         // lwz r11,source(r31)
            PPC_STORE_U32(Low32(ctx.r31) + pair[0], Low32(ctx.r11));  // stw r11,destination(r31)
        }
        ctx.r5 = up::kKind2TailSize;                                  // li r5,120
        ctx.r4 = Low32(Low32(ctx.r31) + cm::kBlock120);               // addi r4,r31,3804
        ctx.r3 = Low32(Low32(ctx.r31) + up::kKind2Tail);              // addi r3,r31,3948
        Call(ctx, base, &sub_825A7410, s::kCopyTail);                 // memcpy
        if (ClaimB(ctx, base, up::kPoolB2Kind, "CarModel::UpdateParts", s::kClaim2, s::kGet2)) {
            PPC_STORE_U32(Low32(ctx.r31) + cm::kPoolB2, Low32(ctx.r28));      // stw r28,5076(r31)
            PPC_STORE_U32(Low32(ctx.r28) + up::kPoolB2Body, Low32(ctx.r29));  // stw r29,24(r28)
            SetUpB(ctx, base, up::kPoolB2Kind, Low32(ctx.r31) + up::kKind2Params, s::kSetUp2);
            PPC_STORE_U32(Low32(ctx.r31) + cm::kPoolB2, Low32(ctx.r3));       // stw r3,5076(r31)
        }
    }
    guest_frames::Close(ctx, base, kPartsFrame, kPartsSaved);
}

// sub_820D9D48 CarModel::PushParams(r3 car model): once ready (not in
// configuration kind 3) the ready words drop and the body's object takes
// the parameter block again and rebuilds its draw data.
PPC_FUNC_IMPL(__imp__sub_820D9D48) {
    guest_frames::Open(ctx, base, kSmallFrame, kSmallSaved);
    ctx.r31 = Low32(ctx.r3);                                          // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kReady);              // lwz r11,5036(r31)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kConfigKind);         // lwz r10,32(r31)
    if (Low32(ctx.r11) != 0 && Low32(ctx.r10) != cm::kEngineModelKind) {
        ctx.r11 = 0;                                                  // li r11,0
        PPC_STORE_U32(Low32(ctx.r31) + cm::kReady, Low32(ctx.r11));             // stw r11,5036(r31)
        PPC_STORE_U32(Low32(ctx.r31) + cm::kBodyParamsApplied, Low32(ctx.r11)); // stw r11,5056(r31)
        ctx.r29 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kBody);           // lwz r29,5048(r31)
        ctx.r30 = BodyObject(ctx, base);                              // lwz r30,24(r29)
        // qel-fix: a body without its object (or no body) is not called through.
        if (Low32(ctx.r30) != 0) {
            ctx.r4 = Low32(Low32(ctx.r31) + cm::kParams);             // addi r4,r31,48
            ctx.r3 = ctx.r30;                                         // mr r3,r30
            Call(ctx, base, &sub_820D3C70, up::small_sites::kPushCopy);     // ModelDraw::CopyParams3696
            ctx.r3 = ctx.r30;                                         // mr r3,r30
            Call(ctx, base, &sub_820D5D20, up::small_sites::kPushRebuild);  // the body object's rebuild
        }
    }
    guest_frames::Close(ctx, base, kSmallFrame, kSmallSaved);
}

// sub_820D9E00 CarModel::ClaimNextPoolB5(r3 car model): r3 = 1 when it
// claimed the kind-5 record the draw swaps in, 0 when one is already
// requested.
PPC_FUNC_IMPL(__imp__sub_820D9E00) {
    namespace s = up::small_sites;
    guest_frames::Open(ctx, base, kPartsFrame, kPartsSaved);
    ctx.r31 = Low32(ctx.r3);                                          // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kSecondKind5Wanted);  // lwz r11,5032(r31)
    if (Low32(ctx.r11) != 0) {                                        // cmpwi r11,0; bne the answer 0
        ctx.r3 = 0;                                                   // li r3,0
        guest_frames::Close(ctx, base, kPartsFrame, kPartsSaved);
        return;
    }
    ctx.r30 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kScene);              // lwz r30,5116(r31)
    ctx.r29 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kBody);               // lwz r29,5048(r31)
    ctx.r11 = 1;                                                      // li r11,1
    ctx.r10 = 0;                                                      // li r10,0
    PPC_STORE_U32(Low32(ctx.r31) + cm::kSecondKind5Wanted, Low32(ctx.r11));  // stw r11,5032(r31)
    PPC_STORE_U32(Low32(ctx.r31) + cm::kNextPoolB5Ready, Low32(ctx.r10));    // stw r10,5112(r31)
    if (!ClaimB(ctx, base, up::kPoolB5Kind, "CarModel::ClaimNextPoolB5", s::kNextClaim, s::kNextGet)) {
        // qel-fix: nothing was claimed: no record waits, none is requested,
        // and the answer says no claim was made.
        PPC_STORE_U32(Low32(ctx.r31) + cm::kNextPoolB5, 0u);
        PPC_STORE_U32(Low32(ctx.r31) + cm::kSecondKind5Wanted, 0u);
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, kPartsFrame, kPartsSaved);
        return;
    }
    PPC_STORE_U32(Low32(ctx.r31) + cm::kNextPoolB5, Low32(ctx.r28));  // stw r28,5108(r31)
    ctx.r4 = ctx.r29;                                                 // mr r4,r29
    ctx.r3 = ctx.r28;                                                 // mr r3,r28
    Call(ctx, base, &sub_820E70B8, s::kNextOwner);                    // PartLink::SetOwner
    SetUpB(ctx, base, up::kPoolB5Kind, Low32(ctx.r31) + cm::kBlock156, s::kNextSetUp);  // result discarded
    ctx.r3 = 1;                                                       // li r3,1
    guest_frames::Close(ctx, base, kPartsFrame, kPartsSaved);
}

// sub_820D9F40 CarModel::UpdateBlock3804(r3 car model): the tail call
// PoolB3::SetParams(+5068, +3804); its answer is the answer.
PPC_FUNC_IMPL(__imp__sub_820D9F40) {
    ctx.r4 = Low32(Low32(ctx.r3) + cm::kBlock120);                    // addi r4,r3,3804
    ctx.r3 = PPC_LOAD_U32(Low32(ctx.r3) + cm::kPoolB3);               // lwz r3,5068(r3)
    // qel-fix: without a kind-3 record there is nothing to refresh: r3 = 0.
    if (Low32(ctx.r3) == 0) return;
    sub_820E38E0(ctx, base);                                          // b PoolB3::SetParams
}

// sub_820DA180 CarModel::Step(r3 car model).
PPC_FUNC_IMPL(__imp__sub_820DA180) {
    namespace s = up::small_sites;
    guest_frames::Open(ctx, base, kStepFrame, kStepSaved);
    ctx.r31 = Low32(ctx.r3);                                          // mr r31,r3
    auto done = [&] { guest_frames::Close(ctx, base, kStepFrame, kStepSaved); };
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kCountdown);          // lwz r11,5044(r31)
    if (static_cast<int32_t>(Low32(ctx.r11)) > 0) {                   // cmpwi r11,0; ble
        ctx.r11 = Low32(Low32(ctx.r11) - 1);                          // addi r11,r11,-1
        PPC_STORE_U32(Low32(ctx.r31) + cm::kCountdown, Low32(ctx.r11));  // stw r11,5044(r31)
        ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kClaimDeferred);  // lwz r10,5040(r31)
        if (Low32(ctx.r10) != 0 && Low32(ctx.r11) == 0) {             // cmpwi r10,0; beq; cmpwi r11,0; bne
            ctx.r3 = Low32(ctx.r31);                                  // mr r3,r31
            Call(ctx, base, &sub_820D9870, s::kStepClaimParts);       // CarModel::ClaimParts
            ctx.r11 = 0;                                              // li r11,0
            PPC_STORE_U32(Low32(ctx.r31) + cm::kClaimDeferred, Low32(ctx.r11));  // stw r11,5040(r31)
        }
    }
    ctx.r30 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kScene);              // lwz r30,5116(r31)
    ctx.r29 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kBody);               // lwz r29,5048(r31)
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r30) + scene_record::kStepHold); // lwz r11,5048(r30)
    if (Low32(ctx.r11) != 0) return done();                           // cmpwi r11,0; bne
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kPoolB3Ready);        // lwz r11,5072(r31)
    if (Low32(ctx.r11) == 0 || Low32(ctx.r29) == 0) return done();    // cmpwi r11,0; beq; cmplwi r29,0; beq
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r30) + scene_record::kMode);     // lwz r11,4(r30)
    if (Low32(ctx.r11) != 0) {                                        // cmpwi r11,0; beq
        ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kPoolB2);         // lwz r10,5076(r31)
        if (Low32(ctx.r10) == 0) return done();
    } else {
        ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kDrawBlock + car_draw_block::kCarRecord);  // lwz r10,4296(r31)
        if (Low32(ctx.r10) == 0) return done();
    }
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + cm::kPoolB3);             // lwz r11,5068(r31)
    // qel-fix: without the kind-3 record or its object there is no shared
    // model to ask for.
    if (Low32(ctx.r11) == 0) return done();
    ctx.r3 = PPC_LOAD_U32(Low32(ctx.r11) + up::kPoolB3Object);        // lwz r3,36(r11)
    if (Low32(ctx.r3) == 0) return done();
    Call(ctx, base, &sub_820D97B8, s::kStepSharedModel);              // the kind-3 object's shared model
    ctx.r30 = Low32(ctx.r3);                                          // mr r30,r3
    if (Low32(ctx.r30) == 0) return done();                           // cmplwi r30,0; beq
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r29) + up::kBodyObject);         // lwz r11,24(r29)
    // qel-fix: a body without its object has no placement row to read.
    if (Low32(ctx.r11) == 0) return done();
    const uint32_t m = Low32(ctx.r1) + up::kPlacementFrame;
    matrix_product_steps::StoreIdentity(base, m, ctx.r10, ctx.r9);    // the identity from literal words
    ctx.r11 = Low32(Low32(ctx.r11) + up::kBodyObjectPlace);           // addi r11,r11,7216
    guest_frames::CopyWords(ctx, base, m + 48, Low32(ctx.r11));       // the last row = the placement row
    // The product goes into its own first factor: the built product reads
    // both factors before it writes (src/matrix_math/products.h).
    ctx.r5 = Low32(Low32(ctx.r31) + cm::kDrawBlock + car_draw_block::kWorld);  // addi r5,r31,4304
    ctx.r4 = m;                                                       // addi r4,r1,80
    ctx.r3 = m;                                                       // addi r3,r1,80
    Call(ctx, base, &sub_8209BD50, s::kStepMultiply);                 // Matrix::Multiply
    ctx.r4 = m;                                                       // addi r4,r1,80
    ctx.r3 = ctx.r30;                                                 // mr r3,r30
    Call(ctx, base, &sub_820EF418, s::kStepPlacement);                // SharedModel::SetPlacement
    ctx.r4 = 0;                                                       // li r4,0
    ctx.r3 = ctx.r30;                                                 // mr r3,r30
    Call(ctx, base, &sub_820EF250, s::kStepPose);                     // SharedModel::Update
    done();
}
