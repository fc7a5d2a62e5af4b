// Translated functions: the lit model record's construction (the list node,
// the pool words, the parameter floats, the parts block's three groups
// constructed, reset and named, then the record's reset), its group and
// record resets, the kind-6 set-up (the parameter copy and the pool-A
// object's claim) and release, its destruction part by part, Delete, and
// the linked object's update.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "guest_frames.h"
#include "part_run_steps.h"
#include "pool_record_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/lit_model.h"
#include "title_word_loads.h"

namespace lm = lit_model;
namespace parts = lit_model_parts;
namespace fn = lit_model_fn;
namespace k = lit_model_k;

using namespace ppc_ops;
using title_word_loads::LoadWord;

namespace {

// A group of the parts block: where it starts, its part count, its name
// table, how many of its first parts take their name as the second name,
// its reset and the return addresses of the reset's calls and of the part
// constructions and destructions that ConstructParts and DestructParts make
// for it.
struct Group {
    uint32_t offset;  // block offset
    uint32_t parts;
    uint32_t names;
    uint32_t second_named;
    PPCFunc* reset;
    uint32_t reset_address;
    uint32_t after_construct;  // in ConstructParts
    uint32_t after_reset;      // ConstructParts' call of the reset
    uint32_t after_destruct;   // in DestructParts
    uint32_t after_parts_reset;  // ResetParts' call of the reset
};

// Reset: ModelPart::Reset returns to +0x2C, SetName2 to +0x3C, SetName to
// +0x48 (group 1 has no second names; its SetName comes at the same place).
constexpr uint32_t kResetAt = 0x2C, kSetName2At = 0x3C, kSetNameAt = 0x48;

constexpr Group kGroups[] = {
    {parts::kGroup1, parts::kGroup1Parts, k::kNamesGroup1, 0, &sub_820E54E8, fn::kResetGroup1,
     fn::kConstructParts + 0x1C, fn::kConstructParts + 0x2C, fn::kDestructParts + 0x60, fn::kResetParts + 0x24},
    {parts::kGroup2, parts::kGroup2Parts, k::kNamesGroup2, parts::kGroup2SecondNamed, &sub_820E56D0,
     fn::kResetGroup2, fn::kConstructParts + 0x44, fn::kConstructParts + 0x54, fn::kDestructParts + 0x40,
     fn::kResetParts + 0x2C},
    {parts::kGroup3, parts::kGroup3Parts, k::kNamesGroup3, parts::kGroup3SecondNamed, &sub_820E57A0,
     fn::kResetGroup3, fn::kConstructParts + 0x6C, fn::kConstructParts + 0x7C, fn::kDestructParts + 0x20,
     fn::kResetParts + 0x34},
};
constexpr uint32_t kGroupCount = sizeof(kGroups) / sizeof(kGroups[0]);
static_assert(kGroupCount == 3);
// Each reset's last call lies inside it; the three follow their callers'.
static_assert(fn::kResetGroup1 + kSetNameAt < fn::kBindGroup1);
static_assert(fn::kResetGroup2 + kSetNameAt < fn::kBindGroup2);
static_assert(fn::kResetGroup3 + kSetNameAt < fn::kBindGroup3);
static_assert(fn::kConstructParts + 0x7C < fn::kDestructParts && fn::kDestructParts + 0x60 < fn::kDestruct);
static_assert(fn::kResetParts + 0x34 < fn::kBindParts);

// The frames: a reset keeps the part in r31, the name's address in r30 and
// the part number in r29; ConstructParts and DestructParts the block in r31,
// the part in r30 and the parts left in r29; the others the record (or
// block) in r31, and the set-up also the source in r30, pool A in r29 and
// the claimed index in r28; Delete the flags in r30.
constexpr uint32_t kFrame = 96;
constexpr unsigned kSavedOne = 1;
constexpr unsigned kSavedTwo = 2;
constexpr uint32_t kLoopFrame = 112;
constexpr unsigned kLoopSaved = 3;
constexpr uint32_t kSetUpFrame = 128;
constexpr unsigned kSetUpSaved = 4;

constexpr uint32_t kConstructAfterNode = fn::kConstruct + 0x18;
constexpr uint32_t kConstructAfterFloats = fn::kConstruct + 0x38;
constexpr uint32_t kConstructAfterParts = fn::kConstruct + 0x40;
constexpr uint32_t kConstructAfterReset = fn::kConstruct + 0x48;
static_assert(kConstructAfterReset < fn::kDelete);
constexpr uint32_t kResetAfterFloats = fn::kReset + 0x14;
constexpr uint32_t kResetAfterParts = fn::kReset + 0x1C;
static_assert(kResetAfterParts < fn::kSetUpB6);
constexpr uint32_t kSetUpAfterCopy = fn::kSetUpB6 + 0x34;
constexpr uint32_t kSetUpAfterClaim = fn::kSetUpB6 + 0x48;
constexpr uint32_t kSetUpAfterGet = fn::kSetUpB6 + 0x5C;
constexpr uint32_t kSetUpAfterSetUp = fn::kSetUpB6 + 0x74;
static_assert(kSetUpAfterSetUp < fn::kOnClaimedB6);
constexpr uint32_t kReleaseAfterRelease = fn::kOnClaimedB6 + 0x30;
constexpr uint32_t kReleaseAfterReset = fn::kOnClaimedB6 + 0x3C;
static_assert(kReleaseAfterReset < fn::kPrepare);
constexpr uint32_t kDestructAfterParts = fn::kDestruct + 0x20;
constexpr uint32_t kDestructAfterNode = fn::kDestruct + 0x34;
static_assert(kDestructAfterNode < fn::kDrawLitModel);
constexpr uint32_t kDeleteAfterDestruct = fn::kDelete + 0x1C;
constexpr uint32_t kDeleteAfterFree = fn::kDelete + 0x30;

static_assert(fn::kListNode == 0x82594050u && fn::kListNodeDestruct == 0x825940B0u);
static_assert(fn::kComputeParamFloats == 0x820D45B0u && fn::kInitFloatTables == 0x820D0A98u);
static_assert(fn::kPartConstruct == 0x820D0270u && fn::kPartReset == 0x820CEA08u);
static_assert(fn::kPartSetName == 0x820CE900u && fn::kPartSetName2 == 0x820CE8D8u);
static_assert(fn::kEmptyDestructor == 0x82106540u && fn::kMemcpy == 0x825A7410u && fn::kFree == 0x825A9B58u);
static_assert(fn::kClaimA == 0x820C42C8u && fn::kGetA == 0x820C4420u);
static_assert(fn::kCallClaimedA == 0x820C4338u && fn::kCallA == 0x820C4488u && fn::kUpdateAnimated == 0x820D7E18u);

// The group's reset, r3 = its first part: each part reset, then named from
// the group's table (read at each part), its first parts through the second
// name.
void ResetGroup(PPCContext& ctx, uint8_t* base, const Group& group) {
    guest_frames::Open(ctx, base, kLoopFrame, kLoopSaved);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    part_run_steps::NameParts(ctx, base, group.names, group.parts, group.second_named,
                              {group.reset_address + kResetAt, group.reset_address + kSetName2At,
                               group.reset_address + kSetNameAt});
    guest_frames::Close(ctx, base, kLoopFrame, kLoopSaved);
}

// lis r11,table@ha; addi r11,r11,table@l; stw r11,0(r31).
void StoreVtable(PPCContext& ctx, uint8_t* base, uint32_t table) { pool_record_steps::StoreTable(ctx, base, table); }

}  // namespace

// sub_820E6E70 PoolB6::PoolB6(r3 record, r4 the pool's list) -> r3 record:
// the list node, +16 = 0 (free), PoolB6's virtual table, +20 = -1, the
// parameter floats computed at +32, the parts block constructed at +3728,
// then PoolB6::Reset.
PPC_FUNC_IMPL(__imp__sub_820E6E70) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    Call(ctx, base, &sub_82594050, kConstructAfterNode);        // ListNode::ListNode(r3, r4)
    ctx.r11 = pool_b_head::kStateFree;                          // li r11,0
    PPC_STORE_U32(U32(ctx.r31 + lm::kState), U32(ctx.r11));     // stw r11,16(r31)
    StoreVtable(ctx, base, lm::kVtableWord);
    ctx.r10 = static_cast<uint64_t>(-1);                        // li r10,-1
    PPC_STORE_U32(U32(ctx.r31 + lm::kIndex), U32(ctx.r10));     // stw r10,20(r31)
    ctx.r3 = U32(ctx.r31 + lm::kParams);                        // addi r3,r31,32
    Call(ctx, base, &sub_820D45B0, kConstructAfterFloats);      // ModelDraw::ComputeParamFloats
    ctx.r3 = U32(ctx.r31 + lm::kParts);                         // addi r3,r31,3728
    Call(ctx, base, &sub_820E68E8, kConstructAfterParts);       // PoolB6::ConstructParts
    ctx.r3 = ctx.r31;                                           // mr r3,r31
    Call(ctx, base, &sub_820E5930, kConstructAfterReset);       // PoolB6::Reset
    ctx.r3 = ctx.r31;                                           // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820E68E8 PoolB6::ConstructParts(r3 block) -> r3 block: each group's
// parts constructed 240 bytes apart, then the group's reset on it, group by
// group.
PPC_FUNC_IMPL(__imp__sub_820E68E8) {
    guest_frames::Open(ctx, base, kLoopFrame, kLoopSaved);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    for (const Group& group : kGroups) {
        part_run_steps::ConstructParts(ctx, base, U32(ctx.r31 + group.offset), group.parts, group.after_construct);
        ctx.r3 = U32(ctx.r31 + group.offset);                   // addi r3,r31,group
        Call(ctx, base, group.reset, group.after_reset);        // PoolB6::ResetGroupN
    }
    ctx.r3 = ctx.r31;                                           // mr r3,r31
    guest_frames::Close(ctx, base, kLoopFrame, kLoopSaved);
}

// sub_820E54E8 PoolB6::ResetGroup1(r3 group 1's first part): parts 0..5
// reset and named.
PPC_FUNC_IMPL(__imp__sub_820E54E8) { ResetGroup(ctx, base, kGroups[0]); }

// sub_820E56D0 PoolB6::ResetGroup2(r3 group 2's first part): parts 0..6
// reset, parts 0..3 given their second name, 4..6 their name.
PPC_FUNC_IMPL(__imp__sub_820E56D0) { ResetGroup(ctx, base, kGroups[1]); }

// sub_820E57A0 PoolB6::ResetGroup3(r3 group 3's first part): parts 0..11
// reset, parts 0..7 given their second name, 8..11 their name.
PPC_FUNC_IMPL(__imp__sub_820E57A0) { ResetGroup(ctx, base, kGroups[2]); }

// sub_820E5880 PoolB6::ResetParts(r3 block): the block's word +0 = 0, then
// the three groups' resets in order.
PPC_FUNC_IMPL(__imp__sub_820E5880) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    ctx.r11 = 0;                                                // li r11,0
    PPC_STORE_U32(U32(ctx.r31 + parts::kWord0), U32(ctx.r11));  // stw r11,0(r31)
    for (const Group& group : kGroups) {
        ctx.r3 = U32(ctx.r31 + group.offset);                   // addi r3,r31,group
        Call(ctx, base, group.reset, group.after_parts_reset);  // PoolB6::ResetGroupN
    }
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820E5930 PoolB6::Reset(r3 record): the parameter floats' tables
// initialised, the parts block reset, then the object, its block, the six
// model words and the ready word (+9760..+9792) cleared.
PPC_FUNC_IMPL(__imp__sub_820E5930) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    ctx.r3 = U32(ctx.r31 + lm::kParams);                        // addi r3,r31,32
    Call(ctx, base, &sub_820D0A98, kResetAfterFloats);          // ModelDraw::InitFloatTables
    ctx.r3 = U32(ctx.r31 + lm::kParts);                         // addi r3,r31,3728
    Call(ctx, base, &sub_820E5880, kResetAfterParts);           // PoolB6::ResetParts
    ctx.r11 = 0;                                                // li r11,0
    for (uint32_t at = lm::kClearedFirst; at < lm::kClearedEnd; at += 4)
        PPC_STORE_U32(U32(ctx.r31 + at), U32(ctx.r11));         // stw r11,at(r31)
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820E5998 ScenePools::SetUpB6(r3 record, r4 the 3,696-byte parameter
// block) -> r3: +9796 = the scene; the block copied to +32; a pool-A kind-6
// object claimed (r5 = 0), its address stored at +9760 and the object set
// up with the source block; the set-up's result answered.
PPC_FUNC_IMPL(__imp__sub_820E5998) {
    guest_frames::Open(ctx, base, kSetUpFrame, kSetUpSaved);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    ctx.r30 = ctx.r4;                                           // mr r30,r4
    ctx.r29 = LoadWord(ctx, base, k::kPoolAGlobal);             // lis r11; lwz r29,pool A(r11)
    ctx.r10 = LoadWord(ctx, base, k::kSceneGlobal);             // lis r11; lwz r10,scene(r11)
    PPC_STORE_U32(U32(ctx.r31 + lm::kScene), U32(ctx.r10));     // stw r10,9796(r31)
    ctx.r5 = lm::kParamsSize;                                   // li r5,3696
    ctx.r4 = ctx.r30;                                           // mr r4,r30
    ctx.r3 = U32(ctx.r31 + lm::kParams);                        // addi r3,r31,32
    Call(ctx, base, &sub_825A7410, kSetUpAfterCopy);            // memcpy(+32, source, 3696)
    ctx.r5 = 0;                                                 // li r5,0
    // qel-fix: with no free kind-6 object the claim answers -1, and the
    // title's get and set-up of position -1 reach the list's first object,
    // which another car's record holds. The record keeps no object instead:
    // +9760 stays 0, so that the preparation answers ready without binding,
    // the lit draw records none of its models, the update makes no call and
    // the release only resets the record.
    // li r4,6; mr r3,r29; bl ScenePools::ClaimA; the claim's test; mr r28,r3; mr r5,r28;
    // li r4,6; mr r3,r29; bl ScenePools::GetA; stw r3,9760(r31)
    if (!pool_record_steps::ClaimAndGetA(ctx, base, lm::kObject, lm::kPoolKind, "ScenePools::SetUpB6", kSetUpAfterClaim,
                                         kSetUpAfterGet)) {
        guest_frames::Close(ctx, base, kSetUpFrame, kSetUpSaved);
        return;
    }
    ctx.r6 = ctx.r30;                                           // mr r6,r30
    ctx.r5 = ctx.r28;                                           // mr r5,r28
    ctx.r4 = lm::kPoolKind;                                     // li r4,6
    ctx.r3 = ctx.r29;                                           // mr r3,r29
    Call(ctx, base, &sub_820C4338, kSetUpAfterSetUp);           // ScenePools::CallClaimedA
    guest_frames::Close(ctx, base, kSetUpFrame, kSetUpSaved);
}

// sub_820E5A18 ScenePools::OnClaimedB6(r3 record): with an object at +9760,
// ScenePools::CallA(pool A, 6, the object's index +20) releases it; then
// PoolB6::Reset in every case.
PPC_FUNC_IMPL(__imp__sub_820E5A18) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    pool_record_steps::ReleaseA(ctx, base, lm::kObject, lm::kPoolKind, kReleaseAfterRelease);
    // lwz r11,9760(r31); cmplwi cr6,r11,0; beq cr6; lwz r5,20(r11); li r4,6;
    // lis r11; lwz r3,pool A(r11); bl ScenePools::CallA
    ctx.r3 = ctx.r31;                                           // mr r3,r31
    Call(ctx, base, &sub_820E5930, kReleaseAfterReset);         // PoolB6::Reset
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820E6980 PoolB6::DestructParts(r3 block): EmptyDestructor on every
// part, from group 3's last to group 1's first. Writes nothing.
PPC_FUNC_IMPL(__imp__sub_820E6980) {
    guest_frames::Open(ctx, base, kLoopFrame, kLoopSaved);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    for (uint32_t g = kGroupCount; g-- > 0;) {
        const Group& group = kGroups[g];
        part_run_steps::DestructParts(ctx, base, U32(ctx.r31 + parts::Part(group.offset, group.parts - 1)),
                                      group.parts, group.after_destruct);
    }
    guest_frames::Close(ctx, base, kLoopFrame, kLoopSaved);
}

// sub_820E69F0 PoolB6::~PoolB6(r3 record): PoolB6's virtual table; the parts
// block's destruction; the pool object base's virtual table; the list node's
// destructor. The release handler is not called: a record destroyed while
// claimed keeps its object.
PPC_FUNC_IMPL(__imp__sub_820E69F0) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    StoreVtable(ctx, base, lm::kVtableWord);
    ctx.r3 = U32(ctx.r31 + lm::kParts);                         // addi r3,r31,3728
    Call(ctx, base, &sub_820E6980, kDestructAfterParts);        // PoolB6::DestructParts
    StoreVtable(ctx, base, lm::kBaseVtable);
    ctx.r3 = ctx.r31;                                           // mr r3,r31
    Call(ctx, base, &sub_825940B0, kDestructAfterNode);         // ListNode::~ListNode
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820E6ED8 PoolB6::Delete(r3 record, r4 flags) -> r3 record: the
// destructor, then with bit 0 of the flags the record's memory freed.
PPC_FUNC_IMPL(__imp__sub_820E6ED8) {
    guest_frames::Open(ctx, base, kFrame, kSavedTwo);
    ctx.r31 = ctx.r3;                                           // mr r31,r3
    ctx.r30 = ctx.r4;                                           // mr r30,r4
    Call(ctx, base, &sub_820E69F0, kDeleteAfterDestruct);       // PoolB6::~PoolB6
    pool_record_steps::FreeIfFlagged(ctx, base, kDeleteAfterFree);
    guest_frames::Close(ctx, base, kFrame, kSavedTwo);
}

// sub_820E61D0 PoolB6::UpdateLinked(r3 record): ModelDraw::UpdateAnimated
// on the record's pool-A object (+9760), as a tail call: the other argument
// registers and the caller's return address go on as they came.
PPC_FUNC_IMPL(__imp__sub_820E61D0) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3 + lm::kObject));           // lwz r3,9760(r3)
    // qel-fix: a record without its object (its claim was refused) has
    // nothing to update; the title would hand the update an object of 0.
    if (U32(ctx.r3) == 0) return;
    sub_820D7E18(ctx, base);                                    // b ModelDraw::UpdateAnimated
}
