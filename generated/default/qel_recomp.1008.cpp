// Translated functions: the car model's claims of its component records and
// its three draw steps. CarModel::ClaimParts claims one pool-B record of
// each component kind from the car's scene, links each to the car's kind-0
// record (or, for kind 5 in configuration state 3, to the car's
// ModelParams) and sets it up with its parameter block; in a race scene a
// configuration in state 2 also packs and claims a kind-2 record.
// CarModel::DrawStepModel runs the component records' model steps with
// group 1's colour triples, CarModel::DrawStepParts the kind-5 part set
// with groups 2 and 3, CarModel::DrawStep4224 the kind-4 step with its
// block inside the draw-step watch. CarModel::NoOp closes the group.
//
// qel-fix: the title never tests a claim. A refused one (-1) would be looked
// up as the first record of the kind's list, another car's, and set up
// again with this car's parameters; here the kind is skipped and its word
// left at 0 (pool_claims.h). The draw steps call nothing through a word of
// 0 (the title tests only +5076, +5084 and +5100).
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/pool_a.h, pool_a::car_model_parts::sites).
#include <cstdint>

#include "debug/draw_steps.h"
#include "guest_frames.h"
#include "pool_claims.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_model.h"
#include "records/pool_a.h"
#include "records/race_scene.h"

namespace cm = car_model;
namespace cp = pool_a::car_model_parts;
namespace sites = cp::sites;

using namespace ppc_ops;

namespace {

// ClaimParts keeps the car model in r31, the scene in r30, the kind-0 record
// in r29 and the claimed index in r28.
constexpr uint32_t kClaimFrame = 128;
constexpr unsigned kClaimSaved = 4;
constexpr uint32_t kModelFrame = 112;
constexpr unsigned kModelSaved = 1;
// DrawStepParts: the by-value block's last 40 bytes at +88 .. +127.
constexpr uint32_t kPartsFrame = 144;
constexpr unsigned kPartsSaved = 1;
constexpr uint32_t kStepFrame = 96;
static_assert(cp::kOutgoingByValue + 8 * (cp::kPartSetDoublewords - cp::kRegisterDoublewords) <=
              kPartsFrame - 8 - 8 * kPartsSaved);
static_assert(cp::kGroup2 + 8 * cp::kPartSetDoublewords == cm::kParams + 160);

constexpr const char* kClaimer = "CarModel::ClaimParts";

// The link step after the look-up: a call with the record in r3, or (kind
// 2) the store of the kind-0 record into the record's +24.
enum class Link : uint8_t { kNone, kSet, kSetWith4048, kSetOwner, kPoolB5, kBodyWord };

// One kind's claim: li r4,k; mr r3,r30; bl ScenePools::ClaimB; mr r28,r3;
// mr r5,r28; li r4,k; mr r3,r30; bl ScenePools::GetB; the link (if any)
// with r3 = the record and r4 = the kind-0 record (or the car's
// ModelParams for kind 5 in state 3); then addi r6,r31,params; mr r5,r28;
// li r4,k; mr r3,r30; bl ScenePools::CallClaimedB; stw r3,word(r31).
void ClaimKind(PPCContext& ctx, uint8_t* base, uint32_t kind, Link link, uint32_t params, uint32_t word,
               const cp::sites::Claim& at) {
    ctx.r4 = kind;                             // li r4,kind
    ctx.r3 = ctx.r30;                          // mr r3,r30
    Call(ctx, base, &sub_820C5AB0, at.claim);  // bl ScenePools::ClaimB
    if (!pool_claims::Claimed(ctx, pool_claims::Pool::kB, kind, kClaimer)) {
        PPC_STORE_U32(U32(ctx.r31 + word), 0u);  // qel-fix: a refused claim leaves the kind absent
        return;
    }
    ctx.r28 = U32(ctx.r3);                   // mr r28,r3
    ctx.r5 = ctx.r28;                        // mr r5,r28
    ctx.r4 = kind;                           // li r4,kind
    ctx.r3 = ctx.r30;                        // mr r3,r30
    Call(ctx, base, &sub_820C5C20, at.get);  // bl ScenePools::GetB
    if (link == Link::kBodyWord) {
        PPC_STORE_U32(U32(ctx.r3 + cp::kKind2Body), U32(ctx.r29));  // stw r29,24(r3)
    } else if (link != Link::kNone) {
        switch (link) {
            case Link::kSet:
                ctx.r4 = ctx.r29;                         // mr r4,r29
                Call(ctx, base, &sub_820DF1A8, at.link);  // bl PartLink::Set
                break;
            case Link::kSetWith4048:
                ctx.r4 = ctx.r29;                         // mr r4,r29
                Call(ctx, base, &sub_820E37D0, at.link);  // bl PartLink::SetWith4048
                break;
            case Link::kSetOwner:
                ctx.r4 = ctx.r29;                         // mr r4,r29
                Call(ctx, base, &sub_820E70B8, at.link);  // bl PartLink::SetOwner
                break;
            case Link::kPoolB5:
                ctx.r4 = U32(ctx.r31 + cm::kParams);      // addi r4,r31,48
                Call(ctx, base, &sub_820E7378, at.link);  // bl PoolB5::SetLink
                break;
            case Link::kNone:
            case Link::kBodyWord:
                break;
        }
    }
    ctx.r6 = U32(ctx.r31 + params);                   // addi r6,r31,params
    ctx.r5 = ctx.r28;                                 // mr r5,r28
    ctx.r4 = kind;                                    // li r4,kind
    ctx.r3 = ctx.r30;                                 // mr r3,r30
    Call(ctx, base, &sub_820C5B28, at.set_up);        // bl ScenePools::CallClaimedB
    PPC_STORE_U32(U32(ctx.r31 + word), U32(ctx.r3));  // stw r3,word(r31)
}

// The kind-2 parameters from the kind-1 and kind-3 ones (the word rules
// compare unsigned: cmplwi).
void PackKind2(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + cp::kPlusFiveSource));        // lwz r11,3764(r31)
    if (U32(ctx.r11) > cp::kPlusFiveAbove)                             // cmplwi cr6,r11,5; ble cr6
        ctx.r11 = U32(ctx.r11 + cp::kPlusFive);                        // addi r11,r11,5
    PPC_STORE_U32(U32(ctx.r31 + cp::kKind2Block + 0), U32(ctx.r11));   // stw r11,3924(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31 + cp::kCopied1));               // lwz r10,3768(r31)
    PPC_STORE_U32(U32(ctx.r31 + cp::kKind2Block + 4), U32(ctx.r10));   // stw r10,3928(r31)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r31 + cp::kCopied2));                // lwz r9,3772(r31)
    PPC_STORE_U32(U32(ctx.r31 + cp::kKind2Block + 8), U32(ctx.r9));    // stw r9,3932(r31)
    ctx.r8 = PPC_LOAD_U32(U32(ctx.r31 + cp::kCopied3));                // lwz r8,3776(r31)
    PPC_STORE_U32(U32(ctx.r31 + cp::kKind2Block + 12), U32(ctx.r8));   // stw r8,3936(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + cp::kPlusSevenSource));       // lwz r11,3784(r31)
    if (U32(ctx.r11) >= cp::kPlusSevenBelow)                           // cmplwi cr6,r11,4; blt cr6
        ctx.r11 = U32(ctx.r11 + cp::kPlusSeven);                       // addi r11,r11,7
    PPC_STORE_U32(U32(ctx.r31 + cp::kKind2Block + 16), U32(ctx.r11));  // stw r11,3940(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31 + cp::kCode12));                // lwz r10,3728(r31)
    PPC_STORE_U32(U32(ctx.r31 + cp::kKind2Block + 20), U32(ctx.r10));  // stw r10,3944(r31)
    ctx.r5 = cp::kKind3BlockSize;                                      // li r5,120
    ctx.r4 = U32(ctx.r31 + cp::kKind3Block);                           // addi r4,r31,3804
    ctx.r3 = U32(ctx.r31 + cp::kKind2Tail);                            // addi r3,r31,3948
    Call(ctx, base, &sub_825A7410, sites::kKind2Copy);                 // bl memcpy
}

// ld r4 .. r(3 + n) from the car model's colour rows at `from`.
void TriplesIntoRegisters(PPCContext& ctx, uint8_t* base, uint32_t from, uint32_t doublewords) {
    for (uint32_t k = 0; k < doublewords; ++k)
        ctx.gpr(4 + k) = PPC_LOAD_U64(U32(ctx.r31 + from + 8 * k));  // ld r(4+k),from+8k(r31)
}

// One model step of group 1: lwz r3,word(r31); the six ld; bl step.
void ModelStep(PPCContext& ctx, uint8_t* base, uint32_t word, PPCFunc* step, uint32_t site) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + word));  // lwz r3,word(r31)
    if (U32(ctx.r3) == 0) return;                // qel-fix: no record, no step
    TriplesIntoRegisters(ctx, base, cp::kGroup1, cp::kTripleBytes / 8);
    Call(ctx, base, step, site);  // bl step
}

}  // namespace

// sub_820D9870 CarModel::ClaimParts(r3 car model).
PPC_FUNC_IMPL(__imp__sub_820D9870) {
    guest_frames::Open(ctx, base, kClaimFrame, kClaimSaved);
    ctx.r31 = U32(ctx.r3);                                   // mr r31,r3
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31 + cm::kScene));       // lwz r30,5116(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + cm::kConfigKind));  // lwz r11,32(r31)
    if (U32(ctx.r11) == cm::kEngineModelKind) {              // cmpwi cr6,r11,3; bne cr6
        ClaimKind(ctx, base, 6, Link::kNone, cm::kParams, cm::kPoolB6, sites::kState3Kind6);
        ClaimKind(ctx, base, 5, Link::kPoolB5, cm::kBlock156, cm::kPoolB5, sites::kState3Kind5);
        ctx.r11 = static_cast<uint32_t>(cm::kNoBody);                  // li r11,-1
        ctx.r10 = 1;                                                   // li r10,1
        PPC_STORE_U32(U32(ctx.r31 + cm::kBody), U32(ctx.r11));         // stw r11,5048(r31)
        PPC_STORE_U32(U32(ctx.r31 + cm::kPoolB2Ready), U32(ctx.r10));  // stw r10,5080(r31)
        guest_frames::Close(ctx, base, kClaimFrame, kClaimSaved);
        return;
    }
    // The kind-0 record: no look-up, no link.
    ctx.r4 = 0;                                           // li r4,0
    ctx.r3 = ctx.r30;                                     // mr r3,r30
    Call(ctx, base, &sub_820C5AB0, sites::kKind0.claim);  // bl ScenePools::ClaimB
    if (pool_claims::Claimed(ctx, pool_claims::Pool::kB, 0, kClaimer)) {
        ctx.r5 = ctx.r3;                                       // mr r5,r3
        ctx.r6 = U32(ctx.r31 + cm::kParams);                   // addi r6,r31,48
        ctx.r4 = 0;                                            // li r4,0
        ctx.r3 = ctx.r30;                                      // mr r3,r30
        Call(ctx, base, &sub_820C5B28, sites::kKind0.set_up);  // bl ScenePools::CallClaimedB
        ctx.r29 = U32(ctx.r3);                                 // mr r29,r3
    } else {
        ctx.r29 = 0;  // qel-fix: a refused body claim: +5048 = 0, the parts link to 0
    }
    PPC_STORE_U32(U32(ctx.r31 + cm::kBody), U32(ctx.r29));  // stw r29,5048(r31)
    ClaimKind(ctx, base, 1, Link::kSet, cm::kBlock60, cm::kModelParts, sites::kKind1);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + cm::kModelParts));   // lwz r3,5060(r31)
    if (U32(ctx.r3) != 0) {                                  // qel-fix: no record, no owner
        ctx.r4 = U32(ctx.r31 + cm::kConfig);                 // addi r4,r31,32
        Call(ctx, base, &sub_820DF1C0, sites::kKind1Owner);  // bl ModelParts::SetOwner
    }
    ClaimKind(ctx, base, 3, Link::kSetWith4048, cm::kBlock120, cm::kPoolB3, sites::kKind3);
    ClaimKind(ctx, base, 4, Link::kSetOwner, cm::kBlock52, cm::kBlinkLights, sites::kKind4);
    ClaimKind(ctx, base, 5, Link::kSetOwner, cm::kBlock156, cm::kPoolB5, sites::kKind5);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + cm::kConfigKind));                    // lwz r11,32(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r30 + scene_record::kMode));                // lwz r10,4(r30)
    if (U32(ctx.r11) == cm::kExtraSetKind && U32(ctx.r10) == cp::kModeRace) {  // cmpwi r11,2; cmpwi r10,1
        PackKind2(ctx, base);
        ClaimKind(ctx, base, 2, Link::kBodyWord, cp::kKind2Block, cm::kPoolB2, sites::kKind2);
    } else {
        ctx.r11 = 1;                                                   // li r11,1
        PPC_STORE_U32(U32(ctx.r31 + cm::kPoolB2Ready), U32(ctx.r11));  // stw r11,5080(r31)
    }
    guest_frames::Close(ctx, base, kClaimFrame, kClaimSaved);
}

// sub_820D9B68 CarModel::DrawStepModel(r3 car model): the model steps with
// group 1's triples: in configuration state 3 the kind-6 record's; else the
// model parts', the kind-3 record's and, with a kind-2 record, its object's
// texture binding and its step.
PPC_FUNC_IMPL(__imp__sub_820D9B68) {
    guest_frames::Open(ctx, base, kModelFrame, kModelSaved);
    ctx.r31 = U32(ctx.r3);                                       // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + cm::kReady));           // lwz r11,5036(r31)
    if (U32(ctx.r11) != 0) {                                     // cmpwi r11,0; beq the end
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + cm::kConfigKind));  // lwz r11,32(r31)
        if (U32(ctx.r11) == cm::kEngineModelKind) {              // cmpwi cr6,r11,3; bne cr6
            ModelStep(ctx, base, cm::kPoolB6, &sub_820E61D0, sites::kModelKind6);
        } else {
            ModelStep(ctx, base, cm::kModelParts, &sub_820E0908, sites::kModelParts);
            ModelStep(ctx, base, cm::kPoolB3, &sub_820E4250, sites::kModelKind3);
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + cm::kPoolB2));         // lwz r11,5076(r31)
            if (U32(ctx.r11) != 0) {                                    // cmplwi r11,0; beq the end
                ctx.r3 = PPC_LOAD_U32(U32(ctx.r11 + cp::kBindObject));  // lwz r3,32(r11)
                // qel-fix: a kind-2 record without its pool-A object binds
                // nothing; the title would bind into object 0.
                if (U32(ctx.r3) != 0) Call(ctx, base, &sub_820D5F88, sites::kModelBind2);  // bl PoolA2::BindTextures
                ModelStep(ctx, base, cm::kPoolB2, &sub_820DC138, sites::kModelKind2);
            }
        }
    }
    guest_frames::Close(ctx, base, kModelFrame, kModelSaved);
}

// sub_820D9C50 CarModel::DrawStepParts(r3 car model): the kind-5 part set
// with groups 2 and 3 by value (r4 .. r10 and the outgoing words +88 ..
// +127), once ready, outside state 3, with +4072 set and a kind-5 record.
PPC_FUNC_IMPL(__imp__sub_820D9C50) {
    guest_frames::Open(ctx, base, kPartsFrame, kPartsSaved);
    ctx.r31 = U32(ctx.r3);                                    // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + cm::kReady));        // lwz r11,5036(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31 + cm::kConfigKind));   // lwz r10,32(r31)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r31 + cm::kBlock156 + 4));  // lwz r9,4072(r31)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + cm::kPoolB5));        // lwz r3,5100(r31)
    if (U32(ctx.r11) != 0 && U32(ctx.r10) != cm::kEngineModelKind && U32(ctx.r9) != 0 &&
        U32(ctx.r3) != 0) {  // the four tests, beq/beq/beq/beq
        for (uint32_t k = cp::kRegisterDoublewords; k < cp::kPartSetDoublewords; ++k) {
            ctx.r11 = PPC_LOAD_U64(U32(ctx.r31 + cp::kGroup2 + 8 * k));  // ld r11,112+8k(r31)
            PPC_STORE_U64(U32(ctx.r1 + cp::kOutgoingByValue + 8 * (k - cp::kRegisterDoublewords)),
                          ctx.r11);  // std r11,88+8(k-7)(r1)
        }
        TriplesIntoRegisters(ctx, base, cp::kGroup2, cp::kRegisterDoublewords);
        Call(ctx, base, &sub_820E8A00, sites::kPartSet);  // bl CarModel::DrawPartSet
    }
    guest_frames::Close(ctx, base, kPartsFrame, kPartsSaved);
}

// sub_820D9D10 CarModel::DrawStep4224(r3 car model): the kind-4 step with
// (record, car model + 4224) as a draw step of the debugging aids.
PPC_FUNC_IMPL(__imp__sub_820D9D10) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3 + cm::kReady));        // lwz r11,5036(r3)
    if (U32(ctx.r11) == 0) return;                           // cmpwi r11,0; beqlr
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3 + cm::kConfigKind));   // lwz r11,32(r3)
    if (U32(ctx.r11) == cm::kEngineModelKind) return;        // cmpwi r11,3; beqlr
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3 + cm::kBlinkLights));  // lwz r11,5084(r3)
    if (U32(ctx.r11) == 0) return;                           // cmplwi r11,0; beqlr
    guest_frames::Open(ctx, base, kStepFrame, 0);
    ctx.r4 = U32(ctx.r3 + cm::kBlock52);  // addi r4,r3,4224
    ctx.r3 = ctx.r11;                     // mr r3,r11
    debug::RunDrawStep(base, cp::fn::kStepKind4, [&] {
        Call(ctx, base, &sub_820DCBC0, sites::kKind4Step);  // bl BlinkLights::SetModes
    });
    guest_frames::Close(ctx, base, kStepFrame, 0);
}

// sub_820D9D40 CarModel::NoOp: blr.
PPC_FUNC_IMPL(__imp__sub_820D9D40) {}
