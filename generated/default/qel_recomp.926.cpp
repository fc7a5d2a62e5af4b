// Translated functions: the blink lights' kind-4 set-up (the modes copied
// in, the pool-A object that holds the lamps' model claimed, made to follow
// the body's object and set up with the modes) and release, the binding of
// the record and of its three groups to the holder's engine model, and the
// copy of new modes into the record and its holder.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "guest_frames.h"
#include "pool_record_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/blink_lights.h"
#include "title_word_loads.h"

namespace bl = blink_lights;
namespace blk = blink_block;
namespace grp = blink_group;
namespace fn = blink_lights_fn;
namespace k = blink_lights_k;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

// The frames: each keeps the record (group, block) in r31; the set-up also
// the source in r30, pool A in r29 and the claimed index in r28; the copy
// the source in r30; BindGroups and the group bind the model in r30, the
// group bind the parts left in r29.
constexpr uint32_t kFrame = 96;
constexpr unsigned kSavedOne = 1;
constexpr unsigned kSavedTwo = 2;
constexpr uint32_t kLoopFrame = 112;
constexpr unsigned kLoopSaved = 3;
constexpr uint32_t kSetUpFrame = 128;
constexpr unsigned kSetUpSaved = 4;

constexpr uint32_t kSetUpAfterCopy = fn::kSetUpB4 + 0x2C;
constexpr uint32_t kSetUpAfterClaim = fn::kSetUpB4 + 0x3C;
constexpr uint32_t kSetUpAfterGet = fn::kSetUpB4 + 0x50;
constexpr uint32_t kSetUpAfterSetUp = fn::kSetUpB4 + 0x74;
static_assert(kSetUpAfterSetUp < fn::kOnClaimedB4);
constexpr uint32_t kReleaseAfterRelease = fn::kOnClaimedB4 + 0x30;
constexpr uint32_t kReleaseAfterReset = fn::kOnClaimedB4 + 0x3C;
static_assert(kReleaseAfterReset < fn::kCopyModes);
constexpr uint32_t kCopyAfterCopy = fn::kCopyModes + 0x28;
constexpr uint32_t kCopyAfterHolder = fn::kCopyModes + 0x38;
static_assert(kCopyAfterHolder < fn::kSetModes);
constexpr uint32_t kBindAfterCheck = fn::kBind + 0x2C;
constexpr uint32_t kBindAfterWords = fn::kBind + 0x50;
constexpr uint32_t kBindAfterGroups = fn::kBind + 0x74;
static_assert(kBindAfterGroups < fn::kDispatch[0]);
constexpr uint32_t kBindGroupsAfter[3] = {fn::kBindGroups + 0x1C, fn::kBindGroups + 0x2C, fn::kBindGroups + 0x3C};
static_assert(kBindGroupsAfter[2] < fn::kStepTimers);
constexpr uint32_t kGroupAfterBind = fn::kBindGroup + 0x28;
constexpr uint32_t kGroupAfterValue = fn::kBindGroup + 0x3C;
static_assert(kGroupAfterValue < fn::kInitGroups);

static_assert(fn::kClaimA == 0x820C42C8u && fn::kGetA == 0x820C4420u);
static_assert(fn::kCallClaimedA == 0x820C4338u && fn::kCallA == 0x820C4488u && fn::kMemcpy == 0x825A7410u);
static_assert(fn::kKindIsNot2 == 0x820D6A08u && fn::kCopyToHolder == 0x820D6A60u);
static_assert(fn::kSetEntryWords144 == 0x820D17D8u && fn::kSetEntryValueAndWord == 0x820D1A68u);
static_assert(fn::kBindToNode == 0x820CEB30u);

}  // namespace

// sub_820DCAA0 ScenePools::SetUpB4(r3 record, r4 the 52-byte modes) -> r3:
// the modes copied to +32; a pool-A kind-4 object claimed, stored at +28,
// made to follow the owner's pool-A object (its +24 = the owner's +24) and
// set up with the record's modes; +28 and r3 = the set-up's answer.
PPC_FUNC_IMPL(__imp__sub_820DCAA0) {
    guest_frames::Open(ctx, base, kSetUpFrame, kSetUpSaved);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    ctx.r30 = ctx.r4;                                           // mr r30,r4
    ctx.r29 = LoadWord(ctx, base, k::kPoolAGlobal);             // lis r11; lwz r29,pool A(r11)
    ctx.r5 = blink_modes::kSize;                                // li r5,52
    ctx.r4 = ctx.r30;                                           // mr r4,r30
    ctx.r3 = U32(ctx.r31 + bl::kModes);                         // addi r3,r31,32
    Call(ctx, base, &sub_825A7410, kSetUpAfterCopy);            // memcpy(+32, source, 52)
    // qel-fix: with no free kind-4 object the claim answers -1, and the
    // title's get and set-up of position -1 reach the list's first object,
    // which another car's lamps hold: it would make that object follow this
    // car's body and set it up with this car's modes. The record keeps no
    // holder instead: +28 stays 0, so that the copy of new modes writes only
    // the record, the binding answers bound without binding and the release
    // only resets the record.
    // li r4,4; mr r3,r29; bl ScenePools::ClaimA; the claim's test; mr r28,r3; mr r5,r28;
    // li r4,4; mr r3,r29; bl ScenePools::GetA; stw r3,28(r31)
    if (!pool_record_steps::ClaimAndGetA(ctx, base, bl::kHolder, bl::kPoolKind, "ScenePools::SetUpB4", kSetUpAfterClaim,
                                         kSetUpAfterGet)) {
        guest_frames::Close(ctx, base, kSetUpFrame, kSetUpSaved);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + bl::kOwner));          // lwz r11,24(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11 + blink_owner::kObject));  // lwz r10,24(r11)
    PPC_STORE_U32(U32(ctx.r3 + blink_holder::kFollows), U32(ctx.r10));  // stw r10,24(r3)
    ctx.r6 = U32(ctx.r31 + bl::kModes);                         // addi r6,r31,32
    ctx.r5 = ctx.r28;                                           // mr r5,r28
    ctx.r4 = bl::kPoolKind;                                     // li r4,4
    ctx.r3 = ctx.r29;                                           // mr r3,r29
    Call(ctx, base, &sub_820C4338, kSetUpAfterSetUp);           // ScenePools::CallClaimedA
    PPC_STORE_U32(U32(ctx.r31 + bl::kHolder), U32(ctx.r3));     // stw r3,28(r31)
    guest_frames::Close(ctx, base, kSetUpFrame, kSetUpSaved);
}

// sub_820DCB20 ScenePools::OnClaimedB4(r3 record): with a holder at +28,
// ScenePools::CallA(pool A, 4, the holder's index +20) gives it back; then
// BlinkLights::Reset in every case.
PPC_FUNC_IMPL(__imp__sub_820DCB20) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    // lwz r11,28(r31); cmplwi cr6,r11,0; beq cr6; lwz r5,20(r11); li r4,4;
    // lis r11; lwz r3,pool A(r11); bl ScenePools::CallA
    pool_record_steps::ReleaseA(ctx, base, bl::kHolder, bl::kPoolKind, kReleaseAfterRelease);
    ctx.r3 = ctx.r31;                                           // mr r3,r31
    Call(ctx, base, &sub_820DCA40, kReleaseAfterReset);         // BlinkLights::Reset
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820DCB70 BlinkLights::CopyModes(r3 record, r4 the 52-byte modes): the
// modes copied to +32, then to the holder's +28.
PPC_FUNC_IMPL(__imp__sub_820DCB70) {
    guest_frames::Open(ctx, base, kFrame, kSavedTwo);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    ctx.r30 = ctx.r4;                                           // mr r30,r4
    ctx.r5 = blink_modes::kSize;                                // li r5,52
    ctx.r3 = U32(ctx.r31 + bl::kModes);                         // addi r3,r31,32
    Call(ctx, base, &sub_825A7410, kCopyAfterCopy);             // memcpy(+32, source, 52)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + bl::kHolder));          // lwz r3,28(r31)
    // qel-fix: a record whose claim was refused has no holder; the title
    // would copy the 52 bytes to guest 28.
    if (U32(ctx.r3) != 0) {
        ctx.r4 = ctx.r30;                                       // mr r4,r30
        Call(ctx, base, &sub_820D6A60, kCopyAfterHolder);       // the holder's copy of the modes
    }
    guest_frames::Close(ctx, base, kFrame, kSavedTwo);
}

// sub_820DDA60 BlinkLights::Bind(r3 record) -> r3: 1 when bound already;
// 0 while the holder's model is not ready (its +100 is 2); else the record
// bound to the holder's engine model (holder + 112): +13156 = 1, +13152 =
// the model, the entry word sent to all its parts, its +48 = the scene +
// 364, the three groups bound; 1.
PPC_FUNC_IMPL(__imp__sub_820DDA60) {
    guest_frames::Open(ctx, base, kFrame, kSavedTwo);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + bl::kBound));          // lwz r11,13156(r31)
    if (U32(ctx.r11) != 0) {                                    // cmplwi cr6,r11,0; beq cr6
        ctx.r3 = 1;                                             // li r3,1
        guest_frames::Close(ctx, base, kFrame, kSavedTwo);
        return;
    }
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + bl::kHolder));          // lwz r3,28(r31)
    // qel-fix: a record whose claim was refused has no holder and nothing
    // to bind; it answers bound so that its car stops asking, and stays
    // unbound. The title would test the holder at guest 0.
    if (U32(ctx.r3) == 0) {
        ctx.r3 = 1;
        guest_frames::Close(ctx, base, kFrame, kSavedTwo);
        return;
    }
    ctx.r30 = ctx.r3;                                           // mr r30,r3
    Call(ctx, base, &sub_820D6A08, kBindAfterCheck);            // ModelDraw::KindIsNot2
    if (U32(ctx.r3) == 0) {                                     // cmplwi cr6,r3,0; beq cr6 (r3 = 0)
        guest_frames::Close(ctx, base, kFrame, kSavedTwo);
        return;
    }
    ctx.r30 = U32(ctx.r30 + blink_holder::kModel);              // addi r30,r30,112
    ctx.r11 = 1;                                                // li r11,1
    PPC_STORE_U32(U32(ctx.r31 + bl::kBound), U32(ctx.r11));     // stw r11,13156(r31)
    PPC_STORE_U32(U32(ctx.r31 + bl::kBoundModel), U32(ctx.r30));  // stw r30,13152(r31)
    ctx.r5 = static_cast<uint64_t>(-1);                         // li r5,-1
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31 + bl::kModes + blink_modes::kEntryWord));  // lwz r4,32(r31)
    ctx.r3 = ctx.r30;                                           // mr r3,r30
    Call(ctx, base, &sub_820D17D8, kBindAfterWords);            // ModelDraw::SetEntryWords144
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + bl::kScene));          // lwz r11,13160(r31)
    ctx.r11 = U32(ctx.r11 + blink_model::kSceneOffset);         // addi r11,r11,364
    PPC_STORE_U32(U32(ctx.r30 + blink_model::kSceneWord), U32(ctx.r11));  // stw r11,48(r30)
    ctx.r4 = ctx.r30;                                           // mr r4,r30
    ctx.r3 = U32(ctx.r31 + bl::kBlock);                         // addi r3,r31,96
    Call(ctx, base, &sub_820DC900, kBindAfterGroups);           // BlinkLights::BindGroups
    ctx.r3 = 1;                                                 // li r3,1
    guest_frames::Close(ctx, base, kFrame, kSavedTwo);
}

// sub_820DC900 BlinkLights::BindGroups(r3 block, r4 engine model): the
// three groups bound to the model in order.
PPC_FUNC_IMPL(__imp__sub_820DC900) {
    guest_frames::Open(ctx, base, kFrame, kSavedTwo);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    ctx.r30 = ctx.r4;                                           // mr r30,r4
    for (uint32_t g = 0; g < blk::kGroupCount; ++g) {
        ctx.r4 = ctx.r30;                                       // mr r4,r30
        ctx.r3 = U32(ctx.r31 + blk::Group(g));                  // addi r3,r31,group
        Call(ctx, base, &sub_820DC850, kBindGroupsAfter[g]);    // BlinkGroup::Bind
    }
    guest_frames::Close(ctx, base, kFrame, kSavedTwo);
}

// sub_820DC850 BlinkGroup::Bind(r3 group, r4 engine model): each of the 18
// parts bound to its node in the model, then its node's mesh entries given
// the value ONE and the part's word (a part left unbound hands on model 0).
PPC_FUNC_IMPL(__imp__sub_820DC850) {
    guest_frames::Open(ctx, base, kLoopFrame, kLoopSaved);
    ctx.r31 = U32(ctx.r3 + grp::kParts);                        // addi r31,r3,16
    ctx.r30 = ctx.r4;                                           // mr r30,r4
    ctx.r29 = grp::kPartCount;                                  // li r29,18
    do {
        ctx.r4 = ctx.r30;                                       // mr r4,r30
        ctx.r3 = ctx.r31;                                       // mr r3,r31
        Call(ctx, base, &sub_820CEB30, kGroupAfterBind);        // ModelPart::BindToNode
        ctx.f1 = LoadK(ctx, base, k::kOne);                     // lis r11; lfs f1,ONE(r11)
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r31 + model_part::kPartIndex));  // lwz r4,228(r31)
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + model_part::kModel));      // lwz r3,4(r31)
        Call(ctx, base, &sub_820D1A68, kGroupAfterValue);       // ModelDraw::SetEntryValueAndWord
        ctx.r31 = U32(ctx.r31 + grp::kPartSize);                // addi r31,r31,240
        ctx.r29 = U32(ctx.r29 - 1);                             // addic. r29,r29,-1
    } while (U32(ctx.r29) != 0);                                // bne
    guest_frames::Close(ctx, base, kLoopFrame, kLoopSaved);
}
