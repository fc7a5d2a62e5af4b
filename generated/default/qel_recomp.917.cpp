// Translated functions: the cockpit panel record's initialisation (the
// record's words, the parameter block's defaults and the block's own part
// and five sets, each part reset and named from its set's table), its links
// to the car body, its block flag, the kind-3 set-up (the parameter copy and
// the pool-A object's claim) and release, its construction and destruction
// part by part, and Delete.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "guest_frames.h"
#include "part_run_steps.h"
#include "pool_claims.h"
#include "pool_record_steps.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_body.h"
#include "records/cockpit_panel.h"
#include "title_word_loads.h"

namespace cp = cockpit_panel;
namespace blk = cockpit_panel_block;
namespace body = cockpit_panel_body_object;
namespace fn = cockpit_panel_fn;
namespace k = cockpit_panel_k;

using namespace ppc_ops;
using title_word_loads::LoadWord;

namespace {

// A set of the block: where it starts, its part count, its name table, how
// many of its first parts take their name as the second name, its
// initialiser and the return addresses of the initialiser's calls (from the
// initialiser's address) and of the part constructions and destructions
// that ConstructBlock and DestructBlock make for it.
struct Set {
    uint32_t offset;  // block offset
    uint32_t parts;
    uint32_t names;
    uint32_t second_named;
    PPCFunc* init;
    uint32_t init_address;
    uint32_t reset_at, set_name2_at, set_name_at;  // in the initialiser
    uint32_t after_construct;  // in ConstructBlock
    uint32_t after_init;       // ConstructBlock's call of the initialiser
    uint32_t after_init_block; // InitBlock's call of the initialiser
    uint32_t after_destruct;   // in DestructBlock
};

constexpr Set kSets[] = {
    {blk::kNeedleSet, cockpit_needle_set::kPartCount, k::kNeedleNames, cockpit_needle_set::kNamedWithMatrix,
     &sub_820E2FC8, fn::kInitNeedleSet, 0x3C, 0x4C, 0x58, fn::kConstructBlock + 0x28, fn::kConstructBlock + 0x38,
     fn::kInitBlock + 0x4C, fn::kDestructBlock + 0x9C},
    {blk::kDialSet, cockpit_dial_set::kPartCount, k::kDialNames, cockpit_dial_set::kNamedWithMatrix,
     &sub_820E3200, fn::kInitDialSet, 0x40, 0x50, 0x5C, fn::kConstructBlock + 0x50, fn::kConstructBlock + 0x60,
     fn::kInitBlock + 0x54, fn::kDestructBlock + 0x7C},
    {blk::kChoiceSet, cockpit_choice_set::kPartCount, k::kChoiceNames, 0, &sub_820E33F0, fn::kInitChoiceSet, 0x2C,
     0x38, 0x38, fn::kConstructBlock + 0x78, fn::kConstructBlock + 0x88, fn::kInitBlock + 0x5C,
     fn::kDestructBlock + 0x5C},
    {blk::kAnchorSet, cockpit_anchor_set::kPartCount, k::kAnchorNames, cockpit_anchor_set::kNamedWithMatrix,
     &sub_820E3440, fn::kInitAnchorSet, 0x2C, 0x3C, 0x48, fn::kConstructBlock + 0xA0, fn::kConstructBlock + 0xB0,
     fn::kInitBlock + 0x64, fn::kDestructBlock + 0x3C},
    {blk::kSwitchSet, cockpit_switch_set::kPartCount, k::kSwitchNames, 0, &sub_820E34F8, fn::kInitSwitchSet, 0x2C,
     0x38, 0x38, fn::kConstructBlock + 0xC8, fn::kConstructBlock + 0xD8, fn::kInitBlock + 0x6C,
     fn::kDestructBlock + 0x1C},
};
constexpr uint32_t kSetCount = sizeof(kSets) / sizeof(kSets[0]);
static_assert(kSetCount == 5);
// Each initialiser's last call lies inside it, before the function that
// follows it in the title's layout.
static_assert(fn::kInitNeedleSet + 0x58 < fn::kSetNeedleKind);
static_assert(fn::kInitDialSet + 0x5C < fn::kBindDialSet);
static_assert(fn::kInitChoiceSet + 0x38 < fn::kInitAnchorSet);
static_assert(fn::kInitAnchorSet + 0x48 < fn::kBindAnchorSet);
static_assert(fn::kInitSwitchSet + 0x38 < fn::kDrawSwitchSet);

// The frames: an initialiser keeps the part in r31, the name's address in
// r30 and the part number in r29; ConstructBlock and DestructBlock the block
// in r31, the part in r30 and the parts left in r29; the others the record
// (or block) in r31, the set-up also the parameters in r30, pool A in r29
// and the claimed index in r28; Delete the flags in r30.
constexpr uint32_t kFrame = 96;
constexpr unsigned kSavedOne = 1;
constexpr unsigned kSavedTwo = 2;
constexpr uint32_t kLoopFrame = 112;
constexpr unsigned kLoopSaved = 3;
constexpr uint32_t kSetUpFrame = 128;
constexpr unsigned kSetUpSaved = 4;

constexpr uint32_t kInitBlockAfterReset = fn::kInitBlock + 0x34;
constexpr uint32_t kInitBlockAfterName = fn::kInitBlock + 0x44;
static_assert(fn::kInitBlock + 0x6C < fn::kSetBlockFlag);
constexpr uint32_t kInitAfterParams = fn::kInit + 0x3C;
constexpr uint32_t kInitAfterBlock = fn::kInit + 0x48;
static_assert(kInitAfterBlock < fn::kSetWith4048);
constexpr uint32_t kOwnPartAfterConstruct = fn::kConstructOwnPart + 0x1C;
constexpr uint32_t kOwnPartAfterReset = fn::kConstructOwnPart + 0x24;
constexpr uint32_t kOwnPartAfterName = fn::kConstructOwnPart + 0x34;
static_assert(kOwnPartAfterName < fn::kDrawDigits);
constexpr uint32_t kSetUpAfterCopy = fn::kSetUpB3 + 0x30;
constexpr uint32_t kSetUpAfterClaim = fn::kSetUpB3 + 0x40;
constexpr uint32_t kSetUpAfterGet = fn::kSetUpB3 + 0x54;
constexpr uint32_t kSetUpAfterSetUp = fn::kSetUpB3 + 0x8C;
static_assert(kSetUpAfterSetUp < fn::kOnClaimedB3);
constexpr uint32_t kReleaseAfterRelease = fn::kOnClaimedB3 + 0x30;
constexpr uint32_t kReleaseAfterInit = fn::kOnClaimedB3 + 0x3C;
static_assert(kReleaseAfterInit < fn::kSetParams);
constexpr uint32_t kBlockAfterOwnPart = fn::kConstructBlock + 0x14;
static_assert(fn::kConstructBlock + 0xD8 < fn::kDestructBlock);
constexpr uint32_t kBlockAfterFirstPart = fn::kDestructBlock + 0xAC;
static_assert(kBlockAfterFirstPart < fn::kDestruct);
constexpr uint32_t kDestructAfterRelease = fn::kDestruct + 0x24;
constexpr uint32_t kDestructAfterBlock = fn::kDestruct + 0x30;
constexpr uint32_t kDestructAfterNode = fn::kDestruct + 0x44;
static_assert(kDestructAfterNode < fn::kDrawNeedleSet);
constexpr uint32_t kConstructAfterNode = fn::kConstruct + 0x18;
constexpr uint32_t kConstructAfterBlock = fn::kConstruct + 0x40;
constexpr uint32_t kConstructAfterInit = fn::kConstruct + 0x48;
static_assert(kConstructAfterInit < fn::kDelete);
constexpr uint32_t kDeleteAfterDestruct = fn::kDelete + 0x1C;
constexpr uint32_t kDeleteAfterFree = fn::kDelete + 0x30;
static_assert(kDeleteAfterFree < fn::kDraw);

static_assert(fn::kListNode == 0x82594050u && fn::kListNodeDestruct == 0x825940B0u);
static_assert(fn::kPartConstruct == 0x820D0270u && fn::kPartReset == 0x820CEA08u);
static_assert(fn::kPartSetName == 0x820CE900u && fn::kPartSetName2 == 0x820CE8D8u);
static_assert(fn::kInitParams == 0x820D3840u && fn::kEmptyDestructor == 0x82106540u);
static_assert(fn::kMemcpy == 0x825A7410u && fn::kFree == 0x825A9B58u);
static_assert(fn::kClaimA == 0x820C42C8u && fn::kGetA == 0x820C4420u);
static_assert(fn::kCallClaimedA == 0x820C4338u && fn::kCallA == 0x820C4488u);

// The set's parts, r3 = the first: each reset, then named from the set's
// table (read at each part), its first parts through the second name.
void NameParts(PPCContext& ctx, uint8_t* base, const Set& set) {
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    part_run_steps::NameParts(ctx, base, set.names, set.parts, set.second_named,
                              {set.init_address + set.reset_at, set.init_address + set.set_name2_at,
                               set.init_address + set.set_name_at});
}

// An initialiser whose set has no words of its own to set: the parts only.
void InitParts(PPCContext& ctx, uint8_t* base, const Set& set) {
    guest_frames::Open(ctx, base, kLoopFrame, kLoopSaved);
    ctx.r3 = U32(ctx.r3 + cockpit_panel_set::kParts);  // addi r3,r3,16
    NameParts(ctx, base, set);
    guest_frames::Close(ctx, base, kLoopFrame, kLoopSaved);
}

void StoreVtable(PPCContext& ctx, uint8_t* base, uint32_t table) { pool_record_steps::StoreTable(ctx, base, table); }

}  // namespace

// sub_820E2FC8 PoolB3::InitNeedleSet(r3 needle set): +0 = 0, +8 = 0, +4 =
// -1; parts 0..11 reset, parts 0 and 1 given their second name, 2..11 their
// name.
PPC_FUNC_IMPL(__imp__sub_820E2FC8) {
    guest_frames::Open(ctx, base, kLoopFrame, kLoopSaved);
    ctx.r11 = 0;                                                                  // li r11,0
    PPC_STORE_U32(U32(ctx.r3 + cockpit_needle_set::kParams), U32(ctx.r11));       // stw r11,0(r3)
    PPC_STORE_U32(U32(ctx.r3 + cockpit_needle_set::kDigitEntry), U32(ctx.r11));   // stw r11,8(r3)
    ctx.r10 = static_cast<uint64_t>(-1);                                          // li r10,-1
    PPC_STORE_U32(U32(ctx.r3 + cockpit_needle_set::kKind), U32(ctx.r10));         // stw r10,4(r3)
    ctx.r3 = U32(ctx.r3 + cockpit_panel_set::kParts);                             // addi r3,r3,16
    NameParts(ctx, base, kSets[0]);
    guest_frames::Close(ctx, base, kLoopFrame, kLoopSaved);
}

// sub_820E3200 PoolB3::InitDialSet(r3 dial set): +0 = 0, +4 = -1, +5324 =
// 0; parts 0..21 reset, parts 0..6 given their second name, 7..21 their
// name; then the seven entry words +5296..+5320 = 0.
PPC_FUNC_IMPL(__imp__sub_820E3200) {
    guest_frames::Open(ctx, base, kLoopFrame, kLoopSaved + 1);
    ctx.r28 = U32(ctx.r3);                                                        // mr r28,r3
    ctx.r11 = 0;                                                                  // li r11,0
    PPC_STORE_U32(U32(ctx.r28 + cockpit_dial_set::kParams), U32(ctx.r11));        // stw r11,0(r28)
    ctx.r10 = static_cast<uint64_t>(-1);                                          // li r10,-1
    PPC_STORE_U32(U32(ctx.r28 + cockpit_dial_set::kKind), U32(ctx.r10));          // stw r10,4(r28)
    PPC_STORE_U32(U32(ctx.r28 + cockpit_dial_set::kSpecialEntry), U32(ctx.r11));  // stw r11,5324(r28)
    ctx.r3 = U32(ctx.r28 + cockpit_panel_set::kParts);                            // addi r3,r28,16
    NameParts(ctx, base, kSets[1]);
    ctx.r11 = 0;                                                                  // li r11,0
    for (uint32_t d = 0; d < cockpit_dial_set::kDialCount; ++d)
        PPC_STORE_U32(U32(ctx.r28 + cockpit_dial_set::Entry(d)), U32(ctx.r11));   // stw r11,5296+4d(r28)
    guest_frames::Close(ctx, base, kLoopFrame, kLoopSaved + 1);
}

// sub_820E33F0 PoolB3::InitChoiceSet(r3 choice set): parts 0..3 reset and
// named.
PPC_FUNC_IMPL(__imp__sub_820E33F0) { InitParts(ctx, base, kSets[2]); }

// sub_820E3440 PoolB3::InitAnchorSet(r3 anchor set): parts 0..3 reset,
// parts 0 and 1 given their second name, 2 and 3 their name.
PPC_FUNC_IMPL(__imp__sub_820E3440) { InitParts(ctx, base, kSets[3]); }

// sub_820E34F8 PoolB3::InitSwitchSet(r3 switch set): parts 0..3 reset and
// named.
PPC_FUNC_IMPL(__imp__sub_820E34F8) { InitParts(ctx, base, kSets[4]); }

// sub_820E35D8 PoolB3::InitBlock(r3 block): the four link words +11440 ..
// +11452 cleared, +11456 = 1; the own part reset and named from the word at
// 0x82602864; then the five sets' initialisers in block order.
PPC_FUNC_IMPL(__imp__sub_820E35D8) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = U32(ctx.r3);                                                   // mr r31,r3
    ctx.r11 = 0;                                                             // li r11,0
    PPC_STORE_U32(U32(ctx.r31 + blk::kBodyVectors), U32(ctx.r11));           // stw r11,11440(r31)
    PPC_STORE_U32(U32(ctx.r31 + blk::kParams), U32(ctx.r11));                // stw r11,11444(r31)
    PPC_STORE_U32(U32(ctx.r31 + blk::kBody3760), U32(ctx.r11));              // stw r11,11448(r31)
    PPC_STORE_U32(U32(ctx.r31 + blk::kFlag), U32(ctx.r11));                  // stw r11,11452(r31)
    ctx.r10 = 1;                                                             // li r10,1
    PPC_STORE_U32(U32(ctx.r31 + blk::kInitialised), U32(ctx.r10));           // stw r10,11456(r31)
    ctx.r3 = U32(ctx.r31);                                                   // mr r3,r31
    Call(ctx, base, &sub_820CEA08, kInitBlockAfterReset);                    // ModelPart::Reset
    ctx.r4 = LoadWord(ctx, base, k::kOwnPartName);                           // lis r11; lwz r4,0x2864(r11)
    ctx.r3 = U32(ctx.r31);                                                   // mr r3,r31
    Call(ctx, base, &sub_820CE900, kInitBlockAfterName);                     // ModelPart::SetName
    for (const Set& set : kSets) {
        ctx.r3 = U32(ctx.r31 + set.offset);                                  // addi r3,r31,set
        Call(ctx, base, set.init, set.after_init_block);                     // PoolB3::InitXSet
    }
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820E3748 PoolB3::Init(r3 record): the links, the object, the kind-2
// words and the bound word cleared; the parameter block's defaults; the
// block initialised; +11668 = the scene; the six sub-record words cleared.
PPC_FUNC_IMPL(__imp__sub_820E3748) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = U32(ctx.r3);                                                   // mr r31,r3
    ctx.r11 = 0;                                                             // li r11,0
    PPC_STORE_U32(U32(ctx.r31 + cp::kOwner), U32(ctx.r11));                  // stw r11,24(r31)
    PPC_STORE_U32(U32(ctx.r31 + cp::kBody3760), U32(ctx.r11));               // stw r11,28(r31)
    PPC_STORE_U32(U32(ctx.r31 + cp::kBody4048), U32(ctx.r11));               // stw r11,32(r31)
    PPC_STORE_U32(U32(ctx.r31 + cp::kObject), U32(ctx.r11));                 // stw r11,36(r31)
    PPC_STORE_U32(U32(ctx.r31 + cp::kTakenByKind2), U32(ctx.r11));           // stw r11,11656(r31)
    PPC_STORE_U32(U32(ctx.r31 + cp::kBound), U32(ctx.r11));                  // stw r11,11660(r31)
    PPC_STORE_U32(U32(ctx.r31 + cp::kKind2Skeleton), U32(ctx.r11));          // stw r11,11664(r31)
    ctx.r3 = U32(ctx.r31 + cp::kParams);                                     // addi r3,r31,40
    Call(ctx, base, &sub_820D3840, kInitAfterParams);                        // ModelDraw::InitBlock120
    ctx.r3 = U32(ctx.r31 + cp::kBlock);                                      // addi r3,r31,160
    Call(ctx, base, &sub_820E35D8, kInitAfterBlock);                         // PoolB3::InitBlock
    ctx.r11 = LoadWord(ctx, base, k::kSceneGlobal);                          // lis r11; lwz r11,0x2E44(r11)
    PPC_STORE_U32(U32(ctx.r31 + cp::kScene), U32(ctx.r11));                  // stw r11,11668(r31)
    ctx.r10 = 0;                                                             // li r10,0
    for (uint32_t s = 0; s < cp::kSubRecordCount; ++s)
        PPC_STORE_U32(U32(ctx.r31 + cp::SubRecord(s)), U32(ctx.r10));        // stw r10,11632+4s(r31)
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820E39B0 PoolB3::ConstructOwnPart(r3 block) -> r3 block: the own part
// constructed, reset and named from the word at 0x82602864.
PPC_FUNC_IMPL(__imp__sub_820E39B0) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = U32(ctx.r3);                                                   // mr r31,r3
    Call(ctx, base, &sub_820D0270, kOwnPartAfterConstruct);                  // ModelPart::ModelPart
    ctx.r3 = U32(ctx.r31);                                                   // mr r3,r31
    Call(ctx, base, &sub_820CEA08, kOwnPartAfterReset);                      // ModelPart::Reset
    ctx.r4 = LoadWord(ctx, base, k::kOwnPartName);                           // lis r11; lwz r4,0x2864(r11)
    ctx.r3 = U32(ctx.r31);                                                   // mr r3,r31
    Call(ctx, base, &sub_820CE900, kOwnPartAfterName);                       // ModelPart::SetName
    ctx.r3 = U32(ctx.r31);                                                   // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820E37D0 PartLink::SetWith4048(r3 record, r4 owner): +24 = the owner
// (the car body), +28 = the owner's pool-A object (its +24) plus 3,760,
// +32 = the same object plus 4,048. r3 is left as it came.
PPC_FUNC_IMPL(__imp__sub_820E37D0) {
    PPC_STORE_U32(U32(ctx.r3 + cp::kOwner), U32(ctx.r4));             // stw r4,24(r3)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r4 + car_body::kObject));          // lwz r11,24(r4)
    ctx.r11 = U32(ctx.r11 + body::kOffset3760);                       // addi r11,r11,3760
    PPC_STORE_U32(U32(ctx.r3 + cp::kBody3760), U32(ctx.r11));         // stw r11,28(r3)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r4 + car_body::kObject));          // lwz r10,24(r4)
    ctx.r10 = U32(ctx.r10 + body::kOffset4048);                       // addi r10,r10,4048
    PPC_STORE_U32(U32(ctx.r3 + cp::kBody4048), U32(ctx.r10));         // stw r10,32(r3)
}

// sub_820E3658 PoolB3::SetBlockFlag(r3 block, r4 value): block +11452 = the
// value (non-zero keeps the choice part from the block's draw).
PPC_FUNC_IMPL(__imp__sub_820E3658) {
    PPC_STORE_U32(U32(ctx.r3 + blk::kFlag), U32(ctx.r4));             // stw r4,11452(r3)
}

// sub_820E37F0 ScenePools::SetUpB3(r3 record, r4 the 120-byte parameters)
// -> r3: +11668 = the scene; the parameters copied to +40; a pool-A kind-3
// object claimed and its address stored at +36; when a kind-2 record took
// the panel the object's +3088 = 1; the object's +24 = the body's pool-A
// object; the object set up with the record's parameters, its result at +36
// and in r3.
PPC_FUNC_IMPL(__imp__sub_820E37F0) {
    guest_frames::Open(ctx, base, kSetUpFrame, kSetUpSaved);
    ctx.r31 = U32(ctx.r3);                                                   // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                   // mr r30,r4
    ctx.r11 = LoadWord(ctx, base, k::kSceneGlobal);                          // lis r11; lwz r11,0x2E44(r11)
    PPC_STORE_U32(U32(ctx.r31 + cp::kScene), U32(ctx.r11));                  // stw r11,11668(r31)
    ctx.r5 = cockpit_panel_params::kSize;                                    // li r5,120
    ctx.r4 = U32(ctx.r30);                                                   // mr r4,r30
    ctx.r3 = U32(ctx.r31 + cp::kParams);                                     // addi r3,r31,40
    Call(ctx, base, &sub_825A7410, kSetUpAfterCopy);                         // memcpy(+40, parameters, 120)
    ctx.r29 = LoadWord(ctx, base, k::kPoolAGlobal);                          // lis r11; lwz r29,0x2E40(r11)
    // qel-fix: with no free kind-3 object the claim answers -1, and the
    // title's get, stores and set-up of position -1 reach the list's first
    // object, which another car's panel holds. The record keeps no object
    // instead: +36 stays 0, so that the binding answers ready without
    // binding, the parameter setters copy into the record only, the pool
    // object's draw makes no call and the release only re-initialises.
    // li r4,3; mr r3,r29; bl ScenePools::ClaimA; the claim's test; mr r28,r3; mr r5,r28;
    // li r4,3; mr r3,r29; bl ScenePools::GetA; stw r3,36(r31)
    if (!pool_record_steps::ClaimAndGetA(ctx, base, cp::kObject, cp::kPoolKind, "ScenePools::SetUpB3", kSetUpAfterClaim,
                                         kSetUpAfterGet)) {
        guest_frames::Close(ctx, base, kSetUpFrame, kSetUpSaved);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + cp::kTakenByKind2));                // lwz r11,11656(r31)
    if (U32(ctx.r11) != 0) {                                                 // cmplwi cr6,r11,0; beq cr6
        ctx.r10 = 1;                                                         // li r10,1
        PPC_STORE_U32(U32(ctx.r3 + cockpit_panel_object::kTakenByKind2), U32(ctx.r10));  // stw r10,3088(r3)
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + cp::kOwner));                       // lwz r11,24(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11 + car_body::kObject));                // lwz r10,24(r11)
    PPC_STORE_U32(U32(ctx.r3 + cockpit_panel_object::kBodyObject), U32(ctx.r10));  // stw r10,24(r3)
    ctx.r6 = U32(ctx.r31 + cp::kParams);                                     // addi r6,r31,40
    ctx.r5 = U32(ctx.r28);                                                   // mr r5,r28
    ctx.r4 = cp::kPoolKind;                                                  // li r4,3
    ctx.r3 = U32(ctx.r29);                                                   // mr r3,r29
    Call(ctx, base, &sub_820C4338, kSetUpAfterSetUp);                        // ScenePools::CallClaimedA
    PPC_STORE_U32(U32(ctx.r31 + cp::kObject), U32(ctx.r3));                  // stw r3,36(r31)
    guest_frames::Close(ctx, base, kSetUpFrame, kSetUpSaved);
}

// sub_820E3890 ScenePools::OnClaimedB3(r3 record): with an object at +36,
// ScenePools::CallA(pool A, 3, the object's index +20) releases it; then
// PoolB3::Init in every case.
PPC_FUNC_IMPL(__imp__sub_820E3890) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = U32(ctx.r3);                                                   // mr r31,r3
    pool_record_steps::ReleaseA(ctx, base, cp::kObject, cp::kPoolKind, kReleaseAfterRelease);
    // lwz r11,36(r31); cmplwi cr6,r11,0; beq cr6; lwz r5,20(r11); li r4,3;
    // lis r11; lwz r3,0x2E40(r11); bl ScenePools::CallA
    ctx.r3 = U32(ctx.r31);                                                   // mr r3,r31
    Call(ctx, base, &sub_820E3748, kReleaseAfterInit);                       // PoolB3::Init
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820E4FD8 PoolB3::ConstructBlock(r3 block) -> r3 block: the own part
// constructed; then set by set its parts constructed 240 bytes apart and
// its initialiser run.
PPC_FUNC_IMPL(__imp__sub_820E4FD8) {
    guest_frames::Open(ctx, base, kLoopFrame, kLoopSaved);
    ctx.r31 = U32(ctx.r3);                                                   // mr r31,r3
    Call(ctx, base, &sub_820E39B0, kBlockAfterOwnPart);                      // PoolB3::ConstructOwnPart
    for (const Set& set : kSets) {
        part_run_steps::ConstructParts(ctx, base, U32(ctx.r31 + set.offset + cockpit_panel_set::kParts), set.parts,
                                       set.after_construct);
        ctx.r3 = U32(ctx.r31 + set.offset);                                  // addi r3,r31,set
        Call(ctx, base, set.init, set.after_init);                           // PoolB3::InitXSet
    }
    ctx.r3 = U32(ctx.r31);                                                   // mr r3,r31
    guest_frames::Close(ctx, base, kLoopFrame, kLoopSaved);
}

// sub_820E50C0 PoolB3::DestructBlock(r3 block): EmptyDestructor on every
// part, set by set from the switch set to the needle set, each from its last
// part to its first, then on the own part (the block itself). Writes
// nothing.
PPC_FUNC_IMPL(__imp__sub_820E50C0) {
    guest_frames::Open(ctx, base, kLoopFrame, kLoopSaved);
    ctx.r31 = U32(ctx.r3);                                                   // mr r31,r3
    for (uint32_t s = kSetCount; s-- > 0;) {
        const Set& set = kSets[s];
        part_run_steps::DestructParts(ctx, base, U32(ctx.r31 + set.offset + cockpit_panel_set::Part(set.parts - 1)),
                                      set.parts, set.after_destruct);
    }
    ctx.r3 = U32(ctx.r31);                                                   // mr r3,r31
    Call(ctx, base, &sub_82106540, kBlockAfterFirstPart);                    // EmptyDestructor
    guest_frames::Close(ctx, base, kLoopFrame, kLoopSaved);
}

// sub_820E5178 PoolB3::~PoolB3(r3 record): PoolB3's virtual table; the
// release handler (the pool-A object released, the record re-initialised);
// the block's destruction; the pool object base's virtual table; the list
// node's destructor.
PPC_FUNC_IMPL(__imp__sub_820E5178) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = U32(ctx.r3);                                                   // mr r31,r3
    StoreVtable(ctx, base, cp::kVtableWord);
    ctx.r3 = U32(ctx.r31);                                                   // mr r3,r31
    Call(ctx, base, &sub_820E3890, kDestructAfterRelease);                   // ScenePools::OnClaimedB3
    ctx.r3 = U32(ctx.r31 + cp::kBlock);                                      // addi r3,r31,160
    Call(ctx, base, &sub_820E50C0, kDestructAfterBlock);                     // PoolB3::DestructBlock
    StoreVtable(ctx, base, cp::kBaseVtable);
    ctx.r3 = U32(ctx.r31);                                                   // mr r3,r31
    Call(ctx, base, &sub_825940B0, kDestructAfterNode);                      // ListNode::~ListNode
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820E5340 PoolB3::PoolB3(r3 record, r4 the pool's list) -> r3 record:
// the list node, +16 = 0 (free), PoolB3's virtual table, +20 = -1, the
// block constructed at +160, then PoolB3::Init.
PPC_FUNC_IMPL(__imp__sub_820E5340) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = U32(ctx.r3);                                                   // mr r31,r3
    Call(ctx, base, &sub_82594050, kConstructAfterNode);                     // ListNode::ListNode(r3, r4)
    ctx.r11 = pool_b_head::kStateFree;                                       // li r11,0
    PPC_STORE_U32(U32(ctx.r31 + cp::kState), U32(ctx.r11));                  // stw r11,16(r31)
    StoreVtable(ctx, base, cp::kVtableWord);
    ctx.r10 = static_cast<uint64_t>(-1);                                     // li r10,-1
    PPC_STORE_U32(U32(ctx.r31 + cp::kIndex), U32(ctx.r10));                  // stw r10,20(r31)
    ctx.r3 = U32(ctx.r31 + cp::kBlock);                                      // addi r3,r31,160
    Call(ctx, base, &sub_820E4FD8, kConstructAfterBlock);                    // PoolB3::ConstructBlock
    ctx.r3 = U32(ctx.r31);                                                   // mr r3,r31
    Call(ctx, base, &sub_820E3748, kConstructAfterInit);                     // PoolB3::Init
    ctx.r3 = U32(ctx.r31);                                                   // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820E53A0 PoolB3::Delete(r3 record, r4 flags) -> r3 record: the
// destructor, then with bit 0 of the flags the record's memory freed.
PPC_FUNC_IMPL(__imp__sub_820E53A0) {
    guest_frames::Open(ctx, base, kFrame, kSavedTwo);
    ctx.r31 = U32(ctx.r3);                                                   // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                   // mr r30,r4
    Call(ctx, base, &sub_820E5178, kDeleteAfterDestruct);                    // PoolB3::~PoolB3
    pool_record_steps::FreeIfFlagged(ctx, base, kDeleteAfterFree);
    guest_frames::Close(ctx, base, kFrame, kSavedTwo);
}
