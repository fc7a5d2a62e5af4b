// Translated functions: the model parts record's pool handlers (the kind-1
// set-up, which copies the parameter block and claims the model set, and the
// release, which gives the model set back and initialises the record), its
// initialisation and the owner links.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "guest_frames.h"
#include "pool_claims.h"
#include "pool_record_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_body.h"
#include "records/model_parts.h"
#include "title_word_loads.h"

namespace mps = model_parts;
namespace k = model_parts_k;
namespace fn = model_parts_fn;

using namespace ppc_ops;
using title_word_loads::LoadWord;

namespace {

// The set-up keeps the record in r31, pool A in r30 and the claimed index in
// r29; the release and Init keep the record in r31.
constexpr uint32_t kSetUpFrame = 112;
constexpr unsigned kSetUpSaved = 3;
constexpr uint32_t kSetUpAfterCopy = fn::kSetUpB1 + 0x28;
constexpr uint32_t kSetUpAfterClaim = fn::kSetUpB1 + 0x40;
constexpr uint32_t kSetUpAfterGet = fn::kSetUpB1 + 0x54;
constexpr uint32_t kSetUpAfterSetUp = fn::kSetUpB1 + 0x7C;
static_assert(kSetUpAfterSetUp < fn::kHasPoint);

constexpr uint32_t kFrame = 96;
constexpr unsigned kSavedOne = 1;
constexpr uint32_t kReleaseAfterRelease = fn::kOnClaimedB1 + 0x30;
constexpr uint32_t kReleaseAfterInit = fn::kOnClaimedB1 + 0x3C;
static_assert(kReleaseAfterInit < fn::kRebuild);
constexpr uint32_t kInitAfterBlock = fn::kInit + 0x14;
constexpr uint32_t kInitAfterParts = fn::kInit + 0x1C;
constexpr uint32_t kInitAfterClear = fn::kInit + 0x64;
static_assert(kInitAfterClear < fn::kOnClaimedB1);

static_assert(fn::kMemcpy == 0x825A7410u && fn::kMemset == 0x825A71D0u && fn::kClaimA == 0x820C42C8u);
static_assert(fn::kGetA == 0x820C4420u && fn::kCallClaimedA == 0x820C4338u && fn::kCallA == 0x820C4488u);
static_assert(fn::kInitBlock60 == 0x820D3558u && fn::kInitParts == 0x820E00F0u && fn::kRebuild == 0x820E05E0u);

}  // namespace

// sub_820DF1A8 PartLink::Set(r3 record, r4 body): +24 = the body, +28 = the
// body's pool-A object + 3760. r3 unchanged.
PPC_FUNC_IMPL(__imp__sub_820DF1A8) {
    PPC_STORE_U32(U32(ctx.r3 + mps::kBody), U32(ctx.r4));                   // stw r4,24(r3)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r4 + car_body::kObject));                // lwz r11,24(r4)
    ctx.r11 = U32(ctx.r11 + model_parts_body_object::kObject3760);          // addi r11,r11,3760
    PPC_STORE_U32(U32(ctx.r3 + mps::kBodyObject3760), U32(ctx.r11));        // stw r11,28(r3)
}

// sub_820DF1C0 ModelParts::SetOwner(r3 record, r4 the owner's ModelConfig):
// +37248 = r4. r3 unchanged.
PPC_FUNC_IMPL(__imp__sub_820DF1C0) {
    ctx.r11 = Addis(ctx.r3, mps::kOwnerConfig);                                       // addis r11,r3,1
    PPC_STORE_U32(U32(ctx.r11 + static_cast<uint32_t>(Low(mps::kOwnerConfig))), U32(ctx.r4));  // stw r4,-28288(r11)
}

// sub_820DF1D0 ScenePools::SetUpB1(r3 record, r4 the 60-byte parameter
// block): the block copied to +108; a pool-A kind-1 object (the model set)
// claimed and its address stored at +104; the body's pool-A object stored
// into the model set's +24; the model set set up with the record's +108 and
// +104 set again to the set-up's result.
PPC_FUNC_IMPL(__imp__sub_820DF1D0) {
    guest_frames::Open(ctx, base, kSetUpFrame, kSetUpSaved);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    ctx.r5 = mps::kParamsSize;                                  // li r5,60
    ctx.r3 = U32(ctx.r31 + mps::kParams);                       // addi r3,r31,108
    Call(ctx, base, &sub_825A7410, kSetUpAfterCopy);            // memcpy(+108, r4, 60)
    ctx.r30 = LoadWord(ctx, base, k::kPoolAGlobal);             // lis r11; lwz r30,pool A(r11)
    ctx.r4 = mps::kPoolAKind;                                   // li r4,1
    ctx.r3 = ctx.r30;                                           // mr r3,r30
    Call(ctx, base, &sub_820C42C8, kSetUpAfterClaim);           // ScenePools::ClaimA
    // qel-fix: with no free model set the claim answers -1, and the title's
    // get and set-up of position -1 reach the list's first model set, which
    // another record holds. The record keeps no model set instead: +104
    // stays 0, which every later use of the word tests.
    if (!pool_claims::Claimed(ctx, pool_claims::Pool::kA, mps::kPoolAKind, "ScenePools::SetUpB1")) {
        ctx.r3 = 0;
        PPC_STORE_U32(U32(ctx.r31 + mps::kObject), U32(ctx.r3));  // +104 = 0
        guest_frames::Close(ctx, base, kSetUpFrame, kSetUpSaved);
        return;
    }
    ctx.r29 = ctx.r3;                                           // mr r29,r3
    ctx.r5 = ctx.r29;                                           // mr r5,r29
    ctx.r4 = mps::kPoolAKind;                                   // li r4,1
    ctx.r3 = ctx.r30;                                           // mr r3,r30
    Call(ctx, base, &sub_820C4420, kSetUpAfterGet);             // ScenePools::GetA
    PPC_STORE_U32(U32(ctx.r31 + mps::kObject), U32(ctx.r3));    // stw r3,104(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + mps::kBody));          // lwz r11,24(r31): the body
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11 + car_body::kObject));   // lwz r10,24(r11): its pool-A object
    PPC_STORE_U32(U32(ctx.r3 + model_set_object::kBodyObject), U32(ctx.r10));  // stw r10,24(r3)
    ctx.r6 = U32(ctx.r31 + mps::kParams);                       // addi r6,r31,108
    ctx.r5 = ctx.r29;                                           // mr r5,r29
    ctx.r4 = mps::kPoolAKind;                                   // li r4,1
    ctx.r3 = ctx.r30;                                           // mr r3,r30
    Call(ctx, base, &sub_820C4338, kSetUpAfterSetUp);           // ScenePools::CallClaimedA
    PPC_STORE_U32(U32(ctx.r31 + mps::kObject), U32(ctx.r3));    // stw r3,104(r31)
    guest_frames::Close(ctx, base, kSetUpFrame, kSetUpSaved);
}

// sub_820E0510 ModelParts::Init(r3 record): the parameter block's
// initialiser on +108 (P13 = 3, the rest 0); the part-set block's
// initialiser on +176; +24, +37284, +28, +104, +37280, +100 = 0, then +37284
// = the scene record; the 17 slot models cleared with memset.
PPC_FUNC_IMPL(__imp__sub_820E0510) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    ctx.r3 = U32(ctx.r31 + mps::kParams);                       // addi r3,r31,108
    Call(ctx, base, &sub_820D3558, kInitAfterBlock);            // ModelDraw::InitBlock60
    ctx.r3 = U32(ctx.r31 + mps::kBlock);                        // addi r3,r31,176
    Call(ctx, base, &sub_820E00F0, kInitAfterParts);            // ModelParts::InitParts
    ctx.r10 = 0;                                                // li r10,0
    ctx.r9 = Addis(ctx.r31, mps::kScene);                       // addis r9,r31,1
    PPC_STORE_U32(U32(ctx.r31 + mps::kBody), U32(ctx.r10));     // stw r10,24(r31)
    PPC_STORE_U32(U32(ctx.r9 + static_cast<uint32_t>(Low(mps::kScene))), U32(ctx.r10));       // stw r10,-28252(r9)
    PPC_STORE_U32(U32(ctx.r31 + mps::kBodyObject3760), U32(ctx.r10));                         // stw r10,28(r31)
    PPC_STORE_U32(U32(ctx.r31 + mps::kObject), U32(ctx.r10));                                 // stw r10,104(r31)
    PPC_STORE_U32(U32(ctx.r9 + static_cast<uint32_t>(Low(mps::kWord37280))), U32(ctx.r10));  // stw r10,-28256(r9)
    PPC_STORE_U32(U32(ctx.r31 + mps::kReady), U32(ctx.r10));                                  // stw r10,100(r31)
    ctx.r8 = LoadWord(ctx, base, k::kSceneGlobal);              // lis r11; lwz r8,scene(r11)
    PPC_STORE_U32(U32(ctx.r9 + static_cast<uint32_t>(Low(mps::kScene))), U32(ctx.r8));        // stw r8,-28252(r9)
    ctx.r5 = 4 * mps::kSlots;                                   // li r5,68
    ctx.r4 = 0;                                                 // li r4,0
    ctx.r3 = U32(ctx.r31 + mps::kSlotModels);                   // addi r3,r31,32
    Call(ctx, base, &sub_825A71D0, kInitAfterClear);            // memset(+32, 0, 68)
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820E0590 ScenePools::OnClaimedB1(r3 record): with a model set at +104,
// ScenePools::CallA(pool A, 1, the model set's index +20) releases it; then
// ModelParts::Init in every case.
PPC_FUNC_IMPL(__imp__sub_820E0590) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    pool_record_steps::ReleaseA(ctx, base, mps::kObject, mps::kPoolAKind, kReleaseAfterRelease);
    // lwz r11,104(r31); cmplwi cr6,r11,0; beq cr6; lwz r5,20(r11); li r4,1;
    // lis r11; lwz r3,pool A(r11); bl ScenePools::CallA
    ctx.r3 = ctx.r31;                                           // mr r3,r31
    Call(ctx, base, &sub_820E0510, kReleaseAfterInit);          // ModelParts::Init
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

