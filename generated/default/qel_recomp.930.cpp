// Translated functions: the part groups record's reset (its words, the
// parameters' defaults, the groups' reset), the kind-5 set-up (the
// parameters copied in, filled from the car table row of the car's model
// number, written back to the caller, the part numbers' pair and flags, the
// pool-A object claimed and linked to the owner's object or to the link) and
// the release handler.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "guest_frames.h"
#include "pool_record_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/part_groups.h"
#include "title_word_loads.h"

namespace rec = pool_b5;
namespace obj = part_groups_object;
namespace owner = part_groups_owner;
namespace fn = part_groups_fn;
namespace k = part_groups_k;
namespace p = part_group_params;

using namespace ppc_ops;
using title_word_loads::LoadWord;

namespace {

// The frames: the reset and the release keep the record in r31; the set-up
// the record in r31, the source in r30, pool A in r29 and the claimed index
// in r28.
constexpr uint32_t kFrame = 96;
constexpr unsigned kSavedOne = 1;
constexpr uint32_t kSetUpFrame = 128;
constexpr unsigned kSetUpSaved = 4;

constexpr uint32_t kResetAfterParams = fn::kReset + 0x40;
constexpr uint32_t kResetAfterGroups = fn::kReset + 0x48;
static_assert(kResetAfterGroups < fn::kDrawStepB);
constexpr uint32_t kSetUpAfterCopy = fn::kSetUpB5 + 0x30;
constexpr uint32_t kSetUpAfterWriteBack = fn::kSetUpB5 + 0x13C;
constexpr uint32_t kSetUpAfterPair = fn::kSetUpB5 + 0x17C;
constexpr uint32_t kSetUpAfterClaim = fn::kSetUpB5 + 0x1C4;
constexpr uint32_t kSetUpAfterGet = fn::kSetUpB5 + 0x1D8;
constexpr uint32_t kSetUpAfterSetUp = fn::kSetUpB5 + 0x22C;
static_assert(kSetUpAfterSetUp < fn::kDrawStepA);
constexpr uint32_t kReleaseAfterRelease = fn::kOnClaimedB5 + 0x30;
constexpr uint32_t kReleaseAfterReset = fn::kOnClaimedB5 + 0x3C;
static_assert(kReleaseAfterReset < fn::kDrawPartSet);

static_assert(fn::kInitBlock156 == 0x820D3900u && fn::kResetGroups == 0x820E85C8u && fn::kMemcpy == 0x825A7410u);
static_assert(fn::kCodePair == 0x820D39D8u && fn::kClaimA == 0x820C42C8u && fn::kGetA == 0x820C4420u);
static_assert(fn::kCallClaimedA == 0x820C4338u && fn::kCallA == 0x820C4488u);

// The car model number through the owner: lwz r11,24(r31); lwz r11,24(r11);
// lwz r10,32(r11).
void OwnersModelNumber(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rec::kOwner));           // lwz r11,24(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + owner::kObject));        // lwz r11,24(r11)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11 + owner::kModelNumber));   // lwz r10,32(r11)
}

// Row r10 of the car table into r11: mulli r10,r10,44; lis r9; addi r9,r9,
// table@l; add r11,r10,r9.
void CarRow(PPCContext& ctx) {
    ctx.r10 = Mulli(ctx.r10, k::kCarRow);                         // mulli r10,r10,44
    ctx.r9 = Lis(k::kCarTable);                                   // lis r9,table@ha
    ctx.r9 = Join(ctx.r9, Low(k::kCarTable));                     // addi r9,r9,table@l
    ctx.r11 = U32(ctx.r10 + ctx.r9);                              // add r11,r10,r9
}

// Row word w (at r11 + 4w) into the record's +at through r8.
void RowWord(PPCContext& ctx, uint8_t* base, uint32_t w, uint32_t at) {
    ctx.r8 = PPC_LOAD_U32(U32(ctx.r11 + 4 * w));                  // lwz r8,4w(r11)
    PPC_STORE_U32(U32(ctx.r31 + at), U32(ctx.r8));                // stw r8,at(r31)
}

// A part number's flag: with the word at +part not negative, +flag = 1 when
// it differs from 190, else 0: lwz r11,part(r31); cmpwi cr6,r11,0; blt cr6;
// xori r11,r11,190; cntlzw r11,r11; rlwinm r11,r11,27,31,31; xori r11,r11,1;
// stw r11,flag(r31).
void PartFlag(PPCContext& ctx, uint8_t* base, uint32_t part, uint32_t flag) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + part));                  // lwz r11,part(r31)
    if (S32(ctx.r11) < 0) return;                                 // cmpwi cr6,r11,0; blt cr6
    ctx.r11 = U32(ctx.r11) ^ static_cast<uint32_t>(p::kNoPart);   // xori r11,r11,190
    ctx.r11 = Cntlzw(ctx.r11);                                    // cntlzw r11,r11
    ctx.r11 = Rlwinm(ctx.r11, 27, 31, 31);                        // rlwinm r11,r11,27,31,31
    ctx.r11 = U32(ctx.r11) ^ 1u;                                  // xori r11,r11,1
    PPC_STORE_U32(U32(ctx.r31 + flag), U32(ctx.r11));             // stw r11,flag(r31)
}

}  // namespace

// sub_820E88A8 PoolB5::Reset(r3 record): the owner, the object, both latches
// and both links 0; +16784 = the scene; the parameters' defaults
// (ModelDraw::InitBlock156 on +32) and the groups' reset (+192).
PPC_FUNC_IMPL(__imp__sub_820E88A8) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = ctx.r3;                                             // mr r31,r3
    ctx.r11 = 0;                                                  // li r11,0
    PPC_STORE_U32(U32(ctx.r31 + rec::kOwner), U32(ctx.r11));      // stw r11,24(r31)
    PPC_STORE_U32(U32(ctx.r31 + rec::kObject), U32(ctx.r11));     // stw r11,28(r31)
    PPC_STORE_U32(U32(ctx.r31 + rec::kReadyLatch), U32(ctx.r11)); // stw r11,16768(r31)
    PPC_STORE_U32(U32(ctx.r31 + rec::kDoneLatch), U32(ctx.r11));  // stw r11,16772(r31)
    PPC_STORE_U32(U32(ctx.r31 + rec::kLink), U32(ctx.r11));       // stw r11,16776(r31)
    PPC_STORE_U32(U32(ctx.r31 + rec::kLink2), U32(ctx.r11));      // stw r11,16780(r31)
    ctx.r10 = LoadWord(ctx, base, k::kSceneGlobal);               // lis r10; lwz r10,scene(r10)
    PPC_STORE_U32(U32(ctx.r31 + rec::kScene), U32(ctx.r10));      // stw r10,16784(r31)
    ctx.r3 = U32(ctx.r31 + rec::kParams);                         // addi r3,r31,32
    Call(ctx, base, &sub_820D3900, kResetAfterParams);            // ModelDraw::InitBlock156
    ctx.r3 = U32(ctx.r31 + rec::kParts);                          // addi r3,r31,192
    Call(ctx, base, &sub_820E85C8, kResetAfterGroups);            // PoolB5::ResetGroups
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820E70C0 ScenePools::SetUpB5(r3 record, r4 the caller's 156-byte
// parameters) -> r3 the pool-A set-up's answer: the parameters copied to +32
// and filled from the car table row of the car's model number (the owner's
// object's +32, or with source kind 3 and no variant the link's first word
// + 45): row words 1 to 5 into +112..+128 (with a variant, word 3 is left
// as copied), 6 to 9 into +132..+144, word 10 into both flags; the
// parameters written back to the caller; then the unchosen part numbers'
// pair (car models 18 and up, with an owner), the chosen ones' flags, and
// the pool-A kind-5 object claimed, linked to the owner's object or given
// the link, and set up with the parameters.
PPC_FUNC_IMPL(__imp__sub_820E70C0) {
    guest_frames::Open(ctx, base, kSetUpFrame, kSetUpSaved);
    ctx.r31 = ctx.r3;                                             // mr r31,r3
    ctx.r30 = ctx.r4;                                             // mr r30,r4
    ctx.r29 = LoadWord(ctx, base, k::kPoolAGlobal);               // lis r11; lwz r29,pool A(r11)
    ctx.r5 = p::kSize;                                            // li r5,156
    ctx.r4 = ctx.r30;                                             // mr r4,r30
    ctx.r3 = U32(ctx.r31 + rec::kParams);                         // addi r3,r31,32
    Call(ctx, base, &sub_825A7410, kSetUpAfterCopy);              // memcpy(+32, source, 156)

    // The row.
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rec::kVariant));         // lwz r11,100(r31)
    if (U32(ctx.r11) != 0) {                                      // cmpwi cr6,r11,0; beq cr6
        OwnersModelNumber(ctx, base);
        CarRow(ctx);
        RowWord(ctx, base, 1, rec::RowWord(1));                   // +112
        RowWord(ctx, base, 2, rec::RowWord(2));                   // +116
        RowWord(ctx, base, 4, rec::RowWord(4));                   // +124
        RowWord(ctx, base, 5, rec::RowWord(5));                   // +128
    } else {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rec::kSourceKind));  // lwz r11,32(r31)
        if (U32(ctx.r11) == p::kLinkSourceKind) {                 // cmpwi cr6,r11,3; bne cr6
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rec::kLink));    // lwz r11,16776(r31)
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r11));                 // lwz r10,0(r11)
            ctx.r10 = U32(ctx.r10 + k::kLinkRowOffset);           // addi r10,r10,45
        } else {
            OwnersModelNumber(ctx, base);
        }
        CarRow(ctx);
        for (uint32_t w = 1; w <= 5; ++w) RowWord(ctx, base, w, rec::RowWord(w));  // +112..+128
    }
    for (uint32_t w = 6; w <= 9; ++w) RowWord(ctx, base, w, rec::RowWord(w));      // +132..+144
    ctx.r8 = PPC_LOAD_U32(U32(ctx.r11 + 40));                     // lwz r8,40(r11)
    PPC_STORE_U32(U32(ctx.r31 + rec::kFlag1), U32(ctx.r8));       // stw r8,148(r31)
    PPC_STORE_U32(U32(ctx.r31 + rec::kFlag2), U32(ctx.r8));       // stw r8,152(r31)

    ctx.r5 = p::kSize;                                            // li r5,156
    ctx.r4 = U32(ctx.r31 + rec::kParams);                         // addi r4,r31,32
    ctx.r3 = ctx.r30;                                             // mr r3,r30
    Call(ctx, base, &sub_825A7410, kSetUpAfterWriteBack);         // memcpy(source, +32, 156)

    // The part numbers: the model's pair when neither is chosen.
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rec::kPart1));           // lwz r11,48(r31)
    if (S32(ctx.r11) == p::kNotChosen) {                          // cmpwi cr6,r11,-1; bne cr6
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rec::kPart2));       // lwz r11,64(r31)
        if (S32(ctx.r11) == p::kNotChosen) {                      // cmpwi cr6,r11,-1; bne cr6
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rec::kOwner));   // lwz r11,24(r31)
            if (U32(ctx.r11) != 0) {                              // cmplwi cr6,r11,0; beq cr6
                ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + owner::kObject));        // lwz r11,24(r11)
                ctx.r3 = PPC_LOAD_U32(U32(ctx.r11 + owner::kModelNumber));    // lwz r3,32(r11)
                if (S32(ctx.r3) >= 18) {                          // cmpwi cr6,r3,18; blt cr6
                    ctx.r5 = U32(ctx.r31 + rec::kPart2);          // addi r5,r31,64
                    ctx.r4 = U32(ctx.r31 + rec::kPart1);          // addi r4,r31,48
                    Call(ctx, base, &sub_820D39D8, kSetUpAfterPair);  // ModelDraw::CodePair
                }
            }
        }
    }
    PartFlag(ctx, base, rec::kPart1, rec::kFlag1);
    PartFlag(ctx, base, rec::kPart2, rec::kFlag2);

    // The pool-A object.
    ctx.r5 = 0;                                                   // li r5,0
    // qel-fix: with no free kind-5 object the claim answers -1, and the
    // title's get and set-up of position -1 reach the list's first object,
    // which another car's record holds, and write the owner's object or the
    // link into it. The record keeps no object instead: +28 stays 0 and no
    // link is written, so that the first draw step answers ready, the second
    // prepares nothing and makes no call on an object, and the setters copy
    // into the record only.
    // li r4,5; mr r3,r29; bl ScenePools::ClaimA; the claim's test; mr r28,r3;
    // mr r5,r28; li r4,5; mr r3,r29; bl ScenePools::GetA; stw r3,28(r31)
    if (!pool_record_steps::ClaimAndGetA(ctx, base, rec::kObject, rec::kPoolKind, "ScenePools::SetUpB5",
                                         kSetUpAfterClaim, kSetUpAfterGet)) {
        guest_frames::Close(ctx, base, kSetUpFrame, kSetUpSaved);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + rec::kOwner));           // lwz r11,24(r31)
    if (U32(ctx.r11) != 0) {                                      // cmplwi cr6,r11,0; beq cr6
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11 + owner::kObject));    // lwz r10,24(r11)
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r31 + rec::kObject));       // lwz r9,28(r31)
        PPC_STORE_U32(U32(ctx.r9 + obj::kOwnerObject), U32(ctx.r10));  // stw r10,24(r9)
    } else {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31 + rec::kLink));        // lwz r10,16776(r31)
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r31 + rec::kObject));       // lwz r9,28(r31)
        PPC_STORE_U32(U32(ctx.r9 + obj::kLink), U32(ctx.r10));    // stw r10,3264(r9)
    }
    ctx.r6 = U32(ctx.r31 + rec::kParams);                         // addi r6,r31,32
    ctx.r5 = ctx.r28;                                             // mr r5,r28
    ctx.r4 = rec::kPoolKind;                                      // li r4,5
    ctx.r3 = ctx.r29;                                             // mr r3,r29
    Call(ctx, base, &sub_820C4338, kSetUpAfterSetUp);             // ScenePools::CallClaimedA
    guest_frames::Close(ctx, base, kSetUpFrame, kSetUpSaved);
}

// sub_820E89B0 ScenePools::OnClaimedB5(r3 record): with an object at +28,
// ScenePools::CallA(pool A, 5, the object's index +20) releases it; then
// PoolB5::Reset in every case.
PPC_FUNC_IMPL(__imp__sub_820E89B0) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = ctx.r3;                                             // mr r31,r3
    pool_record_steps::ReleaseA(ctx, base, rec::kObject, rec::kPoolKind, kReleaseAfterRelease);
    // lwz r11,28(r31); cmplwi cr6,r11,0; beq cr6; lwz r5,20(r11); li r4,5;
    // lis r11; lwz r3,pool A(r11); bl ScenePools::CallA
    ctx.r3 = ctx.r31;                                             // mr r3,r31
    Call(ctx, base, &sub_820E88A8, kReleaseAfterReset);           // PoolB5::Reset
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}
