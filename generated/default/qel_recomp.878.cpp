// Translated functions: the car body's claim and release. The kind-0 set-up
// handler builds the body's parameter data from the car model's block,
// claims a pool-A kind-0 object (the body model) and sets it up with that
// data; the release handler gives the object back and returns the parameter
// data to its initial float tables.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "guest_frames.h"
#include "pool_claims.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_body.h"
#include "title_word_loads.h"

namespace cb = car_body;
namespace fn = car_model_fn;
namespace k = car_model_k;

using namespace ppc_ops;

namespace {

using title_word_loads::LoadWord;

// ClaimAWithData keeps the body in r31, the source in r30 and pool A's
// record in r29; OnClaimedB0 the body in r31.
constexpr uint32_t kClaimFrame = 112;
constexpr unsigned kClaimSaved = 3;
constexpr uint32_t kReleaseFrame = 96;
constexpr unsigned kReleaseSaved = 1;

constexpr uint32_t kClaimAfterBuild = fn::kClaimAWithData + 0x34;
constexpr uint32_t kClaimAfterClaim = fn::kClaimAWithData + 0x48;
constexpr uint32_t kClaimAfterSetUp = fn::kClaimAWithData + 0x5C;
constexpr uint32_t kReleaseAfterCallA = fn::kOnClaimedB0 + 0x2C;
constexpr uint32_t kReleaseAfterTables = fn::kOnClaimedB0 + 0x38;
static_assert(kReleaseAfterTables < fn::kBodyDestruct);

static_assert(fn::kBuildData == 0x820D7EE8u && fn::kClaimA == 0x820C42C8u);
static_assert(fn::kCallClaimedA == 0x820C4338u && fn::kCallA == 0x820C4488u);
static_assert(fn::kInitFloatTables == 0x820D0A98u);

}  // namespace

// sub_820DB818 ScenePools::ClaimAWithData(r3 body, r4 the car model's
// parameter block): +3728 = the scene record; ModelDraw::BuildData(+32,
// source); i = ScenePools::ClaimA(pool A, 0); +24 = ScenePools::CallClaimedA
// (pool A, 0, i, +32): the set-up object, or 0 when slot i is not claimed.
// r3 = the word stored at +24.
PPC_FUNC_IMPL(__imp__sub_820DB818) {
    guest_frames::Open(ctx, base, kClaimFrame, kClaimSaved);
    ctx.r31 = ctx.r3;                                               // mr r31,r3
    ctx.r30 = ctx.r4;                                               // mr r30,r4
    ctx.r11 = LoadWord(ctx, base, k::kSceneGlobal);                 // lis r11; lwz r11,scene(r11)
    PPC_STORE_U32(U32(ctx.r31 + cb::kScene), U32(ctx.r11));         // stw r11,3728(r31)
    ctx.r4 = ctx.r30;                                               // mr r4,r30
    ctx.r3 = U32(ctx.r31 + cb::kParams);                            // addi r3,r31,32
    Call(ctx, base, &sub_820D7EE8, kClaimAfterBuild);               // ModelDraw::BuildData
    ctx.r29 = LoadWord(ctx, base, k::kPoolAGlobal);                 // lis r11; lwz r29,pool A(r11)
    ctx.r4 = cb::kPoolAKind;                                        // li r4,0
    ctx.r3 = ctx.r29;                                               // mr r3,r29
    Call(ctx, base, &sub_820C42C8, kClaimAfterClaim);               // ScenePools::ClaimA
    // qel-fix: with no free kind-0 object the claim answers -1, and the
    // title's set-up of position -1 reaches the list's first object, which
    // another body holds. The body keeps no object instead.
    if (!pool_claims::Claimed(ctx, pool_claims::Pool::kA, cb::kPoolAKind, "ScenePools::ClaimAWithData")) {
        ctx.r3 = 0;
        PPC_STORE_U32(U32(ctx.r31 + cb::kObject), U32(ctx.r3));     // +24 = 0
        guest_frames::Close(ctx, base, kClaimFrame, kClaimSaved);
        return;
    }
    ctx.r5 = ctx.r3;                                                // mr r5,r3
    ctx.r6 = U32(ctx.r31 + cb::kParams);                            // addi r6,r31,32
    ctx.r4 = cb::kPoolAKind;                                        // li r4,0
    ctx.r3 = ctx.r29;                                               // mr r3,r29
    Call(ctx, base, &sub_820C4338, kClaimAfterSetUp);               // ScenePools::CallClaimedA
    PPC_STORE_U32(U32(ctx.r31 + cb::kObject), U32(ctx.r3));         // stw r3,24(r31)
    guest_frames::Close(ctx, base, kClaimFrame, kClaimSaved);
}

// sub_820DB6C0 ScenePools::OnClaimedB0(r3 body): with an object at +24,
// ScenePools::CallA(pool A, 0, the object's index +20) releases it and
// frees its slot; then ModelDraw::InitFloatTables(+32), +24 = 0, +3728 = 0.
// The record's state is not looked at (the destructor runs this too).
PPC_FUNC_IMPL(__imp__sub_820DB6C0) {
    guest_frames::Open(ctx, base, kReleaseFrame, kReleaseSaved);
    ctx.r31 = ctx.r3;                                               // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + cb::kObject));             // lwz r11,24(r31)
    if (U32(ctx.r11) != 0) {                                        // cmplwi cr6,r11,0; beq cr6
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r11 + cb::kObjectIndex));     // lwz r5,20(r11)
        ctx.r3 = LoadWord(ctx, base, k::kPoolAGlobal);              // lis r11; lwz r3,pool A(r11)
        ctx.r4 = cb::kPoolAKind;                                    // li r4,0
        Call(ctx, base, &sub_820C4488, kReleaseAfterCallA);         // ScenePools::CallA
    }
    ctx.r3 = U32(ctx.r31 + cb::kParams);                            // addi r3,r31,32
    Call(ctx, base, &sub_820D0A98, kReleaseAfterTables);            // ModelDraw::InitFloatTables
    ctx.r11 = 0;                                                    // li r11,0
    PPC_STORE_U32(U32(ctx.r31 + cb::kObject), U32(ctx.r11));        // stw r11,24(r31)
    PPC_STORE_U32(U32(ctx.r31 + cb::kScene), U32(ctx.r11));         // stw r11,3728(r31)
    guest_frames::Close(ctx, base, kReleaseFrame, kReleaseSaved);
}
